/*
 * Chooses the model and delegate classes for a converter page and creates them. CreatePageModels
 * picks a family of classes by the output dimension, and the create template picks the pair within
 * it by processing kind, so the switch over kinds is written once for colour, text and value
 * results. The new objects get the caller's tuple by reference, the reset flag and the page as
 * their QObject parent argument.
 */
#include "zm_ide/converters/zm_converters_classes.h"

#include "zm_ide/converters/color/zm_converters_color_classes.h"
#include "zm_ide/converters/text/zm_converters_text_classes.h"
#include "zm_ide/converters/value/zm_converters_value_classes.h"

#include <utility>

namespace zm_converters {

namespace {

// The classes of one result kind, by processing kind.
template <class Single, class Values, class Ranges, class Masks, class MaskEquals, class Default>
PageModels create(ZMProcessing kind, paramsTuple_t& tuple, bool reset, QObject* page)
{
    // Returned as it is for the kind without an algorithm and for unknown numbers, so the caller
    // gets no models then.
    PageModels models;
    switch (kind) {
    // In each pair first_type is the model and second_type the delegate. Both get the same tuple
    // and reset flag, so they start from the same state.
    case ZMProcessing::Values:
        models.model = new typename Values::first_type(tuple, reset, page);
        models.delegate = new typename Values::second_type(tuple, reset, page);
        break;
    case ZMProcessing::ValueInRange:
        models.model = new typename Ranges::first_type(tuple, reset, page);
        models.delegate = new typename Ranges::second_type(tuple, reset, page);
        break;
    case ZMProcessing::ValuesAndMasks:
        models.model = new typename Masks::first_type(tuple, reset, page);
        models.delegate = new typename Masks::second_type(tuple, reset, page);
        break;
    case ZMProcessing::ValuesAndMaskEqualsMask:
        models.model = new typename MaskEquals::first_type(tuple, reset, page);
        models.delegate = new typename MaskEquals::second_type(tuple, reset, page);
        break;
    case ZMProcessing::No:
        return models;
    // One pair of classes serves all six comparisons with a constant, kinds 3 to 8. They are not
    // told which one it is; SetParameters has already put the kind in the tuple.
    default:
        if (static_cast<int>(kind) < 3 || static_cast<int>(kind) > 8)
            return models;
        models.model = new typename Single::first_type(tuple, reset, page);
        models.delegate = new typename Single::second_type(tuple, reset, page);
        // Returns here instead of breaking, which skips the default pair below; SetParameters
        // tests defaultModel to tell the two cases apart.
        return models;
    }
    // Reached by the list, range and two mask list kinds, whose cases end in break. They share one
    // default pair per result family.
    models.defaultModel = new typename Default::first_type(tuple, reset, page);
    models.defaultDelegate = new typename Default::second_type(tuple, reset, page);
    return models;
}

// Used only to carry two types in one template argument; no std::pair object is created.
template <class M, class D> using Pair = std::pair<M, D>;

} // namespace

// The pairs in each call must follow the template's parameter order: single comparison, values,
// ranges, masks, mask equals mask, default. This is not the order of the kind numbers, where the
// single comparisons are 3 to 8.
PageModels CreatePageModels(CZMDataDimension output, ZMProcessing kind, paramsTuple_t& tuple,
                            bool reset, QObject* page)
{
    if (output == dtCOLOR)
        return create<
            Pair<ZMConvertersValueColorModel, ZMConvertersValueColorDelegate>,
            Pair<ZMConvertersValuesColorModel, ZMConvertersValuesColorDelegate>,
            Pair<ZMConvertersValuesInRangeColorModel, ZMConvertersValuesInRangeColorDelegate>,
            Pair<ZMConvertersValuesAndMasksColorModel, ZMConvertersValuesAndMasksColorDelegate>,
            Pair<ZMConvertersValuesAndMaskEqualsMaskColorModel,
                 ZMConvertersValuesAndMaskEqualsMaskColorDelegate>,
            Pair<ZMConvertersValuesColorDefaultModel, ZMConvertersValuesColorDefaultDelegate>>(
            kind, tuple, reset, page);
    if (output == dtSTRING)
        return create<
            Pair<ZMConvertersValueTextModel, ZMConvertersValueTextDelegate>,
            Pair<ZMConvertersValuesTextModel, ZMConvertersValuesTextDelegate>,
            Pair<ZMConvertersValuesInRangeTextModel, ZMConvertersValuesInRangeTextDelegate>,
            Pair<ZMConvertersValuesAndMasksTextModel, ZMConvertersValuesAndMasksTextDelegate>,
            Pair<ZMConvertersValuesAndMaskEqualsMaskTextModel,
                 ZMConvertersValuesAndMaskEqualsMaskTextDelegate>,
            Pair<ZMConvertersValuesTextDefaultModel, ZMConvertersValuesTextDefaultDelegate>>(
            kind, tuple, reset, page);
    // Every output dimension other than dtCOLOR and dtSTRING ends up here, so a dimension added
    // later is treated as a value result unless it gets its own branch above.
    return create<
        Pair<ZMConvertersValueValueModel, ZMConvertersValueValueDelegate>,
        Pair<ZMConvertersValuesValueModel, ZMConvertersValuesValueDelegate>,
        Pair<ZMConvertersValuesInRangeValueModel, ZMConvertersValuesInRangeValueDelegate>,
        Pair<ZMConvertersValuesAndMasksValueModel, ZMConvertersValuesAndMasksValueDelegate>,
        Pair<ZMConvertersValuesAndMaskEqualsMaskValueModel,
             ZMConvertersValuesAndMaskEqualsMaskValueDelegate>,
        Pair<ZMConvertersValuesValueDefaultModel, ZMConvertersValuesValueDefaultDelegate>>(
        kind, tuple, reset, page);
}

} // namespace zm_converters
