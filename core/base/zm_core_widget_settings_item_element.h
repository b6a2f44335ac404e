#pragma once

// ZMWidgetSettingsGraphicsItemElement<TSettings>: the project-tree element of the screen items
// that embed a whole widget (the event log and the trend chart). It plays the part of
// ZMScreenSettingsGraphicsItemElement (zm_core_settings_item_element.h) and differs where the
// widget settings differ:
//   - the settings always start from their defaults: there is no initial value;
//   - the property sheet never offers a rotation angle, whatever flags are asked for;
//   - the settings take the edit hint along with the edited description;
//   - the link walks know the settings' link fields, the events and, when the settings have one,
//     the curves container. Lookups ask the curves last; for removal and maintenance the curves
//     count as property links: RemoveLink tries them after the fields and before the events
//     (ZMLinkRemoveCmd::property reaches them), and "restore links" reaches them;
//   - ClearLinks empties only the events and the curves, not the fields;
//   - "adding_clone_undo_redo" only chooses the kind of undo step: the widget's events keep
//     their links as they are;
//   - the layer number stays a plain stored setting: GetLayerIndex and ResetLayer are the base
//     element's (0, nothing).
//
// What a settings class S must provide:
//   S()                                   defaults
//   bool Load(const ptree&, const std::string& mode)
//   void Save(ptree&, const std::string& mode)
//   void GetProperties(ptree&)
//   void UpdateProperties(ptree&, QVariant hint)
//   ZMEventsContainer* GetEventsContainer()  never null
//   std::vector<ZMLinkBase*> LinkFields()    the link fields in walk order (transparency,
//                                         visibility, tooltip)
//   Curves* GetCurvesContainer()           optional (a pointer or a reference); Curves offers
//                                         IsLink(long, long, const QString&), IsGUID(const
//                                         QString&), ClearLinks(), RemoveLinks(),
//                                         RemoveLink(long, const QString&) -> bool,
//                                         UpdateLink(QVariant, QVariant) -> bool and
//                                         VisitLinkRecords(visit) (each curve's records)
//
// In the runtime's build the element binds its registered fields in the read stage as the screen
// element template does, with incoming event links applied too, then calls the settings' read
// hook and asks the item for one repaint when a field changed; init and write go to the
// settings' hooks (DoThreadInit, DoThreadRead and DoThreadWrite of S, each optional), start and
// stop do nothing, and no stage reaches the item's core element. The widgets do not turn.
//
// Ownership, thread and errors as for ZMScreenSettingsGraphicsItemElement.

#include "core/base/izm_events_holder.h"
#include "core/base/zm_core_flavour.h"
#include "core/base/zm_core_settings_item_element.h"

#include <type_traits>

namespace zm_item_links {

template <class S, class = void> struct HasCurves : std::false_type
{
};
template <class S>
struct HasCurves<S, std::void_t<decltype(std::declval<S&>().GetCurvesContainer())>> : std::true_type
{
};

// The curves container of S as a pointer, whichever way S hands it out.
template <class S> auto CurvesOf(S& settings)
{
    if constexpr (std::is_pointer_v<decltype(settings.GetCurvesContainer())>)
        return settings.GetCurvesContainer();
    else
        return &settings.GetCurvesContainer();
}

#if defined(ZM_RTM)
// The settings' stage hooks, each called when S has it.
template <class S, class = void> struct HasInitHook : std::false_type
{
};
template <class S>
struct HasInitHook<
    S, std::void_t<decltype(std::declval<S&>().DoThreadInit(static_cast<ZMMainThread*>(nullptr)))>>
    : std::true_type
{
};
template <class S, class = void> struct HasReadHook : std::false_type
{
};
template <class S>
struct HasReadHook<
    S, std::void_t<decltype(std::declval<S&>().DoThreadRead(static_cast<ZMMainThread*>(nullptr)))>>
    : std::true_type
{
};
template <class S, class = void> struct HasWriteHook : std::false_type
{
};
template <class S>
struct HasWriteHook<
    S, std::void_t<decltype(std::declval<S&>().DoThreadWrite(static_cast<ZMMainThread*>(nullptr)))>>
    : std::true_type
{
};
#endif

} // namespace zm_item_links

