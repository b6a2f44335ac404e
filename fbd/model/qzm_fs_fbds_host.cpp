// The block instance as the host of its block object: the record accessors, pin declarations,
// resets and value transfer a block calls through IZMFBD.

#include "fbd/model/qzm_fs_fbds.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

template <class R, class F> R CZMFBD::onSide(CZMDirection direction, R bad, F f) const
{
    CZMEntriesList* list = side(direction);
    return list ? f(*list) : bad;
}

void CZMFBD::ClearFBDParams()
{
    std::unique_lock lock(settingsLock());
    Zm::CZMFBDSettings& s = rawSettings();
    s.title.clear();
    s.SetAlligmentLeft(Zm::CZMFBDSettings::FlagLeftTop);
    s.SetAlligmentRight(Zm::CZMFBDSettings::FlagRightTop);
    s.SetInterval(20);
    m_bDisabled = false;
    s.in_count = s.out_count = 0;
    m_pEntriesIn->Clear();
    m_pEntriesOut->Clear();
}

void CZMFBD::GetFBDSize(long& width, long& height) const
{
    const Zm::CZMFBDSettings s = copySettings();
    width = long(s.rect.Right() - s.rect.Left());
    height = long(s.rect.Top() - s.rect.Bottom());
}

bool CZMFBD::SetFBDSize_(long width, long height)
{
    Zm::CZMFBDSettings& s = rawSettings();
    bool changed = false;
    if (s.rect.right != s.rect.left + width) {
        s.rect.right = s.rect.left + width;
        changed = true;
    }
    if (s.rect.bottom != s.rect.top - height) {
        s.rect.bottom = s.rect.top - height;
        changed = true;
    }
    return changed;
}

bool CZMFBD::SetFBDCaption(const std::string& text)
{
    std::unique_lock lock(settingsLock());
    if (rawSettings().title == text)
        return false;
    rawSettings().title = text;
    return true;
}

void CZMFBD::SetSpecialParams(const std::string& text)
{
    std::unique_lock lock(settingsLock());
    rawSettings().special_params = text;
}

void CZMFBD::SetSpecialID(const QStringList& ids)
{
    std::unique_lock lock(settingsLock());
    if (rawSettings().special_id != ids)
        rawSettings().special_id = ids;
}

bool CZMFBD::SetFBDEntriesAlignment(CZMDirection direction, int alignment)
{
    if ((alignment != 0 && alignment != 2) || direction < tdIN || direction > tdINOUT)
        return false;
    const bool top = alignment == 0;
    std::unique_lock lock(settingsLock());
    Zm::CZMFBDSettings& s = rawSettings();
    bool changed = false;
    if (direction != tdOUT)
        changed = s.SetAlligmentLeft(top ? Zm::CZMFBDSettings::FlagLeftTop
                                         : Zm::CZMFBDSettings::FlagLeftBottom) ||
                  changed;
    if (direction != tdIN)
        changed = s.SetAlligmentRight(top ? Zm::CZMFBDSettings::FlagRightTop
                                          : Zm::CZMFBDSettings::FlagRightBottom) ||
                  changed;
    return changed;
}

bool CZMFBD::SetFBDDrawType(CZMFBDDrawType type)
{
    std::unique_lock lock(settingsLock());
    return rawSettings().SetDrawType(type);
}

bool CZMFBD::SetEntryFlags(CZMDirection direction, int i, Zm::uint32_t flags)
{
    return onSide(direction, false, [&](CZMEntriesList& l) { return l.SetEntryFlags(i, flags); });
}

bool CZMFBD::SetEntryTitle(CZMDirection direction, int i, const std::string& title)
{
    return onSide(direction, false, [&](CZMEntriesList& l) { return l.SetEntryTitle(i, title); });
}

std::string CZMFBD::GetEntryTitle(CZMDirection direction, int i, bool* ok)
{
    return onSide(direction, std::string(),
                  [&](CZMEntriesList& l) { return l.GetEntryTitle(i, ok); });
}

