/*
 * Expands shared macros into one set of classes per processing kind, so these sets differ only in
 * name, row layout, processing kind and three flags. How they behave is settled behind the macros,
 * and a change there also reaches the sets for colour and value results.
 */
#pragma once

// The model and delegate classes of converters with a text result (output dimension 12).

#include "zm_ide/converters/zm_converters_classes.h"

ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValueText, zm_converters::Layout::Single,
                            zm_converters::Result::Text, ZMProcessing::ValueEqualsConst, true,
                            false, false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesText, zm_converters::Layout::Values,
                            zm_converters::Result::Text, ZMProcessing::Values, true, false, false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesInRangeText, zm_converters::Layout::Ranges,
                            zm_converters::Result::Text, ZMProcessing::ValueInRange, true, false,
                            false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesAndMasksText, zm_converters::Layout::Masks,
                            zm_converters::Result::Text, ZMProcessing::ValuesAndMasks, true, false,
                            true);
// Uses the same Layout::Masks as the set before it; the processing kind tells the two apart.
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesAndMaskEqualsMaskText, zm_converters::Layout::Masks,
                            zm_converters::Result::Text, ZMProcessing::ValuesAndMaskEqualsMask,
                            true, false, true);
ZM_CONVERTERS_DEFAULT_CLASSES(ZMConvertersValuesTextDefault, zm_converters::Result::Text);
