/*
 * Holds the state of three gauges as plain parts that are combined by multiple inheritance. The
 * parts contain public data with getters and with setters that assign unchecked; the rows behind
 * Fields() point at the same members and carry defaults of their own, which can differ from the
 * initialisers here. A gauge's constructor calls ToDefault, so defaults are applied before the
 * object is used. ZMGaugeSettings stands between the common base and the gauge class and takes the
 * latter as its template argument, which lets it reach the parts. A part added to a gauge also
 * needs its rows added to the table, or the table does not cover it.
 */
#pragma once

// The settings of the gauges (palette group "Instrumentation"): the ring scale (1000), the analog
// dial gauge (1001) and the linear gauge (1002). Each class is the parts it stores and its field
// table; the convention is in zm_screen_item_settings.h. The dial and the linear gauge store their
// current value and value text after the zones but show them in the "Progress bar" and "Text"
// groups. Fonts are font texts whose defaults take the application font's family when ToDefault
// runs; the heading's default is the translated "Heading". Numbers are kept as stored.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QString>

namespace zm_gauge_parts {

// The background rectangle and its border (style 0 solid, 1 dashes, 2 dots, 3 dash-dot,
// 4 dash-dot-dot).
struct Background
{
    bool GetIsFon() const { return m_bIsFon; }
    void SetIsFon(bool value) { m_bIsFon = value; }
    QColor GetFonColor() const { return m_FonColor; }
    void SetFonColor(QColor value) { m_FonColor = value; }
    int GetBorderThickness() const { return m_iBorderThickness; }
    void SetBorderThickness(int value) { m_iBorderThickness = value; }
    int GetBorderStyle() const { return m_iBorderStyle; }
    void SetBorderStyle(int value) { m_iBorderStyle = value; }
    QColor GetBorderColor() const { return m_BorderColor; }
    void SetBorderColor(QColor value) { m_BorderColor = value; }

    // The switch, the thickness and the style start with the same values as their rows in
    // BackgroundRows; a changed default has to be changed there too.
    bool m_bIsFon = true;
    // A default-constructed QColor is invalid, meaning no colour is set; the default grey is given
    // in the table. The other QColor members of the parts start the same way.
    QColor m_FonColor;
    int m_iBorderThickness = 1;
    int m_iBorderStyle = 0;
    QColor m_BorderColor;
};

// The value range and the value shown.
struct Range
{
    // The accessors of this part work on m_Value inside the link object; the setters don't assign
    // the link as a whole.
    double GetMinValue() const { return m_MinValue.m_Value; }
    void SetMinValue(double value) { m_MinValue.m_Value = value; }
    double GetMaxValue() const { return m_MaxValue.m_Value; }
    void SetMaxValue(double value) { m_MaxValue.m_Value = value; }
    double GetCurrentValue() const { return m_CurrentValue.m_Value; }
    void SetCurrentValue(double value) { m_CurrentValue.m_Value = value; }

    // The field rows address the link objects themselves, not just the numbers in them.
    ZMLinkDouble m_MinValue;
    ZMLinkDouble m_MaxValue;
    // Stored beside its limits but given a row builder of its own, because its place in the table
    // differs between the gauges.
    ZMLinkDouble m_CurrentValue;
};

// The ring scale's filled arc and track; edge 0 square, 1 rounded ends.
struct Ring
{
    QColor GetScaleColor() const { return m_ScaleColor.m_Value; }
    void SetScaleColor(QColor value) { m_ScaleColor.m_Value = value; }
    QColor GetScaleFonColor() const { return m_ScaleFonColor; }
    void SetScaleFonColor(QColor value) { m_ScaleFonColor = value; }
    int GetScaleThickness() const { return m_iScaleThickness; }
    void SetScaleThickness(int value) { m_iScaleThickness = value; }
    int GetScaleEdge() const { return m_iScaleEdge; }
    void SetScaleEdge(int value) { m_iScaleEdge = value; }

