/*
 * Implements a block's pin: a stored record with title, flags, link and value, beside the live
 * value in m_Data. Linking writes type and indexes into the record and points to either a pin or a
 * register, never both. Leaving debug mode copies a saved record and value back over the current
 * ones. setLinkFields and the pin's underscore methods defined here take no lock; their callers
 * already hold m_Lock.
 */
#include "fbd/model/qzm_fs_entries.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_floating_text.h"
#include "fbd/model/qzm_fs_element_views.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_registers.h"

#include <cstring>
#include <mutex>
#include <utility>

// The live value starts as a copy of the record's value. The owner must not be null; without a
// list the pin's index reads -1.
CZMEntry::CZMEntry(IZMFBDEntryOwner* owner, const Zm::CZMEntrySettings& record, Zm::uint32_t number,
                   CZMEntriesList* list)
    : m_pOwner(owner), m_pList(list), m_Record(record), m_Number(number), m_Data(record.value)
{
    ZM_ASSERT(m_pOwner != nullptr);
}

CZMEntry* CZMEntry::Clone(IZMFBDEntryOwner* owner)
{
    std::unique_lock lock(m_Lock);
    // The copy's live value restarts from the record, and this pin's link pointers are not handed
    // over.
    return new CZMEntry(owner, m_Record, m_Number);
}

long CZMEntry::GetEntryIndex() const
{
    return m_pList ? m_pList->_IndexOf(this) : -1;
}

void CZMEntry::GetEntrySettings(Zm::CZMEntrySettings& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Record;
}

void CZMEntry::SetEntrySettings(const Zm::CZMEntrySettings& record)
{
    std::unique_lock lock(m_Lock);
    // Replaces the record alone: the live value, the link pointers and the resolved indexes stay
    // as they were until SetLink or StartFromStoredValue renews them.
    m_Record = record;
}

Zm::uint32_t CZMEntry::GetEntryFlags() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.flags;
}

bool CZMEntry::SetEntryFlags(Zm::uint32_t flags)
{
    std::unique_lock lock(m_Lock);
    const bool changed = m_Record.flags != flags;
    m_Record.flags = flags;
    return changed;
}

CZMLinkType CZMEntry::GetEntryLinkType() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.EntryLinkType;
}

void CZMEntry::SetEntryLinkType(CZMLinkType type)
{
    std::unique_lock lock(m_Lock);
    m_Record.EntryLinkType = type;
}

CZMDirection CZMEntry::GetEntryDirection() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.direction;
}

void CZMEntry::SetEntryDimension(CZMDataDimension dimension)
{
    std::unique_lock lock(m_Lock);
    m_Record.value.dimension = dimension;
}

std::string CZMEntry::GetEntryTitle() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.title;
}

bool CZMEntry::SetEntryTitle(const std::string& title)
{
    std::unique_lock lock(m_Lock);
    m_Record.title = title;
    return true;
}

void CZMEntry::ResetEntryTitle(const std::string& title)
{
    std::unique_lock lock(m_Lock);
    _ResetEntryTitle(title);
}

// --- Links.
void CZMEntry::setLinkFields(CZMLinkType type, int index0, int index1)
{
    // Stored and resolved indexes are written together, so farPin and the condition check, which
    // read the resolved ones, agree with the record as soon as a link is set.
    m_Record.EntryLinkType = type;
    m_Record.index_0 = m_LinkIndex0 = index0;
    m_Record.index_1 = m_LinkIndex1 = index1;
}

void CZMEntry::SetLink(CZMLinkType type, int index0, int index1)
{
    std::unique_lock lock(m_Lock);
    setLinkFields(type, index0, index1);
    // The link is now known by its numbers only; farPin and farRegister assert until another
    // overload supplies the target.
    m_pLinkToEntry = nullptr;
    m_pLinkToRegister = nullptr;
}

bool CZMEntry::SetLink(CZMEntry* pin, CZMLinkType type, int index0, int index1)
{
    std::unique_lock lock(m_Lock);
    // False means that type, both indexes and target already match. A register link replaced by a
    // pin link with the same numbers still counts as a change.
    if (m_Record.EntryLinkType == type && m_Record.index_0 == index0 &&
        m_Record.index_1 == index1 && !m_pLinkToRegister && m_pLinkToEntry == pin)
        return false;
    // Reached only for a real change; an identical link returned above with its flag untouched.
    m_Record.ResetFlag(FlagLinkedOutside);
    setLinkFields(type, index0, index1);
    m_pLinkToRegister = nullptr;
    m_pLinkToEntry = pin;
    return true;
}

bool CZMEntry::SetLink(CZMRegister* reg, CZMLinkType type, int index0, int index1)
{
    std::unique_lock lock(m_Lock);
    if (m_Record.EntryLinkType == type && m_Record.index_0 == index0 &&
        m_Record.index_1 == index1 && !m_pLinkToEntry && m_pLinkToRegister == reg)
        return false;
    m_Record.ResetFlag(FlagLinkedOutside);
    setLinkFields(type, index0, index1);
    m_pLinkToEntry = nullptr;
    m_pLinkToRegister = reg;
    return true;
}

