// The shared file logger: the line format, levels, the fresh start of every file at the first
// line of a process with the last run's file kept as the backup, the line limit, several
// processes on one log name, a file rotated away meanwhile, a name planted meanwhile, the files
// kept from other users, dropped lines and concurrent writers.

#include "zm_common/process/zm_file_logger.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_other_user.h"
#include "tests/zm_planted_names.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace zm_file_logger;

namespace {

std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> result;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// The lines' texts, without the time stamp and level.
std::vector<std::string> texts(const std::string& path)
{
    std::vector<std::string> result;
    for (const std::string& line : lines(path))
        result.push_back(line.size() > 33 ? line.substr(33) : std::string());
    return result;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// text against a pattern in which 'd' stands for any digit.
bool matches(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                              : text[i] != pattern[i])
            return false;
    return true;
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Another process writing through the logger (zm_file_logger_writer_helper): one line per
// write, answered with the file it went to.
class Writer
{
public:
    explicit Writer(const std::string& path)
    {
        zm_test::other_user_detail::ensureApplication();
        m_process.start(QStringLiteral(ZM_HELPER_PATH), {QString::fromStdString(path)});
        m_process.waitForStarted(zm_test::Scaled(30000));
    }
    ~Writer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(zm_test::Scaled(30000)))
            kill();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The file text went to; empty when the writer did not answer.
    std::string write(const std::string& text)
    {
        m_process.write(QByteArray::fromStdString(text + "\n"));
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(zm_test::Scaled(30000)))
                return std::string();
        const QByteArray answer = m_process.readLine().trimmed();
        return answer.startsWith("ok ") ? answer.mid(3).toStdString() : std::string();
    }
    // Ends it with SIGKILL, its log still open and locked.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(zm_test::Scaled(30000));
    }

private:
    QProcess m_process;
};

class FileLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("plugin.log")).toStdString();
    }
    void TearDown() override { LogFilePool::Clear(); }

    QTemporaryDir folder;
    std::string path;
};

TEST(FileLoggerLevels, Names)
{
    EXPECT_EQ(toString(DISABLE), "DISABLE");
    EXPECT_EQ(toString(ERROR), "ERROR");
    EXPECT_EQ(toString(WARNING), "WARNING");
    EXPECT_EQ(toString(INFO), "INFO");
    EXPECT_EQ(toString(DEBUG), "DEBUG");
    EXPECT_EQ(toString(static_cast<ENLogLevel>(9)), "UNKNOWN");
}

TEST_F(FileLoggerTest, LineHasTheTimeStampAndTheLevelPaddedTo33Characters)
{
    Log(INFO, path) << "Start session " << 42 << " " << 1.5;
    Log(ERROR, path) << "Failed";
    Log(WARNING, path) << "Careful";
    const auto written = lines(path);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_TRUE(matches(written[0].substr(0, 24), "dd.dd.dddd dd:dd:dd:ddd ")) << written[0];
    EXPECT_EQ(written[0].substr(24), "INFO:    Start session 42 1.5");
    EXPECT_EQ(written[1].substr(24), "ERROR:   Failed");
    EXPECT_EQ(written[2].substr(24), "WARNING: Careful");
}

TEST_F(FileLoggerTest, DebugLinesAreNotWrittenAtTheDefaultLevel)
{
    Log(DEBUG, path) << "hidden";
    Log(INFO, path) << "shown";
    ASSERT_EQ(lines(path).size(), 1u);
    LogFilePool::GetLogger(path)->SetLevel(DEBUG);
    Log(DEBUG, path) << "now shown";
    EXPECT_EQ(lines(path).size(), 2u);
    LogFilePool::GetLogger(path)->SetLevel(DISABLE);
    Log(ERROR, path) << "dropped";
    EXPECT_EQ(lines(path).size(), 2u);
}

// Each text, followed by a plain record, as the lines' texts the file then holds: a text ends at
// an embedded NUL but keeps its line to itself.
TEST_F(FileLoggerTest, EveryTextIsOneRecordAndTheNextOneStartsALineOfItsOwn)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {"", "next"}},
        {std::string("cut\0off", 7), {"cut", "next"}},
    };
    for (const Case& c : cases) {
        LogFilePool::Clear();
        std::remove(path.c_str());
        Log(INFO, path) << c.text;
        Log(INFO, path) << "next";
        EXPECT_EQ(texts(path), c.expected) << "text of " << c.text.size() << " bytes";
        EXPECT_EQ(lines(path).front().size(), 33u + c.expected.front().size());
    }
}

