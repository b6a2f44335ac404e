// Mask tables, "value-mask=result,...", of two kinds: values under masks (kind 9) take the first
// entry whose mask shares a set bit with the source value, masked value equals mask (kind 10)
// the first whose set bits are all set in it. The value part must be readable but plays no part.

#include "zm_common/values/zm_converters_helper.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper_p.h"

#include <vector>

namespace Zm::converters {
namespace {

// Decoding and testing are kept apart: decodeMasks turns the table text into a MaskTable, or into
// a Fixed form when no entry is usable, and hands it to a sink; convert then scans the stored
// masks for a source value. The runMasks path behind the ZMConvertersHelper members decodes anew
// on each call and drops the form afterwards, while compileMasks and compileMaskEqualsMask return
// a form that can be run again. AllBits picks the bit test at compile time, and neither form looks
// at the present value.
template <typename Dim, typename Result, bool AllBits> struct MaskTable
{
    using Key = typename Dim::Key;
    using Type = typename Result::Type;

    Type defaultResult;
    // Order decides between overlapping masks: when one shared bit is enough, "0-1=a,0-3=b" gives
    // a for value 3, though both masks pass.
    std::vector<std::pair<Key, Type>> masks; // in text order

    // At the width of the dimension. For BOOL the flags stand for one bit: a false mask shares
    // nothing with the value and is contained in every value.
    static bool passes(Key v, Key mask)
    {
        // Value 6 and mask 3 share one bit, 6 & 3 = 2, so the entry passes with AllBits false and
        // fails with AllBits true. A zero mask passes for no value in the first case and for every
        // value in the second, where it hides all entries after it. The casts bring the promoted
        // int of a narrow key back to the key type.
        if constexpr (std::is_same_v<Key, bool>)
            return AllBits ? (!mask || v) : (mask && v);
        else if constexpr (AllBits)
            return static_cast<Key>(v & mask) == mask;
        else
            return static_cast<Key>(v & mask) != 0;
    }
    Type convert(const CZMData& value, const Type&) const
    {
        const Key v = Dim::source(value);
        for (const auto& entry : masks) {
            if (passes(v, entry.first))
                return entry.second;
        }
        return defaultResult;
    }
    int cost() const { return 1 + static_cast<int>(masks.size()); }
};

// Each path has to call sink exactly once: without a call runOnce would return a value-initialised
// result and compile a null pointer.
template <typename Result, bool AllBits, typename Sink>
void decodeMasks(CZMDataDimension source, const paramsTuple_t& params, Sink&& sink)
{
    ZM_ASSERT(std::get<2>(params) ==
              (AllBits ? ZMProcessing::ValuesAndMaskEqualsMask : ZMProcessing::ValuesAndMasks));
    const typename Result::Type defaultResult = readDefault<Result>(params);
    const QString& table = std::get<5>(params);
    if (table.isEmpty()) {
        sink(Fixed<Result>{defaultResult});
        return;
    }
    // Only the integer dimensions and BOOL have bits to test.
    const bool masked = visitDimension<false, Result::kLowByteFlags>(source, [&](auto dim) {
        using Dim = decltype(dim);
        using Key = typename Dim::Key;
        MaskTable<Dim, Result, AllBits> decoded{defaultResult, {}};
        forEachPart(QStringRef(&table), QLatin1Char(','), [&](const QStringRef& entry) {
            QStringRef parts[2];
            // splitAt counts past the two slots it fills, so "0-1=a=b" counts 3 and is skipped, as
            // is an entry without "=". A result text can therefore hold neither "=" nor ",".
            if (splitAt(entry, QLatin1Char('='), parts, 2) != 2)
                return;
            QStringRef valueText;
            QStringRef maskText;
            Key unusedValue{};
            Key mask{};
            typename Result::Type result{};
            // A failed step drops this entry alone. Masks are cut to the key width: for SINT, 255
            // is read as a short and stored as -1, all eight bits, and for USINT 256 becomes 0.
            // DINT is read at its own width, so there a mask of all bits is written as -1, in
            // "0--1".
            if (!splitSignedPair(parts[0], valueText, maskText) ||
                !Dim::parse(valueText, unusedValue) || !Dim::parse(maskText, mask) ||
                !Result::read(parts[1], result))
                return;
            decoded.masks.emplace_back(mask, std::move(result));
        });
        if (decoded.masks.empty())
            sink(Fixed<Result>{defaultResult});
        else
            sink(std::move(decoded));
    });
    // Here visitDimension has not called the lambda, as for REAL or STRING, so no form has reached
    // the sink yet.
    if (!masked)
        sink(Fixed<Result>{defaultResult});
}

template <typename Result, bool AllBits>
typename Result::Type runMasks(CZMDataDimension source, const CZMData& value,
                               const paramsTuple_t& params, const typename Result::Type& present)
{
    return runOnce<Result>([&](auto&& sink) { decodeMasks<Result, AllBits>(source, params, sink); },
                           value, present);
}

} // namespace

template <typename Result>
ConverterPtr<Result> compileMasks(CZMDataDimension source, const paramsTuple_t& params)
{
    return compile<Result>([&](auto&& sink) { decodeMasks<Result, false>(source, params, sink); });
}
// The template body is visible only in this source file, so other files can link to it only for
// the result types instantiated here. A further result type needs its own line in the macro.
ZM_CONVERTERS_INSTANTIATE(compileMasks);

template <typename Result>
ConverterPtr<Result> compileMaskEqualsMask(CZMDataDimension source, const paramsTuple_t& params)
{
    return compile<Result>([&](auto&& sink) { decodeMasks<Result, true>(source, params, sink); });
}
ZM_CONVERTERS_INSTANTIATE(compileMaskEqualsMask);

} // namespace Zm::converters

