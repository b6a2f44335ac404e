#pragma once

// The model and delegate classes of converters with a colour result (output dimension 13).

#include "zm_ide/converters/zm_converters_classes.h"

ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValueColor, zm_converters::Layout::Single,
                            zm_converters::Result::Color, ZMProcessing::ValueEqualsConst, true,
                            false, false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesColor, zm_converters::Layout::Values,
                            zm_converters::Result::Color, ZMProcessing::Values, true, false, false);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesInRangeColor, zm_converters::Layout::Ranges,
                            zm_converters::Result::Color, ZMProcessing::ValueInRange, true, false,
                            false);
// Kind 9 shows stored flags as they stand and keeps floating masks from going negative; kind 10
// reads every mask as a value and starts new rows with every bit set.
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesAndMasksColor, zm_converters::Layout::Masks,
                            zm_converters::Result::Color, ZMProcessing::ValuesAndMasks, true, false,
                            true);
ZM_CONVERTERS_TABLE_CLASSES(ZMConvertersValuesAndMaskEqualsMaskColor, zm_converters::Layout::Masks,
                            zm_converters::Result::Color, ZMProcessing::ValuesAndMaskEqualsMask,
                            false, true, false);
ZM_CONVERTERS_DEFAULT_CLASSES(ZMConvertersValuesColorDefault, zm_converters::Result::Color);
