// An operator's command given on a screen of the runtime's real main window while the station's
// cycle stands still (its worker starved of the processor, held up in its pause), against a
// libmodbus device of the test's own over Modbus TCP. The project: the password system on with
// the user "chief", who may operate the screen, a Modbus TCP driver "PLC" and the start screen with
// - "Latch", a two-state button passing 1 to "Latch register" as it goes down and 0 as it comes
//   up, its "Button pressed" bound to that register, which is read and written;
// - "Jog", a plain button passing 1 to "Jog register" at its press and 0 at its release;
// - "Setpoint", a slider that shows "Setpoint register" and passes its position to it;
// - "Entry", a plain button that asks the operator for a number at its press and passes it to
//   "Entry register".
//
// The worker is held in its pause for longer than the period and a second while the operator
// works the screen; the driver's own threads go on polling the device meanwhile. Nothing the
// operator gave reaches the device while the cycle stands, and nothing is lost or reordered once
// it runs again: the device ends as the operator left the item, the latching button shows what
// the device holds, and what the device was given is the operator's values in the order given;
// a plain button's press and release each reach it, also when both fall within one cycle.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVector>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using T = ZMElementType;
using ID = ZMEventID;
using Register = ZMCoreDriverModbusRegisterElement;

constexpr int kBoundMs = 20000;
// Longer than the period (50 ms) and a second: the screen's values are no longer current.
constexpr int kStandMs = 1500;
constexpr int kLatchAddress = 0;
constexpr int kJogAddress = 1;
constexpr int kSetpointAddress = 2;
constexpr int kEntryAddress = 3;
constexpr char kEntry[] = "Entry";
constexpr char kLatch[] = "Latch";
constexpr char kJog[] = "Jog";
constexpr char kSetpoint[] = "Setpoint";
constexpr char kChief[] = "chief";
constexpr char kChiefPassword[] = "chief-1";

class StillProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(m_Tree, port, port);
        Register* latch =
            zm_test::AddHoldingRegister(m_Tree, driver, "Latch register", kLatchAddress, 2);
        m_lLatchId = latch->GetID();
        Register* jog = zm_test::AddHoldingRegister(m_Tree, driver, "Jog register", kJogAddress, 1);
        Register* setpoint =
            zm_test::AddHoldingRegister(m_Tree, driver, "Setpoint register", kSetpointAddress, 1);

        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            m_Tree.Add(m_Tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(700, 320));
        bool made = true;

        auto* button =
            zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kLatch, {20, 20, 200, 50});
        button->GetSettings().m_bTwoState = true;
        zm_test::BindField(button->GetSettings().m_Down, button, "Button pressed", dtBOOL, latch,
                           zm_test::AsIsParams(dtBOOL));
        made = passes(button, ID::MousePress, latch, "1") && made;
        made = passes(button, ID::MouseRelease, latch, "0") && made;

        auto* plain =
            zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kJog, {260, 20, 200, 50});
        made = passes(plain, ID::MousePress, jog, "1") && made;
        made = passes(plain, ID::MouseRelease, jog, "0") && made;

        Register* entry =
            zm_test::AddHoldingRegister(m_Tree, driver, "Entry register", kEntryAddress, 1);
        auto* typed =
            zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kEntry, {500, 20, 160, 50});
        made =
            zm_test::AddAction(*typed->GetSettings().GetEventsContainer(), typed, ID::MousePress,
                               ZMEventAction::PassValue, entry, {{ZMEventAction::PassType, "1"}}) &&
            made;

        auto* slider = zm_test::AddScreenItemOf<ZMProgressBarSettings_Slider>(main, 2906, kSetpoint,
                                                                              {20, 120, 440, 60});
        ZMProgressBarSettings_Slider& s = slider->GetSettings();
        s.setRadius(20);
        s.setMinValue(0);
        s.setMaxValue(100);
        s.setCurrentValue(0);
        zm_test::BindField(s.m_CurrentValue, slider, "Slider | Current Value", dtINT, setpoint,
                           zm_test::AsIsParams(dtINT));
        made = zm_test::AddAction(*s.GetEventsContainer(), slider, ID::ChangePosition,
                                  ZMEventAction::ChangePosition, setpoint) &&
               made;

        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        const zm_test::ScreenOperator chief =
            zm_test::AddOperator(m_Tree, users, QLatin1String(kChief),
                                 QLatin1String(kChiefPassword), QLatin1String(kChief));
        chief.rights.setStartRTM(true);
        chief.rights.setStopRTM(true);
        chief.rights.setScreensID({main->GetID()});

        const QString path = dir.filePath(QStringLiteral("still.rtm"));
        return made && m_Tree.Write(path) ? path : QString();
    }
    long latchId() const { return m_lLatchId; }

private:
    template <class Element>
    static bool passes(Element* element, ID trigger, Register* target, const char* value)
    {
        return zm_test::AddAction(*element->GetSettings().GetEventsContainer(), element, trigger,
                                  ZMEventAction::PassValue, target,
                                  {{ZMEventAction::Value, value}});
    }

    zm_test::RuntimeProjectTree m_Tree;
    long m_lLatchId = 0;
};

