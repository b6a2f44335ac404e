#pragma once

// What the ST and FBD programs and their variables share as link ends: each holds its settings by
// value, and the settings hold one link field in which the element keeps its halves of links. The
// element answers the link-end interface by forwarding to that field with its own id as self id,
// reads its settings after the base element's properties from its node and, when it goes, makes
// its children and then its own field drop their links at the far ends.
//
// Base is the element base of the kind (ZMCoreEditableElement<key> for programs, which have an
// editor tab, ZMCoreBaseElement for variables). Settings must offer Direction(), Dimension(),
// GetLinks(), AddLink(selfId, ...), GetLinksToolTip(...), Load(node) and
// UpdateProperties(tree, value). Saving, the property sheet and Repaint stay with the kinds.
//
// Ownership: the parent element owns the element through a shared pointer; the element owns its
// settings by value. Destruction: children drop their links first (in list order), then the own
// link field removes its records and the far ends' mirrored records (found in ZMCoreIDContainer;
// nothing is told when the registry was released), then the property sheet is emptied so that it
// never shows a gone element, then the settings and the base go.
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text).

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "zm_common/zm_link_fields.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <utility>

class QGraphicsItem;

namespace zm_program_elements {

// How the variables panel's item of an ST or FBD variable repaints its whole area. The
// development environment installs it at start, since the model does not link Qt's widget module;
// null (the default) removes it. GUI thread only.
using HandlerRepaint = void (*)(QGraphicsItem* handler);
void SetHandlerRepaint(HandlerRepaint repaint);
// Repaints handler through the installed function; nothing when handler is null or none is
// installed.
void RepaintHandler(QGraphicsItem* handler);

} // namespace zm_program_elements

template <class Base, class Settings>
class ZMCoreProgramLinkEndElement : public Base, public IZMCoreElementLinksInterface
{
public:
    // For the editors and their variables panels, which mark the project modified themselves.
    Settings& GetSettings() { return m_Settings; }
    const Settings& GetSettings() const { return m_Settings; }

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, then the settings', then a refresh of an open editor (elements
    // without an editor have nothing to refresh).
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override
    {
        this->ZMCoreBaseElement::UpdateProperties(tree, value);
        m_Settings.UpdateProperties(tree, value);
        this->UpdateFormProperties(false);
    }
    // The settings' direction; also the link-end interface's.
    CZMDirection GetDirection() override { return m_Settings.Direction(); }
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override
    {
        this->ZMCoreBaseElement::Load(node, path);
        m_Settings.Load(node);
        return true;
    }
    // A far end's request: drops the halves to externalId with subname (every half to it when
    // subname is empty). The command is not used: these elements have no events.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd) override
    {
        return m_Settings.GetLinks().RemoveLink(externalId, subname);
    }
    // Children first, then the own link field, the far ends' halves included.
    void RemoveLinks() override
    {
        for (const auto& child : std::as_const(*this).GetChildren())
            child->RemoveLinks();
        m_Settings.GetLinks().RemoveLinks();
    }
    // Empties the link field without telling the far ends; also the interface's.
    void ClearLinks() override { m_Settings.GetLinks().Clear(); }
    ZMLinkBase* GetLink(const QString& guid) override { return m_Settings.GetLinks().IsGUID(guid); }
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override
    {
        return m_Settings.GetLinks().IsLink(selfId, externalId, subname);
    }

    // --- The link-end interface. The two queries and both tooltips go through IsLinks, so a
    // subclass that redefines it changes them all.
    bool IsLinks() override { return m_Settings.GetLinks().IsLinks(); }
    bool IsLinks_OUT() override { return IsLinks() && m_Settings.GetLinks().IsLinks_OUT(); }
    bool IsLinks_IN() override { return IsLinks() && m_Settings.GetLinks().IsLinks_IN(); }
    ZMLinkBase& GetLinks() override { return m_Settings.GetLinks(); }
    // With the element's own id as self id.
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool always) override
    {
        return m_Settings.AddLink(this->GetID(), externalId, type, direction, dimension, isEvent,
                                  subname, params, always);
    }
    // The element's own halves (self id = its id) to externalId with exactly subname.
    bool RemoveLink(long externalId, const QString& subname) override
    {
        return m_Settings.GetLinks().RemoveLink(this->GetID(), externalId, subname);
    }
    void ClearLinks(const QString& subname) override { m_Settings.GetLinks().Clear(subname); }
    // Empty without links; the element id registry must exist otherwise.
    QString GetToolTip(bool subnameAtFarEnd, int index) override
    {
        return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
    }
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override
    {
        return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
    }
    CZMDataDimension GetDimension() override { return m_Settings.Dimension(); }

protected:
    // The constructors of Base.
    template <class... Args>
    explicit ZMCoreProgramLinkEndElement(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }
    ~ZMCoreProgramLinkEndElement() override
    {
        ZMCoreProgramLinkEndElement::RemoveLinks();
        this->ZMCoreBaseElement::ResetProperties();
    }

private:
    Settings m_Settings;
};
