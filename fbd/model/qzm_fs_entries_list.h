#pragma once

// The input or the output pins of one block, in side order. Block implementations address pins
// by index: each index-based operation locks the list, finds the pin and forwards to the pin's
// operation of the same name, answering kEntryNoPin (86), false, 0 or an empty title when there is
// no pin at the index, so that a missing pin is told apart from a pin's own status codes.
//
// Ownership: the list holds the pins; RemoveAt deletes one, the owning block the others; the
// destructor deletes none. Thread: block implementations on the FBD debug thread and the editor
// on the GUI thread; the list mutex is held for the whole of each index-based and whole-list
// operation, including the pin's transfer to its far end (list, then pin, then far end).
// GetEntry takes no lock. Errors: none; the modified state belongs to the owning block.

#include "fbd/model/qzm_fs_baselist.h"
#include "fbd/model/qzm_fs_entries.h"

#include <string>

class CZMEntriesList : public CZMBaseList<IZMFBDEntryOwner, CZMEntry, Zm::CZMEntrySettings>
{
public:
    explicit CZMEntriesList(IZMFBDEntryOwner* owner) : CZMBaseList(owner) {}

    void Release() override { delete this; }
    bool IsModified(bool reset) override { return m_pQParent->IsModified(reset); }
    void SetModified() override { m_pQParent->SetModified(); }
    bool ResetModified() override { return m_pQParent->ResetModified(); }

    // Null for a negative index or one not below the count; no lock.
    CZMEntry* GetEntry(long index) const { return Get(index); }
    // Takes the pin out, deletes it and nulls the caller's pointer; false for null or a pin
    // that is not in the list.
    bool RemoveAt(CZMEntry** pin);

    Zm::uint32_t GetEntryFlags(int index);
    bool SetEntryFlags(int index, Zm::uint32_t flags);
    bool GetEntrySettings(int index, Zm::CZMEntrySettings& out);
    bool SetEntrySettings(int index, const Zm::CZMEntrySettings& record);
    bool GetEntryLinkType(int index, CZMLinkType& out);
    bool SetEntryLinkType(int index, CZMLinkType type);
    // found (may be null) tells whether there was a pin.
    std::string GetEntryTitle(int index, bool* found);
    bool SetEntryTitle(int index, const std::string& title);
    void ResetEntryTitle(int index, const std::string& title);
    bool GetEntryDimensionAnyDataType(int index, CZMDataDimension& out);

    Zm::uint32_t GetValueFromEntryAsBit(int index, unsigned char& out);
    Zm::uint32_t GetValueFromEntryAsBool(int index, bool& out);
    Zm::uint32_t GetValueFromEntryAsByte(int index, unsigned char& out);
    Zm::uint32_t GetValueFromEntryAsChar(int index, char& out);
    Zm::uint32_t GetValueFromEntryAsWord(int index, unsigned short& out);
    Zm::uint32_t GetValueFromEntryAsShort(int index, short& out);
    Zm::uint32_t GetValueFromEntryAsDWord(int index, unsigned int& out);
    Zm::uint32_t GetValueFromEntryAsInt(int index, int& out);
    Zm::uint32_t GetValueFromEntryAsInt64(int index, Zm::int64_t& out);
    Zm::uint32_t GetValueFromEntryAsFloat(int index, float& out);
    Zm::uint32_t GetValueFromEntryAsDouble(int index, double& out);

    Zm::uint32_t SetValueToEntryAsBit(int index, unsigned char value, bool force);
    Zm::uint32_t SetValueToEntryAsBool(int index, bool value, bool force);
    Zm::uint32_t SetValueToEntryAsByte(int index, unsigned char value, bool force);
    Zm::uint32_t SetValueToEntryAsChar(int index, char value, bool force);
    Zm::uint32_t SetValueToEntryAsWord(int index, unsigned short value, bool force);
    Zm::uint32_t SetValueToEntryAsShort(int index, short value, bool force);
    Zm::uint32_t SetValueToEntryAsDWord(int index, unsigned int value, bool force);
    Zm::uint32_t SetValueToEntryAsInt(int index, int value, bool force);
    Zm::uint32_t SetValueToEntryAsInt64(int index, Zm::int64_t value, bool force);
    Zm::uint32_t SetValueToEntryAsUInt64(int index, Zm::uint64_t value, bool force);
    Zm::uint32_t SetValueToEntryAsFloat(int index, float value, bool force);
    Zm::uint32_t SetValueToEntryAsDouble(int index, double value, bool force);

    Zm::uint32_t GetValueFromEntryAnyDimensionAsDouble(int index, double& out);
    Zm::uint32_t GetValueFromEntryAsDimension(int index, CZMDataDimension& out);
    Zm::uint32_t GetValueFromEntryAsString(int index, std::string& out);
    Zm::uint32_t SetDoubleValueToEntryByDimension(int index, double value,
                                                  CZMDataDimension dimension, bool force);
    Zm::uint32_t SetDoubleArrayToEntryByDimension(int index, const double* values, unsigned count,
                                                  CZMDataDimension dimension, bool force);
    Zm::uint32_t GetArrayLengthFromEntryAsByteArray(int index, unsigned& out);
    Zm::uint32_t GetArrayFromEntryAsByteArray(int index, unsigned char* destination,
                                              unsigned& length);
    Zm::uint32_t SetArrayToEntryAsByteArray(int index, const unsigned char* bytes, unsigned count,
                                            bool force);
    Zm::uint32_t GetEntryDataTypeAndDataDimension(int index, CZMDataType& type,
                                                  CZMDataDimension& dimension, unsigned& length);
    // 10 for an array pin.
    Zm::uint32_t GetValueEntryDataDimension(int index, CZMDataDimension& dimension);
    // 10 for a pin that is not an array.
    Zm::uint32_t GetArrayEntryDataDimension(int index, CZMDataDimension& dimension,
                                            unsigned& length);

    // True at the first pin fed by a block that runs before position (the owning block's place
    // in the run) and is disabled by its condition or a link in this cycle.
    bool IsDisabledByCondition(long position);
    // Ends every pin's debug mode; true when at least one was in it.
    bool ResetDebugMode();

private:
    // Runs f on the pin at index under the list mutex, or answers none without one.
    template <class R, class F> R withPin(int index, R none, F f);
};
