// The project core: its lifecycle, its own property sheet and the queries over the tree.

#include "core/base/zm_core.h"

#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_property_tree.h"
#include "tests/core/zm_core_test_support.h"

namespace {

using namespace zm_test;
using T = ZMElementType;

// An element that refers to a filter and a message dictionary, as tags and registers do.
class Referrer : public ZMCoreGroupElement, public IZMFilterAndMessageLogElement
{
public:
    // The name is built from the id, and -1 is what the tests pass for a reference that is not
    // set. Each element answers only for its own two ids; going down the tree is left to the
    // queries in ZMCore.
    Referrer(ZMCoreBaseElement* parent, T type, long id, long filter, long log)
        : ZMCoreGroupElement(parent, type, id, QStringLiteral("R%1").arg(id), -1, QString()),
          m_lFilter(filter), m_lLog(log)
    {
    }
    bool isSuchFilter(long id) override { return id == m_lFilter; }
    bool isSuchMessageLog(long id) override { return id == m_lLog; }

private:
    long m_lFilter;
    long m_lLog;
};

// Builds trees directly in a ZMCore without a project file: top() appends a root to the core's
// list, while add() and referrer() hang an element below a parent. All three return plain
// pointers, which nothing here deletes and which must not be used after the tree is closed.
class CoreQueriesTest : public CoreTest
{
protected:
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, long id)
    {
        auto* element =
            new ZMCoreGroupElement(parent, type, id, QStringLiteral("E%1").arg(id), -1, QString());
        parent->Add(element);
        return element;
    }
    ZMCoreBaseElement* top(T type, long id)
    {
        // A root has no parent, so the shared pointer in the core's list is what keeps it alive.
        QSharedPointer<ZMCoreBaseElement> element(new ZMCoreGroupElement(
            nullptr, type, id, QStringLiteral("E%1").arg(id), -1, QString()));
        m_Core.GetCoreElements().append(element);
        return element.data();
    }
    ZMCoreBaseElement* referrer(ZMCoreBaseElement* parent, T type, long id, long filter, long log)
    {
        auto* element = new Referrer(parent, type, id, filter, log);
        parent->Add(element);
        return element;
    }
    // Keeps the order of the list, so the comparisons check the order of the results as well as
    // their content.
    static QList<long> ids(const ChildElements_sp_t& list)
    {
        QList<long> result;
        for (const auto& element : list)
            result << element->GetID();
        return result;
    }

