#pragma once

// What the tests that play through a real PulseAudio server share: a tone to play, the server
// itself (started by the test, with a null sink, in a runtime folder of its own) and a look at
// what reaches it. A test skips, saying why, where Problem() is not empty.

#include "tests/zm_time_factor.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <functional>

namespace zm_test {

// A mono 16-bit PCM WAV file of a 440 Hz tone.
inline QByteArray toneWav(int milliseconds)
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

inline bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return done();
}

inline QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(zm_test::Scaled(3000)) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() + QStringLiteral(" ");
}

// The test's own PulseAudio server with a null sink, in a runtime folder of its own; listening on
// socket when one is named.
class PulseAudioServer
{
public:
    explicit PulseAudioServer(const QString& socket = QString())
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
                        QStringLiteral("--load=module-native-protocol-unix") +
                            (socket.isEmpty() ? QString() : QStringLiteral(" socket=") + socket)});
        if (!m_Server.waitForStarted(zm_test::Scaled(5000))) {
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
            if (!m_Server.waitForFinished(zm_test::Scaled(3000))) {
                m_Server.kill();
                m_Server.waitForFinished(zm_test::Scaled(3000));
            }
        }
    }
    QString Problem() const { return m_sProblem; }

private:
    QTemporaryDir m_Runtime;
    QProcess m_Server;
    QString m_sProblem;
};

inline QString sinkInputs()
{
    return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
}

inline bool streaming()
{
    return sinkInputs().contains(QLatin1String("protocol-native"));
}

} // namespace zm_test
