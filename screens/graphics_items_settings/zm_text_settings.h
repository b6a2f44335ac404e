#pragma once

// The settings of the six text elements (palette group "Text"): the heading (10), the value
// (11), the current user (15), the heading with text (16), the date and time (17) and the
// heading with value (18). Each class is the parts it stores and its field table; the
// convention is in zm_screen_item_settings.h.
//
// The text fonts are font texts (family, size in points, style words, comma-separated); their
// defaults take the application font's family at the moment ToDefault runs. In the heading-with-
// body classes the link walk visits the body's text or value and colour before the heading's,
// while the file stores the heading first.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QString>

#include <type_traits>

namespace zm_text_parts {

struct Border
{
    QColor GetBorderColor() const { return m_BorderColor.m_Value; }
    void SetBorderColor(const QColor& colour) { m_BorderColor.m_Value = colour; }
    int GetBorderStyle() const { return m_iBorderStyle; }
    void SetBorderStyle(int style) { m_iBorderStyle = style; }
    double GetBorderThickness() const { return m_dBorderThickness; }
    void SetBorderThickness(double width) { m_dBorderThickness = width; }

    ZMLinkColor m_BorderColor;
    int m_iBorderStyle = 0;
    double m_dBorderThickness = 1.0;
};

// Rounding of the frame's corners, in per cent.
struct Rounding
{
    int GetRadius() const { return m_iRadius; }
    void SetRadius(int percent) { m_iRadius = percent; }

    int m_iRadius = 0;
};

struct Filling
{
    bool GetIsFilling() const { return m_bIsFilling; }
    void SetIsFilling(bool on) { m_bIsFilling = on; }
    QColor GetFillingColor() const { return m_FillingColor.m_Value; }
    void SetFillingColor(const QColor& colour) { m_FillingColor.m_Value = colour; }
    int GetFillingStyle() const { return m_iFillingStyle; }
    void SetFillingStyle(int style) { m_iFillingStyle = style; }
    int GetFillGradient() const { return m_iFillGradient; }
    void SetFillGradient(int gradient) { m_iFillGradient = gradient; }
    QColor GetLightSourceColor() const { return m_LightSourceColor; }
    void SetLightSourceColor(QColor colour) { m_LightSourceColor = colour; }
    int GetLightPosition() const { return m_iLightPosition; }
    void SetLightPosition(int percent) { m_iLightPosition = percent; }

    bool m_bIsFilling = true;
    ZMLinkColor m_FillingColor;
    int m_iFillingStyle = 0;
    int m_iFillGradient = 0;
    QColor m_LightSourceColor;
    int m_iLightPosition = 50;
};

struct Text
{
    QString GetText() const { return m_Text.m_Value; }
    void SetText(const QString& text) { m_Text.m_Value = text; }

    ZMLinkString m_Text;
};

// A number and how it is shown: 0 floating point, 1 decimal integer, 2 hexadecimal, 3 binary.
struct Number
{
    const double& Value() const { return m_Value.m_Value; }
    void setValue(const double& value) { m_Value.m_Value = value; }
    int Format() const { return m_iFormat; }
    void setFormat(int format) { m_iFormat = format; }

    ZMLinkDouble m_Value;
    int m_iFormat = 0;
};

// 0 the date, 1 the time, 2 both.
struct DateType
{
    int GetDateType() const { return m_iDateType; }
    void SetDateType(int type) { m_iDateType = type; }

    int m_iDateType = 2;
};

// Colour and font of the main text.
struct TextStyle
{
    QColor GetTextColor() const { return m_TextColor.m_Value; }
    void SetTextColor(const QColor& colour) { m_TextColor.m_Value = colour; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }

    ZMLinkColor m_TextColor;
    QString m_sTextFont;
};

// 0 left, 1 centre, 2 right.
struct Alignment
{
    int GetAlignment() const { return m_iAlignment; }
    void SetAlignment(int alignment) { m_iAlignment = alignment; }

    int m_iAlignment = 1;
};

// The heading part of the heading-with-body elements.
struct Heading
{
    bool GetIsHeading() const { return m_bIsHeading; }
    void SetIsHeading(bool shown) { m_bIsHeading = shown; }
    QString GetHeading() const { return m_Heading.m_Value; }
    void SetHeading(const QString& text) { m_Heading.m_Value = text; }
    QColor GetHeadingColor() const { return m_HeadingColor.m_Value; }
    void SetHeadingColor(const QColor& colour) { m_HeadingColor.m_Value = colour; }
    QString GetHeadingFont() const { return m_sHeadingFont; }
    void SetHeadingFont(const QString& font) { m_sHeadingFont = font; }
    int GetHeadingAlignmentW() const { return m_iHeadingAlignmentW; }
    void SetHeadingAlignmentW(int alignment) { m_iHeadingAlignmentW = alignment; }
    int GetHeadingAlignmentH() const { return m_iHeadingAlignmentH; }
    void SetHeadingAlignmentH(int alignment) { m_iHeadingAlignmentH = alignment; }

