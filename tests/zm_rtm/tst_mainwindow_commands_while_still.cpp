// An operator's command given on a screen of the runtime's real main window while the station's
// cycle stands still (its worker starved of the processor, held up in its pause), against a
// libmodbus device of the test's own over Modbus TCP. The project: the password system on with
// the user "chief", who may operate the screen, a Modbus TCP driver "PLC" and the start screen with
// - "Latch", a two-state button passing 1 to "Latch register" as it goes down and 0 as it comes
//   up, its "Button pressed" bound to that register, which is read and written;
// - "Jog", a plain button passing 1 to "Jog register" at its press and 0 at its release;
// - "Setpoint", a slider that shows "Setpoint register" and passes its position to it;
// - "Entry", a plain button that asks the operator for a number at its press and passes it to
//   "Entry register";
// - "Linked latch" and "Linked jog", the latching and the plain button passing their values to
//   the variables "Latch command" and "Jog command" in place of a register, each variable
//   carried to the device by an output register linked to it, "Linked latch" bound to its
//   variable;
// - "Program jog", a plain button passing its values to the variable "Program jog command", which
//   the ST program "Forward" (compiled code, run each cycle) copies into "Program jog register".
//
// The worker is held in its pause for longer than the period and a second while the operator
// works the screen; the driver's own threads go on polling the device meanwhile. Nothing the
// operator gave reaches the device while the cycle stands, and nothing is lost or reordered once
// it runs again: the device ends as the operator left the item, the latching button shows what
// the device holds, and what the device was given is the operator's values in the order given;
// a plain button's press and release each reach it, also when both fall within one cycle; all of
// this also through a variable that a register linked to it, or a program, carries to the device.
// A stop while the operator's values wait sends none of them, and tells each, with its element
// and value, in the event log and on standard error.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPushButton>
#include <QRegularExpression>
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

const int kBoundMs = zm_test::Scaled(20000);
// Longer than the period (50 ms) and a second: the screen's values are no longer current.
constexpr int kStandMs = 1500;
constexpr int kLatchAddress = 0;
constexpr int kJogAddress = 1;
constexpr int kSetpointAddress = 2;
constexpr int kEntryAddress = 3;
constexpr int kLinkedLatchAddress = 4;
constexpr int kLinkedJogAddress = 5;
constexpr int kProgramJogAddress = 6;
constexpr char kEntry[] = "Entry";
constexpr char kLatch[] = "Latch";
constexpr char kJog[] = "Jog";
constexpr char kSetpoint[] = "Setpoint";
constexpr char kLinkedLatch[] = "Linked latch";
constexpr char kLinkedJog[] = "Linked jog";
constexpr char kProgramJog[] = "Program jog";
constexpr char kChief[] = "chief";

