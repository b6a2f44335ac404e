#pragma once

// The users of a runtime project for the tests of what reads or changes them (dialogs, the menu
// strip): user groups built with the model in list order, handed to a fresh users container, and
// the workstation settings with the password system on.

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_users_elements.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "tests/zm_singleton_reset.h"

namespace zm_test {

// The users section of a project: groups in list order, each with its users, handed to a fresh
// users container; the workstation settings have the password system on.
class UsersFixture
{
public:
    UsersFixture()
    {
        Release();
        ZMARMSettings settings;
        settings.setDisablePasswordSystem(false);
        ZMCoreArmSettingsContainer::instance(settings);
    }
    ~UsersFixture()
    {
        Release();
        m_lGroups.clear();
    }
    UsersFixture(const UsersFixture&) = delete;
    UsersFixture& operator=(const UsersFixture&) = delete;

    static void Release()
    {
        ZMSingletonReset<ZMUsersContainer, ZMCoreArmSettingsContainer>::release();
    }

    ZMCoreUsersStandardGroupElement* AddGroup()
    {
        return add<ZMCoreUsersStandardGroupElement>(nullptr, ZMElementType::Group_Users);
    }
    ZMCoreUsersDefaultGroupElement* AddDefaultGroup()
    {
        return add<ZMCoreUsersDefaultGroupElement>(nullptr, ZMElementType::Default_Users);
    }
    ZMCoreUserStandardElement* AddUser(ZMCoreBaseElement* group, const QString& login,
                                       const QString& password)
    {
        auto* user = add<ZMCoreUserStandardElement>(group, ZMElementType::Standard_User);
        user->GetSettings()->setLogin(login);
        user->GetSettings()->setPassword(password);
        return user;
    }
    // A default user as a new project has it: no login, no password.
    ZMCoreUserDefaultElement* AddBlankDefaultUser(ZMCoreBaseElement* group)
    {
        return add<ZMCoreUserDefaultElement>(group, ZMElementType::Default_User);
    }

    // The container with the groups added so far.
    ZMUsersContainer* Container()
    {
        ZMUsersContainer* container = ZMUsersContainer::instance(m_lGroups);
        container->SetUsers(m_lGroups);
        return container;
    }

private:
    template <typename Element> Element* add(ZMCoreBaseElement* parent, ZMElementType type)
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        if (parent)
            parent->Add(element);
        else
            m_lGroups.append(QSharedPointer<ZMCoreBaseElement>(element));
        return dynamic_cast<Element*>(element);
    }

    ChildElements_sp_t m_lGroups;
};

} // namespace zm_test
