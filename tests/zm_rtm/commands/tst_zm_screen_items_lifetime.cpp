// The graphics items of a screen are elements of their own, made when the screen is shown and
// destroyed when it closes or is rebuilt, on the GUI thread, while the worker thread looks link
// ends up by id in every cycle. An item leaves the element registry before any part of it is
// destroyed, and what the worker found stays whole while it uses it. The GUI thread here shows
// and closes screens itself (no blocking requests from the worker), so the run can be checked by
// the thread sanitizer too.

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace zm_test;
using T = ZMElementType;

namespace {

// The ids the items take when a screen is shown: far above the project's, and named by the
// links of the run, as a link left pointing at an id the project no longer holds would be.
constexpr long kFirstItemId = 500000;
constexpr int kItems = 48;
constexpr int kLayer = 1;

// An item that tells, as it starts to go, whether a lookup could still find it.
class WatchedItem : public ZMScreenBaseGraphicsRectItem
{
public:
    WatchedItem() : ZMScreenBaseGraphicsRectItem(nullptr, kTestItemId, 20, 20) {}
    ~WatchedItem() override
    {
        if (ZMCoreIDContainer::instance()->Find(GetID()) == this)
            ++s_iFoundWhileGoing;
        ++s_iGone;
    }
    int GetLayerIndex() override { return kLayer; }

    static inline int s_iFoundWhileGoing = 0;
    static inline int s_iGone = 0;
};

class ScreenItemsLifetimeTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreRTMCommandContainer, ZMCoreCategoriesContainer> m_singletons;

    void SetUp() override
    {
        widgetApplication();
        WatchedItem::s_iFoundWhileGoing = WatchedItem::s_iGone = 0;
        m_pWindow = std::make_unique<QWidget>();
        m_pHarness = std::make_unique<ZMRuntimeCycleHarness>();
        build();
        ASSERT_TRUE(m_pHarness->Open());
        m_pArea = new ZMMainWidget(m_pWindow.get());
        m_pWindow->resize(800, 600);
        m_pWindow->show();
        m_pScreen = dynamic_cast<ZMCoreScreenElement*>(find(m_pHarness->Core().GetScreens()));
        m_pSink = dynamic_cast<IZMCoreDatableElement*>(find(m_pHarness->Core().GetVariables()));
        ASSERT_NE(m_pScreen, nullptr);
        ASSERT_NE(m_pSink, nullptr);
    }
    void TearDown() override
    {
        m_pArea->Clear();
        runQueued();
        m_pHarness.reset();
        m_pWindow.reset();
    }

    // A pop-up screen of items on one layer, and a variable; the screen's layer and the
    // variable both take their values from links to the ids the items will take.
    void build()
    {
        ZMRuntimeCycleHarness& h = *m_pHarness;
        ZMCoreBaseElement* arm = h.AddWorkstation(1);
        auto* sink =
            dynamic_cast<ZMCoreVariableElement*>(h.Add(h.Add(arm, T::Channels), T::Channel));
        sink->SetName(QStringLiteral("sink"));
        sink->GetSettings().setDimension(dtLREAL);
        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(h.Add(h.Add(arm, T::Graphic_Objects), T::Screen));
        screen->SetName(QStringLiteral("Items"));
        screen->GetSettings().setPopupWindow(true);
        screen->GetSettings().setLayerFlags(kLayer, true);
        screen->GetSettings().SetLayerVisible(kLayer, true);
        for (long id = kFirstItemId; id < kFirstItemId + kItems; ++id) {
            sink->GetSettings().GetLinks().AddLink(sink->GetID(), id, ZMLinkType::property, tdIN,
                                                   dtLREAL, false, QString(), QString(), QString(),
                                                   true);
            screen->GetSettings().GetLayerField(kLayer)->AddLink(
                screen->GetID(), id, ZMLinkType::property, tdIN, dtLREAL, false, QString(),
                QString(), QString(), true);
            screen->Add(
                new TestItemElement(screen, ZMIDCountContainer::instance()->GetID(), kLayer));
        }
    }
    static ZMCoreBaseElement* find(ChildElements_sp_t* list)
    {
        return list && !list->isEmpty() ? list->first().data() : nullptr;
    }

