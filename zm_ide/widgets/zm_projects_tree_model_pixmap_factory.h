#pragma once

// The icon of a project tree node by element kind and, for elements that carry a value in a
// direction (screen and program variables, data-source tags and status variables), by that
// direction; the data-source families' pictures come from their rows (zm_driver_family.h). The tree
// model shows it as the decoration of a node and the project model takes it for the caption of an
// element's property sheet.
//
// Ownership: each picture is loaded once into a pixmap kept for the life of the process; callers
// get copies.
// Thread: GUI thread only (pixmaps).
// Errors: none; a picture that is missing from the resources gives a null pixmap.

#include "core/base/zm_core_element_type.h"

#include <QPixmap>

class ZMCoreBaseElement;

namespace RESOURCE {
extern const char* const SYSTEM_ICON;
extern const char* const ARM_ICON;
extern const char* const FOLDER;
extern const char* const SCREEN_ICON;
extern const char* const LAYER;
extern const char* const PROGRAM_ST_ICON;
extern const char* const PROGRAM_FBD_ICON;
extern const char* const VARIABLE_ICON;
extern const char* const INPUT_OUTPUT_ICON;
extern const char* const MESSAGE_SYSTEM_DICTIONARY_ICON;
extern const char* const MESSAGE_DICTIONARY_ICON;
extern const char* const LIBRARY1_ICON;
extern const char* const SOURCES_DESTINATIONS_ICON;
extern const char* const USER_ICON;
extern const char* const FILTER;
// Direction sets: input, output, input-output.
extern const char* const VALUE_IN;
extern const char* const VALUE_OUT;
extern const char* const VALUE_INOUT;
// The property sheet's link marks: linked, and linkable in the two themes.
extern const char* const LINK_IN_ICON;
extern const char* const LINK_IN_BW_ICON;
extern const char* const LINK_IN_BW1_ICON;
} // namespace RESOURCE

class ZMProjectTreeModelPixmapFactory
{
public:
    // element is read only for the direction-dependent kinds; for those it must not be null.
    static QPixmap GetProjectTreeModelPixmap(ZMCoreBaseElement* element, const ZMElementType& type);
    // The resource path chosen for the element of that kind (what the pixmap is loaded from).
    static const char* ResourcePath(ZMCoreBaseElement* element, ZMElementType type);
};

// Registers the pictures of the project tree with the Qt resource system; called once at start
// before the first tree is shown (the library's resources are not registered on their own).
void InitProjectTreeResources();
