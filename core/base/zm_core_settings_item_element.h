#pragma once

// ZMScreenSettingsGraphicsItemElement<TSettings>: the project-tree element of every screen item
// kind (texts, lines, figures, devices, vessels, pipes, gauges, buttons ...), one instance per
// settings class. It owns the settings object, loads and saves it after the base part, offers it
// to the property sheet, records every property edit as one undo step of the screen editor that
// shows the item, and answers the link operations by walking the settings' link fields.
//
// What a settings class S must provide (all called on the concrete class; none need be virtual):
//   S()                                   defaults; the first construction in the process fills
//                                         the attribute registry of S (ZM_ATTRIBUTE members)
//   void InitFromAny(const std::any&)     takes the initial value handed over at creation; called
//                                         only with a non-empty value (may do nothing)
//   bool Load(const ptree&, const std::string& mode)
//   void Save(ptree&, const std::string& mode)          (const or not; the result is unused)
//   void GetProperties(ptree&)            appends S's groups to the description (any result)
//   void UpdateProperties(ptree&)         takes S's values from an edited description
//   ZMEventsContainer* GetEventsContainer()  S's one events container, never null
//   int Layer() const; void setLayer(int)    the layer number S stores under "layer"
//   std::vector<ZMLinkBase*> LinkFields()    the link parts of S's linkable fields in the class's
//                                         fixed walk order; GetLink, RemoveLink, RemoveLinks and
//                                         UpdateLink visit them in this order, the events last
//   std::vector<ZMLinkBase*> RemovalFields()  optional; the order in which RemoveLink tries the
//                                         fields, where it differs from LinkFields
//   static constexpr bool kExhaustiveRemoveLink   optional; when true, RemoveLink asks every
//                                         field instead of stopping at the first that removed
//   static constexpr bool kRemoveLinksResetsLayer optional; when true, RemoveLinks moves the
//                                         element to layer 0 once the fields' links are gone and
//                                         before the events' go (the push buttons and switches)
// ClearLinks does not use LinkFields: it clears exactly the fields that S's attribute registry
// names, in registry order, and then the events. S needs no UpdateLink of its own: the element
// hands each maintenance verb to the fields of LinkFields and to the events itself. GetSettings
// hands the settings object to the graphics item that draws it; the events container is offered
// through IZMEventsHolder, also while no graphics item is attached.
//
// In the runtime's build (one block below) the element takes part in the run, called by its
// screen on the worker thread: init, start, write and stop pass on to the core element of the
// attached item (an item attached after the run began first gets the init and start it missed,
// see zm_item_binding::ItemStages); the read stage binds the linked fields
// (zm_core_settings_item_binding.h), asks the item for one repaint when a field changed, hands it
// the settings' rotation record when that differs from the item's, and lets the item's core
// element read. Every call on the item is made with the element's item lock held shared, so the
// GUI thread cannot destroy the item meanwhile.
//
// Ownership: the element owns its settings and the saved description (the snapshot of a
// "save_undo_redo" commit); it never owns its graphics item, which the screen editor attaches and
// detaches. Undo commands are owned by the editor's undo stack.
// Thread: GUI thread of the development environment; the base part guards the item pointer.
// Errors: nothing throws except what S's constructor, InitFromAny or Load throw. A property edit
// or a link-configuration request for an item that is not shown on an open screen editor is
// logged and dropped. A registry entry with a link type name other than the five link classes is
// a programming error in S (assertion).

#include "core/base/izm_events_holder.h"
#include "core/base/zm_core_flavour.h"
#include "core/base/zm_core_settings_item_editing.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_types.h"

#include <QFlags>
#include <QLatin1String>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree.hpp>

#if defined(ZM_RTM)
#include "core/base/zm_core_settings_item_binding.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_rotation_settings.h"
#endif

#include <any>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zm_item_links {

// Whether S asks for the exhaustive form of RemoveLink.
template <class S, class = void> struct ExhaustiveRemoveLink : std::false_type
{
};
template <class S>
struct ExhaustiveRemoveLink<S, std::void_t<decltype(S::kExhaustiveRemoveLink)>>
    : std::bool_constant<S::kExhaustiveRemoveLink>
{
};

