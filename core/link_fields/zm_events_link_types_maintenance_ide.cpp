// The maintenance verbs of a whole events tree, and the pair "save events" / "restore events" by
// which an edit of the events takes the far halves of dropped parameters' links away.

#include "core/link_fields/zm_events_link_types.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"

#include <QMap>
#include <QUuid>

#include <functional>

namespace {

const QLatin1String kVerbSaveEvents("save events");
const QLatin1String kVerbRestoreEvents("restore events");

// The records of every linkable parameter at the last "save events", by link GUID. Shared by all
// containers, GUI thread only: a "save events" and its "restore events" have no other pair
// between them. What "restore events" leaves here stays until the next "save events".
QMap<QString, QList<LinkRecord>> g_tmp_map;

// The linkable parameters of the tree, trigger by trigger, action by action, in order.
void forEachLinkableParameter(const ZMEvents_t& triggers, const std::function<void(ZMEvent&)>& f)
{
    for (const ZMEvent_sp& trigger : triggers) {
        for (const ZMEvent_sp& child : trigger->GetEvents()) {
            for (const ZMEvent_sp& parameter : child->GetEvents()) {
                if (parameter->IsLinkable())
                    f(*parameter);
            }
        }
    }
}

void saveEvents(const ZMEvents_t& triggers)
{
    g_tmp_map.clear();
    forEachLinkableParameter(triggers, [](ZMEvent& parameter) {
        ZMLinkBase& links = parameter.GetLinks();
        // Two parameters sharing a GUID (a copied node) would share one entry and hide each
        // other from "restore events"; the second gets a GUID of its own.
        if (g_tmp_map.contains(links.GetLinkGUID()))
            links.SetLinkGUID(QUuid::createUuid().toString());
        g_tmp_map.insert(links.GetLinkGUID(), links.GetLinkRecords());
    });
}

// The entries still in the map belong to parameters the edit removed: their far halves go.
void restoreEvents(const ZMEvents_t& triggers)
{
    forEachLinkableParameter(
        triggers, [](ZMEvent& parameter) { g_tmp_map.remove(parameter.GetLinks().GetLinkGUID()); });
    if (g_tmp_map.isEmpty() || !ZMCoreIDContainer::isInstance())
        return;

    bool told = false;
    for (auto it = g_tmp_map.cbegin(); it != g_tmp_map.cend(); ++it) {
        for (const LinkRecord& record : it.value()) {
            ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
            if (!registry->Contains(record.external_id))
                continue;
            registry->Get(record.external_id)
                ->RemoveLink(record.self_id, record.subname, ZMLinkRemoveCmd::event);
            told = true;
        }
    }
    if (told) {
        ZMCoreChangeContainer::instance()->AboutChanged();
        ZMCoreChangeContainer::instance()->Changed(QVariant());
    }
}

} // namespace

bool ZMEventsContainer::UpdateLink(QVariant verb, QVariant argument)
{
    const QString command = verb.toString();
    if (command == kVerbSaveEvents) {
        saveEvents(m_lEvents);
        return true;
    }
    if (command == kVerbRestoreEvents) {
        restoreEvents(m_lEvents);
        return true;
    }
    bool result = false;
    for (const ZMEvent_sp& trigger : std::as_const(m_lEvents))
        result |= trigger->UpdateLink(verb, argument);
    return result;
}
