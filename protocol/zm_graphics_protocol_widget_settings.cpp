/*
 * Gives the event-log widget's settings their defaults, storage and property sheet, and registers
 * the widget as a screen element. One table, built in Fields(), describes the settings, and the
 * methods pass the object through it. Defaults, loading, saving and properties then deal with the
 * events container m_Events separately, since it is not a row written in that table. A new plain
 * setting therefore mostly needs a new row, not changes in each method.
 */
#include "protocol/zm_graphics_protocol_widget_settings.h"

#include "core/base/zm_core_widget_settings_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "protocol/zm_widget_settings_rows.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_widget_rows;

// Builds the "family,size" text that the style sheet code splits at the comma; with an application
// font named Arial and 12 points it gives "Arial,12". It needs the application font, so it is
// asked at each reset rather than stored in the static table.
QString defaultFontText(int points)
{
    return QApplication::font().family() + QLatin1Char(',') + QString::number(points);
}

// Ties the MessageLog type id to the function that constructs the element holding these settings.
// As a namespace-scope constant it is set up during static initialization, possibly before main(),
// so nothing here should count on a running QApplication.
const ZMScreenGraphicsElementRegistration kMessageLogElement{
    {ZMScreenElementTypeIds::MessageLog},
    ZMTreeNodeGraphicsElementFactory::ConstructElement<
        ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>>()};

} // namespace

// The table goes first: its font rows carry an empty default, which would wipe the font texts if
// they were set before it. Word wrap is set by hand because none of the rows written out below
// names it.
void ZMProtocolSettings::ToDefault()
{
    Fields().SetDefaults(*this);
    m_Events = ZMEventsContainer(ZMContainerEventsType::Widget);
    m_sTextFont = defaultFontText(12);
    m_sCellsTextFont = defaultFontText(11);
    m_bWordWrap = false;
}

// Answers true whatever the node held, so the result tells a caller nothing about missing or
// unreadable values.
bool ZMProtocolSettings::Load(const ptree& node, const std::string& mode)
{
    Fields().Load(*this, node, mode);
    m_Events.Load(node, mode);
    return true;
}

// Mirrors Load(): the same two parts with the same node and mode. Both share that node, so a new
// row should not take a name the events container already uses.
void ZMProtocolSettings::Save(ptree& node, const std::string& mode) const
{
    Fields().Save(*this, node, mode);
    m_Events.Save(node, mode);
}

// Returns the tree it was given, not a copy, so calls can be chained and the caller keeps
// ownership.
auto ZMProtocolSettings::GetProperties(ptree& tree) const -> ptree&
{
    Fields().GetProperties(*this, tree);
    m_Events.GetProperties(tree);
    return tree;
}

// The unnamed QVariant is ignored; values are taken from the tree alone.
void ZMProtocolSettings::UpdateProperties(ptree& tree, const QVariant&)
{
    Fields().UpdateProperties(*this, tree);
    m_Events.UpdateProperties(tree);
}

std::vector<ZMLinkBase*> ZMProtocolSettings::LinkFields()
{
    // Only the table is asked for links here; m_Events adds none to the list.
    return Fields().LinkFields(*this);
}

