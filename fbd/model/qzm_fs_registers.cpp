/*
 * Keeps a register's record, value and flags consistent between threads by taking one lock in each
 * method. Computed values come in through SetRegisterDataByDimension and forced ones through
 * SetDebugDataDirectToRegister; the debug flag decides between them, since computed writes are
 * dropped while it is set. Start and HoldInitialValue both load the value from the record's
 * constant, which therefore doubles as the initial value.
 */
#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"
#include "fbd/model/qzm_fs_values_p.h"

#include <algorithm>
#include <cstring>
#include <mutex>

bool zm_fs::RegisterHolds(CZMDataDimension dimension, const CZMData& value)
{
    return DimensionHolds(dimension, value);
}

namespace {

constexpr Zm::uint32_t kDefaultArrayLength = 5000;

} // namespace

CZMRegister::CZMRegister(const Zm::CZMRegisterSettings& record) : m_Record(record), m_Views(nullptr)
{
}

void CZMRegister::GetRegisterSettings(Zm::CZMRegisterSettings& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Record;
}

void CZMRegister::SetRegisterSettings(const Zm::CZMRegisterSettings& record)
{
    std::unique_lock lock(m_Lock);
    m_Record = record;
}

void CZMRegister::SetRegisterSettings(const Zm::CZMRegisterSettings& record, Zm::uint32_t mask)
{
    std::unique_lock lock(m_Lock);
    // The old flags must be read before the record is overwritten. With old flags 6, new flags 9
    // and mask 3 the result is (6 & 3) | (9 & ~3) = 2 | 8 = 10.
    const Zm::uint32_t old = m_Record.flags;
    m_Record = record;
    m_Record.flags = (old & mask) | (record.flags & ~mask);
}

Zm::uint32_t CZMRegister::GetFlags() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.flags;
}

bool CZMRegister::IsOff() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.isOff();
}

bool CZMRegister::SetOff(bool off)
{
    std::unique_lock lock(m_Lock);
    return m_Record.SetOff(off);
}

bool CZMRegister::IsConstant() const
{
    // Takes no lock here because the getter does; locking a shared_mutex twice in one thread is
    // undefined.
    return GetRegisterLinkType() == CZMLinkType::Constant;
}

CZMLinkType CZMRegister::GetRegisterLinkType() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.RegisterLinkType;
}

CZMDirection CZMRegister::GetRegisterDirection() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.direction;
}

CZMDataType CZMRegister::GetRegisterDataType() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.RegisterConstant.type;
}

CZMDataDimension CZMRegister::GetRegisterDimension() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.RegisterConstant.dimension;
}

std::string CZMRegister::GetTitle() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.title;
}

void CZMRegister::GetSafeRegisterData(CZMData& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Value;
}

void CZMRegister::GetSafeRegisterConstant(CZMData& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Record.RegisterConstant;
}

bool CZMRegister::SetConstant(const CZMData& value)
{
    std::unique_lock lock(m_Lock);
    // Link type and constant change under one lock, so no reader meets a constant register that
    // still holds the old constant.
    m_Record.RegisterLinkType = CZMLinkType::Constant;
    m_Record.RegisterConstant = value;
    return true;
}

bool CZMRegister::GetConstant(CZMData& out) const
{
    std::shared_lock lock(m_Lock);
    ZM_ASSERT(m_Record.RegisterLinkType == CZMLinkType::Constant);
    out = m_Record.RegisterConstant;
    return true;
}

bool CZMRegister::DeleteConstant()
{
    std::unique_lock lock(m_Lock);
    if (m_Record.RegisterLinkType != CZMLinkType::Constant)
        return false;
    m_Record.RegisterLinkType = CZMLinkType::RWDriver;
    CZMData& constant = m_Record.RegisterConstant;
    // Only the bytes are cleared: the count stays, so the array keeps its length. A scalar
    // constant keeps its number.
    if (constant.type == zmdtArray && constant.count > 0)
        std::memset(constant.data.array, 0, constant.count);
    return true;
}

Zm::uint32_t CZMRegister::SetRegisterDataByDimension(const CZMData& source, CZMDataType type)
{
    std::unique_lock lock(m_Lock);
    if (m_DebugMode)
        return 0;
    ZM_ASSERT(type == zmdtValue || type == zmdtArray);
    if (type == zmdtArray) {
        m_Value = source;
        return 0;
    }
    ZM_ASSERT(m_Record.RegisterConstant.type == zmdtValue);
    CZMData candidate(m_Value);
    candidate.convert(source);
    // Compared after the conversion, so a source that differs only in its type, or in what the
    // conversion drops, does not count as a change.
    if (Zm::IsEqualRecordValue(candidate, m_Value))
        return 0;
    m_Value = std::move(candidate);
    m_DataChanged = true;
    return 0;
}

