#pragma once

// A process that may start no thread, as one under an account at its limit of processes
// (LimitNPROC= of a service, many stations under one account): NoNewThreads sets the limit below
// what the account already runs while it lives. Root passes any such limit, so a gtest case under
// root runs itself again as the user "nobody" (RunThisTestAsOtherUser) and the case holds when
// that run passes.
//
// Thread: the test's. Errors: held() false (errno tells why); the run's output on a failure.

#include "tests/zm_other_user.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace zm_test {

class NoNewThreads
{
public:
    NoNewThreads()
    {
        if (::getrlimit(RLIMIT_NPROC, &m_Saved) != 0)
            return;
        const rlimit one{1, m_Saved.rlim_max};
        m_bHeld = ::setrlimit(RLIMIT_NPROC, &one) == 0;
    }
    ~NoNewThreads() { ::setrlimit(RLIMIT_NPROC, &m_Saved); }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;
    bool held() const { return m_bHeld; }

private:
    rlimit m_Saved{};
    bool m_bHeld = false;
};

// The current case run by "nobody" in a process of its own; passed and the run's output.
inline std::pair<bool, QByteArray> RunThisTestAsOtherUser()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    other_user_detail::ensureApplication();
    QProcess self;
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QStringLiteral("setpriv"),
               other_user_detail::asNobody({QCoreApplication::applicationFilePath(),
                                            QStringLiteral("--gtest_filter=%1.%2")
                                                .arg(QLatin1String(test->test_suite_name()),
                                                     QLatin1String(test->name()))}));
    const bool ended = self.waitForFinished(zm_test::Scaled(120000));
    const QByteArray output = self.readAll();
    return {ended && self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0 &&
                output.contains("[  PASSED  ] 1 test"),
            output};
}

} // namespace zm_test

// As root, the current case runs again as "nobody" (skipped where no other user can run it) and
// ends with that run's outcome; as any other user it goes on past this line.
#define ZM_RUN_AS_OTHER_USER_WHEN_ROOT()                                                           \
    do {                                                                                           \
        if (::getuid() == 0) {                                                                     \
            const QString unavailable = zm_test::OtherUserUnavailable();                           \
            if (!unavailable.isEmpty())                                                            \
                GTEST_SKIP() << unavailable.toStdString();                                         \
            const auto [passed, output] = zm_test::RunThisTestAsOtherUser();                       \
            EXPECT_TRUE(passed) << output.constData();                                             \
            return;                                                                                \
        }                                                                                          \
    } while (false)
