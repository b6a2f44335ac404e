// Value ranges (kind 2): "low-high=result,..." gives the result of the first entry whose bounds
// hold the source value (both bounds included), the default result %5 otherwise.

#include "zm_common/values/zm_converters_helper.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper_p.h"

#include <vector>

namespace Zm::converters {
namespace {

// Each usable entry becomes a pair of bounds in the key type of the source dimension, and convert
// returns the result of the first pair that holds the value. decodeRanges builds the table and
// passes it to a sink, or passes a Fixed form with the default result when there is nothing to
// search. runRanges uses the form once within a member call, and compileRanges keeps it on the
// heap for later calls.
template <typename Dim, typename Result> struct RangeTable
{
    using Key = typename Dim::Key;
    using Type = typename Result::Type;

    struct Range
    {
        // Bounds are cut to the key width before they are compared: for SINT, "0-200" is stored as
        // 0 and -56 and so holds no value.
        Key low;
        Key high;
        Type result;
    };

    Type defaultResult;
    std::vector<Range> ranges; // in text order, never swapped: low above high holds no value

    // Compared in the key type; a NaN value or bound satisfies no comparison.
    Type convert(const CZMData& value, const Type&) const
    {
        const Key v = Dim::source(value);
        for (const Range& range : ranges) {
            // Ranges may overlap, and text order settles it: "0-10=a,5-20=b" gives a for 7 and b
            // for 11.
            if (range.low <= v && v <= range.high)
                return range.result;
        }
        return defaultResult;
    }
    int cost() const { return 1 + static_cast<int>(ranges.size()); }
};

template <typename Result, typename Sink>
void decodeRanges(CZMDataDimension source, const paramsTuple_t& params, Sink&& sink)
{
    ZM_ASSERT(std::get<2>(params) == ZMProcessing::ValueInRange);
    const typename Result::Type defaultResult = readDefault<Result>(params);
    const QString& table = std::get<5>(params);
    if (table.isEmpty()) {
        sink(Fixed<Result>{defaultResult});
        return;
    }
    // The first template argument admits REAL and LREAL, which have an order to compare even
    // though the mask tables cannot use them.
    const bool ranged = visitDimension<true, Result::kLowByteFlags>(source, [&](auto dim) {
        using Dim = decltype(dim);
        RangeTable<Dim, Result> decoded{defaultResult, {}};
        forEachPart(QStringRef(&table), QLatin1Char(','), [&](const QStringRef& entry) {
            QStringRef parts[2];
            if (splitAt(entry, QLatin1Char('='), parts, 2) != 2)
                return;
            QStringRef lowText;
            QStringRef highText;
            // Made afresh for each entry, because a later step can fail after low is already
            // filled in; the half-read range is then dropped with the lambda's return.
            typename RangeTable<Dim, Result>::Range range{};
            // The pair split keeps signs with their numbers, so "-5--1" gives the bounds -5 and
            // -1.
            if (!splitSignedPair(parts[0], lowText, highText) || !Dim::parse(lowText, range.low) ||
                !Dim::parse(highText, range.high) || !Result::read(parts[1], range.result))
                return;
            decoded.ranges.push_back(std::move(range));
        });
        // Only unreadable entries are missing here. A table holding nothing but inverted ranges
        // still goes out as a RangeTable, and its search ends at the default result.
        if (decoded.ranges.empty())
            sink(Fixed<Result>{defaultResult});
        else
            sink(std::move(decoded));
    });
    if (!ranged)
        sink(Fixed<Result>{defaultResult});
}

template <typename Result>
typename Result::Type runRanges(CZMDataDimension source, const CZMData& value,
                                const paramsTuple_t& params, const typename Result::Type& present)
{
    return runOnce<Result>([&](auto&& sink) { decodeRanges<Result>(source, params, sink); }, value,
                           present);
}

} // namespace

template <typename Result>
ConverterPtr<Result> compileRanges(CZMDataDimension source, const paramsTuple_t& params)
{
    return compile<Result>([&](auto&& sink) { decodeRanges<Result>(source, params, sink); });
}
// Gives the linker the five result types; the template body cannot be instantiated from the
// header, which only declares it.
ZM_CONVERTERS_INSTANTIATE(compileRanges);

} // namespace Zm::converters

using namespace Zm::converters;

// For a BOOL source, "0-256" covers only false here, since the low 8 bits of 256 are 0. The other
// targets read 256 as true, so there the range covers both values.
QColor ZMConvertersHelper::ValuesInRangeToColor(CZMDataDimension source, CZMData& value,
                                                paramsTuple_t& params, QColor& present)
{
    return runRanges<ColorResult>(source, value, params, present);
}

Zm::int32_t ZMConvertersHelper::ValuesInRangeToInt(CZMDataDimension source, CZMData& value,
                                                   paramsTuple_t& params, Zm::int32_t& present)
{
    return runRanges<IntResult>(source, value, params, present);
}

Zm::bool_t ZMConvertersHelper::ValuesInRangeToBool(CZMDataDimension source, CZMData& value,
                                                   paramsTuple_t& params, Zm::bool_t& present)
{
    return runRanges<BoolResult>(source, value, params, present);
}

Zm::double_t ZMConvertersHelper::ValuesInRangeToDouble(CZMDataDimension source, CZMData& value,
                                                       paramsTuple_t& params, Zm::double_t& present)
{
    return runRanges<DoubleResult>(source, value, params, present);
}

QString ZMConvertersHelper::ValuesInRangeToString(CZMDataDimension source, CZMData& value,
                                                  paramsTuple_t& params, QString& present)
{
    return runRanges<StringResult>(source, value, params, present);
}
