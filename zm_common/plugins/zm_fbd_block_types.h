#pragma once

// The plain types an FBD block library shares with its hosts beside its interface
// (fbd/model/qzm_fs_fbd_interfaces.h): the value types, the side of a block a pin is on and how a
// block is drawn. A block library is built once and loaded by both programs, while the project
// model is built once for each program under the same class names; so these live below the model,
// which takes them from here for its stored FBD records (core/settings/qzm_fs_settings.h).
// They cross the interface by value: their numbers and widths are part of its version.

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_direction.h"
#include "zm_common/values/zm_types.h"

// How a block is drawn, stored as its number.
enum class CZMFBDDrawType : Zm::int32_t
{
    Rectangle = 0,
    RightTriangle = 1
};
