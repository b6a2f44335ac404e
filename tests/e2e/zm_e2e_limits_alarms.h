#pragma once

// What the two halves of the limits and alarms end-to-end test share: the names the engineer
// gives in the development environment, which the runtime's half looks for, the administrator's
// password and the runtime project file the first half exports.

namespace zm_e2e::limits_alarms {

inline constexpr char kRuntimeFile[] = "limits_alarms.rtm";
inline constexpr char kAdministratorPassword[] = "L1mits-plant";
inline constexpr char kTag[] = "Level";
inline constexpr char kDictionary[] = "Level alarms";

} // namespace zm_e2e::limits_alarms