// The fields in the order RemoveLink tries them: S's RemovalFields() where it has one.
template <class S, class = void> struct HasRemovalFields : std::false_type
{
};
template <class S>
struct HasRemovalFields<S, std::void_t<decltype(std::declval<S&>().RemovalFields())>>
    : std::true_type
{
};
template <class S> std::vector<ZMLinkBase*> RemovalOrder(S& settings)
{
    if constexpr (HasRemovalFields<S>::value)
        return settings.RemovalFields();
    else
        return settings.LinkFields();
}

// Whether S's element goes to layer 0 when its links are removed.
template <class S, class = void> struct RemoveLinksResetsLayer : std::false_type
{
};
template <class S>
struct RemoveLinksResetsLayer<S, std::void_t<decltype(S::kRemoveLinksResetsLayer)>>
    : std::bool_constant<S::kRemoveLinksResetsLayer>
{
};

// The first field in order holding a record with these ids and subname, or null.
inline ZMLinkBase* FindLink(const std::vector<ZMLinkBase*>& fields, long selfId, long externalId,
                            const QString& subname)
{
    for (ZMLinkBase* field : fields) {
        if (ZMLinkBase* found = field->IsLink(selfId, externalId, subname))
            return found;
    }
    return nullptr;
}

inline ZMLinkBase* FindGUID(const std::vector<ZMLinkBase*>& fields, const QString& guid)
{
    for (ZMLinkBase* field : fields) {
        if (ZMLinkBase* found = field->IsGUID(guid))
            return found;
    }
    return nullptr;
}

// Drops the records to externalId with subname (every subname when empty): from the first field
// that has one, or from every field when exhaustive. True when a record went.
inline bool RemoveFromFields(const std::vector<ZMLinkBase*>& fields, long externalId,
                             const QString& subname, bool exhaustive)
{
    bool removed = false;
    for (ZMLinkBase* field : fields) {
        if (field->RemoveLink(externalId, subname)) {
            removed = true;
            if (!exhaustive)
                break;
        }
    }
    return removed;
}

// The verb to every field, whatever each answers; the OR of the answers.
inline bool UpdateFields(const std::vector<ZMLinkBase*>& fields, const QVariant& verb,
                         const QVariant& argument)
{
    bool result = false;
    for (ZMLinkBase* field : fields)
        result = field->UpdateLink(verb, argument) || result;
    return result;
}

// Every event node's records, each node before its children.
inline void VisitEventLinks(const ZMEvents_t& nodes,
                            const ZMScreenBaseGraphicsItemElement::LinkRecordsVisitor& visit)
{
    for (const ZMEvent_sp& node : nodes) {
        visit(node->GetLinks().GetLinkRecords());
        VisitEventLinks(node->GetEvents(), visit);
    }
}

// The records of the fields of LinkFields, then of the events.
template <class S>
void VisitHeldLinks(S& settings, const ZMScreenBaseGraphicsItemElement::LinkRecordsVisitor& visit)
{
    for (const ZMLinkBase* field : settings.LinkFields())
        visit(field->GetLinkRecords());
    VisitEventLinks(settings.GetEventsContainer()->GetEvents(), visit);
}

// Which parts a maintenance verb reaches: "restore links" the fields only, "restore events
// links" the events only, any other verb (compared exactly) everything.
enum class VerbScope
{
    Fields,
    Events,
    All
};
inline VerbScope ScopeOf(const QVariant& verb)
{
    const QString text = verb.toString();
    if (text == QLatin1String(zm_item_editing::kRestoreLinks))
        return VerbScope::Fields;
    if (text == QLatin1String(zm_item_editing::kRestoreEventsLinks))
        return VerbScope::Events;
    return VerbScope::All;
}

// Empties the records of the field registered under name, writing it back whole through the
// registry; a field without records is not written.
template <class S, class L> void ClearRegisteredField(S& settings, const QString& name)
{
    bool ok = false;
    L field = attributes::GetValue<S, L>(&settings, name, &ok);
    if (!field.IsLinks())
        return;
    field.Clear();
    attributes::SetValue<S, L>(&settings, name, std::move(field), &ok);
}

