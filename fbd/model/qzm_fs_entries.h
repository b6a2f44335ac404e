#pragma once

// The live pin (entry) of one block instance of an FBD diagram: its stored record, its current
// value, the resolved far end of its link (another block's pin or a register) and its debug
// state. Block implementations read and write pins as typed numbers, byte arrays and texts; a
// read pulls the far end's value into the pin (refresh), a write pushes the pin's value on.
//
// The record's value is a constant pin's constant and any other pin's fallback value: a pin whose
// far end is switched off falls back to it, one whose far end is disabled keeps its value.
// Debug mode freezes the pin at the value forced from the debug panel until ResetDebugMode.
//
// Status codes (kEntry...): 0 done (also for a write a constant or debug mode ignores), 10 the
// pin's data type does not fit, 82 more bytes asked for than the array holds, 83 an array
// operation with a dimension other than USINT, 97 a typed read met a real that the pin's integer
// type or the integer asked for cannot hold (not a number, an infinity, beyond the range): the
// pin keeps, and the read gives, the last value it could hold, where wrapping would make the
// real another number; or a write met a register (a program variable) whose integer type
// cannot hold the value, which the register does not take. Either is told to the owner too.
//
// Ownership: the block owns its pins; the far ends are not owned. Thread: the FBD debug thread
// runs blocks while the GUI thread draws and edits; one readers-writer lock per pin guards its
// state. A refreshing read changes the current value, so it holds the lock exclusively. While
// holding its own lock a pin takes its block's and its far end's locks, never the other way.
// Errors: broken links (a far end missing, or the pin itself) and mismatched linked types are
// programming errors (asserted); a consistent diagram never reaches them.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_debug_elementsholder.h"
#include "fbd/model/qzm_fs_entry_interfaces.h"

#include <QPointF>

#include <shared_mutex>
#include <string>
#include <tuple>

class CZMEntry;
class CZMEntriesList;
class CZMRegister;
class IZMDiagramLinkItem;
class QString;

// Link point of a pin in one diagram view: relative to the block item, in scene coordinates, and
// the block item's position.
using ZMLinkPoints = std::tuple<QPointF, QPointF, QPointF>;

// What a pin asks of the block that owns it.
class IZMFBDEntryOwner
{
public:
    // The modified state of the whole diagram, which the block forwards.
    virtual bool IsModified(bool reset) = 0;
    virtual void SetModified() = 0;
    virtual bool ResetModified() = 0;
    virtual bool IsOff() const = 0;
    virtual bool IsDisabled() const = 0;
    virtual bool IsDisabledByCondition() const = 0;
    virtual bool IsDisabledByLink() const = 0;
    // Pin number pin of the given side of block number block of the diagram, or null.
    virtual CZMEntry* GetFBDEntry(CZMDirection side, long block, long pin) = 0;
    // Where pin n of the block's list attaches in that view; the block must be drawn there.
    virtual ZMLinkPoints GetCLinkPoint(const QString& view, CZMEntriesList* list, long n) = 0;
    // The owner as the host interface its pins hand out; null for an owner that is none.
    virtual IZMFBD* GetHostFBD() { return nullptr; }
    // A pin of the owner met a number a type could not hold (kEntryBeyondType), also in a
    // write whose status the block does not look at.
    virtual void NoteBeyondType() {}

protected:
    ~IZMFBDEntryOwner() = default;
};

enum : Zm::uint32_t
{
    kEntryDone = 0,
    kEntryWrongType = 10,
    kEntryArrayTooShort = 82,
    kEntryArrayNotBytes = 83,
    kEntryNoPin = 86,
    kEntryBeyondType = 97
};

class CZMEntry : public IEntry, public IZMFBDEntryExternalControl, public IZMDebugElement
{
public:
    enum : Zm::uint32_t
    {
        FlagInverted = 0x1, // boolean reads are inverted
        FlagNoLink = 0x10,
        FlagLinkedOutside = 0x100 // cleared when the pin gets another far end
    };
    static constexpr Zm::uint32_t kDefaultArrayLength = 5000;

    CZMEntry(IZMFBDEntryOwner* owner, const Zm::CZMEntrySettings& record, Zm::uint32_t number,
             CZMEntriesList* list = nullptr);
    ~CZMEntry() override = default;
    CZMEntry(const CZMEntry&) = delete;
    CZMEntry& operator=(const CZMEntry&) = delete;

