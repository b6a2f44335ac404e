// Table groups below data sources: each gets a model and a delegate of its own kind from the
// element factory, whether added or read from the project file, stores nothing but the base
// element's properties, and lets its delegate go before its model. Also the workstation's
// "Diagnostics and Service" folder, a plain folder whose groups nest.

#include "core/elements/zm_core_general_group_element.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_diagnostics_and_service_element.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QStringListModel>
#include <QTemporaryDir>

using namespace zm_test;
using T = ZMElementType;

namespace {

// The smallest delegate that can be created: both functions are pure virtual in
// QAbstractItemDelegate. The tests look only at its address and its lifetime, so neither has to do
// anything.
class TableDelegate : public QAbstractItemDelegate
{
public:
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {}; }
};

// SetUp, TearDown and the tests over all kinds walk this list, so a kind added here gets its maker
// installed and removed as well. The flag checks expect HideDataCoding for Group_Generators alone.
constexpr T kGroupKinds[] = {T::Group_Read_Write_Driver, T::Group_Modbus, T::Group_Generators};

// The enum value as text. The makers write it into the model's object name and the checks compare
// against it, so both must use this function.
QString kindName(T type)
{
    return QString::number(int(type));
}

// The property names of a description, in order.
QStringList rowNames(const ptree& tree)
{
    QStringList names;
    for (const auto& child : tree) {
        // Any node that is not a property is entered and leaves no entry of its own, so the
        // wrapping around the rows does not matter.
        if (child.first == "property")
            names << QString::fromStdString(child.second.get("<xmlattr>.name", ""));
        else
            names << rowNames(child.second);
    }
    return names;
}

// The names of the stored properties of a node, in order.
QStringList storedNames(const ptree& node)
{
    QStringList names;
    // The tag goes in front, as in "property:description", so a child of another kind shows up as
    // a difference too. Only direct children are listed; one without a name still counts, with
    // nothing after the colon.
    for (const auto& child : node)
        names << QString::fromStdString(child.first + ":" + child.second.get("<xmlattr>.name", ""));
    return names;
}

class GeneralGroupTest : public CoreTest
{
protected:
    // Every maker names its model after the kind it was made for.
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last below, so the makers come and
        // go while it is in place.
        CoreTest::SetUp();
        for (T type : kGroupKinds) {
            // The type is captured by value, since the maker runs long after the loop variable has
            // gone. Each call creates a new model and a new delegate, so two groups share a table
            // only if the group class itself shares it.
            ZMCoreGeneralGroupElement::SetTableMaker(type, [type] {
                ZMGeneralGroupTable table{QSharedPointer<QAbstractItemModel>(new QStringListModel),
                                          QSharedPointer<QAbstractItemDelegate>(new TableDelegate)};
                table.model->setObjectName(kindName(type));
                return table;
            });
        }
    }
    void TearDown() override
    {
        // Makers are kept per kind for the whole class, not per group, and would otherwise reach
        // into later tests. An empty function removes one.
        for (T type : kGroupKinds)
            ZMCoreGeneralGroupElement::SetTableMaker(type, {});
        CoreTest::TearDown();
    }

    // Without a parent, the returned pointer is the group's owner, so a test can decide when the
    // group is destroyed. If the factory made some other class, the cast gives null, which the
    // callers check for.
    static QSharedPointer<ZMCoreGeneralGroupElement> make(T type, bool isNew, long id)
    {
        return QSharedPointer<ZMCoreGeneralGroupElement>(
            dynamic_cast<ZMCoreGeneralGroupElement*>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                nullptr, type, id, QStringLiteral("G"), -1, QString(), isNew)));
    }
};

