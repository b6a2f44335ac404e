// The runtime's command bus: each request reaches its listener with its arguments in order, a
// request from the worker thread over a blocking queued connection returns only after the GUI
// thread ran the listener, a request nobody listens to is lost, a worker that keeps asking can be
// ended once the GUI has ended its requests, and the value and position requests carry the item
// of the operator's input open on their own thread only.

#include "core/base/zm_core_rtm_command_container.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace {

// A worker thread running body, which an end cuts short (no std::async frames to unwind).
class Asking : public QThread
{
public:
    explicit Asking(std::function<void()> body) : m_Body(std::move(body)) {}

protected:
    void run() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

class CommandBusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_zm_core_rtm_command_container";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
    ZMSingletonReset<ZMCoreRTMCommandContainer, ZMCoreIDContainer> m_singletons;
};

TEST_F(CommandBusTest, EveryRequestCarriesItsArgumentsInOrder)
{
    ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
    ZMCoreBaseElement screen(nullptr, ZMElementType::Screen, 7, QStringLiteral("S"));

    QSignalSpy passValue(bus, &ZMCoreRTMCommandContainer::onPassValue);
    QSignalSpy layer(bus, &ZMCoreRTMCommandContainer::onScreenLayer);
    QSignalSpy message(bus, &ZMCoreRTMCommandContainer::onShowMessage);
    QSignalSpy sound(bus, &ZMCoreRTMCommandContainer::onSoundOn);
    QSignalSpy position(bus, &ZMCoreRTMCommandContainer::onChangePosition);
    bus->PassValue(&screen, 1, 2.5, 3, QStringLiteral("set"), true);
    bus->ScreenLayer(&screen, 0, 4, 2, QStringLiteral("layer"));
    bus->ShowMessage(2, QStringLiteral("hello"), QStringLiteral("cat"), 5, false, true);
    bus->SoundOn(3, QStringLiteral("alarm"), QStringLiteral("a.wav"), 1, 9);
    bus->ChangePosition(&screen, 4, 0.75, QStringLiteral("slide"));

    ASSERT_EQ(passValue.count(), 1);
    EXPECT_EQ(*static_cast<ZMCoreBaseElement* const*>(passValue[0][0].constData()), &screen);
    EXPECT_EQ(passValue[0][1].toInt(), 1);
    EXPECT_EQ(passValue[0][2].toDouble(), 2.5);
    EXPECT_EQ(passValue[0][3].toInt(), 3);
    EXPECT_EQ(passValue[0][4].toString(), QStringLiteral("set"));
    EXPECT_TRUE(passValue[0][5].toBool());
    ASSERT_EQ(layer.count(), 1);
    EXPECT_EQ(layer[0][2].toInt(), 4);
    EXPECT_EQ(layer[0][3].toInt(), 2);
    ASSERT_EQ(message.count(), 1);
    EXPECT_EQ(message[0][2].toString(), QStringLiteral("cat"));
    EXPECT_EQ(message[0][3].toInt(), 5);
    EXPECT_FALSE(message[0][4].toBool());
    EXPECT_TRUE(message[0][5].toBool());
    ASSERT_EQ(sound.count(), 1);
    EXPECT_EQ(sound[0][2].toString(), QStringLiteral("a.wav"));
    EXPECT_EQ(sound[0][4].toInt(), 9);
    ASSERT_EQ(position.count(), 1);
    EXPECT_EQ(position[0][2].toDouble(), 0.75);
}

TEST_F(CommandBusTest, AWorkerRequestOverABlockingConnectionWaitsForTheGuiThread)
{
    ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
    ZMCoreBaseElement screen(nullptr, ZMElementType::Screen, 8, QStringLiteral("S"));
    // Nobody listens yet: the request is lost without effect.
    bus->CloseScreen1(&screen, 0, QString());

    QObject listener;
    std::atomic<int> closed{0};
    const std::thread::id guiThread = std::this_thread::get_id();
    const auto onClose = [&](ZMCoreBaseElement* element, Zm::int32_t, QString) {
        EXPECT_EQ(element, &screen);
        EXPECT_EQ(std::this_thread::get_id(), guiThread);
        ++closed;
    };
    // As the main window wires it: both close requests reach one slot.
    QObject::connect(bus, &ZMCoreRTMCommandContainer::onCloseScreen, &listener, onClose);
    QObject::connect(bus, &ZMCoreRTMCommandContainer::onCloseScreen1, &listener, onClose,
                     Qt::BlockingQueuedConnection);

    std::atomic<bool> returned{false};
    int seenOnReturn = -1;
    std::thread worker([&] {
        bus->CloseScreen1(&screen, 0, QString());
        seenOnReturn = closed.load();
        returned = true;
    });
    while (!returned)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_EQ(seenOnReturn, 1);

    bus->CloseScreen(&screen, 1, QStringLiteral("gone"));
    EXPECT_EQ(closed.load(), 2);
}