// The worker's pause, held at will: while held, the worker waits in it however long its deadline
// has passed, and counts that it got there.
class CycleHold
{
public:
    CycleHold()
    {
        ZMMainThread::SetClock({[] { return std::chrono::steady_clock::now(); },
                                [this](ZMMainThread::TimePoint deadline) {
                                    std::unique_lock<std::mutex> lock(m_Mutex);
                                    if (m_bHold)
                                        ++m_iParked;
                                    m_End.wait(lock, [&] { return !m_bHold; });
                                    lock.unlock();
                                    std::this_thread::sleep_until(deadline);
                                }});
    }
    ~CycleHold()
    {
        release();
        ZMMainThread::SetClock({});
    }
    CycleHold(const CycleHold&) = delete;
    CycleHold& operator=(const CycleHold&) = delete;

    void hold()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bHold = true;
        m_iParked = 0;
    }
    // Whether the worker waits in its held pause.
    bool parked()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_bHold && m_iParked > 0;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bHold = false;
        }
        m_End.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_End;
    bool m_bHold = false;
    int m_iParked = 0;
};

QString listed(const std::vector<std::uint16_t>& values)
{
    QStringList texts;
    for (std::uint16_t v : values)
        texts << QString::number(v);
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

class CommandsWhileStillTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    QGraphicsItem* shown(const char* name) const
    {
        return hands().graphicsItem<QGraphicsItem>(QLatin1String(name));
    }
    QPoint middleOf(const char* name) const
    {
        QGraphicsItem* item = shown(name);
        return view()->mapFromScene(item->mapToScene(item->boundingRect().center()));
    }
    void paintView() const { view()->viewport()->grab(); }
    bool latchShownDown() const
    {
        paintView();
        auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(QLatin1String(kLatch));
        return button && button->isDown();
    }
    bool latchCurrent() const
    {
        paintView();
        auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(QLatin1String(kLatch));
        return button && button->ValueShown() == zm_unreliable_look::Shown::Current;
    }
    // Whether the runtime still has a command to send to the register of id.
    static bool pending(long id)
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        ZMCoreBaseElement* tag = reading.Find(id);
        return !tag || !tag->AsDatable() || tag->AsDatable()->dataChanged();
    }
    QPoint onTrack(double fraction) const
    {
        QGraphicsItem* item = shown(kSetpoint);
        const QRectF r = item->boundingRect();
        const double radius = 20;
        const QPointF local(r.left() + radius + fraction * (r.width() - 2 * radius),
                            r.center().y());
        return view()->mapFromScene(item->mapToScene(local));
    }
    static int valueAt(double fraction) { return int(std::floor(fraction * 100 + 0.5)); }

    void start()
    {
        openAndStart(kChief, kChiefPassword);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && shown(kLatch) && shown(kJog) &&
                                     shown(kSetpoint),
                                 kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(latchCurrent(), kBoundMs);
        letDevicePoll(5);
    }
    // Holds the cycle in its pause until the screen no longer looks current, the device still
    // polled by the driver's own threads.
    void standStill(CycleHold& cycle)
    {
        cycle.hold();
        QTRY_VERIFY_WITH_TIMEOUT(cycle.parked(), kBoundMs);
        QElapsedTimer stood;
        stood.start();
        QTRY_VERIFY_WITH_TIMEOUT(!latchCurrent(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(stood.elapsed() >= kStandMs, kBoundMs);
    }

private slots:
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                for (int address : {kLatchAddress, kJogAddress, kSetpointAddress, kEntryAddress})
                    device.setHolding(address, 0);
            },
            [this](const QTemporaryDir& dir, int port) {
                StillProject project;
                const QString path = project.Write(dir, port);
                m_lLatchId = project.latchId();
                return path;
            },
            900, 600);
    }
    void cleanup()
    {
        if (state() == zm_rtm::ProjectRunning)
            m_pWindow->DoStartStop();
        if (state() == zm_rtm::ProjectLoaded)
            m_pWindow->OnProjectClose();
        tearDownDeviceWindow();
    }

    void latchingClicksGivenWhileTheCycleStandsReachTheDeviceAsLeft_data()
    {
        QTest::addColumn<int>("clicks");
        for (int clicks : {1, 2, 3})
            QTest::addRow("%d clicks", clicks) << clicks;
    }
    // The operator clicks the latching button while the cycle stands: nothing goes out until it
    // runs again, and the button does not show a state the device has not got; then the device gets
    // each click's value in the order given and ends as the last click left the button, and the
    // button shows what the device holds.
    void latchingClicksGivenWhileTheCycleStandsReachTheDeviceAsLeft()
    {
        QFETCH(int, clicks);
        CycleHold cycle;
        start();
        const std::size_t before = m_pDevice->requests().size();
        standStill(cycle);
        std::vector<std::uint16_t> asked;
        for (int k = 0; k < clicks; ++k) {
            hands().click(middleOf(kLatch));
            QCoreApplication::processEvents();
            asked.push_back(k % 2 == 0 ? 1 : 0);
        }
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(kLatchAddress, before)), listed({}));
        // Meanwhile the button shows what the device holds, up, marked as not current.
        QVERIFY(!latchShownDown());
        QVERIFY(!latchCurrent());
        const std::uint16_t last = asked.back();
        cycle.release();
        QTRY_COMPARE_WITH_TIMEOUT(listed(writesTo(kLatchAddress, before)), listed(asked), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kLatchAddress)), int(last), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!pending(m_lLatchId), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(latchCurrent(), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(latchShownDown(), last != 0, kBoundMs);
        letDevicePoll(5);
        QCOMPARE(latchShownDown(), last != 0);
        QCOMPARE(int(m_pDevice->holding(kLatchAddress)), int(last));
        QCOMPARE(listed(writesTo(kLatchAddress, before)), listed(asked));
    }

    void aPlainButtonsPressAndReleaseBothReachTheDevice_data()
    {
        QTest::addColumn<bool>("stands");
        QTest::newRow("while the cycle stands") << true;
        QTest::newRow("within one cycle") << false;
    }
    // A press and release of the plain button while the cycle stands, or quicker than one cycle:
    // the device gets the press's 1 and then the release's 0 once the cycle runs, never the 0
    // alone.
    void aPlainButtonsPressAndReleaseBothReachTheDevice()
    {
        QFETCH(bool, stands);
        CycleHold cycle;
        start();
        const std::size_t before = m_pDevice->requests().size();
        if (stands)
            standStill(cycle);
        hands().click(middleOf(kJog));
        QCoreApplication::processEvents();
        if (stands) {
            letDevicePoll(10);
            QCOMPARE(listed(writesTo(kJogAddress, before)), listed({}));
        }
        cycle.release();
        QTRY_VERIFY_WITH_TIMEOUT(!writesTo(kJogAddress, before).empty(), kBoundMs);
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(kJogAddress, before)), listed({1, 0}));
        QCOMPARE(int(m_pDevice->holding(kJogAddress)), 0);
    }

    // Two numbers typed into the dialog of "Entry" while the cycle stands: once it runs the
    // device gets the first and then the second, never the second alone.
    void twoNumbersTypedWhileTheCycleStandsReachTheDeviceInTheirOrder()
    {
        CycleHold cycle;
        start();
        const std::size_t before = m_pDevice->requests().size();
        standStill(cycle);
        QStringList typing{QStringLiteral("42"), QStringLiteral("7")};
        QTimer hand;
        // The operator's keys in the dialog's number and a click on its OK.
        connect(&hand, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* number =
                modal ? modal->findChild<QDoubleSpinBox*>(QStringLiteral("cbValue")) : nullptr;
            auto* ok = modal ? modal->findChild<QPushButton*>(QStringLiteral("pbOK")) : nullptr;
            if (!number || !ok || typing.isEmpty())
                return;
            number->setFocus();
            QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(number, typing.takeFirst());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        hand.start(10);
        for (int k = 0; k < 2; ++k) {
            hands().click(middleOf(kEntry));
            QCoreApplication::processEvents();
        }
        QVERIFY2(typing.isEmpty(), qPrintable(typing.join(',')));
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(kEntryAddress, before)), listed({}));
        cycle.release();
        QTRY_COMPARE_WITH_TIMEOUT(listed(writesTo(kEntryAddress, before)), listed({42, 7}),
                                  kBoundMs);
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(kEntryAddress, before)), listed({42, 7}));
        QCOMPARE(int(m_pDevice->holding(kEntryAddress)), 7);
    }

    // A drag of the slider while the cycle stands: once it runs the device gets the value the
    // slider was released at, and whatever went before it only rising from where the drag began.
    void aSliderDraggedWhileTheCycleStandsLeavesTheDeviceAtTheReleasedValue()
    {
        CycleHold cycle;
        start();
        const std::size_t before = m_pDevice->requests().size();
        standStill(cycle);
        QVector<QPoint> path;
        const QPoint from = onTrack(0.25);
        const QPoint to = onTrack(0.75);
        for (int step = 1; step <= 8; ++step)
            path << from + (to - from) * step / 8;
        hands().drag(from, path);
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(kSetpointAddress, before)), listed({}));
        cycle.release();
        const int released = valueAt(0.75);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kSetpointAddress)), released, kBoundMs);
        letDevicePoll(10);
        const std::vector<std::uint16_t> got = writesTo(kSetpointAddress, before);
        QVERIFY(!got.empty());
        QCOMPARE(int(got.back()), released);
        for (std::size_t i = 1; i < got.size(); ++i)
            QVERIFY2(got[i] > got[i - 1], qPrintable(listed(got)));
        QCOMPARE(int(m_pDevice->holding(kSetpointAddress)), released);
    }

private:
    long m_lLatchId = 0;
};

QTEST_MAIN(CommandsWhileStillTest)
#include "tst_mainwindow_commands_while_still.moc"
