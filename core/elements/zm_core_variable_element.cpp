#include "core/elements/zm_core_variable_element.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"

#include <QCoreApplication>

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

namespace {

const ZMTreeNodeElementRegistration<ZMCoreVariableElement> registration{ZMElementType::Channel};

} // namespace

ZMCoreVariableElement::ZMCoreVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                             QString name, int subtype, const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreVariableElement::~ZMCoreVariableElement()
{
    for (const auto& child : std::as_const(*this).GetChildren())
        child->RemoveLinks();
    // The far ends drop their halves while this element can still be asked about its own.
    m_Settings.RemoveLinks();
    // The sheet may be showing this element and would otherwise keep it as its handler.
    ZMCoreBaseElement::ResetProperties();
}

QString ZMCoreVariableElement::DimensionLockedText()
{
    return QCoreApplication::translate(
        "ZMCoreVariableElement",
        "You cannot change the dimension of a variable, because it contains connections");
}

bool ZMCoreVariableElement::ChangeDimension(CZMDataDimension dimension)
{
    if (dimension == m_Settings.Dimension())
        return true;
    if (IsLinks()) {
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, DimensionLockedText());
        return false;
    }
    m_Settings.setDimension(dimension);
    return true;
}

// --- The base element's operations

void ZMCoreVariableElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

CZMDirection ZMCoreVariableElement::GetDirection()
{
    return m_Settings.Direction();
}

bool ZMCoreVariableElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreVariableElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreVariableElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

bool ZMCoreVariableElement::RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command)
{
    return m_Settings.RemoveLink(externalId, subname, command);
}

void ZMCoreVariableElement::ClearLinks()
{
    m_Settings.ClearLinks();
}

ZMLinkBase* ZMCoreVariableElement::GetLink(const QString& guid)
{
    return m_Settings.GetLink(guid);
}

ZMLinkBase* ZMCoreVariableElement::GetLink(long selfId, long externalId, const QString& subname)
{
    return m_Settings.GetLink(selfId, externalId, subname);
}

// --- The link-end interface

bool ZMCoreVariableElement::IsLinks()
{
    return m_Settings.IsLinks();
}

bool ZMCoreVariableElement::IsLinks_OUT()
{
    return IsLinks() && m_Settings.IsLinks_OUT();
}

bool ZMCoreVariableElement::IsLinks_IN()
{
    return IsLinks() && m_Settings.IsLinks_IN();
}

ZMLinkBase& ZMCoreVariableElement::GetLinks()
{
    return m_Settings.GetLinks();
}

bool ZMCoreVariableElement::AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                                    CZMDataDimension dimension, bool isEvent,
                                    const QString& subname, const QString& params, bool always)
{
    return m_Settings.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                              params, always);
}

bool ZMCoreVariableElement::RemoveLink(long externalId, const QString& subname)
{
    return m_Settings.RemoveLink(GetID(), externalId, subname);
}

void ZMCoreVariableElement::ClearLinks(const QString& subname)
{
    m_Settings.ClearLinks(subname);
}

QString ZMCoreVariableElement::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

QString ZMCoreVariableElement::GetToolTip(bool subnameAtFarEnd, CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}

CZMDataDimension ZMCoreVariableElement::GetDimension()
{
    return m_Settings.Dimension();
}

void ZMCoreVariableElement::Repaint() {}