using namespace Zm::converters;

// With a BOOL source the colour members keep only the low 8 bits of a numeric mask, so mask 256 is
// false and its entry cannot pass here, while for the other targets it is true.
QColor ZMConvertersHelper::ValuesAndMasksToColor(CZMDataDimension source, CZMData& value,
                                                 paramsTuple_t& params, QColor& present)
{
    return runMasks<ColorResult, false>(source, value, params, present);
}

Zm::int32_t ZMConvertersHelper::ValuesAndMasksToInt(CZMDataDimension source, CZMData& value,
                                                    paramsTuple_t& params, Zm::int32_t& present)
{
    return runMasks<IntResult, false>(source, value, params, present);
}

Zm::bool_t ZMConvertersHelper::ValuesAndMasksToBool(CZMDataDimension source, CZMData& value,
                                                    paramsTuple_t& params, Zm::bool_t& present)
{
    return runMasks<BoolResult, false>(source, value, params, present);
}

Zm::double_t ZMConvertersHelper::ValuesAndMasksToDouble(CZMDataDimension source, CZMData& value,
                                                        paramsTuple_t& params,
                                                        Zm::double_t& present)
{
    return runMasks<DoubleResult, false>(source, value, params, present);
}

// Any result text is readable for this target, so "0-1=" is a valid entry that gives an empty
// string.
QString ZMConvertersHelper::ValuesAndMasksToString(CZMDataDimension source, CZMData& value,
                                                   paramsTuple_t& params, QString& present)
{
    return runMasks<StringResult, false>(source, value, params, present);
}

// A BOOL mask of 256 is false for colours and so passes for both source values; for the other
// targets it is true and needs a true source.
QColor ZMConvertersHelper::ValuesAndMaskEqualsMaskToColor(CZMDataDimension source, CZMData& value,
                                                          paramsTuple_t& params, QColor& present)
{
    return runMasks<ColorResult, true>(source, value, params, present);
}

Zm::int32_t ZMConvertersHelper::ValuesAndMaskEqualsMaskToInt(CZMDataDimension source,
                                                             CZMData& value, paramsTuple_t& params,
                                                             Zm::int32_t& present)
{
    return runMasks<IntResult, true>(source, value, params, present);
}

Zm::bool_t ZMConvertersHelper::ValuesAndMaskEqualsMaskToBool(CZMDataDimension source,
                                                             CZMData& value, paramsTuple_t& params,
                                                             Zm::bool_t& present)
{
    return runMasks<BoolResult, true>(source, value, params, present);
}

Zm::double_t ZMConvertersHelper::ValuesAndMaskEqualsMaskToDouble(CZMDataDimension source,
                                                                 CZMData& value,
                                                                 paramsTuple_t& params,
                                                                 Zm::double_t& present)
{
    return runMasks<DoubleResult, true>(source, value, params, present);
}

QString ZMConvertersHelper::ValuesAndMaskEqualsMaskToString(CZMDataDimension source, CZMData& value,
                                                            paramsTuple_t& params, QString& present)
{
    return runMasks<StringResult, true>(source, value, params, present);
}
