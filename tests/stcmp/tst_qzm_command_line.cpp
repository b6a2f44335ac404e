// The program qzmstcmp as the development environment starts it: command line, file checks,
// exit codes, standard output, write failures and names planted beside the code file.

#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "stcmp/qzm_files.h"
#include "stcmp/qzm_messages.h"
#include "tests/zm_planted_names.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <map>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <unistd.h>

namespace {

using namespace zm_st_test;

const QByteArray kSource = "PROGRAM P VAR x : INT; END_VAR x := 1; END_PROGRAM\n";

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProcessResult RunCompiler(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZM_PROGRAM_DIR "/qzmstcmp"), arguments);
    EXPECT_TRUE(process.waitForFinished(zm_test::Scaled(30000)));
    return {process.exitCode(), WithoutTiming(process.readAllStandardOutput()),
            process.readAllStandardError()};
}

class CommandLine : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return folder_.path() + '/' + name; }

    QTemporaryDir folder_;
};

TEST_F(CommandLine, WrongArgumentsPrintTheUsage)
{
    const QByteArray usage = QByteArray(";") + qzm::MSG_ARGUMENTS_ERROR + "\n";
    const QStringList wrong[] = {{}, {Path("in.st")}};
    for (const QStringList& arguments : wrong) {
        const ProcessResult result = RunCompiler(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out.toStdString(), usage.toStdString());
    }
}

