#pragma once

// Deleting links from the project tree. A link is stored twice, as a record in the link list of
// each end; these functions remove the chosen records of an element together with their mirror
// records at the far ends, so neither end keeps half of a link.
//
// Thread: GUI thread only.
// Errors: nothing is reported; an element without links, or a position outside the list, is left
// alone.

#include "zm_common/values/zm_types.h"

#include <QList>

class ZMCore;
class ZMCoreBaseElement;

namespace zm_links {

// Removes the record at index of element's link list (all of them for -1) and the far ends'
// mirror records, then refreshes the property sheet through the far end, repaints every view and
// marks core modified. False when nothing was removed (then nothing was refreshed either).
bool DeleteLinks(ZMCore* core, ZMCoreBaseElement* element, Zm::int32_t index);

} // namespace zm_links
