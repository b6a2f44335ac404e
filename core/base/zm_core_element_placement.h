#pragma once

// Where an element kind may stand in a project file. Most kinds may stand anywhere; a kind whose
// element works only in its own place (a screen item draws in its screen, a driver is opened from
// its category folder or the runtime's drivers section, a tag is read by its driver) is placed:
// it may stand only below one of its parent kinds, or at the top level of one of its sections. A
// project file reader refuses a placed kind found anywhere else before it builds anything, since
// such an element would be loaded where nothing opens or draws it.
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
};

// The placement of a placed kind; null for a kind that may stand anywhere.
const ZMElementPlacement* FindElementPlacement(ZMElementType type);

// Whether an element of type may stand below an element of kind parent.
bool MayStandBelow(ZMElementType type, ZMElementType parent);
// Whether an element of type may stand at the top level of the section of that node name (empty:
// the root of the development environment's file).
bool MayStandAtTopOf(ZMElementType type, std::string_view section);
