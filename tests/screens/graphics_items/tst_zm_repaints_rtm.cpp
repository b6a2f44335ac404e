// What the runtime repaints in a cycle: items of the real factories in a scene shown by a view
// that repaints only what changed, as the runtime's screen does, on the offscreen platform, with
// every item counting its paints. The binding's repaint requests come from a worker thread as in
// the read stage; a request repaints a value text only when what it shows changed, and an item
// turned by its rotation timer goes on repainting at every step. The timer, which shows nothing,
// follows the binding's writes of its start and interval without being repainted.

#include "screens/graphics_items/zm_text_graphics_items_rtm.h"

#include "core/elements/zm_rotation_settings.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace zm_test;

constexpr int kHeadingAndValueId = 18;

// The runtime's heading-and-value text, counting its paints.
class CountedValueText : public ZMTextsHeadingAndValueGraphicsItem
{
public:
    CountedValueText() : ZMTextsHeadingAndValueGraphicsItem(kHeadingAndValueId, nullptr) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        ZMTextsHeadingAndValueGraphicsItem::paint(painter, option, widget);
    }
    int paints = 0;
};

constexpr int kTimerId = 600;

// The runtime's timer, counting its paints.
class CountedTimer : public ZMTimerGraphicsItem
{
public:
    CountedTimer() : ZMTimerGraphicsItem(kTimerId, nullptr) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        ZMTimerGraphicsItem::paint(painter, option, widget);
    }
    int paints = 0;
};

// A plain runtime item, counting its paints.
class CountedRect : public ZMScreenBaseGraphicsRectItem
{
public:
    CountedRect() : ZMScreenBaseGraphicsRectItem(nullptr, 1, 40, 40) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        ZMScreenBaseGraphicsRectItem::paint(painter, option, widget);
    }
    int paints = 0;
};

// Turns the event loop for ms milliseconds: queued requests, timers and the view's paints run.
void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class RepaintsRtmTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
        ZMScreenItemServices::SetRunningQuery([] { return true; });
        m_pScene = std::make_unique<QGraphicsScene>(0, 0, 400, 300);
        m_pView = std::make_unique<QGraphicsView>(m_pScene.get());
        m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
        m_pView->resize(420, 320);
    }
    void TearDown() override
    {
        for (auto& element : m_lElements)
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get())
                ->SetGraphicsElement(nullptr);
        m_pView.reset();
        m_pScene.reset();
        m_lTexts.clear();
        m_lElements.clear();
        ZMScreenItemServices::SetRunningQuery({});
        ZMScreenRuntimeItemServices::SetEventRunner({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    struct Text
    {
        ZMScreenBaseGraphicsItemElement* element = nullptr;
        CountedValueText* item = nullptr;
        ZMTextSettings_HeadingAndValue& settings()
        {
            return dynamic_cast<
                       ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                       element)
                ->GetSettings();
        }
    };

    // An element of typeId of the real element factory with item in the scene at rect.
    ZMScreenBaseGraphicsItemElement* place(int typeId, ZMScreenBaseGraphicsRectItem* item,
                                           const QRectF& rect)
    {
        static long id = 900;
        m_lElements.emplace_back(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, ++id, QStringLiteral("T"), typeId,
            QString(), false));
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_lElements.back().get());
        item->setHolder(element);
        item->setRect(rect);
        element->SetGraphicsElement(item);
        m_pScene->addItem(item);
        return element;
    }
    // A heading-and-value element with its counted item in the scene.
    Text& addText(const QRectF& rect, double value)
    {
        Text text;
        text.item = new CountedValueText;
        text.element = place(kHeadingAndValueId, text.item, rect);
        text.settings().setFormat(1); // the whole part only
        text.settings().setValue(value);
        m_lTexts.push_back(text);
        return m_lTexts.back();
    }
    // One field write of the binding: under the write lock, then the item's repaint request.
    struct Write
    {
        Write(Text* text, std::function<void()> change)
            : element(text->element), item(text->item), write(std::move(change))
        {
        }
        Write(ZMScreenBaseGraphicsItemElement* holder, ZMScreenBaseGraphicsRectItem* graphics,
              std::function<void()> change)
            : element(holder), item(graphics), write(std::move(change))
        {
        }
        ZMScreenBaseGraphicsItemElement* element;
        ZMScreenBaseGraphicsRectItem* item;
        std::function<void()> write;
    };
    // One read stage: the binding writes the fields under the write lock, then asks the items
    // whose fields it wrote for a repaint, from the worker thread.
    void cycle(const std::vector<Write>& writes)
    {
        std::thread worker([&] {
            for (const Write& write : writes) {
                {
                    const auto lock = write.element->SettingsWriteLock();
                    write.write();
                }
                write.item->SafeUpdate(std::any());
            }
        });
        worker.join();
        spin(60);
    }
    // Shows the view and waits for its first paint of every item; the counts start from zero.
    void showAndSettle()
    {
        m_pView->show();
        spin(150);
        for (Text& text : m_lTexts) {
            EXPECT_GE(text.item->paints, 1);
            text.item->paints = 0;
        }
    }

    std::unique_ptr<QGraphicsScene> m_pScene; // made once the application exists
    std::unique_ptr<QGraphicsView> m_pView;
    std::vector<std::unique_ptr<ZMCoreBaseElement>> m_lElements;
    std::deque<Text> m_lTexts; // a deque: the tests keep references
};

