#include "screens/graphics_items/zm_ventilation_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"

#include <QPainter>
#include <QTransform>

#include <cstdint>
#include <tuple>

namespace zm_ventilation_paint {

namespace {

using Wide = std::int64_t;

// The rectangle, its sign factors and the look's sizes as wide integers: every product of a
// whole-number size with a sign stays exact and cannot overflow.
struct Quantities
{
    Quantities(const QRectF& r, const DuctLook& look)
        : x(r.left()), y(r.top()), w(r.width()), h(r.height()), sx(w < 0 ? -1 : 1),
          sy(h < 0 ? -1 : 1), t(look.thickness), a(look.width), b(look.height), bw(look.backWidth),
          bh(look.backHeight)
    {
    }
    double x, y, w, h;
    Wide sx, sy;
    double t;
    Wide a, b, bw, bh;
};

double D(Wide v)
{
    return static_cast<double>(v);
}

QPolygonF Quad(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    return QPolygonF({p0, p1, p2, p3, p0});
}

void AddQuad(QPainterPath& path, const QPolygonF& points)
{
    path.moveTo(points[0]);
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
}

// Runs slat(i) for i = 1, 2, ... while the count exceeds i, at most kMaxSlats times.
template <class Slat> void ForEachSlat(double count, const Slat& slat)
{
    for (int i = 1; i <= kMaxSlats && count > double(i); ++i)
        slat(Wide(i));
}

// The eight corners of a box: front top left, front top right, front bottom right, front
// bottom left, then the same four of the back face.
struct Corners
{
    QPointF ftl, ftr, fbr, fbl, btl, btr, bbr, bbl;
};

// Boxes along X: the front face stands on the rectangle's bottom edge, the back face is moved
// right and up by the element width; the insert stands across the middle of the width.
void XboxPaths(const Quantities& q, const DuctLook& look, DuctPaths& out)
{
    const double R = q.x + q.w, B = q.y + q.h;
    const double X0 = q.x + D(q.sx) * q.t, X1 = q.x + D(q.sx * q.a);
    const double X2 = R - D(q.sx * q.a), X3 = R - D(q.sx) * q.t;
    const double Y0 = B - D(q.sy * (q.a + q.b)) + D(q.sy) * q.t, Y1 = B - D(q.sy * q.b);
    const double Y2 = B - D(q.sy * q.a), Y3 = B - D(q.sy) * q.t;
    out.faces[Back] = Quad({X3, Y2}, {X1, Y2}, {X1, Y0}, {X3, Y0});
    out.faces[Left] = Quad({X1, Y0}, {X1, Y2}, {X0, Y3}, {X0, Y1});
    out.faces[Bottom] = Quad({X0, Y3}, {X1, Y2}, {X3, Y2}, {X2, Y3});
    out.faces[Front] = Quad({X0, Y1}, {X2, Y1}, {X2, Y3}, {X0, Y3});
    out.faces[Right] = Quad({X2, Y1}, {X3, Y0}, {X3, Y2}, {X2, Y3});
    out.faces[Top] = Quad({X1, Y0}, {X3, Y0}, {X2, Y1}, {X0, Y1});

    const double cx = 0.5 * q.w + q.x;
    const double g = D(q.sx * (q.a / 2));
    if (look.insert == Insert::Grid) {
        AddQuad(out.insert, Quad({cx - g, Y1}, {cx + g, Y0}, {cx + g, Y2}, {cx - g, Y3}));
    } else if (look.insert == Insert::Shutter) {
        const double ay = D(q.sy * q.a), by = D(q.sy * q.b), ky = D(q.sy) * q.t;
        AddQuad(out.insert, Quad({cx - g, B - by}, {cx + g, ((B - ay) - by) + ky}, {cx + g, B - ay},
                                 {cx - g, B - ky}));
        const double n = look.shutterCount;
        ForEachSlat(n, [&](Wide i) {
            const double s = (D(q.b) / n) * D(q.sy * i);
            out.slats.emplace_back(cx - g, B - s, cx + g, (B - s) - ay);
        });
    }
}

// Indexes of the corners of Corners, in its order.
enum CornerIndex
{
    FTL,
    FTR,
    FBR,
    FBL,
    BTL,
    BTR,
    BBR,
    BBL,
};

void FacesFrom(const Corners& c, const int (&order)[6][4], DuctPaths& out)
{
    const QPointF points[8] = {c.ftl, c.ftr, c.fbr, c.fbl, c.btl, c.btr, c.bbr, c.bbl};
    for (int face = 0; face < 6; ++face) {
        const int* p = order[face];
        out.faces[face] = Quad(points[p[0]], points[p[1]], points[p[2]], points[p[3]]);
    }
}

// Boxes along Y: the front face hangs from the element height below the top to the bottom
// edge, the back face is moved right and up by the element height; the insert lies across the
// middle of the height.
void YboxPaths(const Quantities& q, const DuctLook& look, DuctPaths& out)
{
    const double ax = D(q.sx * q.a), bx = D(q.sx * q.b), abx = D(q.sx * (q.a + q.b));
    const double by = D(q.sy * q.b), kx = q.t * D(q.sx), ky = q.t * D(q.sy);
    const double bottom = q.y + q.h;
    Corners c;
    c.ftl = {q.x + kx, q.y + by};
    c.ftr = {q.x + ax, q.y + by};
    c.fbr = {q.x + ax, bottom - ky};
    c.fbl = {q.x + kx, bottom - ky};
    c.btl = {q.x + bx, q.y + ky};
    c.btr = {(q.x + abx) - kx, q.y + ky};
    c.bbr = {(q.x + abx) - kx, bottom - by};
    c.bbl = {q.x + bx, bottom - by};
    static const int order[6][4] = {{BTL, BTR, BBR, BBL}, {FTL, BTL, BBL, FBL},
                                    {BBL, BBR, FBR, FBL}, {FBL, FTL, FTR, FBR},
                                    {FTR, BTR, BBR, FBR}, {BTL, BTR, FTR, FTL}};
    FacesFrom(c, order, out);
    if (look.insert == Insert::None)
        return;
    const double hy = D(q.sy * (q.b / 2)), cy = q.y + 0.5 * q.h;
    AddQuad(out.insert, Quad({q.x + kx, cy + hy}, {q.x + bx, cy - hy}, {(q.x + abx) - kx, cy - hy},
                             {q.x + ax, cy + hy}));
    if (look.insert == Insert::Shutter) {
        const double n = look.shutterCount;
        ForEachSlat(n, [&](Wide i) {
            const double s = D(q.sx * i) * (D(q.a) / n);
            out.slats.emplace_back(q.x + s, cy + hy, (q.x + s) + bx, cy - hy);
        });
    }
}

// Boxes along Z: the front face sits in the lower left corner, the back face of the same size
// in the upper right corner of the square the rectangle's height spans; the insert cuts the
// box at half its height.
void ZboxPaths(const Quantities& q, const DuctLook& look, DuctPaths& out)
{
    const Wide p = q.sx * q.sy;
    const double A = D(q.a * q.sx), B = D(q.b * q.sy);
    const double kx = D(p) * q.t, ky = D(q.sy) * q.t, hx = D(p) * q.h;
    const double bottom = q.y + q.h, far = q.x + hx;
    Corners c;
    c.ftl = {q.x + kx, bottom - B};
    c.ftr = {q.x + A, bottom - B};
    c.fbr = {q.x + A, bottom - ky};
    c.fbl = {q.x + kx, bottom - ky};
    c.btl = {far - A, q.y + ky};
    c.btr = {far - kx, q.y + ky};
    c.bbr = {far - kx, q.y + B};
    c.bbl = {far - A, q.y + B};
    static const int order[6][4] = {{BTL, BTR, BBR, BBL}, {FBL, FTL, BTL, BBL},
                                    {FBL, BBL, BBR, FBR}, {FBL, FTL, FTR, FBR},
                                    {FBR, FTR, BTR, BBR}, {FTL, BTL, BTR, FTR}};
    FacesFrom(c, order, out);
    if (look.insert == Insert::None)
        return;
    const double Bh = D((q.b / 2) * q.sy);
    AddQuad(out.insert, Quad({q.x + kx, bottom - Bh}, {far - A, q.y + Bh}, {far - kx, q.y + Bh},
                             {q.x + A, bottom - Bh}));
    if (look.insert == Insert::Shutter) {
        const double n = look.shutterCount;
        ForEachSlat(n, [&](Wide i) {
            const double Di = D(q.sx * i) * (D(q.a) / n);
            out.slats.emplace_back(q.x + Di, bottom - Bh, (far - A) + Di, q.y + Bh);
        });
    }
}

// Transitions along X: the back-sized end stands at the left edge, the element-sized end at
// the right edge, both on the bottom edge.
void XtransitPaths(const Quantities& q, DuctPaths& out)
{
    const double L = q.x, W = q.w, B = q.y + q.h, t = q.t;
    const double sx = D(q.sx), sy = D(q.sy);
    const QPointF P1(L + t * sx, B - t * sy), P2(L + t * sx, B - D(q.bh * q.sy));
    const QPointF P3(L + D(q.bw * q.sx), B - D((q.bw + q.bh) * q.sy) + t * sy);
    const QPointF P4(L + D(q.bw * q.sx), B - D(q.bw * q.sy));
    const double nearX = L + W - D(q.a * q.sx), farX = L + W - t * sx;
    const QPointF P5(nearX, B - t * sy), P6(nearX, B - D(q.b * q.sy));
    const QPointF P7(farX, B - D((q.a + q.b) * q.sy)), P8(farX, B - D(q.a * q.sy));
    const QPointF P9(nearX, B);
    out.faces[Back] = Quad(P8, P4, P3, P7);
    out.faces[Left] = Quad(P3, P4, P1, P2);
    out.faces[Bottom] = Quad(P1, P4, P8, P9);
    out.faces[Front] = Quad(P2, P6, P5, P1);
    out.faces[Right] = Quad(P6, P7, P8, P9);
    out.faces[Top] = Quad(P3, P7, P6, P2);
}

// The first transition along Y: the element-sized opening lies on the bottom edge, the
// back-sized one hangs from the top edge, centred over the lower one's back edge.
void YtransitOnePaths(const Quantities& q, DuctPaths& out)
{
    const double L = q.x, T = q.y, H = q.h, t = q.t;
    const double sx = D(q.sx), sy = D(q.sy);
    const Wide hw = (q.a * q.sx) / 2, hb = (q.bw * q.sx) / 2;
    const double xa = L + D(q.b * q.sx + hw - hb), xb = L + D(q.b * q.sx + hw + hb);
    const QPointF P1(xa, T + t * sy), P2(xb, T + t * sy), P3(xa, T + D(q.bh * q.sy));
    const QPointF P4(xa - D(q.bh * q.sx), T + D(q.bh * q.sy));
    const QPointF P5(L + t * sx, T + H - t * sy), P6(L + D(q.a * q.sx), T + H - t * sy);
    const QPointF P7(L + D(q.b * q.sx + q.a * q.sx) - t * sx, T + H - D(q.b * q.sy));
    const QPointF P8(L + D(q.b * q.sx), T + H - D(q.b * q.sy));
    const QPointF P9(xa + D(q.bw * q.sx), T + t * sy);
    out.faces[Back] = Quad(P1, P2, P7, P8);
    out.faces[Left] = Quad(P5, P8, P1, P4);
    out.faces[Bottom] = Quad(P8, P7, P6, P5);
    out.faces[Front] = Quad(P5, P4, P3, P6);
    out.faces[Right] = Quad(P6, P7, P9, P3);
    out.faces[Top] = Quad(P1, P2, P3, P4);
}

// Transitions along Z: the element-sized front face in the lower left corner, the back-sized
// back face in the upper right corner of the square the height spans.
void ZtransitPaths(const Quantities& q, DuctPaths& out)
{
    const double L = q.x, T = q.y, H = q.h, t = q.t;
    const double sy = D(q.sy), p = D(q.sx * q.sy);
    const QPointF F1(L + t * p, T + H - t * sy), F2(L + t * p, T + H - D(q.b * q.sy));
    const QPointF F3(L + D(q.a * q.sx), T + H - D(q.b * q.sy));
    const QPointF F4(L + D(q.a * q.sx), T + H - t * sy);
    const double far = L + H * p;
    const QPointF B1(far - D(q.bw * q.sx), T + t * sy), B2(far - t * p, T + t * sy);
    const QPointF B3(far - t * p, T + D(q.bh * q.sy)), B4(far - D(q.bw * q.sx), T + D(q.bh * q.sy));
    out.faces[Back] = Quad(B1, B2, B3, B4);
    out.faces[Left] = Quad(F1, F2, B1, B4);
    out.faces[Bottom] = Quad(F1, B4, B3, F4);
    out.faces[Front] = Quad(F1, F2, F3, F4);
    out.faces[Right] = Quad(F4, F3, B2, B3);
    out.faces[Top] = Quad(F2, B1, B2, F3);
}

// The second transition along Y: the back-sized opening hangs from the top edge at the left,
// the element-sized one lies on the bottom edge, its back edge centred under the upper one.
void YtransitTwoPaths(const Quantities& q, DuctPaths& out)
{
    const double L = q.x, T = q.y, H = q.h, t = q.t;
    const double sx = D(q.sx), sy = D(q.sy);
    const Wide hb = (q.bw * q.sx) / 2, hw = (q.a * q.sx) / 2;
    const double ux = L + D(q.bh * q.sx);
    const QPointF U1(ux, T + t * sy), U2(ux + D(q.bw * q.sx) - t * sx, T + t * sy);
    const QPointF D1(ux + D(hb + hw), T + H - D(q.b * q.sy));
    const QPointF D2(ux + D(hb - hw), T + H - D(q.b * q.sy));
    const QPointF Q0(L, T + D(q.bh * q.sy)), Q1(L + t * sx, T + D(q.bh * q.sy));
    const QPointF Q2(L + D(q.b * q.sx), T + H - t * sy);
    const QPointF Q3(L + D(q.a * q.sx + q.b * q.sx), T + H - t * sy);
    const QPointF Q4(L + D(q.bw * q.sx), T + D(q.bh * q.sy));
    out.faces[Back] = Quad(U1, U2, D1, D2);
    out.faces[Left] = Quad(Q1, U1, D2, Q2);
    out.faces[Bottom] = Quad(D2, D1, Q3, Q2);
    // The front face starts on the rectangle's edge, not on the corner the left face shares.
    out.faces[Front] = Quad(Q0, Q4, Q3, Q2);
    out.faces[Right] = Quad(Q4, U2, D1, Q3);
    out.faces[Top] = Quad(Q1, U1, U2, Q4);
}

QTransform MirrorAbout(const QRectF& r, double sx, double sy)
{
    const QPointF c(r.left() + 0.5 * r.width(), r.top() + 0.5 * r.height());
    return QTransform().translate(c.x(), c.y()).scale(sx, sy).translate(-c.x(), -c.y());
}

// Saves the painter, switches antialiasing on, sets the opacity and clips to r; restores on
// exit.
class DuctScope
{
public:
    DuctScope(QPainter* painter, int transparency, bool visible, const QRectF& r)
        : m_pPainter(painter), opacity(zm_item_paint::Opacity(transparency, visible))
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setOpacity(opacity);
        painter->setClipRect(r, Qt::ReplaceClip);
    }
    ~DuctScope() { m_pPainter->restore(); }
    DuctScope(const DuctScope&) = delete;
    DuctScope& operator=(const DuctScope&) = delete;

private:
    QPainter* m_pPainter;

public:
    const double opacity;
};

} // namespace

