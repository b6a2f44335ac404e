#pragma once

// Where an element kind may stand in a project file. Most kinds may stand anywhere; a kind whose
// element works only in its own place (a screen item draws in its screen, a driver is opened from
// its category folder or the runtime's drivers section, a tag is read by its driver) is placed:
// it may stand only below one of its parent kinds, or at the top level of one of its sections. A
// project file reader refuses a placed kind found anywhere else before it builds anything, since
// such an element would be loaded where nothing opens or draws it, or run where it does not belong
// (a generator in a screen). Only a kind that is inert elsewhere is opened where it stands, and
// only inside an element that holds no screen items: a screen and its folders take every child
// for an item, and a section's top level for one of its own kinds.
//
// The data-source families' kinds are placed from their rows (zm_driver_family.h): a driver below
// its category, a tag below its driver or its tag group (a family without a driver: below its
// category or a group, and in the drivers section), a status variable below its driver. Groups
// are not placed. The screen items (graphics items, screen variables and layers) stand only in a
// screen.
//
// Thread: any; the table is built once on first use (thread-safe) and kept.
// Errors: none.

#include "core/base/zm_core_element_type.h"

#include <string_view>
#include <vector>

// The runtime project file's section of the drivers.
inline constexpr char kRuntimeDriversSection[] = "drivers";

struct ZMElementPlacement
{
    std::vector<ZMElementType> parents;     // the kinds it may stand below
    std::vector<std::string_view> sections; // where it may stand at the top level
    // Whether an element of the kind is inert anywhere else: a tag of a family with a driver, or
    // a driver's status variable, only ever gets its value from its own driver, so elsewhere it
    // merely keeps no value. A reader opens such an element where it stands, with a warning.
    bool inertElsewhere = false;
};

// The placement of a placed kind; null for a kind that may stand anywhere.
const ZMElementPlacement* FindElementPlacement(ZMElementType type);

// Whether an element of type may stand below an element of kind parent.
bool MayStandBelow(ZMElementType type, ZMElementType parent);
// Whether an element of type, found below an element of kind parent where it may not stand, is
// opened there all the same: its kind is inert elsewhere and parent holds no screen items.
bool MayOpenMisplacedBelow(ZMElementType type, ZMElementType parent);
// Whether an element of type may stand at the top level of the section of that node name (empty:
// the root of the development environment's file).
bool MayStandAtTopOf(ZMElementType type, std::string_view section);
