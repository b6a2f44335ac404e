// The horn of an alarm in the runtime's real main window, silenced as an operator silences it. The
// project (zm_alarm_sound_project.h): a Modbus TCP driver on a libmodbus device of the test's own,
// whose level's alarm sounds "horn.wav" continuously; the start screen holds the event log.
// The sound system plays through a recording player (the seam of the sound system's own tests),
// so the test hears exactly when the horn starts and stops.
//
// The horn of a limit sounds on once the value is back in its normal band; acknowledging the
// alarm's record in the event log (a right press on its row of the screen's view) ends it, also
// while the value is still high, and acknowledging another record does not; the status bar's "Sound
// Off" (also under Actions, and in full screen in the menu window) ends every sound and is offered
// only while one sounds. A value still in alarm at a new run's start is told and sounded again.
// A horn whose file has gone from the sounds folder is told once, with the file and the mend,
// while its alarms are still shown and logged.
// A Stop and Start while the device is silent tells no state of it that it never gave: the
// message variable of the level keeps the state it told until the device answers again.

#include "zm_rtm/mainwindow.h"

#include "protocol/zm_graphics_protocol_widget.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_rtm/zm_alarm_sound_project.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_player.h"
#include "zm_rtm/sound_system/zm_sound_system.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using zm_test::kEventLog;
using zm_test::kHorn;
using zm_test::kLevelAddress;

const int kBoundMs = zm_test::Scaled(20000);
constexpr int kNormal = 10;
constexpr int kAlarm = 90;

// Plays nothing: says whether the horn sounds now.
class RecordingPlayer : public ZMSoundPlayer
{
public:
    void Play(const QByteArray& bytes, int) override
    {
        played << bytes;
        sounding = true;
    }
    void Replay() override {}
    void Stop() override { sounding = false; }

    QList<QByteArray> played;
    bool sounding = false;
};

} // namespace

class AlarmSoundTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    const int m_iPort = zm_test::FreeLoopbackPort();
    RecordingPlayer* m_pPlayer = nullptr;

    // --- Looking.

    bool hornSounds() const { return m_pPlayer && m_pPlayer->sounding; }
    QToolButton* soundOffButton() const
    {
        return m_pWindow->statusBar()->findChild<QToolButton*>(QStringLiteral("soundOffButton"));
    }
    QAction* soundOff() const
    {
        return m_pWindow->findChild<QAction*>(QStringLiteral("actionSound_Off"));
    }
    // Whether the operator is offered "Sound Off": on the status bar and under Actions.
    bool offered() const
    {
        return soundOffButton() && soundOffButton()->isVisible() && soundOff()->isEnabled();
    }
    zm_test::ScreenHands hands() const { return zm_test::ScreenHands(m_pWindow.get()); }
    QGraphicsView* view() const { return hands().view(); }
    ZMGraphicsProtocolWidget* eventLog() const { return hands().eventLog(kEventLog); }
    // The rows of the event log whose message is text, oldest first.
    QList<int> rowsWith(const QString& text) const
    {
        const QAbstractItemModel* model = eventLog() ? eventLog()->currentModel() : nullptr;
        QList<int> rows;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->index(row, zm_test::ScreenHands::kMessageColumn).data().toString() == text)
                rows << row;
        }
        return rows;
    }
    int newestRow(const QString& text) const
    {
        const QList<int> rows = rowsWith(text);
        return rows.isEmpty() ? -1 : rows.last();
    }
    QString confirmation(int row) const
    {
        return eventLog()->currentModel()->index(row, 5).data().toString();
    }
    QStringList messagesWith(const QString& part) const
    {
        return hands().messagesWith(zm_test::kEventLog, part);
    }
    QString health() const { return hands().health(); }
    QString hornPath() const
    {
        return QDir(m_Dir.path())
            .absoluteFilePath(QStringLiteral("Sounds/") + QLatin1String(kHorn));
    }

    // --- The operator's and the device's hands.

    void setLevel(int value) { m_pDevice->setHolding(kLevelAddress, quint16(value)); }
    // The device's level value, until its new record is in the event log.
    void levelTold(int value, const char* band)
    {
        const QString text = QStringLiteral("Level %1 %2").arg(value).arg(QLatin1String(band));
        const int before = rowsWith(text).size();
        setLevel(value);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(text).size() > before, qPrintable(text), kBoundMs);
    }
    void alarmSounds()
    {
        levelTold(kAlarm, "alarm");
        QTRY_VERIFY_WITH_TIMEOUT(hornSounds() && offered(), kBoundMs);
        QCOMPARE(m_pPlayer->played.last(), QByteArray("the horn"));
    }
    // A right press on the row's message cell, on the screen's view as a hand makes it.
    void rightPressRow(int row) const { hands().rightPressRow(kEventLog, row); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        zm_test::PrintedLines::Install();
        ZMSoundSystem::SetPlayerFactory([this](QObject* parent) {
            m_pPlayer = new RecordingPlayer;
            m_pPlayer->setParent(parent);
            return m_pPlayer;
        });
        openWindow(1000, 800);
        // The program's sounds folder holds the horn.
        zm_rtm::Settings::instance()->SetProgramDirPath(m_Dir.path() + QLatin1Char('/'));
        QVERIFY(QDir(m_Dir.path()).mkpath(QStringLiteral("Sounds")));
        QFile horn(m_Dir.filePath(QStringLiteral("Sounds/") + QLatin1String(kHorn)));
        QVERIFY(horn.open(QIODevice::WriteOnly));
        horn.write("the horn");
        horn.close();
        m_pDevice = std::make_unique<ZMModbusTestSlave>(m_iPort);
        setLevel(kNormal);
        const QString project = zm_test::WriteAlarmSoundProject(m_Dir, m_iPort);
        QVERIFY(!project.isEmpty());
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && eventLog(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(newestRow(QStringLiteral("Level 10 normal")) >= 0, kBoundMs);
        QVERIFY(!hornSounds());
        QVERIFY(!offered());
    }

    // Each case starts in the normal band with nothing sounding, whatever the one before left.
    void cleanup()
    {
        if (m_pDevice->holding(kLevelAddress) != kNormal)
            levelTold(kNormal, "normal");
        if (soundOff()->isEnabled())
            soundOff()->trigger();
    }

    void cleanupTestCase()
    {
        closeWindow();
        ZMSoundSystem::SetPlayerFactory({});
        m_pDevice.reset();
        zm_test::PrintedLines::Uninstall();
    }

    // The value back in its normal band leaves the horn its alarm started sounding until the
    // operator acknowledges the alarm's record.
    void aLimitsHornSoundsOnWithTheValueBackUntilItsRecordIsAcknowledged()
    {
        alarmSounds();
        levelTold(kNormal, "normal");
        QCoreApplication::processEvents();
        QVERIFY(hornSounds());
        QVERIFY(offered());
        const int alarm = newestRow(QStringLiteral("Level 90 alarm"));
        QVERIFY(confirmation(alarm).isEmpty());
        rightPressRow(alarm);
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation(alarm).isEmpty(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!hornSounds() && !offered(), kBoundMs);
    }

    // Acknowledging the alarm's record silences its horn while the value stays high; another
    // record's acknowledgement leaves the horn sounding.
    void acknowledgingTheAlarmsRecordEndsItsHornAndNoOtherRecordDoes()
    {
        alarmSounds();
        const int other = newestRow(QStringLiteral("Level 10 normal"));
        QVERIFY(confirmation(other).isEmpty());
        rightPressRow(other);
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation(other).isEmpty(), kBoundMs);
        QCoreApplication::processEvents();
        QVERIFY(hornSounds());

        const int alarm = newestRow(QStringLiteral("Level 90 alarm"));
        rightPressRow(alarm);
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation(alarm).isEmpty(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!hornSounds() && !offered(), kBoundMs);
        // Still in alarm: nothing sounds again meanwhile.
        QCOMPARE(m_pDevice->holding(kLevelAddress), quint16(kAlarm));
        levelTold(kNormal, "normal");
        QVERIFY(!hornSounds());
    }

    // "Sound Off" on the status bar ends every sound; Actions and, in full screen, the menu
    // window's Actions offer the same command.
    void soundOffOnTheStatusBarEndsTheHorn()
    {
        QMenu* actions = m_pWindow->menuBar()->findChild<QMenu*>(QStringLiteral("menuActions"));
        QVERIFY(actions && actions->actions().contains(soundOff()));
        alarmSounds();
        QTest::mouseClick(soundOffButton(), Qt::LeftButton);
        QVERIFY(!hornSounds());
        QTRY_VERIFY_WITH_TIMEOUT(!offered(), kBoundMs);
        QVERIFY(!soundOff()->toolTip().isEmpty());

        m_pWindow->OnFullScreen();
        QVERIFY(m_pWindow->MenuWindow());
        bool inMenuWindow = false;
        for (QMenu* menu : m_pWindow->MenuWindow()->findChildren<QMenu*>())
            inMenuWindow = inMenuWindow || menu->actions().contains(soundOff());
        QVERIFY(inMenuWindow);
        m_pWindow->OnFullScreen();
    }

    // Each run starts with no band known: a value still in alarm when the operator stops and
    // starts the project again is recorded and sounded again in the new run.
    void aValueStillInAlarmIsToldAgainAfterStopAndStart()
    {
        alarmSounds();
        soundOff()->trigger();
        QVERIFY(!hornSounds());
        const QString alarm = QStringLiteral("Level %1 alarm").arg(kAlarm);
        const int before = rowsWith(alarm).size();
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && eventLog(), kBoundMs);
        QTRY_VERIFY2_WITH_TIMEOUT(rowsWith(alarm).size() > before, qPrintable(alarm), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(hornSounds() && offered(), kBoundMs);
    }

    // The level's message variable told the alarm's state; the project is stopped and started
    // while the device is off. Each run starts the register at 0, which the device never gave:
    // it is no state to tell, and the device's return with the state it had tells it not anew.
    void aStopAndStartWithTheDeviceSilentTellsNoStateItNeverGave()
    {
        const QString high = QLatin1String(zm_test::kStateHigh);
        const QString zero = QLatin1String(zm_test::kStateZero);
        alarmSounds();
        QTRY_VERIFY_WITH_TIMEOUT(!rowsWith(high).isEmpty(), kBoundMs);
        soundOff()->trigger();
        const int highBefore = rowsWith(high).size();
        const QString alarm = QStringLiteral("Level %1 alarm").arg(kAlarm);
        const int alarmBefore = rowsWith(alarm).size();
        m_pDevice.reset();
        m_pWindow->DoStartStop();
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        // The driver has found the device silent: the status bar names it.
        QTRY_VERIFY2_WITH_TIMEOUT(health().contains(QStringLiteral("PLC")), qPrintable(health()),
                                  kBoundMs);
        QVERIFY2(rowsWith(zero).isEmpty(),
                 qPrintable(messagesWith(QStringLiteral("Level")).join(QLatin1Char('|'))));

        m_pDevice = std::make_unique<ZMModbusTestSlave>(m_iPort);
        setLevel(kAlarm);
        // The new run's first reading tells the level's band, as every run does.
        QTRY_VERIFY_WITH_TIMEOUT(rowsWith(alarm).size() > alarmBefore, kBoundMs);
        levelTold(kNormal, "normal");
        QTRY_VERIFY_WITH_TIMEOUT(!rowsWith(QLatin1String(zm_test::kStateOk)).isEmpty(), kBoundMs);
        QCOMPARE(rowsWith(high).size(), highBefore);
        QVERIFY(rowsWith(zero).isEmpty());
    }

    // A horn whose file is gone sounds nothing. The operator is told once, with the file and the
    // mend, on the status bar and in the event log, and standard error says it once, however
    // often the alarm comes; each alarm is still recorded. The file put back sounds again, and
    // the notice goes.
    void aHornWhoseFileIsGoneIsToldOnceWithTheFileAndTheMend()
    {
        const QString put = hornPath() + QStringLiteral(".away");
        QVERIFY(QFile::rename(hornPath(), put));
        const int printedBefore = zm_test::PrintedLines::Count();
        levelTold(kAlarm, "alarm");
        QTRY_VERIFY2_WITH_TIMEOUT(health().contains(hornPath()), qPrintable(health()), kBoundMs);
        const QString folder = QFileInfo(hornPath()).absolutePath();
        QVERIFY2(health().contains(QStringLiteral("\"%1\"").arg(folder)), qPrintable(health()));
        QVERIFY2(health().contains(QStringLiteral("message dictionary")), qPrintable(health()));
        QTRY_COMPARE_WITH_TIMEOUT(messagesWith(hornPath()).size(), 1, kBoundMs);
        QVERIFY(!hornSounds());
        for (int again = 0; again < 2; ++again) {
            levelTold(kNormal, "normal");
            levelTold(kAlarm, "alarm");
        }
        levelTold(kNormal, "normal");

        // Put back, the next alarm's horn sounds: the requests before it were all judged.
        QVERIFY(QFile::rename(put, hornPath()));
        alarmSounds();
        QTRY_VERIFY2_WITH_TIMEOUT(!health().contains(hornPath()), qPrintable(health()), kBoundMs);
        QCOMPARE(messagesWith(hornPath()).size(), 1);
        const QStringList printed =
            zm_test::PrintedLines::Lines().mid(printedBefore).filter(hornPath());
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed.first().contains(QStringLiteral("message dictionary")),
                 qPrintable(printed.first()));
    }
};

QTEST_MAIN(AlarmSoundTest)
#include "tst_mainwindow_alarm_sound.moc"