// ClearLinks over the attribute registry of S: every registered field loses its records, in
// registry order; values, field names, modes and link GUIDs stay.
template <class S> void ClearRegisteredFields(S& settings)
{
    for (const attributes::Attr& attr : attributes::GetAttributesArr<S>()) {
        const auto is = [&attr](const char* name) { return attr.type == QLatin1String(name); };
        if (is(attributes::LinkTypeName<ZMLinkColor>::value))
            ClearRegisteredField<S, ZMLinkColor>(settings, attr.name);
        else if (is(attributes::LinkTypeName<ZMLinkInt>::value))
            ClearRegisteredField<S, ZMLinkInt>(settings, attr.name);
        else if (is(attributes::LinkTypeName<ZMLinkBool>::value))
            ClearRegisteredField<S, ZMLinkBool>(settings, attr.name);
        else if (is(attributes::LinkTypeName<ZMLinkDouble>::value))
            ClearRegisteredField<S, ZMLinkDouble>(settings, attr.name);
        else if (is(attributes::LinkTypeName<ZMLinkString>::value))
            ClearRegisteredField<S, ZMLinkString>(settings, attr.name);
        else
            ZM_ASSERT(false); // a registry entry of a link type S cannot have
    }
}

} // namespace zm_item_links

template <class TSettings>
class ZMScreenSettingsGraphicsItemElement : public ZMScreenBaseGraphicsItemElement,
                                            public IZMEventsHolder
{
public:
    // subtype is the screen element type id; init, when it holds a value, goes to InitFromAny.
    ZMScreenSettingsGraphicsItemElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, int subtype, const QString& position,
                                        const std::any& init)
        : ZMScreenBaseGraphicsItemElement(parent, type, id, std::move(name), subtype, position)
    {
        if (init.has_value())
            m_Settings.InitFromAny(init);
    }

    TSettings& GetSettings() { return m_Settings; }
    const TSettings& GetSettings() const { return m_Settings; }

    // --- Storage: the base part's keys, then the settings' keys, on the same node.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override
    {
        ZMScreenBaseGraphicsItemElement::Load(node, path);
        m_Settings.Load(node, path);
        return true;
    }
    void Save(boost::property_tree::ptree& node, const std::string& path) override
    {
        ZMScreenBaseGraphicsItemElement::Save(node, path);
        m_Settings.Save(node, path);
    }
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override
    {
        boost::property_tree::ptree tree = ZMScreenBaseGraphicsItemElement::GetProperties(flags);
        m_Settings.GetProperties(tree);
        return tree;
    }

    // --- Property editing. A commit of the property sheet: applies tree and records one step
    // on the undo stack of the editor that shows the item, as the hint words say.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant hint) override
    {
        namespace e = zm_item_editing;
        e::CommitPropertiesEdit(*this, m_Snapshot, tree, hint, [&](const e::EditHints& hints) {
            apply(tree, hint);
            if (hints.has(e::kClearEventsLinks))
                events()->ClearLinks();
            if (hints.has(e::kAddingCloneUndoRedo))
                events()->UpdateLink(QVariant(QString::fromLatin1(e::kCreateClone)), QVariant());
            if (hints.has(e::kShowProperties))
                ShowProperties(QFlags<GetPropertiesFlag>());
        });
    }
    // Replays a stored description (undo and redo): applies it and records nothing.
    void UndoUpdateProperties(boost::property_tree::ptree& tree, QVariant hint) override
    {
        namespace e = zm_item_editing;
        apply(tree, hint);
        const e::EditHints hints(hint);
        if (hints.has(e::kClearEventsLinks))
            events()->ClearLinks();
        if (hints.has(e::kShowProperties))
            ShowProperties(QFlags<GetPropertiesFlag>());
    }
    // "config_link_undo_redo" with "guid~old~new": records the link-configuration step.
    void UpdateProperties(QVariant verb, QVariant argument) override
    {
        zm_item_editing::RecordLinkConfigStep(*this, verb, argument);
    }

    // --- Link operations over the link fields in walk order, then the events.
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override
    {
        if (ZMLinkBase* found =
                zm_item_links::FindLink(m_Settings.LinkFields(), selfId, externalId, subname))
            return found;
        return events()->IsLink(selfId, externalId, subname);
    }
    ZMLinkBase* GetLink(const QString& guid) override
    {
        if (ZMLinkBase* found = zm_item_links::FindGUID(m_Settings.LinkFields(), guid))
            return found;
        return events()->IsGUID(guid);
    }
    // Every field and event link goes, each far end asked to drop its half.
    void RemoveLinks() override
    {
        for (ZMLinkBase* field : m_Settings.LinkFields())
            field->RemoveLinks();
        if constexpr (zm_item_links::RemoveLinksResetsLayer<TSettings>::value)
            m_Settings.setLayer(0);
        events()->RemoveLinks();
    }
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override
    {
        const auto value = static_cast<Zm::uint32_t>(command);
        if (value == static_cast<Zm::uint32_t>(ZMLinkRemoveCmd::event))
            return events()->RemoveLink(externalId, subname);
        if (value != static_cast<Zm::uint32_t>(ZMLinkRemoveCmd::any) &&
            value != static_cast<Zm::uint32_t>(ZMLinkRemoveCmd::property))
            return false;
        if (zm_item_links::RemoveFromFields(zm_item_links::RemovalOrder(m_Settings), externalId,
                                            subname,
                                            zm_item_links::ExhaustiveRemoveLink<TSettings>::value))
            return true;
        if (command == ZMLinkRemoveCmd::property)
            return false;
        return events()->RemoveLink(externalId, subname);
    }
    // Forgets every link of the registered fields and of the events; tells nobody.
    void ClearLinks() override
    {
        zm_item_links::ClearRegisteredFields(m_Settings);
        events()->ClearLinks();
    }
    bool UpdateLink(QVariant verb, QVariant argument) override
    {
        const zm_item_links::VerbScope scope = zm_item_links::ScopeOf(verb);
        bool result = false;
        if (scope != zm_item_links::VerbScope::Events)
            result = zm_item_links::UpdateFields(m_Settings.LinkFields(), verb, argument);
        if (scope == zm_item_links::VerbScope::Fields)
            return result;
        return events()->UpdateLink(verb, argument) || result;
    }
    void ForEachHeldLinkRecords(const LinkRecordsVisitor& visit) override
    {
        zm_item_links::VisitHeldLinks(m_Settings, visit);
    }

    // --- Layers: the settings' layer; pasting moves an item of a switched-off layer to 0.
    void ResetLayer() override { m_Settings.setLayer(0); }
    int GetLayerIndex() override { return m_Settings.Layer(); }

    ZMEventsContainer* EventsContainer() override { return events(); }

