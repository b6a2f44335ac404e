#pragma once

// The wall clock of runtime stations that a test steps as NTP steps it, while the machine's own
// clock and every steady clock run on: libfaketime, preloaded into each station, reads the offset
// from a file of the test's own at every call and moves CLOCK_REALTIME only. File times are left
// as they are (a station's own stamps on its files are of its stepped clock already).

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>

namespace zm_test {

inline constexpr char kFakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class SteppedWallClock
{
public:
    explicit SteppedWallClock(const QString& path) : m_sPath(path) { Set(0); }

    // The stations' wall clock from now on: the machine's, moved by offsetSeconds.
    bool Set(long offsetSeconds) const
    {
        QFile file(m_sPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text =
            (offsetSeconds < 0 ? QByteArray("-") : QByteArray("+")) +
            QByteArray::number(static_cast<qlonglong>(std::labs(offsetSeconds))) + '\n';
        return file.write(text) == text.size();
    }

    // What a station's environment needs to run on this clock.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LD_PRELOAD"), QLatin1String(kFakeTimeLibrary));
        environment.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), m_sPath);
        environment.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        environment.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
#if defined(__SANITIZE_ADDRESS__)
        // The preloaded library comes before AddressSanitizer's run-time in the list of
        // libraries, which it otherwise refuses.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           qEnvironmentVariable("ASAN_OPTIONS") +
                               QStringLiteral(":verify_asan_link_order=0"));
#endif
        return environment;
    }

    static bool Usable()
    {
        return QFile::exists(QLatin1String(kFakeTimeLibrary));
    }

private:
    QString m_sPath;
};

} // namespace zm_test