TEST_F(GeneralGroupTest, EachGroupGetsATableOfItsKindWhenAddedAndWhenRead)
{
    // Counts up before each use: 2 ways times 3 kinds times 2 groups gives the ids 11 to 22, none
    // used twice.
    long id = 10;
    for (bool isNew : {true, false}) {
        for (T type : kGroupKinds) {
            SCOPED_TRACE(kindName(type).toStdString() + (isNew ? " new" : " read"));
            const auto group = make(type, isNew, ++id);
            const auto twin = make(type, isNew, ++id);
            ASSERT_TRUE(group && twin);
            ASSERT_NE(group->GetModel(), nullptr);
            // The name was set by the maker, so it shows that the maker of this very kind was
            // called.
            EXPECT_EQ(group->GetModel()->objectName(), kindName(type));
            EXPECT_NE(group->GetDelegate(), nullptr);
            EXPECT_NE(group->GetModel(), twin->GetModel());
            EXPECT_NE(group->GetDelegate(), twin->GetDelegate());
            // Comparing with the condition checks both sides: the flag must be set for generator
            // groups and clear for the other two kinds.
            EXPECT_EQ(group->GetFlags().testFlag(GeneralGroupElementFlag::HideDataCoding),
                      type == T::Group_Generators);
            EXPECT_STREQ(group->EditorKey(), kGeneralGroupEditor);
        }
    }
}

TEST_F(GeneralGroupTest, WithoutATableMakerAGroupHasNoTableButKeepsItsFlags)
{
    // Undoes what SetUp installed. TearDown clears the makers once more, which changes nothing.
    for (T type : kGroupKinds)
        ZMCoreGeneralGroupElement::SetTableMaker(type, {});
    for (T type : kGroupKinds) {
        const auto group = make(type, true, -1);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetModel(), nullptr);
        EXPECT_EQ(group->GetDelegate(), nullptr);
        // The flag follows from the kind alone, so it must be right even when there is no table.
        EXPECT_EQ(group->GetFlags().testFlag(GeneralGroupElementFlag::HideDataCoding),
                  type == T::Group_Generators);
    }
}

