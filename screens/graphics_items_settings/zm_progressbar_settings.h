#pragma once

// The settings of the progress bar (2905), the slider (2906) and the round slider (2907, made by
// type id only). Each class is the parts it stores and its field table; the convention is in
// zm_screen_item_settings.h. The three store, show and register their fields in one order:
// Border, Filling (the sliders add the track's two colours), Fill Gradient, the indicator (value
// type, range, current value, percent, text), the Rotation group and the four common rows. The
// indicator's group is "Indicator" in the progress bar and "Slider" in the sliders; the slider's
// minimum stays editable whatever the value type.
//
// The layout (0 horizontal, 1 vertical) is set by the items from their shape; it is neither
// stored nor shown. The text font's default is the application font's family at 10 points when
// ToDefault runs. Nothing here checks a range: the items clamp the current value into the range
// when they paint (a range whose ends are equal or crossed is drawn empty, never divided by).

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QString>

namespace zm_progress_parts {

struct Border
{
    QColor BorderColor() const { return m_BorderColor.m_Value; }
    void setBorderColor(const QColor& colour) { m_BorderColor.m_Value = colour; }
    double BorderThickness() const { return m_dBorderThickness; }
    void setBorderThickness(double width) { m_dBorderThickness = width; }
    // 0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot; other codes are drawn solid.
    int BorderStyle() const { return m_iBorderStyle; }
    void setBorderStyle(int style) { m_iBorderStyle = style; }
    int Radius() const { return m_iRadius; }
    void setRadius(int radius) { m_iRadius = radius; }

    ZMLinkColor m_BorderColor;
    double m_dBorderThickness = 1.0;
    int m_iBorderStyle = 0;
    int m_iRadius = 25;
};

// The bar's colour (the handle's in the sliders) and its pattern: 0 solid, 1 to 13 the dense,
// line and cross patterns; other codes are filled solid.
struct Filling
{
    QColor FillingColor() const { return m_FillingColor.m_Value; }
    void setFillingColor(const QColor& colour) { m_FillingColor.m_Value = colour; }
    int FillingStyle() const { return m_iFillingStyle; }
    void setFillingStyle(int style) { m_iFillingStyle = style; }

    ZMLinkColor m_FillingColor;
    int m_iFillingStyle = 0;
};

// The sliders' track before and beyond the handle.
struct Track
{
    QColor FillingColorLeft() const { return m_LeftColor; }
    void setFillingColorLeft(QColor colour) { m_LeftColor = colour; }
    QColor FillingColorRight() const { return m_RightColor; }
    void setFillingColorRight(QColor colour) { m_RightColor = colour; }

    QColor m_LeftColor;
    QColor m_RightColor;
};

// 0 none, 1 top to bottom, 2 left to right, 3 radial; the light colour at its position (percent).
struct Gradient
{
    int FillGradient() const { return m_iFillGradient; }
    void setFillGradient(int gradient) { m_iFillGradient = gradient; }
    QColor LightSourceColor() const { return m_LightSourceColor; }
    void setLightSourceColor(QColor colour) { m_LightSourceColor = colour; }
    int LightPosition() const { return m_iLightPosition; }
    void setLightPosition(int percent) { m_iLightPosition = percent; }

    int m_iFillGradient = 1;
    QColor m_LightSourceColor;
    int m_iLightPosition = 50;
};

// What is shown: value type 0 the current value within the range, 1 the percent.
struct Indicator
{
    int ValueType() const { return m_iValueType; }
    void setValueType(int type) { m_iValueType = type; }
    int MinValue() const { return m_iMinValue; }
    void setMinValue(int value) { m_iMinValue = value; }
    int MaxValue() const { return m_iMaxValue; }
    void setMaxValue(int value) { m_iMaxValue = value; }
    int CurrentValue() const { return m_CurrentValue.m_Value; }
    void setCurrentValue(int value) { m_CurrentValue.m_Value = value; }
    int ClippingPercent() const { return m_Progress.m_Value; }
    int GetLayout() const { return m_iLayout; }
    void SetLayout(int layout) { m_iLayout = layout; }
    bool isTextEnabled() const { return m_bShowText; }
    void SetTextEnabled(bool on) { m_bShowText = on; }
    QColor GetTextColor() const { return m_TextColor.m_Value; }
    void SetTextColor(const QColor& colour) { m_TextColor.m_Value = colour; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }

