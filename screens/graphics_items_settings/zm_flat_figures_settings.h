#pragma once

// The settings of the flat figures (palette group "Flat Figures"): rectangle, triangle and rhomb
// (one class), rounded rectangle, panel, contour, ellipse, container, polygon, closed curve and
// arrow. Each class is the parts it stores and its field table; the parts and the row groups that
// write them are shared, so the classes differ only in which parts they hold, their order and a
// few defaults. The convention is in zm_screen_item_settings.h.
//
// The polygon, the closed curve and the arrow keep a point list (zm_item_parts::Points).

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QPolygonF>

namespace zm_item_parts {

struct Border
{
    QColor BorderColor() const { return m_BorderColor.m_Value; }
    void setBorderColor(const QColor& colour) { m_BorderColor.m_Value = colour; }
    double BorderThickness() const { return m_dBorderThickness; }
    void setBorderThickness(double width) { m_dBorderThickness = width; }
    // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot; other values paint solid.
    int BorderStyle() const { return m_iBorderStyle; }
    void setBorderStyle(int style) { m_iBorderStyle = style; }

    ZMLinkColor m_BorderColor;
    double m_dBorderThickness = 1.0;
    int m_iBorderStyle = 0;
};

// Whether the figure is filled at all.
struct FillSwitch
{
    bool GetIsFilling() const { return m_bIsFilling; }
    void SetIsFilling(bool on) { m_bIsFilling = on; }

    bool m_bIsFilling = true;
};

struct FillingColour
{
    QColor FillingColor() const { return m_FillingColor.m_Value; }
    void setFillingColor(const QColor& colour) { m_FillingColor.m_Value = colour; }

    ZMLinkColor m_FillingColor;
};

// The fill pattern and the gradient with its light colour.
struct FillPattern
{
    // 0 solid, 1 to 13 the hatch patterns; other values paint solid.
    int FillingStyle() const { return m_iFillingStyle; }
    void setFillingStyle(int style) { m_iFillingStyle = style; }
    // 0 none, 1 horizontal linear, 2 vertical linear, 3 radial.
    int FillGradient() const { return m_iFillGradient; }
    void setFillGradient(int gradient) { m_iFillGradient = gradient; }
    QColor LightSourceColor() const { return m_LightSourceColor; }
    void setLightSourceColor(QColor colour) { m_LightSourceColor = colour; }
    // Where the light colour lies in the gradient, in per cent.
    int LightPosition() const { return m_iLightPosition; }
    void setLightPosition(int percent) { m_iLightPosition = percent; }

    int m_iFillingStyle = 0;
    int m_iFillGradient = 0;
    QColor m_LightSourceColor;
    int m_iLightPosition = 50;
};

// Only a part of the figure's height is drawn, from the bottom edge.
struct Clipping
{
    bool ClippingEnabled() const { return m_bClippingEnable; }
    int ClippingPercent() const { return m_ClippingPercent.m_Value; }

    bool m_bClippingEnable = false;
    ZMLinkInt m_ClippingPercent;
};

// The figure's outline points.
struct PointList : Points
{
    QPolygonF Polygon() const { return m_Polygon; }
    bool setPolygon(const QPolygonF& points) { return Replace(points); }
};

} // namespace zm_item_parts

// A figure that can be filled: the border, the fill switch, colour and pattern, then its own
// parts.
template <class S, class... Parts>
using ZMFilledFigureSettings =
    ZMRotatingItemSettings<S, zm_item_parts::Border, zm_item_parts::FillSwitch,
                           zm_item_parts::FillingColour, zm_item_parts::FillPattern, Parts...>;

// Rectangle (200), triangle (202) and rhombus (203).
class ZMFlatFiguresSettings
    : public ZMFilledFigureSettings<ZMFlatFiguresSettings, zm_item_parts::Clipping>
{
public:
    ZMFlatFiguresSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings>& Fields();
};

// Rounded rectangle (201): the rectangle with a corner radius in pixels.
class ZMFlatFiguresSettings_Radius
    : public ZMFilledFigureSettings<ZMFlatFiguresSettings_Radius, zm_item_parts::Clipping>
{
public:
    ZMFlatFiguresSettings_Radius() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Radius>& Fields();

    int Radius() const { return m_iRadius; }
    void setRadius(int radius) { m_iRadius = radius; }

    int m_iRadius;
};