    // A link here, a plain QColor in Scale. Both parts also share names such as GetScaleColor and
    // m_iScaleThickness, so a class deriving from both would make them ambiguous; a gauge takes
    // one of the two.
    ZMLinkColor m_ScaleColor;
    QColor m_ScaleFonColor;
    int m_iScaleThickness = 20;
    int m_iScaleEdge = 0;
};

// The dial's or the bar's scale, shaded when 3D.
struct Scale
{
    int GetScaleThickness() const { return m_iScaleThickness; }
    void SetScaleThickness(int value) { m_iScaleThickness = value; }
    QColor GetScaleColor() const { return m_ScaleColor; }
    void SetScaleColor(QColor value) { m_ScaleColor = value; }
    int GetScaleBorderThickness() const { return m_iScaleBorderThickness; }
    void SetScaleBorderThickness(int value) { m_iScaleBorderThickness = value; }
    QColor GetScaleBorderColor() const { return m_ScaleBorderColor; }
    void SetScaleBorderColor(QColor value) { m_ScaleBorderColor = value; }
    bool GetIs3D() const { return m_bIs3D; }
    void SetIs3D(bool value) { m_bIs3D = value; }

    // One starting value for two gauges; the table's default is 20 for the dial and 30 for the
    // bar.
    int m_iScaleThickness = 20;
    QColor m_ScaleColor;
    int m_iScaleBorderThickness = 1;
    QColor m_ScaleBorderColor;
    bool m_bIs3D = false;
};

// The angle the dial's scale spans, centred on the top.
struct ScaleAngle
{
    // Kept out of Scale because deriving from this part is itself the switch: ScaleRows tests for
    // the base class and then adds the angle row.
    int GetScaleAngle() const { return m_iScaleAngle; }
    void SetScaleAngle(int value) { m_iScaleAngle = value; }

    // Centred on the top, 270 degrees run 135 to either side and leave 90 open at the bottom.
    int m_iScaleAngle = 270;
};

// The caption with its switch, font and colour. Text and font can't be fixed defaults, as one is
// translated and the other depends on the application font, so ToDefault sets them.
struct Heading
{
    bool GetIsHeading() const { return m_bIsHeading; }
    void SetIsHeading(bool value) { m_bIsHeading = value; }
    QString GetHeading() const { return m_sHeading; }
    void SetHeading(QString value) { m_sHeading = value; }
    QString GetHeadingFont() const { return m_sHeadingFont; }
    void SetHeadingFont(QString value) { m_sHeadingFont = value; }
    QColor GetHeadingColor() const { return m_HeadingColor; }
    void SetHeadingColor(QColor value) { m_HeadingColor = value; }

    // True here, while the ring scale's table has false as its default.
    bool m_bIsHeading = true;
    QString m_sHeading;
    QString m_sHeadingFont;
    QColor m_HeadingColor;
};

// The value (or percentage) text.
struct ValueText
{
    int GetDigitsAfterDecimal() const { return m_iDigitsAfterDecimal; }
    void SetDigitsAfterDecimal(int value) { m_iDigitsAfterDecimal = value; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& value) { m_sTextFont = value; }
    QColor GetTextColor() const { return m_TextColor; }
    void SetTextColor(QColor value) { m_TextColor = value; }

