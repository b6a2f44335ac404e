#pragma once

// The users of a workstation in the project tree, below its "Users" folder: the default users
// group (72) with its default users (73), and standard users groups (70) with their standard users
// (71). A group holds the rights of its members, a user the account (login, password verifier,
// names, contact data, two flags). Each element holds its settings by value and is edited in its
// editor page; its property sheet shows only the base element's rows.
//
// The element factory makes all four kinds (registered in the .cpp); the workstation creates the
// folder with its first group and user.
//
// Ownership: elements are owned by their parents (shared pointers); GetSettings points into the
// element and is valid while the element lives. The editor page belongs to the main tab view.
// Thread: GUI thread.
// Errors: none; Load always returns true, damaged settings values keep their defaults.

#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_user_settings.h"
#include "core/settings/zm_users_group_settings.h"

inline constexpr char kUsersDefaultGroupEditor[] = "ZMUsersDefaultGroupEditorWidget";
inline constexpr char kUserDefaultEditor[] = "ZMUserDefaultEditorWidget";
inline constexpr char kUsersGroupEditor[] = "ZMUsersGroupEditorWidget";
inline constexpr char kUserStandardEditor[] = "ZMUserStandardEditorWidget";

class ZMCoreUsersDefaultGroupElement : public ZMCoreEditableElement<kUsersDefaultGroupEditor>
{
public:
    ZMCoreUsersDefaultGroupElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                   QString name, int subtype, const QString& position);
    ~ZMCoreUsersDefaultGroupElement() override;

    ZMUsersDefaultGroupSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMUsersDefaultGroupSettings settings;
};

class ZMCoreUserDefaultElement : public ZMCoreEditableElement<kUserDefaultEditor>
{
public:
    ZMCoreUserDefaultElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                             int subtype, const QString& position);
    ~ZMCoreUserDefaultElement() override;

    ZMUserDefaultSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMUserDefaultSettings settings;
};

class ZMCoreUsersStandardGroupElement : public ZMCoreEditableElement<kUsersGroupEditor>
{
public:
    ZMCoreUsersStandardGroupElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                    QString name, int subtype, const QString& position);
    ~ZMCoreUsersStandardGroupElement() override;

    ZMUsersStandardGroupSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMUsersStandardGroupSettings settings;
};

class ZMCoreUserStandardElement : public ZMCoreEditableElement<kUserStandardEditor>
{
public:
    ZMCoreUserStandardElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                              int subtype, const QString& position);
    ~ZMCoreUserStandardElement() override;

    ZMUserStandardSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMUserStandardSettings settings;
};
