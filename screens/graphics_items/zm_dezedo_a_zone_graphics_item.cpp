#include "screens/graphics_items/zm_dezedo_a_zone_graphics_item.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_dezedo_a_zone_painting.h"

#include <QGraphicsTextItem>

ZMZoneGraphicsItem::ZMZoneGraphicsItem(int type, QString& libraryName, QGraphicsItem* parent)
    : ZMReachMarked(type, parent, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}), 3,
                    libraryName),
      m_pLabel(new QGraphicsTextItem(this))
{
    // A stored outline of one or two points is drawn and kept as the file holds it, as the
    // runtime draws it; only a zone without points gets the first triangle.
    ReplaceOnlyAnEmptyList();
    // The first construction of the settings fills their attribute registry, which the drops
    // and link menus read.
    ZMZoneSettings registers;
    (void)registers;
}

void ZMZoneGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                               QWidget* widget)
{
    ZMPointEditableGraphicsItem::paint(painter, option, widget);
    m_pLabel->setPlainText(paintSettings().NameDevice());
    m_pLabel->setDefaultTextColor(Qt::black);
    m_pLabel->setPos(boundingRect().normalized().center());
    PaintReachMark(painter, getSettings() ? getHolder() : nullptr, boundingRect());
}

void ZMZoneGraphicsItem::drawShape(QPainter* painter, const ZMZoneSettings& s,
                                   const QPolygonF& shown, const QRectF& r)
{
    zm_fire_alarm_paint::DrawZone(painter, s, shown, r, getFlipVertically(), getFlipHorizontally());
}

namespace {

ZM_FIRE_ALARM_ZONE_KIND(ZM_REGISTER_LIBRARY_KIND_ITEM)

} // namespace
