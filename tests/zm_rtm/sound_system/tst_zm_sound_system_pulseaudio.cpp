// One message sound played through Qt Multimedia into a PulseAudio null sink that the test
// starts itself. Skipped, saying why, where no PulseAudio server can start.

#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// A mono 16-bit PCM WAV file of a 440 Hz tone.
QByteArray toneWav(int milliseconds)
{
    constexpr int kRate = 44100;
    const int samples = kRate * milliseconds / 1000;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataSize = samples * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / kRate));
    return wav;
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return done();
}

QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(3000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() + QStringLiteral(" ");
}

// The test's own PulseAudio server with a null sink, in a runtime folder of its own.
class PulseAudioServer
{
public:
    PulseAudioServer()
    {
        qputenv("XDG_RUNTIME_DIR", m_Runtime.path().toLocal8Bit());
        QFile::setPermissions(m_Runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
            m_sProblem = QStringLiteral("pulseaudio or pactl is not installed");
            return;
        }
        m_Server.setProcessChannelMode(QProcess::MergedChannels);
        m_Server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--load=module-null-sink sink_name=null"),
                        QStringLiteral("--load=module-native-protocol-unix")});
        if (!m_Server.waitForStarted(5000)) {
            m_sProblem = QStringLiteral("pulseaudio does not start: ") + m_Server.errorString();
            return;
        }
        if (!spinUntil([] { return !pactl({QStringLiteral("info")}).isEmpty(); }, 10000))
            m_sProblem = QStringLiteral("pulseaudio does not answer: ") +
                         QString::fromLocal8Bit(m_Server.readAll());
    }
    ~PulseAudioServer()
    {
        if (m_Server.state() != QProcess::NotRunning) {
            m_Server.terminate();
            if (!m_Server.waitForFinished(3000)) {
                m_Server.kill();
                m_Server.waitForFinished(3000);
            }
        }
    }
    QString Problem() const { return m_sProblem; }

private:
    QTemporaryDir m_Runtime;
    QProcess m_Server;
    QString m_sProblem;
};

QString sinkInputs()
{
    return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
}

bool streaming()
{
    return sinkInputs().contains(QLatin1String("protocol-native"));
}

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
    if (!recorder.waitForStarted(3000) ||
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
    recorder.waitForFinished(3000);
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

} // namespace
