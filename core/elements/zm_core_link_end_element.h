#pragma once

// The common part of the project elements that are link ends by way of one link field inside
// their settings (the system variables and the system message variable): an editable element
// that holds its settings by value, stores them after its own properties in its node, shows only
// the base element's rows in the property sheet and answers the link-end interface by
// forwarding every operation to the settings' link field. The kinds add their data type,
// direction and whatever else they answer.
//
// Settings must offer Load(node), Save(node), GetProperties(tree), UpdateProperties(tree) and
// the link operations of ZMSystemVariableSettings. The members are defined in
// zm_core_link_end_element_p.h and instantiated once, in the file of each kind (explicit
// instantiation; its header declares it extern), so that this header stays free of Boost.
//
// Ownership: the parent element owns the element through a shared pointer; the element owns its
// settings by value. When destroyed it first makes its children and then its own link field drop
// their links at the far ends (found in ZMCoreIDContainer), so no far element keeps a half that
// points at a gone element, and it empties the property sheet.
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text).

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_editable_element.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

template <const char* Key, class Settings>
class ZMCoreLinkEndElement : public ZMCoreEditableElement<Key>, public IZMCoreElementLinksInterface
{
public:
    // For reading and writing by the editor pages; they mark the project modified themselves.
    Settings& GetSettings() { return m_Settings; }
    const Settings& GetSettings() const { return m_Settings; }

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, then (the settings take nothing) a refresh of an open editor page.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows: the settings add none.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // A far end's request: drops the halves to externalId with subname (all halves to it when
    // subname is empty). The command is not used.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    // Empties the link field without touching the far ends; also the interface's.
    void ClearLinks() override;
    ZMLinkBase* GetLink(const QString& guid) override;
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override;

    // --- The link-end interface.
    // The two direction queries and both tooltips go through IsLinks, so a subclass that
    // redefines it changes them all.
    bool IsLinks() override;
    bool IsLinks_OUT() override;
    bool IsLinks_IN() override;
    ZMLinkBase& GetLinks() override;
    // With the element's own id as self id.
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool always) override;
    // The element's own halves (self id = its id) to externalId with exactly subname.
    bool RemoveLink(long externalId, const QString& subname) override;
    void ClearLinks(const QString& subname) override;
    // Empty without links; the element id registry must exist otherwise.
    QString GetToolTip(bool subnameAtFarEnd, int index) override;
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override;

protected:
    ZMCoreLinkEndElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                         int subtype, const QString& position);
    ~ZMCoreLinkEndElement() override;

    Settings m_Settings;
};
