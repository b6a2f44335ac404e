// The register's record fields for the editor, its link counters and its text forms.

#include "fbd/model/qzm_fs_registers.h"

#include "fbd/model/qzm_fs_value_text.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

std::string translated(const char* source)
{
    // The context "CZMRegister" and the source text together form the lookup key, so changing
    // either loses the translation and Qt gives back the source text.
    return QCoreApplication::translate("CZMRegister", source).toStdString();
}

} // namespace

void CZMRegister::SetFlags(Zm::uint32_t flags)
{
    // The whole flags word is replaced, not merged; to change one bit, start from the current
    // flags.
    std::unique_lock lock(m_Lock);
    m_Record.flags = flags;
}

bool CZMRegister::IsLinks() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.isLinks();
}

bool CZMRegister::SetIsLinks(bool on)
{
    std::unique_lock lock(m_Lock);
    return m_Record.SetIsLinks(on);
}

bool CZMRegister::IsExternalControl() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.isExternalControl();
}

void CZMRegister::SetExternalControl(bool on)
{
    std::unique_lock lock(m_Lock);
    m_Record.SetExternalControl(on);
}

bool CZMRegister::IsSaveOnDisk() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.isSaveOnDisk();
}

void CZMRegister::SetSaveOnDisk(bool on)
{
    std::unique_lock lock(m_Lock);
    m_Record.SetSaveOnDisk(on);
}

void CZMRegister::SetRegisterDirection(CZMDirection direction)
{
    std::unique_lock lock(m_Lock);
    m_Record.direction = direction;
}

Zm::int32_t CZMRegister::GetDriverType() const
{
    std::shared_lock lock(m_Lock);
    return m_Record.driver_type;
}

void CZMRegister::GetRegisterParams(ZMDataParams* out) const
{
    // All four words are copied under one lock, so they belong to the same state of the record.
    std::shared_lock lock(m_Lock);
    *out = ZMDataParams{{m_Record.W0, m_Record.W1, m_Record.W2, m_Record.W3}};
}

void CZMRegister::SetRegisterParams(const ZMDataParams* in)
{
    // The caller must pass a valid pointer, as it is read without a check. The exclusive lock
    // keeps readers from seeing some words new and others old.
    std::unique_lock lock(m_Lock);
    m_Record.W0 = in->w[0];
    m_Record.W1 = in->w[1];
    m_Record.W2 = in->w[2];
    m_Record.W3 = in->w[3];
}

// --- Link counters: the counters lock is taken before the main lock.
void CZMRegister::IncTotalCounterOfLinks()
{
    // The counters lock stays held while the record changes, so that no other link call can slip
    // in between the count and the flag. Taking the two locks in the opposite order elsewhere
    // could deadlock.
    std::unique_lock counters(m_CountersLock);
    ++m_Counters[0];
    std::unique_lock lock(m_Lock);
    m_Record.SetIsLinks(true);
}

void CZMRegister::DecTotalCounterOfLinks()
{
    std::unique_lock counters(m_CountersLock);
    // The comparison uses the count before the decrement: going from 2 to 1 keeps the links flag,
    // going from 1 to 0 clears it. The main lock is needed in the second case only.
    if (m_Counters[0]-- == 1) {
        std::unique_lock lock(m_Lock);
        m_Record.SetIsLinks(false);
    }
}

Zm::int64_t CZMRegister::GetTotalCounterOfLinks() const
{
    return counter(0);
}

void CZMRegister::SetTotalCounterOfLinks(Zm::int64_t total)
{
    // This sets the number alone and leaves the links flag of the record as it was, unlike the
    // increment and decrement.
    std::unique_lock counters(m_CountersLock);
    m_Counters[0] = total;
}

void CZMRegister::incCounter(int n)
{
    std::unique_lock counters(m_CountersLock);
    ++m_Counters[n];
}

Zm::int64_t CZMRegister::counter(int n) const
{
    // The index is not checked, so n must lie within m_Counters; position 0 is the total.
    std::shared_lock counters(m_CountersLock);
    return m_Counters[n];
}

void CZMRegister::ResetCountersOfLinks()
{
    std::unique_lock counters(m_CountersLock);
    // Every counter goes to zero, not just the total, and the links flag is cleared before the
    // counters lock is released.
    std::fill(std::begin(m_Counters), std::end(m_Counters), 0);
    std::unique_lock lock(m_Lock);
    m_Record.SetIsLinks(false);
}

