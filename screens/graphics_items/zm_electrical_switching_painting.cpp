// The switching apparatus symbols: switch, roll-out trolley, disconnector, separator, grounding,
// grounding knife, short circuit breaker and their horizontal second forms.

#include "screens/graphics_items/zm_electrical_painting.h"
#include "screens/graphics_items/zm_electrical_painting_p.h"

#include <QPainter>

namespace zm_electrical_paint {

using namespace detail;

namespace {

// The standard colour of an earth mark.
const QColor kGroundingColour(255, 153, 0);

// R, its centre and the symbol's colour and pen width.
struct Geometry
{
    explicit Geometry(const QRectF& r)
        : L(r.left()), T(r.top()), W(r.width()), H(r.height()), CX(L + W / 2), CY(T + H / 2)
    {
    }
    double L, T, W, H, CX, CY;
};

// The frame's drawing: solid brush and pen of the colour, clip to R, the path once.
void DrawFilled(QPainter* p, const QRectF& r, const QColor& colour, double width,
                const QPainterPath& path)
{
    p->setBrush(QBrush(colour, Qt::SolidPattern));
    p->setPen(OutlinePen(colour, width));
    p->setClipRect(r, Qt::ReplaceClip);
    p->drawPath(path);
}

// Two contact bars s apart with a blade between them stopping s/12 short of each, and the
// leads from the edges to the bars (the disconnector and the separator).
QPainterPath BarsAndBlade(const Geometry& g, double s)
{
    QPainterPath path;
    AddLine(path, {g.CX, g.T}, {g.CX, g.CY - s / 2});
    AddLine(path, {g.CX - s / 2, g.CY - s / 2}, {g.CX + s / 2, g.CY - s / 2});
    AddLine(path, {g.CX, g.CY - s / 2 + s / 12}, {g.CX, g.CY + s / 2 - s / 12});
    AddLine(path, {g.CX - s / 2, g.CY + s / 2}, {g.CX + s / 2, g.CY + s / 2});
    AddLine(path, {g.CX, g.CY + s / 2}, {g.CX, g.T + g.H});
    return path;
}

// The earth mark under a knife: a stem from the lower contact bar and three shrinking bars, k
// the direction of the fixed offsets.
QPainterPath GroundPath(const Geometry& g, double s, double k)
{
    QPainterPath path;
    const double y = g.CY + s / 2;
    AddLine(path, {g.CX, y + 5 * k}, {g.CX, y + 10 * k});
    AddLine(path, {g.CX - s / 2, y + 10 * k}, {g.CX + s / 2, y + 10 * k});
    AddLine(path, {g.CX - s / 3, y + 15 * k}, {g.CX + s / 3, y + 15 * k});
    AddLine(path, {g.CX - s / 6, y + 20 * k}, {g.CX + s / 6, y + 20 * k});
    return path;
}

// The grounding knife, with the breaker's square when square is set.
template <class S>
void DrawKnife(QPainter* p, const S& s, double size, const ZMItemPaintFrame& f, bool square)
{
    const Geometry g(f.rect);
    double n = size;
    double k = 1;
    if (g.H < 0) {
        n = -n;
        k = -1;
    }
    QPainterPath knife;
    AddLine(knife, {g.CX, g.CY - g.H / 2}, {g.CX, g.CY - n / 2});
    AddLine(knife, {g.CX - n / 3, g.CY - n / 2}, {g.CX + n / 3, g.CY - n / 2});
    AddLine(knife, {g.CX, g.CY - n / 2 + 5 * k}, {g.CX, g.CY + n / 2});
    AddLine(knife, {g.CX - n / 3, g.CY + n / 2 + 5 * k}, {g.CX + n / 3, g.CY + n / 2 + 5 * k});
    QPainterPath ground = GroundPath(g, n, k);
    if (square)
        knife.addRect(g.CX, g.CY - 3, 6, 6);
    knife.closeSubpath();
    if (f.flipTopBottom) {
        knife = Mirrored(knife, {g.CX, g.CY}, 1, -1);
        ground = Mirrored(ground, {g.CX, g.CY}, 1, -1);
    }
    const QColor colour = s.GetFillingColor();
    DrawFilled(p, f.rect, colour, s.GetBorderThickness(), knife);
    if (s.GetGroundingColor() == 1)
        p->setPen(OutlinePen(kGroundingColour, s.GetBorderThickness()));
    p->drawPath(ground);
}

// The horizontal earth mark: a lead from the left edge to three vertical bars, the first the
// size from the right edge; the breaker's arrow over the last bar when arrow is set.
template <class S>
void DrawHorizontalGround(QPainter* p, const S& s, double n, const ZMItemPaintFrame& f, bool arrow)
{
    const Geometry g(f.rect);
    const double sz = g.W < 0 ? -n : n;
    const int k = g.W < 0 ? -1 : 1;
    const double x0 = g.L + g.W - sz;
    QPainterPath path;
    AddLine(path, {g.L, g.CY}, {x0, g.CY});
    AddLine(path, {x0, g.CY - sz / 2}, {x0, g.CY + sz / 2});
    AddLine(path, {x0 + 5 * k, g.CY - sz / 3}, {x0 + 5 * k, g.CY + sz / 3});
    AddLine(path, {x0 + 10 * k, g.CY - sz / 6}, {x0 + 10 * k, g.CY + sz / 6});
    if (arrow) {
        const double base = g.CY - n / 3 - 10;
        AddLine(path, {x0 + 10 * k, g.CY - n}, {x0 + 10 * k, base});
        path.moveTo(x0 + 7 * k, base);
        path.lineTo(x0 + 13 * k, base);
        path.lineTo(x0 + 10 * k, g.CY - n / 3 - 5);
        path.lineTo(x0 + 7 * k, base);
    }
    path.closeSubpath();
    if (f.flipLeftRight)
        path = Mirrored(path, {g.CX, g.CY}, -1, 1);
    DrawFilled(p, f.rect, s.GetFillingColor(), s.GetBorderThickness(), path);
}

} // namespace

void DrawSwitch(QPainter* p, const ZMElectroSettings_Switch& s, const ZMItemPaintFrame& f)
{
    const Geometry g(f.rect);
    const double sz = ClampedSize(s.GetSwitchSize(), g.W, g.H);
    QPainterPath path;
    AddLine(path, {g.CX, g.T}, {g.CX, g.CY - sz / 2});
    path.addRect(g.CX - sz / 2, g.CY - sz / 2, sz, sz);
    AddLine(path, {g.CX, g.CY + sz / 2}, {g.CX, g.T + g.H});
    DrawFilled(p, f.rect, s.GetFillingColor(), s.GetBorderThickness(), path);
}

void DrawRolley(QPainter* p, const ZMElectroSettings_Rolley& s, const ZMItemPaintFrame& f)
{
    const Geometry g(f.rect);
    const double sz = ClampedSize(s.GetRolleySize(), g.W, g.H);
    const double y1 = g.CY - sz / 2;
    const double y2 = y1 + sz;
    const double cx = g.CX;
    QPainterPath path;
    path.addRect(cx - sz / 2, y1, sz, sz);
    // Each side: the inner lead, the inner chevron, the outer one s/12 farther out, the outer
    // lead to the edge. d is the side's direction away from the square.
    const auto side = [&](double y, double d, double edge) {
        AddLine(path, {cx, y}, {cx, y + d * sz / 3});
        AddLine(path, {cx - sz / 4, y + d * sz / 6}, {cx, y + d * sz / 3});
        AddLine(path, {cx, y + d * sz / 3}, {cx + sz / 4, y + d * sz / 6});
        AddLine(path, {cx + sz / 4, y + d * (sz / 6 + sz / 12)}, {cx, y + d * (sz / 3 + sz / 12)});
        AddLine(path, {cx, y + d * (sz / 3 + sz / 12)}, {cx - sz / 4, y + d * (sz / 6 + sz / 12)});
        AddLine(path, {cx, y + d * (sz / 3 + sz / 12)}, {cx, edge});
    };
    side(y1, -1, g.T);
    side(y2, 1, g.T + g.H);
    DrawFilled(p, f.rect, s.GetFillingColor(), s.GetBorderThickness(), path);
}

void DrawDisconnector(QPainter* p, const ZMElectroSettings_Disconnector& s,
                      const ZMItemPaintFrame& f)
{
    const Geometry g(f.rect);
    const double sz = ClampedSize(s.GetDisconnectorSize(), g.W, g.H);
    DrawFilled(p, f.rect, s.GetFillingColor(), s.GetBorderThickness(), BarsAndBlade(g, sz));
}

void DrawSeparator(QPainter* p, const ZMElectroSettings_Separator& s, const ZMItemPaintFrame& f)
{
    const Geometry g(f.rect);
    QPainterPath path = BarsAndBlade(g, s.GetSeparatorSize());
    path.moveTo(g.CX, g.CY - 3);
    path.addRect(g.CX, g.CY - 3, 6, 6);
    DrawFilled(p, f.rect, s.GetFillingColor(), s.GetBorderThickness(), path);
}

void DrawGrounding(QPainter* p, const ZMElectroSettings_Grounding& s, const ZMItemPaintFrame& f)
{
    const Geometry g(f.rect);
    const double k = g.H < 0 ? -1 : 1;
    const double sz = k * s.GetGroundingSize();
    const double d = k * s.GetBorderThickness();
    const double y = g.CY + sz / 2;
    QPainterPath earth;
    AddLine(earth, {g.CX, g.T + d}, {g.CX, y});
    AddLine(earth, {g.CX - sz / 2, y}, {g.CX + sz / 2, y});
    AddLine(earth, {g.CX - sz / 3, y + 5 * k}, {g.CX + sz / 3, y + 5 * k});
    AddLine(earth, {g.CX - sz / 6, y + 10 * k}, {g.CX + sz / 6, y + 10 * k});
    earth.closeSubpath();
    QPainterPath tip;
    AddLine(tip, {g.CX, g.T + d}, {g.L + g.W, g.T + d});
    if (f.flipTopBottom) {
        earth = Mirrored(earth, {g.CX, g.CY}, 1, -1);
        tip = Mirrored(tip, {g.CX, g.CY}, 1, -1);
    }
    if (f.flipLeftRight)
        tip = Mirrored(tip, {g.CX, g.CY}, -1, 1);
    DrawFilled(p, f.rect, s.GetFillingColor(), s.GetBorderThickness(), earth);
    if (s.GetJTip())
        p->drawPath(tip);
}

void DrawGroundingKnife(QPainter* p, const ZMElectroSettings_GroundingKnife& s,
                        const ZMItemPaintFrame& f)
{
    DrawKnife(p, s, s.GetGroundingKnifeSize(), f, false);
}

void DrawBreaker(QPainter* p, const ZMElectroSettings_Breaker& s, const ZMItemPaintFrame& f)
{
    DrawKnife(p, s, s.GetBreakerSize(), f, true);
}

void DrawKnifeTwo(QPainter* p, const ZMElectroSettings_KnifeTwo& s, const ZMItemPaintFrame& f)
{
    DrawHorizontalGround(p, s, s.GetKnifeTwoSize(), f, false);
}

void DrawBreakerTwo(QPainter* p, const ZMElectroSettings_BreakerTwo& s, const ZMItemPaintFrame& f)
{
    DrawHorizontalGround(p, s, s.GetBreakerTwoSize(), f, true);
}

double PaintFramed(QPainter* painter, int transparency, bool visible,
                   void (*draw)(QPainter*, const void*), const void* context)
{
    const double opacity = visible ? (100.0 - double(transparency)) / 100.0 : 0.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setOpacity(opacity);
    // Outlines are stroked only: a brush left on the painter by whatever painted before does not
    // fill the windings, loops and frames.
    painter->setBrush(Qt::NoBrush);
    draw(painter, context);
    painter->restore();
    return opacity;
}

} // namespace zm_electrical_paint
