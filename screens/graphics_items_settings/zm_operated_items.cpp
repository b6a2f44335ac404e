/*
 * Finds out whether working a screen item at run time would have no effect, and words the warning
 * that says why and how to mend it. Two tables drive this, one of operated kinds and one of
 * devices that take commands; a fold over each tries a dynamic_cast per row until one matches the
 * item. NoEffectWarning() then asks three questions in order: does the item only show a value, is
 * its command target refused by the project, does one of its event actions pass a value to a
 * refused element. The first yes gives the text, and an empty string means that nothing was found.
 */
#include "screens/graphics_items_settings/zm_operated_items.h"

#include "core/base/izm_events_holder.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_outside_write_model.h"
#include "core/base/zm_core_settings_item_element.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"

#include <QCoreApplication>

#include <array>
#include <tuple>

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks of this source, or the lookup
// finds nothing and gives back the source text.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZMOperatedItems", text);
}

// One kind of the operator's items: its settings class, what it is called, the row showing what
// its gesture changes and how the runtime says that it cannot be worked.
template <class S> struct Kind
{
    using Settings = S;
    // Untranslated, like the other texts of the table; tr() is applied at use, so the result
    // follows the language then in force.
    const char* noun;
    // Empty: the kind decides by itself (the slider); null: the kind never only shows (the
    // fire-alarm family's button, whose own pressed state the programs read).
    const char* shownRow;
    // Exactly two, so the slider, with its single trigger, names ChangePosition twice. The slider
    // is judged by its own settings and not through this pair.
    std::array<ZMEventID, 2> triggers;
    // Null where the kind has no such text here: the slider and the fire-alarm family's button.
    const char* onlyShows; // the runtime's tool tip
};

using ID = ZMEventID;
constexpr std::array<ID, 2> kClick{ID::MousePress, ID::MouseRelease};
constexpr std::array<ID, 2> kSwitch{ID::SwitchOn, ID::SwitchOff};

constexpr char kButtonShows[] =
    QT_TRANSLATE_NOOP("ZMOperatedItems",
                      "This button only shows its state: no action under \"Pressing the Mouse\" "
                      "or \"Releasing the Mouse\" acts on anything, so it cannot be pressed here.");
constexpr char kSwitchShows[] = QT_TRANSLATE_NOOP(
    "ZMOperatedItems", "This switch only shows its state: no action under \"Switch On\" or "
                       "\"Switch Off\" passes it on, so it cannot be switched here.");

// clang-format off
const std::tuple<Kind<ZMPushButtonSettings>, Kind<ZMImagesButtonSettings>,
                 Kind<ZMSVGsButtonSettings>, Kind<ZMPushButtonSettings_CustomizableButton>,
                 Kind<ZMPushButtonSettings_CustomizableButton_SVG>,
                 Kind<ZMSwitchesSettings_Switch1>, Kind<ZMSwitchesSettings_CheckBox>,
                 Kind<ZMSwitchesSettings_RadioButton>, Kind<ZMProgressBarSettings_Slider>,
                 Kind<ZMPushButtonSettings_CustomizableButtonDezedo>>
    kKinds{
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "button"), "Button pressed", kClick, kButtonShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "button"), "Button pressed", kClick, kButtonShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "button"), "Button pressed", kClick, kButtonShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "button"), "Button pressed", kClick, kButtonShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "button"), "Button pressed", kClick, kButtonShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "switch"), "Switch on", kSwitch, kSwitchShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "check box"), "CheckBox on", kSwitch, kSwitchShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "radio button"), "RadioButton on", kSwitch,
         kSwitchShows},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "slider"), "", {ID::ChangePosition, ID::ChangePosition},
         nullptr},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "button"), nullptr, kClick, nullptr},
    };
// clang-format on

// The fire-alarm family's devices whose command window stores the operator's commands into an
// element of the project: what the device is called and which element takes its commands.
template <class S> struct Commanded
{
    using Settings = S;
    const char* noun;
    // A function per row, since the element that takes the commands is not found the same way for
    // each device: most rows read SpecialId(), the annunciator reads KDRNId().
    long (*target)(const S&);
};

template <class S> long specialId(const S& s)
{
    return s.SpecialId();
}

// An output-driven annunciator is commanded through its controller's output.
long controllerOf(const ZMNotifierDetectorSettings& s)
{
    return s.KDRNId();
}

// The addressable light annunciator shares the annunciators' settings and has no commands.
constexpr int kAddressableLightAnnunciator = 22;

