// Value tables (kind 1): "key=result,..." gives the result of the first entry whose key equals
// the source value, the default result %5 otherwise.

#include "zm_common/values/zm_converters_helper.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper_p.h"

#include <vector>

namespace Zm::converters {
namespace {

// The table text is decoded into typed keys with their results, and a lookup is a linear search
// that compares the source value, read in the same key type. decodeValues chooses between this
// table and a Fixed default and gives the form to its sink. The members run it at once through
// runValues, whereas compileValues returns it for repeated use.
template <typename Dim, typename Result> struct ValueTable
{
    using Key = typename Dim::Key;
    using Type = typename Result::Type;

    Type defaultResult;
    // In text order; a key that occurs again later never wins, since the first equal key does.
    std::vector<std::pair<Key, Type>> entries;

    // Keys are equal by value; floating keys as IEEE numbers, so 0 and -0 are one key.
    Type convert(const CZMData& value, const Type&) const
    {
        // Source and keys share one type, so a REAL key 0.1 is rounded to float like the source
        // and can match it; compared as a double it would not.
        const Key key = Dim::source(value);
        for (const auto& entry : entries) {
            if (entry.first == key)
                return entry.second;
        }
        return defaultResult;
    }
    int cost() const { return 1 + static_cast<int>(entries.size()); }
};

template <typename Result, typename Sink>
void decodeValues(CZMDataDimension source, const paramsTuple_t& params, Sink&& sink)
{
    ZM_ASSERT(std::get<2>(params) == ZMProcessing::Values);
    const typename Result::Type defaultResult = readDefault<Result>(params);
    const QString& table = std::get<5>(params);
    if (table.isEmpty()) {
        sink(Fixed<Result>{defaultResult});
        return;
    }
    // The second argument is false for colours too, unlike in ranges and masks: a BOOL key of 256
    // means true for every target.
    const bool keyed = visitDimension<true, false>(source, [&](auto dim) {
        using Dim = decltype(dim);
        using Key = typename Dim::Key;
        ValueTable<Dim, Result> decoded{defaultResult, {}};
        forEachPart(QStringRef(&table), QLatin1Char(','), [&](const QStringRef& entry) {
            QStringRef parts[2];
            if (splitAt(entry, QLatin1Char('='), parts, 2) != 2)
                return;
            Key key{};
            // Keys are narrowed like the source type: for USINT, 256 becomes 0, so "256=a,0=b"
            // gives a for value 0. A BIT source yields only 0 or 1, so a BIT key of 2 is stored
            // but matches nothing.
            if (!Dim::parse(parts[0], key))
                return;
            // A NaN key equals no source value, NaN included: it can never be looked up.
            if constexpr (std::is_floating_point_v<Key>) {
                if (key != key)
                    return;
            }
            typename Result::Type result{};
            // An unreadable result removes the entry instead of storing a zero, so a later entry
            // with the same key can still match: for an integer target "5=x,5=7" gives 7 for value
            // 5.
            if (!Result::read(parts[1], result))
                return;
            // The stored result is a value of its own, not a view of the table text, so a compiled
            // form does not depend on params staying alive.
            decoded.entries.emplace_back(key, std::move(result));
        });
        if (decoded.entries.empty())
            sink(Fixed<Result>{defaultResult});
        else
            sink(std::move(decoded));
    });
    // Reached with keyed false for STRING, COLOR and other dimensions without a reader; the table
    // text is then not examined at all.
    if (!keyed)
        sink(Fixed<Result>{defaultResult});
}

template <typename Result>
typename Result::Type runValues(CZMDataDimension source, const CZMData& value,
                                const paramsTuple_t& params, const typename Result::Type& present)
{
    return runOnce<Result>([&](auto&& sink) { decodeValues<Result>(source, params, sink); }, value,
                           present);
}

} // namespace

template <typename Result>
ConverterPtr<Result> compileValues(CZMDataDimension source, const paramsTuple_t& params)
{
    return compile<Result>([&](auto&& sink) { decodeValues<Result>(source, params, sink); });
}
// Needed because the template is defined in this source file and the shared header only declares
// it.
ZM_CONVERTERS_INSTANTIATE(compileValues);

} // namespace Zm::converters

using namespace Zm::converters;

QColor ZMConvertersHelper::ValuesToColor(CZMDataDimension source, CZMData& value,
                                         paramsTuple_t& params, QColor& present)
{
    return runValues<ColorResult>(source, value, params, present);
}

Zm::int32_t ZMConvertersHelper::ValuesToInt(CZMDataDimension source, CZMData& value,
                                            paramsTuple_t& params, Zm::int32_t& present)
{
    return runValues<IntResult>(source, value, params, present);
}

Zm::bool_t ZMConvertersHelper::ValuesToBool(CZMDataDimension source, CZMData& value,
                                            paramsTuple_t& params, Zm::bool_t& present)
{
    return runValues<BoolResult>(source, value, params, present);
}

Zm::double_t ZMConvertersHelper::ValuesToDouble(CZMDataDimension source, CZMData& value,
                                                paramsTuple_t& params, Zm::double_t& present)
{
    return runValues<DoubleResult>(source, value, params, present);
}

// The present text is not used as a fallback: with no matching key the result is the default text,
// even when that is empty.
QString ZMConvertersHelper::ValuesToString(CZMDataDimension source, CZMData& value,
                                           paramsTuple_t& params, QString& present)
{
    return runValues<StringResult>(source, value, params, present);
}
