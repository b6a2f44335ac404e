/*
 * Draws the fire-alarm symbols with QPainter and maps a state word to their colours. GetStateColor
 * walks a priority table and returns two colour names, ColoursOf makes an outline and fill pair of
 * them, and the Draw routines lay out their figures mostly in fractions of the given rectangle, so
 * the symbols scale with it. DrawConsole takes the raw value instead and looks up its colours
 * itself. The Draw routines leave their pen and brush set on the painter, so a caller that needs
 * the old ones must save and restore it.
 */
#include "screens/graphics_items/zm_dezedo_a_painting.h"

#include <QGraphicsTextItem>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace zm_fire_alarm_paint {

namespace {

// Half of the width of 2 falls outside the path, so an outlined rectangle reaches 1 unit beyond r.
// The miter join keeps its corners sharp.
QPen outlinePen(const Colours& c, Qt::PenCapStyle cap = Qt::SquareCap)
{
    return QPen(QBrush(c.outline), 2, Qt::SolidLine, cap, Qt::MiterJoin);
}

// Fractions run from the left and the top: (0.5, 0.75) in a 40 by 40 rectangle at (10, 10) is (30,
// 40).
QPointF at(const QRectF& r, double a, double b)
{
    return QPointF(r.x() + a * r.width(), r.y() + b * r.height());
}

// The 45-degree cross of the ellipse of size W x H about c, each end 0.2 towards the centre.
void addCross(QPainterPath& path, QPointF c, double W, double H)
{
    // W / 2 times the cosine of 45 degrees, which puts the ends on the ellipse. For W = 100 this
    // is about 35.36, and the 0.2 brings the end to 35.16 from the centre.
    const double a = W * 1.4142135623730951 * 0.25;
    const double b = H * 1.4142135623730951 * 0.25;
    path.moveTo(c.x() - a + 0.2, c.y() - b + 0.2);
    path.lineTo(c.x() + a - 0.2, c.y() + b - 0.2);
    path.moveTo(c.x() + a - 0.2, c.y() - b + 0.2);
    path.lineTo(c.x() - a + 0.2, c.y() + b - 0.2);
}

// The face filled, then its outline stroked without a brush.
void faceAndOutline(QPainter* painter, const QRectF& r, const Colours& c, Qt::PenCapStyle cap)
{
    // fillRect uses neither pen nor brush of the painter. The pen and the empty brush set after it
    // stay in force on return, and DrawThermal and DrawSmoke go on drawing with them.
    painter->fillRect(r, QBrush(c.fill));
    painter->setPen(outlinePen(c, cap));
    painter->setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.addRect(r);
    painter->drawPath(outline);
}

struct StateRule
{
    quint16 bits;
    bool withReady; // and bit 0x0040
    const char* outline;
    const char* fill;
};

// The first matching row wins: 0x004A fits both the 0x0008 row and the 0x0002 row with its ready
// bit, and takes the earlier one, blue on red. The array size must equal the number of rows,
// because a zero-filled spare row would need no bits and so match any state.
constexpr std::array<StateRule, 15> kStates{{
    {0x0001, true, "#005500", "#00ff00"},
    {0x0080, false, "#0000ff", "#00ffff"},
    {0x0100, false, "#0000ff", "#00ffff"},
    {0x0008, false, "#0000ff", "#ff0000"},
    {0x0010, false, "#550000", "#ffff81"},
    {0x0020, false, "#550000", "#ffff81"},
    {0x0200, false, "#0000ff", "#ff0000"},
    {0x0004, false, "#550000", "#ffff81"},
    {0x0002, true, "#ffcc00", "#ff0001"},
    {0x0400, true, "#ffcc00", "#ff0001"},
    {0x0800, true, "#ffcc00", "#ff0001"},
    {0x1000, true, "#ffcc00", "#ff0001"},
    {0x2000, true, "#ffcc00", "#ff0001"},
    {0x4000, true, "#ffcc00", "#ff0001"},
    {0x8000, true, "#ffcc00", "#ff0001"},
}};

} // namespace

