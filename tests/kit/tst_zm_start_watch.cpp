// The start watch: a process that ends before its main window is shown says why on standard
// error and in the log folder, ends as it would have without the watch, and says nothing once the
// window was shown. Each case runs in a child process started afresh (death tests).

#include "kit/zm_crash_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr char kEnded[] = "zm_test \\(pid [0-9]+\\): the start ended before the main window was "
                          "shown: ";

// What the children wrote into the log folder: the start reports' names and texts.
struct Reports
{
    QStringList names;
    QString text;
};

Reports startReports(const QString& programDir)
{
    Reports reports;
    const QDir folder(programDir + QStringLiteral("/LOG"));
    for (const QString& name : folder.entryList({QStringLiteral("*_start_*")}, QDir::Files)) {
        reports.names << name;
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            reports.text += QString::fromUtf8(file.readAll());
    }
    return reports;
}

class StartWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Forked where the test stands, so the child writes into this test's folder; the test
        // program starts no threads of its own before, which makes the fork safe.
        ::testing::FLAGS_gtest_death_test_style = "fast";
        ASSERT_TRUE(m_dir.isValid());
    }

    std::string programDir() const { return m_dir.path().toStdString(); }

    // One report file with the expected reason, named like the crash files.
    void expectOneReport(const char* why)
    {
        const Reports reports = startReports(m_dir.path());
        ASSERT_EQ(reports.names.size(), 1) << reports.names.join(',').toStdString();
        static const QRegularExpression name(
            QStringLiteral("^\\d\\d-\\d\\d-\\d\\d \\d\\d_\\d\\d_\\d\\d\\.\\d\\d\\d_start_\\.log$"));
        EXPECT_TRUE(name.match(reports.names.first()).hasMatch())
            << reports.names.first().toStdString();
        const QRegularExpression line(QStringLiteral("^") + QLatin1String(kEnded) +
                                      QRegularExpression::escape(QLatin1String(why)) +
                                      QStringLiteral("\n$"));
        EXPECT_TRUE(line.match(reports.text).hasMatch()) << reports.text.toStdString();
    }

    void expectNoReport() { EXPECT_TRUE(startReports(m_dir.path()).names.isEmpty()); }

    QTemporaryDir m_dir;
};

// A signal or an exit before the window shows: the line on standard error and in the folder, and
// the same end the parent would have seen without the watch.
TEST_F(StartWatchTest, EndsBeforeTheWindowAreToldAndKeepTheirStatus)
{
    const std::string dir = programDir();
    EXPECT_EXIT(
        {
            BackTrace trace(dir, nullptr);
            StartWatch watch("zm_test");
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), std::string(kEnded) + "signal SIGTERM\n");
    expectOneReport("signal SIGTERM");

    ASSERT_TRUE(QDir(m_dir.path() + "/LOG").removeRecursively());
    EXPECT_EXIT(
        {
            BackTrace trace(dir, nullptr);
            StartWatch watch("zm_test");
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), std::string(kEnded) + "exit\\(\\) was called\n");
    expectOneReport("exit() was called");

    ASSERT_TRUE(QDir(m_dir.path() + "/LOG").removeRecursively());
    EXPECT_EXIT(
        {
            BackTrace trace(dir, nullptr);
            {
                StartWatch watch("zm_test");
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), std::string(kEnded) + "main returned\n");
    expectOneReport("main returned");
}

TEST_F(StartWatchTest, WithoutLogFolderTheLineGoesToStandardErrorOnly)
{
    EXPECT_EXIT(
        {
            StartWatch watch("zm_test");
            raise(SIGHUP);
        },
        ::testing::KilledBySignal(SIGHUP), std::string(kEnded) + "signal SIGHUP\n");
}

// Shows a window offscreen and, once the event loop runs, ends by SIGTERM (status 7 when the
// start is not complete by then); handOver, when given, is the watch's hand-over.
void showWindowThenTerminate(const std::string& dir, std::function<void()> handOver = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tst_zm_start_watch";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    BackTrace trace(dir, nullptr);
    StartWatch watch("zm_test");
    if (handOver)
        watch.OnComplete(std::move(handOver));
    QWidget window;
    window.show();
    watch.WatchWindow(&window);
    QTimer::singleShot(100, [&watch] {
        if (!watch.Completed())
            std::_Exit(7);
        raise(SIGTERM);
    });
    application.exec();
}

// Once the window was exposed, a signal ends the process as before and nothing is written.
TEST_F(StartWatchTest, AShownWindowCompletesTheStart)
{
    EXPECT_EXIT(showWindowThenTerminate(programDir()), ::testing::KilledBySignal(SIGTERM),
                ::testing::Not(::testing::HasSubstr("the start ended")));
    expectNoReport();
}

void endWithStatusZero(int)
{
    std::_Exit(0);
}

// A program that handles the signals itself takes them over in the hand-over, once the start is
// complete and not before: a start that ends first never hands over.
TEST_F(StartWatchTest, TheHandOverTakesTheSignalsOnceTheStartIsComplete)
{
    EXPECT_EXIT(
        showWindowThenTerminate(programDir(), [] { std::signal(SIGTERM, &endWithStatusZero); }),
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("the start")));
    expectNoReport();

    EXPECT_EXIT(
        {
            StartWatch watch("zm_test");
            watch.OnComplete([] { std::_Exit(4); });
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), std::string(kEnded) + "signal SIGTERM\n");
}

// A write into a pipe nobody reads fails where it is made instead of ending the process.
TEST_F(StartWatchTest, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram)
{
    const std::string dir = programDir();
    EXPECT_EXIT(
        {
            BackTrace trace(dir, nullptr);
            int ends[2];
            if (pipe(ends) != 0)
                std::_Exit(8);
            ::close(ends[0]);
            const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
            std::_Exit(failed ? 0 : 9);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
