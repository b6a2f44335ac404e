#pragma once

// The members of ZMCoreLinkEndElement. Included only by the .cpp file of each kind, which
// instantiates the template for its base and settings explicitly.

#include "core/elements/zm_core_link_end_element.h"

#include <boost/property_tree/ptree.hpp>

#include <type_traits>
#include <utility>

namespace zm_link_end_detail {

using ptree = boost::property_tree::ptree;

// Whether the settings' Save takes the element's save flags.
template <class S, class = void> struct SavesWithFlags : std::false_type
{
};
template <class S>
struct SavesWithFlags<
    S, std::void_t<decltype(std::declval<S&>().Save(std::declval<ptree&>(), SaveFlags()))>>
    : std::true_type
{
};

// Whether the settings' UpdateProperties takes the edit's hint.
template <class S, class = void> struct EditsWithHint : std::false_type
{
};
template <class S>
struct EditsWithHint<S, std::void_t<decltype(std::declval<S&>().UpdateProperties(
                            std::declval<ptree&>(), QVariant()))>> : std::true_type
{
};

} // namespace zm_link_end_detail

template <class Base, class Settings, unsigned Options>
ZMCoreLinkEndElement<Base, Settings, Options>::~ZMCoreLinkEndElement()
{
    // The far ends drop their halves while this element can still be asked about its own.
    dropLinks();
    // The sheet may be showing this element and would otherwise keep it as its handler.
    this->ZMCoreBaseElement::ResetProperties();
}

template <class Base, class Settings, unsigned Options>
void ZMCoreLinkEndElement<Base, Settings, Options>::dropLinks()
{
    for (const auto& child : std::as_const(*this).GetChildren())
        child->RemoveLinks();
    m_Settings.GetLinks().RemoveLinks();
}

// --- The base element's operations

template <class Base, class Settings, unsigned Options>
void ZMCoreLinkEndElement<Base, Settings, Options>::UpdateProperties(
    boost::property_tree::ptree& tree, QVariant value)
{
    this->ZMCoreBaseElement::UpdateProperties(tree, value);
    if constexpr (zm_link_end_detail::EditsWithHint<Settings>::value)
        m_Settings.UpdateProperties(tree, value);
    else
        m_Settings.UpdateProperties(tree);
    this->UpdateFormProperties(false);
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::Load(const boost::property_tree::ptree& node,
                                                         const std::string& path)
{
    this->ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

template <class Base, class Settings, unsigned Options>
void ZMCoreLinkEndElement<Base, Settings, Options>::Save(boost::property_tree::ptree& node,
                                                         const std::string& path)
{
    this->ZMCoreBaseElement::Save(node, path);
    if constexpr (zm_link_end_detail::SavesWithFlags<Settings>::value)
        m_Settings.Save(node, SaveFlags(QFlag(this->GetSaveFlags())));
    else
        m_Settings.Save(node);
}

template <class Base, class Settings, unsigned Options>
boost::property_tree::ptree
ZMCoreLinkEndElement<Base, Settings, Options>::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    boost::property_tree::ptree tree = this->ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::RemoveLink(long externalId, QString subname,
                                                               ZMLinkRemoveCmd)
{
    return m_Settings.GetLinks().RemoveLink(externalId, subname);
}

template <class Base, class Settings, unsigned Options>
void ZMCoreLinkEndElement<Base, Settings, Options>::RemoveLinks()
{
    if constexpr ((Options & zm_link_end::kRemovesLinksOnRequest) != 0)
        dropLinks();
    else
        Base::RemoveLinks();
}

template <class Base, class Settings, unsigned Options>
void ZMCoreLinkEndElement<Base, Settings, Options>::ClearLinks()
{
    m_Settings.GetLinks().Clear();
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::UpdateLink(QVariant verb, QVariant argument)
{
    if constexpr ((Options & zm_link_end::kTakesMaintenanceVerbs) != 0)
        return m_Settings.GetLinks().UpdateLink(std::move(verb), std::move(argument));
    else
        return Base::UpdateLink(std::move(verb), std::move(argument));
}

template <class Base, class Settings, unsigned Options>
ZMLinkBase* ZMCoreLinkEndElement<Base, Settings, Options>::GetLink(const QString& guid)
{
    return m_Settings.GetLinks().IsGUID(guid);
}

template <class Base, class Settings, unsigned Options>
ZMLinkBase* ZMCoreLinkEndElement<Base, Settings, Options>::GetLink(long selfId, long externalId,
                                                                   const QString& subname)
{
    return m_Settings.GetLinks().IsLink(selfId, externalId, subname);
}

// --- The link-end interface

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::IsLinks()
{
    return m_Settings.GetLinks().IsLinks();
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::IsLinks_OUT()
{
    return IsLinks() && m_Settings.GetLinks().IsLinks_OUT();
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::IsLinks_IN()
{
    return IsLinks() && m_Settings.GetLinks().IsLinks_IN();
}

template <class Base, class Settings, unsigned Options>
ZMLinkBase& ZMCoreLinkEndElement<Base, Settings, Options>::GetLinks()
{
    return m_Settings.GetLinks();
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::AddLink(long externalId, ZMLinkType type,
                                                            CZMDirection direction,
                                                            CZMDataDimension dimension,
                                                            bool isEvent, const QString& subname,
                                                            const QString& params, bool always)
{
    return m_Settings.GetLinks().AddLink(this->GetID(), externalId, type, direction, dimension,
                                         isEvent, subname, params, QString(), always);
}

template <class Base, class Settings, unsigned Options>
bool ZMCoreLinkEndElement<Base, Settings, Options>::RemoveLink(long externalId,
                                                               const QString& subname)
{
    return m_Settings.GetLinks().RemoveLink(this->GetID(), externalId, subname);
}

template <class Base, class Settings, unsigned Options>
void ZMCoreLinkEndElement<Base, Settings, Options>::ClearLinks(const QString& subname)
{
    m_Settings.GetLinks().Clear(subname);
}

template <class Base, class Settings, unsigned Options>
QString ZMCoreLinkEndElement<Base, Settings, Options>::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinks().GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

template <class Base, class Settings, unsigned Options>
QString ZMCoreLinkEndElement<Base, Settings, Options>::GetToolTip(bool subnameAtFarEnd,
                                                                  CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinks().GetLinksToolTip(subnameAtFarEnd, direction)
                     : QString();
}
