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

} // namespace zm_core_links