    void Release() { delete this; }
    // A new pin of the record and number, without far end; the caller owns it.
    CZMEntry* Clone(IZMFBDEntryOwner* owner);
    IZMFBDEntryOwner* GetOwner() const { return m_pOwner; }
    IZMFBD* GetParentFBD() const override { return m_pOwner->GetHostFBD(); }
    CZMEntriesList* GetParentList() const { return m_pList; }
    Zm::uint32_t GetNumber() const { return m_Number; }
    // The position in the owning list (by identity); -1 when not in it or without a list.
    long GetEntryIndex() const;
    // The whole diagram's modified state, through the owning block.
    bool IsModified(bool reset) { return m_pOwner->IsModified(reset); }
    void SetModified() { m_pOwner->SetModified(); }
    bool ResetModified() { return m_pOwner->ResetModified(); }

    // --- Record.
    void GetEntrySettings(Zm::CZMEntrySettings& out) const override;
    // Replaces the record; the current value and the far end stay.
    void SetEntrySettings(const Zm::CZMEntrySettings& record) override;
    Zm::uint32_t GetEntryFlags() const;
    bool SetEntryFlags(Zm::uint32_t flags);
    CZMLinkType GetEntryLinkType() const;
    void SetEntryLinkType(CZMLinkType type);
    CZMDirection GetEntryDirection() const;
    void SetEntryDimension(CZMDataDimension dimension);
    std::string GetEntryTitle() const;
    bool SetEntryTitle(const std::string& title);
    void ResetEntryTitle(const std::string& title);
    void _ResetEntryTitle(const std::string& title) { m_Record.title = title; }

    // --- Links.
    void SetLink(CZMLinkType type, int index0, int index1);
    // False when nothing would change.
    bool SetLink(CZMEntry* pin, CZMLinkType type, int index0, int index1);
    bool SetLink(CZMRegister* reg, CZMLinkType type, int index0, int index1);
    void SetLink(CZMEntry* pin, int index0, int index1);
    void SetLink(CZMRegister* reg, int index0, int index1);
    void ClearLink();
    bool IsLink() const;
    CZMEntry* GetLinkToEntry() const { return m_pLinkToEntry; }
    CZMRegister* GetLinkToRegister() const { return m_pLinkToRegister; }

    // --- Constants.
    bool IsConstant() const;
    // With makeConstant the link goes and the pin becomes constant; the value is stored always.
    void SetConstant(const CZMData& value, bool makeConstant) override;
    // False, and out untouched, for a pin that holds no constant.
    bool GetConstant(CZMData& out) const override;
    // A constant pin becomes unlinked (an array constant zeroed); false for any other pin.
    bool DeleteConstant();
    void GetSafeEntryConstant(CZMData& out) const;

    // --- Current value, raw.
    CZMData* Data() override { return &m_Data; }
    CZMData* Constant() override { return &m_Record.value; }
    void GetSafeEntryData(CZMData& out) const;

    // --- Drawing support. The drawing of the link, when there is one, goes with the link.
    void SetLinkItem(IZMDiagramLinkItem* item) { m_pLinkItem = item; }
    IZMDiagramLinkItem* GetLinkItem() const { return m_pLinkItem; }
    ZMLinkPoints GetCLinkPoint(const QString& view);
    // Four words the diagram editor computes while it routes links; the pin never reads them.
    Zm::int64_t* GetCalcEntrySettings() { return m_CalcWords; }
    void ResetCountersOfLinks();
    void IncTotalCounterOfLinks();
    void IncVisibleCounterOfLinks();
    void IncPicturedCounterOfLinks();
    Zm::int64_t GetTotalCounterOfLinks() const;
    Zm::int64_t GetVisibleCounterOfLinks() const;
    Zm::int64_t GetPicturedCounterOfLinks() const;
    // A type-only pin its dimension's name; a constant its constant; any other pin its current
    // value as it is (not refreshed). A real in the fewest digits that read back as it
    // (FloatingText), whatever the coding.
    std::string GetEntryDataAsStr(CZMDataCoding coding, bool shortArrays) const override;

    // --- States.
    bool IsOff() const { return m_pOwner->IsOff(); }
    bool IsDisabled() const { return m_pOwner->IsDisabled(); }
    // The owning block is disabled by its condition or by a link.
    bool IsFBDDisabledByCondition() const
    {
        return m_pOwner->IsDisabledByCondition() || m_pOwner->IsDisabledByLink();
    }
    // Whether the block feeding this scalar input is cut off in this cycle (through the stored
    // far pin, not the lookup): only a block that runs before the one at position (this pin's
    // block's place in the run) counts, as only its flags are this cycle's.
    bool IsDisabledByCondition(long position) const;
    bool IsSelected(const QString&) const { return m_Selected; }
    bool Select(const QString&, bool selected);