// Rows in stored order; the sheet shows its rows in the order of their positions.
const ZMSettingsFieldTable<ZMProtocolSettings>& ZMProtocolSettings::Fields()
{
    using S = ZMProtocolSettings;
    using F = ZMSettingsField<S>;
    using L = zm_protocol_parts::Look;
    using M = zm_protocol_parts::MessageColours;
    // These stay untranslated on purpose: the table is built once, so a text translated here would
    // keep the language of the first call. Rows of one group share one pointer, which keeps the
    // group's name identical.
    const char* const filling = QT_TRANSLATE_NOOP("QObject", "Filling");
    const char* const background = QT_TRANSLATE_NOOP("QObject", "Background Gradient");
    const char* const header = QT_TRANSLATE_NOOP("QObject", "Header Gradient");
    const char* const grid = QT_TRANSLATE_NOOP("QObject", "Grid");
    const char* const text = QT_TRANSLATE_NOOP("QObject", "Text Settings");
    const char* const colour = QT_TRANSLATE_NOOP("QObject", "Color");
    const char* const style = QT_TRANSLATE_NOOP("QObject", "Style");
    const char* const light = QT_TRANSLATE_NOOP("QObject", "Light position");
    const QColor lightGrey(192, 192, 192);
    const QColor darkGrey(128, 128, 128);
    // Built on the first call and shared by all settings objects, so a row may hold defaults and
    // member pointers but nothing belonging to one object. The "disable_if_zero" options refer to
    // other rows by name, so renaming "grad" or "headgrad" means changing those too. By default
    // the body has gradient 0, a plain colour, and the header 1, a linear one with its second stop
    // at 0.6. Rows without Sheet(), such as the message colours, are given no group or label.
    // Order and position differ: text_color is listed before text_font but has position 13 against
    // 12.
    static const ZMSettingsFieldTable<S> table{
        F::Colour("filling_color", Of<S>(&L::m_FillingColor), lightGrey)
            .Sheet(filling, colour)
            .SheetPosition(0),
        F::Colour("header_color", Of<S>(&L::m_HeaderColor), darkGrey)
            .Sheet(filling, QT_TRANSLATE_NOOP("QObject", "Header Color"))
            .SheetPosition(1),
        F::Int("border_radius", Of<S>(&L::m_iBorderRadius), 12)
            .Sheet(filling, QT_TRANSLATE_NOOP("QObject", "Border Radius, px"), "table_border_rad")
            .SheetPosition(2),
        F::Bool("grid", Of<S>(&L::m_bGrid), true).Sheet(grid, grid, "bool").SheetPosition(10),
        F::Colour("grid_color", Of<S>(&L::m_GridColor), darkGrey)
            .Sheet(grid, QT_TRANSLATE_NOOP("QObject", "Grid Color"))
            .SheetPosition(11),
        F::Colour("text_color", Of<S>(&L::m_TextColor), QColor(Qt::black))
            .Sheet(text, QT_TRANSLATE_NOOP("QObject", "Header Text Color"))
            .SheetPosition(13),
        F::Font("text_font", Of<S>(&L::m_sTextFont), QString())
            .Sheet(text, QT_TRANSLATE_NOOP("QObject", "Header Font"), "font")
            .SheetPosition(12),
        F::Colour("cells_textcolor", Of<S>(&L::m_CellsTextColor), QColor(Qt::black)),
        F::Colour("hrow_color", Of<S>(&L::m_SelectedRowColor), darkGrey)
            .Sheet(filling, QT_TRANSLATE_NOOP("QObject", "Selected Row Color"))
            .SheetPosition(3),
        F::Font("cells_textfont", Of<S>(&L::m_sCellsTextFont), QString()),
        F::Int("grad", Of<S>(&L::m_iGradient), 0)
            .Sheet(background, style, "gradient_style")
            .SheetPosition(4),
        F::Colour("gcolor2", Of<S>(&L::m_GradientSecondColor), lightGrey)
            .Sheet(background, colour)
            .Options("disable_if_zero:grad")
            .SheetPosition(5),
        F::Int("light_position1", Of<S>(&L::m_iLightPosition1), 70)
            .Sheet(background, light, "percent")
            .Options("disable_if_zero:grad")
            .SheetPosition(6),
        F::Int("headgrad", Of<S>(&L::m_iHeadGradient), 1)
            .Sheet(header, style, "gradient_style")
            .SheetPosition(7),
        F::Colour("headgcolor2", Of<S>(&L::m_HeadGradientSecondColor), lightGrey)
            .Sheet(header, colour)
            .Options("disable_if_zero:headgrad")
            .SheetPosition(8),
        F::Int("light_position2", Of<S>(&L::m_iLightPosition2), 60)
            .Sheet(header, light, "percent")
            .Options("disable_if_zero:headgrad")
            .SheetPosition(9),
        F::Colour("nomescolor1", Of<S>(&M::m_NoMessageColor), QColor(0, 0, 0, 0)),
        F::Colour("normalmescolor1", Of<S>(&M::m_NormalMessageColor), QColor(0, 255, 0)),
        F::Colour("warningmescolor1", Of<S>(&M::m_Warning1MessageColor), QColor(255, 165, 0)),
        F::Colour("warningmescolor2", Of<S>(&M::m_Warning2MessageColor), QColor(Qt::blue)),
        F::Colour("alarmmescolor1", Of<S>(&M::m_Alarm1MessageColor), QColor(Qt::red)),
        F::Colour("alarmmescolor2", Of<S>(&M::m_Alarm2MessageColor), QColor(Qt::red)),
        F::Colour("defectmescolor1", Of<S>(&M::m_DefectMessageColor), QColor(Qt::yellow)),
        F::Colour("errormescolor1", Of<S>(&M::m_ErrorMessageColor), QColor(Qt::black)),
        F::Colour("falsitymescolor1", Of<S>(&M::m_FalsityMessageColor), QColor(Qt::white)),
        CommonRows<S>(),
    };
    return table;
}