CZMEntry* CZMFBD::GetEntry(long i, CZMLinkType type) const
{
    if (type == CZMLinkType::FBDIn)
        return GetEntry(tdIN, i);
    return type == CZMLinkType::FBDOut ? GetEntry(tdOUT, i) : nullptr;
}

int CZMFBD::GetAboutEntryList(const CZMEntriesList* list, bool* found) const
{
    const int kind = list == m_pEntriesIn ? 0 : list == m_pEntriesOut ? 1 : 2;
    if (found)
        *found = kind != 2;
    return kind;
}

long CZMFBD::GetEntriesCount(CZMDirection direction) const
{
    return onSide(direction, 0L, [](CZMEntriesList& l) { return l.GetCount(); });
}

Zm::uint32_t CZMFBD::GetEntryFlags(CZMDirection direction, int i) const
{
    return onSide(direction, Zm::uint32_t(0),
                  [&](CZMEntriesList& l) { return l.GetEntryFlags(i); });
}

bool CZMFBD::GetEntrySettings(CZMDirection direction, int i, Zm::CZMEntrySettings& out) const
{
    return onSide(direction, false, [&](CZMEntriesList& l) { return l.GetEntrySettings(i, out); });
}

bool CZMFBD::SetEntrySettings(CZMDirection direction, int i, const Zm::CZMEntrySettings& record)
{
    return onSide(direction, false,
                  [&](CZMEntriesList& l) { return l.SetEntrySettings(i, record); });
}

bool CZMFBD::GetEntryLinkType(CZMDirection direction, int i, CZMLinkType& out) const
{
    return onSide(direction, false, [&](CZMEntriesList& l) { return l.GetEntryLinkType(i, out); });
}

bool CZMFBD::SetEntryLinkType(CZMDirection direction, int i, CZMLinkType type)
{
    return onSide(direction, false, [&](CZMEntriesList& l) { return l.SetEntryLinkType(i, type); });
}

bool CZMFBD::GetEntryDimensionAnyDataType(CZMDirection direction, int i,
                                          CZMDataDimension& out) const
{
    return onSide(direction, false,
                  [&](CZMEntriesList& l) { return l.GetEntryDimensionAnyDataType(i, out); });
}

void CZMFBD::ResetEntryTitle(CZMDirection direction, int i, const std::string& title)
{
    onSide(direction, 0, [&](CZMEntriesList& l) {
        l.ResetEntryTitle(i, title);
        return 0;
    });
}

// The height that fits the pins of the taller side, at least 90.
void CZMFBD::resizeToPins()
{
    Zm::CZMFBDSettings& s = rawSettings();
    const double height = std::max(20.0 * std::max(s.in_count, s.out_count) + 40.0, 90.0);
    s.rect.bottom = s.rect.top - height;
}

Zm::uint32_t CZMFBD::DeleteFBDValueEntries(CZMDirection direction, int i, bool resize)
{
    CZMEntriesList* list = side(direction);
    if (!list)
        return kFBDBadDirection;
    std::unique_lock lock(settingsLock());
    Zm::uint32_t& counter = direction == tdIN ? rawSettings().in_count : rawSettings().out_count;
    while (i >= 0 && Zm::uint32_t(i) < counter) {
        CZMEntry* pin = list->GetEntry(i);
        if (!pin)
            break;
        if (direction == tdOUT)
            for (long b = 0; GetParentList() && b < GetParentList()->GetCount(); ++b) {
                CZMFBD* other = GetParentList()->Get(b);
                if (other == this)
                    continue;
                for (CZMEntriesList* pins : {other->m_pEntriesIn, other->m_pEntriesOut})
                    for (long p = 0; p < pins->GetCount(); ++p)
                        if (pins->GetEntry(p)->GetLinkToEntry() == pin)
                            pins->GetEntry(p)->ClearLink();
            }
        list->RemoveAt(&pin);
        --counter;
    }
    if (resize)
        resizeToPins();
    return kFBDDone;
}