    // --- Values (qzm_fs_entries_values.cpp).
    CZMEntry& Update() override;
    Zm::uint32_t GetValueFromEntryAsBit(unsigned char& out);
    Zm::uint32_t GetValueFromEntryAsByte(unsigned char& out);
    Zm::uint32_t GetValueFromEntryAsBool(bool& out);
    Zm::uint32_t GetValueFromEntryAsChar(char& out);
    Zm::uint32_t GetValueFromEntryAsWord(unsigned short& out);
    Zm::uint32_t GetValueFromEntryAsShort(short& out);
    Zm::uint32_t GetValueFromEntryAsDWord(unsigned int& out);
    Zm::uint32_t GetValueFromEntryAsInt(int& out);
    Zm::uint32_t GetValueFromEntryAsInt64(Zm::int64_t& out);
    Zm::uint32_t GetValueFromEntryAsFloat(float& out);
    Zm::uint32_t GetValueFromEntryAsDouble(double& out);

    Zm::uint32_t SetValueToEntryAsBit(unsigned char value, bool force);
    Zm::uint32_t SetValueToEntryAsByte(unsigned char value, bool force);
    Zm::uint32_t SetValueToEntryAsBool(bool value, bool force);
    Zm::uint32_t SetValueToEntryAsChar(char value, bool force);
    Zm::uint32_t SetValueToEntryAsWord(unsigned short value, bool force);
    Zm::uint32_t SetValueToEntryAsShort(short value, bool force);
    Zm::uint32_t SetValueToEntryAsDWord(unsigned int value, bool force);
    Zm::uint32_t SetValueToEntryAsInt(int value, bool force);
    Zm::uint32_t SetValueToEntryAsInt64(Zm::int64_t value, bool force);
    Zm::uint32_t SetValueToEntryAsUInt64(Zm::uint64_t value, bool force);
    Zm::uint32_t SetValueToEntryAsFloat(float value, bool force);
    Zm::uint32_t SetValueToEntryAsDouble(double value, bool force);

    Zm::uint32_t SetDoubleValueToEntryByDimension(double value, CZMDataDimension dimension,
                                                  bool force) override;
    // The simulator's write: the current value only, pushed on; nothing for a constant or in
    // debug mode.
    void SetData(const CZMData& value) override;

    Zm::uint32_t GetValueFromEntryAnyDimensionAsDouble(double& out) override;
    Zm::uint32_t GetValueFromEntryAsDimension(CZMDataDimension& out);
    CZMDataType GetEntryDataType() override;
    CZMDataDimension GetEntryDimension() override;
    int GetEntryArrayLengthForDataTypeArray() const;
    Zm::uint32_t GetValueFromEntryAsString(std::string& out);
    // At most length bytes, the last of them always the terminating 0 (length 0 writes nothing).
    Zm::uint32_t GetValueFromEntryAsString(char* destination, unsigned length);

    Zm::uint32_t GetArrayLengthFromEntryAsByteArray(unsigned& out) override;
    Zm::uint32_t GetArrayFromEntryAsByteArray(unsigned char* destination,
                                              unsigned& length) override;
    Zm::uint32_t SetArrayToEntryAsByteArray(const unsigned char* bytes, unsigned count,
                                            bool force) override;
    Zm::uint32_t SetDoubleArrayToEntryByDimension(const double* values, unsigned count,
                                                  CZMDataDimension dimension, bool force);

    // --- Resets by block implementations; none pushes anything. A constant pin is left alone
    // (ResetArrayEntryAsArray then answers 83). The typed resets make the stored fallback a zero
    // of the dimension and the current value the given start value.
    Zm::uint32_t ResetValueEntryAsBit(unsigned char value);
    Zm::uint32_t ResetValueEntryAsBool(bool value);
    Zm::uint32_t ResetValueEntryAsByte(unsigned char value);
    Zm::uint32_t ResetValueEntryAsChar(char value);
    Zm::uint32_t ResetValueEntryAsWord(unsigned short value);
    Zm::uint32_t ResetValueEntryAsShort(short value);
    Zm::uint32_t ResetValueEntryAsDWord(unsigned int value);
    Zm::uint32_t ResetValueEntryAsInt(int value);
    Zm::uint32_t ResetValueEntryAsInt64(Zm::int64_t value);
    Zm::uint32_t ResetValueEntryAsUInt64(Zm::uint64_t value);
    Zm::uint32_t ResetValueEntryAsFloat(float value);
    Zm::uint32_t ResetValueEntryAsDouble(double value);
    // The stored fallback only; the current value follows at the next refresh.
    Zm::uint32_t ResetValueEntryAsConstant(CZMDataDimension dimension, double number);
    // The stored value only, also on a constant pin: a scalar of the dimension holding the number
    // (REAL clamped to its range); a buffer it held is released.
    Zm::uint32_t ResetValueEntryAsDimension(CZMDataDimension dimension, double number);
    // Both values of the type (zmdtValue or zmdtDimension, else 10) and dimension holding
    // values[0] (0 without values); the count is not used.
    Zm::uint32_t ResetValueEntryAsDataDimensionAndInitialValue(CZMDataType type,
                                                               CZMDataDimension dimension,
                                                               const double* values,
                                                               unsigned count);
    // Both values a zero of the far end's type and dimension (an unlinked pin: the given ones);
    // nothing for a missing or switched-off far end, or an in/out register link.
    Zm::uint32_t ResetEntryAsLinkDimension(CZMDataType type, CZMDataDimension dimension,
                                           unsigned length);
    // Both values of the type and dimension holding 0; arrays the default length of zeros.
    Zm::uint32_t ResetEntryAsDataTypeAndDataDimensionWithZeroData(CZMDataType type,
                                                                  CZMDataDimension dimension,
                                                                  unsigned length);
    // Both values zero-filled arrays of count bytes; the current one takes values when the
    // dimension is USINT, else 83.
    Zm::uint32_t ResetArrayEntryAsArray(CZMDataDimension dimension, const double* values,
                                        unsigned count);

