#pragma once

// What the two halves of the trend end-to-end test share: the runtime project file the
// development environment's half exports for the runtime's half. The project is the first
// project's (zm_e2e_first_project.h: its variable, generator and password) with a trend chart on
// its start screen.

namespace zm_e2e::trends {

inline constexpr char kRuntimeFile[] = "trends.rtm";

} // namespace zm_e2e::trends
