#pragma once

// The members of ZMCoreLinkEndElement. Included only by the .cpp file of each kind, which
// instantiates the template for its settings class explicitly.

#include "core/elements/zm_core_link_end_element.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

template <const char* Key, class Settings>
ZMCoreLinkEndElement<Key, Settings>::ZMCoreLinkEndElement(ZMCoreBaseElement* parent,
                                                          ZMElementType type, long id, QString name,
                                                          int subtype, const QString& position)
    : ZMCoreEditableElement<Key>(parent, type, id, std::move(name), subtype, position)
{
}

template <const char* Key, class Settings>
ZMCoreLinkEndElement<Key, Settings>::~ZMCoreLinkEndElement()
{
    for (const auto& child : std::as_const(*this).GetChildren())
        child->RemoveLinks();
    // The far ends drop their halves while this element can still be asked about its own.
    m_Settings.RemoveLinks();
    // The sheet may be showing this element and would otherwise keep it as its handler.
    this->ZMCoreBaseElement::ResetProperties();
}

// --- The base element's operations

template <const char* Key, class Settings>
void ZMCoreLinkEndElement<Key, Settings>::UpdateProperties(boost::property_tree::ptree& tree,
                                                           QVariant value)
{
    this->ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree);
    this->UpdateFormProperties(false);
}

template <const char* Key, class Settings>
bool ZMCoreLinkEndElement<Key, Settings>::Load(const boost::property_tree::ptree& node,
                                               const std::string& path)
{
    this->ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

template <const char* Key, class Settings>
void ZMCoreLinkEndElement<Key, Settings>::Save(boost::property_tree::ptree& node,
                                               const std::string& path)
{
    this->ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

template <const char* Key, class Settings>
boost::property_tree::ptree
ZMCoreLinkEndElement<Key, Settings>::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    boost::property_tree::ptree tree = this->ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

template <const char* Key, class Settings>
bool ZMCoreLinkEndElement<Key, Settings>::RemoveLink(long externalId, QString subname,
                                                     ZMLinkRemoveCmd command)
{
    return m_Settings.RemoveLink(externalId, subname, command);
}

template <const char* Key, class Settings> void ZMCoreLinkEndElement<Key, Settings>::ClearLinks()
{
    m_Settings.ClearLinks();
}

template <const char* Key, class Settings>
ZMLinkBase* ZMCoreLinkEndElement<Key, Settings>::GetLink(const QString& guid)
{
    return m_Settings.GetLink(guid);
}

template <const char* Key, class Settings>
ZMLinkBase* ZMCoreLinkEndElement<Key, Settings>::GetLink(long selfId, long externalId,
                                                         const QString& subname)
{
    return m_Settings.GetLink(selfId, externalId, subname);
}

// --- The link-end interface

template <const char* Key, class Settings> bool ZMCoreLinkEndElement<Key, Settings>::IsLinks()
{
    return m_Settings.IsLinks();
}

template <const char* Key, class Settings> bool ZMCoreLinkEndElement<Key, Settings>::IsLinks_OUT()
{
    return IsLinks() && m_Settings.IsLinks_OUT();
}

template <const char* Key, class Settings> bool ZMCoreLinkEndElement<Key, Settings>::IsLinks_IN()
{
    return IsLinks() && m_Settings.IsLinks_IN();
}

template <const char* Key, class Settings>
ZMLinkBase& ZMCoreLinkEndElement<Key, Settings>::GetLinks()
{
    return m_Settings.GetLinks();
}

template <const char* Key, class Settings>
bool ZMCoreLinkEndElement<Key, Settings>::AddLink(long externalId, ZMLinkType type,
                                                  CZMDirection direction,
                                                  CZMDataDimension dimension, bool isEvent,
                                                  const QString& subname, const QString& params,
                                                  bool always)
{
    return m_Settings.AddLink(this->GetID(), externalId, type, direction, dimension, isEvent,
                              subname, params, always);
}

template <const char* Key, class Settings>
bool ZMCoreLinkEndElement<Key, Settings>::RemoveLink(long externalId, const QString& subname)
{
    return m_Settings.RemoveLink(this->GetID(), externalId, subname);
}

template <const char* Key, class Settings>
void ZMCoreLinkEndElement<Key, Settings>::ClearLinks(const QString& subname)
{
    m_Settings.ClearLinks(subname);
}

template <const char* Key, class Settings>
QString ZMCoreLinkEndElement<Key, Settings>::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

template <const char* Key, class Settings>
QString ZMCoreLinkEndElement<Key, Settings>::GetToolTip(bool subnameAtFarEnd,
                                                        CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}