// Panel (204): an always filled plate with bevelled edges, raised or sunken.
class ZMFlatFiguresSettings_Panel
    : public ZMRotatingItemSettings<ZMFlatFiguresSettings_Panel, zm_item_parts::Border,
                                    zm_item_parts::FillingColour>
{
public:
    ZMFlatFiguresSettings_Panel() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Panel>& Fields();

    // The base colour of the two bevel bands.
    QColor FillingBorderColor() const { return m_FillingBorderColor.m_Value; }
    void setFillingBorderColor(const QColor& colour) { m_FillingBorderColor.m_Value = colour; }
    bool Drowning() const { return m_bDrowning; }
    void setDrowning(const bool& sunken) { m_bDrowning = sunken; }
    double DrowningThickness() const { return m_dDrowningThickness; }
    void setDrowningThickness(double width) { m_dDrowningThickness = width; }

    ZMLinkColor m_FillingBorderColor;
    bool m_bDrowning;
    double m_dDrowningThickness;
};

// Contour (205): an unfilled frame.
class ZMFlatFiguresSettings_Contour
    : public ZMRotatingItemSettings<ZMFlatFiguresSettings_Contour, zm_item_parts::Border>
{
public:
    ZMFlatFiguresSettings_Contour() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Contour>& Fields();
};

// Ellipse (206): the whole ellipse at a sweep of exactly 360 degrees, a sector otherwise.
class ZMFlatFiguresSettings_Ellipse
    : public ZMFilledFigureSettings<ZMFlatFiguresSettings_Ellipse, zm_item_parts::Clipping>
{
public:
    ZMFlatFiguresSettings_Ellipse() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Ellipse>& Fields();

    // Degrees from three o'clock, counter-clockwise.
    int StartArc() const { return m_iStartArc; }
    void setStartArc(int degrees) { m_iStartArc = degrees; }
    int LengthArc() const { return m_LengthArc.m_Value; }
    void setLengthArc(int degrees) { m_LengthArc.m_Value = degrees; }

    int m_iStartArc;
    ZMLinkInt m_LengthArc;
};

// Container (207, "Capacity"): a vessel outline whose ends can be rounded.
class ZMFlatFiguresSettings_Container
    : public ZMFilledFigureSettings<ZMFlatFiguresSettings_Container, zm_item_parts::Clipping>
{
public:
    ZMFlatFiguresSettings_Container() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Container>& Fields();

    // Straight part of each side wall, in per cent of half the height.
    int EdgeHeight() const { return m_iEdgeHeight; }
    void setEdgeHeight(int percent) { m_iEdgeHeight = percent; }
    bool TopEdge() const { return m_bTopEdge; }
    void setTopEdge(bool rounded) { m_bTopEdge = rounded; }
    bool BottomEdge() const { return m_bBottomEdge; }
    void setBottomEdge(bool rounded) { m_bBottomEdge = rounded; }

    int m_iEdgeHeight;
    bool m_bTopEdge;
    bool m_bBottomEdge;
};

// Polygon (208): straight segments through the points, closed.
class ZMFlatFiguresSettings_Polygon
    : public ZMFilledFigureSettings<ZMFlatFiguresSettings_Polygon, zm_item_parts::PointList>
{
public:
    ZMFlatFiguresSettings_Polygon() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Polygon>& Fields();
};

// Closed curve (209): a smooth closed curve through the points.
class ZMFlatFiguresSettings_ClosedLine
    : public ZMFilledFigureSettings<ZMFlatFiguresSettings_ClosedLine, zm_item_parts::PointList>
{
public:
    ZMFlatFiguresSettings_ClosedLine() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_ClosedLine>& Fields();
};

// Arrow (210): always filled; its point list is only carried through the file.
class ZMFlatFiguresSettings_Arrow
    : public ZMRotatingItemSettings<ZMFlatFiguresSettings_Arrow, zm_item_parts::PointList,
                                    zm_item_parts::Border, zm_item_parts::FillingColour,
                                    zm_item_parts::FillPattern>
{
public:
    ZMFlatFiguresSettings_Arrow() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMFlatFiguresSettings_Arrow>& Fields();
};
