#pragma once

// The settings of the three pipes (palette group "Pipes"): the vertical (700) and horizontal
// (701) pipes, which store the same fields, and the corner pipe (702), which has no rings and no
// centre filling. Each class is the parts it stores and its field table; the convention is in
// zm_screen_item_settings.h. A pipe's colours are plain settings: only the rotation start and
// angle and the four common rows carry links.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>

namespace zm_pipe_parts {

// The body: drawn with a gradient lit at a position (per cent of the width), and its outline.
struct Body
{
    bool GetIsGradient() const { return m_bIsGradient; }
    void SetIsGradient(bool on) { m_bIsGradient = on; }
    int GetLightPosition() const { return m_iLightPosition; }
    void SetLightPosition(int percent) { m_iLightPosition = percent; }
    QColor GetBorderColor() const { return m_BorderColor; }
    void SetBorderColor(QColor colour) { m_BorderColor = colour; }

    bool m_bIsGradient = true;
    int m_iLightPosition = 30;
    QColor m_BorderColor;
};

// The centre part's colours.
struct Centre
{
    QColor GetCenterColor() const { return m_CenterColor; }
    void SetCenterColor(QColor colour) { m_CenterColor = colour; }
    QColor GetCenterGradientColor() const { return m_CenterGradientColor; }
    void SetCenterGradientColor(QColor colour) { m_CenterGradientColor = colour; }

    QColor m_CenterColor;
    QColor m_CenterGradientColor;
};

// The filling of the centre part, drawn to a height (per cent) over the body when switched on.
struct CentreFilling
{
    bool GetIsCenterFilling() const { return m_bIsCenterFilling; }
    void SetIsCenterFilling(bool on) { m_bIsCenterFilling = on; }
    int GetCenterFillingStyle() const { return m_iCenterFillingStyle; }
    void SetCenterFillingStyle(int style) { m_iCenterFillingStyle = style; }
    QColor GetCenterFillingColor() const { return m_CenterFillingColor; }
    void SetCenterFillingColor(QColor colour) { m_CenterFillingColor = colour; }
    int GetCenterFillingTransparency() const { return m_iCenterFillingTransparency; }
    void SetCenterFillingTransparency(int percent) { m_iCenterFillingTransparency = percent; }
    int GetCenterFillingHeight() const { return m_iCenterFillingHeight; }
    void SetCenterFillingHeight(int percent) { m_iCenterFillingHeight = percent; }

    bool m_bIsCenterFilling = false;
    int m_iCenterFillingStyle = 8;
    QColor m_CenterFillingColor;
    int m_iCenterFillingTransparency = 80;
    int m_iCenterFillingHeight = 100;
};

// A ring at one end of a straight pipe: its shape (0 no ring), thickness, width and position in
// per cent, and its colours. Tag tells the two ends apart, so each is a base of its own.
template <class Tag> struct Ring
{
    int m_iType = 1;
    int m_iThickness = 10;
    int m_iWidth = 10;
    int m_iPosition = 0;
    QColor m_Color;
    QColor m_GradientColor;
    QColor m_BorderColor;
};

struct TopTag;
struct BottomTag;

struct TopRing : Ring<TopTag>
{
    int GetTopRingType() const { return m_iType; }
    void SetTopRingType(int type) { m_iType = type; }
    int GetTopRingThickness() const { return m_iThickness; }
    void SetTopRingThickness(int percent) { m_iThickness = percent; }
    int GetTopRingWidth() const { return m_iWidth; }
    void SetTopRingWidth(int percent) { m_iWidth = percent; }
    int GetTopRingPosition() const { return m_iPosition; }
    void SetTopRingPosition(int percent) { m_iPosition = percent; }
    QColor GetTopRingColor() const { return m_Color; }
    void SetTopRingColor(QColor colour) { m_Color = colour; }
    QColor GetTopRingGradientColor() const { return m_GradientColor; }
    void SetTopRingGradientColor(QColor colour) { m_GradientColor = colour; }
    QColor GetTopRingBorderColor() const { return m_BorderColor; }
    void SetTopRingBorderColor(QColor colour) { m_BorderColor = colour; }
};

struct BottomRing : Ring<BottomTag>
{
    int GetBottomRingType() const { return m_iType; }
    void SetBottomRingType(int type) { m_iType = type; }
    int GetBottomRingThickness() const { return m_iThickness; }
    void SetBottomRingThickness(int percent) { m_iThickness = percent; }
    int GetBottomRingWidth() const { return m_iWidth; }
    void SetBottomRingWidth(int percent) { m_iWidth = percent; }
    int GetBottomRingPosition() const { return m_iPosition; }
    void SetBottomRingPosition(int percent) { m_iPosition = percent; }
    QColor GetBottomRingColor() const { return m_Color; }
    void SetBottomRingColor(QColor colour) { m_Color = colour; }
    QColor GetBottomRingGradientColor() const { return m_GradientColor; }
    void SetBottomRingGradientColor(QColor colour) { m_GradientColor = colour; }
    QColor GetBottomRingBorderColor() const { return m_BorderColor; }
    // The setter's name lacks its "Set", as the pipe items have always called it.
    void BottomRingBorderColor(QColor colour) { m_BorderColor = colour; }
};

} // namespace zm_pipe_parts

// A straight pipe: rings at both ends and a centre part that can be filled. The vertical and the
// horizontal pipe differ only in how their items draw them; each has a class (and so a registry)
// of its own.
template <int kTypeId>
class ZMPipesSettings_StraightPipe
    : public ZMScreenItemSettings<ZMPipesSettings_StraightPipe<kTypeId>>,
      public zm_pipe_parts::Body,
      public zm_pipe_parts::TopRing,
      public zm_pipe_parts::Centre,
      public zm_pipe_parts::CentreFilling,
      public zm_pipe_parts::BottomRing,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMPipesSettings_StraightPipe() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMPipesSettings_StraightPipe>& Fields();
};

using ZMPipesSettings_VerticalPipe = ZMPipesSettings_StraightPipe<700>;
using ZMPipesSettings_HorizontalPipe = ZMPipesSettings_StraightPipe<701>;

// The corner pipe (702): body, centre colours, rotation and the common rows.
class ZMPipesSettings_CornerPipe : public ZMScreenItemSettings<ZMPipesSettings_CornerPipe>,
                                   public zm_pipe_parts::Body,
                                   public zm_pipe_parts::Centre,
                                   public zm_item_parts::Rotation,
                                   public zm_item_parts::Common
{
public:
    ZMPipesSettings_CornerPipe() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMPipesSettings_CornerPipe>& Fields();
};
