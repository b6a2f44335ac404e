// Placing the fire-alarm library's elements on the screen editor's canvas, as the palette asks
// for them: each element runs its configuration dialog; cancelling places nothing and leaves the
// project as it was; accepting a new control panel places the panel with its driver, registers
// and message dictionaries, one step with the placing on the editor's stack; a zone placed on
// that panel gets its point-editable item and its register.

#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items/zm_dezedo_a_zone_graphics_item.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_ppkp_config_dialog.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QCheckBox>
#include <QDialog>
#include <QMetaObject>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace zm_test;

namespace {

using T = ZMElementType;
using Factory = ZMTreeNodeGraphicsElementFactory;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);

int countBelow(const ZMCoreBaseElement& root)
{
    int n = 1;
    for (const auto& c : root.GetChildren())
        n += countBelow(*c);
    return n;
}

class FireAlarmPlacingTest : public zm_screen_editor_test::ScreenEditorTab
{
protected:
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openProject());
        // The project's data sources beside its objects; the workstation brings the message
        // dictionaries with the system dictionary in them.
        m_pSources = addTopLevel(m_pProject->Core(), T::Sources_Destinations);
        m_pDictionaries = ZMCoreConfigContainer::GetNeededElement(
            m_pProject->Core().GetCoreElements(), T::Message_Dictionaries);
        ASSERT_NE(m_pDictionaries, nullptr);
        m_iSystemDictionaries = m_pDictionaries->ChildrenCount();
        // The project is open, as the main window sets it, so the dialogs find its folders.
        ZMCoreConfigContainer::instance()->m_pZMCore = &m_pProject->Core();
        zm_ide::RegisterFireAlarmDialogs();
        Factory::SetDialogRunner([this](QDialog& d) {
            m_lDialogs << QString::fromLatin1(d.metaObject()->className());
            if (m_fAnswer)
                m_fAnswer(d);
            return d.result();
        });
        openEditor();
    }
    void TearDown() override
    {
        Factory::SetDialogRunner({});
        Factory::TakePlacementStep();
        closeEditor();
        ZMCoreConfigContainer::instance()->m_pZMCore = nullptr;
        ZMCoreConfigContainer::instance()->InitConfig(nullptr);
        closeProject();
        CoreTest::TearDown();
    }
    // The palette's request for a library element, then the release that drops it at (x, y).
    void place(int id, QPointF at = QPointF(200, 150))
    {
        ZMScreenGraphicsElementSettings request(id, kLibrary);
        m_pScreen->DoBeginGEItemCreate(&request);
        ASSERT_TRUE(canvas()->isPlacing());
        ZMScreenEditorGraphicsView* view = canvas()->getView();
        emit view->onMouseReleaseEvent(Qt::LeftButton, at, view->sceneRect(), false);
        EXPECT_FALSE(canvas()->isPlacing());
    }
    ZMScreenBaseGraphicsItemElement* last() const
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            m_pScreen->Get(m_pScreen->ChildrenCount() - 1));
    }

    ZMCoreBaseElement* m_pSources = nullptr;
    ZMCoreBaseElement* m_pDictionaries = nullptr;
    int m_iSystemDictionaries = 0;
    int dictionaries() const { return m_pDictionaries->ChildrenCount() - m_iSystemDictionaries; }
    std::function<void(QDialog&)> m_fAnswer;
    QStringList m_lDialogs;
};

void clickOK(QDialog& d)
{
    QMetaObject::invokeMethod(&d, "OnUpdateTimer");
    d.findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
}

void clickCancel(QDialog& d)
{
    d.findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
}

TEST_F(FireAlarmPlacingTest, EachElementRunsItsDialogAndCancellingPlacesNothing)
{
    struct Case
    {
        int first, last;
        const char* dialog;
    };
    const Case cases[] = {
        {1, 5, "ZMPPKPConfigDialog"},       {6, 17, "ZMIPConfigDialog"},
        {18, 20, "ZMNotifierConfigDialog"}, {21, 21, "ZMZoneConfigDialog"},
        {22, 22, "ZMNotifierChoiceDialog"}, {23, 23, "ZMButtonChoiceDialog"},
    };
    m_fAnswer = &clickCancel;
    const int children = m_pScreen->ChildrenCount();
    const int items = canvas()->getItems().size();
    for (const Case& c : cases)
        for (int id = c.first; id <= c.last; ++id) {
            SCOPED_TRACE(id);
            m_lDialogs.clear();
            place(id);
            EXPECT_EQ(m_lDialogs, QStringList{QLatin1String(c.dialog)});
            EXPECT_EQ(m_pScreen->ChildrenCount(), children);
            EXPECT_EQ(canvas()->getItems().size(), items);
            EXPECT_EQ(stack()->undoCount(), 0);
            EXPECT_EQ(m_pSources->ChildrenCount(), 0);
            EXPECT_EQ(dictionaries(), 0);
        }
}

TEST_F(FireAlarmPlacingTest, ANewPanelAndAZoneOnItArePlacedWithTheirElementsAsOneStepEach)
{
    m_fAnswer = [](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("cbShleif1"))->setChecked(true);
        clickOK(d);
    };
    m_pProject->Core().SetModified(false);
    place(3);
    ASSERT_EQ(m_pScreen->ChildrenCount(), 1);
    ZMScreenBaseGraphicsItemElement* panel = last();
    EXPECT_EQ(panel->GetSubtype(), 3);
    EXPECT_NE(panel->GetGraphicsItem(), nullptr);
    EXPECT_TRUE(m_pProject->Core().IsModified());
    // The controllers folder with the driver: its failure and error elements, eleven registers,
    // the loop group and the zone folder; and the message dictionaries.
    ASSERT_EQ(m_pSources->ChildrenCount(), 1);
    ASSERT_EQ(m_pSources->Get(0)->ChildrenCount(), 1);
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(m_pSources->Get(0)->Get(0));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->ChildrenCount(), 2 + 11 + 1 + 1);
    EXPECT_EQ(dictionaries(), 18);
    const int made = countBelow(*m_pSources);
    ASSERT_EQ(stack()->undoCount(), 2); // the placing and the elements, in one group

    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 0);
    EXPECT_EQ(m_pSources->ChildrenCount(), 0);
    EXPECT_EQ(dictionaries(), 0);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 1);
    EXPECT_EQ(countBelow(*m_pSources), made);
    EXPECT_EQ(dictionaries(), 18);

    // A zone on the panel: its register in the zone folder and the zone's own item.
    m_fAnswer = &clickOK;
    place(21, QPointF(300, 200));
    ASSERT_EQ(m_pScreen->ChildrenCount(), 2);
    ZMScreenBaseGraphicsItemElement* zone = last();
    EXPECT_EQ(zone->GetSubtype(), 21);
    auto* item = dynamic_cast<ZMZoneGraphicsItem*>(zone->GetGraphicsItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getRect().size(), QSizeF(30, 50));
    ZMCoreBaseElement* zones = driver->Get(driver->ChildrenCount() - 1);
    ASSERT_EQ(zones->ChildrenCount(), 1);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 1);
    EXPECT_EQ(zones->ChildrenCount(), 0);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(zones->ChildrenCount(), 1);

    // Cancelling a second zone adds neither element nor register.
    m_fAnswer = &clickCancel;
    const int steps = stack()->undoCount();
    place(21);
    EXPECT_EQ(m_pScreen->ChildrenCount(), 2);
    EXPECT_EQ(zones->ChildrenCount(), 1);
    EXPECT_EQ(stack()->undoCount(), steps);
}

} // namespace
