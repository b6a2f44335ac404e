#pragma once

// The links of a loaded project whose far element the project does not hold, as a hand edit, a
// bad copy or someone meaning harm leaves them: such a link carries no value, so a value linked
// through it stands still. The load tells them once, instead of opening as if whole. It walks
// each element's own link field (IZMCoreElementLinksInterface), where the variables, programs,
// drivers and screens keep their halves, and every record list a screen item holds (its
// settings' link fields of every kind, its events, a chart's curves:
// ZMScreenBaseGraphicsItemElement::ForEachHeldLinkRecords).
//
// Thread: the thread that loads the project (the GUI thread); reads the element registry.
// Errors: none; what it finds is one warning through ZMCoreIDEServices.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"

#include <QString>

#include <initializer_list>

namespace zm_core_links {

// How what is told of a link names its far element's id: the text the file held when it was no
// id (past 2^63, no number; the record's id is then -1), else the number.
QString FarIdText(const LinkRecord& record);

// One warning naming file, how many links name an element it does not hold and the first of
// them (the element, the link's name, the missing id), and what mends them; nothing when every
// far end is there. The lists are walked with their children.
void WarnOfLinksToMissingElements(const QString& file, const QString& mend,
                                  std::initializer_list<const ChildElements_sp_t*> lists);

// Whether element takes no value from its links at run time: the runtime makes its value (a
// generator, a driver's status, a system variable) or its driver reads it from a device (an
// input tag), so a link that would bring it one carries nothing.
bool TakesNoValue(ZMCoreBaseElement& element);

// One warning naming file, how many links would bring a value to an element that takes none
// (TakesNoValue) and the first of them (the element, the link's name, the far id), and what
// mends them; nothing when there is none. An earlier version saved a variable dragged onto a
// generator so; the export warns of each, and the load tells them once. The lists are walked
// with their children.
void WarnOfLinksThatCarryNoValue(const QString& file, const QString& mend,
                                 std::initializer_list<const ChildElements_sp_t*> lists);

} // namespace zm_core_links
