// An alarm's horn in the runtime's real main window, played by the real media player on a station
// where no sound can be heard: the sound server's socket has nobody behind it and ALSA knows no
// device. Such a station once "played" the horn in silence, told the operator nothing and printed
// Qt Multimedia's warning at every replay. The project is the alarm-sound tests' own
// (zm_alarm_sound_project.h): a Modbus TCP driver on a libmodbus device of the test's own, whose
// level's alarm sounds the horn continuously, and the event log on the start screen.
//
// The status bar tells that alarms cannot be heard, the event log holds one system record of it
// and standard error one line, however often the horn replays and however many alarms come; once
// a PulseAudio server listens at the socket, the next alarm's horn reaches it and the operator is
// told once that sound works again.

#include "zm_rtm/mainwindow.h"

#include "protocol/zm_graphics_protocol_widget.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_rtm/sound_system/zm_pulseaudio_test_support.h"
#include "tests/zm_rtm/zm_alarm_sound_project.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_player.h"
#include "zm_rtm/sound_system/zm_sound_system.h"

#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const int kBoundMs = zm_test::Scaled(30000);
constexpr int kNormal = 10;
constexpr int kAlarm = 90;

} // namespace

class AlarmUnheardTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    const int m_iPort = zm_test::FreeLoopbackPort();

    QString socket() const { return m_Dir.filePath(QStringLiteral("pulse-native")); }
    zm_test::ScreenHands hands() const { return zm_test::ScreenHands(m_pWindow.get()); }
    QGraphicsView* view() const { return hands().view(); }
    ZMGraphicsProtocolWidget* eventLog() const { return hands().eventLog(zm_test::kEventLog); }
    QStringList messagesWith(const QString& part) const
    {
        return hands().messagesWith(zm_test::kEventLog, part);
    }
    QString health() const { return hands().health(); }
    // The device's level value, until its new record is in the event log.
    void levelTold(int value, const char* band)
    {
        const QString text = QStringLiteral("Level %1 %2").arg(value).arg(QLatin1String(band));
        const int before = messagesWith(text).size();
        m_pDevice->setHolding(zm_test::kLevelAddress, quint16(value));
        QTRY_VERIFY2_WITH_TIMEOUT(messagesWith(text).size() > before, qPrintable(text), kBoundMs);
    }

    // The operator silences the horn with "Sound Off" on the status bar: a limit's horn sounds on
    // with the value back in its normal band.
    void silence()
    {
        auto* off =
            m_pWindow->statusBar()->findChild<QToolButton*>(QStringLiteral("soundOffButton"));
        QVERIFY(off);
        QTRY_VERIFY_WITH_TIMEOUT(off->isVisible(), kBoundMs);
        QTest::mouseClick(off, Qt::LeftButton);
        QVERIFY(!ZMSoundSystem::instance()->IsHeld());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        // Below the media player's own filter, which comes with the sound system.
        zm_test::PrintedLines::Install();
        QFile noDevices(m_Dir.filePath(QStringLiteral("asound.conf")));
        QVERIFY(noDevices.open(QIODevice::WriteOnly));
        noDevices.close();
        qputenv("PULSE_SERVER", QByteArray("unix:") + socket().toLocal8Bit());
        qputenv("ALSA_CONFIG_PATH", noDevices.fileName().toLocal8Bit());
        openWindow(1000, 800);
        zm_rtm::Settings::instance()->SetProgramDirPath(m_Dir.path() + QLatin1Char('/'));
        QVERIFY(QDir(m_Dir.path()).mkpath(QStringLiteral("Sounds")));
        QFile horn(m_Dir.filePath(QStringLiteral("Sounds/") + QLatin1String(zm_test::kHorn)));
        QVERIFY(horn.open(QIODevice::WriteOnly));
        horn.write(zm_test::toneWav(300));
        horn.close();
        m_pDevice = std::make_unique<ZMModbusTestSlave>(m_iPort);
        m_pDevice->setHolding(zm_test::kLevelAddress, kNormal);
        const QString project = zm_test::WriteAlarmSoundProject(m_Dir, m_iPort);
        QVERIFY(!project.isEmpty());
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && eventLog(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!messagesWith(QStringLiteral("Level 10 normal")).isEmpty(),
                                 kBoundMs);
    }

    void cleanupTestCase()
    {
        closeWindow();
        m_pDevice.reset();
        zm_test::PrintedLines::Uninstall();
        qunsetenv("PULSE_SERVER");
        qunsetenv("ALSA_CONFIG_PATH");
    }

    void anAlarmThatCannotBeHeardIsToldOnceAndSoundWorkingAgainOnce()
    {
        ZMSoundSystem* sound = ZMSoundSystem::instance();
        auto* player = sound->findChild<ZMSoundPlayer*>();
        QVERIFY(player);
        QSignalSpy statuses(player, &ZMSoundPlayer::mediaStatusChanged);
        auto ends = [&statuses] {
            int count = 0;
            for (const QList<QVariant>& status : statuses)
                count +=
                    status.at(0).value<QMediaPlayer::MediaStatus>() == QMediaPlayer::EndOfMedia;
            return count;
        };
        levelTold(kAlarm, "alarm");
        QTRY_VERIFY_WITH_TIMEOUT(health().contains(QStringLiteral("Sound: no sound output (")),
                                 kBoundMs);
        QVERIFY2(health().contains(QStringLiteral("Connection refused")), qPrintable(health()));
        QVERIFY2(health().contains(QStringLiteral("PulseAudio")), qPrintable(health()));
        const QString lost = QStringLiteral("No sound output (");
        QTRY_COMPARE_WITH_TIMEOUT(messagesWith(lost).size(), 1, kBoundMs);
        // The horn replays into nothing, and a second alarm comes: nothing more is told.
        QTRY_VERIFY_WITH_TIMEOUT(ends() >= 3, kBoundMs);
        silence();
        levelTold(kNormal, "normal");
        levelTold(kAlarm, "alarm");
        QTRY_COMPARE_WITH_TIMEOUT(sound->UnheardSounds(), 2, kBoundMs);
        const int endsBefore = ends();
        QTRY_VERIFY_WITH_TIMEOUT(ends() >= endsBefore + 2, kBoundMs);
        QCOMPARE(messagesWith(lost).size(), 1);
        // The station's own line, once; the media backend may print the server's refusal in
        // lines of its own, which are not the station's to count.
        const QStringList printed = zm_test::PrintedLines::Lines();
        const QStringList told =
            printed.filter(QRegularExpression(QStringLiteral("^no sound output")));
        QVERIFY2(told.size() == 1, qPrintable(printed.join(QLatin1Char('\n'))));
        QVERIFY2(told.first().startsWith(QStringLiteral("no sound output: ")) &&
                     told.first().contains(QStringLiteral("Connection refused")),
                 qPrintable(told.first()));

        // A sound server starts where the station looks for one: the next alarm is heard.
        zm_test::PulseAudioServer server(socket());
        QVERIFY2(server.Problem().isEmpty(), qPrintable(server.Problem()));
        silence();
        levelTold(kNormal, "normal");
        levelTold(kAlarm, "alarm");
        QTRY_VERIFY_WITH_TIMEOUT(zm_test::streaming(), kBoundMs);
        const QString back = QStringLiteral("Sound works again");
        QTRY_COMPARE_WITH_TIMEOUT(messagesWith(back).size(), 1, kBoundMs);
        QVERIFY2(messagesWith(back).first().contains(QStringLiteral("2 sound(s) were not heard")),
                 qPrintable(messagesWith(back).first()));
        QVERIFY2(!health().contains(QStringLiteral("Sound: ")), qPrintable(health()));
        const int endsHeard = ends();
        QTRY_VERIFY_WITH_TIMEOUT(ends() >= endsHeard + 2, kBoundMs);
        QCOMPARE(messagesWith(back).size(), 1);
        QCOMPARE(messagesWith(lost).size(), 1);
        levelTold(kNormal, "normal");
    }
};

QTEST_MAIN(AlarmUnheardTest)
#include "tst_mainwindow_alarm_unheard.moc"