    // The skeleton of a project with a few elements in each group; ids tell where they lie.
    void buildProject()
    {
        ZMCoreBaseElement* objects = top(T::Objects, 1);
        ZMCoreBaseElement* arm = add(objects, T::ARM, 2);
        ZMCoreBaseElement* channels = add(arm, T::Channels, 10);
        add(channels, T::Channel, 11);
        // Channel 13 lies inside group 12, next to channel 11 outside it, so a query has to go
        // down into groups to find both.
        add(add(channels, T::Group, 12), T::Channel, 13);
        ZMCoreBaseElement* programs = add(arm, T::Programs, 20);
        add(programs, T::Program_ST, 21);
        add(add(programs, T::Group_Programs, 22), T::Program_FBD, 23);
        ZMCoreBaseElement* diagnostics = add(arm, T::Diagnostics_And_Service, 30);
        add(diagnostics, T::Sys_Var_System, 31);
        referrer(add(diagnostics, T::Group_Diagnostics_And_Service, 32), T::Sys_Var_Message, 33, -1,
                 500);
        ZMCoreBaseElement* dictionaries = add(arm, T::Message_Dictionaries, 40);
        add(dictionaries, T::Message_System_Dictionary, 41);
        add(dictionaries, T::Message_Dictionary_Bit16, 42);
        ZMCoreBaseElement* users = add(arm, T::Users, 50);
        // User 52 lies inside the default users 51. The expected list has 51 and 53 but not 52, so
        // the query takes the entries below Users and does not go into them.
        add(add(users, T::Default_Users, 51), T::Default_User, 52);
        add(users, T::Group_Users, 53);
        // Outside the groups the queries start from.
        add(arm, T::Channels, 60)
            ->Add(new ZMCoreGroupElement(nullptr, T::Channel, 61, "late", -1, ""));
        // A second workstation with a channel of its own, which shows whether a query stays with
        // the first one.
        add(add(objects, T::ARM, 3), T::Channels, 70)
            ->Add(new ZMCoreGroupElement(nullptr, T::Channel, 71, "second arm", -1, ""));

        ZMCoreBaseElement* sources = top(T::Sources_Destinations, 100);
        ZMCoreBaseElement* custom = add(sources, T::Custom_Drivers, 101);
        // The chain 102, 103, 104, 105 has one filter id per level, from 900 to 903, so a match
        // tells how deep the search went.
        ZMCoreBaseElement* driver = referrer(custom, T::Read_Write_Driver, 102, 900, -1);
        ZMCoreBaseElement* group = referrer(driver, T::Group_Read_Write_Driver, 103, 901, -1);
        ZMCoreBaseElement* tag = referrer(group, T::Read_Write_Driver_Tag, 104, 902, 600);
        referrer(tag, T::Group, 105, 903, 601); // four levels below the driver: not asked
        ZMCoreBaseElement* filters = add(sources, T::Filters, 110);
        referrer(filters, T::Filter, 111, 904, -1);
        // Element 120 stands where a category is expected. Its child 121 therefore lies at the
        // level of the drivers and counts as one, while 120 itself does not.
        ZMCoreBaseElement* loose = referrer(sources, T::Modbus, 120, 905, -1);
        referrer(loose, T::Modbus_Failure, 121, 906, -1);
    }

    ZMCore m_Core;
};

TEST_F(CoreQueriesTest, AnEmptyProjectHasNoWorkstationAndEmptyLists)
{
    EXPECT_FALSE(m_Core.IsArmElement());
    EXPECT_TRUE(m_Core.GetArmsElementList().isEmpty());
    EXPECT_TRUE(m_Core.GetSysVariablesElementsList().isEmpty());
    EXPECT_TRUE(m_Core.GetUserElementsList().isEmpty());
    EXPECT_TRUE(m_Core.GetVariablesElementsList().isEmpty());
    EXPECT_TRUE(m_Core.GetDriverElementsList().isEmpty());
    EXPECT_FALSE(m_Core.IsSushMessageLogInSystemMessageVariables(1));
    EXPECT_FALSE(m_Core.IsSushFilterInDrivers(1));
}

TEST_F(CoreQueriesTest, ListsCollectTheirKindsBelowTheirGroupOnly)
{
    buildProject();
    // Channels 61 and 71 are missing on purpose: without a start element the search covers only
    // the first channel group of the first workstation.
    EXPECT_EQ(ids(m_Core.GetVariablesElementsList()), QList<long>({11, 13}));
    EXPECT_EQ(ids(m_Core.GetProgramElementsList()), QList<long>({21, 23}));
    EXPECT_EQ(ids(m_Core.GetSysVariablesElementsList()), QList<long>({31, 33}));
    EXPECT_EQ(ids(m_Core.GetDictionaryElementsList()), QList<long>({41, 42}));
    EXPECT_EQ(ids(m_Core.GetUserElementsList()), QList<long>({51, 53}));
    // Drivers are one level below their category; a driver without category is not one, its
    // children are.
    EXPECT_EQ(ids(m_Core.GetDriverElementsList()), QList<long>({102, 121}));
    EXPECT_EQ(ids(m_Core.GetArmsElementList()), QList<long>({2, 3}));
    EXPECT_TRUE(m_Core.IsArmElement());

    // With the Objects root given as the start, the search takes the whole subtree, which adds 61
    // from the second channel group and 71 from the second workstation.
    QSharedPointer<ZMCoreBaseElement> start = m_Core.GetCoreElements().first();
    EXPECT_EQ(ids(m_Core.GetVariablesElementsList(start)), QList<long>({11, 13, 61, 71}));
}

