#pragma once

// The tests' block classes (zm_fbd_intrpr_test_blocks.cpp) and helpers that build diagram
// records with them.

#include "core/settings/qzm_fs_settings.h"

#include <string>

namespace zm_fbd_test {

inline constexpr char kLibrary[] = "Test";
inline constexpr Zm::uint32_t kAdd = 1;
inline constexpr Zm::uint32_t kCount = 2;
inline constexpr Zm::uint32_t kFail = 3;

inline Zm::CZMRegisterSettings Register(const std::string& title, CZMDirection direction,
                                        CZMDataDimension dimension = dtLREAL, double initial = 0.0)
{
    Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
    record.title = title;
    record.direction = direction;
    record.RegisterConstant = CZMData(dimension, zmdtValue, initial);
    return record;
}

inline Zm::CZMFBDSettings Block(const std::string& title, Zm::uint32_t classId, unsigned inputs,
                                unsigned outputs, const std::string& library = kLibrary)
{
    Zm::CZMFBDSettings record;
    record.title = title;
    record.class_id = classId;
    record.lib_name = library;
    record.in_count = inputs;
    record.out_count = outputs;
    return record;
}

// A pin linked by type to index0 and index1, holding value as its constant or fallback.
inline Zm::CZMEntrySettings Pin(CZMDirection direction, CZMLinkType type, long index0 = 0,
                                long index1 = 0, double value = 0.0,
                                CZMDataDimension dimension = dtLREAL)
{
    Zm::CZMEntrySettings pin("pin", zmdtValue, direction, dimension, type, 0, index0, index1,
                             CZMRecordType::Entry);
    pin.value = CZMData(dimension, zmdtValue, value);
    return pin;
}

} // namespace zm_fbd_test