// Spellings of one path with repeated separators or "." are that path's log: one file, no
// numbered sibling as though another process held it. ".." is another name.
// A disk that takes a line only in part, then none (full, or a file size limit, met here as
// EFBIG): no part of a line stays to run into the next one, standard error hears once which
// file, why and where to make room, and once there is room the lines go on whole.
TEST_F(FileLoggerTest, LinesTheDiskCannotTakeAreDroppedWholeAndToldOnce)
{
    // Longer than what standard error says, which the test catches in a file under the limit.
    const std::string earlier(300, 'b');
    Log(INFO, path) << earlier;
    const QFileInfo written(QString::fromStdString(path));
    testing::internal::CaptureStderr();
    {
        zm_test::FileSizeLimit limit(rlim_t(written.size()) + 50);
        ASSERT_TRUE(limit.Set());
        for (int i = 0; i < 3; ++i)
            Log(INFO, path) << "while full " << i << ' ' << std::string(40, 'x');
    }
    const std::string told = testing::internal::GetCapturedStderr();
    Log(INFO, path) << "after";
    EXPECT_EQ(texts(path), (std::vector<std::string>{earlier, "after"}));
    const std::string expected = "The log file " + path +
                                 " cannot be written, its lines are dropped: File too large. Free "
                                 "space in " +
                                 folder.path().toStdString() + " or raise the file size limit.\n";
    EXPECT_EQ(told, expected);
}

TEST_F(FileLoggerTest, SpellingsOfOnePathWriteOneLog)
{
    const std::string dir = folder.path().toStdString();
    const std::string spellings[] = {dir + "/plugin.log", dir + "//plugin.log",
                                     dir + "/./plugin.log", dir + "/.//plugin.log"};
    for (const std::string& name : spellings) {
        Log(INFO, name) << name.size();
        EXPECT_EQ(LogFilePool::GetLogger(name), LogFilePool::GetLogger(path)) << name;
    }
    std::vector<std::string> expected;
    for (const std::string& name : spellings)
        expected.push_back(std::to_string(name.size()));
    EXPECT_EQ(texts(path), expected);
    EXPECT_FALSE(exists(dir + "/plugin-2.log"));
    EXPECT_NE(LogFilePool::GetLogger(dir + "/sub/../plugin.log"), LogFilePool::GetLogger(path));
}

TEST_F(FileLoggerTest, FirstLineOfAProcessKeepsTheLastRunsFileAsTheOneBackup)
{
    writeFile(path, "last run, which crashed\n");
    writeFile(path + ".bak", "the run before\n");
    Log(INFO, path) << "new";
    EXPECT_EQ(lines(path).size(), 1u);
    EXPECT_EQ(lines(path + ".bak"), std::vector<std::string>{"last run, which crashed"});
    Log(INFO, path) << "appended";
    EXPECT_EQ(lines(path).size(), 2u);
    EXPECT_EQ(lines(path + ".bak").size(), 1u);

    // The next run: this run's file becomes the backup in its turn.
    LogFilePool::Clear();
    Log(INFO, path) << "third run";
    EXPECT_EQ(lines(path).size(), 1u);
    EXPECT_EQ(lines(path + ".bak").size(), 2u);
}

TEST_F(FileLoggerTest, WithoutAnEarlierFileTheFirstLineLeavesTheBackupAlone)
{
    writeFile(path + ".bak", "kept\n");
    Log(INFO, path) << "new";
    EXPECT_EQ(lines(path + ".bak"), std::vector<std::string>{"kept"});
}

