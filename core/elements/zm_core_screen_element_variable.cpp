#include "core/elements/zm_core_screen_element_variable.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

namespace {

ZMCoreScreenElement_Variable::HandlerRepaint s_fHandlerRepaint = nullptr;

const ZMTreeNodeElementRegistration<ZMCoreScreenElement_Variable> registration{
    ZMElementType::Screen_Variable};

} // namespace

ZMCoreScreenElement_Variable::ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreScreenElement_Variable::ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent,
                                                           ZMElementType type, int subtype,
                                                           const QString& position)
    : ZMCoreBaseElement(parent, type, subtype, position)
{
}

ZMCoreScreenElement_Variable::~ZMCoreScreenElement_Variable()
{
    for (const auto& child : GetChildren())
        child->RemoveLinks();
    m_Settings.RemoveLinks();
    ResetProperties();
}

void ZMCoreScreenElement_Variable::SetHandlerRepaint(HandlerRepaint repaint)
{
    s_fHandlerRepaint = repaint;
}

bool ZMCoreScreenElement_Variable::Load(const boost::property_tree::ptree& node,
                                        const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreScreenElement_Variable::Save(boost::property_tree::ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

boost::property_tree::ptree
ZMCoreScreenElement_Variable::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    boost::property_tree::ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreScreenElement_Variable::UpdateProperties(boost::property_tree::ptree& tree,
                                                    QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
}

bool ZMCoreScreenElement_Variable::RemoveLink(long externalId, QString subname,
                                              ZMLinkRemoveCmd command)
{
    return m_Settings.RemoveLink(externalId, std::move(subname), command);
}

bool ZMCoreScreenElement_Variable::RemoveLink(long externalId, const QString& subname)
{
    return m_Settings.RemoveLink(GetID(), externalId, subname);
}

void ZMCoreScreenElement_Variable::ClearLinks()
{
    m_Settings.ClearLinks();
}

void ZMCoreScreenElement_Variable::ClearLinks(const QString& subname)
{
    m_Settings.ClearLinks(subname);
}

bool ZMCoreScreenElement_Variable::UpdateLink(QVariant verb, QVariant argument)
{
    return m_Settings.UpdateLink(verb, argument);
}

ZMLinkBase* ZMCoreScreenElement_Variable::GetLink(const QString& guid)
{
    return m_Settings.GetLink(guid);
}

ZMLinkBase* ZMCoreScreenElement_Variable::GetLink(long selfId, long externalId,
                                                  const QString& subname)
{
    return m_Settings.GetLink(selfId, externalId, subname);
}

bool ZMCoreScreenElement_Variable::AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                                           CZMDataDimension dimension, bool isEvent,
                                           const QString& subname, const QString& params,
                                           bool force)
{
    return m_Settings.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                              params, force);
}

QString ZMCoreScreenElement_Variable::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

QString ZMCoreScreenElement_Variable::GetToolTip(bool subnameAtFarEnd, CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}

void ZMCoreScreenElement_Variable::Repaint()
{
    if (m_pHandler && s_fHandlerRepaint)
        s_fHandlerRepaint(m_pHandler);
}
