#pragma once

// Who edits the screen items. In the development environment the engineer selects, moves and
// resizes every element that is not blocked; in the runtime the operator works the items (buttons,
// switches, the event log's table and buttons, a trend's buttons) and never selects, moves or
// resizes one, blocked or not.
//
// Thread: any. Errors: none.

#include "core/base/zm_core_flavour.h"

#include <QGraphicsItem>

namespace zm_screen_items {

// ItemIsSelectable for an item whose element is not blocked where the items are edited; no flag
// at run time.
#if defined(ZM_RTM)
inline QGraphicsItem::GraphicsItemFlags SelectableFlag(bool)
{
    return {};
}
#else
inline QGraphicsItem::GraphicsItemFlags SelectableFlag(bool blocked)
{
    return blocked ? QGraphicsItem::GraphicsItemFlags() : QGraphicsItem::ItemIsSelectable;
}
#endif

} // namespace zm_screen_items
