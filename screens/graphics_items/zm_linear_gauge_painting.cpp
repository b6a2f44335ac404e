/*
 * Paints a vertical bar gauge with ticks and labels on its left and a pointer carrying the value
 * on its right. PaintLinearAnalogGauge works out the frame inside the border, takes the width of
 * the label column from BarLevelsOf and lets BarOf place the bar in what remains. When BarOf finds
 * no room, only the background and the heading appear. The painting steps share one Bar, whose
 * range must be set before them, and run in a fixed order so that ticks and pointer lie over the
 * zones.
 */
#include "screens/graphics_items/zm_gauges_painting.h"

#include "screens/base/zm_unreliable_look.h"
#include "screens/graphics_items/zm_gauges_painting_p.h"
#include "screens/graphics_items/zm_text_painting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace zm_gauges_paint {

namespace {

// One tick level of the bar: on, its divisions and tick length, and its labels when shown.
struct BarLevel
{
    // While this is false only splitting is filled in; show stays false, so code that tests show
    // alone skips the level too.
    bool on = false;
    bool show = false;
    int splitting = 0;
    double dash = 0;
    double width = 0; // the part of the label column it needs
    int digits = 0;
    QFont font;
    QColor dashColour;
    QColor textColour;
};

// A level counts only when the one above it does. The first needs a non-zero division count, the
// others more than 1, since a single division adds no tick. Counts of 4, 1 and 5 leave only the
// first on.
std::array<BarLevel, 3> BarLevelsOf(const zm_gauge_parts::Ticks& s)
{
    const std::array<TickLevel, 3> stored = TickLevelsOf(s);
    std::array<BarLevel, 3> l;
    for (int k = 0; k < 3; ++k) {
        const TickLevel& t = stored[k];
        BarLevel& level = l[k];
        level.splitting = t.splitting;
        level.on = k == 0 ? t.splitting != 0 : l[k - 1].on && t.splitting > 1;
        if (!level.on)
            continue;
        level.show = t.text;
        level.dash = t.dash;
        level.digits = WrittenDigits(t.digits);
        level.dashColour = t.dashColour;
        level.textColour = t.textColour;
        level.width = t.dash;
        if (level.show) {
            level.font = zm_text_paint::ParseFont(t.font);
            // The size is the second comma-separated field of the font string; a missing one reads
            // as 0. Size 12, 1 digit and a dash of 10 need 12 * 6 / 2 + 10 = 46. The product is
            // taken in 64 bits so that a large size does not overflow an int.
            const int size = t.font.split(QLatin1Char(','), Qt::KeepEmptyParts).value(1).toInt();
            level.width = double((static_cast<long long>(size) * (level.digits + 5)) / 2) + t.dash;
        }
    }
    return l;
}

// The inner rectangle is the scale that zones, ticks and pointer are measured on; the outer one
// adds the border.
struct Bar
{
    QRectF inner;
    QRectF outer;
    double min = 0;
    double max = 100;
};

// The bar between the label column and the pointer's strip; false when there is no room for it.
bool BarOf(const ZMInstrumentationSettings_LinearAnalogGauge& s, const QRectF& frame,
           double headingHeight, double labels, Bar* bar)
{
    const double p = s.GetSliderSize();
    const double hs = frame.height();
    if (hs - p < 0)
        return false;
    const double sb = s.GetScaleBorderThickness();
    // The pointer's strip takes two slider sizes. A frame 200 wide with labels of 60 and a slider
    // size of 20 leaves 100, so a bar 30 thick starts 60 + 50 - 15 = 95 from the left.
    const double a = frame.width() - labels - 2 * p;
    double st = s.GetScaleThickness();
    if (st + 2 * sb > a)
        st = a - 2 * sb;
    // The frame's height already excludes the heading but its top does not, so the heading is
    // added here. Half a slider size stays free above and below.
    bar->inner = QRectF(frame.left() + labels + a / 2 - st / 2, frame.top() + headingHeight + p / 2,
                        st, hs - p);
    bar->outer = bar->inner.adjusted(-sb, -sb, sb, sb);
    // A bar squeezed too thin gets fixed widths from the frame's middle, whatever the labels take.
    if (bar->outer.width() < 4 || st < 2) {
        const double x = frame.left() + frame.width() / 2;
        bar->outer = QRectF(x, bar->outer.y(), 4, bar->outer.height());
        bar->inner = QRectF(x, bar->inner.y(), 2, bar->inner.height());
    }
    return true;
}

// Shades like a lit cylinder: black at both edges, a white streak left of the centre. The caller
// reuses one gradient, so its old stops go first.
void Stops3D(QLinearGradient& g, const QColor& colour)
{
    g.setStops({});
    g.setColorAt(0, Qt::black);
    g.setColorAt(0.2, colour);
    g.setColorAt(0.3, Qt::white);
    g.setColorAt(0.4, colour);
    g.setColorAt(1, Qt::black);
}

void PaintBarAndZones(QPainter* painter, const ZMInstrumentationSettings_LinearAnalogGauge& s,
                      const Bar& bar)
{
    const QRectF& in = bar.inner;
    painter->setPen(QPen(QColor(Qt::transparent)));
    painter->setBrush(QBrush(s.GetScaleBorderColor(), Qt::SolidPattern));
    painter->drawRect(bar.outer);
    painter->setBrush(QBrush(s.GetScaleColor(), Qt::SolidPattern));
    painter->drawRect(in);
    QLinearGradient g(in.topLeft(), in.topRight());
    const auto fill = [&](const QRectF& area, const QColor& colour) {
        if (s.GetIs3D()) {
            Stops3D(g, colour);
            painter->setBrush(QBrush(g));
        } else {
            painter->setBrush(QBrush(colour, Qt::SolidPattern));
        }
        painter->drawRect(area);
    };
    if (s.GetIs3D())
        fill(in, s.GetScaleColor());
    if (s.GetZone7())
        fill(in, s.GetZone7Color());
    QPainterPath bounds;
    const std::array<Zone, 6> zones = SizedZones(s);
    // Every zone is filled from the bar's bottom, so a later one covers the lower part of those
    // before it and the first zone ends on top. In a bar 200 high, a size of 30 fills the lowest
    // 60.
    for (int k = 5; k >= 0; --k) {
        if (!zones[k].on)
            continue;
        const double z = in.height() / 100 * zones[k].size;
        const double top = in.bottom() - z;
        fill(QRectF(in.left(), top, in.width(), z), zones[k].colour);
        bounds.moveTo(in.left(), top);
        bounds.lineTo(in.right(), top);
    }
    // The boundary lines wait until all fills are done, because a later fill could cover them.
    painter->setPen(QPen(Qt::black));
    painter->setBrush(QBrush());
    painter->drawPath(bounds);
}

// Calls visit(level, index within the level's count, y) for every tick, level by level as the
// labels are written: each major tick, then the minor ones below it.
template <class Visit>
void EachBarTick(const std::array<BarLevel, 3>& l, double y0, double h, Visit&& visit)
{
    const int n1 = l[0].splitting;
    if (n1 <= 0)
        return;
    // A level that is off counts as one division, which keeps the steps and indexes of the others
    // right.
    const int n2 = l[1].on ? l[1].splitting : 1;
    const int n3 = l[2].on ? l[2].splitting : 1;
    const double s1 = h / n1;
    const double s2 = s1 / n2;
    const double s3 = s2 / n3;
    for (int i = 0; i <= n1; ++i) {
        visit(0, i, y0 + i * s1);
        if (i == n1 || !l[1].on)
            continue;
        for (int j = 0; j < n2; ++j) {
            // At j = 0 stands the major tick, already visited, but the finest ticks that follow it
            // are still due.
            if (j >= 1)
                visit(1, i * n2 + j, y0 + i * s1 + j * s2);
            if (l[2].on)
                for (int m = 1; m < n3; ++m)
                    visit(2, i * n2 * n3 + j * n3 + m, y0 + i * s1 + j * s2 + m * s3);
        }
    }
}

void PaintBarTicksAndLabels(QPainter* painter, const std::array<BarLevel, 3>& l, const Bar& bar)
{
    const double x = bar.outer.x();
    QPainterPath ticks[3];
    EachBarTick(l, bar.inner.top(), bar.inner.height(), [&](int k, int, double y) {
        ticks[k].moveTo(x - l[k].dash, y);
        ticks[k].lineTo(x, y);
    });
    // The finest level goes first, so that the thicker major ticks end on top.
    for (int k = 2; k >= 0; --k) {
        if (!l[k].on)
            continue;
        painter->setPen(QPen(QBrush(l[k].dashColour), k == 0 ? 2.0 : 1.0, Qt::SolidLine,
                             Qt::FlatCap, Qt::MiterJoin));
        painter->drawPath(ticks[k]);
    }
    if (!l[0].show && !l[1].show && !l[2].show)
        return;
    // Divisions of the whole bar per level, to match the index EachBarTick passes. Splittings of
    // 4, 5 and 2 give 4, 20 and 40; the tick at i = 1, j = 2, m = 1 is 10 + 4 + 1 = 15 of 40.
    const int counts[3] = {l[0].splitting, l[0].splitting * (l[1].on ? l[1].splitting : 1),
                           l[0].splitting * (l[1].on ? l[1].splitting : 1) *
                               (l[2].on ? l[2].splitting : 1)};
    EachBarTick(l, bar.inner.top(), bar.inner.height(), [&](int k, int index, double y) {
        if (!l[k].show)
            return;
        const QString text = LinearLabelText(index, counts[k], bar.min, bar.max, l[k].digits);
        painter->setFont(l[k].font);
        painter->setPen(QPen(l[k].textColour));
        painter->drawText(
            LinearLabelPosition(QPointF(x - l[k].dash, y), l[k].font.pixelSize(), text), text);
    });
}

void PaintPointer(QPainter* painter, const ZMInstrumentationSettings_LinearAnalogGauge& s,
                  const Bar& bar)
{
    const double v = std::max(bar.min, std::min(bar.max, s.GetCurrentValue()));
    const QRectF& in = bar.inner;
    // Needs max above min, which PaintLinearAnalogGauge ensures. In a bar 200 high from 0 to 100,
    // a value of 25 puts the tip 50 above the bottom.
    const double f = in.height() * (v - bar.min) / (bar.max - bar.min);
    const double p = s.GetSliderSize();
    const double pv = FontPixels(s.GetTextFont());
    const QPointF tip(in.x() + in.width(), in.y() + in.height() - f);
    const double t = p / 3;
    const double half = pv / 2;
    // The tip touches the bar, the shape widens over a third of the slider size, and the body ends
    // at the strip's 2 * p. The number's box is the part after the widening: for p = 30 it is 60 -
    // 10 = 50 wide.
    const QPolygonF pointer(
        {tip, QPointF(tip.x() + t, tip.y() - half), QPointF(tip.x() + 2 * p, tip.y() - half),
         QPointF(tip.x() + 2 * p, tip.y() + half), QPointF(tip.x() + t, tip.y() + half)});
    QPen pen;
    painter->setPen(pen);
    painter->setBrush(QBrush(s.GetSliderColor(), Qt::SolidPattern));
    painter->drawPolygon(pointer);
    pen.setWidth(2);
    painter->setPen(pen);
    painter->drawLine(tip, QPointF(in.x(), tip.y()));
    painter->setPen(QPen(s.GetTextColor()));
    painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    // The pointer stops at the bar's ends; the number is the value itself.
    const QString text = LabelText(s.GetCurrentValue(), s.GetDigitsAfterDecimal());
    const QRectF box(tip.x() + t, tip.y() - half, 5 * t, pv);
    zm_unreliable_look::DrawValueText(
        painter, ReadoutBox(box, QFontMetricsF(painter->font(), painter->device()), text),
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

} // namespace

// Index 0 is the top tick, so values fall as the index grows: index 1 of 4 from 0 to 100 gives 75.
// The count must not be 0; EachBarTick visits nothing in that case.
QString LinearLabelText(int index, int count, double min, double max, int digits)
{
    const double v = (double(count - index) * (max - min)) / count + min;
    return LabelText(v, digits);
}

// Estimates the text's width from its length instead of measuring it. At size 12, "100" starts 12
// * (3 / 2 + 1) = 24 left of the tick, in whole numbers, with its baseline 4 below.
QPointF LinearLabelPosition(QPointF anchor, int pixelSize, const QString& text)
{
    const int dx = pixelSize * (int(text.size()) / 2 + 1);
    const int dy = pixelSize / 3;
    return QPointF(anchor.x() - dx, anchor.y() + dy);
}

double PaintLinearAnalogGauge(QPainter* painter,
                              const ZMInstrumentationSettings_LinearAnalogGauge& s,
                              const ZMItemPaintFrame& f)
{
    const zm_item_paint::PaintScope scope(painter, s);
    const QRectF& r = f.rect;
    const double w = std::abs(r.width());
    const double h = std::abs(r.height());
    const double hH = HeadingHeight(s);
    int border = s.GetBorderThickness();
    // An item 40 by 100 with a heading of 20 limits the border to 20; a heading taller than the
    // item leaves none.
    const double limit = std::min(w, h - hH) / 2;
    if (border > limit)
        border = std::max(0, int(limit));
    PaintBackground(painter, s, r, border);
    const int u = s.GetIsFon() ? border + 2 : 2;
    const int o = s.GetIsFon() ? (border + 2) / 2 : 1;
    const QRectF frame(r.center().x() - w / 2 + o, r.center().y() - h / 2 + o, w - u, h - u - hH);
    if (s.GetIsHeading() && hH <= h) {
        painter->setPen(QPen(s.GetHeadingColor()));
        painter->setFont(zm_text_paint::ParseFont(s.GetHeadingFont()));
        painter->drawText(QRectF(frame.left(), frame.top(), frame.width(), hH),
                          Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, s.GetHeading());
    }
    const std::array<BarLevel, 3> levels = BarLevelsOf(s);
    double labels = 0;
    for (const BarLevel& l : levels)
        labels = std::max(labels, l.on ? l.width : 0.0);
    Bar bar;
    if (BarOf(s, frame, hH, labels, &bar)) {
        bar.min = s.GetMinValue();
        bar.max = s.GetMaxValue();
        // An empty or reversed range would make the pointer's divisor zero or negative.
        if (bar.min >= bar.max) {
            bar.min = 0;
            bar.max = 100;
        }
        PaintBarAndZones(painter, s, bar);
        PaintBarTicksAndLabels(painter, levels, bar);
        PaintPointer(painter, s, bar);
    }
    return scope.opacity;
}

} // namespace zm_gauges_paint
