// The workstation element: made by the factory, added with its standard subtree and only once,
// saved and reopened through the project file with every setting, its property sheet and editor,
// and the archive password of older files written protected.

#include "core/elements/zm_core_arm_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/core/zm_workstation_test_support.h"

#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace zm_test;
using T = ZMElementType;

// Password in clear that the older project's fixture must hold. The test expects it back from the
// opened file and then searches the saved XML for it, so this text and the fixture have to change
// together.
constexpr char kOldClearPassword[] = "Clear-Archiv-Pa55";

// Type name and name of every element below list, one line each, indented by depth.
QStringList describe(const ChildElements_sp_t& list, int depth = 0)
{
    // Lines come out parent first: an element's own line, then those of its whole subtree, then
    // its next sibling. The result therefore shows both nesting and sibling order.
    QStringList lines;
    for (const auto& e : list) {
        // The indent is one space per level, so at depth 0 it is empty: "objects" stands at the
        // margin, " arm" has one space and "  programs" two.
        lines << QString(depth, QLatin1Char(' ')) +
                     QString::fromStdString(GetElementTypeName(e->GetType()));
        lines << describe(std::as_const(*e).GetChildren(), depth + 1);
    }
    return lines;
}

// Counts the list and everything below it at any depth. A project with one new workstation gives
// 13: the objects element, the workstation, its seven direct children and four deeper elements.
int countElements(const ChildElements_sp_t& list)
{
    int count = list.size();
    for (const auto& e : list)
        count += countElements(std::as_const(*e).GetChildren());
    return count;
}

// Gives null when the project has no workstation, so callers assert on the result before using it.
// The local list is gone on return; the raw pointer stays good only while the core keeps the
// element in its tree.
ZMCoreARMElement* workstationOf(ZMCore& core)
{
    const ChildElements_sp_t arms = core.GetArmsElementList();
    EXPECT_EQ(arms.size(), 1);
    return arms.isEmpty() ? nullptr : dynamic_cast<ZMCoreARMElement*>(arms.first().data());
}

class ARMElementTest : public WorkstationTest
{
protected:
    // The base fixture is set up first. A fatal failure here makes GoogleTest skip the test body,
    // so no test runs without a directory to save into.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }

    QString path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }

    // A project as the environment starts one: an "objects" element holding a new workstation.
    ZMCoreARMElement* newProject(ZMCore& core)
    {
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, T::Objects);
        // The shared pointer returned by AddNew is dropped at the end of this method, so the
        // caller's raw pointer relies on the project tree holding the element. A refused
        // workstation comes back as null, which the tests assert against.
        const auto arm = ZMCoreARMElement::AddNew(core.GetCoreElements(), objects);
        return dynamic_cast<ZMCoreARMElement*>(arm.data());
    }

    // The workstation's node in a saved project file.
    static ptree savedWorkstationNode(const QString& file, std::string* xml = nullptr)
    {
        // A project file is the Base64 form of an XML document, so it has to be decoded before the
        // parser or a text search can make sense of it.
        const QByteArray decoded = QByteArray::fromBase64(readFile(file));
        if (xml)
            *xml = decoded.toStdString();
        std::istringstream in(decoded.toStdString());
        ptree document;
        boost::property_tree::read_xml(in, document);
        // The parser puts attributes in a child named "<xmlattr>" beside the real elements, so
        // both loops have to pick out the nodes named "element". Only two levels are searched:
        // top-level elements and their direct children.
        for (const auto& objects : document.get_child("ZM_SCADA")) {
            if (objects.first != "element")
                continue;
            for (const auto& child : objects.second) {
                // The name is tested first because the lookup of the type attribute throws when it
                // is absent, as it would be for a property tree node that is no element.
                if (child.first == "element" &&
                    child.second.get<std::string>("<xmlattr>.type") == "arm")
                    return child.second;
            }
        }
        // The fatal ASSERT macros need a function returning void, so the miss is recorded as a
        // failure and an empty tree is returned. The caller then goes on and fails its own
        // comparisons.
        ADD_FAILURE() << "no workstation in " << file.toStdString();
        return ptree();
    }

    // Each test gets a fixture of its own and so a new directory, which is removed with it. File
    // names need to be unique only within one test.
    QTemporaryDir m_Dir;
};

