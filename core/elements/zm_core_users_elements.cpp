#include "core/elements/zm_core_users_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

using boost::property_tree::ptree;

ZMCoreUsersDefaultGroupElement::ZMCoreUsersDefaultGroupElement(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : ZMCoreEditableElement<kUsersDefaultGroupEditor>(parent, type, id, std::move(name), subtype,
                                                      position)
{
}

ZMCoreUsersDefaultGroupElement::~ZMCoreUsersDefaultGroupElement() = default;

void ZMCoreUsersDefaultGroupElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreUsersDefaultGroupElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreUsersDefaultGroupElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreUsersDefaultGroupElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreUserDefaultElement::ZMCoreUserDefaultElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                   long id, QString name, int subtype,
                                                   const QString& position)
    : ZMCoreEditableElement<kUserDefaultEditor>(parent, type, id, std::move(name), subtype,
                                                position)
{
}

ZMCoreUserDefaultElement::~ZMCoreUserDefaultElement() = default;

void ZMCoreUserDefaultElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreUserDefaultElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreUserDefaultElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreUserDefaultElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreUsersStandardGroupElement::ZMCoreUsersStandardGroupElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, long id,
                                                                 QString name, int subtype,
                                                                 const QString& position)
    : ZMCoreEditableElement<kUsersGroupEditor>(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreUsersStandardGroupElement::~ZMCoreUsersStandardGroupElement() = default;

void ZMCoreUsersStandardGroupElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreUsersStandardGroupElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreUsersStandardGroupElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreUsersStandardGroupElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreUserStandardElement::ZMCoreUserStandardElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                     long id, QString name, int subtype,
                                                     const QString& position)
    : ZMCoreEditableElement<kUserStandardEditor>(parent, type, id, std::move(name), subtype,
                                                 position)
{
}

ZMCoreUserStandardElement::~ZMCoreUserStandardElement() = default;

void ZMCoreUserStandardElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreUserStandardElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreUserStandardElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreUserStandardElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

namespace {

const ZMTreeNodeElementRegistration<ZMCoreUsersDefaultGroupElement> defaultGroup{
    ZMElementType::Default_Users};
const ZMTreeNodeElementRegistration<ZMCoreUserDefaultElement> defaultUser{
    ZMElementType::Default_User};
const ZMTreeNodeElementRegistration<ZMCoreUsersStandardGroupElement> standardGroup{
    ZMElementType::Group_Users};
const ZMTreeNodeElementRegistration<ZMCoreUserStandardElement> standardUser{
    ZMElementType::Standard_User};

} // namespace
