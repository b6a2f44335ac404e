// The screen of a fire-alarm detector opened by its state in the runtime's real main window. The
// project: a Modbus TCP driver "PLC" on a libmodbus device of the test's own, whose holding
// register "Detector register" carries a smoke detector's state word; the start screen "Main", the
// screen "Alarms" with the smoke detector "Smoke" whose value field the register feeds through the
// link the development environment's configuration dialog makes ("Value"), and the screen "Quiet"
// with the smoke detector "Other" that the register feeds through another field.
//
// A state word that counts as an alarm opens the screen of the detector whose value it feeds,
// once when the word changes to it and not again while it stays (a new run starts afresh); a word
// that is no alarm (both bits of 0x41) never opens it, nor does a detector fed through another
// field.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_fire_alarm_screen_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/widgets/zm_main_widget.h"

#include <QTest>

namespace {

using T = ZMElementType;

const int kBoundMs = zm_test::Scaled(20000);
using zm_test::kDetectorAddress;
using zm_test::kFire;
// Both bits of 0x41: no alarm, whatever else is set.
constexpr std::uint16_t kNoAlarm = 0x41;

const QString kMain = QStringLiteral("Main");
const QString kAlarms = QStringLiteral("Alarms");

struct Screens
{
    long main = 0;
    long alarms = 0;
};

const QSize kScreenSize(600, 400);

QString write(const QTemporaryDir& dir, int port, Screens& screens)
{
    zm_test::RuntimeProjectBuilder keepsHashingCheap;
    zm_test::RuntimeProjectTree tree;
    const zm_test::DetectorStation station = zm_test::AddDetectorStation(tree, port);
    ZMCoreBaseElement* graphics = station.graphics;
    ZMCoreScreenElement* main = zm_test::AddScreen(tree, graphics, "Main", kScreenSize);
    main->GetSettings().setSetAsStart(true);
    zm_test::AddScreenItem(main, 200, "Frame", {10, 10, 100, 50});
    ZMCoreScreenElement* alarms = zm_test::AddScreen(tree, graphics, "Alarms", kScreenSize);
    ZMCoreScreenElement* quiet = zm_test::AddScreen(tree, graphics, "Quiet", kScreenSize);
    // The detector fed through another field comes last, so that its screen, were it opened,
    // would be the one shown.
    zm_test::AddSmokeDetector(alarms, "Smoke", station.reg, "Value");
    zm_test::AddSmokeDetector(quiet, "Other", station.reg, "Цвет");
    screens = {main->GetID(), alarms->GetID()};

    // With the password system off the default group's user is on duty, with every right.
    zm_test::AddNobody(tree, tree.Add(station.arm, T::Users));
    const QString path = dir.filePath(QStringLiteral("fire_alarm_screens.rtm"));
    return tree.Write(path) ? path : QString();
}

} // namespace

class FireAlarmScreensTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    Screens m_Screens;

    QString shownScreen() const { return hands().shownScreen(); }
    void openScreen(long id) const
    {
        ZMCoreBaseElement* screen = ZMCoreIDContainer::Read().Find(id);
        QVERIFY(screen);
        ZMCoreRTMCommandContainer::instance()->OpenScreen(screen, 0, QString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(shownScreen(), screen->GetName(), kBoundMs);
    }
    void setState(std::uint16_t word)
    {
        m_pDevice->setHolding(kDetectorAddress, word);
        // Read twice since: the value has reached the detector's register.
        letDevicePoll(2);
        letDevicePoll(2);
    }

private slots:
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) { device.setHolding(kDetectorAddress, 0); },
            [this](const QTemporaryDir& dir, int port) { return write(dir, port, m_Screens); }, 900,
            600);
    }
    void cleanup() { tearDownDeviceWindow(); }

    void aFireOpensTheDetectorsScreenOnceAndNoAlarmNever()
    {
        // With the password system off nobody is asked to log in.
        m_pWindow->DoProjectOpen(m_sProject);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        QTRY_COMPARE_WITH_TIMEOUT(shownScreen(), kMain, kBoundMs);

        setState(kNoAlarm);
        QCOMPARE(shownScreen(), kMain);

        m_pDevice->setHolding(kDetectorAddress, kFire);
        QTRY_COMPARE_WITH_TIMEOUT(shownScreen(), kAlarms, kBoundMs);
        // The detector fed through another field opens nothing.
        setState(kFire);
        QCOMPARE(shownScreen(), kAlarms);

        // The operator goes back; the fire that goes on does not take the screen again.
        openScreen(m_Screens.main);
        setState(kFire);
        QCOMPARE(shownScreen(), kMain);

        // Over and back: the word's change to a fire opens it again.
        setState(kNoAlarm);
        QCOMPARE(shownScreen(), kMain);
        m_pDevice->setHolding(kDetectorAddress, kFire);
        QTRY_COMPARE_WITH_TIMEOUT(shownScreen(), kAlarms, kBoundMs);
    }

    // A new run remembers no detector's state of the run before, as the first run after the
    // project's opening: a fire that goes on over a stop and a start opens the detector's screen
    // again in each new run (the word remembered from the run before passed as no change).
    void aFireThatGoesOnOpensTheScreenAgainInANewRun()
    {
        m_pWindow->DoProjectOpen(m_sProject);
        m_pDevice->setHolding(kDetectorAddress, kFire);
        for (int run = 1; run <= 3; ++run) {
            qInfo() << "run" << run;
            m_pWindow->DoStartStop();
            QCOMPARE(state(), zm_rtm::ProjectRunning);
            QTRY_COMPARE_WITH_TIMEOUT(shownScreen(), kAlarms, kBoundMs);
            // The operator goes back before the stop; the screen shown stays over it.
            openScreen(m_Screens.main);
            setState(kFire);
            QCOMPARE(shownScreen(), kMain);
            m_pWindow->DoStartStop();
            QCOMPARE(state(), zm_rtm::ProjectLoaded);
        }
    }
};

QTEST_MAIN(FireAlarmScreensTest)
#include "tst_mainwindow_fire_alarm_screens.moc"
