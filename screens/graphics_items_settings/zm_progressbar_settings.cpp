/*
 * Builds the field tables of the progress bar and the two sliders, and works out whether dragging
 * the slider can reach any element. One set of row builders serves the three classes, and a Look
 * passes in the defaults, titles and conditions that differ. For the slider, ShowsLinkedValue and
 * PassesPosition supply the two halves of OnlyShows, and OnlyShowsReason and OnlyShowsRemedy put
 * the result into words. The value type decides which row counts as the shown one, both in the
 * test and in the wording.
 */
#include "screens/graphics_items_settings/zm_progressbar_settings.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QCoreApplication>

// The events type is part of the base class's identity, so it must match the one each class gives
// in the header. A different value here would instantiate a base that the class does not have.
template class ZMScreenItemSettings<ZMProgressBarSettings, ZMContainerEventsType::Switch>;
template class ZMScreenItemSettings<ZMProgressBarSettings_Slider, ZMContainerEventsType::Slider>;
template class ZMScreenItemSettings<ZMProgressBarSettings_RoundSlider,
                                    ZMContainerEventsType::Mouse>;

// Worked out at each call rather than held in the table, whose text_font row has an empty default
// that ToDefault then replaces with this text.
QString zm_progress_parts::DefaultTextFont()
{
    return zm_text_parts::DefaultFontText(10);
}

// Searches three levels: the "Change Position" trigger, its actions, and each action's parameters.
// The first parameter holding a link record settles it as true. An action whose parameter has no
// link does not count, so adding the action without choosing an element still gives false.
bool ZMProgressBarSettings_Slider::PassesPosition() const
{
    // Without this trigger the slider has no actions to pass its position, so the answer is false.
    const ZMEvent* trigger =
        GetEventsContainer()->GetNode(ZMEventNodeType::Event_Category, ZMEventID::ChangePosition);
    if (!trigger)
        return false;
    for (const ZMEvent_sp& action : trigger->GetEvents()) {
        // Null entries, nodes that are not events and actions of other kinds are passed over, so
        // another action under the same trigger does not make the slider count as passing its
        // position.
        if (!action || action->GetEventNodeType() != ZMEventNodeType::Event ||
            action->GetEventAction() != ZMEventAction::ChangePosition)
            continue;
        // The action and its parameter carry the same ChangePosition code at different levels, and
        // the link is looked for on the parameter. IsLinkable is checked before the links are
        // read.
        for (const ZMEvent_sp& parameter : action->GetEvents())
            if (parameter && parameter->GetEventAction() == ZMEventAction::ChangePosition &&
                parameter->IsLinkable() && !parameter->GetLinks().GetLinkRecords().isEmpty())
                return true;
    }
    return false;
}

// Only the row in use counts. With value type 1 and a link on the current value alone, this
// returns false, because the percent is the row shown. Any value type other than 0 is treated as
// the percent.
bool ZMProgressBarSettings_Slider::ShowsLinkedValue() const
{
    return ValueType() == 0 ? m_CurrentValue.IsLinks_IN() : m_Progress.IsLinks_IN();
}

QString ZMProgressBarSettings_Slider::OnlyShowsReason() const
{
    // The same choice of row as in ShowsLinkedValue, so the message speaks of the link that made
    // the slider count as showing only. The two must change together.
    const ZMLinkBase& field = ValueType() == 0 ? static_cast<const ZMLinkBase&>(m_CurrentValue)
                                               : static_cast<const ZMLinkBase&>(m_Progress);
    QString source;
    // Takes the first record whose element can be found. Negative ids are skipped, and isInstance
    // is asked first so that no lookup is made while there is no id container.
    for (const LinkRecord& record : field.GetLinkRecords_IN()) {
        const ZMCoreBaseElement* far = record.external_id >= 0 && ZMCoreIDContainer::isInstance()
                                           ? ZMCoreIDContainer::instance()->Find(record.external_id)
                                           : nullptr;
        if (far) {
            source = far->GetName();
            break;
        }
    }
    // The general words stand in when no record leads to an element, or when the element found has
    // an empty name.
    const QString shown = source.isEmpty()
                              ? QCoreApplication::translate("QObject", "a linked value")
                              : QLatin1Char('"') + source + QLatin1Char('"');
    // These two texts repeat kSlider's currentName and percentName letter for letter. Those
    // entries mark them for translation, so a change to one side alone would lose the translation
    // here and name a row differently from the table.
    const QString row = QCoreApplication::translate(
        "QObject", ValueType() == 0 ? "Slider | Current Value" : "Slider | Percent");
    // All four texts go into a single arg call, which fills the places in one pass. An element
    // name that itself contains "%2" is therefore left as it is, which chained calls would not
    // ensure. A slider linked to "Pump" with value type 0 gives: shows "Pump" through "Slider |
    // Current Value" but passes its position to nothing.
    return QCoreApplication::translate(
               "QObject",
               "shows %1 through \"%2\" but passes its position to nothing: the operator cannot "
               "set it at run time, since a slider writes only through a \"%3\" action under "
               "\"%4\".")
        .arg(shown, row, QCoreApplication::translate("QObject", "Pass Value"),
             QCoreApplication::translate("QObject", "Change Position"));
}

