#pragma once

// Makes the driver group tables known at start-up: the group editor for the editor key of the
// table groups and, per general group kind of the data-source families (zm_driver_family.h), the
// maker of the table model and delegate the group element carries. Call once before a project is
// opened. Thread: GUI thread.

namespace zm_ide {

void RegisterDriverGroupEditors();

} // namespace zm_ide