// --- Declaring pins.
namespace {

Zm::CZMEntrySettings pinRecord(const std::string& title, CZMDataType type, CZMDirection direction,
                               CZMDataDimension dimension, CZMLinkType link, unsigned flags)
{
    return Zm::CZMEntrySettings(title, type, direction, dimension, link, flags, -1, -1,
                                CZMRecordType::Entry);
}

} // namespace

Zm::uint32_t CZMFBD::CreateAndAddFBDValueEntry(CZMDirection direction, const std::string& title,
                                               unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtValue, direction, dtUINT, CZMLinkType::NoLink, flags);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDValueEntry(CZMDirection direction, const std::string& title,
                                               CZMDataDimension dimension, double initial,
                                               unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtValue, direction, dimension, CZMLinkType::NoLink, flags);
    r.InitCZMData(initial);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDValuesEntry(CZMDirection direction, const std::string& title,
                                                CZMDataDimension dimension, double initial,
                                                int count, unsigned flags)
{
    for (int n = 1; n <= count; ++n)
        CreateAndAddFBDValueEntry(direction, title + std::to_string(n), dimension, initial, flags);
    return kFBDDone;
}

Zm::uint32_t CZMFBD::CreateAndAddFBDValueConstantEntry(CZMDirection direction,
                                                       const std::string& title,
                                                       CZMDataDimension dimension, double value,
                                                       unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtValue, direction, dimension, CZMLinkType::Constant, flags);
    r.InitCZMData(value);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDArrayEntry(CZMDirection direction, const std::string& title,
                                               unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtArray, direction, dtUSINT, CZMLinkType::NoLink, flags);
    r.value = CZMData();
    r.value.Resize(CZMEntry::kDefaultArrayLength);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDStringEntry(CZMDirection direction, const std::string& title,
                                                unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtString, direction, dtINT, CZMLinkType::NoLink, flags);
    r.InitCZMData(std::string());
    return addPin(direction, r);
}

// --- Resets and values: the pin of the side and index, or the missing-pin code.
#define ZM_FS_FBD_PIN(Call, missing)                                                               \
    CZMEntriesList* list = side(d);                                                                \
    if (!list)                                                                                     \
        return kFBDBadDirection;                                                                   \
    CZMEntry* pin = list->GetEntry(i);                                                             \
    return pin ? pin->Call : Zm::uint32_t(missing);

#define ZM_FS_FBD_RESET(Name, T)                                                                   \
    Zm::uint32_t CZMFBD::Name(CZMDirection d, int i, T v)                                          \
    {                                                                                              \
        ZM_FS_FBD_PIN(Name(v), kFBDNoPin)                                                          \
    }
ZM_FS_FBD_RESET(ResetValueEntryAsBit, unsigned char)
ZM_FS_FBD_RESET(ResetValueEntryAsBool, bool)
ZM_FS_FBD_RESET(ResetValueEntryAsByte, unsigned char)
ZM_FS_FBD_RESET(ResetValueEntryAsChar, char)
ZM_FS_FBD_RESET(ResetValueEntryAsWord, unsigned short)
ZM_FS_FBD_RESET(ResetValueEntryAsShort, short)
ZM_FS_FBD_RESET(ResetValueEntryAsDWord, unsigned)
ZM_FS_FBD_RESET(ResetValueEntryAsInt, int)
ZM_FS_FBD_RESET(ResetValueEntryAsInt64, long)
ZM_FS_FBD_RESET(ResetValueEntryAsUInt64, unsigned long)
ZM_FS_FBD_RESET(ResetValueEntryAsFloat, float)
ZM_FS_FBD_RESET(ResetValueEntryAsDouble, double)
#undef ZM_FS_FBD_RESET

Zm::uint32_t
CZMFBD::ResetValueEntryAsDataDimensionAndInitialValue(CZMDirection d, int i, CZMDataType type,
                                                      CZMDataDimension dimension,
                                                      const double* values, unsigned count){
    ZM_FS_FBD_PIN(ResetValueEntryAsDataDimensionAndInitialValue(type, dimension, values, count),
                  kFBDNoPin)}

