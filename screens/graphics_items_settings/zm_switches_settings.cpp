#include "screens/graphics_items_settings/zm_switches_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QObject>

template class ZMScreenItemSettings<ZMSwitchesSettings_Switch1, ZMContainerEventsType::Switch>;
template class ZMScreenItemSettings<ZMSwitchesSettings_CheckBox, ZMContainerEventsType::Switch>;
template class ZMScreenItemSettings<ZMSwitchesSettings_RadioButton, ZMContainerEventsType::Switch>;

void ZMSwitchesSettings_CheckBox::ToDefault()
{
    ZMScreenItemSettings::ToDefault();
    m_sTextFont = zm_text_parts::DefaultFontText(16);
}

void ZMSwitchesSettings_RadioButton::ToDefault()
{
    ZMScreenItemSettings::ToDefault();
    m_sTextFont = zm_text_parts::DefaultFontText(16);
}

namespace {

using namespace zm_item_rows;
namespace parts = zm_switch_parts;

constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kBorderColour[] = QT_TRANSLATE_NOOP("QObject", "Border Color");
constexpr char kColourOff[] = QT_TRANSLATE_NOOP("QObject", "Color OFF");
constexpr char kColourOn[] = QT_TRANSLATE_NOOP("QObject", "Color ON");

// The texts that name a class's state rows and caption.
struct StateTexts
{
    const char* down;
    const char* disable;
};

template <class S> ZMSettingsField<S> StartRow()
{
    return ZMSettingsField<S>::Bool("switch_on_at_start", Of<S>(&parts::State::m_bSwitchOnAtStart),
                                    false)
        .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Switched on at Start"), "bool");
}

template <class S> ZMSettingsField<S> GroupRow()
{
    return ZMSettingsField<S>::Int("up_group", Of<S>(&parts::State::m_iUpGroup), 0)
        .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Group"), "uint");
}

template <class S> Rows<S> LinkedStateRows(const StateTexts& t)
{
    using F = ZMSettingsField<S>;
    return {
        F::Link("down", Of<S>(&parts::State::m_Down), false, t.down).SheetRoot(t.down, "bool"),
        F::Link("disable", Of<S>(&parts::State::m_Disable), false, t.disable)
            .SheetRoot(t.disable, "bool"),
    };
}

template <class S> ZMSettingsField<S> LayoutRow()
{
    // An unknown layout is kept as stored and draws as the first (a switch paints anything but 1
    // lying, a check box takes its own proportions).
    return ZMSettingsField<S>::Int("layout", Of<S>(&parts::Layout::m_iLayout), 0).IndexKept(0, 1);
}

template <class S> ZMSettingsField<S> BorderRow(const char* group)
{
    return ZMSettingsField<S>::Colour("border_color", Of<S>(&parts::Outline::m_BorderColor),
                                      QColor(Qt::white))
        .Sheet(group, kBorderColour, "color");
}

template <class S> ZMSettingsField<S> OnRow(const char* group)
{
    return ZMSettingsField<S>::Colour("bg_color_on", Of<S>(&parts::Outline::m_BackgroundColorOn),
                                      QColor(Qt::green))
        .Sheet(group, kColourOn, "color");
}

template <class S> ZMSettingsField<S> OffRow(const char* group)
{
    return ZMSettingsField<S>::Colour("bg_color", Of<S>(&parts::OffColour::m_BackgroundColorOff),
                                      QColor(Qt::red))
        .Sheet(group, kColourOff, "color");
}

// The caption rows: size, text, its colour and font (the font's default is set by ToDefault).
template <class S> ZMSettingsField<S> SizeRow(const char* group)
{
    return ZMSettingsField<S>::Int("check_size", Of<S>(&parts::Caption::m_iCheckSize), 50)
        .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Size"), "percent");
}

template <class S>
ZMSettingsField<S> TextRow(const char* group, const char* caption, const char* name)
{
    return ZMSettingsField<S>::Link("text", Of<S>(&parts::Caption::m_Text), QObject::tr(caption),
                                    name)
        .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Text"), "text");
}

template <class S> ZMSettingsField<S> TextColourRow(const char* group)
{
    return ZMSettingsField<S>::Colour("text_color", Of<S>(&parts::Caption::m_TextColor),
                                      QColor(Qt::black))
        .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Text Color"), "color");
}

template <class S> ZMSettingsField<S> FontRow(const char* group)
{
    return ZMSettingsField<S>::Font("text_font", Of<S>(&parts::Caption::m_sTextFont), QString())
        .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Font"), "font");
}

// The Rotation group and the common rows after the class's own; the sheet shows the state rows
// among the root rows, the registry lists the state's links after the rotation's and the link
// operations visit them before it.
template <class S> Rows<S> closed(Rows<S> rows, std::initializer_list<Move> sheetMoves)
{
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    reorder<S>(rows, sheetMoves, &ZMSettingsField<S>::SheetPosition);
    OrderLinks<S>(rows, {"text", "rotation_start", "rotation_angle", "down", "disable",
                         "transparency", "visibility", "tooltip"});
    OrderWalk<S>(rows, {"text", "down", "disable", "rotation_start", "rotation_angle",
                        "transparency", "visibility", "tooltip"});
    return rows;
}

// --- The elements.

ZM_SWITCH_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

const ZMSettingsFieldTable<ZMSwitchesSettings_Switch1>& ZMSwitchesSettings_Switch1::Fields()
{
    using S = ZMSwitchesSettings_Switch1;
    using F = ZMSettingsField<S>;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Switch");
    static const ZMSettingsFieldTable<S> table{[&] {
        Rows<S> rows{
            LayoutRow<S>(),
            F::Colour("circle", Of<S>(&parts::Knob::m_CircleColor), QColor(Qt::gray))
                .Sheet(g, kColour, "color"),
            BorderRow<S>(g),
            OffRow<S>(g),
            OnRow<S>(g),
            GroupRow<S>(),
            StartRow<S>(),
        };
        append(rows, LinkedStateRows<S>({QT_TRANSLATE_NOOP("QObject", "Switch on"),
                                         QT_TRANSLATE_NOOP("QObject", "Switch prohibited")}));
        rows.push_back(
            F::Int("thickness", Of<S>(&parts::Knob::m_iBorderThickness), 2)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Border Thickness"), "table_border_rad"));
        return closed(std::move(rows),
                      {{{"thickness"}, "up_group"},
                       {{"up_group", "switch_on_at_start", "down", "disable"}, "transparency"}});
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMSwitchesSettings_CheckBox>& ZMSwitchesSettings_CheckBox::Fields()
{
    using S = ZMSwitchesSettings_CheckBox;
    using F = ZMSettingsField<S>;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "CheckBox");
    static const ZMSettingsFieldTable<S> table{[&] {
        Rows<S> rows{
            LayoutRow<S>(),
            F::Int("type", &S::m_iType, 0)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Indicator Type"), "cb_type"),
            SizeRow<S>(g),
            TextRow<S>(g, QT_TRANSLATE_NOOP("QObject", "CheckBox"),
                       QT_TRANSLATE_NOOP("QObject", "CheckBox | Text")),
            F::Int("alignement", &S::m_iAlignement, 0)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Alignment"), "horz_alignment"),
            TextColourRow<S>(g),
            FontRow<S>(g),
            BorderRow<S>(g),
            OffRow<S>(g).Options("disable_if_not_zero:type"),
            OnRow<S>(g),
            StartRow<S>(),
            GroupRow<S>(),
        };
        append(rows, LinkedStateRows<S>({QT_TRANSLATE_NOOP("QObject", "CheckBox on"),
                                         QT_TRANSLATE_NOOP("QObject", "CheckBox prohibited")}));
        return closed(std::move(rows),
                      {{{"type"}, "text"},
                       {{"switch_on_at_start", "up_group", "down", "disable"}, "transparency"}});
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMSwitchesSettings_RadioButton>& ZMSwitchesSettings_RadioButton::Fields()
{
    using S = ZMSwitchesSettings_RadioButton;
    using F = ZMSettingsField<S>;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "RadioButton");
    static const ZMSettingsFieldTable<S> table{[&] {
        Rows<S> rows{
            TextRow<S>(g, QT_TRANSLATE_NOOP("QObject", "RadioButton"),
                       QT_TRANSLATE_NOOP("QObject", "RadioButton | Text")),
            SizeRow<S>(g),
            F::Int("alignment", &S::m_iAlignment, 0)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Alignment"), "horz_alignment"),
            TextColourRow<S>(g),
            FontRow<S>(g),
            BorderRow<S>(g),
            OnRow<S>(g),
            StartRow<S>(),
            GroupRow<S>(),
        };
        append(rows, LinkedStateRows<S>({QT_TRANSLATE_NOOP("QObject", "RadioButton on"),
                                         QT_TRANSLATE_NOOP("QObject", "RadioButton prohibited")}));
        return closed(std::move(rows),
                      {{{"text"}, "alignment"},
                       {{"switch_on_at_start", "up_group", "down", "disable"}, "transparency"}});
    }()};
    return table;
}
