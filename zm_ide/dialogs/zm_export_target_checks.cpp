// What names nothing: an event action of a screen element without the element it acts on, and a
// link whose far element is not in the project. The runtime carries out neither (an action
// without its target does nothing, a link to nothing carries no value), and no window says so.

#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/izm_events_holder.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/graphics_items_settings/zm_operated_items.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"

#include <QCoreApplication>

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMExportToRTMDialog", text);
}

// One action kind with a target: how the line names the action, what it lacks, what it then does
// not do and what the engineer drags onto its row.
struct TargetedAction
{
    ZMEventAction action;
    const char* article;
    const char* title; // the action's title in the events menu
    const char* missing;
    const char* effect;
    const char* dragged;
};

// clang-format off
const TargetedAction kTargeted[] = {
    {ZMEventAction::PassValue, "a", QT_TRANSLATE_NOOP("QObject", "Pass Value"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a variable"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "no value is passed"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the variable")},
    {ZMEventAction::CallProgram, "a", QT_TRANSLATE_NOOP("QObject", "Call program"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a program"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "no program is called"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the program")},
    {ZMEventAction::OpenScreen, "an", QT_TRANSLATE_NOOP("QObject", "Open Screen"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a screen"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a click opens nothing"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the screen")},
    {ZMEventAction::CloseScreen, "a", QT_TRANSLATE_NOOP("QObject", "Close Screen"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a screen"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "no screen is closed"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the screen")},
    {ZMEventAction::ScreenLayer, "a", QT_TRANSLATE_NOOP("QObject", "Screen Layer"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a screen"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "no layer is switched"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the screen")},
    {ZMEventAction::Counter, "a", QT_TRANSLATE_NOOP("QObject", "Counter"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a variable"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "nothing is counted"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the variable")},
    {ZMEventAction::ChangePosition, "a", QT_TRANSLATE_NOOP("QObject", "Pass Value"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a variable"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the position is passed to nothing"),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the variable")},
};
// clang-format on

const TargetedAction* targetedAction(ZMEventAction action)
{
    for (const TargetedAction& entry : kTargeted)
        if (entry.action == action)
            return &entry;
    return nullptr;
}

const ZMCoreBaseElement* screenOf(const ZMCoreBaseElement& element)
{
    const ZMCoreBaseElement* e = element.GetParent();
    while (e && e->GetType() != ZMElementType::Screen)
        e = e->GetParent();
    return e;
}

bool inProject(long id)
{
    return id >= 0 && ZMCoreIDContainer::isInstance() && ZMCoreIDContainer::instance()->Find(id);
}

// The action's target row (its linkable parameter), or null for an action without one.
const ZMEvent* targetRow(const ZMEvent& action)
{
    for (const ZMEvent_sp& parameter : action.GetEvents())
        if (parameter->GetEventAction() == action.GetEventAction() && parameter->IsLinkable())
            return parameter.data();
    return nullptr;
}

// Whether the row names an element of the project.
bool namesSomething(const ZMEvent& row)
{
    for (const LinkRecord& record : row.GetLinks().GetLinkRecords())
        if (inProject(record.external_id))
            return true;
    return false;
}

// The far ends and properties of the links stored under node that name no element of the
// project; the events' links (the actions' targets) and the children's nodes are left out.
void danglingIn(const boost::property_tree::ptree& node, std::vector<std::pair<long, QString>>& out)
{
    for (const auto& [key, child] : node) {
        // Attributes hold texts alone, never a link record.
        if (key == "events" || key == "element" || key == "<xmlattr>")
            continue;
        // A link record names both its ends; other nodes of that name (a diagram's own wires)
        // do not.
        const long id =
            key == ZMLinkBase::kNodeKey ? child.get<long>("<xmlattr>.external_id", -1) : -1;
        if (id >= 0 && child.get_optional<long>("<xmlattr>.self_id")) {
            if (!inProject(id))
                out.emplace_back(
                    id, QString::fromStdString(child.get<std::string>("<xmlattr>.subname", "")));
            continue;
        }
        danglingIn(child, out);
    }
}

} // namespace

// An action with a target finds it through the link of its target row; without one (never
// linked, or the element it named deleted) the runtime has nothing to act on, and the operator's
// gesture does nothing at all. The line leads to the element's screen, where the element's Events
// tab takes the target dragged from the tree.
void ZMExportChecks::actionTargets(ZMCoreBaseElement& element)
{
    auto* holder = dynamic_cast<IZMEventsHolder*>(&element);
    const ZMCoreBaseElement* screen = screenOf(element);
    if (!holder || !screen)
        return;
    for (const ZMEvent_sp& trigger : holder->EventsContainer()->GetEvents()) {
        for (const ZMEvent_sp& action : trigger->GetEvents()) {
            const TargetedAction* kind = targetedAction(action->GetEventAction());
            const ZMEvent* row = kind && action->GetEventNodeType() == ZMEventNodeType::Event
                                     ? targetRow(*action)
                                     : nullptr;
            if (!row || namesSomething(*row))
                continue;
            warning(tr("WARNING: The element \"%1\" on the screen \"%2\" has %3 \"%4\" action "
                       "under \"%5\" without %6: %7. Open the screen (double-click this line), "
                       "select the element and drag %8 from the project tree onto the action's "
                       "\"%9\" row on its Events tab.")
                        .arg(element.GetName(), QuotedPath(*screen), QLatin1String(kind->article),
                             QCoreApplication::translate("QObject", kind->title),
                             trigger->GetEventName(), tr(kind->missing), tr(kind->effect),
                             tr(kind->dragged), row->GetEventName()),
                    *screen);
        }
    }
}

// A link whose far element has gone carries nothing: the property it binds keeps its own value
// and the far end never hears of it. A screen element's line leads to its screen; any other
// element's to the element itself, whose "Delete connections" takes the link away.
void ZMExportChecks::danglingLinks(ZMCoreBaseElement& element,
                                   const boost::property_tree::ptree& saved)
{
    std::vector<std::pair<long, QString>> dangling;
    danglingIn(saved, dangling);
    const ZMCoreBaseElement* screen = screenOf(element);
    for (const auto& [id, property] : dangling) {
        const QString what =
            property.isEmpty() ? tr("a link") : tr("the link of \"%1\"").arg(property);
        if (screen && element.IsScreenItemElement())
            warning(tr("WARNING: The element \"%1\" on the screen \"%2\" has %3 to the element "
                       "with the id %4, which is not in the project: it carries no value. Open "
                       "the screen (double-click this line), select the element and delete the "
                       "link on its Properties tab or drag the element it is meant for onto "
                       "the row.")
                        .arg(element.GetName(), QuotedPath(*screen), what, QString::number(id)),
                    *screen);
        else
            warning(tr("WARNING: \"%1\" has %2 to the element with the id %3, which is not in "
                       "the project: it carries no value. Delete it with \"Delete connections\" "
                       "on \"%4\" in the project tree.")
                        .arg(QuotedPath(element), what, QString::number(id), element.GetName()),
                    element);
    }
}

// A slider writes only through its "Change Position" actions; the value it shows from a link is
// the linked element's again at the next cycle. With the link and no such action the operator's
// drag changes nothing, and the runtime shows the slider as one that cannot be set. The screen
// editor marks the slider with the same reason and remedy.
void ZMExportChecks::sliderReach(ZMCoreBaseElement& element)
{
    using Slider = ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>;
    const auto* slider = dynamic_cast<const Slider*>(&element);
    const ZMCoreBaseElement* screen = screenOf(element);
    if (!slider || !screen || !slider->GetSettings().OnlyShows())
        return;
    warning(tr("WARNING: The slider \"%1\" on the screen \"%2\" %3 Open the screen (double-click "
               "this line), select the slider and %4")
                .arg(element.GetName(), QuotedPath(*screen),
                     slider->GetSettings().OnlyShowsReason(),
                     ZMProgressBarSettings_Slider::OnlyShowsRemedy()),
            *screen);
}

// The one rule of the operator's items (zm_operated_items.h), told before the runtime refuses the
// gesture; the slider that only shows is told above in its own words. The screen editor marks
// the item with the same text.
void ZMExportChecks::operatorReach(ZMCoreBaseElement& element)
{
    using Slider = ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>;
    const auto* slider = dynamic_cast<const Slider*>(&element);
    const ZMCoreBaseElement* screen = screenOf(element);
    if (!screen || (slider && slider->GetSettings().OnlyShows()))
        return;
    const QString why = zm_operated::NoEffectWarning(element, QuotedPath(*screen));
    if (!why.isEmpty())
        warning(tr("WARNING: %1 Open the screen (double-click this line).").arg(why), *screen);
}