void CZMEntry::SetLink(CZMEntry* pin, int index0, int index1)
{
    std::unique_lock lock(m_Lock);
    m_pLinkToRegister = nullptr;
    m_pLinkToEntry = pin;
    // Keeps the link type already in the record and supplies only target and indexes. Unlike the
    // overloads that take a type, this one leaves FlagLinkedOutside alone and reports no change.
    setLinkFields(m_Record.EntryLinkType, index0, index1);
}

void CZMEntry::SetLink(CZMRegister* reg, int index0, int index1)
{
    std::unique_lock lock(m_Lock);
    m_pLinkToEntry = nullptr;
    m_pLinkToRegister = reg;
    setLinkFields(m_Record.EntryLinkType, index0, index1);
}

// The record's flags and value stay: a former constant remains as the fallback value. The
// link's drawing goes with it, every segment of its polyline.
void CZMEntry::_ClearLink()
{
    setLinkFields(CZMLinkType::NoLink, -1, -1);
    m_pLinkToEntry = nullptr;
    m_pLinkToRegister = nullptr;
    // The member is emptied first, so this pin keeps no pointer to a deleted segment. getAllLines
    // returns its list by value before the first delete, so the loop does not depend on segments
    // already gone.
    if (IZMDiagramLinkItem* item = std::exchange(m_pLinkItem, nullptr))
        qDeleteAll(item->getAllLines());
}

void CZMEntry::ClearLink()
{
    std::unique_lock lock(m_Lock);
    _ClearLink();
}

bool CZMEntry::_IsLink() const
{
    // SetConstant stores its own link type in the same field, so a test against NoLink alone would
    // count a constant as a link.
    return m_Record.EntryLinkType != CZMLinkType::NoLink && !_IsConstant();
}

bool CZMEntry::IsLink() const
{
    std::shared_lock lock(m_Lock);
    return _IsLink();
}

// The far pin is looked up through the block every time, by the resolved indexes; the stored
// pointer only tells that there is one.
CZMEntry* CZMEntry::farPin()
{
    ZM_ASSERT(m_pLinkToEntry != nullptr);
    // Any type but FBDIn looks on the output side, so this is meant for pin links only. For
    // example, FBDOut with indexes 2 and 0 asks the owner for output pin 0 of block 2.
    const CZMDirection side = m_Record.EntryLinkType == CZMLinkType::FBDIn ? tdIN : tdOUT;
    CZMEntry* pin = m_pOwner->GetFBDEntry(side, m_LinkIndex0, m_LinkIndex1);
    ZM_ASSERT(pin != nullptr);
    ZM_ASSERT(pin != this);
    return pin;
}

CZMRegister* CZMEntry::farRegister()
{
    ZM_ASSERT(m_pLinkToRegister != nullptr);
    return m_pLinkToRegister;
}

// --- Constants.
bool CZMEntry::IsConstant() const
{
    std::shared_lock lock(m_Lock);
    return _IsConstant();
}

void CZMEntry::SetConstant(const CZMData& value, bool makeConstant)
{
    std::unique_lock lock(m_Lock);
    if (makeConstant) {
        // _ClearLink leaves the type at NoLink, so Constant must be written after it. Without
        // makeConstant an existing link stays and only the stored value changes.
        _ClearLink();
        m_Record.EntryLinkType = CZMLinkType::Constant;
    }
    m_Record.value = value;
}

bool CZMEntry::GetConstant(CZMData& out) const
{
    std::shared_lock lock(m_Lock);
    // On false, out keeps what the caller had in it; GetSafeEntryConstant hands out the stored
    // value whatever the link type.
    if (!_IsConstant())
        return false;
    out = m_Record.value;
    return true;
}

bool CZMEntry::DeleteConstant()
{
    std::unique_lock lock(m_Lock);
    if (!_IsConstant())
        return false;
    _ClearLink();
    CZMData& value = m_Record.value;
    // _ClearLink does not touch the value, so an array's contents are zeroed here, with count as
    // the length in bytes. Values of other types stay in the record.
    if (value.type == zmdtArray && value.count > 0)
        std::memset(value.data.array, 0, value.count);
    return true;
}

void CZMEntry::GetSafeEntryConstant(CZMData& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Record.value;
}

void CZMEntry::GetSafeEntryData(CZMData& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Data;
}