Qt::BrushStyle GrilleStyle(int fillingStyle)
{
    return fillingStyle >= 0 && fillingStyle <= 12 ? Qt::BrushStyle(fillingStyle + 1)
                                                   : Qt::DiagCrossPattern;
}

DuctPaths BuildPaths(Shape shape, const QRectF& r, const DuctLook& look)
{
    const Quantities q(r, look);
    DuctPaths paths;
    switch (shape) {
    case Shape::Xbox:
        XboxPaths(q, look, paths);
        break;
    case Shape::Ybox:
        YboxPaths(q, look, paths);
        break;
    case Shape::Zbox:
        ZboxPaths(q, look, paths);
        break;
    case Shape::XtransitOne:
        XtransitPaths(q, paths);
        break;
    case Shape::YtransitOne:
        YtransitOnePaths(q, paths);
        break;
    case Shape::ZtransitOne:
        ZtransitPaths(q, paths);
        break;
    case Shape::YtransitTwo:
        YtransitTwoPaths(q, paths);
        break;
    }
    return paths;
}

void Mirror(DuctPaths& paths, const ZMItemPaintFrame& f)
{
    for (const auto& [on, sx, sy] :
         {std::tuple{f.flipLeftRight, -1.0, 1.0}, std::tuple{f.flipTopBottom, 1.0, -1.0}}) {
        if (!on)
            continue;
        const QTransform mirror = MirrorAbout(f.rect, sx, sy);
        for (QPolygonF& face : paths.faces)
            face = mirror.map(face);
        paths.insert = mirror.map(paths.insert);
        for (QLineF& slat : paths.slats)
            slat = mirror.map(slat);
    }
}

