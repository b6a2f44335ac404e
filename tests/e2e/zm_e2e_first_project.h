#pragma once

// What the two halves of the end-to-end test share: the names the engineer gives in the
// development environment and the runtime checks, and the folder both write their screenshots to.

namespace zm_e2e {

inline constexpr char kProjectName[] = "first";
inline constexpr char kVariable[] = "Level";
inline constexpr char kPassword[] = "F1rst-plant";
// The generator as the tree's "Add" makes it: a sine from 0 to 10 with a period of 1 s, the
// variable's whole numbers following it.
inline constexpr int kPeriodMs = 1000;
// The start screen's one element, a "Value" of the palette's "Text" group, shows the variable's
// value as a number.

} // namespace zm_e2e
