// Screens in a running cycle, headless: the worker thread, the runtime core, the main screen
// area and the command handlers together. A linked value opens a pop-up, which a pop-up of the
// same group replaces; a stop that meets the worker waiting for a screen to open ends the run
// cleanly, without terminating the thread.

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_rtm/commands/zm_main_window_commands.h"
#include "zm_rtm/widgets/zm_main_popup_dialog.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace zm_test;
using T = ZMElementType;

namespace {

class ScreenRuntimeTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreRTMCommandContainer, ZMCoreCategoriesContainer> m_singletons;
    void SetUp() override
    {
        widgetApplication();
        m_pItems = std::make_unique<TestItemRegistration>();
        m_pWindow = std::make_unique<QWidget>();
        m_pHarness = std::make_unique<ZMRuntimeCycleHarness>();
        build();
        ASSERT_TRUE(m_pHarness->Open());
        m_pArea = new ZMMainWidget(m_pWindow.get());
        m_pWindow->resize(800, 600);
        m_pWindow->show();

        CommandServices services;
        services.core = [this] { return &m_pHarness->Core(); };
        services.mainWidget = [this] { return m_pArea; };
        services.writeLog = [](const QString&, int, const QString&, const QString&) {};
        m_pCommands = new ZMMainWindowCommands(m_pWindow.get(), services);
        // Before the window's connections: this one runs first, while the worker has not yet
        // begun to wait.
        QObject::connect(
            ZMCoreRTMCommandContainer::instance(), &ZMCoreRTMCommandContainer::onOpenScreen1,
            m_pCommands,
            [this](ZMCoreBaseElement*, Zm::int32_t, QString) {
                std::lock_guard<std::mutex> lock(m_OpenAskedMutex);
                m_bOpenAsked = true;
                m_OpenAsked.notify_all();
            },
            Qt::DirectConnection);
        m_pCommands->ConnectBus();

        // The start screen, as the window shows it once the project is open.
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_pHarness->Core().GetMainScreen());
        m_pArea->InsertScreen(main->GetEditor(m_pWindow.get(), nullptr), &m_pHarness->Core(), main,
                              QString(), true);
    }
    void TearDown() override
    {
        m_pArea->Clear();
        runQueued();
        delete m_pCommands;
        m_pHarness.reset();
        m_pWindow.reset();
        m_pItems.reset();
    }

    void build()
    {
        ZMRuntimeCycleHarness& h = *m_pHarness;
        ZMCoreBaseElement* arm = h.AddWorkstation(20);
        ZMCoreBaseElement* channels = h.Add(arm, T::Channels);
        const auto variable = [&](const char* name, const char* initial) {
            auto* v = dynamic_cast<ZMCoreVariableElement*>(h.Add(channels, T::Channel));
            v->SetName(QString::fromLatin1(name));
            v->GetSettings().setDimension(dtLREAL);
            v->GetSettings().setInitialValue(QString::fromLatin1(initial));
            return v;
        };
        // A starts asking to be opened.
        ZMCoreBaseElement* a = variable("a", "1");
        ZMCoreBaseElement* b = variable("b", "0");
        ZMCoreBaseElement* layer = variable("layer", "0");
        ZMCoreBaseElement* graphics = h.Add(arm, T::Graphic_Objects);
        const auto screen = [&](const char* name, ZMCoreBaseElement* link) {
            auto* s = dynamic_cast<ZMCoreScreenElement*>(h.Add(graphics, T::Screen));
            s->SetName(QString::fromLatin1(name));
            s->GetSettings().setSetAsStart(!link);
            if (link) {
                s->GetSettings().setPopupWindow(true);
                s->GetSettings().setPopupGroup(1);
                s->GetSettings().GetLinks().AddLink(s->GetID(), link->GetID(), ZMLinkType::property,
                                                    tdIN, dtLREAL, false, QString(), QString(),
                                                    QString(), true);
            }
        };
        screen("Main", nullptr);
        screen("A", a);
        screen("B", b);
        // The main screen shows one item on layer 2, whose visibility its link drives.
        auto* main = dynamic_cast<ZMCoreScreenElement*>(graphics->Get(0));
        main->GetSettings().setLayerFlags(2, true);
        main->GetSettings().SetLayerVisible(2, true);
        main->GetSettings().GetLayerField(2)->AddLink(main->GetID(), layer->GetID(),
                                                      ZMLinkType::property, tdIN, dtLREAL, false,
                                                      QString(), QString(), QString(), true);
        main->Add(new TestItemElement(main, ZMIDCountContainer::instance()->GetID(), 2));
    }

    ZMCoreBaseElement* Find(const char* name) const
    {
        ZMCore& core = m_pHarness->Core();
        for (ChildElements_sp_t* list : {core.GetScreens(), core.GetVariables()}) {
            for (const auto& element : *list)
                if (element->GetName() == QString::fromLatin1(name))
                    return element.data();
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    ZMCoreScreenElement* Screen(const char* name) const
    {
        return dynamic_cast<ZMCoreScreenElement*>(Find(name));
    }
    static void Set(ZMCoreBaseElement* element, double number)
    {
        auto* datable = dynamic_cast<IZMCoreDatableElement*>(element);
        CZMData value(dtLREAL, zmdtValue, number);
        datable->setData(value, true, true, true);
    }
    static double Get(ZMCoreBaseElement* element)
    {
        CZMData value;
        dynamic_cast<IZMCoreDatableElement*>(element)->getData(value, true);
        return zm_values::ToNumber(value);
    }
    // The screen of the one dialog shown, or null.
    ZMCoreScreenElement* ShownPopup() const
    {
        return m_pArea->PopupDialogCount() == 1 ? m_pArea->PopupDialog(0)->getScreenElement()
                                                : nullptr;
    }

    std::unique_ptr<QWidget> m_pWindow;
    std::unique_ptr<ZMRuntimeCycleHarness> m_pHarness;
    // Items of the test kind, and their elements on layer 2 when the runtime reads them.
    std::unique_ptr<TestItemRegistration> m_pItems;
    ZMScreenGraphicsElementRegistration m_ItemElements{
        {kTestItemId},
        [](const ZMScreenGraphicsElementArgs& a) -> ZMScreenBaseGraphicsItemElement* {
            auto* element = new TestItemElement(a.parent, a.id, 2);
            element->SetName(a.name);
            return element;
        }};
    ZMMainWidget* m_pArea = nullptr;
    ZMMainWindowCommands* m_pCommands = nullptr;
    // Waits, without serving events, until the worker has asked for a screen to open.
    bool WaitUntilOpenAsked()
    {
        std::unique_lock<std::mutex> lock(m_OpenAskedMutex);
        return m_OpenAsked.wait_for(lock, std::chrono::seconds(30),
                                    [this] { return m_bOpenAsked; });
    }

    std::mutex m_OpenAskedMutex;
    std::condition_variable m_OpenAsked;
    bool m_bOpenAsked = false;
};

TEST_F(ScreenRuntimeTest, ALinkedValueOpensAPopupThatAnotherOfItsGroupReplaces)
{
    ZMCoreScreenElement* a = Screen("A");
    ZMCoreScreenElement* b = Screen("B");
    int step = 0;
    const auto outcome = m_pHarness->Run([&] {
        if (step == 0) {
            if (ShownPopup() != a || Get(a) != 1)
                return false;
            Set(Find("a"), 0);
            Set(Find("b"), 1);
            step = 2;
            return false;
        }
        return ShownPopup() == b && Get(b) == 1 && Get(a) == 2;
    });
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(ShownPopup(), b);
    EXPECT_EQ(a->GetScreenWidget(), nullptr);
    // The main screen stays whatever its links say.
    EXPECT_EQ(m_pArea->CurrentScreen(), Screen("Main"));
    EXPECT_TRUE(Screen("Main")->IsMainScreen());
}

TEST_F(ScreenRuntimeTest, ALinkedLayerShowsAndHidesItsItemsAsItsVariableChanges)
{
    ZMScreenEditorScreenWidget* main = m_pArea->GetScreen(Screen("Main"));
    ASSERT_NE(main, nullptr);
    const auto itemsShown = [main] {
        int n = 0;
        const QList<QGraphicsItem*> items = main->getScene()->items();
        for (const QGraphicsItem* item : items)
            n += item->parentItem() ? 0 : 1;
        return n;
    };
    ASSERT_EQ(itemsShown(), 1);
    int step = 0;
    const auto outcome = m_pHarness->Run([&] {
        if (step == 0) {
            // The linked value 0 hides the layer.
            if (itemsShown() != 0)
                return false;
            Set(Find("layer"), 1);
            step = 1;
            return false;
        }
        return itemsShown() == 1;
    });
    EXPECT_EQ(step, 1);
    EXPECT_EQ(itemsShown(), 1);
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_TRUE(Screen("Main")->GetSettings().IsLayerVisible(2));
}

// The worker waits in the blocking open request while the GUI thread stops the run: the GUI
// serves the request while it waits, and the worker leaves at the next stage boundary. The wait
// is bounded only far above what a loaded machine needs: the run must end, not end quickly.
TEST_F(ScreenRuntimeTest, AStopDuringAScreenOpenEndsTheRunCleanlyEveryTime)
{
    ZMCore& core = m_pHarness->Core();
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_pArea->RemoveAllPopupScreens();
        runQueued();
        ASSERT_EQ(Screen("A")->GetScreenWidget(), nullptr) << attempt;
        {
            std::lock_guard<std::mutex> lock(m_OpenAskedMutex);
            m_bOpenAsked = false;
        }

        ZMMainThread thread;
        std::atomic<int> stopped{0};
        QObject::connect(
            &thread, &ZMMainThread::send, &core,
            [&core](ZMMainThreadStage stage, ZMMainThread* t) { core.ExecuteThread(stage, t); },
            Qt::DirectConnection);
        QObject::connect(
            &thread, &ZMMainThread::stopped, &core, [&] { ++stopped; }, Qt::DirectConnection);
        thread.start();
        // Without serving events: the request stays pending.
        ASSERT_TRUE(WaitUntilOpenAsked()) << attempt;

        ASSERT_TRUE(thread.StopAndWait(30000)) << attempt;
        EXPECT_EQ(stopped, 1) << attempt;
        EXPECT_EQ(thread.Stage(), ZMStageStop) << attempt;
        EXPECT_TRUE(thread.LastError().isEmpty()) << attempt;
        EXPECT_EQ(ShownPopup(), Screen("A")) << attempt;
    }
}

} // namespace
