#pragma once

// What the ST and FBD programs and their variables share as link ends: the one link-end template
// (ZMCoreLinkEndElement), on which removing a program's links (RemoveLinks) also drops those of its
// variables, and the repaint of a variable's handler in the editors' variables panels.
//
// Base is the element base of the kind (ZMCoreEditableElement<key> for programs, which have an
// editor tab, ZMCoreBaseElement for variables). The settings' Direction() and Dimension() are the
// kind's; the programs save their settings with the element's save flags (the runtime export
// leaves out the source text, the read-only lines and the diagram parameters).
//
// Ownership, thread and errors: as ZMCoreLinkEndElement; the handler repaint function is
// process-wide and set from the GUI thread.

#include "core/elements/zm_core_link_end_element.h"

class QGraphicsItem;

namespace zm_program_elements {

// How the variables panel's item of an ST or FBD variable repaints its whole area. The
// development environment installs it at start, since the model does not link Qt's widget module;
// null (the default) removes it. GUI thread only.
using HandlerRepaint = void (*)(QGraphicsItem* handler);
void SetHandlerRepaint(HandlerRepaint repaint);
// Repaints handler through the installed function; nothing when handler is null or none is
// installed.
void RepaintHandler(QGraphicsItem* handler);

} // namespace zm_program_elements

template <class Base, class Settings>
using ZMCoreProgramLinkEndElement =
    ZMCoreLinkEndElement<Base, Settings, zm_link_end::kRemovesLinksOnRequest>;