// Asks the linked pin only when its block runs earlier than position. With position 3, a link to
// block 1 is asked, while links to blocks 3 and 5 answer false, as does index -1. Array pins,
// register links and constants also answer false.
bool CZMEntry::_IsDisabledByCondition(long position) const
{
    if (m_Record.value.type == zmdtArray)
        return false;
    if (m_Record.EntryLinkType != CZMLinkType::FBDIn &&
        m_Record.EntryLinkType != CZMLinkType::FBDOut)
        return false;
    ZM_ASSERT(m_pLinkToEntry != nullptr);
    ZM_ASSERT(m_pLinkToEntry != this);
    // A block at or after this one has not run yet in this cycle: its flags are the last
    // cycle's, and a loop through it would keep itself cut off for good.
    if (m_LinkIndex0 < 0 || m_LinkIndex0 >= position)
        return false;
    return m_pLinkToEntry->IsFBDDisabledByCondition();
}

bool CZMEntry::IsDisabledByCondition(long position) const
{
    std::shared_lock lock(m_Lock);
    return _IsDisabledByCondition(position);
}

bool CZMEntry::Select(const QString&, bool selected)
{
    // The view is ignored: a pin has one selection flag for all views, unlike the elements that
    // use CZMElementViews.
    const bool changed = m_Selected != selected;
    m_Selected = selected;
    return changed;
}

// --- Drawing support.
ZMLinkPoints CZMEntry::GetCLinkPoint(const QString& view)
{
    return m_pOwner->GetCLinkPoint(view, m_pList, GetEntryIndex());
}

void CZMEntry::ResetCountersOfLinks()
{
    // The counters have their own lock, so counting links never waits for someone using the
    // record.
    std::unique_lock lock(m_CountersLock);
    m_TotalLinks = m_VisibleLinks = m_PicturedLinks = 0;
}

void CZMEntry::IncTotalCounterOfLinks()
{
    std::unique_lock lock(m_CountersLock);
    ++m_TotalLinks;
}

void CZMEntry::IncVisibleCounterOfLinks()
{
    std::unique_lock lock(m_CountersLock);
    ++m_VisibleLinks;
}

void CZMEntry::IncPicturedCounterOfLinks()
{
    std::unique_lock lock(m_CountersLock);
    ++m_PicturedLinks;
}

Zm::int64_t CZMEntry::GetTotalCounterOfLinks() const
{
    std::shared_lock lock(m_CountersLock);
    return m_TotalLinks;
}

Zm::int64_t CZMEntry::GetVisibleCounterOfLinks() const
{
    std::shared_lock lock(m_CountersLock);
    return m_VisibleLinks;
}

Zm::int64_t CZMEntry::GetPicturedCounterOfLinks() const
{
    std::shared_lock lock(m_CountersLock);
    return m_PicturedLinks;
}

std::string CZMEntry::GetEntryDataAsStr(CZMDataCoding coding, bool shortArrays) const
{
    std::shared_lock lock(m_Lock);
    if (m_Record.value.type == zmdtDimension)
        return GetDimensionStr(zmdtDimension, m_Record.value.dimension);
    // A constant shows its stored value and every other pin its live one, so an unlinked pin does
    // not show the fallback kept in the record.
    const CZMData& value = _IsConstant() ? m_Record.value : m_Data;
    // A real reads as the constant editor wrote it: 1.5, not 1.500000, and 1e-07, not 0.000000.
    if (value.type == zmdtValue && (value.dimension == dtREAL || value.dimension == dtLREAL))
        return FloatingText(value.to_double(), value.dimension == dtREAL).toStdString();
    return value.toString(coding, shortArrays, false);
}

// --- Debug.
bool CZMEntry::IsDebugMode()
{
    std::shared_lock lock(m_Lock);
    return m_DebugMode;
}

void CZMEntry::SetDebugMode(bool on)
{
    std::unique_lock lock(m_Lock);
    // Sets the flag and nothing else. Switching it off here leaves the current value in place,
    // whereas ResetDebugMode brings the saved one back.
    m_DebugMode = on;
}

CZMData CZMEntry::GetStoredValue() const
{
    std::shared_lock lock(m_Lock);
    // With 5 in the saved record and 9 in the current one, this answers 5 in debug mode and 9
    // outside it.
    return m_DebugMode ? m_SavedRecord.value : m_Record.value;
}

void CZMEntry::RestoreStoredValue(const CZMData& value)
{
    // In debug mode the value must go to the saved record, because ResetDebugMode copies that over
    // m_Record and a value written there would be lost.
    std::unique_lock lock(m_Lock);
    (m_DebugMode ? m_SavedRecord : m_Record).value = value;
}

void CZMEntry::StartFromStoredValue()
{
    std::unique_lock lock(m_Lock);
    // A pin in debug mode keeps its live value through a start; otherwise what the last run left
    // is overwritten.
    if (!m_DebugMode)
        m_Data = m_Record.value;
}

bool CZMEntry::ResetDebugMode()
{
    std::unique_lock lock(m_Lock);
    if (!m_DebugMode)
        return false;
    // The whole record returns, not just its value, so a title or flags changed in m_Record since
    // it was saved are undone too. The exclusive lock spans all three writes, so locked readers
    // never see a half-restored pin.
    m_Record = m_SavedRecord;
    m_Data = m_SavedData;
    m_DebugMode = false;
    return true;
}
