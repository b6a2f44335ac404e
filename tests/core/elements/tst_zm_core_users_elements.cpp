// User groups and users in the project tree: made by the factory, stored through the project file,
// and an older project's clear password turned into a verifier by a real open and save.

#include "core/elements/zm_core_users_elements.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/zm_common/zm_password_test_support.h"

#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <functional>
#include <sstream>

namespace {

using namespace zm_test;

class UsersElementsTest : public CoreTest
{
protected:
    QString path(const QString& name) const { return m_Dir.filePath(name); }

    // The users subtree of a workstation, below a top-level folder.
    struct Tree
    {
        // These pointers do not own anything: they point into the tree of the core given to build
        // and are valid as long as that core is.
        ZMCoreUserDefaultElement* defaultUser;
        ZMCoreUserStandardElement* standardUser;
        ZMCoreUsersStandardGroupElement* group;
    };
    static Tree build(ZMCore& core)
    {
        // The order of creation fixes the positions the tests use: under the users node, child 0
        // is the folder of default users and child 1 is the group. Each of these holds one user at
        // position 0.
        ZMCoreBaseElement* users = zm_test::addTopLevel(core, ZMElementType::Users);
        ZMCoreBaseElement* defaults = addNew(users, ZMElementType::Default_Users);
        auto* defaultUser = addNew<ZMCoreUserDefaultElement>(defaults, ZMElementType::Default_User);
        auto* group = addNew<ZMCoreUsersStandardGroupElement>(users, ZMElementType::Group_Users);
        auto* standardUser = addNew<ZMCoreUserStandardElement>(group, ZMElementType::Standard_User);
        // Aggregate initialisation, so the values must follow the order of the fields in Tree.
        return {defaultUser, standardUser, group};
    }

    QTemporaryDir m_Dir;
};

TEST_F(UsersElementsTest, FactoryMakesTheFourKindsWithTheirEditors)
{
    ZMCore core;
    const Tree tree = build(core);
    // Tree has no pointer to the default users' folder, so it is fetched by position: the first
    // top-level element's child 0.
    ZMCoreBaseElement* defaults = core.GetCoreElements().first()->Get(0);
    EXPECT_NE(dynamic_cast<ZMCoreUsersDefaultGroupElement*>(defaults), nullptr);
    ASSERT_NE(tree.defaultUser, nullptr);
    ASSERT_NE(tree.standardUser, nullptr);
    ASSERT_NE(tree.group, nullptr);
    EXPECT_TRUE(tree.group->IsEditable());
    // The keys are C strings, so they are compared by text and not by address.
    EXPECT_STREQ(tree.standardUser->EditorKey(), "ZMUserStandardEditorWidget");
    EXPECT_STREQ(static_cast<ZMCoreEditableElementBase*>(defaults)->EditorKey(),
                 "ZMUsersDefaultGroupEditorWidget");
}

TEST_F(UsersElementsTest, SavedAndReopenedProjectKeepsGroupsUsersAndSettings)
{
    {
        // The project is destroyed at the end of this scope, so the values checked below can come
        // only from the file.
        ZMCore core;
        const Tree tree = build(core);
        tree.group->GetSettings()->setStartRTM(true);
        // Deliberately not in ascending order: a list that was sorted on the way would come back
        // as 7, 42 and fail.
        tree.group->GetSettings()->setScreensID({42, 7});
        tree.standardUser->GetSettings()->setLogin(QStringLiteral("оператор"));
        // The password is not read back after reopening; it is only tested through CheckPassword.
        tree.standardUser->GetSettings()->setPassword(QStringLiteral("Pa55"));
        tree.standardUser->SetComment(QStringLiteral("night shift"));
        tree.defaultUser->GetSettings()->setLogin(QStringLiteral("admin"));
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("p.zm_scada_prj"), false));
    }
    // Keep this object until the end of the test, since the element pointers below point into its
    // tree.
    const auto core = zm_test::reopen(path("p.zm_scada_prj"));
    ZMCoreBaseElement* users = core->GetCoreElements().first().data();
    ASSERT_EQ(users->ChildrenCount(), 2);
    auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(users->Get(1));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->GetSettings()->StartRTM());
    // StopRTM was not set, so it has to stay false; this catches the two flags being stored in
    // each other's place.
    EXPECT_FALSE(group->GetSettings()->StopRTM());
    EXPECT_EQ(group->GetSettings()->screensID(), (QList<long>{42, 7}));
    auto* user = dynamic_cast<ZMCoreUserStandardElement*>(group->Get(0));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetSettings()->Login(), QStringLiteral("оператор"));
    EXPECT_TRUE(user->GetSettings()->CheckPassword(QStringLiteral("Pa55")));
    EXPECT_EQ(user->GetComment(), QStringLiteral("night shift"));
    auto* defaultUser = dynamic_cast<ZMCoreUserDefaultElement*>(users->Get(0)->Get(0));
    ASSERT_NE(defaultUser, nullptr);
    EXPECT_EQ(defaultUser->GetSettings()->Login(), QStringLiteral("admin"));
}