// clang-format off
const std::tuple<Commanded<ZMDezedoSettings>, Commanded<ZMThermalDetectorSettings>,
                 Commanded<ZMFumeDetectorSettings>, Commanded<ZMManualDetectorSettings>,
                 Commanded<ZMRemoteLaunchDetectorSettings>, Commanded<ZMCombiSettings>,
                 Commanded<ZMKDRNSettings>, Commanded<ZMNotifierDetectorSettings>,
                 Commanded<ZMZoneSettings>>
    kCommanded{
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "control panel"), &specialId<ZMDezedoSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "detector"), &specialId<ZMThermalDetectorSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "detector"), &specialId<ZMFumeDetectorSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "detector"), &specialId<ZMManualDetectorSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "detector"),
         &specialId<ZMRemoteLaunchDetectorSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "detector"), &specialId<ZMCombiSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "controller"), &specialId<ZMKDRNSettings>},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "annunciator"), &controllerOf},
        {QT_TRANSLATE_NOOP("ZMOperatedItems", "zone"), &specialId<ZMZoneSettings>},
    };
// clang-format on

// The commanded device item's noun and the id of the element its commands go to; false for an
// item of another kind.
struct Commands
{
    QString noun;
    // 0 stands for no command target, as for the addressable light annunciator.
    long target = 0;
};

template <class S>
bool commandsIn(ZMCoreBaseElement& item, const Commanded<S>& kind, Commands& found)
{
    // The cast succeeds only for an element holding exactly this settings class, so a row for a
    // base class does not catch items whose holder is made for a derived one.
    auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(&item);
    if (!holder)
        return false;
    found.noun = tr(kind.noun);
    // The subtype counts only together with the settings class: 22 gives target 0 for an
    // annunciator, while an item of another class with subtype 22 still reports its own target.
    // The item counts as found either way, so it keeps its noun.
    found.target = item.GetSubtype() == kAddressableLightAnnunciator &&
                           std::is_same_v<S, ZMNotifierDetectorSettings>
                       ? 0
                       : kind.target(holder->GetSettings());
    return true;
}

bool commandsOf(ZMCoreBaseElement& item, Commands& found)
{
    // The fold over || stops at the first row that matches. If none does, the result is false and
    // found is left as it was.
    return std::apply([&](const auto&... kinds) { return (... || commandsIn(item, kinds, found)); },
                      kCommanded);
}

// The triggers whose actions the operator's gesture runs, on any item.
constexpr ID kOperatorTriggers[] = {ID::MousePress, ID::MouseRelease, ID::MouseDoubleClick,
                                    ID::SwitchOn,   ID::SwitchOff,    ID::ChangePosition};

// The action's target row (its linkable parameter), or null for an action that needs none.
const ZMEvent* targetRow(const ZMEvent& action)
{
    // The target row is recognised by carrying the same action as its parent and being linkable;
    // the first such row wins. The pointer returned is still owned by the action, so it must not
    // outlive it.
    for (const ZMEvent_sp& parameter : action.GetEvents())
        if (parameter && parameter->GetEventAction() == action.GetEventAction() &&
            parameter->IsLinkable())
            return parameter.data();
    return nullptr;
}

// Whether an action under one of the triggers does something: it needs no target, or names one.
bool acts(const ZMEventsContainer& events, const std::array<ID, 2>& triggers)
{
    for (ID id : triggers) {
        const ZMEvent* trigger = events.GetNode(ZMEventNodeType::Event_Category, id);
        if (!trigger)
            continue;
        for (const ZMEvent_sp& action : trigger->GetEvents()) {
            // Children of a trigger that are not events themselves are passed over, as are null
            // entries.
            if (!action || action->GetEventNodeType() != ZMEventNodeType::Event)
                continue;
            const ZMEvent* row = targetRow(*action);
            // One effective action is enough. An action with a target row but no link record does
            // not count and the search goes on; an action without a target row counts at once.
            // Whether the linked element still exists is not checked here.
            if (!row || !row->GetLinks().GetLinkRecords().isEmpty())
                return true;
        }
    }
    return false;
}

ZMCoreBaseElement* inProject(long id)
{
    // Null for a negative id, and also while no container exists, so instance() is not called
    // before there is one. Callers have to test the result.
    return id >= 0 && ZMCoreIDContainer::isInstance() ? ZMCoreIDContainer::instance()->Find(id)
                                                      : nullptr;
}