private:
    ZMEventsContainer* events() { return m_Settings.GetEventsContainer(); }

    void apply(boost::property_tree::ptree& tree, const QVariant& hint)
    {
        ZMScreenBaseGraphicsItemElement::UpdateProperties(tree, hint);
        m_Settings.UpdateProperties(tree);
        RepaintGraphicsElement();
    }

    TSettings m_Settings;
    zm_item_editing::PropertiesSnapshot m_Snapshot;
#if defined(ZM_RTM)
public:
    // --- The run (worker thread, called by the screen in child order).
    void DoThreadInit(ZMMainThread* thread, int count, int index) override
    {
        m_Stages.Init(LockGraphicsElement(), thread, count, index);
    }
    void DoThreadStart(ZMMainThread* thread, int count, int index) override
    {
        m_Stages.Start(LockGraphicsElement(), thread, count, index);
    }
    void DoThreadRead(ZMMainThread* thread) override
    {
        ZMValueTrust trust;
        const bool changed = zm_item_binding::BindFields(*this, m_Settings, m_Converters,
                                                         zm_item_binding::EventLinks::Skip, trust);
        KeepValueTrust(trust);
        const AttachedItem item = LockGraphicsElement();
        ZMCoreBaseElement* core = m_Stages.Serve(item, thread);
        if (!item)
            return;
        item->SetValueTrust(trust);
        const bool lookAsked = item->TakeLookAfterRead();
        if (changed || lookAsked)
            item->SafeUpdate(std::any());
        ZMRotationSettings own;
        {
            const auto lock = SettingsReadLock();
            own = zm_rotation::FromSettings(m_Settings);
        }
        ZMRotationSettings shown;
        item->GetRotationSettings(shown);
        if (own != shown)
            item->UpdateRotation(own);
        if (core)
            core->ExecuteThreadRead(thread);
    }
    void DoThreadWrite(ZMMainThread* thread) override
    {
        const AttachedItem item = LockGraphicsElement();
        if (ZMCoreBaseElement* core = m_Stages.Serve(item, thread))
            core->ExecuteThreadWrite(thread);
    }
    void DoThreadStop(ZMMainThread* thread, int count, int index) override
    {
        m_Stages.Stop(LockGraphicsElement(), thread, count, index);
        RunLeftPutBack();
        ShowValuesStopped(m_Settings.LinkFields());
    }

protected:
    std::vector<ZMLinkBase*> ValueLinkFields() override
    {
        return m_Settings.LinkFields();
    }

private:
    zm_item_binding::LinkConverters m_Converters;
    zm_item_binding::ItemStages m_Stages;
#endif
};
