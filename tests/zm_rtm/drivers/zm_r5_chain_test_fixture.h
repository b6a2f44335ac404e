#pragma once

// The fixture of the tests that run three real runtime stations in a chain over R5 on 127.0.0.1,
// as a plant links them: A holds the value on a Modbus TCP device of its own (a libmodbus slave of
// the test's own), B reads and writes A's values, and C reads and writes them through B, never
// speaking to A itself. Each chain gets fresh ports and a folder of its own (a test may build
// several one after the other), in which each station has its project and its home; the test looks
// at a station through the real R5 client plug-in (zm_test::Observer). The stations' fixture
// (zm_station_process_test_fixture.h) gives the stations and the wall clock they may run on.
//
// A test's own SetUp calls this one's first and goes on only when it neither failed nor skipped.

#include "tests/zm_rtm/zm_station_process_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>

#include <functional>
#include <set>
#include <string>

#include <csignal>
#include <sys/types.h>

namespace zm_test {

enum class ChainStation
{
    A, // the station of the device
    B, // between
    C  // the far end
};

// The id and value of "Alive", which each station serves from its start, so that a test knows a
// station serves before it looks at what the chain passes on.
inline constexpr long kChainAliveId = 3000;
inline constexpr double kChainAlive = 7.0;
// The holding register of A's device that holds the chain's value.
inline constexpr int kChainRegister = 3;

class R5ChainTest : public StationProcessTest
{
protected:
    using StationProcessTest::StationProcessTest;

    void SetUp() override
    {
        StationProcessTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_ClientLibrary.Open()) << m_ClientLibrary.Error();
    }

    // A new chain: fresh ports for the three stations' servers and A's device, and a new folder.
    // False when the ports are not four distinct ones.
    bool newChain()
    {
        m_sFolder = m_Dir.filePath(QStringLiteral("chain%1").arg(++m_iChains));
        for (quint16& port : m_Ports)
            port = freePort();
        m_iDevicePort = freePort();
        const std::set<quint16> ports{m_Ports[0], m_Ports[1], m_Ports[2], m_iDevicePort};
        return ports.size() == 4 && !ports.count(0);
    }

    // The station's workstation, serving on its port and "Alive" from its start.
    StationWorkstation workstation(RuntimeProjectTree& tree, ChainStation station) const
    {
        const StationWorkstation made = AddStationWorkstation(tree, port(station));
        AddLintVariable(tree, made.channels, QStringLiteral("Alive"), kChainAliveId,
                        QString::number(kChainAlive));
        return made;
    }

    // The port the station's R5 server listens on.
    quint16 port(ChainStation station) const { return m_Ports[static_cast<int>(station)]; }
    // The port of A's device.
    quint16 devicePort() const { return m_iDevicePort; }
    QString project(ChainStation station) const
    {
        return m_sFolder + QLatin1Char('/') + name(station) + QStringLiteral("/station.rtm");
    }
    bool write(RuntimeProjectTree& tree, ChainStation station) const
    {
        QDir().mkpath(m_sFolder + QLatin1Char('/') + name(station));
        return tree.Write(project(station), kStationIdCount);
    }
    // The station started (again), with more in its environment.
    QProcess* start(ChainStation station, const QProcessEnvironment& more = QProcessEnvironment())
    {
        return m_Processes[static_cast<int>(station)] =
                   m_Stations.Start(m_sFolder + QStringLiteral("/home") + name(station).toUpper(),
                                    project(station), more);
    }
    // The station killed with SIGKILL: it says nothing before it goes.
    void kill(ChainStation station)
    {
        QProcess* process = m_Processes[static_cast<int>(station)];
        ASSERT_TRUE(process);
        process->kill();
        ASSERT_TRUE(process->waitForFinished(zm_test::Scaled(5000)));
    }
    // The station sent signal: SIGSTOP stands it still with its connections open, as a frozen
    // virtual machine or a machine asleep; SIGCONT runs it on.
    void signal(ChainStation station, int signal)
    {
        QProcess* process = m_Processes[static_cast<int>(station)];
        ASSERT_TRUE(process);
        ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), signal), 0);
    }
    // Starts A, B and C, the device's end first, and waits until each serves its own value.
    void startChain(const QProcessEnvironment& moreA = QProcessEnvironment(),
                    const QProcessEnvironment& moreB = QProcessEnvironment(),
                    const QProcessEnvironment& moreC = QProcessEnvironment())
    {
        start(ChainStation::A, moreA);
        start(ChainStation::B, moreB);
        start(ChainStation::C, moreC);
        for (ChainStation station : {ChainStation::A, ChainStation::B, ChainStation::C}) {
            Observer observer(m_ClientLibrary, port(station), {kChainAliveId});
            ASSERT_TRUE(observer.valid());
            double last = 0.0;
            ASSERT_TRUE(observer.waitFor(kChainAliveId, kChainAlive, &last, kR5StartWaitMs))
                << output();
        }
    }

    // Everything each station printed and its event log, for a check's message.
    std::string output() const { return m_Stations.Output().toStdString(); }
    std::string records(ChainStation station) const
    {
        return eventLogRecords(project(station)).toStdString();
    }
    // Whether done() holds within waitMs.
    static bool within(int waitMs, const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < waitMs)
            QTest::qWait(50);
        return done();
    }

    R5ClientLibrary m_ClientLibrary;

private:
    static QString name(ChainStation station)
    {
        return QString(QLatin1Char("abc"[static_cast<int>(station)]));
    }

    int m_iChains = 0;
    QString m_sFolder;
    quint16 m_Ports[3] = {0, 0, 0};
    quint16 m_iDevicePort = 0;
    QProcess* m_Processes[3] = {nullptr, nullptr, nullptr}; // the stations' last start
};

} // namespace zm_test