    // --- Runs.
    // The stored value as a run finds it: the record's, or for a forced pin the one its release
    // brings back.
    CZMData GetStoredValue() const;
    // Puts back a stored value GetStoredValue gave, where a forced pin's release brings it back.
    void RestoreStoredValue(const CZMData& value);
    // The current value becomes the stored one, as a pin made from its record starts; a forced
    // pin keeps its forced value.
    void StartFromStoredValue();

    // --- Debug.
    bool IsDebugMode() override;
    void SetDebugMode(bool on) override;
    // Brings back the record and value saved when the first value was forced.
    bool ResetDebugMode() override;
    // Forces a value from the debug panel and pushes it on (10 when the type does not fit the
    // pin, 83 for an array of another dimension); the pin joins the debug elements holder.
    Zm::uint32_t SetDebugDataDirectToEntry(const CZMData* value, CZMDataType type,
                                           CZMDataDimension dimension);

private:
    template <class T> Zm::uint32_t getValue(T& out);
    template <class T> Zm::uint32_t setValue(T value, CZMDataDimension dimension, bool force);
    template <class T> Zm::uint32_t resetValue(T value, CZMDataDimension dimension);
    Zm::uint32_t forceValue(const CZMData* value, CZMDataType type, CZMDataDimension dimension);

    bool _IsConstant() const { return m_Record.EntryLinkType == CZMLinkType::Constant; }
    bool _IsLink() const;
    void _ClearLink();
    void setLinkFields(CZMLinkType type, int index0, int index1);
    CZMEntry* farPin();
    CZMRegister* farRegister();
    enum class Take
    {
        Copy,
        Convert
    };
    // False, the current value kept, when a converting refresh meets a real the pin's integer
    // type cannot hold.
    bool refresh(Take take, bool checkScalar);
    // kEntryBeyondType, nothing stored, when the register's integer type cannot hold the value.
    Zm::uint32_t pushCurrent(CZMDataType expected, CZMDataDimension dimension);
    Zm::uint32_t _SetDoubleArrayToEntryByDimension(const double* values, unsigned count,
                                                   CZMDataDimension dimension, bool force);
    // The far pin's side of a push, under the far pin's lock.
    void takePushed(const CZMData& value, CZMDataDimension dimension);

    bool _IsDisabledByCondition(long position) const;

    IZMFBDEntryOwner* m_pOwner;
    CZMEntriesList* m_pList;
    Zm::CZMEntrySettings m_Record;
    bool m_Selected = false;
    Zm::uint32_t m_Number;
    CZMEntry* m_pLinkToEntry = nullptr;
    CZMRegister* m_pLinkToRegister = nullptr;
    Zm::int32_t m_LinkIndex0 = -1;
    Zm::int32_t m_LinkIndex1 = -1;
    CZMData m_Data;
    IZMDiagramLinkItem* m_pLinkItem = nullptr;
    Zm::int64_t m_CalcWords[4] = {};
    mutable std::shared_mutex m_CountersLock;
    Zm::int64_t m_TotalLinks = 0;
    Zm::int64_t m_VisibleLinks = 0;
    Zm::int64_t m_PicturedLinks = 0;
    mutable std::shared_mutex m_Lock;
    bool m_DebugMode = false;
    CZMData m_SavedData;
    Zm::CZMEntrySettings m_SavedRecord;
};
