#pragma once

// The members of ZMCoreSettingsElement, for the .cpp files that instantiate it.

#include "core/elements/zm_core_settings_element.h"

#include <QDebug>

#include <boost/property_tree/ptree.hpp>

#include <type_traits>
#include <utility>

namespace zm_settings_element {

// Whether Settings keeps stored content it cannot decode (UndecodedKey(): the key of that content,
// or null), which the element reports once it is loaded.
template <class Settings, class = void> struct KeepsUndecoded : std::false_type
{
};
template <class Settings>
struct KeepsUndecoded<Settings,
                      std::void_t<decltype(std::declval<const Settings&>().UndecodedKey())>>
    : std::true_type
{
};

} // namespace zm_settings_element

template <class Base, class Settings>
ZMCoreSettingsElement<Base, Settings>::~ZMCoreSettingsElement() = default;

template <class Base, class Settings>
void ZMCoreSettingsElement<Base, Settings>::UpdateProperties(boost::property_tree::ptree& tree,
                                                             QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    // An open editor page shows the new name or comment; kinds without a page have nothing to do.
    if constexpr (!std::is_same_v<Base, ZMCoreBaseElement>)
        this->UpdateFormProperties(false);
}

template <class Base, class Settings>
bool ZMCoreSettingsElement<Base, Settings>::Load(const boost::property_tree::ptree& node,
                                                 const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    if constexpr (zm_settings_element::KeepsUndecoded<Settings>::value) {
        if (const char* key = settings.UndecodedKey())
            qWarning().noquote()
                << QStringLiteral(
                       "Element \"%1\" (id %2): the stored \"%3\" does not decode; it is "
                       "kept as it is and saved back unchanged")
                       .arg(this->GetName())
                       .arg(this->GetID())
                       .arg(QString::fromLatin1(key));
    }
    return true;
}

template <class Base, class Settings>
void ZMCoreSettingsElement<Base, Settings>::Save(boost::property_tree::ptree& node,
                                                 const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

template <class Base, class Settings>
boost::property_tree::ptree
ZMCoreSettingsElement<Base, Settings>::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    boost::property_tree::ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}