TEST_F(ARMElementTest, TheFactoryMakesAWorkstationForItsKindNewOrLoaded)
{
    for (bool isNew : {true, false}) {
        // There is no parent to own the element, so the test does. The same values are expected
        // for a new element and a loaded one.
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, T::ARM, 5, QStringLiteral("ARM 1"), 3, QStringLiteral("p"), isNew));
        auto* arm = dynamic_cast<ZMCoreARMElement*>(element.get());
        ASSERT_NE(arm, nullptr);
        EXPECT_EQ(arm->GetType(), T::ARM);
        EXPECT_EQ(arm->GetID(), 5);
        EXPECT_EQ(arm->GetName(), QStringLiteral("ARM 1"));
        EXPECT_EQ(arm->GetSubtype(), 3);
        EXPECT_EQ(arm->GetElementPosition(), QStringLiteral("p"));
        EXPECT_TRUE(arm->IsEditable());
        EXPECT_STREQ(arm->EditorKey(), "ZMARMEditorWidget");
        EXPECT_EQ(arm->GetSettings().RecalculationPeriod(), 200u);
    }
}

TEST_F(ARMElementTest, AddingAWorkstationBuildsItsStandardSubtree)
{
    ZMCore core;
    ZMCoreARMElement* arm = newProject(core);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetName(), QStringLiteral("ARM 1"));
    // The comparison fixes the order of the siblings as well as their presence. Other tests here
    // reach children by position, for example the users element as the last one, and would break
    // if this order changed.
    EXPECT_EQ(describe(core.GetCoreElements()),
              QStringList({"objects", " arm", "  graphic_objects", "  programs", "  channels",
                           "  diagnostics_and_service", "  message_dictionaries",
                           "   message_system_dictionary", "  resources", "  users",
                           "   default_users", "    default_user", "   group_users"}));
    // Every element knows its parent and took an id of its own.
    QList<long> ids;
    // The id is looked up before it is added, so a duplicate fails at its second holder. The walk
    // starts at the workstation and leaves the objects element above it out.
    for (ZMCoreBaseElement* e : arm->GetThisAndChildElements()) {
        EXPECT_FALSE(ids.contains(e->GetID()));
        ids << e->GetID();
        for (const auto& child : std::as_const(*e).GetChildren())
            EXPECT_EQ(child->GetParent(), e);
    }
    EXPECT_TRUE(m_lMessages.isEmpty());
}