TEST_F(FileLoggerTest, FileReachingItsLimitBecomesTheBackupWithTheLineThatReachedIt)
{
    for (const int limit : {kPluginLineLimit, kProgramLineLimit}) {
        SCOPED_TRACE(limit);
        const std::string name = path + std::to_string(limit);
        writeFile(name, "last run\n");
        for (int i = 0; i < limit; ++i)
            Log(INFO, name, limit) << "line " << i;
        EXPECT_TRUE(lines(name).empty());
        const auto kept = texts(name + ".bak");
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(limit));
        EXPECT_EQ(kept.front(), "line 0");
        EXPECT_EQ(kept.back(), "line " + std::to_string(limit - 1));
        Log(INFO, name) << "after";
        EXPECT_EQ(texts(name), std::vector<std::string>{"after"});
        EXPECT_EQ(texts(name + ".bak").size(), static_cast<std::size_t>(limit));
    }
}

TEST_F(FileLoggerTest, ProgramFilesKeepTheLongerLimitAndResetClearsTheFile)
{
    for (int i = 0; i < kPluginLineLimit + 1; ++i)
        Log(INFO, path, kProgramLineLimit) << "line";
    EXPECT_EQ(lines(path).size(), static_cast<std::size_t>(kPluginLineLimit + 1));
    LogFilePool::output(path, INFO, "fresh\n", false, true, true);
    EXPECT_EQ(lines(path).size(), 1u);
    LogFilePool::GetLogger(path)->SetMaxStringCount(-1);
    for (int i = 0; i < kProgramLineLimit; ++i)
        Log(INFO, path) << "line";
    EXPECT_EQ(lines(path).size(), static_cast<std::size_t>(kProgramLineLimit + 1));
}

TEST_F(FileLoggerTest, AFileRenamedOrDeletedMeanwhileIsBegunAgainUnderItsPath)
{
    Log(INFO, path) << "first";
    // Rotated away by someone else: the next line goes to a new file under the path.
    ASSERT_EQ(std::rename(path.c_str(), (path + ".1").c_str()), 0);
    Log(INFO, path) << "second";
    ASSERT_EQ(lines(path).size(), 1u);
    EXPECT_EQ(lines(path)[0].substr(33), "second");
    ASSERT_EQ(lines(path + ".1").size(), 1u);
    EXPECT_EQ(lines(path + ".1")[0].substr(33), "first");
    // Deleted: the same.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    Log(INFO, path) << "third";
    ASSERT_EQ(lines(path).size(), 1u);
    EXPECT_EQ(lines(path)[0].substr(33), "third");
    Log(INFO, path) << "fourth";
    EXPECT_EQ(lines(path).size(), 2u);
}

// Stations started from one program folder write the same log names: each running process
// keeps a file of its own that no other renames, deletes or writes into, and a name becomes
// free again when its process ends, killed included.
TEST_F(FileLoggerTest, EveryRunningProcessKeepsItsOwnLogAndNoneTouchesAnothers)
{
    const auto sibling = [this](int number) {
        return folder.filePath(QStringLiteral("plugin-%1.log").arg(number)).toStdString();
    };
    writeFile(path, "an earlier run\n");
    Writer first(path);
    ASSERT_EQ(first.write("first 1"), path);
    Writer second(path);
    EXPECT_EQ(second.write("second 1"), sibling(2));
    EXPECT_EQ(first.write("first 2"), path);
    {
        Writer third(path);
        EXPECT_EQ(third.write("third 1"), sibling(3));
    }
    Writer fourth(path);
    EXPECT_EQ(fourth.write("fourth 1"), sibling(3));
    EXPECT_EQ(second.write("second 2"), sibling(2));

    EXPECT_EQ(texts(path), (std::vector<std::string>{"first 1", "first 2"}));
    EXPECT_EQ(lines(path + ".bak"), std::vector<std::string>{"an earlier run"});
    EXPECT_EQ(texts(sibling(2)), (std::vector<std::string>{"second 1", "second 2"}));
    EXPECT_EQ(texts(sibling(3)), std::vector<std::string>{"fourth 1"});
    EXPECT_EQ(texts(sibling(3) + ".bak"), std::vector<std::string>{"third 1"});

    // Killed holding its file: the next process takes the name, the killed run's log as backup.
    first.kill();
    Writer next(path);
    EXPECT_EQ(next.write("next 1"), path);
    EXPECT_EQ(texts(path), std::vector<std::string>{"next 1"});
    EXPECT_EQ(texts(path + ".bak"), (std::vector<std::string>{"first 1", "first 2"}));
}

