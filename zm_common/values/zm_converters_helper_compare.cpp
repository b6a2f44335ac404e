// Comparison with a constant (kinds 3 to 8): the result pair "1=a,0=b" gives a when the source
// value compares with the constant %4 as the kind says, b otherwise.

#include "zm_common/values/zm_converters_helper.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper_p.h"

namespace Zm::converters {
namespace {

// The comparison reads some dimensions differently from the tables: INT and UINT constants
// through the 32-bit conversions keeping their low 16 bits, ULINT sources through the signed
// 64-bit accessor and constants through the signed 64-bit conversion, both taken as unsigned.
struct CmpSintDim
{
    using Key = Zm::int8_t;
    // The 16-bit reading is narrowed to its low 8 bits, so a source of 200 compares as -56.
    static Key source(const CZMData& v) { return static_cast<Key>(v.to_short()); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<short>(t, k); }
};
struct CmpIntDim
{
    using Key = Zm::int16_t;
    static Key source(const CZMData& v) { return v.to_short(); }
    // The constant wraps instead of being rejected: "65535" becomes -1 and "70000" becomes 4464,
    // so the key always has the width of the source value.
    static bool parse(const QStringRef& t, Key& k) { return parseAs<int>(t, k); }
};
struct CmpUintDim
{
    using Key = Zm::uint16_t;
    static Key source(const CZMData& v) { return v.to_word(); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<uint>(t, k); }
};
struct CmpUlintDim
{
    using Key = Zm::uint64_t;
    // The cast keeps the 64 bits and changes only their meaning, so a reading of -1 compares as
    // 18446744073709551615, the largest key.
    static Key source(const CZMData& v) { return static_cast<Key>(v.to_longlong()); }
    static bool parse(const QStringRef& t, Key& k) { return parseAs<qlonglong>(t, k); }
};

// Calls f exactly once with an empty tag object whose type carries the key type, the source
// accessor and the constant parser. For a dimension not listed it returns false without calling f,
// and the caller has to supply the outcome itself.
template <typename F> bool visitComparisonDimension(CZMDataDimension d, F&& f)
{
    switch (d) {
    case dtBIT:
        f(BitDim{});
        return true;
    case dtBOOL:
        f(BoolDim<false>{});
        return true;
    case dtSINT:
        f(CmpSintDim{});
        return true;
    case dtUSINT:
        f(UsintDim{});
        return true;
    case dtINT:
        f(CmpIntDim{});
        return true;
    case dtUINT:
        f(CmpUintDim{});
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
        f(CmpUlintDim{});
        return true;
    case dtREAL:
        f(RealDim{});
        return true;
    case dtLREAL:
        f(LrealDim{});
        return true;
    default:
        return false;
    }
}

// The decoded form of one comparison. It owns its constant and both results and keeps no reference
// to the parameter text, so it can outlive the call that decoded it and be used again for later
// values.
template <typename Dim, typename Result> struct Comparison
{
    using Key = typename Dim::Key;
    using Type = typename Result::Type;

    ZMProcessing kind;
    Key constant;
    Type ifHolds;
    Type otherwise;

    // Compared in the key type: signed or unsigned integers, false below true, IEEE floating
    // point (a NaN on either side fails every comparison).
    bool holds(Key v) const
    {
        switch (kind) {
        case ZMProcessing::ValueEqualsConst:
            return v == constant;
        case ZMProcessing::ValueLessConst:
            return v < constant;
        case ZMProcessing::ValueMoreConst:
            return v > constant;
        case ZMProcessing::ValueMoreOrEqualConst:
            return v >= constant;
        case ZMProcessing::ValueLessOrEqualConst:
            return v <= constant;
        case ZMProcessing::ValueBitANDConst:
            // The branches are chosen at compile time because & does not exist for floating-point
            // keys. Integers hold when at least one bit is shared: 6 AND 3 is 2 and holds, 4 AND 3
            // is 0 and does not.
            if constexpr (std::is_floating_point_v<Key>)
                return false;
            else if constexpr (std::is_same_v<Key, bool>)
                return v && constant;
            else
                return static_cast<Key>(v & constant) != 0;
        default:
            return false;
        }
    }
    // The present value is ignored, since a decoded comparison always has one of its two results
    // to give.
    Type convert(const CZMData& value, const Type&) const
    {
        return holds(Dim::source(value)) ? ifHolds : otherwise;
    }
    // One entry, which cacheCost charges as 32 bytes on top of the text: a 16-character text costs
    // 2 + (32 + 32) / 64 = 3 units.
    int cost() const { return 1; }
};

// "1=a,0=b": exactly two parts, keys exactly "1" then "0"; a further "=" ends the result text.
// A result text that cannot be read gives the target's zero result.
template <typename Result>
bool readResultPair(const QString& text, typename Result::Type& ifHolds,
                    typename Result::Type& otherwise)
{
    QStringRef parts[2];
    // A third part makes the whole pair unreadable, so a result text cannot itself contain a
    // comma.
    if (splitAt(QStringRef(&text), QLatin1Char(','), parts, 2) != 2)
        return false;
    QStringRef one[2];
    QStringRef zero[2];
    // Tested with < 2 rather than != 2, so that "1=a=b" is still accepted and gives a.
    if (splitAt(parts[0], QLatin1Char('='), one, 2) < 2 ||
        splitAt(parts[1], QLatin1Char('='), zero, 2) < 2)
        return false;
    // The order is fixed: "0=b,1=a" is refused although it names both results.
    if (one[0] != QLatin1String("1") || zero[0] != QLatin1String("0"))
        return false;
    Result::read(one[1], ifHolds);
    Result::read(zero[1], otherwise);
    return true;
}

// Hands the sink exactly one form on every path: the fallback, a comparison or a fixed result.
// Both the one-time run and the kept form are built from here, which keeps their results the same.
template <typename Result, typename Sink>
void decodeComparison(CZMDataDimension source, const paramsTuple_t& params, Sink&& sink)
{
    const ZMProcessing kind = std::get<2>(params);
    ZM_ASSERT(kind >= ZMProcessing::ValueEqualsConst && kind <= ZMProcessing::ValueBitANDConst);
    typename Result::Type ifHolds{};
    typename Result::Type otherwise{};
    // The pair is read first, so a broken pair gives the fallback even when the dimension or the
    // constant is unusable as well.
    if (!readResultPair<Result>(std::get<5>(params), ifHolds, otherwise)) {
        sink(Fallback<Result>{});
        return;
    }
    // The lambda is instantiated once per dimension type. It may capture by reference because it
    // runs before visitComparisonDimension returns.
    const bool comparable = visitComparisonDimension(source, [&](auto dim) {
        using Dim = decltype(dim);
        typename Dim::Key constant{};
        // With an unreadable constant nothing can hold, so the "0" result applies whatever the
        // value is.
        if (Dim::parse(QStringRef(&std::get<3>(params)), constant))
            sink(Comparison<Dim, Result>{kind, constant, ifHolds, otherwise});
        else
            sink(Fixed<Result>{otherwise});
    });
    // Reached only when the lambda was not called, so the sink is not used twice.
    if (!comparable)
        sink(Fixed<Result>{otherwise});
}

template <typename Result>
typename Result::Type runComparison(CZMDataDimension source, const CZMData& value,
                                    const paramsTuple_t& params,
                                    const typename Result::Type& present)
{
    return runOnce<Result>([&](auto&& sink) { decodeComparison<Result>(source, params, sink); },
                           value, present);
}

} // namespace

// Returns an owned form that depends on the source dimension and the parameters only; the value
// and the present value come later, at each convert call.
template <typename Result>
ConverterPtr<Result> compileComparison(CZMDataDimension source, const paramsTuple_t& params)
{
    return compile<Result>([&](auto&& sink) { decodeComparison<Result>(source, params, sink); });
}
// compileText calls this template from another source file, so its instantiations must be emitted
// here, where the body is visible.
ZM_CONVERTERS_INSTANTIATE(compileComparison);

} // namespace Zm::converters

