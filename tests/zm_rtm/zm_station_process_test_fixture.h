#pragma once

// The base of the GoogleTest fixtures that run real runtime stations as processes: the test
// program's application, the check that the runtime program is built, a folder of the test's own,
// the stations (zm_test::Stations; the test is skipped where their IPC namespaces cannot be made)
// and the wall clock they may run on, which the test steps (zm_stepped_wall_clock_test_support.h;
// a fixture that asks for it fails where libfaketime is missing). A test's own SetUp calls this
// one's first and goes on only when it neither failed nor skipped.

#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_rtm/zm_stepped_wall_clock_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace zm_test {

class StationProcessTest : public ::testing::Test
{
protected:
    enum class Clock
    {
        Machine, // the stations run on the machine's clock alone
        Stepped, // the test may start them on m_Clock
    };

    // program: the test program's name, which its application is made with.
    explicit StationProcessTest(const char* program, Clock clock = Clock::Machine,
                                Stations::Namespaces namespaces = Stations::Namespaces::OwnEach)
        : m_Stations(namespaces), m_bStepped(clock == Clock::Stepped), m_sProgram(program)
    {
    }

    void SetUp() override
    {
        application();
        ASSERT_TRUE(QFile::exists(QLatin1String(kRuntimeProgram)));
        if (m_bStepped && !SteppedWallClock::Usable())
            GTEST_FAIL() << "libfaketime is missing: scripts/setup installs it (package faketime)";
        if (!m_Stations.Usable())
            GTEST_SKIP() << "no IPC namespace can be made here (unshare refused)";
    }

    QTemporaryDir m_Dir;
    SteppedWallClock m_Clock{m_Dir.filePath(QStringLiteral("offset"))};
    Stations m_Stations;

private:
    // Made at the first test's SetUp and kept for the process, as Qt wants one.
    void application()
    {
        static std::string name = m_sProgram;
        static int argc = 1;
        static char* argv[] = {name.data(), nullptr};
        static QCoreApplication* instance = new QCoreApplication(argc, argv);
        (void)instance;
    }

    bool m_bStepped;
    std::string m_sProgram;
};

} // namespace zm_test