void DrawCallPoint(QPainter* painter, const QRectF& r, const Colours& c)
{
    painter->setPen(outlinePen(c));
    painter->setBrush(QBrush(c.fill));
    QPainterPath face;
    face.setFillRule(Qt::WindingFill);
    face.addRect(r);
    painter->drawPath(face);
    QPainterPath mark;
    mark.moveTo(at(r, 0.5, 0.5));
    mark.lineTo(at(r, 0.5, 0.75));
    mark.moveTo(at(r, 0.25, 0.25));
    // The arc runs from the left point through the bottom to the right one, a bowl that meets the
    // stem at the centre. It starts where the moveTo left off, so arcTo adds no joining line.
    mark.arcTo(QRectF(at(r, 0.25, 0), QSizeF(r.width() / 2, r.height() / 2)), 180, 180);
    painter->drawPath(mark);
}

void DrawKdrn(QPainter* painter, const QRectF& r, const Colours& c)
{
    // The diagonals enclose no area, so one drawPath can fill the face and stroke frame and cross
    // together.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(r);
    path.moveTo(r.topLeft());
    path.lineTo(r.bottomRight());
    path.moveTo(r.bottomLeft());
    path.lineTo(r.topRight());
    painter->setPen(outlinePen(c));
    painter->setBrush(QBrush(c.fill));
    painter->drawPath(path);
}

void DrawThermal(QPainter* painter, const QRectF& r, const Colours& c)
{
    faceAndOutline(painter, r, c, Qt::SquareCap);
    // Taken from the height for both axes, so the bulb stays round in a wide rectangle. At 50 by
    // 50 the radius is 5 and the stem runs from y 37.5 up to y 5.
    const double radius = r.height() / 10;
    const QPointF centre = at(r, 0.5, 0.75);
    QPainterPath thermometer;
    thermometer.addEllipse(centre, radius, radius);
    thermometer.moveTo(centre);
    thermometer.lineTo(r.x() + 0.5 * r.width(), r.y() + radius);
    painter->setBrush(QBrush(c.outline));
    painter->drawPath(thermometer);
}

