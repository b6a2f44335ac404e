// The runtime's users: the users section reaching the container when a project opens, the
// operator's display name, rights from the user's own group, the screens a user may operate, the
// login lookup against stored verifiers, and the current user forgotten when the list changes.

#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include "core/elements/zm_core_users_elements.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_common/zm_password_test_support.h"
#include "tests/zm_rtm/zm_users_test_support.h"

#include <QSignalSpy>

namespace {

// Groups and users are built through the shared users fixture, and each test then asks the
// container about them. Most answers depend on who is current, so tests pick a user with
// SetCurrent before they expect a name or a right.
class UsersContainerTest : public ::testing::Test
{
protected:
    UsersContainerTest() { ZMRuntimeCycleHarness::Application(); }

    ZMCoreUsersStandardGroupElement* addGroup() { return m_Users.AddGroup(); }
    ZMCoreUsersDefaultGroupElement* addDefaultGroup() { return m_Users.AddDefaultGroup(); }
    ZMCoreUserStandardElement* addUser(ZMCoreBaseElement* group, const QString& login,
                                       const QString& password)
    {
        return m_Users.AddUser(group, login, password);
    }
    // Default users start blank and get a login but no password here, so these tests make them
    // current directly instead of logging them in.
    ZMCoreUserDefaultElement* addDefaultUser(ZMCoreBaseElement* group, const QString& login)
    {
        ZMCoreUserDefaultElement* user = m_Users.AddBlankDefaultUser(group);
        user->GetSettings()->setLogin(login);
        return user;
    }
    ZMUsersContainer* container() { return m_Users.Container(); }

