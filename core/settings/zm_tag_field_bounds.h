#pragma once

// The values the rows shared by the tags of the drivers (and by the variables that hold a filter
// or a message dictionary) accept, stated once for every table that stores them. The codes are
// the places in the lists the tag editors offer; a stored code outside its list loads as the
// list's safe entry (kSafe...), which writes, repeats or hides nothing, unless its reader has a
// rule of its own for a code it does not know or the code means nothing past its list. The ids are
// kept as stored. Include only from .cpp files: it brings in the field table.

#include "core/settings/zm_settings_field_table.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_direction.h"

#include <limits>

namespace zm_tag_bounds {

// Input, Output, Input/Output; an unknown direction is an input, written to no device.
inline constexpr zm_settings::Bounds kDirection{0, 2};
inline constexpr double kSafeDirection = 0;
// Discrete (16), Discrete (32), Analog; a stored code outside the list loads and saves as stored,
// and the tag's value is analog (LREAL) for it, as for any format but the two discrete ones.
inline constexpr zm_settings::Bounds kFormat{0, 2};
// On change, Always; a stored code outside the list loads and saves as stored, and the tag is
// written at every cycle for it, as for any code but 0.
inline constexpr zm_settings::Bounds kExecute{0, 1};
// Everywhere, or for the message log only; a stored code outside the list loads and saves as
// stored, and the filter then works in the message log only, as for any code but 0 (a tag's copy
// is refreshed from its filter at every save, and so keeps the filter's code).
inline constexpr zm_settings::Bounds kFilterUsage{0, 1};
// The id of another element of the project (a filter, a message dictionary), as the id counter
// gives them; -1 for none.
inline constexpr zm_settings::Bounds kElementId{
    -1, static_cast<double>(std::numeric_limits<long>::max())};
// The data types a variable can have, from BIT to COLOR.
inline constexpr zm_settings::Bounds kDimension{dtBIT, dtCOLOR};
// A new variable's type.
inline constexpr double kSafeDimension = dtUSINT;
// The directions a variable or a program's variable can have (tdBOTH is only a request); a
// stored direction outside them loads and saves as stored: the programs and their panels take
// such a variable as one of input/output (no panel shows it, an ST program exchanges it with
// neither side).
inline constexpr zm_settings::Bounds kVariableDirection{tdIN, tdINOUT};

} // namespace zm_tag_bounds