using namespace Zm::converters;

// convertParsing reaches this member through Members<ColorResult>::comparison when the decoded
// cache is off; with the cache on, the entry points use compileComparison instead.
QColor ZMConvertersHelper::ValueToColor(CZMDataDimension source, CZMData& value,
                                        paramsTuple_t& params, QColor& present)
{
    return runComparison<ColorResult>(source, value, params, present);
}

Zm::int32_t ZMConvertersHelper::ValueToInt(CZMDataDimension source, CZMData& value,
                                           paramsTuple_t& params, Zm::int32_t& present)
{
    return runComparison<IntResult>(source, value, params, present);
}

Zm::bool_t ZMConvertersHelper::ValueToBool(CZMDataDimension source, CZMData& value,
                                           paramsTuple_t& params, Zm::bool_t& present)
{
    return runComparison<BoolResult>(source, value, params, present);
}

Zm::double_t ZMConvertersHelper::ValueToDouble(CZMDataDimension source, CZMData& value,
                                               paramsTuple_t& params, Zm::double_t& present)
{
    return runComparison<DoubleResult>(source, value, params, present);
}

// The reference parameters are non-const like those of the other algorithm members; runComparison
// takes them as const.
QString ZMConvertersHelper::ValueToString(CZMDataDimension source, CZMData& value,
                                          paramsTuple_t& params, QString& present)
{
    return runComparison<StringResult>(source, value, params, present);
}
