/*
 * Passes each link operation on to the single ZMLinkBase the class holds and gives back its answer
 * as it came. The records live in that member alone, so there is no second copy to keep in step:
 * adding, removing, updating, the tooltips and saving work on the same list.
 */
#include "core/settings/zm_settings_link_field.h"

#include <boost/property_tree/ptree.hpp>

bool ZMSettingsLinkField::AddLink(long selfId, long externalId, ZMLinkType type,
                                  CZMDirection direction, CZMDataDimension dimension, bool isEvent,
                                  const QString& subname, const QString& params, bool force)
{
    return m_Links.AddLink(selfId, externalId, type, direction, dimension, isEvent, subname, params,
                           QString(), force);
}

bool ZMSettingsLinkField::RemoveLink(long externalId, const QString& subname, ZMLinkRemoveCmd)
{
    // The command parameter has no name because nothing here reads it. No self id goes along
    // either, unlike the overload below.
    return m_Links.RemoveLink(externalId, subname);
}

bool ZMSettingsLinkField::RemoveLink(long selfId, long externalId, const QString& subname)
{
    return m_Links.RemoveLink(selfId, externalId, subname);
}

bool ZMSettingsLinkField::UpdateLink(QVariant verb, QVariant argument)
{
    return m_Links.UpdateLink(verb, argument);
}

QString ZMSettingsLinkField::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMSettingsLinkField::GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
}

void ZMSettingsLinkField::saveLinks(boost::property_tree::ptree& node) const
{
    m_Links.ToPropertyTree(node, std::string());
}