// A worker stuck asking for a screen again and again, as the GUI gives up waiting for it to
// stop: the request it has posted, or is about to post, holds it where it cannot be ended (a
// blocking wait is no point where a thread ends), so the GUI that ended it at once would wait for
// it for ever. Once the GUI has ended the requests, the one posted is served with its arguments
// intact, no other is posted, and the worker ends at its next point where a thread may end.
TEST_F(CommandBusTest, AWorkerStuckInItsScreenRequestsEndsOnceTheGuiHasEndedThem)
{
    const int kBoundMs = zm_test::Scaled(20000);
    ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
    ZMCoreBaseElement screen(nullptr, ZMElementType::Screen, 11, QStringLiteral("S"));
    QObject listener;
    int served = 0;
    QObject::connect(
        bus, &ZMCoreRTMCommandContainer::onOpenScreen1, &listener,
        [&](ZMCoreBaseElement* element, Zm::int32_t number, QString message) {
            EXPECT_EQ(element, &screen);
            EXPECT_EQ(number, 3);
            EXPECT_EQ(message, QStringLiteral("again"));
            ++served;
        },
        Qt::BlockingQueuedConnection);

    std::atomic<bool> asking{false};
    auto worker = std::make_unique<Asking>([&] {
        asking = true;
        for (;;) {
            bus->OpenScreen1(&screen, 3, QStringLiteral("again"));
            pthread_testcancel();
        }
    });
    worker->start();
    while (!asking)
        std::this_thread::yield();

    EXPECT_TRUE(bus->EndWorkerRequests(kBoundMs));
    worker->terminate();
    const bool ended = worker->wait(kBoundMs);
    // Served so that the test can end: the worker ends once its request returns.
    while (!ended && !worker->wait(5))
        QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    // Nothing of the ended worker is left to serve; it asked at most once before the end.
    const int servedBeforeTheEnd = served;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(served, servedBeforeTheEnd);
    EXPECT_LE(served, 1);
    bus->OpenWorkerRequests();
}

TEST_F(CommandBusTest, OnlyRequestsInsideAnOperatorsInputOfTheirThreadCarryItsItem)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
    ZMCoreBaseElement target(nullptr, ZMElementType::Channel, 9, QStringLiteral("V"));
    ZMCoreBaseElement item(nullptr, ZMElementType::Screen_Graphics_Item, 10, QStringLiteral("I"));
    QList<ZMCoreBaseElement*> origins;
    QObject listener;
    QObject::connect(
        bus, &ZMCoreRTMCommandContainer::onPassValue, &listener,
        [&](ZMCoreBaseElement*, Zm::int32_t, Zm::double_t, Zm::int32_t, QString, Zm::bool_t,
            ZMCoreBaseElement* origin) { origins << origin; },
        Qt::DirectConnection);
    QObject::connect(
        bus, &ZMCoreRTMCommandContainer::onChangePosition, &listener,
        [&](ZMCoreBaseElement*, Zm::int32_t, Zm::double_t, QString, ZMCoreBaseElement* origin) {
            origins << origin;
        },
        Qt::DirectConnection);

    QObject::connect(
        bus, &ZMCoreRTMCommandContainer::onCallProgram, &listener,
        [&](ZMCoreBaseElement*, Zm::int32_t, QString, ZMCoreBaseElement* origin) {
            origins << origin;
        },
        Qt::DirectConnection);

    bus->PassValue(&target, 0, 1, 0, QString(), false);
    {
        const Input outer(&item);
        bus->ChangePosition(&target, 0, 2, QString());
        bus->CallProgram(&target, 0, QString());
        {
            const Input inner(nullptr);
            bus->PassValue(&target, 0, 3, 0, QString(), false);
        }
        bus->PassValue(&target, 0, 4, 0, QString(), false);
        // Another thread meanwhile: the cycle's requests are never the operator's.
        std::thread worker([&] { bus->ChangePosition(&target, 0, 5, QString()); });
        worker.join();
    }
    bus->ChangePosition(&target, 0, 6, QString());
    EXPECT_EQ(origins,
              (QList<ZMCoreBaseElement*>{nullptr, &item, &item, nullptr, &item, nullptr, nullptr}));
    EXPECT_EQ(ZMCoreRTMCommandContainer::OperatorItem(), nullptr);
}

} // namespace