// --- Text forms.
std::string CZMRegister::GetRegisterDirectionStr() const
{
    switch (GetRegisterDirection()) {
    case tdIN:
        return translated("IN");
    case tdOUT:
        return translated("OUT");
    case tdINOUT:
        return translated("IN/OUT");
    default:
        return translated("Error");
    }
}

std::string CZMRegister::GetRegisterRecalcStr() const
{
    return (GetFlags() & Zm::CZMRegisterSettings::FlagAlwaysRecalc) ? translated("Always")
                                                                    : translated("On change");
}

std::string CZMRegister::GetRegisterDataTypeStr() const
{
    std::shared_lock lock(m_Lock);
    const CZMData& c = m_Record.RegisterConstant;
    // The cast to int allows the plain number 4 as a case beside the enumerators. Both array cases
    // add the element count, so 16 elements read "Array (16)".
    switch (int(c.type)) {
    case zmdtValue:
        return translated("Value");
    case zmdtDimension:
        return translated("Type");
    case zmdtString:
        return translated("String");
    case zmdtArray:
    case 4:
        return translated("Array") + " (" + std::to_string(c.count) + ")";
    default:
        return translated("Error");
    }
}

std::string CZMRegister::GetRegisterDimensionStr() const
{
    std::shared_lock lock(m_Lock);
    return GetDimensionStr(m_Record.RegisterConstant.type, m_Record.RegisterConstant.dimension);
}

std::string CZMRegister::GetRegisterDataAsStr(CZMDataCoding coding, bool shorten, bool suffix) const
{
    std::shared_lock lock(m_Lock);
    const CZMData& c = m_Record.RegisterConstant;
    if (c.type == zmdtDimension)
        return GetDimensionStr(zmdtDimension, c.dimension);
    // A constant shows its stored value, other registers the current one. Type and dimension come
    // from the stored value in both cases, so a current value of another data type gives an empty
    // text from DataToStr.
    const CZMData& shown = m_Record.RegisterLinkType == CZMLinkType::Constant ? c : m_Value;
    return DataToStr(&shown, c.type, c.dimension, shown.count, coding, shorten, suffix);
}

std::string CZMRegister::GetRegisterInitialDataAsStr(CZMDataCoding coding, bool shorten,
                                                     bool suffix) const
{
    // The stored initial value is shown whatever the link type, which is the difference from
    // GetRegisterDataAsStr.
    std::shared_lock lock(m_Lock);
    const CZMData& c = m_Record.RegisterConstant;
    if (c.type == zmdtDimension)
        return GetDimensionStr(zmdtDimension, c.dimension);
    return DataToStr(&c, c.type, c.dimension, c.count, coding, shorten, suffix);
}

std::string CZMRegister::GetRegisterParamAsStr(int i, CZMDataCoding coding, bool suffix) const
{
    // A word number outside 0 to 3 gives an empty text. GetRegisterParams below takes the lock
    // itself, so none is taken here.
    if (i < 0 || i > 3)
        return {};
    ZMDataParams params;
    GetRegisterParams(&params);
    // The word is shown as unsigned: with all 32 bits set it reads 4294967295 in decimal.
    return DWordToStr(unsigned(params.w[i]), coding, suffix);
}

std::string CZMRegister::GetRegisterParamAsStr(CZMDataCoding coding, bool suffix) const
{
    std::string summary;
    // The words are joined on one line, for example "W0 = 1, W1 = 0, W2 = 0, W3 = 0".
    for (int i = 0; i < 4; ++i)
        summary += (i ? ", W" : "W") + std::to_string(i) + " = " +
                   GetRegisterParamAsStr(i, coding, suffix);
    return summary;
}

std::string CZMRegister::GetRegisterTitle(CZMRegistersViewMode mode, CZMDataCoding coding) const
{
    const std::string title = GetTitle();
    if (IsGlobVar() || mode == zmrvmTitle)
        return title;
    if (mode < zmrvmW0 || mode > zmrvmW3)
        return {};
    // This relies on zmrvmW0 having the value 1, with the other word modes following in order. For
    // the title "Speed" and a W2 of 10 in hexadecimal the result is "Speed:W2:0000000A".
    const int word = int(mode) - 1;
    return title + ":W" + std::to_string(word) + ":" + GetRegisterParamAsStr(word, coding, false);
}
