#pragma once

// Wires the screen item bases to the development environment's settings: grab dots and the
// multiple-selection frame read their colours from zm_ide::Settings each time they need them, so
// a changed setting shows without rebuilding the items.
//
// Ownership: installs process-wide readers; nothing is owned. Call once at start, after the
// settings exist or not (they are created on first use).
// Thread: GUI thread only.
// Errors: none.

namespace zm_ide {

void InstallScreenItemColors();

} // namespace zm_ide