Zm::uint32_t CZMFBD::ResetArrayEntryAsArray(CZMDirection d, int i, CZMDataDimension dimension,
                                            const double* values, unsigned count){
    ZM_FS_FBD_PIN(ResetArrayEntryAsArray(dimension, values, count), kFBDNoPinToReset)}

Zm::uint32_t CZMFBD::ResetEntryAsLinkDimension(CZMDirection d, int i, CZMDataType type,
                                               CZMDataDimension dimension, unsigned length){
    ZM_FS_FBD_PIN(ResetEntryAsLinkDimension(type, dimension, length), kFBDNoPinToReset)}

Zm::uint32_t CZMFBD::ResetEntryAsDataTypeAndDataDimensionWithZeroData(CZMDirection d, int i,
                                                                      CZMDataType type,
                                                                      CZMDataDimension dimension,
                                                                      unsigned length){
    ZM_FS_FBD_PIN(ResetEntryAsDataTypeAndDataDimensionWithZeroData(type, dimension, length),
                  kFBDNoPinToReset)}

Zm::uint32_t CZMFBD::ResetValueEntryAsConstant(CZMDirection d, int i, CZMDataDimension dimension,
                                               double value){
    ZM_FS_FBD_PIN(ResetValueEntryAsConstant(dimension, value), kFBDNoPinToReset)}
#undef ZM_FS_FBD_PIN

#define ZM_FS_FBD_GET(Name, T)                                                                     \
    Zm::uint32_t CZMFBD::Name(CZMDirection d, int i, T& v)                                         \
    {                                                                                              \
        return onSide(d, Zm::uint32_t(kFBDBadDirection),                                           \
                      [&](CZMEntriesList& l) { return l.Name(i, v); });                            \
    }
#define ZM_FS_FBD_SET(Name, T)                                                                     \
    Zm::uint32_t CZMFBD::Name(CZMDirection d, int i, T v, bool force)                              \
    {                                                                                              \
        return onSide(d, Zm::uint32_t(kFBDBadDirection),                                           \
                      [&](CZMEntriesList& l) { return l.Name(i, v, force); });                     \
    }
ZM_FS_FBD_GET(GetValueFromEntryAsBit, unsigned char) ZM_FS_FBD_GET(GetValueFromEntryAsBool, bool)
    ZM_FS_FBD_GET(GetValueFromEntryAsByte, unsigned char) ZM_FS_FBD_GET(
        GetValueFromEntryAsChar, char) ZM_FS_FBD_GET(GetValueFromEntryAsWord, unsigned short)
        ZM_FS_FBD_GET(GetValueFromEntryAsShort,
                      short) ZM_FS_FBD_GET(GetValueFromEntryAsDWord,
                                           unsigned) ZM_FS_FBD_GET(GetValueFromEntryAsInt, int)
            ZM_FS_FBD_GET(GetValueFromEntryAsInt64,
                          Zm::int64_t) ZM_FS_FBD_GET(GetValueFromEntryAsFloat, float)
                ZM_FS_FBD_GET(GetValueFromEntryAsDouble,
                              double) ZM_FS_FBD_GET(GetValueFromEntryAnyDimensionAsDouble, double)
                    ZM_FS_FBD_GET(GetValueEntryDataDimension, CZMDataDimension)
                        ZM_FS_FBD_SET(SetValueToEntryAsBit,
                                      unsigned char) ZM_FS_FBD_SET(SetValueToEntryAsBool, bool)
                            ZM_FS_FBD_SET(SetValueToEntryAsByte,
                                          unsigned char) ZM_FS_FBD_SET(SetValueToEntryAsChar, char)
                                ZM_FS_FBD_SET(SetValueToEntryAsWord, unsigned short)
                                    ZM_FS_FBD_SET(SetValueToEntryAsShort, short)
                                        ZM_FS_FBD_SET(SetValueToEntryAsDWord, unsigned)
                                            ZM_FS_FBD_SET(SetValueToEntryAsInt, int)
                                                ZM_FS_FBD_SET(SetValueToEntryAsInt64, Zm::int64_t)
                                                    ZM_FS_FBD_SET(SetValueToEntryAsFloat, float)
                                                        ZM_FS_FBD_SET(SetValueToEntryAsDouble,
                                                                      double)