    // The table's default is 0 for the ring scale and 2 for the dial and the bar.
    int m_iDigitsAfterDecimal = 0;
    QString m_sTextFont;
    QColor m_TextColor;
};

// Three tick levels: level 1 divides the scale, levels 2 and 3 each divide the level above;
// each with its tick length and colour and its optional numbers.
struct Ticks
{
    // A field row needs a pointer to member, which can't designate a single array element, so the
    // levels have numbered members and TickRows lists them one by one.
    int GetSplitting1() const { return m_iSplitting1; }
    void SetSplitting1(int value) { m_iSplitting1 = value; }
    int GetDashSize1() const { return m_iDashSize1; }
    void SetDashSize1(int value) { m_iDashSize1 = value; }
    QColor GetDashColor1() const { return m_DashColor1; }
    void SetDashColor1(QColor value) { m_DashColor1 = value; }
    bool GetText1() const { return m_bText1; }
    void SetText1(bool value) { m_bText1 = value; }
    int GetDigitsAfterDecimal1() const { return m_iDigitsAfterDecimal1; }
    void SetDigitsAfterDecimal1(int value) { m_iDigitsAfterDecimal1 = value; }
    QString GetTextFont1() const { return m_sTextFont1; }
    void SetTextFont1(QString value) { m_sTextFont1 = value; }
    QColor GetTextColor1() const { return m_TextColor1; }
    void SetTextColor1(QColor value) { m_TextColor1 = value; }
    int GetSplitting2() const { return m_iSplitting2; }
    void SetSplitting2(int value) { m_iSplitting2 = value; }
    int GetDashSize2() const { return m_iDashSize2; }
    void SetDashSize2(int value) { m_iDashSize2 = value; }
    QColor GetDashColor2() const { return m_DashColor2; }
    void SetDashColor2(QColor value) { m_DashColor2 = value; }
    bool GetText2() const { return m_bText2; }
    void SetText2(bool value) { m_bText2 = value; }
    int GetDigitsAfterDecimal2() const { return m_iDigitsAfterDecimal2; }
    void SetDigitsAfterDecimal2(int value) { m_iDigitsAfterDecimal2 = value; }
    QString GetTextFont2() const { return m_sTextFont2; }
    void SetTextFont2(QString value) { m_sTextFont2 = value; }
    QColor GetTextColor2() const { return m_TextColor2; }
    void SetTextColor2(QColor value) { m_TextColor2 = value; }
    int GetSplitting3() const { return m_iSplitting3; }
    void SetSplitting3(int value) { m_iSplitting3 = value; }
    int GetDashSize3() const { return m_iDashSize3; }
    void SetDashSize3(int value) { m_iDashSize3 = value; }
    QColor GetDashColor3() const { return m_DashColor3; }
    void SetDashColor3(QColor value) { m_DashColor3 = value; }
    bool GetText3() const { return m_bText3; }
    void SetText3(bool value) { m_bText3 = value; }
    int GetDigitsAfterDecimal3() const { return m_iDigitsAfterDecimal3; }
    void SetDigitsAfterDecimal3(int value) { m_iDigitsAfterDecimal3 = value; }
    QString GetTextFont3() const { return m_sTextFont3; }
    void SetTextFont3(QString value) { m_sTextFont3 = value; }
    QColor GetTextColor3() const { return m_TextColor3; }
    void SetTextColor3(QColor value) { m_TextColor3 = value; }

    // Zero is a neutral start; the default counts 5, 1 and 4 come from TickRows. A zero count is
    // also the case that the level's "disable_if_zero" condition names.
    int m_iSplitting1 = 0;
    int m_iDashSize1 = 0;
    QColor m_DashColor1;
    // Off here, while the table's default is on for levels 1 and 2.
    bool m_bText1 = false;
    int m_iDigitsAfterDecimal1 = 0;
    // The three level fonts are set by ToDefault, which looks for this part among the bases of the
    // gauge.
    QString m_sTextFont1;
    QColor m_TextColor1;
    // Divides a step of level 1: counts of 5 and 2 give 10 parts over the whole scale.
    int m_iSplitting2 = 0;
    int m_iDashSize2 = 0;
    QColor m_DashColor2;
    bool m_bText2 = false;
    int m_iDigitsAfterDecimal2 = 0;
    QString m_sTextFont2;
    QColor m_TextColor2;
    // Divides a step of level 2 in turn: counts of 5, 2 and 4 give 40 parts.
    int m_iSplitting3 = 0;
    int m_iDashSize3 = 0;
    QColor m_DashColor3;
    bool m_bText3 = false;
    int m_iDigitsAfterDecimal3 = 0;
    QString m_sTextFont3;
    QColor m_TextColor3;
};

// The dial's marker has two colours and no size; both are green by default in NeedleRows.
struct Needle
{
    QColor GetNeedleColor() const { return m_NeedleColor; }
    void SetNeedleColor(QColor value) { m_NeedleColor = value; }
    QColor GetNeedleCenterColor() const { return m_NeedleCenterColor; }
    void SetNeedleCenterColor(QColor value) { m_NeedleCenterColor = value; }