TEST_F(RepaintsRtmTest, ACycleRepaintsOnlyTheValueTextsWhoseShownTextOrColourChanged)
{
    Text& rising = addText(QRectF(10, 10, 100, 60), 1.0);    // 1, 2, 3: a new text every cycle
    Text& jitter = addText(QRectF(150, 10, 100, 60), 5.1);   // 5.2, 5.3, 5.4: "5" every cycle
    Text& recolour = addText(QRectF(10, 150, 100, 60), 7.0); // its filling colour changes
    Text& still = addText(QRectF(150, 150, 100, 60), 9.0);   // never written
    showAndSettle();

    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 1; i <= 3; ++i) {
        cycle({{&rising, [&] { rising.settings().setValue(1.0 + i); }},
               {&jitter, [&] { jitter.settings().setValue(5.1 + 0.1 * i); }},
               {&recolour, [&] { recolour.settings().SetFillingColor(colours[i - 1]); }}});
        EXPECT_EQ(rising.item->paints, i) << "cycle " << i;
        EXPECT_EQ(recolour.item->paints, i) << "cycle " << i;
        EXPECT_EQ(jitter.item->paints, 0) << "cycle " << i;
        EXPECT_EQ(still.item->paints, 0) << "cycle " << i;
    }
    // The number that showed the same text all along shows a new one: it repaints, once.
    cycle({{&rising, [] {}}, {&jitter, [&] { jitter.settings().setValue(6.0); }}});
    EXPECT_EQ(jitter.item->paints, 1);
    EXPECT_EQ(rising.item->paints, 3);
}

TEST_F(RepaintsRtmTest, AnItemTurnedByItsRotationTimerRepaintsAtEveryStepBesideAStillText)
{
    Text& still = addText(QRectF(250, 200, 100, 60), 3.0);
    auto* turning = new CountedRect;
    turning->setRect(QRectF(0, 0, 40, 40));
    turning->setPos(60, 60);
    m_pScene->addItem(turning);
    showAndSettle();
    turning->paints = 0;

    ZMRotationSettings record;
    record.m_bValid = true;
    record.m_iRotationType = 0; // continuous
    record.m_bRotationStart = true;
    record.m_iRotationSpeed = 10;
    record.m_dRotationStep = 1;
    std::thread worker([&] { turning->UpdateRotation(record); });
    worker.join();
    spin(300);
    EXPECT_GE(turning->paints, 5);
    EXPECT_EQ(still.item->paints, 0);

    turning->ReleaseAll();
    delete turning;
}

TEST_F(RepaintsRtmTest, ATimerWhoseStartAndIntervalTheCycleWritesIsNotRepaintedAndGoesOnTiming)
{
    int timeouts = 0;
    ZMScreenRuntimeItemServices::SetEventRunner(
        [&timeouts](ZMEventsContainer&, const ZMScreenItemEvent& event) {
            timeouts += event.trigger == ZMEventID::Timeout;
            return false;
        });
    auto* timer = new CountedTimer;
    ZMScreenBaseGraphicsItemElement* element = place(kTimerId, timer, QRectF(200, 200, 50, 50));
    ZMTimerSettings& s =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTimerSettings>*>(element)->GetSettings();
    showAndSettle();
    timer->paints = 0;

    // Started and stopped, its interval changed: each a repaint request of the binding.
    for (int i = 0; i < 6; ++i) {
        cycle({{element, timer, [&s, i] {
                    s.setStart(i % 2 == 0);
                    s.setInterval(10 + i);
                }}});
    }
    EXPECT_GT(timeouts, 0);
    const int before = timeouts;
    cycle({{element, timer, [&s] { s.setStart(true); }}});
    spin(100);
    EXPECT_GE(timeouts - before, 3);
    // It shows nothing at run time: none of the requests repainted it.
    EXPECT_EQ(timer->paints, 0);
}

} // namespace