    bool m_bIsHeading = true;
    ZMLinkString m_Heading;
    ZMLinkColor m_HeadingColor;
    QString m_sHeadingFont;
    int m_iHeadingAlignmentW = 1;
    int m_iHeadingAlignmentH = 1;
};

// The body's alignments (horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 centre,
// 2 bottom) and how heading and body share the element.
struct Body
{
    int GetTextAlignmentW() const { return m_iTextAlignmentW; }
    void SetTextAlignmentW(int alignment) { m_iTextAlignmentW = alignment; }
    int GetTextAlignmentH() const { return m_iTextAlignmentH; }
    void SetTextAlignmentH(int alignment) { m_iTextAlignmentH = alignment; }
    // The side holding the heading: 0 left, 1 top, 2 right, 3 bottom.
    int GetHeadingLocation() const { return m_iHeadingLocation; }
    void SetHeadingLocation(int side) { m_iHeadingLocation = side; }
    // The heading's share of the element, in per cent.
    int GetSeparationBoundary() const { return m_iSeparationBoundary; }
    void SetSeparationBoundary(int percent) { m_iSeparationBoundary = percent; }

    int m_iTextAlignmentW = 1;
    int m_iTextAlignmentH = 1;
    int m_iHeadingLocation = 1;
    int m_iSeparationBoundary = 60;
};

// The font text of the application font's family at that size.
QString DefaultFontText(int points);

} // namespace zm_text_parts

// A text class: the frame, filling and text style every text element stores, then its own parts.
// Its defaults are the table's, then the fonts from the application font at kFontPoints (the
// heading's at 12 points).
template <class S, int kFontPoints, class... Parts>
class ZMTextItemSettings
    : public ZMRotatingItemSettings<S, zm_text_parts::Border, zm_text_parts::Filling,
                                    zm_text_parts::TextStyle, Parts...>
{
public:
    void ToDefault()
    {
        ZMScreenItemSettings<S>::ToDefault();
        S& s = static_cast<S&>(*this);
        s.m_sTextFont = zm_text_parts::DefaultFontText(kTextFontPoints);
        if constexpr (std::is_base_of_v<zm_text_parts::Heading, S>)
            s.m_sHeadingFont = zm_text_parts::DefaultFontText(12);
    }

    static constexpr int kTextFontPoints = kFontPoints;

protected:
    ZMTextItemSettings() = default;
};

// Heading (10): one text.
class ZMTextSettings_Heading1
    : public ZMTextItemSettings<ZMTextSettings_Heading1, 16, zm_text_parts::Rounding,
                                zm_text_parts::Text, zm_text_parts::Alignment>
{
public:
    ZMTextSettings_Heading1() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTextSettings_Heading1>& Fields();
};

// Value (11): one number.
class ZMTextSettings_Heading2
    : public ZMTextItemSettings<ZMTextSettings_Heading2, 14, zm_text_parts::Rounding,
                                zm_text_parts::Number, zm_text_parts::Alignment>
{
public:
    ZMTextSettings_Heading2() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTextSettings_Heading2>& Fields();
};

// Current user (15): the name of the operator logged in.
class ZMTextSettings_CurrentUser
    : public ZMTextItemSettings<ZMTextSettings_CurrentUser, 16, zm_text_parts::Rounding,
                                zm_text_parts::Alignment>
{
public:
    ZMTextSettings_CurrentUser() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTextSettings_CurrentUser>& Fields();
};

// Date and time (17): without rounding.
class ZMTextSettings_DateAndTime
    : public ZMTextItemSettings<ZMTextSettings_DateAndTime, 16, zm_text_parts::DateType,
                                zm_text_parts::Alignment>
{
public:
    ZMTextSettings_DateAndTime() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTextSettings_DateAndTime>& Fields();
};

// Heading and text (16).
class ZMTextSettings_HeadingAndText
    : public ZMTextItemSettings<ZMTextSettings_HeadingAndText, 10, zm_text_parts::Heading,
                                zm_text_parts::Text, zm_text_parts::Body, zm_text_parts::Rounding>
{
public:
    ZMTextSettings_HeadingAndText() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTextSettings_HeadingAndText>& Fields();

    // The heading's and the text's own field names are the bare titles; the registry names
    // them "Heading | Text" and "Text | Text".
    void ToDefault();
};

// Heading and value (18).
class ZMTextSettings_HeadingAndValue
    : public ZMTextItemSettings<ZMTextSettings_HeadingAndValue, 10, zm_text_parts::Heading,
                                zm_text_parts::Number, zm_text_parts::Body, zm_text_parts::Rounding>
{
public:
    ZMTextSettings_HeadingAndValue() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMTextSettings_HeadingAndValue>& Fields();
};