    QColor m_NeedleColor;
    QColor m_NeedleCenterColor;
};

// The linear gauge's marker of the current value.
struct Slider
{
    int GetSliderSize() const { return m_iSliderSize; }
    void SetSliderSize(int value) { m_iSliderSize = value; }
    QColor GetSliderColor() const { return m_SliderColor; }
    void SetSliderColor(QColor value) { m_SliderColor = value; }

    // The initialiser and the default in SliderRows agree at 30.
    int m_iSliderSize = 30;
    QColor m_SliderColor;
};

// Seven coloured zones; zones 1 to 6 end at their size (per cent of the scale), zone 7 covers
// the whole scale.
struct Zones
{
    bool GetZone1() const { return m_bZone1; }
    void SetZone1(bool value) { m_bZone1 = value; }
    int GetZone1Size() const { return m_iZone1Size; }
    void SetZone1Size(int value) { m_iZone1Size = value; }
    QColor GetZone1Color() const { return m_Zone1Color; }
    void SetZone1Color(QColor value) { m_Zone1Color = value; }
    bool GetZone2() const { return m_bZone2; }
    void SetZone2(bool value) { m_bZone2 = value; }
    int GetZone2Size() const { return m_iZone2Size; }
    void SetZone2Size(int value) { m_iZone2Size = value; }
    QColor GetZone2Color() const { return m_Zone2Color; }
    void SetZone2Color(QColor value) { m_Zone2Color = value; }
    bool GetZone3() const { return m_bZone3; }
    void SetZone3(bool value) { m_bZone3 = value; }
    int GetZone3Size() const { return m_iZone3Size; }
    void SetZone3Size(int value) { m_iZone3Size = value; }
    QColor GetZone3Color() const { return m_Zone3Color; }
    void SetZone3Color(QColor value) { m_Zone3Color = value; }
    bool GetZone4() const { return m_bZone4; }
    void SetZone4(bool value) { m_bZone4 = value; }
    int GetZone4Size() const { return m_iZone4Size; }
    void SetZone4Size(int value) { m_iZone4Size = value; }
    QColor GetZone4Color() const { return m_Zone4Color; }
    void SetZone4Color(QColor value) { m_Zone4Color = value; }
    bool GetZone5() const { return m_bZone5; }
    void SetZone5(bool value) { m_bZone5 = value; }
    int GetZone5Size() const { return m_iZone5Size; }
    void SetZone5Size(int value) { m_iZone5Size = value; }
    QColor GetZone5Color() const { return m_Zone5Color; }
    void SetZone5Color(QColor value) { m_Zone5Color = value; }
    bool GetZone6() const { return m_bZone6; }
    void SetZone6(bool value) { m_bZone6 = value; }
    int GetZone6Size() const { return m_iZone6Size; }
    void SetZone6Size(int value) { m_iZone6Size = value; }
    QColor GetZone6Color() const { return m_Zone6Color; }
    void SetZone6Color(QColor value) { m_Zone6Color = value; }
    bool GetZone7() const { return m_bZone7; }
    void SetZone7(bool value) { m_bZone7 = value; }
    QColor GetZone7Color() const { return m_Zone7Color; }
    void SetZone7Color(QColor value) { m_Zone7Color = value; }