#undef ZM_FS_FBD_GET
#undef ZM_FS_FBD_SET

                                                            Zm::uint32_t
    CZMFBD::SetDoubleValueToEntryByDimension(CZMDirection d, int i, double v,
                                             CZMDataDimension dimension, bool force)
{
    return onSide(d, Zm::uint32_t(kFBDBadDirection), [&](CZMEntriesList& l) {
        return l.SetDoubleValueToEntryByDimension(i, v, dimension, force);
    });
}

bool CZMFBD::GetValueFromDisableEntry(CZMDirection d, int i, bool withLinks)
{
    bool disabled = false;
    if (GetValueFromEntryAsBool(d, i, disabled) != kFBDDone) {
        SetDisabled(disabled);
        return true;
    }
    SetDisabled(disabled);
    if (!withLinks)
        return disabled;
    const bool byLink = m_pEntriesIn->IsDisabledByCondition(GetFBDIndex());
    std::unique_lock lock(settingsLock());
    m_bDisabledByLink = byLink;
    return m_bDisabled || m_bDisabledByLink || m_bDisabledByCondition;
}

// The read delivers nothing here, so the bytes become zeros rather than whatever the scratch
// memory held.
Zm::uint32_t CZMFBD::GetArrayFromPortAsByteArray(const ZMDataParams* params, unsigned char* bytes,
                                                 unsigned count, int n)
{
    std::vector<double> values(count, 0.0);
    const Zm::uint32_t code =
        GetDoubleArrayFromPortByDimension(params, values.data(), count, dtUSINT, n);
    if (code != 0)
        return code;
    for (unsigned k = 0; k < count; ++k)
        bytes[k] = static_cast<unsigned char>(static_cast<long long>(values[k]));
    return 0;
}

void CZMFBD::ResetAllEntry()
{
    std::unique_lock lock(settingsLock());
    for (CZMEntriesList* pins : {m_pEntriesIn, m_pEntriesOut}) {
        for (long k = 0; k < pins->GetCount(); ++k) {
            CZMEntry* pin = pins->GetEntry(k);
            CZMData constant;
            pin->GetSafeEntryConstant(constant);
            if (constant.type == zmdtValue || constant.type == zmdtDimension) {
                if (constant.dimension == dtBIT)
                    constant.data.bytes[0] &= Zm::uint8_t(~1u);
                else
                    std::memset(constant.data.bytes, 0, 8);
            }
            *pin->Data() = constant;
        }
    }
}

// --- Further pin declarations.
Zm::uint32_t CZMFBD::CreateAndAddFBDArrayEntry(CZMDirection direction, const std::string& title,
                                               CZMDataDimension dimension, const double* values,
                                               unsigned count, unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtArray, direction, dimension, CZMLinkType::NoLink, flags);
    r.InitCZMData(values, count);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDArrayConstantEntry(CZMDirection direction,
                                                       const std::string& title,
                                                       CZMDataDimension dimension,
                                                       const double* values, unsigned count,
                                                       unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtArray, direction, dimension, CZMLinkType::Constant, flags);
    r.InitCZMData(values, count);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDStringEntry(CZMDirection direction, const std::string& title,
                                                const std::string& text, unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtString, direction, dtINT, CZMLinkType::NoLink, flags);
    r.InitCZMData(text);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDStringConstantEntry(CZMDirection direction,
                                                        const std::string& title,
                                                        const std::string& text, unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtString, direction, dtINT, CZMLinkType::Constant, flags);
    r.InitCZMData(text);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDDimensionConstantEntry(CZMDirection direction,
                                                           const std::string& title,
                                                           CZMDataDimension dimension,
                                                           unsigned flags)
{
    Zm::CZMEntrySettings r =
        pinRecord(title, zmdtDimension, direction, dimension, CZMLinkType::Constant, flags);
    return addPin(direction, r);
}

