#include "screens/graphics_items/zm_switches_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zm_switches_paint {

namespace {

// The layout the caption controls draw in: the canvas (the item's rectangle, turned a quarter
// when upright), the indicator and the caption's rectangle in canvas coordinates.
struct CaptionLayout
{
    bool upright = false;
    bool mirrored = false;
    double width = 0;
    double height = 0;
    QRectF indicator;
    QRectF caption;
};

CaptionLayout captionLayout(int size, const ZMItemPaintFrame& f)
{
    const QRectF r = f.rect.normalized();
    CaptionLayout l;
    l.upright = r.height() > r.width();
    // An edge dragged past the opposite one (a negative extent) mirrors the layout at once, as
    // the flip it becomes at the release does.
    l.mirrored = l.upright ? f.flipTopBottom != (f.rect.height() < 0)
                           : f.flipLeftRight != (f.rect.width() < 0);
    l.width = l.upright ? r.height() : r.width();
    l.height = l.upright ? r.width() : r.height();
    const int w = int(l.width);
    const int h = int(l.height);
    // A third of the size, truncated; whole numbers kept in reals, so that a stored size at the
    // ends of an int places its square far off the caption without overflowing.
    const double s = std::trunc(size / 3.0);
    const int c = (h - 1) / 2;
    const double top = c - s / 2.0;
    if (l.mirrored) {
        l.indicator = QRectF(w - 1 - 2 * s, top, s, s);
        l.caption = QRectF(0, 0, w - 3 * s, h);
    } else {
        l.indicator = QRectF(s, top, s, s);
        l.caption = QRectF(3 * s, 0, w - 3 * s, h);
    }
    return l;
}

// Puts the painter into canvas coordinates: the item's top left, or turned a quarter clockwise
// so that the canvas's start lies at the item's top.
void enterCanvas(QPainter* painter, const CaptionLayout& l, const ZMItemPaintFrame& f)
{
    const QRectF r = f.rect.normalized();
    if (l.upright) {
        painter->translate(r.x() + r.width(), r.y());
        painter->rotate(90);
    } else {
        painter->translate(r.topLeft());
    }
}

// 1 centred; 2 against the far end; anything else against the indicator.
int captionFlags(int alignment, bool mirrored)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == 1)
        horizontal = Qt::AlignHCenter;
    else if ((alignment == 2) != mirrored)
        horizontal = Qt::AlignRight;
    return int(horizontal | Qt::AlignVCenter) | Qt::TextWordWrap;
}

// The caption in its rectangle with the text pen; returns that pen (width 2, round ends).
QPen drawCaption(QPainter* painter, const CaptionLayout& l, const QString& text,
                 const QString& font, QColor colour, bool disabled, int alignment)
{
    QPen pen(QBrush(colour), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (disabled)
        pen.setColor(Qt::gray);
    painter->setFont(zm_text_paint::ParseFont(font));
    painter->setPen(pen);
    painter->drawText(l.caption, captionFlags(alignment, l.mirrored), text);
    return pen;
}

template <class S> double begin(QPainter* painter, const S& s)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double opacity = zm_item_paint::Opacity(s.Transparency(), s.Visibility());
    painter->setOpacity(opacity);
    return opacity;
}

} // namespace

int ChosenLayout(const QRectF& rect, int stored)
{
    const QRectF r = rect.normalized();
    if (r.width() > r.height())
        return 0;
    if (r.height() > r.width())
        return 1;
    return stored;
}

