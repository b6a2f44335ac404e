#pragma once

// The one template of the project elements that are link ends by way of one link field inside
// their settings: variables, read/write tags, Modbus registers and status variables, generators,
// SQL queries, system variables and the system message variable, screen variables, ST and FBD
// programs and their variables. The element holds its settings by value, stores them after the
// base element's properties in its node (handing them its save flags when they take them),
// describes and edits them after the base element's rows, and answers the link-end interface on
// the settings' link field with its own id as self id. The add mode (one link or several) is the
// field's own, set by the settings.
//
// What differs between kinds are hooks, not copies:
//   - direction and dimension: each kind defines GetDirection() and GetDimension() (from its
//     settings, from its format, or fixed);
//   - filter: a kind whose settings name a filter and a message dictionary also derives from
//     ZMCoreLinkEndFilterUse<Kind> (below);
//   - tag: a data-source family's tag, whose settings carry the value-processing part, also
//     derives from ZMCoreLinkEndDriverTag<Kind> (below);
//   - Repaint: nothing unless the kind has a picture to refresh;
//   - Options (zm_link_end::Option bits): whether UpdateLink takes the screen editor's
//     maintenance verbs and whether RemoveLinks drops the links on request.
//
// Base is ZMCoreEditableElement<key> for a kind with an editor page, ZMCoreBaseElement for one
// without; the constructors are Base's. Settings must offer GetLinks() (the link field),
// Load(node), Save(node) or Save(node, SaveFlags), GetProperties(tree) and UpdateProperties(tree)
// or UpdateProperties(tree, QVariant). The members are defined in zm_core_link_end_element_p.h
// and instantiated once, in the file of each kind (explicit instantiation; its header declares it
// extern), so that this header stays free of Boost.
//
// Ownership: the parent element owns the element through a shared pointer; the element owns its
// settings by value. When destroyed it first makes its children and then its own link field drop
// their links at the far ends (found in ZMCoreIDContainer; nobody is told once the registry was
// released), so no far element keeps a half that points at a gone element, and it empties the
// property sheet.
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text).

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core_base_element.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <utility>

namespace zm_link_end {

// What a kind adds to the common link operations; each is off unless the kind names it.
enum Option : unsigned
{
    kPlain = 0,
    // UpdateLink hands the screen editor's maintenance verbs to the link field; otherwise the
    // element answers as the base element does (false, nothing changed).
    kTakesMaintenanceVerbs = 1u << 0,
    // RemoveLinks drops the children's links and then the element's own, far halves included;
    // otherwise it does nothing and the links go when the element goes.
    kRemovesLinksOnRequest = 1u << 1
};

} // namespace zm_link_end

template <class Base, class Settings, unsigned Options = zm_link_end::kPlain>
class ZMCoreLinkEndElement : public Base, public IZMCoreElementLinksInterface
{
public:
    // For reading and writing by the dialogs, editor pages and panels; they mark the project
    // modified themselves.
    Settings& GetSettings() { return m_Settings; }
    const Settings& GetSettings() const { return m_Settings; }

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, the settings', then a refresh of an open editor page (kinds
    // without a page have nothing to refresh).
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    // The base element's properties, then the settings, with the element's save flags when the
    // settings take them.
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // The base element's rows, then whatever the settings add.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // A far end's request: drops the halves to externalId with subname (all halves to it when
    // subname is empty). The command is not used: these elements have no events.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    // With kRemovesLinksOnRequest, as the destructor does; nothing otherwise.
    void RemoveLinks() override;
    // Empties the link field without touching the far ends; also the interface's.
    void ClearLinks() override;
    // With kTakesMaintenanceVerbs, the link field's UpdateLink; false otherwise.
    bool UpdateLink(QVariant verb, QVariant argument) override;
    ZMLinkBase* GetLink(const QString& guid) override;
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override;

    // --- The link-end interface.
    // The two direction queries and both tooltips go through IsLinks, so a subclass that
    // redefines it changes them all.
    bool IsLinks() override;
    bool IsLinks_OUT() override;
    bool IsLinks_IN() override;
    ZMLinkBase& GetLinks() override;
    // With the element's own id as self id and an empty far-end GUID.
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool always) override;
    // The element's own halves (self id = its id) to externalId with exactly subname.
    bool RemoveLink(long externalId, const QString& subname) override;
    void ClearLinks(const QString& subname) override;
    // Empty without links; the element id registry must exist otherwise.
    QString GetToolTip(bool subnameAtFarEnd, int index) override;
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override;
    // Most link ends have no picture to refresh.
    void Repaint() override {}

protected:
    // The constructors of Base.
    template <class... Args>
    explicit ZMCoreLinkEndElement(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }
    ~ZMCoreLinkEndElement() override;

    Settings m_Settings;

private:
    void dropLinks();
};

// The filter hook: a link end whose settings name a filter element and a message dictionary by
// element id (FilterIndex() and MessageLogIndex(); -1 none) derives from it, with itself as
// Element, and the project core asks it before either may be deleted. The stored reference,
// sign-extended, is compared with the id; one that names no element matches no element.
template <class Element> class ZMCoreLinkEndFilterUse : public IZMFilterAndMessageLogElement
{
public:
    bool isSuchFilter(long id) override
    {
        return static_cast<long>(settings().FilterIndex()) == id;
    }
    bool isSuchMessageLog(long id) override
    {
        return static_cast<long>(settings().MessageLogIndex()) == id;
    }

protected:
    ~ZMCoreLinkEndFilterUse() = default;

private:
    const auto& settings() { return static_cast<Element&>(*this).GetSettings(); }
};

// The tag hook: a data-source family's tag derives from it, with itself as Element, and so
// answers as a tag (izm_driver_tag_element.h). Element's settings derive from
// ZMProcessingDataSettings and offer GetLinks().
template <class Element> class ZMCoreLinkEndDriverTag : public IZMDriverTagElement
{
public:
    const ZMProcessingDataSettings& ProcessingSettings() const override
    {
        return static_cast<const Element&>(*this).GetSettings();
    }
    void RestartLimitState() override
    {
        static_cast<Element&>(*this).GetSettings().RestartLimitState();
    }
    bool TakeSettingsOf(const ZMCoreBaseElement& templ) override
    {
        const auto* source = dynamic_cast<const Element*>(&templ);
        if (!source)
            return false;
        auto settings = source->GetSettings();
        settings.GetLinks().Clear();
        auto& own = static_cast<Element&>(*this).GetSettings();
        const QString guid = own.GetLinks().GetLinkGUID();
        own = settings;
        own.GetLinks().SetLinkGUID(guid);
        return true;
    }

protected:
    ~ZMCoreLinkEndDriverTag() = default;
};
