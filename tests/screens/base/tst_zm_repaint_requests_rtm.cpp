// The worker's repaint requests of a cycle reach the GUI thread together: many items asked in one
// go cost the GUI thread's loop one queued call, each item is served once, and an item that goes
// with its request pending is passed over.

#include "screens/base/zm_repaint_requests_rtm.h"

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_repaint_requests_rtm";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Counts how often the GUI thread served a request of this item.
class ServedItem : public ZMScreenBaseGraphicsRectItem
{
public:
    ServedItem() : ZMScreenBaseGraphicsRectItem(nullptr, 200, 10, 10) {}
    int served = 0;

protected:
    bool ShownStateChanged() override
    {
        ++served;
        return false;
    }
};

// Counts the queued calls the GUI thread's loop delivers.
class QueuedCalls : public QObject
{
public:
    int calls = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++calls;
        return false;
    }
};

class RepaintRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        scene = std::make_unique<QGraphicsScene>();
        for (int i = 0; i < 200; ++i) {
            items.push_back(new ServedItem);
            scene->addItem(items.back());
        }
        // Nothing queued from before the test.
        QCoreApplication::sendPostedEvents();
    }
    // The worker thread asks for every item's repaint, twice.
    void askFromTheWorker()
    {
        std::thread worker([this] {
            for (int round = 0; round < 2; ++round)
                for (ServedItem* item : items)
                    item->SafeUpdate(std::any());
        });
        worker.join();
    }
    int served() const
    {
        int n = 0;
        for (const ServedItem* item : items)
            n += item->served;
        return n;
    }

    std::unique_ptr<QGraphicsScene> scene;
    std::vector<ServedItem*> items;
};

TEST_F(RepaintRequestsTest, ACycleOfManyItemsReachesTheGuiThreadAsOneQueuedCall)
{
    QueuedCalls counter;
    qApp->installEventFilter(&counter);
    askFromTheWorker();
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(counter.calls, 1);
    for (const ServedItem* item : items)
        ASSERT_EQ(item->served, 1);

    // Served, every item is ready for the next cycle's request.
    askFromTheWorker();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(served(), 400);
}

TEST_F(RepaintRequestsTest, AnItemGoneWithItsRequestPendingIsPassedOver)
{
    askFromTheWorker();
    // Half of the items go before the GUI thread serves: the others are still served.
    for (std::size_t i = 0; i < items.size(); i += 2) {
        delete items[i];
        items[i] = nullptr;
    }
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(served(), 100);
}

} // namespace