// Wherever a second one is asked for, the user is told and the project stays as it was.
TEST_F(ARMElementTest, ASecondWorkstationIsRefusedWithTheExactText)
{
    ZMCore core;
    ZMCoreARMElement* first = newProject(core);
    ASSERT_NE(first, nullptr);
    ZMCoreBaseElement* objects = core.GetCoreElements().first().data();
    // A parent that belongs to no project and has no workstation in its tree. It is used at the
    // end to show that such a parent is accepted.
    ZMCoreGroupElement detached(nullptr, T::Objects, 900, QStringLiteral("Other"), -1, QString());
    ChildElements_sp_t empty;

    struct Case
    {
        const char* where;
        ChildElements_sp_t* project;
        ZMCoreBaseElement* parent;
    };
    // In the first three cases the project list itself holds the workstation, at whatever place
    // the new one is asked for. In the last the list is empty and the parent is the first
    // workstation's programs element, so the refusal can come only from looking through the
    // parent's own tree.
    const std::vector<Case> cases = {
        {"beside the first", &core.GetCoreElements(), objects},
        {"at the top of the project", &core.GetCoreElements(), nullptr},
        {"inside the first", &core.GetCoreElements(), first->Get(0)},
        {"below a parent whose tree holds one", &empty, first->Get(1)},
    };
    // Counted over all depths, so a refused workstation left behind anywhere in the project would
    // change the number.
    const int elements = countElements(core.GetCoreElements());
    for (const auto& c : cases) {
        // Cleared for each case, so that the size check below proves one message per refusal and
        // not a running total.
        m_lMessages.clear();
        EXPECT_TRUE(ZMCoreARMElement::AddNew(*c.project, c.parent).isNull()) << c.where;
        // Fatal, because the next lines index the first message and would read past an empty list.
        ASSERT_EQ(m_lMessages.size(), 1) << c.where;
        EXPECT_EQ(m_lMessages[0].first, ZMCoreMessageKind::Warning);
        EXPECT_EQ(m_lMessages[0].second, QStringLiteral("So far, only one ARM can be created!"));
        EXPECT_EQ(countElements(core.GetCoreElements()), elements) << c.where;
        EXPECT_TRUE(empty.isEmpty());
    }
    EXPECT_EQ(ZMCoreARMElement::RefusalText(),
              QStringLiteral("So far, only one ARM can be created!"));

    // A project without one takes one, also at the top level.
    m_lMessages.clear();
    ChildElements_sp_t other;
    EXPECT_FALSE(ZMCoreARMElement::AddNew(other, &detached).isNull());
    // With no parent the workstation goes into the project list itself, which therefore grows from
    // zero to one.
    EXPECT_FALSE(ZMCoreARMElement::AddNew(empty, nullptr).isNull());
    EXPECT_EQ(empty.size(), 1);
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(ARMElementTest, ANewWorkstationSavesItsSettingsInOrderWithTheirDefaults)
{
    ZMCore core;
    ASSERT_NE(newProject(core), nullptr);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("new.zm_scada_prj"), false))
        << core.GetLastSError().toStdString();

    // The element writes its six own properties first and the settings follow. The lists are
    // compared entry by entry, so a moved property fails just as a missing one does.
    Properties expected = {{"id", "<any>"},  {"elementname", ""}, {"subtype", "-1"},
                           {"position", ""}, {"comment", ""},     {"description", ""}};
    for (const auto& p : defaultWorkstationProperties())
        expected.push_back(p);
    Properties stored = properties(savedWorkstationNode(path("new.zm_scada_prj")));
    ASSERT_EQ(stored.size(), expected.size());
    // The id is given out at run time, so its value is replaced by the placeholder while its name
    // and first place are still compared. The size check above guarantees that this entry exists.
    stored[0].second = "<any>";
    EXPECT_EQ(stored, expected);

    // The reopened project must stay alive as long as the workstation pointer taken from it is in
    // use.
    const auto again = zm_test::reopen(path("new.zm_scada_prj"));
    ZMCoreARMElement* arm = workstationOf(*again);
    ASSERT_NE(arm, nullptr);
    ptree node;
    // Saving the settings alone leaves out the six element properties, so here the defaults are
    // compared without them.
    arm->GetSettings().Save(node);
    EXPECT_EQ(properties(node), defaultWorkstationProperties());
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(ARMElementTest, EverySettingCommentAndDescriptionSurviveSavingAndOpening)
{
    ZMCore core;
    ZMCoreARMElement* arm = newProject(core);
    ASSERT_NE(arm, nullptr);
    // Cyrillic text checks the character encoding of the file, and the description's angle
    // brackets and ampersands check the XML escaping.
    arm->SetComment(QStringLiteral("Насосная станция"));
    arm->SetDescription(QStringLiteral("a < b && c > d"));
    setEveryField(arm->GetSettings());
    ptree before;
    // The reference copy is taken before the project is saved, so it holds the settings as they
    // were set and not as saving might leave them.
    arm->GetSettings().Save(before);
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("full.zm_scada_prj"), false))
        << core.GetLastSError().toStdString();

    const auto again = zm_test::reopen(path("full.zm_scada_prj"));
    ZMCoreARMElement* loaded = workstationOf(*again);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetComment(), QStringLiteral("Насосная станция"));
    EXPECT_EQ(loaded->GetDescription(), QStringLiteral("a < b && c > d"));
    EXPECT_EQ(loaded->GetSettings().ArchivePassword(), QStringLiteral("Pa55 <wörd>"));
    ptree after;
    loaded->GetSettings().Save(after);
    Properties expected = properties(before);
    Properties actual = properties(after);
    // The stored password text is masked on both sides, which keeps the comparison independent of
    // how its protected form turns out. The password itself was already compared in clear through
    // its getter.
    for (Properties* list : {&expected, &actual}) {
        for (auto& [name, value] : *list) {
            if (name == "a_pas")
                value = "<protected>";
        }
    }
    EXPECT_EQ(actual, expected);
    // The workstation's subtree came back below it.
    EXPECT_EQ(loaded->ChildrenCount(), 7);
    EXPECT_TRUE(m_lMessages.isEmpty());
}

