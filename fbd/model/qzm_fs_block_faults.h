#pragma once

// The answers a block of a library may give a step beyond the pins' own codes
// (qzm_fs_fbd_interfaces.h) whose meaning the station's log and the simulation tell after the
// code (zm_fs_cycle::BlockFailureText), so that the engineer learns what to mend, not a number.
// Thread: any. Errors: none.

#include "zm_common/values/zm_types.h"

namespace zm_fs_cycle {

// A fire-alarm block's "Значение" holds no device state word (not a number, an infinity, a
// fraction, below 0 or beyond 16 bits): the block shows no state from it, its outputs keep what
// they showed, as for a device that stopped answering.
inline constexpr Zm::uint32_t kFBDNoStateWord = 96;

} // namespace zm_fs_cycle