// The first value an operator's action of events passes to an element that the project sets
// itself: the trigger's name, the element and why; false when there is none.
bool refusedTarget(const ZMEventsContainer& events, QString* trigger, ZMCoreBaseElement** target,
                   QString* why)
{
    using A = ZMEventAction;
    // The order of kOperatorTriggers decides which refusal is reported when there are several: one
    // under the mouse press comes before one under the release.
    for (ID id : kOperatorTriggers) {
        const ZMEvent* node = events.GetNode(ZMEventNodeType::Event_Category, id);
        if (!node)
            continue;
        for (const ZMEvent_sp& action : node->GetEvents()) {
            if (!action || action->GetEventNodeType() != ZMEventNodeType::Event)
                continue;
            const A kind = action->GetEventAction();
            // Only these three actions are examined for a refused target; other kinds are skipped
            // even if they have links.
            if (kind != A::PassValue && kind != A::ChangePosition && kind != A::Counter)
                continue;
            const ZMEvent* row = targetRow(*action);
            if (!row)
                continue;
            for (const LinkRecord& record : row->GetLinks().GetLinkRecords()) {
                ZMCoreBaseElement* far = inProject(record.external_id);
                const QString reason = far ? zm_outside_write::ProjectRefusal(*far) : QString();
                // An empty reason means that the project does not refuse the write. A link to an
                // element that is not found ends here too, so far is not null once this test is
                // passed.
                if (reason.isEmpty())
                    continue;
                *trigger = node->GetEventName();
                *target = far;
                *why = reason;
                return true;
            }
        }
    }
    // The three outputs are written together just before true is returned, so after false they
    // still hold what the caller put in.
    return false;
}

// The trigger's name as the Events tab shows it.
QString triggerName(ID id)
{
    // The texts are looked up in the "QObject" context and not through tr(), to match the Events
    // tab. An id without a case falls to "Change Position", so a new trigger in the table of kinds
    // needs a case here.
    switch (id) {
    case ID::MousePress:
        return QCoreApplication::translate("QObject", "Pressing the Mouse");
    case ID::MouseRelease:
        return QCoreApplication::translate("QObject", "Releasing the Mouse");
    case ID::SwitchOn:
        return QCoreApplication::translate("QObject", "Switch On");
    case ID::SwitchOff:
        return QCoreApplication::translate("QObject", "Switch Off");
    default:
        return QCoreApplication::translate("QObject", "Change Position");
    }
}

template <class S> const Kind<S>& kindOf()
{
    // Lookup is by type, so a settings class that is missing from the table, or listed twice,
    // fails to compile.
    return std::get<Kind<S>>(kKinds);
}

// The noun of the item, and whether it only shows, with its reason and remedy; the noun
// "element" for an item outside the table.
struct Found
{
    QString noun = tr("element");
    // Empty as long as the item is not known to only show; NoEffectWarning() takes that as the
    // sign to go on with its other checks.
    QString onlyShows; // a clause to follow the item's name, then the remedy
};

template <class S> bool findIn(ZMCoreBaseElement& item, Found& found)
{
    auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(&item);
    if (!holder)
        return false;
    const Kind<S>& kind = kindOf<S>();
    const S& s = holder->GetSettings();
    found.noun = tr(kind.noun);
    // The slider supplies its own reason and remedy, so the general wording, which needs a shown
    // row and two distinct triggers, is left out for it at compile time.
    if constexpr (std::is_same_v<S, ZMProgressBarSettings_Slider>) {
        if (s.OnlyShows())
            found.onlyShows =
                s.OnlyShowsReason() + QLatin1Char(' ') +
                tr("Select the slider and %1").arg(ZMProgressBarSettings_Slider::OnlyShowsRemedy());
    } else if (zm_operated::OnlyShows(s)) {
        // Names the first inbound link whose element is found in the project, in quotes: an
        // element called Level gives "Level". If none is found, the general words below take its
        // place.
        QString source;
        for (const LinkRecord& record : s.m_Down.GetLinkRecords_IN())
            if (const ZMCoreBaseElement* far = inProject(record.external_id)) {
                source = QLatin1Char('"') + far->GetName() + QLatin1Char('"');
                break;
            }
        if (source.isEmpty())
            source = tr("a linked value");
        // All five values go into one arg() call, which replaces the markers in a single pass; an
        // element name that itself contains "%2" is therefore not expanded again. The later
        // messages rely on the same.
        found.onlyShows =
            tr("shows %1 through \"%2\" but acts on nothing: the operator cannot change it at "
               "run time, since a %3 changes the process only through the actions under \"%4\" "
               "and \"%5\". Select the %3 and add an action with the element to write on its "
               "Events tab, or show the value with an element that is not operated.")
                .arg(source, QCoreApplication::translate("QObject", kind.shownRow), found.noun,
                     triggerName(kind.triggers[0]), triggerName(kind.triggers[1]));
    }
    return true;
}

} // namespace