// Older versions wrote the archive password in clear; it still opens, and the next save leaves
// no trace of it in the file.
TEST_F(ARMElementTest, AnOldClearArchivePasswordOpensAndIsSavedProtected)
{
    writeProject(path("old.zm_scada_prj"), fixture("workstation_clear_archive_password.xml"));
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(path("old.zm_scada_prj"), false, nullptr))
        << core.GetLastSError().toStdString();
    ZMCoreARMElement* arm = workstationOf(core);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetSettings().ArchivePassword(), QString::fromLatin1(kOldClearPassword));
    EXPECT_EQ(arm->GetSettings().ArchiveUserName(), QStringLiteral("historian"));
    // The port is kept as text, so its leading zero must survive; a conversion to a number and
    // back would give 5432.
    EXPECT_EQ(arm->GetSettings().ArchivePort(), QStringLiteral("05432"));
    EXPECT_TRUE(arm->GetSettings().UseArchive());
    EXPECT_EQ(arm->GetComment(), QStringLiteral("Pumping station"));

    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, path("saved.zm_scada_prj"), false))
        << core.GetLastSError().toStdString();
    std::string xml;
    // The second argument receives the whole decoded document, so the searches below cover every
    // part of the file and not just the workstation's node.
    const Properties stored = properties(savedWorkstationNode(path("saved.zm_scada_prj"), &xml));
    EXPECT_EQ(xml.find(kOldClearPassword), std::string::npos);
    // A shorter piece is searched for as well, which would also reveal a password that had been
    // cut or partly changed.
    EXPECT_EQ(xml.find("Pa55"), std::string::npos);
    EXPECT_TRUE(ZMProtectedPassword::IsProtected(QString::fromStdString(valueOf(stored, "a_pas"))));
    EXPECT_EQ(valueOf(stored, "use_a"), "true");
    EXPECT_EQ(valueOf(stored, "a_status"), "true");

    const auto again = zm_test::reopen(path("saved.zm_scada_prj"));
    ZMCoreARMElement* reopened = workstationOf(*again);
    ASSERT_NE(reopened, nullptr);
    // Opening the protected form has to give the same clear password as the old file did, so the
    // conversion loses nothing.
    EXPECT_EQ(reopened->GetSettings().ArchivePassword(), QString::fromLatin1(kOldClearPassword));
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(ARMElementTest, ThePropertySheetIsTheBaseDescriptionAndEditsReachTheOpenEditor)
{
    ZMCoreARMElement arm(nullptr, T::ARM, 40, QStringLiteral("ARM 1"), -1, QString());
    arm.SetComment(QStringLiteral("c"));
    arm.SetDescription(QStringLiteral("d"));
    {
        // The same element as a plain folder (an unregistered duplicate id is harmless here).
        ZMCoreGroupElement plain(nullptr, T::ARM, 40, QStringLiteral("ARM 1"), -1, QString());
        // Type, id, name, comment and description all match the workstation's, so any difference
        // between the two sheets could come only from rows the workstation adds itself.
        plain.SetComment(QStringLiteral("c"));
        plain.SetDescription(QStringLiteral("d"));
        EXPECT_EQ(toXml(arm.GetProperties({})), toXml(plain.GetProperties({})));
    }
    const std::string xml = toXml(arm.GetProperties({}));
    EXPECT_NE(xml.find("name=\"description\""), std::string::npos);

    zm_test::FakeEditor* made = nullptr;
    // The factory writes through a reference to a local variable, so it may run only while this
    // test is running.
    ZMCoreIDEServices::instance()->RegisterEditor(
        QString::fromLatin1(kARMEditor), [&made](ZMCoreBaseElement* element, QWidget*) {
            EXPECT_NE(dynamic_cast<ZMCoreARMElement*>(element), nullptr);
            made = new zm_test::FakeEditor;
            return made;
        });
    ASSERT_NE(arm.GetEditor(nullptr, nullptr), nullptr);
    ASSERT_NE(made, nullptr);
    // The test owns the editor. It is declared after the workstation and is therefore destroyed
    // before it.
    std::unique_ptr<zm_test::FakeEditor> editor(made);

    ptree edit = arm.GetProperties({});
    // The sheet is a tree of groups with rows inside. A group's own attributes appear among its
    // children and have no name below them, so the lookup needs its empty default; without one it
    // would throw.
    for (auto& group : edit) {
        if (group.first != "group")
            continue;
        for (auto& row : group.second) {
            if (row.second.get<std::string>("<xmlattr>.name", "") == "comment")
                row.second.put("<xmlattr>.value", "edited");
        }
    }
    // The whole sheet is handed back with one value changed. The open editor must be told once to
    // update, without a separate repaint.
    arm.UpdateProperties(edit, QVariant());
    EXPECT_EQ(arm.GetComment(), QStringLiteral("edited"));
    EXPECT_EQ(editor->m_iUpdates, 1);
    EXPECT_EQ(editor->m_iRepaints, 0);
    // The settings are not part of the sheet, so applying it must leave all of them at their
    // defaults.
    ptree node;
    arm.GetSettings().Save(node);
    EXPECT_EQ(properties(node), defaultWorkstationProperties());
}