TEST_F(FileLoggerTest, ANamePlantedWhileTheFileIsOpenIsNotWrittenThrough)
{
    // The first line of a run moves whatever stands at the name aside; a thing planted after it
    // is met when the next line opens the name again.
    using zm_planted::Kind;
    const struct
    {
        Kind kind;
        bool reader; // whether the test reads the pipe (a writer's open then does not wait)
    } cases[] = {{Kind::LinkToFile, false},
                 {Kind::LinkToNothing, false},
                 {Kind::Pipe, true},
                 {Kind::Pipe, false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(zm_planted::Name(c.kind)) +
                     (c.kind == Kind::Pipe && !c.reader ? " no one reads" : ""));
        const std::string name = path + std::to_string(++index);
        Log(INFO, name) << "first";
        zm_planted::Planted planted(c.kind, name, folder.path().toStdString());
        ASSERT_TRUE(planted.Made());
        if (!c.reader)
            planted.CloseReader();
        std::future<void> written =
            std::async(std::launch::async, [&name] { Log(INFO, name) << "second"; });
        // The line is dropped at once; the bound only ends a writer that waits on the pipe.
        const bool waited = written.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
        planted.Release();
        written.get();
        EXPECT_FALSE(waited) << "the logger waited on the pipe";
        EXPECT_EQ(planted.Damage(), "");
    }
}

// The lines tell what the operators did: whatever the user's file mask, no other user reads the
// file, its backup (an older run's file open to all) or a file open to all that takes its place
// during the run, as a real process of another user finds.
TEST_F(FileLoggerTest, NoOtherUserReadsTheFileOrItsBackup)
{
    QTemporaryDir shared(QStringLiteral("/tmp/zm_file_logger.XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const std::string log = shared.filePath(QStringLiteral("station.log")).toStdString();
    const std::string openToAll = shared.filePath(QStringLiteral("other.txt")).toStdString();
    for (const std::string& name : {log, openToAll}) {
        writeFile(name, "an older run's lines\n");
        ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    }
    const mode_t mask = ::umask(0);
    Log(INFO, log) << "operator Ivanov set the pump to 5";
    // Replaced meanwhile by a file open to all: the next line goes into it, kept from others.
    const std::string backup = log + ".bak";
    writeFile(log + ".new", "");
    ASSERT_EQ(::chmod((log + ".new").c_str(), 0644), 0);
    ASSERT_EQ(std::rename((log + ".new").c_str(), log.c_str()), 0);
    Log(INFO, log) << "operator Ivanov stopped the pump";
    ::umask(mask);
    EXPECT_EQ(lines(log).size(), 1u);

    for (const std::string& name : {log, backup}) {
        struct stat info;
        ASSERT_EQ(::stat(name.c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0640u) << name;
    }
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    ASSERT_TRUE(zm_test::OtherUserReads(QString::fromStdString(openToAll)))
        << "the other user reaches the folder";
    EXPECT_FALSE(zm_test::OtherUserReads(QString::fromStdString(log)));
    EXPECT_FALSE(zm_test::OtherUserReads(QString::fromStdString(backup)));
}

TEST_F(FileLoggerTest, LinesForAnEmptyOrUnwritablePathAreDropped)
{
    Log(INFO, "") << "nowhere";
    const std::string missingFolder = folder.filePath(QStringLiteral("none/x.log")).toStdString();
    Log(INFO, missingFolder) << "dropped";
    EXPECT_FALSE(exists(missingFolder));
    Log(INFO, folder.path().toStdString()) << "a folder";
    EXPECT_EQ(LogFilePool::GetLogger(""), nullptr);
    // The error logger discards what is sent to it.
    Log(ERROR, kErrorLoggerName) << "discarded";
    EXPECT_FALSE(exists(kErrorLoggerName));
}

TEST_F(FileLoggerTest, ConcurrentWritersNeverMixTheirLines)
{
    LogFilePool::GetLogger(path, -1);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                Log(INFO, path) << "writer " << t << " line " << i;
        });
    for (auto& writer : writers)
        writer.join();
    const auto written = lines(path);
    ASSERT_EQ(written.size(), 400u);
    for (const auto& text : written) {
        const std::string message = text.substr(33);
        EXPECT_TRUE(matches(message, "writer d line d") || matches(message, "writer d line dd") ||
                    matches(message, "writer d line ddd"))
            << text;
    }
}

} // namespace
