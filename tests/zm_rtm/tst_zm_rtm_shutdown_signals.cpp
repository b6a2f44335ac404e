// The runtime's stop signals, each case in a child process of its own (death tests) that sends
// itself real signals: the first one reaches the event loop and nothing else, a second one during
// the stop ends the process at once, and so does a stop that outlasts its bound; a signal the
// parent ignored stays ignored.

#include "zm_rtm/zm_rtm_shutdown_signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using zm_rtm::ShutdownSignals;

// Runs an event loop with the signals taken over; the stop callback gets the signal and the
// object. first is raised once the loop runs. The process ends with the loop's exit code, or with
// status 7 when the loop is still running after two seconds.
[[noreturn]] void runWithSignals(int first, const std::function<void(int, ShutdownSignals&)>& stop,
                                 std::chrono::milliseconds bound = zm_rtm::kShutdownBound)
{
    int argc = 1;
    char name[] = "tst_zm_rtm_shutdown_signals";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    ShutdownSignals* self = nullptr;
    ShutdownSignals shutdown([&self, &stop](int signum) { stop(signum, *self); }, bound);
    self = &shutdown;
    if (!shutdown.Install())
        std::_Exit(8);
    QTimer::singleShot(0, [first] { raise(first); });
    QTimer::singleShot(2000, [] { std::_Exit(7); });
    std::_Exit(application.exec());
}

// The stop a signal starts: the loop ends with 10 + the signal's number.
void leaveLoop(int signum, ShutdownSignals& shutdown)
{
    if (shutdown.Received() != signum)
        std::_Exit(9);
    shutdown.Finished();
    QCoreApplication::exit(10 + signum);
}

} // namespace

TEST(ShutdownSignalsTest, EachStopSignalReachesTheEventLoopOnce)
{
    for (const int signum : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(ShutdownSignals::SignalName(signum).toStdString());
        EXPECT_EXIT(runWithSignals(signum, &leaveLoop), ::testing::ExitedWithCode(10 + signum),
                    ::testing::Not(::testing::HasSubstr("ending at once")));
    }
}

TEST(ShutdownSignalsTest, ASecondSignalDuringTheStopEndsTheProcessAtOnce)
{
    const struct
    {
        int first;
        int second;
        const char* told;
    } cases[] = {
        {SIGTERM, SIGTERM, "SIGTERM came while stopping after SIGTERM: ending at once"},
        {SIGINT, SIGTERM, "SIGTERM came while stopping after SIGINT: ending at once"},
        {SIGTERM, SIGHUP, "SIGHUP came while stopping after SIGTERM: ending at once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        const int second = c.second;
        // The stop hangs; the operator's second Ctrl+C (or systemd's second signal) comes.
        EXPECT_EXIT(runWithSignals(c.first,
                                   [second](int, ShutdownSignals&) {
                                       raise(second);
                                       std::this_thread::sleep_for(5s);
                                       std::_Exit(6);
                                   }),
                    ::testing::KilledBySignal(c.second), ::testing::HasSubstr(c.told));
    }
}

TEST(ShutdownSignalsTest, AStopThatOutlastsItsBoundEndsWithTheSignal)
{
    EXPECT_EXIT(runWithSignals(
                    SIGTERM,
                    [](int, ShutdownSignals&) {
                        std::this_thread::sleep_for(5s);
                        std::_Exit(6);
                    },
                    200ms),
                ::testing::KilledBySignal(SIGTERM),
                ::testing::HasSubstr("the stop after SIGTERM did not end within 0.2 s"));
    // A stop that finished in time is not ended, however long the process takes afterwards.
    EXPECT_EXIT(runWithSignals(
                    SIGINT,
                    [](int, ShutdownSignals& shutdown) {
                        shutdown.Finished();
                        std::this_thread::sleep_for(500ms);
                        std::_Exit(0);
                    },
                    200ms),
                ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("did not end")));
}

TEST(ShutdownSignalsTest, ASignalTheParentIgnoredStaysIgnored)
{
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            runWithSignals(SIGHUP, [](int, ShutdownSignals&) { std::_Exit(5); });
        },
        ::testing::ExitedWithCode(7), "");
}
