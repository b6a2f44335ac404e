#include "zm_common/values/zm_converters_helper.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper_p.h"

#include <QCache>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QStringList>

QMutex ZMConvertersHelper::m_ThreadCS;

namespace Zm::converters {

bool splitSignedPair(const QStringRef& text, QStringRef& first, QStringRef& second)
{
    QStringRef parts[4];
    switch (splitAt(text, QLatin1Char('-'), parts, 4)) {
    case 2: // a-b
        first = parts[0];
        second = parts[1];
        return true;
    case 3:
        if (parts[0].isEmpty()) { // -a-b
            first = text.left(1 + parts[1].size());
            second = parts[2];
            return true;
        }
        if (parts[1].isEmpty()) { // a--b
            first = parts[0];
            second = text.mid(parts[0].size() + 1);
            return true;
        }
        return false;
    case 4:
        if (parts[0].isEmpty() && parts[2].isEmpty()) { // -a--b
            first = text.left(1 + parts[1].size());
            second = text.mid(parts[1].size() + 2);
            return true;
        }
        return false;
    default:
        return false;
    }
}

namespace {

// Whether text, turned to lower case as QString::toLower does, equals the lower-case ASCII word.
bool lowerEquals(const QStringRef& text, QLatin1String word)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.toString().toLower() == word;
    }
    if (text.size() != word.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        ushort c = text.at(i).unicode();
        if (c >= 'A' && c <= 'Z')
            c = static_cast<ushort>(c + ('a' - 'A'));
        if (c != static_cast<uchar>(word.at(i).toLatin1()))
            return false;
    }
    return true;
}

} // namespace

bool readFlag(const QStringRef& text, bool lowByteOnly, bool& flag)
{
    flag = false;
    if (lowerEquals(text, QLatin1String("false")))
        return true;
    if (lowerEquals(text, QLatin1String("true"))) {
        flag = true;
        return true;
    }
    ushort number = 0;
    if (!parseNumber(text, number))
        return false;
    flag = (lowByteOnly ? (number & 0xFFu) : number) != 0;
    return true;
}

// "#FF" and the value's to_longlong() in at least six hexadecimal digits, as a colour name.
QColor directColor(const CZMData& value)
{
    const qlonglong n = value.to_longlong();
    if (n >= 0 && n <= 0xFFFFFF) // the eight-digit name #FFrrggbb: an opaque colour
        return QColor(QRgb(0xFF000000u | static_cast<quint32>(n)));
    const qulonglong magnitude = n < 0 ? 0 - static_cast<qulonglong>(n) : qulonglong(n);
    QString name = QStringLiteral("#FF");
    if (n < 0)
        name += QLatin1Char('-');
    name += QString::number(magnitude, 16).rightJustified(6, QLatin1Char('0'));
    QColor colour;
    colour.setNamedColor(name);
    return colour;
}