Zm::uint32_t CZMFBD::ReplaceOrAddFBDValueEntry(CZMDirection direction, int i,
                                               const std::string& title, CZMDataType type,
                                               CZMDataDimension dimension, double value,
                                               bool resize)
{
    CZMEntriesList* list = side(direction);
    if (!list)
        return kFBDBadDirection;
    const Zm::uint32_t counter =
        direction == tdIN ? rawSettings().in_count : rawSettings().out_count;
    if (i >= 0 && Zm::uint32_t(i) < counter) {
        CZMEntry* pin = list->GetEntry(i);
        ZM_ASSERT(pin != nullptr);
        Zm::CZMEntrySettings r;
        pin->GetEntrySettings(r);
        r.title = title;
        if (r.EntryLinkType != CZMLinkType::Constant) {
            r.value = CZMData(dimension, type == zmdtDimension ? zmdtDimension : zmdtValue, 0);
            r.InitCZMData(value);
        }
        pin->SetEntrySettings(r);
    } else {
        Zm::CZMEntrySettings r =
            pinRecord(title, type, direction, dimension, CZMLinkType::NoLink, 0);
        r.InitCZMData(value);
        addPin(direction, r);
    }
    if (resize)
        resizeToPins();
    return kFBDDone;
}

Zm::uint32_t CZMFBD::ResetValueEntriesAsDataDimension(CZMDirection d, int& index, int n,
                                                      CZMDataDimension dimension, double value)
{
    for (int k = 0; k < n; ++k) {
        CZMEntry* pin = GetEntry(d, index++);
        if (!pin)
            return kFBDNoPin;
        if (pin->GetEntryDimension() != dimension)
            return kFBDWrongDimension;
        pin->ResetValueEntryAsDimension(dimension, value);
    }
    return kFBDDone;
}

Zm::uint32_t CZMFBD::resetByWidth(unsigned width, bool byteOtherwise, CZMDirection d, int i)
{
    switch (width) {
    case 1:
        return ResetValueEntryAsBit(d, i, 0);
    case 8:
        return ResetValueEntryAsByte(d, i, 0);
    case 16:
        return ResetValueEntryAsWord(d, i, 0);
    case 32:
        return ResetValueEntryAsDWord(d, i, 0);
    case 64:
        return ResetValueEntryAsInt64(d, i, 0);
    default:
        return byteOtherwise ? ResetValueEntryAsByte(d, i, 0) : ResetValueEntryAsBit(d, i, 0);
    }
}

namespace {

// The width pin becomes a byte pin of 8 unless it holds a constant; then its value is read.
unsigned widthOf(IZMFBD& fbd, int w)
{
    fbd.ResetValueEntryAsByte(tdIN, w, 8);
    unsigned char width = 0;
    fbd.GetValueFromEntryAsByte(tdIN, w, width);
    return width;
}

} // namespace

Zm::uint32_t CZMFBD::ResetValueEntryAsEntriesDimension_01(int w, int o)
{
    return resetByWidth(widthOf(*this, w), true, tdOUT, o);
}

Zm::uint32_t CZMFBD::ResetValueEntryAsEntriesDimension_11(int w, int a, int o)
{
    const unsigned width = widthOf(*this, w);
    resetByWidth(width, false, tdIN, a);
    resetByWidth(width, false, tdOUT, o);
    return kFBDDone;
}

Zm::uint32_t CZMFBD::ResetValueEntryAsEntriesDimension_21(int w, int a, int b, int o)
{
    const unsigned width = widthOf(*this, w);
    resetByWidth(width, false, tdIN, a);
    resetByWidth(width, false, tdIN, b);
    resetByWidth(width, false, tdOUT, o);
    return kFBDDone;
}