TEST_F(CommandLine, UnknownOptionLeavesAnOldCodeFileAlone)
{
    WriteAll(Path("in.st"), kSource);
    WriteAll(Path("out"), "old code");
    const ProcessResult result = RunCompiler({Path("in.st"), Path("out"), "-l", "-L"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.startsWith(";Error arguments.\nUsage: zmstcmp "));
    EXPECT_EQ(ReadAll(Path("out")), "old code");
    EXPECT_FALSE(QFile::exists(Path("out.lst")));
}

TEST_F(CommandLine, MissingInputTouchesNothing)
{
    const ProcessResult result = RunCompiler({Path("none.st"), Path("out")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, ";A input file not found\n");
    EXPECT_FALSE(QFile::exists(Path("out")));
}

// Standard output names only which file failed its check: standard error says why and what to
// mend, for whoever runs the compiler by hand or from a script.
TEST_F(CommandLine, AFileThatFailsItsCheckIsToldWithWhyAndTheMend)
{
    WriteAll(Path("in.st"), kSource);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    QFile::link(Path("round2"), Path("round"));
    QFile::link(Path("round"), Path("round2"));
    struct
    {
        QStringList arguments;
        QString why;
    } const cases[] = {
        {{Path("none.st"), Path("out")},
         Path("none.st") + ": No such file or directory: name the "
                           "source file where it stands"},
        {{Path("folder"), Path("out")},
         Path("folder") + " is a folder: name the source file in it"},
        {{Path("round"), Path("out")},
         Path("round") + " is a symbolic link that cannot be followed "
                         "(Too many levels of symbolic links): mend "
                         "the link, or name the file itself"},
        {{Path("in.st"), Path("folder")},
         Path("folder") + " is a folder: name a file to write instead"},
        {{Path("in.st"), Path("in.st")},
         Path("in.st") + " is the source itself: name another file"},
        {{Path("in.st"), Path("none/out")},
         Path("none/out") + ": No such file or directory: make its folder, or name another"},
        {{Path("in.st"), Path("out"), "-l"}, QString()},
    };
    for (const auto& c : cases) {
        const ProcessResult result = RunCompiler(c.arguments);
        EXPECT_EQ(result.exitCode, c.why.isEmpty() ? 0 : 1) << c.why.toStdString();
        EXPECT_EQ(result.err,
                  c.why.isEmpty() ? QByteArray() : "qzmstcmp: " + c.why.toUtf8() + "\n");
    }
}

TEST_F(CommandLine, NeverWritesOverTheSource)
{
    WriteAll(Path("in.st"), kSource);
    QFile::link(Path("in.st"), Path("link"));
    struct
    {
        QStringList arguments;
        const char* message;
    } const cases[] = {
        {{Path("in.st"), Path("in.st")}, ";File open failed for output file\n"},
        {{Path("in.st"), Path("link")}, ";File open failed for output file\n"},
        {{Path("in.st"), Path("in"), "-r"}, nullptr}, // in.res is no source: builds
        {{Path("in.st.lst"), Path("in.st"), "-l"}, ";A input file not found\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = RunCompiler(c.arguments);
        if (c.message) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, c.message);
        } else {
            EXPECT_EQ(result.exitCode, 0);
        }
        EXPECT_EQ(ReadAll(Path("in.st")), kSource);
    }
    WriteAll(Path("x.lst"), kSource);
    const ProcessResult result = RunCompiler({Path("x.lst"), Path("x"), "-l"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, ";File open failed for output LST file\n");
    EXPECT_EQ(ReadAll(Path("x.lst")), kSource);
    EXPECT_FALSE(QFile::exists(Path("x")));
}

TEST_F(CommandLine, ALinkOrAPipePlantedAtAListingResultOrErrorFileIsNotWrittenThrough)
{
    // A device reached through a link is written in place (the full disk tests link /dev/full).
    using zm_planted::Kind;
    WriteAll(Path("in.st"), kSource);
    const struct
    {
        const char* option;
        const char* suffix;
    } sideFiles[] = {{"-l", ".lst"}, {"-r", ".res"}, {"-e", ".err"}};
    const struct
    {
        Kind kind;
        bool reader; // whether the test reads the pipe (a writer's open then does not wait)
    } planting[] = {{Kind::LinkToFile, false}, {Kind::Pipe, true}, {Kind::Pipe, false}};
    for (const auto& side : sideFiles) {
        for (const auto& plant : planting) {
            const QString name = Path("out") + side.suffix;
            SCOPED_TRACE(name.toStdString() + " is " + zm_planted::Name(plant.kind) +
                         (plant.kind == Kind::Pipe && !plant.reader ? " no one reads" : ""));
            zm_planted::Planted planted(plant.kind, name.toStdString(),
                                        folder_.path().toStdString());
            ASSERT_TRUE(planted.Made());
            if (!plant.reader)
                planted.CloseReader();
            const ProcessResult result = RunCompiler({Path("in.st"), Path("out"), side.option});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(planted.Damage(), "");
            EXPECT_TRUE(result.err.contains(name.toUtf8())) << result.err.toStdString();
            EXPECT_FALSE(QFile::exists(Path("out")));
        }
    }
}

TEST_F(CommandLine, ALinkPlantedAtTheCodesTemporaryNameIsNotWrittenThrough)
{
    // The temporary name carries the compiler's process number, known here in the process.
    using zm_planted::Kind;
    const QString code = Path("out");
    const QString temporary = code + '.' + QString::number(::getpid()) + QStringLiteral(".tmp");
    for (const Kind kind : {Kind::LinkToFile, Kind::LinkToNothing}) {
        SCOPED_TRACE(zm_planted::Name(kind));
        zm_planted::Planted planted(kind, temporary.toStdString(), folder_.path().toStdString());
        ASSERT_TRUE(planted.Made());
        const qzm::Flags flags;
        qzm::OutputFiles files(flags, nullptr);
        EXPECT_FALSE(files.OpenCode(code));
        files.Write(QStringLiteral("MOV 1 #A0"), qzm::TWS_CODE, false, 0, 0);
        files.CloseAll();
        EXPECT_EQ(planted.Damage(), "");
    }
}

TEST_F(CommandLine, TwoArgumentsWriteOnlyTheCodeAndItsPlaces)
{
    WriteAll(Path("in.st"), kSource);
    const ProcessResult result = RunCompiler({Path("in.st"), Path("out"), "-e", "-e"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "Brivel. ST compiler version 2.00.\nBuild successful.  Elapsed time: N ms.\n");
    // The code alone, and its source places beside it: the assignment's two lines come from
    // line 1, column 32.
    EXPECT_EQ(ReadAll(Path("out")), "PROG: P VAR: x V INT 0 MAIN: MOV 1 #A0 MOV #A0 @x RET ");
    EXPECT_EQ(ReadAll(Path("out.lines")), "LINES 1 P0.0.0,8.1.32,6.0.0 ");
    EXPECT_TRUE(QFile::exists(Path("out.err")));
    EXPECT_EQ(ReadAll(Path("out.err")), "");
    EXPECT_FALSE(QFile::exists(Path("out.lst")));
    EXPECT_FALSE(QFile::exists(Path("out.res")));
}

// The code file holds the code and nothing else: a program without functions begins with
// "PROG:", one with functions with its first unit's label, each code line followed by one blank.
TEST_F(CommandLine, TheCodeFileBeginsWithTheProgramOrItsFirstUnit)
{
    WriteAll(Path("in.st"), "PROGRAM P\nVAR X : INT; END_VAR\nX := X + 1;\nEND_PROGRAM\n");
    ASSERT_EQ(RunCompiler({Path("in.st"), Path("out")}).exitCode, 0);
    EXPECT_EQ(ReadAll(Path("out")), "PROG: P VAR: X V INT 0 MAIN: MOV @X #A0 MOV #A0 $PUSH "
                                    "MOV 1 #A0 ADD $POP #A0 MOV #A0 @X RET ");
    WriteAll(Path("in.st"), "FUNCTION Twice : INT\nVAR_ARG a : INT; END_VAR\nRESULT := a * 2;\n"
                            "END_FUNCTION\nPROGRAM P\nVAR X : INT; END_VAR\nX := Twice(3);\n"
                            "END_PROGRAM\n");
    ASSERT_EQ(RunCompiler({Path("in.st"), Path("out")}).exitCode, 0);
    EXPECT_TRUE(ReadAll(Path("out")).startsWith("Twice: RESULT V INT 0 a VA INT 0 BODY: "))
        << ReadAll(Path("out")).constData();
    // The places of the call's lines (line 7) stand beside the code.
    EXPECT_TRUE(ReadAll(Path("out.lines")).startsWith("LINES 1 P0.0.0,"));
    EXPECT_TRUE(ReadAll(Path("out.lines")).contains(".7.1,"));
}

TEST_F(CommandLine, FailedBuildLeavesNoCodeFile)
{
    WriteAll(Path("in.st"), "PROGRAM P VAR x : INT; END_VAR x := ; END_PROGRAM\n");
    const QStringList failing[] = {{Path("in.st"), Path("out"), "-r"},
                                   {folder_.path(), Path("out"), "-r"}}; // a folder as source
    for (const QStringList& arguments : failing) {
        WriteAll(Path("out"), "old code");
        WriteAll(Path("out.lines"), "LINES 1 P0.1.1 ");
        const ProcessResult result = RunCompiler(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.contains("Error: Line ")) << result.out.toStdString();
        EXPECT_FALSE(QFile::exists(Path("out")));
        // Nor the places of an earlier build, which no code of this one could have.
        EXPECT_FALSE(QFile::exists(Path("out.lines")));
    }
    // The result file keeps what was written up to the error.
    EXPECT_EQ(ReadAll(Path("out.res")).left(34), "Brivel. ST compiler version 2.00.\n");
}

TEST_F(CommandLine, UnwritableOutputFolderFails)
{
    WriteAll(Path("in.st"), kSource);
    const ProcessResult result = RunCompiler({Path("in.st"), Path("missing/out")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, ";File open failed for output file\n");
}

TEST_F(CommandLine, FullDiskFailsTheBuild)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    WriteAll(Path("in.st"), kSource);
    // The code file itself on a full disk.
    ProcessResult result = RunCompiler({Path("in.st"), "/dev/full"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("Error: Line ")) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(": A problem writing output file\n"));
    EXPECT_TRUE(QFileInfo("/dev/full").exists());

    // The result file on a full disk: the build fails and leaves no code file.
    QFile::link("/dev/full", Path("out.res"));
    result = RunCompiler({Path("in.st"), Path("out"), "-r"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains(": A problem writing output file\n"));
    EXPECT_FALSE(QFile::exists(Path("out")));
}

TEST_F(CommandLine, LargeProgramFailsOnFullDiskWhileCompiling)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    QByteArray body;
    for (int i = 0; i < 5000; ++i)
        body += "x := x + " + QByteArray::number(i % 100) + ";\n";
    WriteAll(Path("in.st"), Program("x : INT := 0;", body));
    QFile::link("/dev/full", Path("out.lst"));
    const ProcessResult result = RunCompiler({Path("in.st"), Path("out"), "-l", "-r"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains(": A problem writing output file\n"));
    EXPECT_FALSE(QFile::exists(Path("out")));
    // The result file ends with the error, not with a success line.
    const QByteArray res = ReadAll(Path("out.res"));
    EXPECT_FALSE(res.contains("Build successful."));
    EXPECT_TRUE(res.endsWith(": A problem writing output file\n"));
}

// Nesting that once ran the program out of stack ends with a message, and the failed build
// leaves no code file, neither the old one nor one cut short, and nothing under another name.
TEST_F(CommandLine, DeepNestingFailsWithAMessage)
{
    QByteArray ifs;
    for (int i = 0; i < 100000; ++i)
        ifs += "IF x < 5 THEN\n";
    for (int i = 0; i < 100000; ++i)
        ifs += "END_IF;\n";
    const QByteArray sources[] = {
        Program("x : INT;", "x := " + QByteArray(10000, '(') + "1" + QByteArray(10000, ')') + ";"),
        Program("x : INT;", ifs)};
    for (const QByteArray& source : sources) {
        WriteAll(Path("in.st"), source);
        WriteAll(Path("out"), "old code");
        const ProcessResult result = RunCompiler({Path("in.st"), Path("out"), "-r", "-e"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.contains(": Nesting deeper than 128 levels\n"))
            << result.out.right(300).toStdString();
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files),
                  QStringList({"in.st", "out.err", "out.res"}));
    }
}

} // namespace

namespace {

// Two builds into one output at once (a script and an engineer, or one started twice): the second
// empties the listing, result and error files while the first is still writing them, so each
// file would hold its text with the rest of the other's after it. The first shows its code on
// standard output ("-s") into a pipe nobody reads until the second has had its turn: it stops
// there half-way through its listing on any machine. The second then waits, saying so, and every
// file is one build's whole.
TEST_F(CommandLine, TwoBuildsIntoOneOutputLeaveEachFileWholeFromOneBuild)
{
    const QStringList options = {"-l", "-r", "-e"};
    const QByteArray sources[] = {LargeProgram(20000), kSource};
    const char* const suffixes[] = {"", ".lst", ".res", ".err"};
    // What each build writes alone.
    std::vector<std::map<QString, QByteArray>> alone;
    for (const QByteArray& source : sources) {
        QTemporaryDir own;
        WriteAll(own.filePath("in.st"), source);
        const ProcessResult result =
            RunCompiler(QStringList{own.filePath("in.st"), own.filePath("out")} + options);
        ASSERT_EQ(result.exitCode, 0);
        alone.emplace_back();
        for (const char* suffix : suffixes)
            alone.back()[suffix] =
                WithoutTiming(ReadAll(own.filePath(QStringLiteral("out") + suffix)));
    }
    WriteAll(Path("first.st"), sources[0]);
    WriteAll(Path("second.st"), sources[1]);

    int console[2];
    ASSERT_EQ(::pipe2(console, O_CLOEXEC), 0);
    // Half of what the first shows of its code, so that it stops with its listing half written.
    const int capacity =
        ::fcntl(console[0], F_SETPIPE_SZ, 1 << 20) >= 0 ? ::fcntl(console[0], F_GETPIPE_SZ) : -1;
    ASSERT_GT(capacity, 0);
    ASSERT_LT(capacity, alone[0][".lst"].size() / 2);
    const std::string program = ZM_PROGRAM_DIR "/qzmstcmp";
    const std::string firstSource = QFile::encodeName(Path("first.st")).toStdString();
    const std::string output = QFile::encodeName(Path("out")).toStdString();
    std::vector<std::string> words = {program, firstSource, output, "-s"};
    for (const QString& option : options)
        words.push_back(option.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, console[1], STDOUT_FILENO);
    pid_t first = -1;
    ASSERT_EQ(::posix_spawn(&first, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(console[1]);
    // A check that ends the test early ends the first build too.
    struct Reaper
    {
        pid_t& pid;
        int& fd;
        ~Reaper()
        {
            if (fd >= 0)
                ::close(fd);
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                ::waitpid(pid, nullptr, 0);
        }
    } reaper{first, console[0]};
    // Full: the first waits on its standard output.
    int waiting = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && ::ioctl(console[0], FIONREAD, &waiting) == 0 &&
           waiting < capacity)
        QThread::msleep(5);
    ASSERT_EQ(waiting, capacity);
    const qint64 begun = QFileInfo(Path("out.lst")).size();
    EXPECT_GT(begun, 0);
    EXPECT_LT(begun, alone[0][".lst"].size());

    QProcess second;
    second.start(QStringLiteral(ZM_PROGRAM_DIR "/qzmstcmp"),
                 QStringList{Path("second.st"), Path("out")} + options);
    QByteArray secondError;
    clock.restart();
    while (second.state() != QProcess::NotRunning && !secondError.contains("waiting") &&
           clock.elapsed() < 60000) {
        second.waitForReadyRead(zm_test::Scaled(100));
        secondError += second.readAllStandardError();
    }
    // The first goes on once its output is read.
    char block[65536];
    while (::read(console[0], block, sizeof block) > 0) {
    }
    int status = -1;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    first = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(second.state() == QProcess::NotRunning ||
                second.waitForFinished(zm_test::Scaled(60000)));
    secondError += second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(secondError.contains(QFile::encodeName(Path("out.lst")) +
                                     " is being written by another build: waiting for its end"))
        << secondError.toStdString();
    // The side files are the second's, written after the first's; the code, renamed into place
    // whole by each, is either's.
    for (const char* suffix : suffixes) {
        const QString name = Path("out") + suffix;
        SCOPED_TRACE(name.toStdString());
        // Read as bytes first: the timing's text form would end at a zero byte.
        const QByteArray bytes = ReadAll(name);
        const QByteArray written = WithoutTiming(bytes);
        const bool whole = !bytes.contains('\0') && (written == alone[1][suffix] ||
                                                     (*suffix == 0 && written == alone[0][""]));
        EXPECT_TRUE(whole) << bytes.size() << " bytes: " << bytes.left(200).toStdString();
    }
}

// Run from a script whose reader of the screen output has gone (`qzmstcmp ... -s | head -1`):
// SIGPIPE at the first full buffer ended the compiler midway, leaving its code file's temporary
// copy, the listing emptied and no code. Both files come whole, as a build without the screen
// output writes them.
TEST_F(CommandLine, AScreenOutputNobodyReadsLeavesTheFilesWhole)
{
    WriteAll(Path("in.st"), LargeProgram(2000));
    ASSERT_TRUE(QDir().mkdir(Path("alone")));
    ASSERT_EQ(RunCompiler({Path("in.st"), Path("alone/out"), "-l"}).exitCode, 0);

    int unread[2];
    ASSERT_EQ(::pipe2(unread, O_CLOEXEC), 0);
    ::close(unread[0]);
    std::vector<std::string> words = {ZM_PROGRAM_DIR "/qzmstcmp",
                                      QFile::encodeName(Path("in.st")).toStdString(),
                                      QFile::encodeName(Path("out")).toStdString(), "-s", "-l"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, unread[1], STDOUT_FILENO);
    pid_t compiler = -1;
    ASSERT_EQ(::posix_spawn(&compiler, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(unread[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(compiler, &status, 0), compiler);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(Path("out")), ReadAll(Path("alone/out")));
    EXPECT_EQ(ReadAll(Path("out.lst")), ReadAll(Path("alone/out.lst")));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).join(' '),
              QStringLiteral("in.st out out.lines out.lst"));
}

// Started with umask 000, the compiler made its code file writable by every account, which could
// then change the program a station runs. Write for others is taken out of the mask, and
// standard error says so.
TEST_F(CommandLine, AMaskLettingEveryAccountWriteLeavesNoFileTheyMayWrite)
{
    WriteAll(Path("in.st"), kSource);
    QProcess process;
    process.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("umask 000; exec \"$@\""),
                   QStringLiteral("sh"), QStringLiteral(ZM_PROGRAM_DIR "/qzmstcmp"), Path("in.st"),
                   Path("out"), "-l", "-r", "-e"});
    ASSERT_TRUE(process.waitForFinished(zm_test::Scaled(30000)));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains(
        "qzmstcmp: the file mode mask 0000 lets every account write the files this program "
        "makes; 0002 is used."));
    for (const char* name : {"out", "out.lst", "out.res", "out.err"}) {
        ASSERT_TRUE(QFile::exists(Path(name))) << name;
        EXPECT_FALSE(QFileInfo(Path(name)).permissions() & QFile::WriteOther) << name;
    }
}

TEST_F(CommandLine, TenThousandLinesCompileWellInTime)
{
    const QByteArray source = LargeProgram(10000);
    ASSERT_GE(source.count('\n'), 10000);
    WriteAll(Path("in.st"), source);
    QElapsedTimer clock;
    clock.start();
    const ProcessResult result =
        RunCompiler({Path("in.st"), Path("out"), "-l", "-m", "-i", "-n", "-r", "-e"});
    EXPECT_EQ(result.exitCode, 0) << result.out.left(2000).toStdString();
    // The development environment waits 30 s for the compiler: the time is a figure for the
    // benchmarks (bench_qzm_st_cmp), where the machine is not shared.
    RecordProperty("compile_ms", static_cast<int>(clock.elapsed()));
    EXPECT_TRUE(ReadAll(Path("out")).endsWith("RET "));
}

} // namespace
