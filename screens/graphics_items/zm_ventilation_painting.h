#pragma once

// The painting of the ventilation duct elements, shared by the editor's items and the runtime's.
// A duct piece is six quadrilateral faces of a box in oblique projection (back, left, bottom,
// front, right, top, filled in that order, each with its own colour and visibility flag and all
// outlined with one border pen); grids and shutters add a seventh path, the grille or the plate,
// filled between the bottom and the front face, a shutter's slats stroked over its plate. The YZ
// element is one slanted face with its own border style.
//
// Every size comes from the settings as they are, without clamping: negative rectangle sides turn
// the offsets round, sizes larger than the rectangle are cut by the clip to it. Whole-number
// sizes are taken as ints and their products with the sign factors formed as wide integers, so
// no stored value can overflow them.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; an unknown fill pattern or border style draws the fallback its table names, a
// slat count of 1 or less (or not a number) draws the plate alone.

#include "screens/graphics_items/zm_item_paint_frame.h"
#include "screens/graphics_items_settings/zm_ventilation_settings.h"

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <type_traits>
#include <vector>

class QPainter;

namespace zm_ventilation_paint {

// The outline of each kind's faces. The two kinds of transition along X share one outline, and
// so do those along Z.
enum class Shape
{
    Xbox,
    Ybox,
    Zbox,
    XtransitOne,
    YtransitOne,
    ZtransitOne,
    YtransitTwo,
};

// What a grid or shutter adds to its box.
enum class Insert
{
    None,
    Grid,
    Shutter,
};

// The values one faced paint reads, gathered from the settings.
struct DuctLook
{
    double thickness = 2.0;
    int width = 0; // the element width and height, and a transition's back width and height
    int height = 0;
    int backWidth = 0;
    int backHeight = 0;
    QColor border;
    // back, left, bottom, front, right, top: fill colours and whether each is drawn.
    std::array<QColor, 6> colours;
    std::array<bool, 6> shown{};
    int transparency = 0;
    bool visible = true;
    Insert insert = Insert::None;
    QColor insertColour;
    int fillingStyle = 13;
    double shutterCount = 0;
    bool insertShown = false;
};

// Fill order of the six faces.
enum Face
{
    Back,
    Left,
    Bottom,
    Front,
    Right,
    Top,
};

// The paths of one paint, before the mirrors: each face as its five points (the last repeats
// the first), the insert as a path (plate or grille) and a shutter's slats as lines over it.
struct DuctPaths
{
    std::array<QPolygonF, 6> faces;
    QPainterPath insert;
    std::vector<QLineF> slats;
};

// The most slats one paint draws: a count far above what the property sheet offers (1 to 32)
// can only come from a damaged file and would otherwise stall the paint.
constexpr int kMaxSlats = 1024;

// The paths of a shape on rectangle r, unmirrored.
DuctPaths BuildPaths(Shape shape, const QRectF& r, const DuctLook& look);
// Mirrors every path: left to right about r's vertical centre line when flipLeftRight, then
// top to bottom when flipTopBottom.
void Mirror(DuctPaths& paths, const ZMItemPaintFrame& f);
// FillingStyle to brush style: 0 to 12 the Qt styles 1 to 13, anything else the diagonal cross.
Qt::BrushStyle GrilleStyle(int fillingStyle);

// Paints a faced piece and returns the opacity it painted with.
double PaintDuct(QPainter* painter, Shape shape, const DuctLook& look, const ZMItemPaintFrame& f);

// The YZ element's face and its two side lines on r, unmirrored.
QPolygonF SlantedFace(const QRectF& r, double thickness);
QPainterPath SideLines(const QRectF& r, double thickness);

double PaintSlantedElement(QPainter* painter, const ZMVentilationSettings_XYZelem& s,
                           const ZMItemPaintFrame& f);

// The look of a faced settings object: the sizes, colours and flags every faced kind has, then
// the grid's or the shutter's own.
template <class S> DuctLook LookOf(const S& s)
{
    DuctLook look;
    look.thickness = s.GetBorderThickness();
    look.width = static_cast<int>(s.GetElemWidth());
    look.height = static_cast<int>(s.GetElemHeight());
    look.border = s.GetBorderColor();
    look.colours = {s.GetBackColor(),  s.GetLeftColor(),  s.GetBottomColor(),
                    s.GetFrontColor(), s.GetRightColor(), s.GetTopColor()};
    look.shown = {s.BackFaceVisibility(),  s.LeftFaceVisibility(),  s.BottomFaceVisibility(),
                  s.FrontFaceVisibility(), s.RightFaceVisibility(), s.TopFaceVisibility()};
    look.transparency = s.Transparency();
    look.visible = s.Visibility();
    if constexpr (std::is_base_of_v<zm_ventilation_parts::BackSize, S>) {
        look.backWidth = static_cast<int>(s.GetBackWidth());
        look.backHeight = static_cast<int>(s.GetBackHeight());
    }
    if constexpr (std::is_base_of_v<zm_ventilation_parts::Grid, S>) {
        look.insert = Insert::Grid;
        look.insertColour = s.GetGridColor();
        look.fillingStyle = s.FillingStyle();
        look.insertShown = s.GridVisibility();
    }
    if constexpr (std::is_base_of_v<zm_ventilation_parts::Shutter, S>) {
        look.insert = Insert::Shutter;
        look.insertColour = s.GetShutterColor();
        look.shutterCount = s.GetShutterCount();
        look.insertShown = s.ShutterVisibility();
    }
    return look;
}

// The routine an item of settings S with outline kShape calls.
template <Shape kShape, class S>
double Paint(QPainter* painter, const S& s, const ZMItemPaintFrame& f)
{
    return PaintDuct(painter, kShape, LookOf(s), f);
}

} // namespace zm_ventilation_paint
