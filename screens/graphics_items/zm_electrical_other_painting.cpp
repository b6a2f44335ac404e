// The shut-off valve, unit, condition and bus symbols.

#include "screens/graphics_items/zm_electrical_painting.h"
#include "screens/graphics_items/zm_electrical_painting_p.h"
#include "screens/graphics_items/zm_text_painting.h"

#include <QPainter>

#include <cstdint>

namespace zm_electrical_paint {

using namespace detail;

namespace {

// The filled symbol of the valve and the unit: solid brush and pen of the filling colour, clipped
// to R.
template <class S>
void DrawSolid(QPainter* p, const S& s, const QRectF& r, const QPainterPath& path)
{
    const QColor colour = s.GetFillingColor();
    p->setBrush(QBrush(colour, Qt::SolidPattern));
    p->setPen(OutlinePen(colour, s.GetBorderThickness()));
    // Cuts the outer half of the pen where the symbol fills R: at thickness 4, 2 units are lost
    // along that edge.
    p->setClipRect(r, Qt::ReplaceClip);
    p->drawPath(path);
}

int ConditionFlags(int alignment)
{
    // Only 0 and 2 leave the centre, so an out-of-range stored code is centred like 1.
    const int horizontal = alignment == 0   ? Qt::AlignLeft
                           : alignment == 2 ? Qt::AlignRight
                                            : Qt::AlignHCenter;
    return horizontal | Qt::AlignVCenter | Qt::TextWordWrap;
}

} // namespace

void DrawArmature(QPainter* p, const ZMElectroSettings_Armature& s, const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double cx = R.center().x();
    const double cy = R.center().y();
    // The height is tested first, so in a 20 by 40 rectangle a size of 50 gives 40, wider than the
    // item, and the clip in DrawSolid trims the sides.
    const double side = ClampedSize(s.GetArmatureSize(), R.width(), R.height());
    const double left = cx - side / 2;
    const double top = cy - side / 2;
    const double right = left + side;
    const double bottom = top + side;
    QPainterPath path;
    AddLine(path, {cx, R.top()}, {cx, top});
    // The corner order makes the two slanted strokes cross at the centre, leaving two triangles
    // that meet there. Going round the corners in turn would fill a square.
    path.moveTo(left, top);
    path.lineTo(right, top);
    path.lineTo(left, bottom);
    path.lineTo(right, bottom);
    path.lineTo(left, top);
    AddLine(path, {cx, bottom}, {cx, R.top() + R.height()});
    DrawSolid(p, s, R, path);
}

void DrawAgregat(QPainter* p, const ZMElectroSettings_Agregat& s, const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double cx = R.center().x();
    const double cy = R.center().y();
    const double d = ClampedSize(s.GetAgregatSize(), R.width(), R.height());
    const double r = d / 2;
    QPainterPath path;
    // The leads stop at the circle's edge; when the diameter equals the height they shrink to
    // nothing.
    AddLine(path, {cx, R.top()}, {cx, cy - r});
    path.addEllipse(cx - r, cy - r, d, d);
    AddLine(path, {cx, cy + r}, {cx, R.top() + R.height()});
    DrawSolid(p, s, R, path);
}

void DrawCondition(QPainter* p, const ZMElectroSettings_Condition& s, const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double x = R.left(), y = R.top(), w = R.width(), h = R.height();
    QPainterPath frame;
    frame.moveTo(x, y);
    frame.lineTo(x + w, y);
    frame.lineTo(x + w, y + h);
    frame.lineTo(x, y + h);
    frame.lineTo(x, y);
    // Normalises a negative width or height for the text: x = 100, w = -40 gives a box from 60 to
    // 100.
    const QRectF textRect((0.5 * w + x) - 0.5 * std::abs(w), (0.5 * h + y) - 0.5 * std::abs(h),
                          std::abs(w), std::abs(h));
    p->setPen(OutlinePen(s.GetFillingColor(), s.GetBorderThickness()));
    p->setClipRect(R, Qt::ReplaceClip);
    p->drawPath(frame);
    // drawText takes its colour from the pen, so the frame must be stroked before this change.
    p->setPen(QPen(s.GetTextColor()));
    // The text items' font rule: family, styles, points at the primary screen's resolution.
    p->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
    p->drawText(textRect, ConditionFlags(s.GetAlignment()), s.GetText());
}

QVector<int> BusMarkLefts(const QRectF& r, int size, int step, double thickness)
{
    const int S = size <= 2 ? 3 : size;
    const int M = step <= 2 ? 3 : step;
    const double B = thickness;
    QVector<int> lefts;
    int left = Truncated((r.left() + B) + S);
    // The first mark is listed before any limit test, so the result is never empty, even for a
    // rectangle too narrow to hold it.
    lefts << left;
    const double limit = ((r.width() + r.left()) - S) - B;
    constexpr int kMostMarks = 100000;
    while (limit > left && lefts.size() < kMostMarks) {
        const std::int64_t right = std::int64_t(left) + S - 1;
        const std::int64_t c = (left + right) / 2;
        // The step runs from a mark's whole-number centre to the next left edge, less an eighth of
        // the thickness. With left 0, width 100, size 10, step 20 and thickness 4, the row is 14,
        // 37, 60, 83, 106: 83 is under the limit of 86, so one more mark follows, beyond the right
        // edge.
        const int next = Truncated(double(c + M) - 0.125 * B);
        // A thickness far beyond the step would move the marks back: the row would never end.
        if (next <= left)
            break;
        left = next;
        lefts << left;
    }
    return lefts;
}

void DrawBus(QPainter* p, const ZMElectroSettings_Bus& s, const ZMItemPaintFrame& f)
{
    const QRectF& R = f.rect;
    const double B = s.GetBorderThickness();
    // A size or step of 2 or less is drawn as 3; the stored value is left alone (the paint
    // runs under the settings' read lock at run time).
    const int S = s.GetBusSize() <= 2 ? 3 : s.GetBusSize();
    const double cy = 0.5 * R.height() + R.top();
    const int top = Truncated(cy - S / 2);
    QPainterPath marks;
    // Marks overlap when the step is small against the size (size 10, step 3); the default
    // odd-even rule would leave holes there.
    marks.setFillRule(Qt::WindingFill);
    // BusMarkLefts gets the raw size and raises it by the same rule as S, so the two must change
    // together or boxes and spacing disagree.
    for (int left : BusMarkLefts(R, s.GetBusSize(), s.GetMarksStep(), B))
        marks.addEllipse(QRectF(left, top, S, S));
    QPainterPath bus;
    AddLine(bus, {R.left(), R.top() + 0.5 * R.height()},
            {R.left() + R.width(), R.top() + 0.5 * R.height()});
    p->setPen(QPen(QBrush(s.GetFillingColor(), Qt::SolidPattern), B, Qt::SolidLine, Qt::RoundCap,
                   Qt::BevelJoin));
    // Stroked before the clip is set, so the round caps can extend half the thickness past both
    // ends of R.
    p->drawPath(bus);
    p->setPen(QPen(s.GetMarkColor()));
    p->setBrush(QBrush(s.GetMarkColor(), Qt::SolidPattern));
    // Needed for the row's last mark, which can start past the right edge.
    p->setClipRect(R, Qt::ReplaceClip);
    p->drawPath(marks);
}

} // namespace zm_electrical_paint
