#pragma once

// The link part that the event and item rows of the property sheet share: the one rule by which a
// row with links (IZMElementPropertiesModelItem) takes a new link.
//
// Thread: GUI thread only.
// Errors: none.

#include "core/link_fields/zm_link_fields.h"
#include "zm_ide/editor_base/izm_property_sheet_rows.h"

#include <QObject>
#include <QString>

namespace zm_ide {

// A row holds at most one link: a new one replaces the present one, whose far ends are told to
// drop their mirrors. The very link the row already holds (same ids and subname) is refused and
// kept as it is, so a refused link never costs the row the link it had.
bool ReplaceRowLink(ZMLinkBase& link, long selfId, long externalId, ZMLinkType type,
                    CZMDirection direction, CZMDataDimension dimension, bool isEvent,
                    const QString& subname, const QString& params);

// Asks the far end of record to drop its mirror and repaint; false when the far end is gone or
// is no link end (such a record can only be dropped at this end).
bool DropFarEnd(const LinkRecord& record);

} // namespace zm_ide