namespace {

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The algorithm members of one target type, for the entry points' dispatch.
template <typename Result> struct Members;
#define ZM_CONVERTERS_MEMBERS(ResultType, Suffix)                                                  \
    template <> struct Members<ResultType>                                                         \
    {                                                                                              \
        static constexpr auto comparison = &ZMConvertersHelper::ValueTo##Suffix;                   \
        static constexpr auto values = &ZMConvertersHelper::ValuesTo##Suffix;                      \
        static constexpr auto ranges = &ZMConvertersHelper::ValuesInRangeTo##Suffix;               \
        static constexpr auto masks = &ZMConvertersHelper::ValuesAndMasksTo##Suffix;               \
        static constexpr auto maskEqualsMask =                                                     \
            &ZMConvertersHelper::ValuesAndMaskEqualsMaskTo##Suffix;                                \
    }
ZM_CONVERTERS_MEMBERS(ColorResult, Color);
ZM_CONVERTERS_MEMBERS(IntResult, Int);
ZM_CONVERTERS_MEMBERS(BoolResult, Bool);
ZM_CONVERTERS_MEMBERS(DoubleResult, Double);
ZM_CONVERTERS_MEMBERS(StringResult, String);
#undef ZM_CONVERTERS_MEMBERS

// Parse at every call: decode the text and hand it to the algorithm member of its kind.
template <typename Result>
typename Result::Type convertParsing(CZMDataDimension source, CZMData& value, const QString& text,
                                     typename Result::Type& present)
{
    if (isBlank(text) || !ZMConvertersHelper::IsParamsValid(text))
        return Result::fallback(value, present);
    paramsTuple_t params = ZMConvertersHelper::EncodeParams(text);
    switch (std::get<2>(params)) {
    case ZMProcessing::Values:
        return Members<Result>::values(source, value, params, present);
    case ZMProcessing::ValueInRange:
        return Members<Result>::ranges(source, value, params, present);
    case ZMProcessing::ValueEqualsConst:
    case ZMProcessing::ValueLessConst:
    case ZMProcessing::ValueMoreConst:
    case ZMProcessing::ValueMoreOrEqualConst:
    case ZMProcessing::ValueLessOrEqualConst:
    case ZMProcessing::ValueBitANDConst:
        return Members<Result>::comparison(source, value, params, present);
    case ZMProcessing::ValuesAndMasks:
        return Members<Result>::masks(source, value, params, present);
    case ZMProcessing::ValuesAndMaskEqualsMask:
        return Members<Result>::maskEqualsMask(source, value, params, present);
    default:
        return Result::direct(value, present);
    }
}

// The runtime converts every linked field of every screen element in every cycle, one conversion
// at a time under m_ThreadCS, and the link texts hardly ever change between cycles. Decoding a
// ten-entry table takes microseconds, some twenty times as long as finding the decoded form
// again, and it would hold every other caller waiting on the mutex meanwhile. So the entry points
// keep what they decoded, keyed by the whole text, the source dimension and (one cache per
// target type) the target. A decoded form depends on nothing else and the value and the present
// value are applied at every call, so results are exactly those of decoding anew; a changed text
// is simply another key. Once the budget is spent, the least recently used forms go first.
struct CacheKey
{
    QString text;
    Zm::int32_t source;
    bool operator==(const CacheKey& other) const
    {
        return source == other.source && text == other.text;
    }
};

uint qHash(const CacheKey& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ static_cast<uint>(key.source);
}

// The cost of a kept form, about its memory in 64-byte units: the text it keeps alive and its
// entries.
template <typename Result> int cacheCost(const QString& text, const Converter<Result>& form)
{
    return 2 + (text.size() * 2 + form.cost() * 32) / 64;
}

template <typename Result> QCache<CacheKey, Converter<Result>>& decodedForms()
{
    static QCache<CacheKey, Converter<Result>> forms(kDecodedCacheBudget / 64);
    return forms;
}

bool g_decodedCacheEnabled = true; // guarded by m_ThreadCS

void clearDecodedForms()
{
    decodedForms<ColorResult>().clear();
    decodedForms<IntResult>().clear();
    decodedForms<BoolResult>().clear();
    decodedForms<DoubleResult>().clear();
    decodedForms<StringResult>().clear();
}

template <typename Result>
typename Result::Type convert(CZMDataDimension source, CZMData& value, const QString& text,
                              typename Result::Type& present)
{
    QMutexLocker lock(&ZMConvertersHelper::m_ThreadCS);
    if (!g_decodedCacheEnabled)
        return convertParsing<Result>(source, value, text, present);
    QCache<CacheKey, Converter<Result>>& forms = decodedForms<Result>();
    CacheKey key{text, static_cast<Zm::int32_t>(source)};
    if (const Converter<Result>* form = forms.object(key))
        return form->convert(value, present);
    ConverterPtr<Result> form = compileText<Result>(source, text);
    typename Result::Type result = form->convert(value, present);
    const int cost = cacheCost(text, *form);
    forms.insert(std::move(key), form.release(), cost); // drops a form beyond the whole budget
    return result;
}

} // namespace

// The same steps as convertParsing, ending in a decoded form instead of a result.
template <typename Result>
ConverterPtr<Result> compileText(CZMDataDimension source, const QString& text)
{
    if (isBlank(text) || !ZMConvertersHelper::IsParamsValid(text))
        return compile<Result>([](auto&& sink) { sink(Fallback<Result>{}); });
    const paramsTuple_t params = ZMConvertersHelper::EncodeParams(text);
    switch (std::get<2>(params)) {
    case ZMProcessing::Values:
        return compileValues<Result>(source, params);
    case ZMProcessing::ValueInRange:
        return compileRanges<Result>(source, params);
    case ZMProcessing::ValueEqualsConst:
    case ZMProcessing::ValueLessConst:
    case ZMProcessing::ValueMoreConst:
    case ZMProcessing::ValueMoreOrEqualConst:
    case ZMProcessing::ValueLessOrEqualConst:
    case ZMProcessing::ValueBitANDConst:
        return compileComparison<Result>(source, params);
    case ZMProcessing::ValuesAndMasks:
        return compileMasks<Result>(source, params);
    case ZMProcessing::ValuesAndMaskEqualsMask:
        return compileMaskEqualsMask<Result>(source, params);
    default:
        return compile<Result>([](auto&& sink) { sink(Direct<Result>{}); });
    }
}

