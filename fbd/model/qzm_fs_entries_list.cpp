/*
 * Turns a pin index into one operation on that pin, with the pin lookup and the operation under a
 * single hold of the list mutex. Most operations are a lambda handed to withPin, which supplies
 * the answer for a missing pin; the macros stamp out the typed reads and writes in that shape.
 * GetEntryTitle, RemoveAt and the two whole-list walks lock for themselves, since they need
 * something withPin does not give. Values, links and status codes stay the pin's business, so a
 * status other than kEntryNoPin comes from the pin or from a data type check made here.
 */
#include "fbd/model/qzm_fs_entries_list.h"

// R is deduced from none alone, and the result of f converts to it. That is why callers write
// Zm::uint32_t(kEntryNoPin): the bare enumerator would make R the unnamed enum, to which a pin's
// numeric status does not convert. Whatever f captures by reference stays untouched when there is
// no pin.
template <class R, class F> R CZMEntriesList::withPin(int index, R none, F f)
{
    std::lock_guard guard(m_ListMutex);
    // The pointer is good only while the mutex is held, as RemoveAt deletes under the same mutex;
    // f must not keep it.
    CZMEntry* pin = GetEntry(index);
    return pin ? f(*pin) : none;
}

bool CZMEntriesList::RemoveAt(CZMEntry** pin)
{
    std::lock_guard guard(m_ListMutex);
    // The caller's pointer is tested under the mutex, so a second call waiting with the same
    // variable sees the null left by the first. The pin leaves the list before it is deleted, so
    // an index never leads to a dead pin. On false the caller's pointer is unchanged.
    if (pin == nullptr || *pin == nullptr || !m_List.removeOne(*pin))
        return false;
    delete *pin;
    *pin = nullptr;
    return true;
}

Zm::uint32_t CZMEntriesList::GetEntryFlags(int index)
{
    // 0 is also the answer of a pin that has no flag set, so it does not prove that the pin is
    // missing.
    return withPin(index, Zm::uint32_t(0), [](CZMEntry& p) { return p.GetEntryFlags(); });
}

bool CZMEntriesList::SetEntryFlags(int index, Zm::uint32_t flags)
{
    return withPin(index, false, [&](CZMEntry& p) { return p.SetEntryFlags(flags); });
}

bool CZMEntriesList::GetEntrySettings(int index, Zm::CZMEntrySettings& out)
{
    // The comma operator makes a call without a result answer true, so here false means just one
    // thing: no pin.
    return withPin(index, false, [&](CZMEntry& p) { return p.GetEntrySettings(out), true; });
}

bool CZMEntriesList::SetEntrySettings(int index, const Zm::CZMEntrySettings& record)
{
    return withPin(index, false, [&](CZMEntry& p) { return p.SetEntrySettings(record), true; });
}

bool CZMEntriesList::GetEntryLinkType(int index, CZMLinkType& out)
{
    // Parsed as (out = type), true: the assignment comes first and the lambda returns true, not
    // the link type.
    return withPin(index, false, [&](CZMEntry& p) { return out = p.GetEntryLinkType(), true; });
}

bool CZMEntriesList::SetEntryLinkType(int index, CZMLinkType type)
{
    return withPin(index, false, [&](CZMEntry& p) { return p.SetEntryLinkType(type), true; });
}

std::string CZMEntriesList::GetEntryTitle(int index, bool* found)
{
    // Written out instead of using withPin because found must be set in both cases; an empty title
    // alone could also belong to an existing pin.
    std::lock_guard guard(m_ListMutex);
    CZMEntry* pin = GetEntry(index);
    if (found)
        *found = pin != nullptr;
    return pin ? pin->GetEntryTitle() : std::string();
}

bool CZMEntriesList::SetEntryTitle(int index, const std::string& title)
{
    return withPin(index, false, [&](CZMEntry& p) { return p.SetEntryTitle(title); });
}

void CZMEntriesList::ResetEntryTitle(int index, const std::string& title)
{
    // The bool is thrown away; it is there because withPin needs a value to return.
    withPin(index, false, [&](CZMEntry& p) { return p.ResetEntryTitle(title), true; });
}