    // The switches and sizes are independent values: turning a zone off leaves the stored ends of
    // its neighbours as they were.
    bool m_bZone1 = true;
    // An end position, not a width: with the defaults 5 for zone 1 and 10 for zone 2, zone 2 ends
    // at 10 per cent, not at 15.
    int m_iZone1Size = 0;
    QColor m_Zone1Color;
    bool m_bZone2 = true;
    int m_iZone2Size = 0;
    QColor m_Zone2Color;
    bool m_bZone3 = true;
    int m_iZone3Size = 0;
    QColor m_Zone3Color;
    bool m_bZone4 = true;
    int m_iZone4Size = 0;
    QColor m_Zone4Color;
    bool m_bZone5 = true;
    int m_iZone5Size = 0;
    QColor m_Zone5Color;
    bool m_bZone6 = true;
    int m_iZone6Size = 0;
    QColor m_Zone6Color;
    // Zone 7 has no size member. The null size in kZones and the six-element arrays in ZoneRows
    // depend on that.
    bool m_bZone7 = true;
    QColor m_Zone7Color;
};
} // namespace zm_gauge_parts

// The parts of every gauge and the defaults ToDefault takes from the running program.
template <class S> class ZMGaugeSettings : public ZMScreenItemSettings<S>
{
public:
    // As the base's, and the heading and fonts from the translation and the application font.
    void ToDefault();

protected:
    // Protected, so the template can't be created or destroyed on its own, but just as the base of
    // a gauge class.
    ZMGaugeSettings() = default;
    ~ZMGaugeSettings() = default;
};

// Passes itself to ZMGaugeSettings, whose cast to S then reaches the sibling parts. Having no
// Ticks, it skips the level fonts in ToDefault.
class ZMInstrumentationSettings_RingScale
    : public ZMGaugeSettings<ZMInstrumentationSettings_RingScale>,
      public zm_gauge_parts::Background,
      public zm_gauge_parts::Range,
      public zm_gauge_parts::Ring,
      public zm_gauge_parts::Heading,
      public zm_gauge_parts::ValueText,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    // The body runs after the bases are constructed, so ToDefault can already write to the parts
    // through the derived reference.
    ZMInstrumentationSettings_RingScale() { ToDefault(); }
    // One table for the class, not one per object; it is built on the first call.
    static const ZMSettingsFieldTable<ZMInstrumentationSettings_RingScale>& Fields();
};

// Deriving from ScaleAngle adds the angle row and deriving from Ticks adds the level fonts, both
// decided at compile time. The other parts get their rows through explicit calls in dialRows and
// Fields().
class ZMInstrumentationSettings_AnalogGauge
    : public ZMGaugeSettings<ZMInstrumentationSettings_AnalogGauge>,
      public zm_gauge_parts::Background,
      public zm_gauge_parts::Range,
      public zm_gauge_parts::Scale,
      public zm_gauge_parts::ScaleAngle,
      public zm_gauge_parts::Heading,
      public zm_gauge_parts::Ticks,
      public zm_gauge_parts::Needle,
      public zm_gauge_parts::Zones,
      public zm_gauge_parts::ValueText,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMInstrumentationSettings_AnalogGauge() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMInstrumentationSettings_AnalogGauge>& Fields();
};

// Has the dial's parts without ScaleAngle and with Slider in place of Needle. The remaining parts
// must match the dial's, because both classes go through dialRows and its builders need those
// members.
class ZMInstrumentationSettings_LinearAnalogGauge
    : public ZMGaugeSettings<ZMInstrumentationSettings_LinearAnalogGauge>,
      public zm_gauge_parts::Background,
      public zm_gauge_parts::Range,
      public zm_gauge_parts::Scale,
      public zm_gauge_parts::Heading,
      public zm_gauge_parts::Ticks,
      public zm_gauge_parts::Slider,
      public zm_gauge_parts::Zones,
      public zm_gauge_parts::ValueText,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMInstrumentationSettings_LinearAnalogGauge() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMInstrumentationSettings_LinearAnalogGauge>& Fields();
};