// Rewrites every user record of a saved project as an older version wrote it: the clear
// password in the record and no verifier.
void makeOlder(ptree& node, const std::function<QByteArray(const QByteArray&)>& record)
{
    // No increment in the loop header, because erasing already yields the next position.
    for (auto it = node.begin(); it != node.end();) {
        if (it->first == "property" &&
            it->second.get("<xmlattr>.name", "") == "password_verifier") {
            // erase returns the following sibling, and continue skips the increment at the bottom.
            // Advancing here as well would pass over that sibling.
            it = node.erase(it);
            continue;
        }
        if (it->first == "property" && it->second.get("<xmlattr>.name", "") == "user_standard") {
            // The attribute holds a binary record as Base64, so it is decoded, changed and encoded
            // again.
            const QByteArray bytes = QByteArray::fromBase64(
                QByteArray::fromStdString(it->second.get<std::string>("<xmlattr>.value")));
            // A value of any other length is not a full user record and is left as it was.
            if (bytes.size() == ZMUserRecord::kSize)
                it->second.put("<xmlattr>.value", record(bytes).toBase64().toStdString());
        }
        // Users sit at different depths of the tree, so every node that was not erased is searched
        // as well.
        makeOlder(it->second, record);
        ++it;
    }
}

TEST_F(UsersElementsTest, OlderProjectWithClearPasswordsLogsInAndIsSavedWithVerifiersOnly)
{
    {
        ZMCore core;
        const Tree tree = build(core);
        // No password is set before this save, so a password accepted later can come only from the
        // records changed below.
        tree.standardUser->GetSettings()->setLogin(QStringLiteral("op"));
        tree.defaultUser->GetSettings()->setLogin(QStringLiteral("admin"));
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("new.zm_scada_prj"), false));
    }
    // The older file: default users kept the password at 1024, standard users at 256.
    ptree document;
    std::istringstream in(QByteArray::fromBase64(readFile(path("new.zm_scada_prj"))).toStdString());
    boost::property_tree::read_xml(in, document);
    // The record is taken by value, so the lambda can change its own copy and return it.
    makeOlder(document, [](QByteArray bytes) {
        // A record starts with the login, and that is what tells the two users apart here. It
        // works because one login is "admin" and the other, "op", does not begin that way.
        const bool isDefault = bytes.startsWith("admin");
        const QByteArray clear = isDefault ? "Adm1n-Clear" : "0p-Clear";
        // As many bytes are replaced as are written, so the record keeps its size. For "op" the 8
        // bytes of the password land at 256 to 263; for "admin" the 11 bytes land at 1024 to 1034.
        bytes.replace(isDefault ? 1024 : 256, clear.size(), clear);
        return bytes;
    });
    std::ostringstream out;
    boost::property_tree::write_xml(out, document);
    writeProject(path("old.zm_scada_prj"), QByteArray::fromStdString(out.str()));

    {
        const auto core = zm_test::reopen(path("old.zm_scada_prj"));
        ZMCoreBaseElement* users = core->GetCoreElements().first().data();
        auto* defaultUser = dynamic_cast<ZMCoreUserDefaultElement*>(users->Get(0)->Get(0));
        auto* user = dynamic_cast<ZMCoreUserStandardElement*>(users->Get(1)->Get(0));
        ASSERT_TRUE(defaultUser && user);
        EXPECT_TRUE(defaultUser->GetSettings()->CheckPassword(QStringLiteral("Adm1n-Clear")));
        EXPECT_TRUE(user->GetSettings()->CheckPassword(QStringLiteral("0p-Clear")));
        // The other user's password must fail. This shows that each kind was read at its own
        // offset and that CheckPassword does not accept just anything.
        EXPECT_FALSE(user->GetSettings()->CheckPassword(QStringLiteral("Adm1n-Clear")));
        // Saved over the older file itself, so the checks below look at what is left in that same
        // file.
        ASSERT_TRUE(core->ZMSave(ZMCore::kIDEVersion, path("old.zm_scada_prj"), false));
    }

    const QByteArray xml = QByteArray::fromBase64(readFile(path("old.zm_scada_prj")));
    // This finds clear text standing directly in the XML. Inside a record it would be hidden by
    // the Base64, which is why the records are decoded one by one below.
    EXPECT_EQ(xml.indexOf("Clear"), -1);
    ptree saved;
    std::istringstream savedIn(xml.toStdString());
    boost::property_tree::read_xml(savedIn, saved);
    // The counters keep the scan from passing by finding nothing: the tree has two users, so two
    // records and two verifiers are expected.
    int records = 0;
    int verifiers = 0;
    // A std::function, because the lambda calls itself through the captured variable.
    std::function<void(const ptree&)> scan = [&](const ptree& node) {
        for (const auto& child : node) {
            const std::string name = child.second.get("<xmlattr>.name", "");
            const std::string value = child.second.get("<xmlattr>.value", "");
            if (child.first == "property" && name == "user_standard") {
                const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(value));
                if (bytes.size() == ZMUserRecord::kSize) {
                    ++records;
                    EXPECT_EQ(bytes.indexOf("Clear"), -1);
                }
            }
            if (child.first == "property" && name == "password_verifier") {
                ++verifiers;
                // rfind with start position 0 can match only at the beginning, so this is a test
                // for the prefix: 0 when the value starts with it, npos otherwise.
                EXPECT_EQ(value.rfind("pbkdf2-sha256$", 0), 0u) << value;
            }
            scan(child.second);
        }
    };
    scan(saved);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(verifiers, 2);

    // The records no longer contain the password, so this login has to work from the stored
    // verifier.
    const auto again = zm_test::reopen(path("old.zm_scada_prj"));
    auto* user =
        dynamic_cast<ZMCoreUserStandardElement*>(again->GetCoreElements().first()->Get(1)->Get(0));
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->GetSettings()->CheckPassword(QStringLiteral("0p-Clear")));
}

TEST_F(UsersElementsTest, PropertySheetShowsOnlyTheBaseRowsAndTakesTheComment)
{
    ZMCore core;
    const Tree tree = build(core);
    ptree shown = tree.standardUser->GetProperties({});
    // The qualified call goes past any override and gives the base element's sheet. Equal XML
    // means the user element adds no row of its own, such as a login or a password.
    EXPECT_EQ(toXml(shown), toXml(tree.standardUser->ZMCoreBaseElement::GetProperties({})));

    // Iterating by reference changes the sheet itself. The rows lie one level down, inside the
    // group nodes, and other top-level nodes are skipped.
    for (auto& group : shown) {
        if (group.first != "group")
            continue;
        for (auto& row : group.second) {
            if (row.first == "property" && row.second.get("<xmlattr>.name", "") == "comment")
                row.second.put("<xmlattr>.value", "edited");
        }
    }
    // The whole sheet is handed back, with the comment as the one changed value, the way an edited
    // property sheet would return it.
    tree.standardUser->UpdateProperties(shown, QVariant());
    EXPECT_EQ(tree.standardUser->GetComment(), QStringLiteral("edited"));
}

} // namespace