bool CZMEntriesList::GetEntryDimensionAnyDataType(int index, CZMDataDimension& out)
{
    return withPin(index, false, [&](CZMEntry& p) { return out = p.GetEntryDimension(), true; });
}

// The typed reads and writes all have one shape: forward to the pin's operation of the same name.
#define ZM_FS_LIST_GET(Name, T)                                                                    \
    Zm::uint32_t CZMEntriesList::Name(int index, T& out)                                           \
    {                                                                                              \
        return withPin(index, Zm::uint32_t(kEntryNoPin),                                           \
                       [&](CZMEntry& p) { return p.Name(out); });                                  \
    }
// Without a pin the value is dropped and 86 is the sole sign of it, so a caller that ignores the
// status loses the write unnoticed.
#define ZM_FS_LIST_SET(Name, T)                                                                    \
    Zm::uint32_t CZMEntriesList::Name(int index, T value, bool force)                              \
    {                                                                                              \
        return withPin(index, Zm::uint32_t(kEntryNoPin),                                           \
                       [&](CZMEntry& p) { return p.Name(value, force); });                         \
    }

// Name must exist on both classes, and T must match the list's declaration exactly. T also picks
// the overload: std::string selects the text read, not the one into a char buffer.
ZM_FS_LIST_GET(GetValueFromEntryAsBit, unsigned char)
ZM_FS_LIST_GET(GetValueFromEntryAsBool, bool)
ZM_FS_LIST_GET(GetValueFromEntryAsByte, unsigned char)
ZM_FS_LIST_GET(GetValueFromEntryAsChar, char)
ZM_FS_LIST_GET(GetValueFromEntryAsWord, unsigned short)
ZM_FS_LIST_GET(GetValueFromEntryAsShort, short)
ZM_FS_LIST_GET(GetValueFromEntryAsDWord, unsigned int)
ZM_FS_LIST_GET(GetValueFromEntryAsInt, int)
ZM_FS_LIST_GET(GetValueFromEntryAsInt64, Zm::int64_t)
ZM_FS_LIST_GET(GetValueFromEntryAsFloat, float)
ZM_FS_LIST_GET(GetValueFromEntryAsDouble, double)
ZM_FS_LIST_GET(GetValueFromEntryAnyDimensionAsDouble, double)
ZM_FS_LIST_GET(GetValueFromEntryAsDimension, CZMDataDimension)
ZM_FS_LIST_GET(GetValueFromEntryAsString, std::string)
ZM_FS_LIST_GET(GetArrayLengthFromEntryAsByteArray, unsigned)

ZM_FS_LIST_SET(SetValueToEntryAsBit, unsigned char)
ZM_FS_LIST_SET(SetValueToEntryAsBool, bool)
ZM_FS_LIST_SET(SetValueToEntryAsByte, unsigned char)
ZM_FS_LIST_SET(SetValueToEntryAsChar, char)
ZM_FS_LIST_SET(SetValueToEntryAsWord, unsigned short)
ZM_FS_LIST_SET(SetValueToEntryAsShort, short)
ZM_FS_LIST_SET(SetValueToEntryAsDWord, unsigned int)
ZM_FS_LIST_SET(SetValueToEntryAsInt, int)
ZM_FS_LIST_SET(SetValueToEntryAsInt64, Zm::int64_t)
ZM_FS_LIST_SET(SetValueToEntryAsUInt64, Zm::uint64_t)
ZM_FS_LIST_SET(SetValueToEntryAsFloat, float)
ZM_FS_LIST_SET(SetValueToEntryAsDouble, double)

#undef ZM_FS_LIST_GET
#undef ZM_FS_LIST_SET

Zm::uint32_t CZMEntriesList::SetDoubleValueToEntryByDimension(int index, double value,
                                                              CZMDataDimension dimension,
                                                              bool force)
{
    return withPin(index, Zm::uint32_t(kEntryNoPin), [&](CZMEntry& p) {
        return p.SetDoubleValueToEntryByDimension(value, dimension, force);
    });
}