    zm_test::UsersFixture m_Users;
};

TEST_F(UsersContainerTest, DisplayNameFollowsWhichNamesAreGiven)
{
    auto* user = addUser(addGroup(), "op", "pw");
    // SetCurrentFIO writes to the current user, so somebody has to be current before the loop
    // starts.
    container()->SetCurrent(user);
    struct Case
    {
        const char* surname;
        const char* name;
        const char* patronymic;
        const char* shown;
    };
    // The surname is shown in full, the other names as initials with a full stop. A patronymic
    // without a name empties the whole text instead of giving "Abc G.", and so does a missing
    // surname. The Cyrillic row shows that an initial is a whole character, not the first byte of
    // its UTF-8 form.
    const Case cases[] = {
        {"Abc", "Def", "", "Abc D."},
        {"Abc", "Def", "Ghi", "Abc D. G."},
        {"Abc", "", "", "Abc"},
        {"Abc", "", "Ghi", ""},
        {"", "", "", ""},
        {"Иванов", "Пётр", "Ильич", "Иванов П. И."},
    };
    for (const Case& c : cases) {
        container()->SetCurrentFIO(QString::fromUtf8(c.surname), QString::fromUtf8(c.name),
                                   QString::fromUtf8(c.patronymic));
        EXPECT_EQ(container()->GetCurrentFIO(), QString::fromUtf8(c.shown)) << c.shown;
    }
    // The surname of the last row is found in the user's own settings, so the container changes
    // the user and does not merely keep a text for display.
    EXPECT_EQ(user->GetSettings()->Surname(), QStringLiteral("Иванов"));
}

TEST_F(UsersContainerTest, DisplayNameIsEmptyWithoutPasswordSystemOrCurrentUser)
{
    auto* user = addUser(addGroup(), "op", "pw");
    user->GetSettings()->setSurname("Abc");
    // The surname is already set at this point; the name is empty only because nobody is current.
    EXPECT_EQ(container()->GetCurrentFIO(), QString());
    container()->SetCurrent(user);
    EXPECT_EQ(container()->GetCurrentFIO(), QStringLiteral("Abc"));

    // The workstation settings are replaced while the user stays current with a surname, so the
    // disabled password system alone accounts for the empty name that follows.
    ZMCoreArmSettingsContainer::releaseInstance();
    ZMARMSettings settings;
    settings.setDisablePasswordSystem(true);
    ZMCoreArmSettingsContainer::instance(settings);
    EXPECT_EQ(container()->GetCurrentFIO(), QString());
}

TEST_F(UsersContainerTest, RightsComeFromTheUsersOwnGroup)
{
    // The two groups are given opposite start and receipt rights, so reading the wrong group would
    // flip an answer. Stop and debug are left unset for the operators and have to read as refused.
    auto* operators = addGroup();
    operators->GetSettings()->setStartRTM(true);
    operators->GetSettings()->setReceipt(true);
    auto* defaults = addDefaultGroup();
    defaults->GetSettings()->setStartRTM(false);
    defaults->GetSettings()->setReceipt(false);
    defaults->GetSettings()->setStopRTM(true);
    defaults->GetSettings()->setDebug(true);
    auto* op = addUser(operators, "op", "pw");
    auto* admin = addDefaultUser(defaults, "admin");
    // Resetting passwords is a right of the user, unlike the four others, which are set on the
    // group.
    admin->GetSettings()->setResetPass(true);

    // With nobody current the right is refused, although one of the groups grants it.
    EXPECT_FALSE(container()->GetStartRTMRoot()) << "nobody current";
    container()->SetCurrent(op);
    EXPECT_TRUE(container()->GetStartRTMRoot());
    EXPECT_FALSE(container()->GetStopRTMRoot());
    EXPECT_TRUE(container()->GetReceiptRoot());
    EXPECT_FALSE(container()->GetDebugRoot());
    EXPECT_FALSE(container()->GetResetPasRoot());

    container()->SetCurrent(admin);
    EXPECT_FALSE(container()->GetStartRTMRoot());
    EXPECT_TRUE(container()->GetStopRTMRoot());
    EXPECT_FALSE(container()->GetReceiptRoot());
    EXPECT_TRUE(container()->GetDebugRoot());
    EXPECT_TRUE(container()->GetResetPasRoot()) << "the user's own flag, not the group's";
}

// A standard group's users operate the screens of its list only, a default user every screen.
TEST_F(UsersContainerTest, ScreensAUserMayOperateComeFromTheGroupsList)
{
    auto* listed = addGroup();
    // The second id does not fit in 32 bits: cut down, 9000000000 would become 410065408 and no
    // longer match. The ids must stay long on their whole way to the check.
    listed->GetSettings()->setScreensID({12, 9000000000L});
    // This group never gets a list, and its users may operate no screen; a missing list does not
    // mean that everything is allowed.
    auto* empty = addGroup();
    auto* defaults = addDefaultGroup();
    auto* ann = addUser(listed, "ann", "pw");
    auto* bob = addUser(empty, "bob", "pw");
    auto* admin = addDefaultUser(defaults, "admin");

    struct Case
    {
        ZMCoreBaseElement* user;
        long screen;
        bool may;
    };
    // Screen -1 is on no list, so it is refused to ann but granted to admin, whose group's kind
    // bypasses the list check. Passing null as the user stands for nobody being current.
    const Case cases[] = {
        {nullptr, 12, false}, {ann, 12, true},  {ann, 9000000000L, true}, {ann, 13, false},
        {ann, -1, false},     {bob, 12, false}, {admin, 12, true},        {admin, -1, true},
    };
    for (const Case& c : cases) {
        container()->SetCurrent(c.user);
        EXPECT_EQ(container()->GetOperateScreenRoot(c.screen), c.may)
            << (c.user ? c.user->GetName().toStdString() : "nobody") << " " << c.screen;
    }
}

TEST_F(UsersContainerTest, DefaultUserAndLookupsFollowListOrder)
{
    auto* first = addGroup();
    auto* op = addUser(first, "op", "pw");
    auto* defaults = addDefaultGroup();
    auto* admin = addDefaultUser(defaults, "admin");
    addDefaultUser(defaults, "second");
    // Both elements get the same name while their logins stay "op" and "admin", so GetUser has two
    // matches and must go by the element name.
    op->SetName("shared");
    admin->SetName("shared");

    EXPECT_EQ(container()->GetGroupStandartUsers().size(), 1);
    EXPECT_EQ(container()->GetDefaultUsers().size(), 2);
    // GetUser returns the last match in list order, whereas FindUser, the login look-up, returns
    // the first.
    EXPECT_EQ(container()->GetUser("shared"), admin) << "the last match";
    EXPECT_EQ(container()->GetUser("nobody"), nullptr);

    // Two default users exist, and the earlier one in the list becomes current.
    container()->SetCurrentDefaultUser();
    EXPECT_EQ(container()->GetCurrent(), admin);
}

TEST_F(UsersContainerTest, ProjectWithoutDefaultUsersKeepsCurrentUnset)
{
    addUser(addGroup(), "op", "pw");
    // With no default user to choose, the call leaves the current user null, and the right queries
    // below must cope with that and refuse.
    container()->SetCurrentDefaultUser();
    EXPECT_EQ(container()->GetCurrent(), nullptr);
    EXPECT_FALSE(container()->GetStartRTMRoot());
    EXPECT_FALSE(container()->GetStopRTMRoot());
    EXPECT_FALSE(container()->GetDebugRoot());
    EXPECT_FALSE(container()->GetResetPasRoot());
}

TEST_F(UsersContainerTest, LoginChecksTheStoredVerifierExactly)
{
    auto* group = addGroup();
    auto* first = addUser(group, "op", "Secret");
    // The twin has the same login and password, so the look-up has to choose between two valid
    // matches. Its place in the list decides.
    auto* twin = addUser(group, "op", "Secret");
    (void)twin;
    EXPECT_EQ(container()->FindUser("op", "Secret"), first) << "first in list order";
    EXPECT_EQ(container()->FindUser("OP", "Secret"), nullptr) << "login case matters";
    EXPECT_EQ(container()->FindUser("op", "secret"), nullptr) << "password case matters";
    EXPECT_EQ(container()->FindUser("op", "Secret "), nullptr) << "not trimmed";
    // Empty input matches nobody; it must not end up as a login.
    EXPECT_EQ(container()->FindUser("", ""), nullptr);

    // CheckCurrentUser compares with the current user only, so even a login that FindUser accepts
    // fails while nobody is current.
    EXPECT_FALSE(container()->CheckCurrentUser("op", "Secret")) << "nobody current";
    container()->SetCurrent(first);
    EXPECT_TRUE(container()->CheckCurrentUser("op", "Secret"));
    // The new password goes to the current user and counts at once: the old one stops working
    // without another login. The last check asks the user element itself, to show that the change
    // was stored there.
    container()->newPassword("Changed");
    EXPECT_FALSE(container()->CheckCurrentUser("op", "Secret"));
    EXPECT_TRUE(container()->CheckCurrentUser("op", "Changed"));
    EXPECT_TRUE(first->GetSettings()->CheckPassword("Changed"));
}

TEST_F(UsersContainerTest, AnotherListForgetsTheCurrentUser)
{
    auto* op = addUser(addGroup(), "op", "pw");
    ZMUsersContainer* users = container();
    users->SetCurrent(op);
    // Handing the container its own list must not log the operator out.
    users->SetUsers(users->GetUsers());
    EXPECT_EQ(users->GetCurrent(), op) << "the same list changes nothing";
    // A different list, here an empty one, drops the current user along with the old users,
    // without a call to SetCurrent.
    users->SetUsers(ChildElements_sp_t());
    EXPECT_EQ(users->GetCurrent(), nullptr);
    EXPECT_TRUE(users->GetUsers().isEmpty());
}

TEST_F(UsersContainerTest, FaultLoginIsSignalled)
{
    // The spy counts only what is emitted after it is connected, so it is made before the call.
    QSignalSpy spy(container(), &ZMUsersContainer::onFaultLogin);
    container()->FaultLogin();
    EXPECT_EQ(spy.count(), 1);
}

// No user is handed over by the test itself: the project tree holds them, and opening the project
// must bring them to the container through the installed receiver.
TEST(UsersContainerProject, OpeningAProjectHandsItsUsersToTheContainer)
{
    ZMSingletonReset<ZMUsersContainer> usersContainer;
    // The receiver has to be in place before Open, because that is when the users section is
    // passed on.
    zm_rtm::InstallUsersReceiver();
    {
        // The inner block ends the harness before the receiver is removed below.
        ZMRuntimeCycleHarness harness;
        ZMCoreBaseElement* arm = harness.AddWorkstation(100);
        ZMCoreBaseElement* users = harness.Add(arm, ZMElementType::Users);
        // Add returns the base element; the cast gives access to the settings of the concrete kind
        // and yields null if another kind was created.
        auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
            harness.Add(users, ZMElementType::Group_Users));
        ASSERT_NE(group, nullptr);
        auto* user = dynamic_cast<ZMCoreUserStandardElement*>(
            harness.Add(group, ZMElementType::Standard_User));
        user->GetSettings()->setLogin("night");
        user->GetSettings()->setPassword("Shift-3");
        ASSERT_TRUE(harness.Open());

        ZMCoreBaseElement* found = ZMUsersContainer::instance()->FindUser("night", "Shift-3");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetType(), ZMElementType::Standard_User);
        EXPECT_EQ(ZMUsersContainer::instance()->FindUser("night", "shift-3"), nullptr);
        // The container is released while the project harness still exists.
        ZMUsersContainer::releaseInstance();
    }
    // The receiver is global state, so it is cleared to keep projects opened by later tests from
    // passing on their users.
    ZMCore::SetUsersReceiver({});
}

} // namespace