namespace zm_operated {

template <class S> bool OnlyShows(const S& settings)
{
    // Three things must hold for the other kinds: the table names a shown row, m_Down has an
    // inbound link, and no action under the kind's triggers acts. A button with a link and one
    // press action lacking a target link only shows; without the inbound link the answer is false,
    // whatever its actions.
    if constexpr (std::is_same_v<S, ZMProgressBarSettings_Slider>)
        return settings.OnlyShows();
    else
        return kindOf<S>().shownRow && settings.m_Down.IsLinks_IN() &&
               !acts(*settings.GetEventsContainer(), kindOf<S>().triggers);
}

long CommandsTarget(ZMCoreBaseElement& item)
{
    Commands found;
    // The caller cannot tell an item outside the table from one without commands: both give 0.
    return commandsOf(item, found) ? found.target : 0;
}

template <class S> QString OnlyShowsText()
{
    const char* text = kindOf<S>().onlyShows;
    // A null text becomes an empty string and does not reach translate().
    return text ? tr(text) : QString();
}

QString NoEffectWarning(ZMCoreBaseElement& item, const QString& screenName)
{
    Found found;
    // The fold's own result is dropped on purpose: if no row matches, found keeps the noun
    // "element" and an empty clause, which is all that the code below needs.
    std::apply(
        [&](const auto&... kinds) {
            static_cast<void>(
                (... || findIn<typename std::decay_t<decltype(kinds)>::Settings>(item, found)));
        },
        kKinds);
    Commands commands;
    const bool commanded = commandsOf(item, commands);
    // Devices are not in the table of operated kinds, so their noun comes from the command table
    // and replaces the default "element".
    if (commanded)
        found.noun = commands.noun;
    const QString named =
        screenName.isEmpty()
            ? tr("The %1 \"%2\"").arg(found.noun, item.GetName())
            : tr("The %1 \"%2\" on the screen \"%3\"").arg(found.noun, item.GetName(), screenName);
    // Comes first because the clause already carries its own remedy.
    if (!found.onlyShows.isEmpty())
        return named + QLatin1Char(' ') + found.onlyShows;
    if (commanded) {
        // A command stored where the project sets the value itself never reaches the device.
        ZMCoreBaseElement* far = inProject(commands.target);
        // With no target, or one the project does not refuse, the code goes on to the event
        // actions, so a commanded device can still be warned about for those.
        const QString reason = far ? zm_outside_write::ProjectRefusal(*far) : QString();
        if (!reason.isEmpty())
            return tr("%1 gives the operator's commands to \"%2\", which the operator cannot "
                      "change: %3. Make \"%2\" a register the operator may write (a device's "
                      "output or read-and-write tag with no link feeding it), or place the %4 "
                      "again and let its configuration dialog make one.")
                .arg(named, far->GetName(), reason, commands.noun);
    }
    // A cast across to the events interface: an item that does not implement it has no actions to
    // examine.
    auto* holder = dynamic_cast<IZMEventsHolder*>(&item);
    if (!holder)
        return QString();
    QString trigger;
    ZMCoreBaseElement* target = nullptr;
    QString why;
    // trigger, target and why are filled only when this returns true, which is what makes the use
    // of target below valid.
    if (!refusedTarget(*holder->EventsContainer(), &trigger, &target, &why))
        return QString();
    return tr("%1 passes a value to \"%2\" under \"%3\", which the operator cannot change: %4. "
              "Select the %5 and pass the value to an element the cycle does not set (a "
              "device's output or read-and-write tag, or a variable, with no link feeding it), "
              "or show the value with an element that is not operated.")
        .arg(named, target->GetName(), trigger, why, found.noun);
}

// The templates are defined in this source, so other sources can link only to the classes listed
// here. The fire-alarm family's button is tested just within this source, which instantiates it
// implicitly.
template bool OnlyShows(const ZMPushButtonSettings&);
template bool OnlyShows(const ZMImagesButtonSettings&);
template bool OnlyShows(const ZMSVGsButtonSettings&);
template bool OnlyShows(const ZMPushButtonSettings_CustomizableButton&);
template bool OnlyShows(const ZMPushButtonSettings_CustomizableButton_SVG&);
template bool OnlyShows(const ZMSwitchesSettings_Switch1&);
template bool OnlyShows(const ZMSwitchesSettings_CheckBox&);
template bool OnlyShows(const ZMSwitchesSettings_RadioButton&);
template bool OnlyShows(const ZMProgressBarSettings_Slider&);
// The slider and the fire-alarm family's button have no entry, as their text in the table is null.
template QString OnlyShowsText<ZMPushButtonSettings>();
template QString OnlyShowsText<ZMImagesButtonSettings>();
template QString OnlyShowsText<ZMSVGsButtonSettings>();
template QString OnlyShowsText<ZMPushButtonSettings_CustomizableButton>();
template QString OnlyShowsText<ZMPushButtonSettings_CustomizableButton_SVG>();
template QString OnlyShowsText<ZMSwitchesSettings_Switch1>();
template QString OnlyShowsText<ZMSwitchesSettings_CheckBox>();
template QString OnlyShowsText<ZMSwitchesSettings_RadioButton>();

} // namespace zm_operated