double PaintDuct(QPainter* painter, Shape shape, const DuctLook& look, const ZMItemPaintFrame& f)
{
    const DuctScope scope(painter, look.transparency, look.visible, f.rect);
    painter->setPen(QPen(QBrush(look.border, Qt::SolidPattern), look.thickness, Qt::SolidLine,
                         Qt::FlatCap, Qt::BevelJoin));
    DuctPaths paths = BuildPaths(shape, f.rect, look);
    Mirror(paths, f);

    QBrush insertBrush(look.insertColour, Qt::SolidPattern);
    if (look.insert == Insert::Grid)
        insertBrush.setStyle(GrilleStyle(look.fillingStyle));
    QBrush faceBrush(look.colours[Back], Qt::SolidPattern);
    for (int face = Back; face <= Top; ++face) {
        if (face == Front && look.insert != Insert::None && look.insertShown) {
            painter->setBrush(insertBrush);
            painter->drawPath(paths.insert);
            // Lines stroked one by one: in the filled path a thousand slats across a large
            // element held the paint for seconds.
            painter->drawLines(paths.slats.data(), int(paths.slats.size()));
        }
        faceBrush.setColor(look.colours[face]);
        painter->setBrush(faceBrush);
        if (look.shown[face]) {
            QPainterPath path;
            AddQuad(path, paths.faces[face]);
            painter->drawPath(path);
        }
    }
    return scope.opacity;
}

