#pragma once

// What the two halves of the FBD program's end-to-end test share: the names the engineer gives
// and the runtime project file the development environment's half exports for the runtime's half.
// The project is the first project's (zm_e2e_first_project.h: its variable following a sine, its
// password) with a program FBD that doubles the variable into a second one.

namespace zm_e2e::fbd {

inline constexpr char kRuntimeFile[] = "fbd_program.rtm";
inline constexpr char kProgram[] = "Удвоение"; // UTF-8, as every name here
inline constexpr char kOutputVariable[] = "Удвоенное";

} // namespace zm_e2e::fbd