template <class TSettings>
class ZMWidgetSettingsGraphicsItemElement : public ZMScreenBaseGraphicsItemElement,
                                            public IZMEventsHolder
{
public:
    ZMWidgetSettingsGraphicsItemElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, int subtype, const QString& position)
        : ZMScreenBaseGraphicsItemElement(parent, type, id, std::move(name), subtype, position)
    {
    }

    TSettings& GetSettings() { return m_Settings; }
    const TSettings& GetSettings() const { return m_Settings; }

    // --- Storage: the base part's keys, then the settings' keys.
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
    // A widget does not turn: the base part's rows never include the angle.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag>) override
    {
        boost::property_tree::ptree tree =
            ZMScreenBaseGraphicsItemElement::GetProperties(QFlags<GetPropertiesFlag>(kNoAngleRow));
        m_Settings.GetProperties(tree);
        return tree;
    }

    // --- Property editing, as the screen element template does it.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant hint) override
    {
        zm_item_editing::CommitPropertiesEdit(*this, m_Snapshot, tree, hint,
                                              [&](const zm_item_editing::EditHints& hints) {
                                                  apply(tree, hint);
                                                  serveAfterApply(hints);
                                              });
    }
    void UndoUpdateProperties(boost::property_tree::ptree& tree, QVariant hint) override
    {
        apply(tree, hint);
        serveAfterApply(zm_item_editing::EditHints(hint));
    }
    void UpdateProperties(QVariant verb, QVariant argument) override
    {
        zm_item_editing::RecordLinkConfigStep(*this, verb, argument);
    }

    // --- Link operations.
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override
    {
        if (ZMLinkBase* found =
                zm_item_links::FindLink(m_Settings.LinkFields(), selfId, externalId, subname))
            return found;
        if (ZMLinkBase* found = events()->IsLink(selfId, externalId, subname))
            return found;
        if constexpr (zm_item_links::HasCurves<TSettings>::value)
            return zm_item_links::CurvesOf(m_Settings)->IsLink(selfId, externalId, subname);
        return nullptr;
    }
    ZMLinkBase* GetLink(const QString& guid) override
    {
        if (ZMLinkBase* found = zm_item_links::FindGUID(m_Settings.LinkFields(), guid))
            return found;
        if (ZMLinkBase* found = events()->IsGUID(guid))
            return found;
        if constexpr (zm_item_links::HasCurves<TSettings>::value)
            return zm_item_links::CurvesOf(m_Settings)->IsGUID(guid);
        return nullptr;
    }
    void RemoveLinks() override
    {
        for (ZMLinkBase* field : m_Settings.LinkFields())
            field->RemoveLinks();
        events()->RemoveLinks();
        if constexpr (zm_item_links::HasCurves<TSettings>::value)
            zm_item_links::CurvesOf(m_Settings)->RemoveLinks();
    }
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override
    {
        const auto value = static_cast<Zm::uint32_t>(command);
        if (value == static_cast<Zm::uint32_t>(ZMLinkRemoveCmd::event))
            return events()->RemoveLink(externalId, subname);
        if (value != static_cast<Zm::uint32_t>(ZMLinkRemoveCmd::any) &&
            value != static_cast<Zm::uint32_t>(ZMLinkRemoveCmd::property))
            return false;
        if (zm_item_links::RemoveFromFields(m_Settings.LinkFields(), externalId, subname, false))
            return true;
        if constexpr (zm_item_links::HasCurves<TSettings>::value) {
            if (zm_item_links::CurvesOf(m_Settings)->RemoveLink(externalId, subname))
                return true;
        }
        if (command == ZMLinkRemoveCmd::property)
            return false;
        return events()->RemoveLink(externalId, subname);
    }
    // The events and the curves forget their links; the fields keep theirs.
    void ClearLinks() override
    {
        events()->ClearLinks();
        if constexpr (zm_item_links::HasCurves<TSettings>::value)
            zm_item_links::CurvesOf(m_Settings)->ClearLinks();
    }
    // "restore links" reaches the fields and the curves, "restore events links" the events, any
    // other verb all three.
    bool UpdateLink(QVariant verb, QVariant argument) override
    {
        const zm_item_links::VerbScope scope = zm_item_links::ScopeOf(verb);
        bool result = false;
        if (scope != zm_item_links::VerbScope::Events) {
            result = zm_item_links::UpdateFields(m_Settings.LinkFields(), verb, argument);
            if constexpr (zm_item_links::HasCurves<TSettings>::value)
                result = zm_item_links::CurvesOf(m_Settings)->UpdateLink(verb, argument) || result;
        }
        if (scope == zm_item_links::VerbScope::Fields)
            return result;
        return events()->UpdateLink(verb, argument) || result;
    }
    void ForEachHeldLinkRecords(const LinkRecordsVisitor& visit) override
    {
        zm_item_links::VisitHeldLinks(m_Settings, visit);
        if constexpr (zm_item_links::HasCurves<TSettings>::value)
            zm_item_links::CurvesOf(m_Settings)->VisitLinkRecords(visit);
    }

    ZMEventsContainer* EventsContainer() override { return events(); }

private:
    ZMEventsContainer* events() { return m_Settings.GetEventsContainer(); }

    void apply(boost::property_tree::ptree& tree, const QVariant& hint)
    {
        ZMScreenBaseGraphicsItemElement::UpdateProperties(tree, hint);
        m_Settings.UpdateProperties(tree, hint);
        RepaintGraphicsElement();
    }
    void serveAfterApply(const zm_item_editing::EditHints& hints)
    {
        if (hints.has(zm_item_editing::kClearEventsLinks))
            events()->ClearLinks();
        if (hints.has(zm_item_editing::kShowProperties))
            ShowProperties(QFlags<GetPropertiesFlag>());
    }

    TSettings m_Settings;
    zm_item_editing::PropertiesSnapshot m_Snapshot;
#if defined(ZM_RTM)
public:
    // --- The run (worker thread, called by the screen in child order).
    void DoThreadInit(ZMMainThread* thread, int, int) override
    {
        if constexpr (zm_item_links::HasInitHook<TSettings>::value)
            m_Settings.DoThreadInit(thread);
        static_cast<void>(thread);
    }
    void DoThreadRead(ZMMainThread* thread) override
    {
        ZMValueTrust trust;
        const bool changed = zm_item_binding::BindFields(*this, m_Settings, m_Converters,
                                                         zm_item_binding::EventLinks::Apply, trust);
        KeepValueTrust(trust);
        if constexpr (zm_item_links::HasReadHook<TSettings>::value)
            m_Settings.DoThreadRead(thread);
        static_cast<void>(thread);
        const AttachedItem item = LockGraphicsElement();
        if (!item)
            return;
        item->SetValueTrust(trust);
        if (changed)
            item->SafeUpdate(std::any());
    }
    void DoThreadWrite(ZMMainThread* thread) override
    {
        if constexpr (zm_item_links::HasWriteHook<TSettings>::value)
            m_Settings.DoThreadWrite(thread);
        static_cast<void>(thread);
    }

private:
    zm_item_binding::LinkConverters m_Converters;
#endif
};