double PaintSwitch(QPainter* painter, const ZMSwitchesSettings_Switch1& s,
                   const ZMItemPaintFrame& f, bool on)
{
    const double opacity = begin(painter, s);
    const QRectF r = f.rect.normalized();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const float radius = float(s.GetLayout() == 1 ? w / 2 : h / 2);
    const double d = 2.0 * double(radius);
    QPainterPath track;
    track.addRoundedRect(r, radius, radius);
    const double t = s.BorderThickness();
    QPen pen(QBrush(s.BorderColor()), t, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
    const double side = d - 4 * t;
    const QPointF corner =
        on ? QPointF(x + w - d + 2 * t, y + h - d + 2 * t) : QPointF(x + 2 * t, y + 2 * t);
    QPainterPath knob;
    knob.addEllipse(QRectF(corner, QSizeF(side, side)));
    QBrush brush(on ? s.BackgroundColorOn() : s.BackgroundColorOff());
    // Mirrors about the centre move the knob to the other end.
    const bool leftRight = f.flipLeftRight != (f.rect.width() < 0);
    const bool topBottom = f.flipTopBottom != (f.rect.height() < 0);
    painter->translate(r.center());
    painter->scale(leftRight ? -1 : 1, topBottom ? -1 : 1);
    painter->translate(-r.center());
    const auto greyed = [&] {
        if (!s.GetDisabled())
            return;
        brush = QBrush(Qt::lightGray);
        pen.setColor(Qt::gray);
    };
    greyed();
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawPath(track);
    painter->setClipRect(f.rect.normalized());
    brush = QBrush(s.CircleColor());
    greyed();
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawPath(knob);
    painter->restore();
    return opacity;
}

QRectF IndicatorSquare(int size, const ZMItemPaintFrame& f)
{
    const CaptionLayout l = captionLayout(size, f);
    const QRectF r = f.rect.normalized();
    if (!l.upright)
        return l.indicator.translated(r.topLeft());
    // The canvas turned a quarter clockwise: (u, v) lies at (x + width - v, y + u).
    const QRectF& b = l.indicator;
    return QRectF(r.x() + r.width() - b.bottom(), r.y() + b.left(), b.height(), b.width());
}

double PaintCheckBox(QPainter* painter, const ZMSwitchesSettings_CheckBox& s,
                     const ZMItemPaintFrame& f, bool on)
{
    const double opacity = begin(painter, s);
    if (f.rect.width() == 0 || f.rect.height() == 0) {
        painter->restore();
        return opacity;
    }
    const CaptionLayout l = captionLayout(s.GetSize(), f);
    // A large size on a small item would reach past the item, where nothing repaints it.
    painter->setClipRect(f.rect.normalized(), Qt::IntersectClip);
    enterCanvas(painter, l, f);
    QPen pen = drawCaption(painter, l, s.GetText(), s.GetTextFont(), s.TextColor(), s.GetDisabled(),
                           s.GetAlignement());
    const QRectF& b = l.indicator;
    QColor fill = Qt::black;
    if (s.GetType() == 0)
        fill = on ? s.BackgroundColorOn() : s.BackgroundColorOff();
    else if (s.GetType() == 1)
        fill = Qt::transparent;
    pen.setColor(s.GetDisabled() ? QColor(Qt::gray) : s.BorderColor());
    painter->setBrush(s.GetDisabled() ? QBrush(Qt::lightGray) : QBrush(fill));
    painter->setPen(pen);
    painter->drawRect(b);
    if (s.GetType() == 1 && on && !s.GetDisabled()) {
        QPainterPath tick(QPointF(b.left() + 1, b.top() + b.height() / 2));
        tick.lineTo(b.left() + b.width() / 2, b.bottom() - 1);
        tick.lineTo(b.right(), b.top() + 1);
        // The mirrored box keeps the caption's round pen; the plain box a thin square one.
        if (l.mirrored)
            pen.setColor(s.BackgroundColorOn());
        else
            pen =
                QPen(QBrush(s.BackgroundColorOn()), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    }
    painter->restore();
    return opacity;
}

double PaintRadioButton(QPainter* painter, const ZMSwitchesSettings_RadioButton& s,
                        const ZMItemPaintFrame& f, bool on)
{
    const double opacity = begin(painter, s);
    if (f.rect.width() == 0 || f.rect.height() == 0) {
        painter->restore();
        return opacity;
    }
    const CaptionLayout l = captionLayout(s.GetSize(), f);
    // A large size on a small item would reach past the item, where nothing repaints it.
    painter->setClipRect(f.rect.normalized(), Qt::IntersectClip);
    enterCanvas(painter, l, f);
    QPen pen = drawCaption(painter, l, s.GetText(), s.GetTextFont(), s.TextColor(), s.GetDisabled(),
                           s.GetAlignment());
    const QRectF& c = l.indicator;
    const QRectF dot(c.left() + c.width() / 4, c.top() + c.height() / 4, c.width() / 2,
                     c.height() / 2);
    if (s.GetDisabled()) {
        pen.setColor(Qt::gray);
        painter->setPen(pen);
        painter->setBrush(QBrush(Qt::lightGray));
        painter->drawEllipse(c);
        if (on)
            painter->drawEllipse(dot);
    } else {
        pen.setColor(s.BorderColor());
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(c);
        if (on) {
            pen.setColor(s.BackgroundColorOn());
            painter->setPen(pen);
            painter->setBrush(QBrush(s.BackgroundColorOn()));
            painter->drawEllipse(dot);
        }
    }
    painter->restore();
    return opacity;
}

} // namespace zm_switches_paint
