// One message sound played through Qt Multimedia into a PulseAudio null sink that the test
// starts itself, and sounds played where no sound server answers until the test starts one.
// Skipped, saying why, where no PulseAudio server can start.

#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "tests/zm_rtm/sound_system/zm_pulseaudio_test_support.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using zm_test::PulseAudioServer;
using zm_test::spinUntil;
using zm_test::streaming;
using zm_test::toneWav;

// The loudest sample that the null sink plays during the milliseconds after then() was called,
// recorded from its monitor (live before then() is called) while the event loop keeps running;
// -1 when nothing could be recorded.
int loudestSampleAfter(const std::function<void()>& then, int milliseconds)
{
    QProcess recorder;
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("-d"), QStringLiteral("null.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                    QStringLiteral("--rate=44100"), QStringLiteral("--latency-msec=20")});
    if (!recorder.waitForStarted(zm_test::Scaled(3000)) ||
        !spinUntil([&recorder] { return recorder.bytesAvailable() > 0; }, 5000))
        return -1;
    recorder.readAllStandardOutput();
    then();
    QByteArray samples;
    QElapsedTimer clock;
    clock.start();
    spinUntil(
        [&] {
            samples += recorder.readAllStandardOutput();
            return clock.elapsed() >= milliseconds;
        },
        milliseconds + 1000);
    recorder.kill();
    recorder.waitForFinished(zm_test::Scaled(3000));
    if (samples.size() < 2)
        return -1;
    int loudest = 0;
    const auto* values = reinterpret_cast<const qint16*>(samples.constData());
    for (int i = 0; i < samples.size() / 2; ++i)
        loudest = std::max(loudest, std::abs(int(values[i])));
    return loudest;
}

class SoundSystemPulseAudio : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMSoundSystem, zm_rtm::Settings> m_singletons;
    static void SetUpTestSuite()
    {
        // Below the player's own filter, which comes with the first player.
        zm_test::PrintedLines::Install();
        s_pServer = new PulseAudioServer;
        static int argc = 1;
        static char name[] = "tst_zm_sound_system_pulseaudio";
        static char* argv[] = {name, nullptr};
        s_pApplication = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete s_pApplication;
        delete s_pServer;
        zm_test::PrintedLines::Uninstall();
    }
    void SetUp() override
    {
        if (!s_pServer->Problem().isEmpty())
            GTEST_SKIP() << "No PulseAudio server for this test: "
                         << s_pServer->Problem().toStdString();
        zm_rtm::Settings::instance()->SetProgramDirPath(m_Program.path());
        ASSERT_TRUE(QDir(m_Program.path()).mkdir(QStringLiteral("Sounds")));
        QFile file(m_Program.filePath(QStringLiteral("Sounds/tone.wav")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toneWav(kToneMs));
    }

    static constexpr int kToneMs = 400;
    // How long a check listens: the media backend may take a second or more to start a stream
    // when the machine is busy.
    static constexpr int kListenMs = 3000;
    // Well above silence, well below the tone at half volume.
    static constexpr int kAudible = 200;
    static PulseAudioServer* s_pServer;
    static QGuiApplication* s_pApplication;
    QTemporaryDir m_Program;
};

PulseAudioServer* SoundSystemPulseAudio::s_pServer = nullptr;
QGuiApplication* SoundSystemPulseAudio::s_pApplication = nullptr;

TEST_F(SoundSystemPulseAudio, AOnceSoundPlaysIntoTheSinkAndFreesTheSystemAtItsEnd)
{
    ZMSoundSystem* sound = ZMSoundSystem::instance();
    // The tone is heard on the sink's monitor.
    EXPECT_GT(loudestSampleAfter(
                  [sound] { sound->OnSoundOn(0, QString(), QStringLiteral("tone.wav"), 0, 3); },
                  kListenMs),
              kAudible);
    EXPECT_TRUE(streaming()) << "no stream reached the null sink";
    EXPECT_TRUE(spinUntil([sound] { return sound->CurrentPriority() == -1; }, 10000))
        << "the sound did not end";
}

TEST_F(SoundSystemPulseAudio, AContinuousSoundKeepsPlayingUntilSwitchedOff)
{
    ZMSoundSystem* sound = ZMSoundSystem::instance();
    sound->OnSoundOn(0, QString(), QStringLiteral("tone.wav"), 1, 0);
    ASSERT_TRUE(spinUntil(streaming, 5000)) << "no stream reached the null sink";
    QElapsedTimer clock;
    clock.start();
    // Well after the tone's own end (the sink lags the request by a few hundred ms) it still
    // plays.
    spinUntil([&clock] { return clock.elapsed() > 5 * kToneMs; }, 5000);
    EXPECT_GT(loudestSampleAfter([] {}, kListenMs), kAudible);
    EXPECT_EQ(sound->CurrentMode(), 1);
    sound->OnSoundOff();
    EXPECT_EQ(sound->CurrentMode(), 0);
    // What the sink still held when the sound was switched off drains first, late on a busy
    // machine: listen again until it is quiet. A sound that kept looping never would be.
    clock.restart();
    spinUntil([&clock] { return clock.elapsed() > 4 * kToneMs; }, 5000);
    bool quiet = false;
    for (int attempt = 0; attempt < 10 && !quiet; ++attempt)
        quiet = loudestSampleAfter([] {}, 2 * kToneMs) < kAudible;
    EXPECT_TRUE(quiet) << "the sound still plays after it was switched off";
}

// A station with no sound server (the socket named has none behind it, ALSA knows no device)
// once played its alarms in silence, told nobody and printed Qt Multimedia's warning at every
// sound. Each sound is now counted as not heard, and the outage is told once, with its reason;
// once a server listens there, the next sound is heard and says so once.
TEST_F(SoundSystemPulseAudio, SoundsWithNoServerAreToldUnheardOnceUntilAServerListens)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString socket = place.filePath(QStringLiteral("native"));
    QFile noDevices(place.filePath(QStringLiteral("asound.conf")));
    ASSERT_TRUE(noDevices.open(QIODevice::WriteOnly));
    noDevices.close();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
    qputenv("ALSA_CONFIG_PATH", noDevices.fileName().toLocal8Bit());
    struct Restore
    {
        QByteArray runtime;
        ~Restore()
        {
            qunsetenv("PULSE_SERVER");
            qunsetenv("ALSA_CONFIG_PATH");
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
    } restore{runtime};

    ZMSoundSystem* sound = ZMSoundSystem::instance();
    QSignalSpy told(sound, &ZMSoundSystem::onOutputChanged);
    auto notice = [] {
        return ZMRuntimeHealth::instance().Notices().value(QStringLiteral("Sound"));
    };
    zm_test::PrintedLines::Clear();
    for (int sounds = 1; sounds <= 3; ++sounds) {
        sound->OnSoundOn(0, QString(), QStringLiteral("tone.wav"), 0, 3);
        ASSERT_TRUE(spinUntil([&] { return sound->UnheardSounds() == sounds; }, 20000))
            << "sound " << sounds << " was not counted as unheard";
        ASSERT_TRUE(spinUntil([sound] { return !sound->IsHeld(); }, 20000));
    }
    // The reason is the sound server's, as the media back end tells it.
    const QString reason = sound->OutputProblem();
    EXPECT_TRUE(reason.contains(QStringLiteral("Connection refused"))) << reason.toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("no sound output (") + reason))
        << notice().toStdString();
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(told.at(0).at(0).toBool());
    EXPECT_TRUE(told.at(0).at(1).toString().contains(reason));
    // Standard error hears of it once, with where to mend it, and not from Qt at every sound.
    const QStringList printed = zm_test::PrintedLines::Lines();
    EXPECT_EQ(printed.filter(QStringLiteral("sound")),
              QStringList{QStringLiteral("no sound output: %1; check the sound server "
                                         "(PulseAudio) of this user")
                              .arg(reason)})
        << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printed.filter(reason).size(), 1) << printed.join(QLatin1Char('\n')).toStdString();

    PulseAudioServer server(socket);
    ASSERT_TRUE(server.Problem().isEmpty()) << server.Problem().toStdString();
    EXPECT_GT(loudestSampleAfter(
                  [sound] { sound->OnSoundOn(0, QString(), QStringLiteral("tone.wav"), 0, 3); },
                  kListenMs),
              kAudible);
    EXPECT_TRUE(sound->OutputProblem().isEmpty());
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.at(1).at(0).toBool());
    EXPECT_TRUE(told.at(1).at(1).toString().startsWith(QStringLiteral("Sound works again")));
    EXPECT_TRUE(told.at(1).at(1).toString().contains(QStringLiteral("3 sound(s) were not heard")))
        << told.at(1).at(1).toString().toStdString();
    ASSERT_TRUE(spinUntil([sound] { return !sound->IsHeld(); }, 20000));
    sound->OnSoundOn(0, QString(), QStringLiteral("tone.wav"), 0, 3);
    ASSERT_TRUE(spinUntil([sound] { return !sound->IsHeld(); }, 20000));
    EXPECT_EQ(told.size(), 2);
}

} // namespace
