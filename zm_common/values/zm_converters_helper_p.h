#pragma once

// Building blocks shared by the converter algorithms, internal to zm_common.
//
// Every algorithm first decodes its parameter texts into a plain object (a comparison, a table of
// keys, ranges or masks, or a result fixed by the texts alone) and then runs that object on the
// source value. The decoded object depends only on the parameter text, the source dimension and
// the target type, never on the value, so the entry points may keep it between calls. Decoding is
// written once per algorithm as a template over two rule sets:
// - a dimension reader (BitDim ... LrealDim): the key type of a source dimension, how the source
//   value is taken from CZMData and how a number text of the parameters is read;
// - a result reader (ColorResult ... StringResult): the target type, how a result text is read,
//   and the fallback and direct results of its entry point.

#include "zm_common/values/zm_converters_helper.h"

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"

#include <QColor>
#include <QString>
#include <QStringRef>

#include <memory>
#include <type_traits>
#include <utility>

namespace Zm::converters {

// --- Texts -----------------------------------------------------------------------------------

// Splits text at every sep keeping empty parts, as QString::split does: stores the first `max`
// parts in `out` and returns the number of parts in all.
inline int splitAt(const QStringRef& text, QChar sep, QStringRef* out, int max)
{
    int count = 0;
    int from = 0;
    for (;;) {
        const int at = text.indexOf(sep, from);
        const int end = at < 0 ? text.size() : at;
        if (count < max)
            out[count] = text.mid(from, end - from);
        ++count;
        if (at < 0)
            return count;
        from = at + 1;
    }
}

// Calls f(part) for every part of text split at sep, empty parts included.
template <typename F> void forEachPart(const QStringRef& text, QChar sep, F&& f)
{
    int from = 0;
    for (;;) {
        const int at = text.indexOf(sep, from);
        f(text.mid(from, (at < 0 ? text.size() : at) - from));
        if (at < 0)
            return;
        from = at + 1;
    }
}

// The sign rule of "a-b", "-a-b", "a--b" and "-a--b": splits the number part of a range or mask
// entry at "-" into its two signed number texts. False for any other shape. A part left empty
// yields "" or "-" alone, which no number conversion accepts.
bool splitSignedPair(const QStringRef& text, QStringRef& first, QStringRef& second);

// The flag text: "false"/"true" after QString::toLower, else an unsigned 16-bit decimal number
// that is true when not 0 (with lowByteOnly, when its low 8 bits are not 0). False with `flag`
// false when the text is none of these.
bool readFlag(const QStringRef& text, bool lowByteOnly, bool& flag);

// Qt's base-10 string-to-number conversions (locale-independent, "." as the decimal point).
inline bool parseNumber(const QStringRef& t, ushort& x)
{
    bool ok = false;
    x = t.toUShort(&ok, 10);
    return ok;
}
inline bool parseNumber(const QStringRef& t, short& x)
{
    bool ok = false;
    x = t.toShort(&ok, 10);
    return ok;
}
inline bool parseNumber(const QStringRef& t, int& x)
{
    bool ok = false;
    x = t.toInt(&ok, 10);
    return ok;
}
inline bool parseNumber(const QStringRef& t, uint& x)
{
    bool ok = false;
    x = t.toUInt(&ok, 10);
    return ok;
}
inline bool parseNumber(const QStringRef& t, qlonglong& x)
{
    bool ok = false;
    x = t.toLongLong(&ok, 10);
    return ok;
}
inline bool parseNumber(const QStringRef& t, qulonglong& x)
{
    bool ok = false;
    x = t.toULongLong(&ok, 10);
    return ok;
}
inline bool parseNumber(const QStringRef& t, float& x)
{
    bool ok = false;
    x = t.toFloat(&ok);
    return ok;
}
inline bool parseNumber(const QStringRef& t, double& x)
{
    bool ok = false;
    x = t.toDouble(&ok);
    return ok;
}

// Reads with the conversion of type Via and keeps the low bits that fit Key (two's complement).
template <typename Via, typename Key> bool parseAs(const QStringRef& text, Key& key)
{
    Via x{};
    if (!parseNumber(text, x))
        return false;
    key = static_cast<Key>(x);
    return true;
}

// --- Source dimensions -----------------------------------------------------------------------
// The readers shared by value tables, ranges and both mask kinds.

struct BitDim
{
    using Key = Zm::uint8_t;
    static Key source(const CZMData& v) { return v.to_byte() != 0 ? 1 : 0; }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<ushort>(t, k); }
};
// BOOL sources count as true only when their byte is exactly 1.
template <bool LowByteFlags> struct BoolDim
{
    using Key = bool;
    static Key source(const CZMData& v) { return v.to_byte() == 1; }
    static bool parse(const QStringRef& t, Key& k) { return readFlag(t, LowByteFlags, k); }
};
struct SintDim
{
    using Key = Zm::int8_t;
    static Key source(const CZMData& v) { return v.to_char(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<short>(t, k); }
};
struct UsintDim
{
    using Key = Zm::uint8_t;
    static Key source(const CZMData& v) { return v.to_byte(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<ushort>(t, k); }
};
struct IntDim
{
    using Key = Zm::int16_t;
    static Key source(const CZMData& v) { return v.to_short(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<short>(t, k); }
};
struct UintDim
{
    using Key = Zm::uint16_t;
    static Key source(const CZMData& v) { return v.to_word(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<ushort>(t, k); }
};
struct DintDim
{
    using Key = Zm::int32_t;
    static Key source(const CZMData& v) { return v.to_int32(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<int>(t, k); }
};
struct UdintDim
{
    using Key = Zm::uint32_t;
    static Key source(const CZMData& v) { return v.to_dword(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<uint>(t, k); }
};
struct LintDim
{
    using Key = Zm::int64_t;
    static Key source(const CZMData& v) { return v.to_int64(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<qlonglong>(t, k); }
};
struct UlintDim
{
    using Key = Zm::uint64_t;
    static Key source(const CZMData& v) { return v.to_ulonglong(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<qulonglong>(t, k); }
};
struct RealDim
{
    using Key = float;
    static Key source(const CZMData& v) { return v.to_float(); }
    static bool parse(const QStringRef& t, Key& k) { return parseNumber(t, k); }
};
struct LrealDim
{
    using Key = double;
    static Key source(const CZMData& v) { return v.to_double(); }
    static bool parse(const QStringRef& t, Key& k) { return parseNumber(t, k); }
};

// Calls f(Reader{}) with the reader of a dimension and returns true; false for a dimension that
// has no key form here (STRING, COLOR, any other number, and REAL and LREAL unless Floating).
template <bool Floating, bool LowByteFlags, typename F>
bool visitDimension(CZMDataDimension d, F&& f)
{
    switch (d) {
    case dtBIT:
        f(BitDim{});
        return true;
    case dtBOOL:
        f(BoolDim<LowByteFlags>{});
        return true;
    case dtSINT:
        f(SintDim{});
        return true;
    case dtUSINT:
        f(UsintDim{});
        return true;
    case dtINT:
        f(IntDim{});
        return true;
    case dtUINT:
        f(UintDim{});
        return true;
    case dtDINT:
        f(DintDim{});
        return true;
    case dtUDINT:
        f(UdintDim{});
        return true;
    case dtLINT:
        f(LintDim{});
        return true;
    case dtULINT:
        f(UlintDim{});
        return true;
    case dtREAL:
        if constexpr (Floating) {
            f(RealDim{});
            return true;
        }
        return false;
    case dtLREAL:
        if constexpr (Floating) {
            f(LrealDim{});
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- Target types ----------------------------------------------------------------------------
// read(): the result text in the target's form; false when it cannot be read, `out` then holding
// the target's zero result (0, false, 0.0). Colours and texts are always read: a name that
// QColor does not know gives an invalid colour.
// kLowByteFlags: whether BOOL bounds and masks given as numbers keep only their low 8 bits in the
// members of ranges and masks of this target (the colour members do).

QColor directColor(const CZMData& value);

struct ColorResult
{
    using Type = QColor;
    static constexpr bool kLowByteFlags = true;
    static bool read(const QStringRef& t, Type& out)
    {
        out.setNamedColor(QStringView(t));
        return true;
    }
    static Type fallback(const CZMData&, const Type& present) { return present; }
    static Type direct(const CZMData& v, const Type&) { return directColor(v); }
};
struct IntResult
{
    using Type = Zm::int32_t;
    static constexpr bool kLowByteFlags = false;
    static bool read(const QStringRef& t, Type& out)
    {
        bool ok = false;
        out = t.toInt(&ok, 10);
        if (!ok)
            out = 0;
        return ok;
    }
    static Type fallback(const CZMData& v, const Type&) { return v.to_int32(); }
    static Type direct(const CZMData& v, const Type&) { return v.to_int32(); }
};
struct BoolResult
{
    using Type = Zm::bool_t;
    static constexpr bool kLowByteFlags = false;
    static bool read(const QStringRef& t, Type& out) { return readFlag(t, false, out); }
    static Type fallback(const CZMData& v, const Type&) { return v.to_byte() == 1; }
    static Type direct(const CZMData& v, const Type&) { return v.to_byte() == 1; }
};
struct DoubleResult
{
    using Type = Zm::double_t;
    static constexpr bool kLowByteFlags = false;
    static bool read(const QStringRef& t, Type& out)
    {
        bool ok = false;
        out = t.toDouble(&ok);
        if (!ok)
            out = 0.0;
        return ok;
    }
    static Type fallback(const CZMData& v, const Type&) { return v.to_double(); }
    static Type direct(const CZMData& v, const Type&) { return v.to_double(); }
};
struct StringResult
{
    using Type = QString;
    static constexpr bool kLowByteFlags = false;
    static bool read(const QStringRef& t, Type& out)
    {
        out = t.toString();
        return true;
    }
    static Type fallback(const CZMData&, const Type& present) { return present; }
    static Type direct(const CZMData&, const Type& present) { return present; }
};

// The default result text %5, read with the target's rule (the zero result when unreadable).
template <typename Result> typename Result::Type readDefault(const paramsTuple_t& params)
{
    typename Result::Type out{};
    Result::read(QStringRef(&std::get<4>(params)), out);
    return out;
}

// --- Decoded forms ---------------------------------------------------------------------------
// Each has convert(value, present) and cost() (the number of entries it holds, at least 1).

// A result that the parameters fix whatever the value.
template <typename Result> struct Fixed
{
    typename Result::Type result;
    typename Result::Type convert(const CZMData&, const typename Result::Type&) const
    {
        return result;
    }
    int cost() const { return 1; }
};
// The entry point's fallback result (empty or invalid text, unreadable result pair).
template <typename Result> struct Fallback
{
    typename Result::Type convert(const CZMData& v, const typename Result::Type& present) const
    {
        return Result::fallback(v, present);
    }
    int cost() const { return 1; }
};
// The direct result of kind 0 and of kinds outside 0 to 10.
template <typename Result> struct Direct
{
    typename Result::Type convert(const CZMData& v, const typename Result::Type& present) const
    {
        return Result::direct(v, present);
    }
    int cost() const { return 1; }
};

// A decoded form kept by the entry points between calls.
template <typename Result> class Converter
{
public:
    virtual ~Converter() = default;
    virtual typename Result::Type convert(const CZMData& value,
                                          const typename Result::Type& present) const = 0;
    virtual int cost() const = 0;
};

template <typename Result, typename Form> class ConverterOf final : public Converter<Result>
{
public:
    explicit ConverterOf(Form form) : m_form(std::move(form)) {}
    typename Result::Type convert(const CZMData& value,
                                  const typename Result::Type& present) const override
    {
        return m_form.convert(value, present);
    }
    int cost() const override { return m_form.cost(); }

private:
    Form m_form;
};

template <typename Result> using ConverterPtr = std::unique_ptr<Converter<Result>>;

// Decodes through decode(sink) and runs the form once: what the algorithm members do.
template <typename Result, typename Decode>
typename Result::Type runOnce(Decode&& decode, const CZMData& value,
                              const typename Result::Type& present)
{
    typename Result::Type out{};
    decode([&](const auto& form) { out = form.convert(value, present); });
    return out;
}

// Decodes through decode(sink) into a form that outlives the call.
template <typename Result, typename Decode> ConverterPtr<Result> compile(Decode&& decode)
{
    ConverterPtr<Result> out;
    decode([&](auto&& form) {
        using Form = std::decay_t<decltype(form)>;
        out = std::make_unique<ConverterOf<Result, Form>>(std::forward<decltype(form)>(form));
    });
    return out;
}

// The decoded forms of the algorithms, for the entry points' cache. Each asserts its kinds.
template <typename Result>
ConverterPtr<Result> compileComparison(CZMDataDimension source, const paramsTuple_t& params);
template <typename Result>
ConverterPtr<Result> compileValues(CZMDataDimension source, const paramsTuple_t& params);
template <typename Result>
ConverterPtr<Result> compileRanges(CZMDataDimension source, const paramsTuple_t& params);
template <typename Result>
ConverterPtr<Result> compileMasks(CZMDataDimension source, const paramsTuple_t& params);
template <typename Result>
ConverterPtr<Result> compileMaskEqualsMask(CZMDataDimension source, const paramsTuple_t& params);

// The decoded form of a whole parameter text for a source dimension: the same steps as the
// entry points take (fallback for an empty or invalid text, the kind's algorithm, the direct
// result), so running the form gives the entry point's result for any value and present value.
// Takes no lock: decoding touches nothing shared.
template <typename Result>
ConverterPtr<Result> compileText(CZMDataDimension source, const QString& text);

#define ZM_CONVERTERS_INSTANTIATE_TEXT(function)                                                   \
    template ConverterPtr<ColorResult> function<ColorResult>(CZMDataDimension, const QString&);    \
    template ConverterPtr<IntResult> function<IntResult>(CZMDataDimension, const QString&);        \
    template ConverterPtr<BoolResult> function<BoolResult>(CZMDataDimension, const QString&);      \
    template ConverterPtr<DoubleResult> function<DoubleResult>(CZMDataDimension, const QString&);  \
    template ConverterPtr<StringResult> function<StringResult>(CZMDataDimension, const QString&)

#define ZM_CONVERTERS_INSTANTIATE(function)                                                        \
    template ConverterPtr<ColorResult> function<ColorResult>(CZMDataDimension,                     \
                                                             const paramsTuple_t&);                \
    template ConverterPtr<IntResult> function<IntResult>(CZMDataDimension, const paramsTuple_t&);  \
    template ConverterPtr<BoolResult> function<BoolResult>(CZMDataDimension,                       \
                                                           const paramsTuple_t&);                  \
    template ConverterPtr<DoubleResult> function<DoubleResult>(CZMDataDimension,                   \
                                                               const paramsTuple_t&);              \
    template ConverterPtr<StringResult> function<StringResult>(CZMDataDimension,                   \
                                                               const paramsTuple_t&)

} // namespace Zm::converters
