#pragma once

// The painting of the fire-alarm devices, one routine per symbol, shared by the editor's items and
// the runtime's. Each routine draws its device's fixed symbol into r, the item's bounding
// rectangle (normalised first), in the colours given: the editor's are the family's greens
// (kNormalColours: "#005500" outlines, "#00ff00" faces), the runtime's those of the device's state.
// Outlines are 2 units wide, centred on the edges so 1 unit lies outside r. The routines set pen
// and brush themselves and leave opacity and the painter's state to the caller (PaintScope below).
//
// The console alone shows a state: the outline and fill colours of its 16-bit state word
// (GetStateColor), the table the runtime's symbols take their state colours from too.
//
// Ownership: nothing is kept. Thread: the painter's (the GUI thread). Errors: none.

#include <QColor>
#include <QRectF>
#include <QString>

#include <utility>

class QGraphicsTextItem;
class QPainter;

namespace zm_fire_alarm_paint {

// The outline (pen) and fill colours of a symbol; the control panel fills its face in the outline
// colour and its figure in the fill colour.
struct Colours
{
    QColor outline;
    QColor fill;
};

inline const Colours kNormalColours{QColor(0x00, 0x55, 0x00), QColor(0x00, 0xff, 0x00)};
inline const Colours kNeutralColours{QColor(0x00, 0x00, 0x00), QColor(0xff, 0xff, 0xff)};

// Manual call point (8) and remote launch device (9): a square with a cup (the lower half of an
// ellipse in the upper half) on a stem from the centre down to three quarters of the height.
void DrawCallPoint(QPainter* painter, const QRectF& r, const Colours& c);
// KDRN controller (11 to 17): the rectangle crossed by both diagonals.
void DrawKdrn(QPainter* painter, const QRectF& r, const Colours& c);
// Thermal detector (6): a thermometer, a dark bulb of radius h/10 at three quarters of the
// height with its stem up to a tenth of the height.
void DrawThermal(QPainter* painter, const QRectF& r, const Colours& c);
// Control panel (1 to 5): a dark face with a light L-shaped figure, no visible outline.
void DrawPanel(QPainter* painter, const QRectF& r, const Colours& c);
// Smoke detector (7): a zigzag of three strokes with flat ends.
void DrawSmoke(QPainter* painter, const QRectF& r, const Colours& c);
// Combined detector (10): a dark triangle from the centre to the right edge, 4 units inside.
void DrawCombi(QPainter* painter, const QRectF& r, const Colours& c);
// Light annunciator (18, 22): an ellipse with its 45-degree cross.
void DrawLightAnnunciator(QPainter* painter, const QRectF& r, const Colours& c);
// Sound annunciator (19): a loudspeaker, magnet and open cone.
void DrawSoundAnnunciator(QPainter* painter, const QRectF& r, const Colours& c);
// Combined annunciator (20): the filled square with the light annunciator's disc and cross
// 2 units inside.
void DrawCombiAnnunciator(QPainter* painter, const QRectF& r, const Colours& c);
// Console: r in the colours of the low 16 bits of value, with a divider from the bottom edge at a
// quarter of the width up to half the height and on to the right edge.
void DrawConsole(QPainter* painter, const QRectF& r, int value);

// The (outline, fill) colour names of a state word: the first bit test of a fixed order that
// holds; a word that matches none is outlined black and filled white.
std::pair<QString, QString> GetStateColor(quint16 state);

// The pair of GetStateColor (or any pair of colour names) as colours.
Colours ColoursOf(const std::pair<QString, QString>& names);

// The control panel's label, the same for every panel.
QString PanelCaption();

// (100 - transparency) / 100, 0 when not visible; the painter clamps it to 0..1.
double Opacity(int transparency, bool visible);

// The device-name label: text in black, centred over r with its bottom edge 5 units above it.
void PlaceLabel(QGraphicsTextItem* label, const QString& text, const QRectF& r);

} // namespace zm_fire_alarm_paint