TEST_F(GeneralGroupTest, GroupsStoreOnlyTheBasePropertiesAndAreRebuiltOnReopening)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("g.zm_scada_prj"));
    {
        ZMCore core;
        ZMCoreBaseElement* generators = zm_test::addTopLevel(core, T::Generator_Source);
        ZMCoreBaseElement* outer = zm_test::addNew(generators, T::Group_Generators);
        // Only the inner group gets a comment, by which it is recognised after reopening.
        zm_test::addNew(outer, T::Group_Generators)->SetComment(QStringLiteral("inner"));

        ptree node;
        outer->Save(node, std::string());
        // A plain group with the same name serves as the measure. Its id is moved up by 100 to
        // keep it apart from the few elements of this project.
        ZMCoreGroupElement plain(nullptr, T::Group, outer->GetID() + 100, outer->GetName(), -1,
                                 QString());
        ptree plainNode;
        plain.Save(plainNode, std::string());
        EXPECT_EQ(storedNames(node), storedNames(plainNode));
        // The outer group has a child and the plain one has none, so equal sizes also mean that
        // Save writes the element's own properties and leaves the children out.
        EXPECT_EQ(node.size(), plainNode.size());
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    // Clears the shared state of the first project, so that what follows comes from the file
    // alone.
    releaseCoreSingletons();

    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    ASSERT_EQ(core.GetCoreElements().size(), 1);
    // The project has a single top-level element, the generators' folder, whose first child is the
    // outer group; the inner group is in turn the first child of that.
    auto* outer = dynamic_cast<ZMCoreGeneralGroupElement*>(core.GetCoreElements().first()->Get(0));
    ASSERT_NE(outer, nullptr);
    auto* inner = dynamic_cast<ZMCoreGeneralGroupElement*>(outer->Get(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetComment(), QStringLiteral("inner"));
    // The table is not in the file. It is made anew by the makers, which are still installed, and
    // again one for each group.
    ASSERT_NE(inner->GetModel(), nullptr);
    EXPECT_NE(inner->GetModel(), outer->GetModel());
    EXPECT_TRUE(inner->GetFlags().testFlag(GeneralGroupElementFlag::HideDataCoding));
}

TEST_F(GeneralGroupTest, DestroyingAGroupLetsTheDelegateGoBeforeTheModel)
{
    auto group = make(T::Group_Modbus, true, -1);
    QStringList gone;
    QObject::connect(group->GetModel(), &QObject::destroyed, [&gone] { gone << "model"; });
    QObject::connect(group->GetDelegate(), &QObject::destroyed, [&gone] { gone << "delegate"; });
    // Drops the only owner while the list still exists. Left to the end of the test, the group
    // would outlive the list, which is declared after it, and the handlers would write to a
    // destroyed object.
    group.reset();
    EXPECT_EQ(gone, (QStringList{"delegate", "model"}));
}

TEST_F(GeneralGroupTest, SheetShowsTheBaseRowsAndAnEditRefreshesTheOpenPage)
{
    // Filled in by the registered maker, so it stays null until GetEditor asks for a page.
    FakeScreenEditor* page = nullptr;
    ZMCoreIDEServices::instance()->RegisterEditor(QString::fromLatin1(kGeneralGroupEditor),
                                                  [&page](ZMCoreBaseElement*, QWidget*) {
                                                      page = new FakeScreenEditor;
                                                      return page;
                                                  });
    const auto group = make(T::Group_Read_Write_Driver, true, -1);
    ptree sheet = group->GetProperties(QFlags<GetPropertiesFlag>());
    EXPECT_EQ(rowNames(sheet), (QStringList{"id", "comment"}));

    group->GetEditor(nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    // The rows lie two levels down, inside the direct children of the sheet. Only the value of the
    // comment row is changed; the id row goes back as it came.
    for (auto& child : sheet)
        for (auto& row : child.second)
            if (row.second.get("<xmlattr>.name", "") == "comment")
                row.second.put("<xmlattr>.value", "pumps");
    group->UpdateProperties(sheet, QVariant());
    EXPECT_EQ(group->GetComment(), QStringLiteral("pumps"));
    EXPECT_EQ(page->m_iUpdates, 1);
    EXPECT_EQ(page->m_iRepaints, 0);
    // The maker created the page with new; the test takes it over here to free it.
    std::unique_ptr<FakeScreenEditor> owned(page);
}

TEST_F(GeneralGroupTest, DiagnosticsFolderOfANewWorkstationIsAnEmptyFolderWhoseGroupsNest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.zm_scada_prj"));
    {
        ZMCore core;
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, T::Objects);
        const auto arm = ZMCoreARMElement::AddNew(core.GetCoreElements(), objects);
        ASSERT_TRUE(arm);
        ZMCoreBaseElement* folder = nullptr;
        // Found by its type and not by its position among the workstation's children; without a
        // match the pointer stays null for the assertion.
        for (const auto& child : std::as_const(*arm).GetChildren())
            if (child->GetType() == T::Diagnostics_And_Service)
                folder = child.data();
        ASSERT_NE(folder, nullptr);
        // A folder with a page of its own in the main tab view.
        EXPECT_NE(dynamic_cast<ZMCoreDiagnosticsAndServiceElement*>(folder), nullptr);
        EXPECT_FALSE(folder->HasChildren());

        // One variable lies directly in the folder and the other two groups further down, so
        // reopening has to restore both the shallow and the deep place.
        zm_test::addNew(folder, T::Sys_Var_System);
        ZMCoreBaseElement* group = zm_test::addNew(folder, T::Group_Diagnostics_And_Service);
        zm_test::addNew(zm_test::addNew(group, T::Group_Diagnostics_And_Service),
                        T::Sys_Var_Message);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    releaseCoreSingletons();

    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    QList<T> kinds;
    for (const auto& variable : core.GetSysVariablesElementsList())
        kinds << variable->GetType();
    // Fatal, because last() below needs a list that is not empty. The order counts too: the
    // variable directly in the folder comes before the nested one.
    ASSERT_EQ(kinds, (QList<T>{T::Sys_Var_System, T::Sys_Var_Message}));
    // The last variable is the message, so going up from it passes the inner group and then the
    // outer one, both of the same type.
    ZMCoreBaseElement* nested = core.GetSysVariablesElementsList().last()->GetParent();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetType(), T::Group_Diagnostics_And_Service);
    EXPECT_EQ(nested->GetParent()->GetType(), T::Group_Diagnostics_And_Service);
    EXPECT_NE(dynamic_cast<ZMCoreGroupElement*>(nested), nullptr);
}

} // namespace
