#pragma once

// What the two programs of the busy screen (bench_zm_busy_screen, bench_zm_busy_screen_x) share:
// a view set up as the runtime's screen view, a count of its viewport's paints, and the yardstick
// of plain Qt items that look as the heading-and-value texts do.

#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QBrush>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QObject>
#include <QPen>
#include <QRectF>

#include <cstddef>
#include <vector>

namespace zm_bench {

// Counts the viewport's paints, so that a cycle's GUI part can end when the repaint has run.
class PaintCounter : public QObject
{
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The flags the runtime's screen view paints with.
inline void SetUpAsScreenView(QGraphicsView& view)
{
    view.setCacheMode(QGraphicsView::CacheNone);
    view.setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    view.setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
}

// For each of count texts, at rectOf(i), a framed rectangle with the heading and a value text
// ("0") where a heading-and-value text of the default look draws them; the value texts, in order.
template <class RectOf>
std::vector<QGraphicsSimpleTextItem*> AddPlainTexts(QGraphicsScene& scene, int count, RectOf rectOf)
{
    const ZMTextSettings_HeadingAndValue s;
    const QString heading = zm_text_paint::Unescape(s.GetHeading());
    std::vector<QGraphicsSimpleTextItem*> values;
    values.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QRectF r = rectOf(i);
        auto* panel = scene.addRect(r, QPen(s.GetBorderColor()), QBrush(s.GetFillingColor()));
        auto* top = new QGraphicsSimpleTextItem(heading, panel);
        top->setFont(zm_text_paint::ParseFont(s.GetHeadingFont()));
        top->setBrush(s.GetHeadingColor());
        top->setPos(r.left() + 1, r.top());
        auto* value = new QGraphicsSimpleTextItem(QStringLiteral("0"), panel);
        value->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
        value->setBrush(s.GetTextColor());
        value->setPos(r.left() + 1, r.top() + r.height() / 2);
        values.push_back(value);
    }
    return values;
}

} // namespace zm_bench
