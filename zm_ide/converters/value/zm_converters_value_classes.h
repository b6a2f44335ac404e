/*
 * Supplies the table classes for links whose converter yields a number or flag, one set per
 * processing kind plus a default set that names neither layout nor kind. Each line only picks
 * arguments for a shared macro, so the generated class names are what other code depends on.
 */
#pragma once

// The model and delegate classes of converters with a value result (output dimensions 0 to 11).

#include "zm_ide/converters/zm_converters_classes.h"

ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValueValue, zm_converters::Layout::Single,
                            zm_converters::Result::Value, ZMProcessing::ValueEqualsConst, true,
                            false, false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesValue, zm_converters::Layout::Values,
                            zm_converters::Result::Value, ZMProcessing::Values, true, false, false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesInRangeValue, zm_converters::Layout::Ranges,
                            zm_converters::Result::Value, ZMProcessing::ValueInRange, true, false,
                            false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesAndMasksValue, zm_converters::Layout::Masks,
                            zm_converters::Result::Value, ZMProcessing::ValuesAndMasks, true, false,
                            true);
// Masks rows serve two processing kinds; this set is for ValuesAndMaskEqualsMask, the previous one
// for ValuesAndMasks.
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesAndMaskEqualsMaskValue, zm_converters::Layout::Masks,
                            zm_converters::Result::Value, ZMProcessing::ValuesAndMaskEqualsMask,
                            true, false, true);
ZM_CONVERTERS_DEFAULT_CLASSES(ZMConvertersValuesValueDefault, zm_converters::Result::Value);
