#pragma once

// What the two halves of the end-to-end test share: the names the engineer gives in the
// development environment and the runtime checks, and the folder both write their screenshots to.

namespace zm_e2e {

inline constexpr char kProjectName[] = "first";
inline constexpr char kVariable[] = "Level";
inline constexpr char kGenerator[] = "LevelGenerator";
inline constexpr char kLamp[] = "LevelLamp";
inline constexpr char kPassword[] = "F1rst-plant";
// The generator: a sine from 0 to 10 over 4 s; the lamp is green above 5 and red below.
inline constexpr double kAmplitude = 10;
inline constexpr int kPeriodMs = 4000;
// The lamp's place on the start screen.
inline constexpr double kLampLeft = 40, kLampTop = 40, kLampWidth = 200, kLampHeight = 120;

} // namespace zm_e2e