bool CZMRegister::SetRegisterDataChanged(bool changed)
{
    std::unique_lock lock(m_Lock);
    if (!m_DebugMode)
        m_DataChanged = changed;
    return m_DebugMode;
}

bool CZMRegister::IsRegisterDataChanged() const
{
    std::shared_lock lock(m_Lock);
    return m_DataChanged;
}

void CZMRegister::SetWrittenInStep(bool written)
{
    std::unique_lock lock(m_Lock);
    m_WrittenInStep = written;
}

bool CZMRegister::IsWrittenInStep() const
{
    std::shared_lock lock(m_Lock);
    return m_WrittenInStep;
}

Zm::uint32_t CZMRegister::Start()
{
    std::unique_lock lock(m_Lock);
    // Cleared before the early return, so forced and input registers also lose the mark of the
    // last run.
    m_WrittenInStep = false;
    if (m_DebugMode || m_Record.direction == tdIN)
        return 0;
    m_Value = m_Record.RegisterConstant;
    m_DataChanged = false;
    return 0;
}

CZMData CZMRegister::HoldInitialValue()
{
    std::unique_lock lock(m_Lock);
    // The copy is taken before the value is overwritten. The changed flag is not touched here or
    // in PutBackValue, so the swap does not show as a change.
    CZMData held = m_Value;
    if (m_Record.RegisterLinkType != CZMLinkType::Constant)
        m_Value = m_Record.RegisterConstant;
    return held;
}

void CZMRegister::PutBackValue(const CZMData& held)
{
    std::unique_lock lock(m_Lock);
    m_Value = held;
}

Zm::uint32_t CZMRegister::SetDebugDataDirectToRegister(const CZMData* source, CZMDataType type,
                                                       CZMDataDimension dimension)
{
    {
        std::unique_lock lock(m_Lock);
        // Only the first forced value saves the state: forcing 5 and then 7 over a computed 3
        // still goes back to 3.
        if (!m_DebugMode) {
            m_SavedRecord = m_Record;
            m_SavedValue = m_Value;
            m_DebugMode = true;
        }
        const CZMLinkType link = m_Record.RegisterLinkType;
        // With a null target nothing is stored, yet the register is already in debug mode and
        // ignores computed values.
        CZMData* target = link == CZMLinkType::Constant   ? &m_Record.RegisterConstant
                          : link == CZMLinkType::RWDriver ? &m_Value
                                                          : nullptr;
        ZM_ASSERT(type == zmdtValue || type == zmdtArray);
        if (target && type == zmdtValue) {
            zm_fs::CopyScalarBits(*target, *source, dimension);
            m_DataChanged = true;
        } else if (target && m_Record.RegisterConstant.type == zmdtArray) {
            if (target == &m_Value) {
                m_Value = *source;
            } else {
                CZMData constant;
                constant.Resize(kDefaultArrayLength);
                // The cap keeps the copy inside the buffer: a source of 6000 bytes is cut to 5000,
                // while one of 200 gives a count of 200.
                constant.count = std::min(source->count, kDefaultArrayLength);
                if (constant.count > 0)
                    std::memcpy(constant.data.array, source->data.array, constant.count);
                *target = constant;
            }
            m_DataChanged = true;
        }
    }
    // Called after the block above has released the lock, so the holder could ask IsDebugMode,
    // which takes the same lock, without a deadlock.
    ZMDebugElementsHolder::instance()->add(this);
    return 0;
}

bool CZMRegister::IsDebugMode()
{
    std::shared_lock lock(m_Lock);
    return m_DebugMode;
}

void CZMRegister::SetDebugMode(bool on)
{
    std::unique_lock lock(m_Lock);
    // Changes the flag alone. Switching it off here leaves the forced value in place, and a later
    // ResetDebugMode then restores nothing.
    m_DebugMode = on;
}

bool CZMRegister::ResetDebugMode()
{
    std::unique_lock lock(m_Lock);
    // Without this check a register that was never forced would be overwritten with an empty saved
    // record and value.
    if (!m_DebugMode)
        return false;
    m_Record = m_SavedRecord;
    m_Value = m_SavedValue;
    m_DebugMode = false;
    // The value may jump back from the forced one, so it is marked as changed.
    m_DataChanged = true;
    return true;
}
