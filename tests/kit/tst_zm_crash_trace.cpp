// The crash trace: its path parts, the frame lines of the report, the log folder at start, and a
// crashing child process that leaves its report on standard error and in the log folder.

#include "kit/zm_crash_trace.h"

#include "zm_common/process/zm_assert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

void crashWith(const std::string& programDir, int signum)
{
    BackTrace trace(programDir, nullptr);
    if (signum == SIGABRT)
        abort();
    raise(signum);
}

TEST(CrashTracePathTest, PathNameAndExtension)
{
    const struct
    {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/opt/a.b/zm.log", "/opt/a.b/", "zm", ".log"},
        {"/opt/a.b/", "/opt/a.b/", "", ".b/"},
        {"C:\\zm\\prog.exe", "C:\\zm\\", "prog", ".exe"},
        {"name", "", "name", ""},
        {"/opt/LOG/", "/opt/LOG/", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BackTrace::GetPath(c.path), c.folder) << c.path;
        EXPECT_EQ(BackTrace::GetName(c.path), c.name) << c.path;
        EXPECT_EQ(BackTrace::GetExtension(c.path), c.extension) << c.path;
    }
}

TEST(CrashTraceFrameTest, SymbolStringsBecomeReportLines)
{
    const struct
    {
        const char* symbol;
        const char* line;
    } cases[] = {
        {"libexample.so(_ZN7QObject5eventEP6QEvent+0x1a) [0x40]",
         "  libexample.so : QObject::event(QEvent*)+0x1a"},
        {"libc.so.6(abort+0x12b) [0x40]", "  libc.so.6 : abort()+0x12b"},
        {"prog(+0x1234) [0x40]", "  prog : ()+0x1234"},
        {"prog() [0x40]", "  prog() [0x40]"},
        {"[0x40]", "  [0x40]"},
        // A "(" after the last "+" does not split.
        {"a+b(c) [0x40]", "  a+b(c) [0x40]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCrashTrace::FormatFrame(c.symbol), c.line) << c.symbol;
}

TEST(CrashTraceFolderTest, MissingLogFolderIsCreatedAndAnExistingOneKept)
{
    QTemporaryDir dir;
    const std::string programDir = dir.path().toStdString();
    {
        BackTrace trace(programDir, nullptr);
        EXPECT_EQ(trace.LogFolder(), programDir + "/LOG/");
        EXPECT_TRUE(QDir(dir.path() + "/LOG").exists());
    }
    QFile marker(dir.path() + "/LOG/kept.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    BackTrace again(programDir, nullptr);
    EXPECT_TRUE(marker.exists());
}

// A program folder that takes no files (an installed package, a shared build) sends the crash
// traces to the user's state folder; only when that fails too is there no crash trace.
TEST(CrashTraceFolderTest, LogFolderGoesToTheUsersStateFolderWhenTheProgramFolderRefuses)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::string programDir = (dir.path() + "/file").toStdString();
    const std::string state = (dir.path() + "/state").toStdString();
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string kept = old ? old : "";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    {
        BackTrace trace(programDir, nullptr);
        EXPECT_EQ(trace.LogFolder(), state + "/zm_scada/LOG/");
        EXPECT_TRUE(QDir(QString::fromStdString(state + "/zm_scada/LOG")).exists());
    }
    // The state folder cannot be made either.
    setenv("XDG_STATE_HOME", programDir.c_str(), 1);
    try {
        BackTrace trace(programDir, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create directory: " + programDir +
                                             "/LOG: Not a directory; " + programDir +
                                             "/zm_scada: Not a directory");
    }
    if (old)
        setenv("XDG_STATE_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST(CrashTraceFileTest, FileNameFromStampAndStem)
{
    EXPECT_EQ(QCrashTrace::CrashFileName("/p/LOG/", "05-03-21 14_07_09.042"),
              "/p/LOG/05-03-21 14_07_09.042_crash_.log");
    EXPECT_EQ(QCrashTrace::CrashFileName("/p/LOG/rtm", "05-03-21 14_07_09.042"),
              "/p/LOG/05-03-21 14_07_09.042_crash_rtm.log");
}

TEST(CrashTraceFileTest, StampIsTheLocalTimeFromTheClockAndTheInstalledOffset)
{
    const struct
    {
        long long seconds;
        long milliseconds;
        long offset;
        const char* stamp;
    } cases[] = {
        {0, 0, 0, "01-01-70 00_00_00.000"},
        {1709251199, 999, 0, "29-02-24 23_59_59.999"},
        // Three hours east: the next day, in March of a leap year.
        {1709251199, 999, 3 * 3600, "01-03-24 02_59_59.999"},
        // Five hours west of the epoch: the last evening of 1969.
        {0, 42, -5 * 3600, "31-12-69 19_00_00.042"},
        {951825600, 7, 0, "29-02-00 12_00_00.007"},
        {4102444800LL, 0, 0, "01-01-00 00_00_00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCrashTrace::CrashStamp(c.seconds, c.milliseconds, c.offset), c.stamp)
            << c.seconds << " " << c.offset;
}

// The one report file in the log folder, as lines.
QStringList reportLines(const QString& programDir)
{
    const QStringList files = QDir(programDir + "/LOG").entryList(QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
    if (files.size() != 1)
        return {};
    static const QRegularExpression name(
        QStringLiteral("^\\d\\d-\\d\\d-\\d\\d \\d\\d_\\d\\d_\\d\\d\\.\\d\\d\\d_crash_\\.log$"));
    EXPECT_TRUE(name.match(files.first()).hasMatch()) << files.first().toStdString();
    QFile file(programDir + "/LOG/" + files.first());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void failInThrowMode(int value)
{
    try {
        ZM_ASSERT(value == 42);
    } catch (const Zm::AssertionFailure&) {
    }
}

// BackTrace makes the crash trace the recorder of assertions the program survives: one file per
// place in the log folder, with the text and the stack of the failing thread.
TEST(CrashTraceAssertionTest, ASurvivedAssertionLeavesOneFileWithItsTextAndStack)
{
    QTemporaryDir dir;
    Zm::ForgetAssertionPlaces();
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
    {
        BackTrace trace(dir.path().toStdString(), nullptr, "rtm");
        failInThrowMode(1);
        failInThrowMode(2);
    }
    failInThrowMode(3); // without BackTrace: nothing more is recorded
    Zm::SetAssertionMode(Zm::AssertionMode::Abort);
    Zm::ForgetAssertionPlaces();

    const QStringList files = QDir(dir.path() + "/LOG").entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    const QRegularExpression name(
        QStringLiteral("^\\d\\d-\\d\\d-\\d\\d \\d\\d_\\d\\d_\\d\\d\\.\\d\\d\\d_assert_\\.log$"));
    EXPECT_TRUE(name.match(files.first()).hasMatch()) << files.first().toStdString();
    QFile file(dir.path() + "/LOG/" + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("ASSERT failure: \"value == 42\" in file ")))
        << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("----- Stack_Back_Trace: -----"));
    EXPECT_EQ(lines.last(), QString(27, QLatin1Char('-')));
    // Outside a signal handler the frames are demangled.
    EXPECT_TRUE(lines.join('\n').contains(
        QStringLiteral("libzm_common.so : Zm::assertionFailed(char const*, char const*, int)+")))
        << lines.join('\n').toStdString();
}

// The child is forked where the death test stands, so it writes into the parent's folder. The
// test program starts no threads of its own, which makes the fork safe.
void expectCrashReport(int signum)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    QTemporaryDir dir;
    const std::string programDir = dir.path().toStdString();
    const std::string expected =
        "crash signal signum=" + std::to_string(signum) + "\n----- Stack_Back_Trace: -----\n";
    EXPECT_EXIT(crashWith(programDir, signum), ::testing::ExitedWithCode(3), expected);

    const QStringList lines = reportLines(dir.path());
    ASSERT_GE(lines.size(), 4) << signum;
    EXPECT_EQ(lines.first().toStdString(), "crash signal signum=" + std::to_string(signum));
    EXPECT_EQ(lines.at(1), QStringLiteral("----- Stack_Back_Trace: -----"));
    EXPECT_EQ(lines.last(), QString(27, QLatin1Char('-')));
    for (int i = 2; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("  "))) << lines.at(i).toStdString();
    // The frames are symbolised: module " : " function "()+" offset; names stay mangled, since
    // demangling allocates.
    const QString report = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("libc.so.6 : "))) << report.toStdString();
}

TEST(CrashTraceDeathTest, SegmentationFaultEndsWithStatus3AndAReport)
{
    expectCrashReport(SIGSEGV);
}

TEST(CrashTraceDeathTest, AbortEndsWithStatus3AndAReport)
{
    expectCrashReport(SIGABRT);
}

// A bus error, an arithmetic trap or an illegal instruction is reported as a fault is.
TEST(CrashTraceDeathTest, OtherFaultSignalsEndWithStatus3AndAReport)
{
    for (const int signum : {SIGBUS, SIGFPE, SIGILL})
        expectCrashReport(signum);
}

TEST(CrashTraceDeathTest, WithoutBackTraceTheReportGoesToStandardErrorOnly)
{
    // Re-run from the start in a fresh process, where no earlier test installed a crash path.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            QCrashTrace::getInstance();
            raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(3), "crash signal signum=11\n----- Stack_Back_Trace: -----\n");
}

} // namespace