// The two ways from a latching button to the device: its values passed to a register, or to a
// variable that a register linked to it carries on.
struct CommandPath
{
    const char* row;
    const char* latch;
    int latchAddress;
    const char* latchElement; // what the latching button's values are given to
    bool linked;
};
// The plain buttons, each its own way to the device: its values passed to a register, to a
// variable a register linked to it carries on, or to a variable an ST program forwards to a
// register.
struct JogPath
{
    const char* row;
    const char* button;
    int address;
};
constexpr JogPath kJogPaths[] = {
    {"to the register", kJog, kJogAddress},
    {"through a variable", kLinkedJog, kLinkedJogAddress},
    {"through a program", kProgramJog, kProgramJogAddress},
};
constexpr CommandPath kPaths[] = {
    {"to the register", kLatch, kLatchAddress, "Latch register", false},
    {"through a variable", kLinkedLatch, kLinkedLatchAddress, "Latch command", true},
};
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

        ZMCoreBaseElement* channels = m_Tree.Add(arm, T::Channels);
        ZMCoreVariableElement* latchCommand = command(channels, "Latch command");
        Register* linkedLatch = zm_test::AddHoldingRegister(m_Tree, driver, "Linked latch register",
                                                            kLinkedLatchAddress, 1);
        m_lLinkedLatchId = linkedLatch->GetID();
        zm_test::LinkBothHalves(linkedLatch, latchCommand);
        auto* linked = zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kLinkedLatch,
                                                                      {20, 220, 200, 50});
        linked->GetSettings().m_bTwoState = true;
        zm_test::BindField(linked->GetSettings().m_Down, linked, "Button pressed", dtBOOL,
                           latchCommand, zm_test::AsIsParams(dtBOOL));
        made = passes(linked, ID::MousePress, latchCommand, "1") && made;
        made = passes(linked, ID::MouseRelease, latchCommand, "0") && made;

        ZMCoreVariableElement* jogCommand = command(channels, "Jog command");
        Register* linkedJog = zm_test::AddHoldingRegister(m_Tree, driver, "Linked jog register",
                                                          kLinkedJogAddress, 1);
        zm_test::LinkBothHalves(linkedJog, jogCommand);
        auto* linkedPlain = zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kLinkedJog,
                                                                           {260, 220, 200, 50});
        made = passes(linkedPlain, ID::MousePress, jogCommand, "1") && made;
        made = passes(linkedPlain, ID::MouseRelease, jogCommand, "0") && made;

        ZMCoreVariableElement* programCommand = command(channels, "Program jog command");
        Register* programJog = zm_test::AddHoldingRegister(m_Tree, driver, "Program jog register",
                                                           kProgramJogAddress, 1);
        forward(arm, programCommand, programJog);
        auto* programPlain = zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kProgramJog,
                                                                            {500, 220, 160, 50});
        made = passes(programPlain, ID::MousePress, programCommand, "1") && made;
        made = passes(programPlain, ID::MouseRelease, programCommand, "0") && made;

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
    long linkedLatchId() const { return m_lLinkedLatchId; }

    // The code of the ST program "Forward": b := a.
    static QByteArray& forwardCode()
    {
        static QByteArray code;
        return code;
    }