TEST_F(CoreQueriesTest, ReferencesAreFoundThreeLevelsDeepInDrivers)
{
    buildProject();
    // 900, 901 and 902 belong to the driver, its group and its tag; 906 belongs to element 121,
    // which counts as a driver by its level.
    for (long filter : {900, 901, 902, 906})
        EXPECT_TRUE(m_Core.IsSushFilterInDrivers(filter)) << filter;
    // 903 lies one level too deep, 904 belongs to an entry of the Filters category, 905 to an
    // element at category level, and nothing refers to 1.
    for (long filter : {903, 904, 905, 1})
        EXPECT_FALSE(m_Core.IsSushFilterInDrivers(filter)) << filter;
    EXPECT_TRUE(m_Core.IsSushMessageLogInDrivers(600));
    EXPECT_FALSE(m_Core.IsSushMessageLogInDrivers(601));
    EXPECT_TRUE(m_Core.IsSushMessageLogInSystemMessageVariables(500));
    // 600 is used by a driver tag only, so the search through the system message variables must
    // not find it.
    EXPECT_FALSE(m_Core.IsSushMessageLogInSystemMessageVariables(600));
}

TEST_F(CoreQueriesTest, ClosingDropsTheTreeButKeepsTheSettings)
{
    buildProject();
    m_Core.GetProjectSettings()->m_sOwner = QStringLiteral("owner");
    m_Core.SetModified(true);
    // Opening a file that does not exist leaves an error text, so the check after ZMClose can show
    // that closing clears it.
    EXPECT_FALSE(m_Core.ZMOpen(QStringLiteral("/nonexistent/p.zm_scada_prj"), false, nullptr));
    EXPECT_FALSE(m_Core.GetLastSError().isEmpty());

    EXPECT_TRUE(m_Core.ZMClose());
    EXPECT_TRUE(m_Core.GetCoreElements().isEmpty());
    EXPECT_TRUE(m_Core.GetLastSError().isEmpty());
    EXPECT_FALSE(m_Core.IsModified());
    EXPECT_EQ(m_Core.GetProjectSettings()->m_sOwner, QStringLiteral("owner"));
    // Id 2 was the first workstation. Closing has to take its elements out of the global id
    // container too, or a later lookup could return a dead one.
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(2));
}

TEST_F(CoreQueriesTest, TheProjectShowsItsSettingsAndTakesTheirEdits)
{
    FakeSheet sheet;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    m_Core.GetProjectSettings()->m_sOwner = QStringLiteral("before");
    m_Core.ShowProperties({});
    EXPECT_EQ(sheet.m_pHandler, &m_Core);
    EXPECT_EQ(toXml(sheet.m_Shown), toXml(m_Core.GetProjectSettings()->GetProperties({})));

    // A copy of the sheet as shown, so sheet.m_Shown keeps "before" and can serve as the old state
    // for the undo. The first property of the first group is the owner.
    ptree edited = sheet.m_Shown;
    edited.get_child("group").get_child("property").put("<xmlattr>.value", "after");
    m_Core.UpdateProperties(edited, QVariant());
    EXPECT_EQ(m_Core.GetProjectSettings()->m_sOwner, QStringLiteral("after"));
    // Applying an edit to the settings does not itself mark the project as modified.
    EXPECT_FALSE(m_Core.IsModified());
    m_Core.UndoUpdateProperties(sheet.m_Shown, QVariant());
    EXPECT_EQ(m_Core.GetProjectSettings()->m_sOwner, QStringLiteral("before"));

    m_Core.ResetProperties();
    EXPECT_EQ(sheet.m_iResets, 1);
}

} // namespace