    // Shows the screen with its items under the linked ids.
    void show()
    {
        ZMIDCountContainer::instance()->SetCurrentID(kFirstItemId);
        m_pArea->InsertScreen(m_pScreen->GetEditor(m_pWindow.get(), nullptr), &m_pHarness->Core(),
                              m_pScreen, QString(), false);
    }
    void close()
    {
        m_pArea->RemoveAllPopupScreens();
        runQueued();
    }
    // Builds the items anew, as a change of the visible layers does.
    void rebuild()
    {
        ZMIDCountContainer::instance()->SetCurrentID(kFirstItemId);
        m_pScreen->OnRepaint();
    }
    bool itemsRegistered() const
    {
        return ZMCoreIDContainer::instance()->Find(kFirstItemId) != nullptr &&
               ZMCoreIDContainer::instance()->Find(kFirstItemId + kItems - 1) != nullptr;
    }

    std::unique_ptr<QWidget> m_pWindow;
    std::unique_ptr<ZMRuntimeCycleHarness> m_pHarness;
    ZMScreenGraphicsItemRegistration m_Items{
        {kTestItemId}, [](const ZMScreenGraphicsItemArgs&) -> IZMScreenBaseGraphicsItemInterface* {
            return new WatchedItem;
        }};
    ZMScreenGraphicsElementRegistration m_ItemElements{
        {kTestItemId},
        [](const ZMScreenGraphicsElementArgs& a) -> ZMScreenBaseGraphicsItemElement* {
            auto* element = new TestItemElement(a.parent, a.id, kLayer);
            element->SetName(a.name);
            return element;
        }};
    ZMMainWidget* m_pArea = nullptr;
    ZMCoreScreenElement* m_pScreen = nullptr;
    IZMCoreDatableElement* m_pSink = nullptr;
};

// Every way the runtime lets a screen's items go takes them out of the registry first.
TEST_F(ScreenItemsLifetimeTest, ItemsLeaveTheRegistryBeforeTheyAreDestroyed)
{
    struct Case
    {
        const char* how;
        std::function<void()> go;
    };
    const Case cases[] = {
        {"the screen closed", [this] { close(); }},
        {"the screen rebuilt", [this] { rebuild(); }},
        {"the screen area cleared",
         [this] {
             m_pArea->Clear();
             runQueued();
         }},
    };
    for (const Case& c : cases) {
        show();
        ASSERT_TRUE(itemsRegistered()) << c.how;
        const int goneBefore = WatchedItem::s_iGone;
        const int foundBefore = WatchedItem::s_iFoundWhileGoing;
        c.go();
        EXPECT_EQ(WatchedItem::s_iGone - goneBefore, kItems) << c.how;
        EXPECT_EQ(WatchedItem::s_iFoundWhileGoing - foundBefore, 0) << c.how;
        close();
    }
}

// The worker looks the items' ids up in every cycle (the screen's layer, the variable's
// incoming links, looked up again whenever an element comes or goes) while the GUI thread shows,
// rebuilds and closes the screen. Without the items' early leave and the worker's readings the
// sanitizers see a lookup meet an item being destroyed.
TEST_F(ScreenItemsLifetimeTest, AScreenShownAndClosedWhileARunLooksItsItemsUpStaysSound)
{
    constexpr int kRounds = 60;
    std::atomic<int> cycles{0};
    int round = 0;
    int cyclesAtStart = -1;
    const auto outcome = m_pHarness->Run(
        [&] {
            if (cycles.load() < 2)
                return false;
            if (cyclesAtStart < 0)
                cyclesAtStart = cycles.load();
            show();
            rebuild();
            close();
            return ++round >= kRounds && cycles.load() > cyclesAtStart;
        },
        [&cycles](ZMMainThreadStage stage, ZMMainThread*) {
            if (stage == ZMStageStatistics)
                ++cycles;
        });
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(round, kRounds);
    EXPECT_EQ(WatchedItem::s_iFoundWhileGoing, 0);
    EXPECT_EQ(ZMCoreIDContainer::instance()->Find(kFirstItemId), nullptr);
    // No item is a value: the variable kept its own.
    CZMData value;
    m_pSink->getData(value, true);
    EXPECT_EQ(zm_values::ToNumber(value), 0);
}

} // namespace
