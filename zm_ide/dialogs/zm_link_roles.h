#pragma once

// What each end of a link can do with a value at run time, by the element's kind: a variable
// takes the value of its incoming links and gives its own to the far ends; a generator, an input
// tag (direction 0), a Modbus status variable and a system variable only give (the runtime
// produces their values); an output tag (direction 1) takes the value it writes out and only
// echoes it. A link carries a value from the end that gives to the end that takes; the receiving
// end holds the half with tdIN. Elements that hold no value (screens, programs) are counted as
// ends that give and take, so links to them are left as they are.
//
// Used by the project tree's drops (which end becomes the source), by the drops that would make
// an element that only gives the receiving end (refused, saying why), and by the export's checks
// (links that can never carry a value, inputs with more than one source).
//
// Thread: GUI thread (the element registry is read without its lock).
// Errors: none; an element that is no link end gives and takes.

#include "core/link_fields/zm_link_fields.h"

#include <QList>
#include <QString>

class ZMCoreBaseElement;

namespace zm_link_roles {

struct Roles
{
    bool gives = true;
    bool takes = true;
};

Roles Of(ZMCoreBaseElement* element);

// Which end of a new link gives the value.
enum class Source
{
    Dragged, // the dragged element gives, the drop target takes (the usual reading of a drop)
    Target,  // the drop target gives: it only gives, or the dragged element only takes
    None,    // neither end can take a value: no link carries anything
};

Source SourceOf(Roles dragged, Roles target);

// The halves of element's own link field that bring it a value: direction tdIN, no event.
QList<LinkRecord> Incoming(ZMCoreBaseElement* element);

// Whether the element holds a value of its own, so that a second source would fight the first.
bool HoldsValue(ZMCoreBaseElement* element);

// Why a link that would bring receiver value (as the engineer reads it: "the value of "c"") can
// never carry it, with mend, where to drop instead; empty when receiver takes values.
QString OnlyGivesRefusal(ZMCoreBaseElement* receiver, const QString& value, const QString& mend);

} // namespace zm_link_roles
