#pragma once

// The kinds of project-tree elements. The numbers are stored in project files and never change;
// each kind has a type name in the project file ("arm" for the workstation, and so on).
//
// Only the kinds that the link code and its tests name are listed so far; the table of all kinds
// with their type names and display names fills in the rest under the same numbers.

#include "zm_common/zm_types.h"

enum class ZMElementType : Zm::int32_t
{
    Objects = 1,              // "objects"
    ARM = 2,                  // "arm": the workstation; link tooltips stop above it
    Graphic_Objects = 3,      // "graphic_objects"
    Screen = 4,               // "screen"
    Screen_Graphics_Item = 5, // "screen_graphics_item"
    Screen_Variable = 6,      // "screen_variable"
    Channels = 20,            // "channels", shown as "Variables"
    Channel = 21,             // "channel", shown as "Variable"
    Undefined = 85            // "undefined": any type name the table does not know
};