private:
    // The ST program "Forward" with its input "a" linked from from and its output "b" linked
    // into to.
    void forward(ZMCoreBaseElement* arm, ZMCoreBaseElement* from, Register* to)
    {
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
            m_Tree.Add(m_Tree.Add(arm, T::Programs), T::Program_ST, QStringLiteral("Forward")));
        program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(forwardCode()));
        const auto variable = [&](const char* name, CZMDirection direction) {
            auto* made = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
                m_Tree.Add(program, T::Program_ST_Variable, QLatin1String(name)));
            made->GetSettings().setVariableName(QLatin1String(name));
            made->GetSettings().setVariableText(QLatin1String(name) + QStringLiteral(" : INT;"));
            made->GetSettings().setDirection(direction);
            return made;
        };
        zm_test::LinkIn(variable("a", tdIN), from);
        zm_test::LinkIn(to, variable("b", tdOUT));
    }
    ZMCoreVariableElement* command(ZMCoreBaseElement* channels, const char* name)
    {
        auto* variable = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(channels, T::Channel, QLatin1String(name)));
        variable->GetSettings().setDimension(dtINT);
        variable->GetSettings().setInitialValue(QStringLiteral("0"));
        return variable;
    }

    template <class Element, class Target>
    static bool passes(Element* element, ID trigger, Target* target, const char* value)
    {
        return zm_test::AddAction(*element->GetSettings().GetEventsContainer(), element, trigger,
                                  ZMEventAction::PassValue, target,
                                  {{ZMEventAction::Value, value}});
    }

    zm_test::RuntimeProjectTree m_Tree;
    long m_lLatchId = 0;
    long m_lLinkedLatchId = 0;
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
    bool shownDown(const char* name) const
    {
        paintView();
        auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(QLatin1String(name));
        return button && button->isDown();
    }
    bool shownCurrent(const char* name) const
    {
        paintView();
        auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(QLatin1String(name));
        return button && button->ValueShown() == zm_unreliable_look::Shown::Current;
    }
    bool latchCurrent() const { return shownCurrent(kLatch); }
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
                                     shown(kSetpoint) && shown(kLinkedLatch) && shown(kLinkedJog) &&
                                     shown(kProgramJog),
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
    void initTestCase()
    {
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            folder.path(),
            "PROGRAM Forward VAR_INPUT a : INT; END_VAR VAR_OUTPUT b : INT; END_VAR\n"
            "b := a; END_PROGRAM\n",
            {});
        QVERIFY2(compiled.exitCode == 0, compiled.console.constData());
        StillProject::forwardCode() = compiled.code;
    }
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                for (int address : {kLatchAddress, kJogAddress, kSetpointAddress, kEntryAddress,
                                    kLinkedLatchAddress, kLinkedJogAddress})
                    device.setHolding(address, 0);
            },
            [this](const QTemporaryDir& dir, int port) {
                StillProject project;
                const QString path = project.Write(dir, port);
                m_lLatchId = project.latchId();
                m_lLinkedLatchId = project.linkedLatchId();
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
        QTest::addColumn<int>("path");
        QTest::addColumn<int>("clicks");
        for (int path : {0, 1})
            for (int clicks : {1, 2, 3})
                QTest::addRow("%s, %d clicks", kPaths[path].row, clicks) << path << clicks;
    }
    // The operator clicks a latching button while the cycle stands: nothing goes out until it
    // runs again, and the button does not show a state the device has not got; then the device gets
    // each click's value in the order given and ends as the last click left the button, and the
    // button shows what the device holds.
    void latchingClicksGivenWhileTheCycleStandsReachTheDeviceAsLeft()
    {
        QFETCH(int, path);
        QFETCH(int, clicks);
        const char* name = kPaths[path].latch;
        const int address = kPaths[path].latchAddress;
        CycleHold cycle;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(shownCurrent(name), kBoundMs);
        const std::size_t before = m_pDevice->requests().size();
        standStill(cycle);
        std::vector<std::uint16_t> asked;
        for (int k = 0; k < clicks; ++k) {
            hands().click(middleOf(name));
            QCoreApplication::processEvents();
            asked.push_back(k % 2 == 0 ? 1 : 0);
        }
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(address, before)), listed({}));
        // Meanwhile the button shows what the device holds, up, marked as not current.
        QVERIFY(!shownDown(name));
        QVERIFY(!shownCurrent(name));
        const std::uint16_t last = asked.back();
        cycle.release();
        QTRY_COMPARE_WITH_TIMEOUT(listed(writesTo(address, before)), listed(asked), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(address)), int(last), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!pending(kPaths[path].linked ? m_lLinkedLatchId : m_lLatchId),
                                 kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(shownCurrent(name), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownDown(name), last != 0, kBoundMs);
        letDevicePoll(5);
        QCOMPARE(shownDown(name), last != 0);
        QCOMPARE(int(m_pDevice->holding(address)), int(last));
        QCOMPARE(listed(writesTo(address, before)), listed(asked));
    }

    void aPlainButtonsPressAndReleaseBothReachTheDevice_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("stands");
        for (int path : {0, 1, 2}) {
            QTest::addRow("%s, while the cycle stands", kJogPaths[path].row) << path << true;
            QTest::addRow("%s, within one cycle", kJogPaths[path].row) << path << false;
        }
    }
    // A press and release of a plain button while the cycle stands, or quicker than one cycle:
    // the device gets the press's 1 and then the release's 0 once the cycle runs, never the 0
    // alone.
    void aPlainButtonsPressAndReleaseBothReachTheDevice()
    {
        QFETCH(int, path);
        QFETCH(bool, stands);
        const int address = kJogPaths[path].address;
        CycleHold cycle;
        start();
        const std::size_t before = m_pDevice->requests().size();
        if (stands)
            standStill(cycle);
        hands().click(middleOf(kJogPaths[path].button));
        QCoreApplication::processEvents();
        if (stands) {
            letDevicePoll(10);
            QCOMPARE(listed(writesTo(address, before)), listed({}));
        }
        cycle.release();
        QTRY_VERIFY_WITH_TIMEOUT(!writesTo(address, before).empty(), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(address)), 0, kBoundMs);
        letDevicePoll(10);
        QCOMPARE(listed(writesTo(address, before)), listed({1, 0}));
        QCOMPARE(int(m_pDevice->holding(address)), 0);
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

    void aStopTellsTheValuesItLeftUnsent_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("runsFirst");
        for (int path : {0, 1}) {
            QTest::addRow("%s, stopped while the cycle stands", kPaths[path].row) << path << false;
            QTest::addRow("%s, stopped once the cycle ran", kPaths[path].row) << path << true;
        }
    }
    // Three clicks of a latching button while the cycle stands, then a stop: when the cycle has
    // not run again, the device gets none of them, and each is told, in the order given, naming
    // the element, the value and the operator, in the event log (in that operator's name) and on
    // standard error; when it ran and the device took them, the stop tells nothing of them.
    void aStopTellsTheValuesItLeftUnsent()
    {
        QFETCH(int, path);
        QFETCH(bool, runsFirst);
        const CommandPath& way = kPaths[path];
        CycleHold cycle;
        start();
        QTRY_VERIFY_WITH_TIMEOUT(shownCurrent(way.latch), kBoundMs);
        const std::size_t before = m_pDevice->requests().size();
        standStill(cycle);
        for (int k = 0; k < 3; ++k) {
            hands().click(middleOf(way.latch));
            QCoreApplication::processEvents();
        }
        if (runsFirst) {
            cycle.release();
            QTRY_COMPARE_WITH_TIMEOUT(listed(writesTo(way.latchAddress, before)), listed({1, 0, 1}),
                                      kBoundMs);
            // The runtime has seen the device take the last one, and a whole cycle has run since
            // it was given.
            QTRY_VERIFY_WITH_TIMEOUT(!pending(way.linked ? m_lLinkedLatchId : m_lLatchId),
                                     kBoundMs);
            const Zm::uint64_t cycles = m_pWindow->MainThread()->CyclesBegun();
            QTRY_VERIFY_WITH_TIMEOUT(m_pWindow->MainThread()->CyclesBegun() >= cycles + 2,
                                     kBoundMs);
        }
        const std::unique_ptr<void, void (*)(void*)> printing(
            (zm_test::PrintedLines::Install(), zm_test::PrintedLines::Clear(), this),
            [](void*) { zm_test::PrintedLines::Uninstall(); });
        // The stop waits for the worker, which leaves its held pause then and ends with no cycle
        // after it.
        QTimer releasing;
        releasing.setSingleShot(true);
        connect(&releasing, &QTimer::timeout, this, [&cycle] { cycle.release(); });
        releasing.start(50);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        const QStringList expected =
            runsFirst ? QStringList()
                      : QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")};
        const QString element = QStringLiteral("\"%1\" (id ").arg(QLatin1String(way.latchElement));
        const auto toldValues = [&element](const QStringList& texts) {
            static const QRegularExpression value(QStringLiteral("The value (\\S+) given for "));
            QStringList values;
            for (const QString& text : texts) {
                const QRegularExpressionMatch match = value.match(text);
                if (match.hasMatch() && text.contains(element) &&
                    text.contains(QLatin1String(kChief)))
                    values << match.captured(1);
            }
            return values;
        };
        const auto logged = [&toldValues] {
            QStringList texts;
            for (const ZMProtocolMessageItem& record :
                 ZMProtocolSystem::instance()->GetListSnapshot().records)
                if (record.getCategory() == QLatin1String("malfunction") &&
                    record.getUser().startsWith(QLatin1String(kChief)))
                    texts << record.getMessage();
            return toldValues(texts);
        };
        QTRY_COMPARE_WITH_TIMEOUT(logged(), expected, kBoundMs);
        QCOMPARE(toldValues(zm_test::PrintedLines::Lines()), expected);
        if (!runsFirst)
            QCOMPARE(listed(writesTo(way.latchAddress, before)), listed({}));
        else
            QCOMPARE(listed(writesTo(way.latchAddress, before)), listed({1, 0, 1}));
    }

private:
    long m_lLatchId = 0;
    long m_lLinkedLatchId = 0;
};

QTEST_MAIN(CommandsWhileStillTest)
#include "tst_mainwindow_commands_while_still.moc"