void DrawPanel(QPainter* painter, const QRectF& r, const Colours& c)
{
    // The outline colour is the background here, not a border.
    painter->fillRect(r, QBrush(c.outline));
    QPainterPath figure;
    figure.setFillRule(Qt::WindingFill);
    figure.moveTo(at(r, 0.1, 0.1));
    figure.lineTo(at(r, 0.9, 0.1));
    figure.lineTo(at(r, 0.9, 0.5));
    figure.lineTo(at(r, 0.5, 0.5));
    figure.lineTo(at(r, 0.5, 0.9));
    figure.lineTo(at(r, 0.1, 0.9));
    figure.lineTo(at(r, 0.1, 0.1));
    // The transparent pen keeps the figure, a bar across the top with a leg down the left, from
    // getting an edge of its own.
    painter->setPen(QPen(QBrush(Qt::transparent), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(QBrush(c.fill));
    painter->drawPath(figure);
}

void DrawSmoke(QPainter* painter, const QRectF& r, const Colours& c)
{
    faceAndOutline(painter, r, c, Qt::FlatCap);
    // Relies on the empty brush left by faceAndOutline; with a brush set, drawPath would also fill
    // the areas between the strokes.
    QPainterPath zigzag;
    zigzag.moveTo(at(r, 0.66, 0.1));
    zigzag.lineTo(at(r, 0.33, 0.33));
    zigzag.lineTo(at(r, 0.66, 0.56));
    zigzag.lineTo(at(r, 0.33, 0.8));
    painter->drawPath(zigzag);
}

void DrawCombi(QPainter* painter, const QRectF& r, const Colours& c)
{
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRect(r);
    painter->setBrush(QBrush(c.fill));
    painter->setPen(outlinePen(c));
    painter->drawPath(body);
    QPainterPath triangle;
    triangle.moveTo(r.center());
    // The inset of 4 is fixed and does not scale. At 50 by 50 the corners are (25, 25), (46, 4)
    // and (46, 46).
    triangle.lineTo(r.right() - 4, r.y() + 4);
    triangle.lineTo(r.right() - 4, r.bottom() - 4);
    triangle.lineTo(r.center());
    painter->setBrush(QBrush(c.outline));
    painter->drawPath(triangle);
}

void DrawLightAnnunciator(QPainter* painter, const QRectF& r, const Colours& c)
{
    QPainterPath path;
    path.addEllipse(r);
    addCross(path, r.center(), r.width(), r.height());
    painter->setBrush(QBrush(c.fill));
    painter->setPen(outlinePen(c));
    painter->drawPath(path);
}

void DrawSoundAnnunciator(QPainter* painter, const QRectF& r, const Colours& c)
{
    const QRectF magnet(r.x() + r.width() / 5, r.y() + r.height() / 3, r.width() / 5,
                        r.height() / 3);
    QPainterPath path;
    path.addRect(magnet);
    // The horn is left open at the magnet, whose right edge is already stroked; filling closes it
    // all the same.
    path.moveTo(magnet.topRight());
    path.lineTo(at(r, 0.8, 0));
    path.lineTo(at(r, 0.8, 1));
    path.lineTo(magnet.bottomRight());
    painter->setBrush(QBrush(c.fill));
    painter->setPen(outlinePen(c));
    painter->drawPath(path);
}

void DrawCombiAnnunciator(QPainter* painter, const QRectF& r, const Colours& c)
{
    QPainterPath path;
    // Needed for the fill: under the default odd-even rule the ellipse inside the rectangle would
    // be left as a hole.
    path.setFillRule(Qt::WindingFill);
    path.addRect(r);
    path.addEllipse(r.adjusted(2, 2, -2, -2));
    // Less 4 to match the ellipse, which is inset by 2 on each side.
    addCross(path, r.center(), r.width() - 4, r.height() - 4);
    painter->setBrush(QBrush(c.fill));
    painter->setPen(outlinePen(c));
    painter->drawPath(path);
}

void DrawConsole(QPainter* painter, const QRectF& r, int value)
{
    const auto [outline, fill] = GetStateColor(quint16(value & 0xFFFF));
    painter->setPen(
        QPen(QBrush(QColor(outline)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->fillRect(r, QBrush(QColor(fill)));
    QPainterPath box;
    box.addRect(r);
    QPainterPath divider;
    divider.setFillRule(Qt::WindingFill);
    divider.moveTo(at(r, 0.25, 1));
    divider.lineTo(at(r, 0.25, 0.5));
    divider.lineTo(at(r, 1, 0.5));
    // Cleared so that the box does not paint over the face and the open divider is not filled.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(box);
    painter->drawPath(divider);
}

std::pair<QString, QString> GetStateColor(quint16 state)
{
    for (const StateRule& rule : kStates) {
        const quint16 needed = rule.withReady ? quint16(rule.bits | 0x0040) : rule.bits;
        // All needed bits must be set, and others are ignored: 0x0042 matches the 0x0002 row,
        // while 0x0002 alone matches none and falls through to black on white.
        if ((state & needed) == needed)
            return {QString::fromLatin1(rule.outline), QString::fromLatin1(rule.fill)};
    }
    return {QStringLiteral("#000000"), QStringLiteral("#ffffff")};
}

Colours ColoursOf(const std::pair<QString, QString>& names)
{
    return {QColor(names.first), QColor(names.second)};
}

QString PanelCaption()
{
    return QStringLiteral("ППКПУ");
}

// A transparency of 30 gives 0.7. The result is not clamped here, so -50 gives 1.5.
double Opacity(int transparency, bool visible)
{
    // In double: a stored transparency may be any int.
    return visible ? (100.0 - transparency) / 100.0 : 0.0;
}

void PlaceLabel(QGraphicsTextItem* label, const QString& text, const QRectF& r)
{
    // The text must be set before the label is measured, since its bounding rectangle depends on
    // it. Over a symbol 50 wide at the origin, a label of 80 by 24 goes to (-15, -29), hanging
    // over equally on both sides.
    label->setPlainText(text);
    label->setDefaultTextColor(Qt::black);
    const QRectF l = label->boundingRect();
    label->setPos(r.x() + r.width() / 2 - l.width() / 2, r.y() - l.height() - 5);
}

} // namespace zm_fire_alarm_paint
