// The login throttle's stored state read back from damaged copies of a real one: whatever the
// file holds, the count and the wait the restarted throttle keeps stay within what failed logins
// allow, and no number read overflows on the way.

#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"

#include "tests/zm_fuzz_mutations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace zm_test;

constexpr qint64 kNowMs = 1767000000000;

TEST(LoginThrottleMutated, EveryDamagedStateKeepsACountAndAWaitWithinBounds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("login_throttle"));
    QByteArray seed;
    {
        // The state a throttle writes after four failures in a row.
        ZMLoginThrottle writer(path, [] { return kNowMs; });
        for (int i = 0; i < 4; ++i)
            writer.Failed();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seed = file.readAll();
    }
    ASSERT_FALSE(seed.isEmpty());
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const quint32 generatorSeed = fuzzSeed();
    ZMFileMutator mutator(generatorSeed);
    const int cases = fuzzCases(1000);
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const QByteArray text = mutator.Mutate(seed, what);
        const std::string trace = fuzzTrace(generatorSeed, i, what);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        const ZMLoginThrottle restarted(path, [] { return kNowMs + 1000; });
        EXPECT_GE(restarted.Failures(), 0) << trace;
        EXPECT_LE(restarted.Failures(), ZMLoginThrottle::kMostStoredFailures) << trace;
        EXPECT_GE(restarted.RemainingWaitMs(), 0) << trace;
        EXPECT_LE(restarted.RemainingWaitMs(), ZMLoginThrottle::kLongestWaitMs) << trace;
        if (testing::Test::HasFailure())
            break;
    }
    qInstallMessageHandler(previous);
}

// The end of a wait at either end of the clock's range, where the difference to now does not fit.
TEST(LoginThrottleMutated, AWaitEndingAtTheClocksExtremesLoadsWithoutOverflow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("login_throttle"));
    const struct
    {
        const char* state;
        qint64 remaining;
    } cases[] = {
        {"4 -9223372036854775808", 0},
        {"4 9223372036854775807", 10000},
        {"0 -9223372036854775807", 0},
    };
    for (const auto& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.state);
        }
        const ZMLoginThrottle restarted(path, [] { return kNowMs; });
        EXPECT_EQ(restarted.RemainingWaitMs(), c.remaining) << c.state;
    }
}

} // namespace
