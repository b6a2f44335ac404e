// The drag data of project-tree elements without a tree: the format of each kind, and the record
// of elements of a real project, which names its element so that a drop finds it again.

#include "zm_ide/project_services/zm_tree_drag_data.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_mime_data.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using T = ZMElementType;

TEST(TreeDragFormat, EachDraggedKindHasItsFormatAndTheOthersNone)
{
    // Containers stand beside what they contain: Program_ST has no format while
    // Program_ST_Variable has one. Channels and the system variables share a single format, so a
    // drop can't tell them apart by format alone.
    const struct
    {
        T type;
        const char* format;
    } cases[] = {
        {T::Screen, zm_mime::kScreen},
        {T::Screen_Variable, zm_mime::kScreenVariable},
        {T::Program_ST_Variable, zm_mime::kProgramStVariable},
        {T::Program_FBD_Variable, zm_mime::kProgramFbdVariable},
        {T::Channel, zm_mime::kProgramVariable},
        {T::Sys_Var_System, zm_mime::kProgramVariable},
        {T::Sys_Var_DateTime, zm_mime::kProgramVariable},
        {T::Sys_Var_Message, zm_mime::kProgramVariable},
        {T::Read_Write_Driver_Tag, zm_mime::kDriverTag},
        {T::ARM, nullptr},
        {T::Channels, nullptr},
        {T::Program_ST, nullptr},
        {T::Read_Write_Driver, nullptr},
        {T::Screen_Graphics_Item, nullptr},
    };
    for (const auto& c : cases) {
        const char* format = zm_ide::TreeDragFormat(c.type);
        if (!c.format) {
            EXPECT_EQ(format, nullptr) << int(c.type);
        } else {
            EXPECT_STREQ(format, c.format) << int(c.type);
        }
    }
}

// Opens a copy of a real project for each test, because the record is checked against live
// elements found by their id.
class TreeDragData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, as QApplication refers to these for its whole life.
        static int argc = 1;
        static char name[] = "tst_zm_tree_drag_data";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        m_pCore = std::make_unique<ZMCore>();
        ASSERT_TRUE(m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false,
                                    nullptr));
    }
    void TearDown() override { m_pCore.reset(); }
    // Looks in the shared container that opening the project fills, so it is of use only after
    // SetUp. Callers check for null before they use the result.
    static ZMCoreBaseElement* element(long id) { return ZMCoreIDContainer::instance()->Find(id); }

    // Comes first among the members so that it outlives the core, which is reset in TearDown.
    ZMSingletonReset<ZMCoreIDContainer, ZMCoreConfigContainer, zm_ide::Settings> m_Singletons;
    QTemporaryDir m_Dir;
    std::unique_ptr<ZMCore> m_pCore;
};

} // namespace

TEST_F(TreeDragData, TheRecordNamesTheElementItsPlaceAndItsDirection)
{
    // The ids, names and parents are those of the pump_station project: element 7 is Pump under 6,
    // and element 4 is Overview under 3. Renumbering that project means changing this table.
    const struct
    {
        const char* what;
        long id;
        const char* format;
        const char* name;
        long parent;
    } cases[] = {{"a variable", 7, zm_mime::kProgramVariable, "Pump", 6},
                 {"a screen", 4, zm_mime::kScreen, "Overview", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZMCoreBaseElement* dragged = element(c.id);
        ASSERT_NE(dragged, nullptr);
        // The caller owns the returned data, hence the unique_ptr.
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(nullptr, dragged));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->formats(), QStringList{c.format});
        // The record is read back from its bytes, as a drop would do it.
        const auto record = ZMMimeData::FromBytes(data->data(c.format));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->Id, c.id);
        EXPECT_EQ(record->ParentId, c.parent);
        EXPECT_EQ(record->NameText(), QString(c.name));
        // Compares pointers: the record must lead back to the very same object and not merely to
        // an equal id.
        EXPECT_EQ(record->ResolveElement(), dragged);
        // A cast across to a separate interface, which gives null for an element that doesn't
        // implement it.
        auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(dragged);
        ASSERT_NE(links, nullptr);
        EXPECT_EQ(record->Dimension, std::int32_t(links->GetDimension()));
        // A screen carries its own direction, every other kind both.
        EXPECT_EQ(record->Direction, std::int32_t(c.id == 4 ? links->GetDirection() : tdBOTH));
    }
}

TEST_F(TreeDragData, AKindThatIsNotDraggedHasNoData)
{
    ZMCoreBaseElement* workstation = element(2);
    ASSERT_NE(workstation, nullptr);
    // Makes sure id 2 is still a workstation, so that the null below comes from its kind and not
    // from a changed project.
    ASSERT_EQ(workstation->GetType(), T::ARM);
    EXPECT_EQ(zm_ide::TreeDragData(nullptr, workstation), nullptr);
}