    int m_iValueType = 0;
    int m_iMinValue = 0;
    int m_iMaxValue = 100;
    ZMLinkInt m_CurrentValue;
    ZMLinkInt m_Progress;
    int m_iLayout = 0;
    bool m_bShowText = true;
    ZMLinkColor m_TextColor;
    QString m_sTextFont;
};

// The application font's family at 10 points.
QString DefaultTextFont();

} // namespace zm_progress_parts

// The defaults the tables cannot give: the font from the application font, the layout 0.
template <class S, ZMContainerEventsType kEvents>
class ZMProgressFamilySettings : public ZMScreenItemSettings<S, kEvents>
{
public:
    void ToDefault()
    {
        ZMScreenItemSettings<S, kEvents>::ToDefault();
        S& s = static_cast<S&>(*this);
        s.m_iLayout = 0;
        s.m_sTextFont = zm_progress_parts::DefaultTextFont();
    }

protected:
    ZMProgressFamilySettings() = default;
};

// Progress bar (2905).
class ZMProgressBarSettings
    : public ZMProgressFamilySettings<ZMProgressBarSettings, ZMContainerEventsType::Switch>,
      public zm_progress_parts::Border,
      public zm_progress_parts::Filling,
      public zm_progress_parts::Gradient,
      public zm_progress_parts::Indicator,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMProgressBarSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMProgressBarSettings>& Fields();
};

// Slider (2906): the operator drags its handle while the project runs.
class ZMProgressBarSettings_Slider
    : public ZMProgressFamilySettings<ZMProgressBarSettings_Slider, ZMContainerEventsType::Slider>,
      public zm_progress_parts::Border,
      public zm_progress_parts::Filling,
      public zm_progress_parts::Track,
      public zm_progress_parts::Gradient,
      public zm_progress_parts::Indicator,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMProgressBarSettings_Slider() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMProgressBarSettings_Slider>& Fields();

    void setClippingPercent(int percent) { m_Progress.m_Value = percent; }

    // The operator's drag writes only the slider's own value; it reaches an element only through
    // a "Change Position" action that names one. A shown value (the current value, or the percent
    // by the value type) fed by a link takes the linked value again at the next cycle, so a
    // slider with such a link and no such action only shows: dragging it would change nothing.
    bool PassesPosition() const;
    bool ShowsLinkedValue() const;
    bool OnlyShows() const { return ShowsLinkedValue() && !PassesPosition(); }
    // Why a slider that only shows cannot be set, in the words the screen editor's mark and the
    // export's check both give: what it shows (the linked element by name, when the open project
    // holds it) and through which row, and that its position reaches nothing. A clause to follow
    // the slider's name: "shows ... action under \"Change Position\"."
    QString OnlyShowsReason() const;
    // What the engineer does about it, to follow "select the slider and ".
    static QString OnlyShowsRemedy();
};

// Round slider (2907): the handle runs round a ring.
class ZMProgressBarSettings_RoundSlider
    : public ZMProgressFamilySettings<ZMProgressBarSettings_RoundSlider,
                                      ZMContainerEventsType::Mouse>,
      public zm_progress_parts::Border,
      public zm_progress_parts::Filling,
      public zm_progress_parts::Track,
      public zm_progress_parts::Gradient,
      public zm_progress_parts::Indicator,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMProgressBarSettings_RoundSlider() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMProgressBarSettings_RoundSlider>& Fields();
};