ZM_CONVERTERS_INSTANTIATE_TEXT(compileText);

void setDecodedCacheEnabled(bool enabled)
{
    QMutexLocker lock(&ZMConvertersHelper::m_ThreadCS);
    g_decodedCacheEnabled = enabled;
    clearDecodedForms();
}

} // namespace Zm::converters

using namespace Zm::converters;

QString ZMConvertersHelper::GetDefaultParams(const CZMDataDimension& source,
                                             const CZMDataDimension& target,
                                             const ZMProcessing& kind, const QString& text1,
                                             const QString& text2, const QString& text3)
{
    // Joined rather than filled into "%1;...;%6" one argument at a time, so that a text holding
    // "%5" is never taken for a place marker.
    const QChar sep = QLatin1Char(';');
    return QString::number(static_cast<int>(source)) + sep +
           QString::number(static_cast<int>(target)) + sep +
           QString::number(static_cast<int>(kind)) + sep + text1 + sep + text2 + sep + text3;
}

QString ZMConvertersHelper::EncodeParams(const paramsTuple_t& params)
{
    return GetDefaultParams(std::get<0>(params), std::get<1>(params), std::get<2>(params),
                            std::get<3>(params), std::get<4>(params), std::get<5>(params));
}

bool ZMConvertersHelper::IsParamsValid(const QString& params)
{
    return params.count(QLatin1Char(';')) == 5;
}

paramsTuple_t ZMConvertersHelper::EncodeParams(const QString& params)
{
    const QStringList fields = params.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    ZM_ASSERT(fields.size() == 6);
    const auto number = [&fields](int i) { return fields.at(i).toInt(nullptr, 10); };
    return paramsTuple_t(
        static_cast<CZMDataDimension>(number(0)), static_cast<CZMDataDimension>(number(1)),
        static_cast<ZMProcessing>(number(2)), fields.at(3), fields.at(4), fields.at(5));
}

QString ZMConvertersHelper::GetProcessingCaption(ZMProcessing kind)
{
    static const char* const captions[] = {
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "No"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Values"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value In Range"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value = Const"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value < Const"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value > Const"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value >= Const"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value <= Const"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value && Const"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value && Mask != 0"),
        QT_TRANSLATE_NOOP("ZMConvertersHelper", "Value && Mask == Mask"),
    };
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= static_cast<int>(sizeof(captions) / sizeof(captions[0])))
        return QString();
    return QCoreApplication::translate("ZMConvertersHelper", captions[i]);
}

Zm::bool_t ZMConvertersHelper::FlagFromText(const QString& text, bool* ok)
{
    bool flag = false;
    const bool read = readFlag(QStringRef(&text), false, flag);
    if (ok)
        *ok = read;
    return flag;
}

QColor ZMConvertersHelper::GetColor(CZMDataDimension source, CZMData& value, QString& params,
                                    QColor& present)
{
    return convert<ColorResult>(source, value, params, present);
}

Zm::int32_t ZMConvertersHelper::GetInt(CZMDataDimension source, CZMData& value, QString& params,
                                       Zm::int32_t& present)
{
    return convert<IntResult>(source, value, params, present);
}

Zm::bool_t ZMConvertersHelper::GetBool(CZMDataDimension source, CZMData& value, QString& params,
                                       Zm::bool_t& present)
{
    return convert<BoolResult>(source, value, params, present);
}

Zm::double_t ZMConvertersHelper::GetDouble(CZMDataDimension source, CZMData& value, QString& params,
                                           Zm::double_t& present)
{
    return convert<DoubleResult>(source, value, params, present);
}

QString ZMConvertersHelper::GetString(CZMDataDimension source, CZMData& value, QString& params,
                                      QString& present)
{
    return convert<StringResult>(source, value, params, present);
}