Zm::uint32_t CZMEntriesList::SetDoubleArrayToEntryByDimension(int index, const double* values,
                                                              unsigned count,
                                                              CZMDataDimension dimension,
                                                              bool force)
{
    return withPin(index, Zm::uint32_t(kEntryNoPin), [&](CZMEntry& p) {
        return p.SetDoubleArrayToEntryByDimension(values, count, dimension, force);
    });
}

Zm::uint32_t CZMEntriesList::GetArrayFromEntryAsByteArray(int index, unsigned char* destination,
                                                          unsigned& length)
{
    // length goes through by reference, so the pin can both read and change it; without a pin it
    // keeps the caller's number.
    return withPin(index, Zm::uint32_t(kEntryNoPin), [&](CZMEntry& p) {
        return p.GetArrayFromEntryAsByteArray(destination, length);
    });
}

Zm::uint32_t CZMEntriesList::SetArrayToEntryAsByteArray(int index, const unsigned char* bytes,
                                                        unsigned count, bool force)
{
    return withPin(index, Zm::uint32_t(kEntryNoPin),
                   [&](CZMEntry& p) { return p.SetArrayToEntryAsByteArray(bytes, count, force); });
}

Zm::uint32_t CZMEntriesList::GetEntryDataTypeAndDataDimension(int index, CZMDataType& type,
                                                              CZMDataDimension& dimension,
                                                              unsigned& length)
{
    // One hold of the mutex spans the three reads, so no other index-based operation can change
    // the pin between them and mix, say, an old dimension with a new length.
    return withPin(index, Zm::uint32_t(kEntryNoPin), [&](CZMEntry& p) {
        type = p.GetEntryDataType();
        dimension = p.GetEntryDimension();
        length = unsigned(p.GetEntryArrayLengthForDataTypeArray());
        return Zm::uint32_t(kEntryDone);
    });
}

Zm::uint32_t CZMEntriesList::GetValueEntryDataDimension(int index, CZMDataDimension& dimension)
{
    return withPin(index, Zm::uint32_t(kEntryNoPin), [&](CZMEntry& p) {
        // Tested before dimension is written, so a refused call leaves it alone. Only arrays are
        // refused: a type-only pin passes.
        if (p.GetEntryDataType() == zmdtArray)
            return Zm::uint32_t(kEntryWrongType);
        dimension = p.GetEntryDimension();
        return Zm::uint32_t(kEntryDone);
    });
}

Zm::uint32_t CZMEntriesList::GetArrayEntryDataDimension(int index, CZMDataDimension& dimension,
                                                        unsigned& length)
{
    return withPin(index, Zm::uint32_t(kEntryNoPin), [&](CZMEntry& p) {
        // The reverse of the test in GetValueEntryDataDimension: for an array pin that one answers
        // 10 and this one 0, for a scalar pin the other way round.
        if (p.GetEntryDataType() != zmdtArray)
            return Zm::uint32_t(kEntryWrongType);
        dimension = p.GetEntryDimension();
        length = unsigned(p.GetEntryArrayLengthForDataTypeArray());
        return Zm::uint32_t(kEntryDone);
    });
}

bool CZMEntriesList::IsDisabledByCondition(long position)
{
    std::lock_guard guard(m_ListMutex);
    // An empty list gives false. With position 3, a pin fed by a disabled block at place 5 does
    // not count, and the search goes on to the next pin.
    for (CZMEntry* pin : m_List)
        if (pin->IsDisabledByCondition(position))
            return true;
    return false;
}

bool CZMEntriesList::ResetDebugMode()
{
    std::lock_guard guard(m_ListMutex);
    bool any = false;
    // The call stands left of || so that it runs for each pin. Were any first, a list whose first
    // pin was forced would stop resetting there, and later pins would stay frozen at their forced
    // values.
    for (CZMEntry* pin : m_List)
        any = pin->ResetDebugMode() || any;
    return any;
}