// The words "that action" refer back to the action named by OnlyShowsReason, so this text makes
// sense only after that one.
QString ZMProgressBarSettings_Slider::OnlyShowsRemedy()
{
    return QCoreApplication::translate(
        "QObject", "add that action with the element to write on its Events tab, or show the "
                   "value with an element that is not operated.");
}

namespace {

using namespace zm_item_rows;
namespace parts = zm_progress_parts;

constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kStyle[] = QT_TRANSLATE_NOOP("QObject", "Style");
// Greys a row out while the percent is shown. The percent row uses the opposite condition, so the
// current value and the percent are never both editable.
constexpr char kIfNotPlain[] = "disable_if_not_zero:value_type";

// What tells the three classes' tables apart.
struct Look
{
    QColor border;
    double thickness;
    QColor filling;
    // A gradient code as listed at zm_progress_parts::Gradient, where 0 would start the item with
    // its light rows greyed out.
    int gradient;
    // The indicator's group and the prefix of its links' display names.
    const char* indicator;
    // Held as whole texts rather than joined from the group and the row title, because the
    // translation tools can only pick up complete literals.
    const char* currentName;
    const char* percentName;
    const char* textColourName;
    // The sliders' track colours; invalid for the progress bar, which has none.
    QColor left;
    QColor right;
    // Whether the minimum is greyed out along with the maximum when the value type is not 0.
    bool minimumConditioned;
};

// Of these rows only the colour can carry a link, so it alone has a display name such as "Border |
// Color". The thickness, style and radius are plain settings.
template <class S> Rows<S> BorderRows(const Look& look)
{
    using F = ZMSettingsField<S>;
    using P = parts::Border;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Border");
    return {
        F::Link("border_color", Of<S>(&P::m_BorderColor), look.border,
                QT_TRANSLATE_NOOP("QObject", "Border | Color"))
            .Sheet(g, kColour),
        F::Double("border_thickness", Of<S>(&P::m_dBorderThickness), look.thickness)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Thickness"), "table_border_rad"),
        F::Int("border_style", Of<S>(&P::m_iBorderStyle), 0).Sheet(g, kStyle, "border_style"),
        F::Int("radius", Of<S>(&P::m_iRadius), 25)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Radius"), "progressbar_rad"),
    };
}

template <class S> Rows<S> FillingRows(const Look& look)
{
    using F = ZMSettingsField<S>;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Filling");
    Rows<S> rows{
        F::Link("filling_color", Of<S>(&parts::Filling::m_FillingColor), look.filling,
                QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
            .Sheet(g, kColour),
        F::Int("filling_style", Of<S>(&parts::Filling::m_iFillingStyle), 0)
            .Sheet(g, kStyle, "filling_style"),
    };
    // This has to be if constexpr: the progress bar has no Track base, so an ordinary if would
    // still compile the branch for it and fail on the members.
    if constexpr (std::is_base_of_v<parts::Track, S>) {
        rows.push_back(F::Colour("left_color", Of<S>(&parts::Track::m_LeftColor), look.left)
                           .Sheet(g, kColour, "color"));
        rows.push_back(F::Colour("right_color", Of<S>(&parts::Track::m_RightColor), look.right)
                           .Sheet(g, kColour, "color"));
    }
    return rows;
}

// Style 0 greys out the light's colour and position, while the style row itself stays editable so
// that a gradient can be chosen again.
template <class S> Rows<S> GradientRows(const Look& look)
{
    using F = ZMSettingsField<S>;
    using P = parts::Gradient;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Fill Gradient");
    const char* const ifGradient = "disable_if_zero:fill_gradient";
    return {
        F::Int("fill_gradient", Of<S>(&P::m_iFillGradient), look.gradient)
            .Sheet(g, kStyle, "gradient_style"),
        F::Colour("light_source_color", Of<S>(&P::m_LightSourceColor), QColor(Qt::white))
            .Sheet(g, kColour, "color")
            .Options(ifGradient),
        F::Int("light_position", Of<S>(&P::m_iLightPosition), 50)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Light Position"), "percent")
            .Options(ifGradient),
    };
}

template <class S> Rows<S> IndicatorRows(const Look& look)
{
    using F = ZMSettingsField<S>;
    using P = parts::Indicator;
    const char* const g = look.indicator;
    const char* const ifText = "disable_if_false:show_text";
    // Kept as a variable because its condition depends on the Look, while the other rows'
    // conditions are fixed and can be chained in the list below.
    F minimum = F::Int("min_value", Of<S>(&P::m_iMinValue), 0)
                    .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Minimum value"), "int");
    if (look.minimumConditioned)
        minimum.Options(kIfNotPlain);
    // The value type row comes first and has no condition, since it decides which of the others
    // can be edited. At 0 the maximum and the current value are open and the percent is greyed
    // out; at 1 it is the other way round. The text's colour and font depend on show_text instead.
    return {
        F::Int("value_type", Of<S>(&P::m_iValueType), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Value Type"), "value_type"),
        minimum,
        F::Int("max_value", Of<S>(&P::m_iMaxValue), 100)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Maximum value"), "int")
            .Options(kIfNotPlain),
        F::Link("current_value", Of<S>(&P::m_CurrentValue), 50, look.currentName)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Current value"), "int")
            .Options(kIfNotPlain),
        F::Link("clipping_percent", Of<S>(&P::m_Progress), 50, look.percentName)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Percent"), "percent")
            .Options("disable_if_zero:value_type"),
        F::Bool("show_text", Of<S>(&P::m_bShowText), true)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Show Text"), "bool"),
        F::Link("text_color", Of<S>(&P::m_TextColor), QColor(Qt::black), look.textColourName)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Text Color"))
            .Options(ifText),
        // The default font is set by ToDefault.
        F::Font("text_font", Of<S>(&P::m_sTextFont), QString())
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Font"), "font")
            .Options(ifText),
    };
}

// Joins the groups in the order the three tables share. S must derive from every part used here
// except Track, which FillingRows checks for itself.
template <class S> Rows<S> ProgressRows(const Look& look)
{
    Rows<S> rows = BorderRows<S>(look);
    append(rows, FillingRows<S>(look));
    append(rows, GradientRows<S>(look));
    append(rows, IndicatorRows<S>(look));
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    return rows;
}

// The two invalid colours at the end only fill their places, as FillingRows does not read them for
// a class without a track.
const Look kBar{QColor(Qt::black),
                1.0,
                QColor(Qt::red),
                1,
                QT_TRANSLATE_NOOP("QObject", "Indicator"),
                QT_TRANSLATE_NOOP("QObject", "Indicator | Current Value"),
                QT_TRANSLATE_NOOP("QObject", "Indicator | Percent"),
                QT_TRANSLATE_NOOP("QObject", "Indicator | Text Color"),
                QColor(),
                QColor(),
                true};
// With false at the end the minimum row gets no condition. At value type 1 the slider's maximum is
// greyed out but its minimum can still be edited.
const Look kSlider{QColor(Qt::black),
                   1.0,
                   QColor(Qt::red),
                   1,
                   QT_TRANSLATE_NOOP("QObject", "Slider"),
                   QT_TRANSLATE_NOOP("QObject", "Slider | Current Value"),
                   QT_TRANSLATE_NOOP("QObject", "Slider | Percent"),
                   QT_TRANSLATE_NOOP("QObject", "Slider | Text Color"),
                   QColor(Qt::green),
                   QColor(Qt::lightGray),
                   false};
// Must stay below kSlider, whose texts it copies: objects in one file are initialised in the order
// they are defined, so further up it could copy pointers that are not yet set. Both track colours
// are the same light gray, so by default the track looks alike on either side of the handle.
const Look kRoundSlider{QColor(Qt::darkGray),
                        5.0,
                        QColor(Qt::lightGray),
                        3,
                        kSlider.indicator,
                        kSlider.currentName,
                        kSlider.percentName,
                        kSlider.textColourName,
                        QColor(Qt::lightGray),
                        QColor(Qt::lightGray),
                        true};

// --- The elements.

ZM_PROGRESS_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

const ZMSettingsFieldTable<ZMProgressBarSettings>& ZMProgressBarSettings::Fields()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. kBar is read only during that first call.
    static const ZMSettingsFieldTable<ZMProgressBarSettings> table{
        ProgressRows<ZMProgressBarSettings>(kBar)};
    return table;
}

const ZMSettingsFieldTable<ZMProgressBarSettings_Slider>& ZMProgressBarSettings_Slider::Fields()
{
    static const ZMSettingsFieldTable<ZMProgressBarSettings_Slider> table{
        ProgressRows<ZMProgressBarSettings_Slider>(kSlider)};
    return table;
}

const ZMSettingsFieldTable<ZMProgressBarSettings_RoundSlider>&
ZMProgressBarSettings_RoundSlider::Fields()
{
    static const ZMSettingsFieldTable<ZMProgressBarSettings_RoundSlider> table{
        ProgressRows<ZMProgressBarSettings_RoundSlider>(kRoundSlider)};
    return table;
}