TEST_F(ARMElementTest, TheUserEditorsFindTheWorkstationsPasswordPolicyAbove)
{
    ZMCore core;
    ZMCoreARMElement* arm = newProject(core);
    ASSERT_NE(arm, nullptr);
    arm->GetSettings().setMinimumPasswordLength(6);
    // The users element is found as the last child, and the default user as the first child of its
    // first child. The type checks stop the test if the standard subtree is ever reordered.
    ZMCoreBaseElement* users = arm->Get(arm->ChildrenCount() - 1);
    ASSERT_EQ(users->GetType(), T::Users);
    ZMCoreBaseElement* defaultUser = users->Get(0)->Get(0);
    ASSERT_EQ(defaultUser->GetType(), T::Default_User);

    // Addresses are compared, so the caller must get the workstation's own settings and not a
    // copy. The search starts at the element itself and goes upwards: the workstation finds its
    // own, while the objects element above it and a null element give null.
    EXPECT_EQ(ZMCoreARMElement::SettingsOf(defaultUser), &arm->GetSettings());
    EXPECT_EQ(ZMCoreARMElement::SettingsOf(arm), &arm->GetSettings());
    // Five characters against the minimum of six set above.
    EXPECT_FALSE(ZMCoreARMElement::SettingsOf(defaultUser)->IsPasswordAllowed("12345"));
    EXPECT_EQ(ZMCoreARMElement::SettingsOf(core.GetCoreElements().first().data()), nullptr);
    EXPECT_EQ(ZMCoreARMElement::SettingsOf(nullptr), nullptr);
}

} // namespace
