#pragma once

// The interfaces of a live pin that block objects (built in or from a block library) and the
// debug panel see: IEntry, the pin's value and record, and IZMFBDEntryExternalControl, typed
// access from outside the pin's block. Both are shared with separately built block libraries, so
// their slot order is fixed: add nothing in between.
//
// Ownership: the block owns its pins; an interface pointer is valid while the pin lives.
// Thread: the pin guards its own state (see qzm_fs_entries.h); Data() and Constant() are the raw
// values, for the block's own calls and the simulator's single-threaded passes.

#include "core/settings/qzm_fs_settings.h"

#include <string>

class IZMFBD;

class IEntry
{
public:
    virtual ~IEntry() = default;
    // The current value and the stored value (a constant pin's constant), written in place.
    virtual CZMData* Data() = 0;
    virtual CZMData* Constant() = 0;
    // Takes the value of the far end (or the constant) into the current value.
    virtual IEntry& Update() = 0;
    // The current value only, pushed on along the link.
    virtual void SetData(const CZMData& value) = 0;
    // With makeConstant the link goes and the pin becomes constant; the value is stored always.
    virtual void SetConstant(const CZMData& value, bool makeConstant) = 0;
    // False (and out untouched) for a pin that holds no constant.
    virtual bool GetConstant(CZMData& out) const = 0;
    // The block the pin belongs to, as its host interface; null for a pin of no diagram block.
    virtual IZMFBD* GetParentFBD() const = 0;
    virtual void GetEntrySettings(Zm::CZMEntrySettings& out) const = 0;
    virtual void SetEntrySettings(const Zm::CZMEntrySettings& record) = 0;
    virtual std::string GetEntryDataAsStr(CZMDataCoding coding, bool shortArrays) const = 0;
};

class IZMFBDEntryExternalControl
{
public:
    virtual CZMDataType GetEntryDataType() = 0;
    virtual CZMDataDimension GetEntryDimension() = 0;
    virtual Zm::uint32_t SetDoubleValueToEntryByDimension(double value, CZMDataDimension dimension,
                                                          bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAnyDimensionAsDouble(double& out) = 0;
    virtual Zm::uint32_t GetArrayLengthFromEntryAsByteArray(unsigned& out) = 0;
    virtual Zm::uint32_t GetArrayFromEntryAsByteArray(unsigned char* destination,
                                                      unsigned& length) = 0;
    virtual Zm::uint32_t SetArrayToEntryAsByteArray(const unsigned char* bytes, unsigned count,
                                                    bool force) = 0;

protected:
    ~IZMFBDEntryExternalControl() = default;
};
