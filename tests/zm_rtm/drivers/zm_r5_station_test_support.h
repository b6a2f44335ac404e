#pragma once

// What the tests that start runtime stations use to run them and look at them from outside: the
// stations as processes (each in an IPC namespace of its own, since its single-instance check
// uses fixed names, with a home and configuration folder of its own), a free port on 127.0.0.1,
// the test's own R5 client (the real client plug-in, opened by the test with dlopen) and the
// event-log file of a station's project.

#include "tests/zm_free_port.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace zm_test {

// How this machine gives a process an IPC namespace of its own; empty when it cannot.
inline QStringList NamespacePrefix()
{
    const QList<QStringList> candidates = {
        {QStringLiteral("unshare"), QStringLiteral("--ipc"), QStringLiteral("--")},
        {QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-root-user"),
         QStringLiteral("--ipc"), QStringLiteral("--")}};
    for (const QStringList& prefix : candidates) {
        QProcess probe;
        probe.start(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral("true")});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return prefix;
    }
    return {};
}

// The runtime program started as stations that run a project at once; the stations still running
// are ended (SIGTERM, then SIGKILL) by EndAll and when the set goes.
class Stations
{
public:
    Stations() : m_Prefix(NamespacePrefix()) {}
    ~Stations() { EndAll(); }
    Stations(const Stations&) = delete;
    Stations& operator=(const Stations&) = delete;

    // False where no IPC namespace can be made: the stations' single-instance checks would meet.
    bool Usable() const { return !m_Prefix.isEmpty(); }

    // A station with home as its home folder, running project.
    QProcess* Start(const QString& home, const QString& project)
    {
        QDir().mkpath(home + QStringLiteral("/.config"));
        m_lStations.push_back(std::make_unique<QProcess>());
        QProcess* process = m_lStations.back().get();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(m_Prefix.first(),
                       m_Prefix.mid(1) + QStringList{QStringLiteral(ZM_PROGRAM_DIR "/zm_rtm"),
                                                     QStringLiteral("/project"), project,
                                                     QStringLiteral("/full_screen"),
                                                     QStringLiteral("/run"),
                                                     QStringLiteral("/hide_menu")});
        process->waitForStarted(5000);
        return process;
    }

    void EndAll()
    {
        for (const std::unique_ptr<QProcess>& station : m_lStations) {
            if (station->state() == QProcess::NotRunning)
                continue;
            station->terminate();
            if (!station->waitForFinished(5000)) {
                station->kill();
                station->waitForFinished(5000);
            }
        }
        m_lStations.clear();
    }

private:
    QStringList m_Prefix;
    std::vector<std::unique_ptr<QProcess>> m_lStations;
};

// How long the look waits for a station to answer as expected.
inline constexpr int kR5WaitMs = 30000;
// How long a station may take to start serving: under the sanitizers, on a machine busy with
// other tests, a runtime takes many seconds to load its project.
inline constexpr int kR5StartWaitMs = 90000;

inline quint16 freePort()
{
    return FreeLoopbackPort();
}

// The test's own look at a station: the real R5 client plug-in, connected to port.
class Observer
{
public:
    Observer(void* library, quint16 port, const std::vector<long>& ids)
    {
        auto* create = reinterpret_cast<ZMR5ClientCreate*>(dlsym(library, "Create"));
        if (!create)
            return;
        m_pClient = create(std::string(), std::string(), std::string());
        std::string units;
        for (long id : ids)
            units += "<dataUnit ID=\"" + std::to_string(id) + "\" Format=\"2\"/>";
        const std::string parameters =
            "<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(port) +
            "\" binding_ip=\"\" bind_port=\"0\" try_connect_interval=\"1\" "
            "try_connect_timeout=\"5\" wait_answer_timeout=\"1\"><DataUnits>" +
            units + "</DataUnits></Parameters>";
        if (!m_pClient->Create(parameters)) {
            m_pClient->Destroy();
            m_pClient = nullptr;
            return;
        }
        m_pClient->Start();
    }
    ~Observer()
    {
        if (m_pClient)
            m_pClient->Destroy();
    }
    bool valid() const { return m_pClient != nullptr; }

    // Asks until the station serves expected for id; false after waitMs.
    bool waitFor(long id, double expected, double* last, int waitMs = kR5WaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            double value = 0.0;
            if (m_pClient->read("observer", {id, 0}, value, 2, 0, "Observer")) {
                *last = value;
                if (value == expected)
                    return true;
            }
            QTest::qWait(50);
        }
        return false;
    }
    // Asks until the station has no good value of id for the observer; false after kR5WaitMs.
    bool waitForRefusal(long id)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kR5WaitMs) {
            double value = 0.0;
            if (!m_pClient->read("observer", {id, 0}, value, 2, 0, "Observer"))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    // Whether the station serves id now.
    bool reads(long id)
    {
        double value = 0.0;
        return m_pClient->read("observer", {id, 0}, value, 2, 0, "Observer");
    }
    // A write that carries a record of the observer's own event log: category and message.
    bool write(long id, double value, const QString& category = QString(),
               const QString& message = QString())
    {
        return m_pClient->write("observer", {id, 0}, value, 2, 1, "Observer", category, message,
                                false);
    }

private:
    zm_r5_client::IZMClient* m_pClient = nullptr;
};

// How often text stands in the event-log file of the project at path (the Base64 of its XML).
inline int countInEventLog(const QString& project, const QString& text)
{
    QFile file(project.left(project.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".zmptk"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(QByteArray::fromBase64(file.readAll())).count(text);
}

inline bool waitForEventLog(const QString& project, const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kR5WaitMs) {
        if (countInEventLog(project, text) > 0)
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace zm_test