QPolygonF SlantedFace(const QRectF& r, double t)
{
    const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
    const double sx = W < 0 ? -1 : 1, sy = H < 0 ? -1 : 1;
    const double k = W * sx - H * sy;
    return Quad({L + t * sx, T + H - t * sy}, {L + k * sx, T + H - t * sy},
                {L + W - t * sx, T + t * sy}, {L + W - k * sx, T + t * sy});
}

QPainterPath SideLines(const QRectF& r, double t)
{
    const double inset = 0.3 * t;
    QPainterPath lines;
    for (double x : {r.left() + inset, r.left() + r.width() - inset}) {
        lines.moveTo(x, r.top() + inset);
        lines.lineTo(x, r.top() + r.height() - inset);
    }
    return lines;
}

double PaintSlantedElement(QPainter* painter, const ZMVentilationSettings_XYZelem& s,
                           const ZMItemPaintFrame& f)
{
    const DuctScope scope(painter, s.Transparency(), s.Visibility(), f.rect);
    const double t = s.GetBorderThickness();
    painter->setPen(QPen(QBrush(s.GetBorderColor(), Qt::SolidPattern), t,
                         zm_item_paint::DashStyle(s.BorderStyle()), Qt::RoundCap, Qt::BevelJoin));
    QBrush brush(s.GetFillingColor(), Qt::SolidPattern);
    painter->setBrush(brush);

    DuctPaths paths;
    AddQuad(paths.insert, SlantedFace(f.rect, t));
    Mirror(paths, f);
    painter->setClipRect(f.rect, Qt::ReplaceClip);
    painter->drawPath(paths.insert);

    // Where a tall element is cut by the rectangle's sides, the side lines draw its outline
    // along the cuts: only their parts inside the face show.
    brush.setColor(Qt::transparent);
    painter->setBrush(brush);
    painter->setClipPath(paths.insert, Qt::ReplaceClip);
    painter->drawPath(SideLines(f.rect, t));
    return scope.opacity;
}

} // namespace zm_ventilation_paint
