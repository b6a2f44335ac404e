#include "screens/graphics_items_settings/zm_text_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

#include <QApplication>
#include <QFont>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <type_traits>

template class ZMScreenItemSettings<ZMTextSettings_Heading1>;
template class ZMScreenItemSettings<ZMTextSettings_Heading2>;
template class ZMScreenItemSettings<ZMTextSettings_CurrentUser>;
template class ZMScreenItemSettings<ZMTextSettings_DateAndTime>;
template class ZMScreenItemSettings<ZMTextSettings_HeadingAndText>;
template class ZMScreenItemSettings<ZMTextSettings_HeadingAndValue>;

QString zm_text_parts::DefaultFontText(int points)
{
    return QApplication::font().family() + QLatin1Char(',') + QString::number(points);
}

void ZMTextSettings_HeadingAndText::ToDefault()
{
    ZMTextItemSettings::ToDefault();
    m_Heading = ZMLinkString(m_Heading.m_Value, QObject::tr("Heading"));
    m_Text = ZMLinkString(m_Text.m_Value, QObject::tr("Text"));
}

namespace {

using namespace zm_item_rows;
namespace parts = zm_text_parts;

constexpr char kIfFilling[] = "disable_if_false:is_filling";
constexpr char kIfGradient[] = "disable_if_zero:fill_gradient";
constexpr char kIfHeading[] = "disable_if_false:is_heading";
constexpr char kFont[] = QT_TRANSLATE_NOOP("QObject", "Font");
constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kText[] = QT_TRANSLATE_NOOP("QObject", "Text");
constexpr char kValue[] = QT_TRANSLATE_NOOP("QObject", "Value");
constexpr char kHorizontal[] = QT_TRANSLATE_NOOP("QObject", "Horizontal alignment");
constexpr char kVertical[] = QT_TRANSLATE_NOOP("QObject", "Vertical alignment");

// The sheet lists the thickness before the style and, in the heading with value, the colour
// before the format.
template <class S> Rows<S> withSheetOrder(Rows<S> rows)
{
    if constexpr (std::is_base_of_v<parts::Heading, S> && std::is_base_of_v<parts::Number, S>)
        reorder<S>(rows, {{{"border_thickness"}, "border_style"}, {{"text_color"}, "format"}},
                   &ZMSettingsField<S>::SheetPosition);
    else
        reorder<S>(rows, {{{"border_thickness"}, "border_style"}},
                   &ZMSettingsField<S>::SheetPosition);
    return rows;
}

// --- The row groups of the texts, in the order the texts store them.

template <class S> Rows<S> BorderRows(double thickness)
{
    using F = ZMSettingsField<S>;
    using P = parts::Border;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Border");
    return {
        F::Link("border_color", Of<S>(&P::m_BorderColor), QColor(Qt::gray),
                QT_TRANSLATE_NOOP("QObject", "Border | Color"))
            .Sheet(g, kColour),
        F::Int("border_style", Of<S>(&P::m_iBorderStyle), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Style"), "border_style"),
        F::Double("border_thickness", Of<S>(&P::m_dBorderThickness), thickness)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Thickness"), "uint"),
    };
}

// The group is "Rounding" in the single-text elements and "View" in the heading-with-body ones.
template <class S> Rows<S> RadiusRow(const char* group)
{
    return {ZMSettingsField<S>::Int("radius", Of<S>(&parts::Rounding::m_iRadius), 0)
                .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Rounding (%)"), "percent")};
}

template <class S> Rows<S> FillingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Filling;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Filling");
    const char* const gradient = QT_TRANSLATE_NOOP("QObject", "Fill Gradient");
    return {
        F::Bool("is_filling", Of<S>(&P::m_bIsFilling), true)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling"), "bool"),
        F::Link("filling_color", Of<S>(&P::m_FillingColor), QColor(Qt::gray),
                QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
            .Sheet(g, kColour)
            .Options(kIfFilling),
        F::Int("filling_style", Of<S>(&P::m_iFillingStyle), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Style"), "filling_style")
            .Options(kIfFilling),
        F::Int("fill_gradient", Of<S>(&P::m_iFillGradient), 0)
            .Sheet(gradient, QT_TRANSLATE_NOOP("QObject", "Style"), "gradient_style"),
        F::Colour("light_source_color", Of<S>(&P::m_LightSourceColor), QColor(Qt::white))
            .Sheet(gradient, QT_TRANSLATE_NOOP("QObject", "Gradient color"), "color")
            .Options(kIfGradient),
        F::Int("light_position", Of<S>(&P::m_iLightPosition), 50)
            .Sheet(gradient, QT_TRANSLATE_NOOP("QObject", "Light Position"), "percent")
            .Options(kIfGradient),
    };
}

template <class S> Rows<S> TextRows(const char* group, const char* displayName)
{
    return {ZMSettingsField<S>::Link("text", Of<S>(&parts::Text::m_Text), QStringLiteral("<text>"),
                                     displayName)
                .Sheet(group, kText, "text")};
}

template <class S> ZMSettingsField<S> NumberRow(const char* group)
{
    return ZMSettingsField<S>::Link("value", Of<S>(&parts::Number::m_Value), 0.0,
                                    QT_TRANSLATE_NOOP("QObject", "Value | Value"))
        .Sheet(group, kValue, "lreal");
}

template <class S> ZMSettingsField<S> FormatRow(const char* group)
{
    return ZMSettingsField<S>::Int("format", Of<S>(&parts::Number::m_iFormat), 0)
        .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Format"), "format");
}

// Colour and font of the main text; the font's default is set by ToDefault.
template <class S> Rows<S> TextStyleRows(const char* group, const char* colourName)
{
    using F = ZMSettingsField<S>;
    using P = parts::TextStyle;
    return {
        F::Link("text_color", Of<S>(&P::m_TextColor), QColor(Qt::black), colourName)
            .Sheet(group, kColour),
        F::Font("text_font", Of<S>(&P::m_sTextFont), QString()).Sheet(group, kFont, "font"),
    };
}

template <class S> ZMSettingsField<S> AlignmentRow(const char* group)
{
    return ZMSettingsField<S>::Int("alignment", Of<S>(&parts::Alignment::m_iAlignment), 1)
        .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Alignment"), "horz_alignment");
}

template <class S> Rows<S> HeadingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Heading;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Heading");
    return {
        F::Bool("is_heading", Of<S>(&P::m_bIsHeading), true).Sheet(g, g, "bool"),
        F::Link("heading", Of<S>(&P::m_Heading), QStringLiteral("<text>"),
                QT_TRANSLATE_NOOP("QObject", "Heading | Text"))
            .Sheet(g, kText, "text")
            .Options(kIfHeading),
        F::Link("heading_color", Of<S>(&P::m_HeadingColor), QColor(Qt::black),
                QT_TRANSLATE_NOOP("QObject", "Heading | Color"))
            .Sheet(g, kColour)
            .Options(kIfHeading),
        F::Font("heading_font", Of<S>(&P::m_sHeadingFont), QString())
            .Sheet(g, kFont, "font")
            .Options(kIfHeading),
        F::Int("heading_alignment_w", Of<S>(&P::m_iHeadingAlignmentW), 1)
            .Sheet(g, kHorizontal, "horz_alignment")
            .Options(kIfHeading),
        F::Int("heading_alignment_h", Of<S>(&P::m_iHeadingAlignmentH), 1)
            .Sheet(g, kVertical, "vert_alignment")
            .Options(kIfHeading),
    };
}

template <class S> Rows<S> BodyAlignmentRows(const char* group)
{
    using F = ZMSettingsField<S>;
    using P = parts::Body;
    return {
        F::Int("text_alignment_w", Of<S>(&P::m_iTextAlignmentW), 1)
            .Sheet(group, kHorizontal, "horz_alignment"),
        F::Int("text_alignment_h", Of<S>(&P::m_iTextAlignmentH), 1)
            .Sheet(group, kVertical, "vert_alignment"),
    };
}

// The rounding and how heading and body share the element.
template <class S> Rows<S> ViewRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Body;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "View");
    Rows<S> rows = RadiusRow<S>(g);
    append(rows,
           {
               F::Int("heading_location", Of<S>(&P::m_iHeadingLocation), 1)
                   .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Heading location"), "image_location"),
               F::Int("separation_boundary", Of<S>(&P::m_iSeparationBoundary), 60)
                   .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Header area"), "percent"),
           });
    return rows;
}

// The single-text elements: frame, rounding, filling, then the class group and the shared
// trailing groups.
template <class S> Rows<S> singleText(double thickness, Rows<S> classGroup)
{
    Rows<S> rows = BorderRows<S>(thickness);
    if constexpr (std::is_base_of_v<parts::Rounding, S>)
        append(rows, RadiusRow<S>(QT_TRANSLATE_NOOP("QObject", "Rounding")));
    append(rows, FillingRows<S>());
    append(rows, std::move(classGroup));
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    return withSheetOrder<S>(std::move(rows));
}

// The heading-with-body elements: the heading stored before the body, walked after it.
template <class S> Rows<S> headingWithBody(Rows<S> body)
{
    const std::string_view shown = body.front().Key();
    Rows<S> rows = BorderRows<S>(1.0);
    append(rows, FillingRows<S>());
    append(rows, HeadingRows<S>());
    append(rows, std::move(body));
    append(rows, ViewRows<S>());
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    reorder<S>(rows, {{{shown, "text_color"}, "heading"}}, &ZMSettingsField<S>::WalkPosition);
    return withSheetOrder<S>(std::move(rows));
}

ZM_TEXT_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

const ZMSettingsFieldTable<ZMTextSettings_Heading1>& ZMTextSettings_Heading1::Fields()
{
    using S = ZMTextSettings_Heading1;
    static const ZMSettingsFieldTable<S> table{[] {
        const char* const g = QT_TRANSLATE_NOOP("QObject", "Heading");
        Rows<S> heading = TextRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Heading | Text"));
        append(heading, TextStyleRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Heading | Color")));
        heading.push_back(AlignmentRow<S>(g));
        return singleText<S>(0.0, std::move(heading));
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMTextSettings_Heading2>& ZMTextSettings_Heading2::Fields()
{
    using S = ZMTextSettings_Heading2;
    static const ZMSettingsFieldTable<S> table{[] {
        const char* const g = kValue;
        Rows<S> value{NumberRow<S>(g), FormatRow<S>(g)};
        append(value, TextStyleRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Value | Color")));
        value.push_back(AlignmentRow<S>(g));
        return singleText<S>(1.0, std::move(value));
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMTextSettings_CurrentUser>& ZMTextSettings_CurrentUser::Fields()
{
    using S = ZMTextSettings_CurrentUser;
    static const ZMSettingsFieldTable<S> table{[] {
        const char* const g = kText;
        Rows<S> text = TextStyleRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Text | Color"));
        text.push_back(AlignmentRow<S>(g));
        return singleText<S>(0.0, std::move(text));
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMTextSettings_DateAndTime>& ZMTextSettings_DateAndTime::Fields()
{
    using S = ZMTextSettings_DateAndTime;
    static const ZMSettingsFieldTable<S> table{[] {
        const char* const g = QT_TRANSLATE_NOOP("QObject", "Date and Time");
        Rows<S> date{ZMSettingsField<S>::Int("date_type", Of<S>(&parts::DateType::m_iDateType), 2)
                         .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Type"), "date_and_time_type")};
        append(date, TextStyleRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Date and Time | Color")));
        date.push_back(AlignmentRow<S>(g));
        return singleText<S>(1.0, std::move(date));
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMTextSettings_HeadingAndText>& ZMTextSettings_HeadingAndText::Fields()
{
    using S = ZMTextSettings_HeadingAndText;
    static const ZMSettingsFieldTable<S> table{[] {
        const char* const g = kText;
        Rows<S> body = TextRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Text | Text"));
        append(body, TextStyleRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Text | Color")));
        append(body, BodyAlignmentRows<S>(g));
        return headingWithBody<S>(std::move(body));
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMTextSettings_HeadingAndValue>& ZMTextSettings_HeadingAndValue::Fields()
{
    using S = ZMTextSettings_HeadingAndValue;
    static const ZMSettingsFieldTable<S> table{[] {
        const char* const g = kValue;
        Rows<S> body{NumberRow<S>(g), FormatRow<S>(g)};
        append(body, TextStyleRows<S>(g, QT_TRANSLATE_NOOP("QObject", "Value | Color")));
        append(body, BodyAlignmentRows<S>(g));
        return headingWithBody<S>(std::move(body));
    }()};
    return table;
}
