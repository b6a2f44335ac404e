#pragma once

// ZMZoneGraphicsItem: the editor's fire zone (library id 21), a polygon whose corner
// points the engineer moves, inserts and removes on the canvas (the point editing of
// zm_point_editable_graphics_item.h: each change one undo step, at least three points). A new
// zone (one without points) gets the triangle of the item's top-left, top-right and bottom-right
// corners; a stored outline of fewer than three points is drawn as stored. The zone's
// name is a child label whose top-left corner sits at the item's centre; like the other
// fire-alarm labels it is not faded with the zone. A zone whose commands cannot take effect
// carries the warning sign of zm_reach_mark.h.
//
// Ownership, thread, errors: as the item bases; the label goes with its item.

#include "screens/graphics_items/zm_point_editable_graphics_item.h"
#include "screens/graphics_items/zm_reach_mark.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

class QGraphicsTextItem;

class ZMZoneGraphicsItem : public ZMReachMarked<ZMPointEditableGraphicsItem<ZMZoneSettings>>
{
public:
    ZMZoneGraphicsItem(int type, QString& libraryName, QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QGraphicsTextItem* label() const { return m_pLabel; }

protected:
    void drawShape(QPainter* painter, const ZMZoneSettings& s, const QPolygonF& shown,
                   const QRectF& r) override;

private:
    QGraphicsTextItem* m_pLabel;
};
