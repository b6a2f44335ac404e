#pragma once

// The settings of the seven lines (palette group "Lines"): the vertical (100), horizontal (101)
// and diagonal (102) lines, the broken line (103), the broken line with contour (104), the broken
// line with labels (105) and the curved line (106). Each class is the parts it stores and its
// field table; the convention is in zm_screen_item_settings.h. Lines have no filling: the key
// "filling_color" holds the colour the line is stroked with.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QPolygonF>

namespace zm_line_parts {

// The stroke: colour, dash pattern (0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot), line
// ends (0 flat, 1 square, 2 round) and width.
struct Stroke
{
    QColor GetFillingColor() const { return m_FillingColor.m_Value; }
    void SetFillingColor(const QColor& colour) { m_FillingColor.m_Value = colour; }
    int GetBorderStyle() const { return m_iBorderStyle; }
    void SetBorderStyle(int style) { m_iBorderStyle = style; }
    int GetBorderEdge() const { return m_iBorderEdge; }
    void SetBorderEdge(int edge) { m_iBorderEdge = edge; }
    double GetBorderThickness() const { return m_dBorderThickness; }
    void SetBorderThickness(double width) { m_dBorderThickness = width; }

    ZMLinkColor m_FillingColor;
    int m_iBorderStyle = 0;
    int m_iBorderEdge = 0;
    double m_dBorderThickness = 2.0;
};

// The contour of the broken line with contour: its colour, and the inner line's width (the
// stroke's width is then the contour's on each side).
struct Contour
{
    QColor GetBorderColor() const { return m_BorderColor.m_Value; }
    void SetBorderColor(const QColor& colour) { m_BorderColor.m_Value = colour; }
    double GetThickness() const { return m_dThickness; }
    void SetThickness(double width) { m_dThickness = width; }

    ZMLinkColor m_BorderColor;
    double m_dThickness = 2.0;
};

// The marks along the broken line with labels: 0 none, 1 circle, 2 square, 3 diamond, 4 and 5
// diagonal crosses, 6 and 7 upright crosses.
struct Labels
{
    QColor GetLabelsColor() const { return m_LabelsColor.m_Value; }
    void SetLabelsColor(const QColor& colour) { m_LabelsColor.m_Value = colour; }
    int GetLabelsStyle() const { return m_iLabelsStyle; }
    void SetLabelsStyle(int style) { m_iLabelsStyle = style; }
    double GetLabelsThickness() const { return m_dLabelsThickness; }
    void SetLabelsThickness(double size) { m_dLabelsThickness = size; }
    double GetLabelsDistance() const { return m_dLabelsDistance; }
    void SetLabelsDistance(double distance) { m_dLabelsDistance = distance; }

    ZMLinkColor m_LabelsColor;
    int m_iLabelsStyle = 4;
    double m_dLabelsThickness = 6.0;
    double m_dLabelsDistance = 50.0;
};

// The points of a broken or curved line.
struct LinePoints : zm_item_parts::Points
{
    QPolygonF GetPolygon() const { return m_Polygon; }
    bool SetPolygon(const QPolygonF& points) { return Replace(points); }
};

} // namespace zm_line_parts

// A straight line; which way it runs is its element type's, not a setting.
template <int kTypeId>
class ZMLinesSettings_Straight : public ZMScreenItemSettings<ZMLinesSettings_Straight<kTypeId>>,
                                 public zm_line_parts::Stroke,
                                 public zm_item_parts::Rotation,
                                 public zm_item_parts::Common
{
public:
    ZMLinesSettings_Straight() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMLinesSettings_Straight>& Fields();
};

// Each straight line has a class (and so a registry) of its own.
using ZMLinesSettings_VerticalLine = ZMLinesSettings_Straight<100>;
using ZMLinesSettings_HorizontallLine = ZMLinesSettings_Straight<101>;
using ZMLinesSettings_DiagonalLine = ZMLinesSettings_Straight<102>;

// A line through points: the broken line (103) and the curved line (106), with the same fields.
template <int kTypeId>
class ZMLinesSettings_Points : public ZMScreenItemSettings<ZMLinesSettings_Points<kTypeId>>,
                               public zm_line_parts::Stroke,
                               public zm_line_parts::LinePoints,
                               public zm_item_parts::Rotation,
                               public zm_item_parts::Common
{
public:
    ZMLinesSettings_Points() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMLinesSettings_Points>& Fields();
};

using ZMLinesSettings_BrokenLine = ZMLinesSettings_Points<103>;
using ZMLinesSettings_CurvedLine = ZMLinesSettings_Points<106>;

// Broken line with contour (104).
class ZMLinesSettings_BrokenLineWC : public ZMScreenItemSettings<ZMLinesSettings_BrokenLineWC>,
                                     public zm_line_parts::Stroke,
                                     public zm_line_parts::Contour,
                                     public zm_line_parts::LinePoints,
                                     public zm_item_parts::Rotation,
                                     public zm_item_parts::Common
{
public:
    // A record to the same far end on both colours goes from both.
    static constexpr bool kExhaustiveRemoveLink = true;

    ZMLinesSettings_BrokenLineWC() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMLinesSettings_BrokenLineWC>& Fields();
};

// Broken line with labels (105).
class ZMLinesSettings_BrokenLineWL : public ZMScreenItemSettings<ZMLinesSettings_BrokenLineWL>,
                                     public zm_line_parts::Stroke,
                                     public zm_line_parts::Labels,
                                     public zm_line_parts::LinePoints,
                                     public zm_item_parts::Rotation,
                                     public zm_item_parts::Common
{
public:
    ZMLinesSettings_BrokenLineWL() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMLinesSettings_BrokenLineWL>& Fields();
};
