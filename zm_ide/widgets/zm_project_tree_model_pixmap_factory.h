#pragma once

// The project tree's icons of elements, by element kind: the picture ":/Icons/ProjectTree/" +
// the kind's type name + ".png" from the program's resources.
//
// Ownership: static operations; the pixmaps are implicitly shared copies.
// Thread: GUI thread only (pixmaps).
// Errors: a kind without a picture gives a null pixmap.

#include "core/base/zm_core_element_type.h"

#include <QPixmap>

class ZMCoreBaseElement;

class ZMProjectTreeModelPixmapFactory
{
public:
    static QPixmap GetProjectTreeModelPixmap(ZMCoreBaseElement* element, const ZMElementType& type);
};
