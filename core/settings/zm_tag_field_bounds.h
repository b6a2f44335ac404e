#pragma once

// The values the rows shared by the tags of the drivers (and by the variables that hold a filter
// or a message dictionary) accept, stated once for every table that stores them. The codes are
// the places in the lists the tag editors offer. Include only from .cpp files: it brings in the
// field table.

#include "core/settings/zm_settings_field_table.h"
#include "zm_common/qzm_data.h"
#include "zm_common/zm_direction.h"

#include <limits>

namespace zm_tag_bounds {

// Input, Output, Input/Output.
inline constexpr zm_settings::Bounds kDirection{0, 2};
// Discrete (16), Discrete (32), Analog.
inline constexpr zm_settings::Bounds kFormat{0, 2};
// On change, Always.
inline constexpr zm_settings::Bounds kExecute{0, 1};
// Everywhere, or for the message log only.
inline constexpr zm_settings::Bounds kFilterUsage{0, 1};
// The id of another element of the project (a filter, a message dictionary), as the id counter
// gives them; -1 for none.
inline constexpr zm_settings::Bounds kElementId{
    -1, static_cast<double>(std::numeric_limits<long>::max())};
// The data types a variable can have, from BIT to COLOR.
inline constexpr zm_settings::Bounds kDimension{dtBIT, dtCOLOR};
// The directions a variable or a program's variable can have (tdBOTH is only a request).
inline constexpr zm_settings::Bounds kVariableDirection{tdIN, tdINOUT};

} // namespace zm_tag_bounds
