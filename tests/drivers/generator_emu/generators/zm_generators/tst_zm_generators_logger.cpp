// The generator plug-in's logger, built into the test from its source: levels, line format,
// rotation by size and a file no other user reads.

#include "drivers/generator_emu/generators/zm_generators/zm_generators_logger.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_other_user.h"
#include "tests/zm_planted_names.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

using zmgenerators::Logger;

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether line is a time stamp "YYYY-MM-DD hh:mm:ss.zzz" followed by rest.
bool isStamped(const std::string& line, const std::string& rest)
{
    const std::string shape = "0000-00-00 00:00:00.000";
    if (line.size() != shape.size() + rest.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i])
            return false;
    }
    return line.compare(shape.size(), std::string::npos, rest) == 0;
}

class ZMGeneratorsLogger : public testing::Test
{
protected:
    ZMSingletonReset<Logger> m_logger;
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath("gen.log").toStdString();
    }

    QTemporaryDir m_folder;
    std::string m_path;
};

TEST_F(ZMGeneratorsLogger, LevelDecidesWhatIsWritten)
{
    struct Case
    {
        Logger::LogLevel loggerLevel;
        std::string expected; // the message levels that reach the file
    };
    const Case cases[] = {{Logger::ERROR, "EXCEPTION ERROR "},
                          {Logger::DEBUG, "EXCEPTION ERROR INFO DEBUG "},
                          {Logger::INFO, "EXCEPTION ERROR INFO "},
                          {Logger::DISABLED, ""}};
    for (const Case& c : cases) {
        std::filesystem::remove(m_path);
        Logger* logger = Logger::instance(m_path, c.loggerLevel);
        for (const Logger::LogLevel level :
             {Logger::EXCEPTION, Logger::ERROR, Logger::INFO, Logger::DEBUG})
            logger->log("", "", 0, Logger::logLevelToString(level), level);
        std::string written;
        std::istringstream lines(readFile(m_path));
        for (std::string line; std::getline(lines, line);)
            written += line.substr(line.rfind('\t') + 1) + " ";
        EXPECT_EQ(written, c.expected) << Logger::logLevelToString(c.loggerLevel);
        Logger::releaseInstance();
    }
}

TEST_F(ZMGeneratorsLogger, LevelTexts)
{
    EXPECT_EQ(Logger::stringToLogLevel("debug"), Logger::DEBUG);
    EXPECT_EQ(Logger::stringToLogLevel("Info"), Logger::INFO);
    EXPECT_EQ(Logger::stringToLogLevel("ERROR"), Logger::ERROR);
    EXPECT_EQ(Logger::stringToLogLevel("EXCEPTION"), Logger::DISABLED);
    EXPECT_EQ(Logger::stringToLogLevel("WARNING"), Logger::DISABLED);
    EXPECT_EQ(Logger::stringToLogLevel(""), Logger::DISABLED);
    EXPECT_EQ(Logger::logLevelToString(Logger::ERROR), "ERROR");
    EXPECT_EQ(Logger::logLevelToString(static_cast<Logger::LogLevel>(7)), "ERROR");
    EXPECT_EQ(Logger::logLevelToString(Logger::EXCEPTION), "EXCEPTION");
}

// A disk that takes a line only in part, then none (full, or a file size limit, met here as
// EFBIG): no part of a line stays to run into the next one, standard error hears once which
// file, why and where to make room, and once there is room the lines go on whole.
TEST_F(ZMGeneratorsLogger, LinesTheDiskCannotTakeAreDroppedWholeAndToldOnce)
{
    Logger* logger = Logger::instance(m_path, Logger::INFO);
    // Longer than what standard error says, which the test catches in a file under the limit.
    logger->log("", "", 0, std::string(300, 'b'), Logger::INFO);
    const std::string earlier = readFile(m_path);
    testing::internal::CaptureStderr();
    {
        zm_test::FileSizeLimit limit(rlim_t(earlier.size()) + 30);
        ASSERT_TRUE(limit.Set());
        for (int i = 0; i < 3; ++i)
            logger->log("", "", 0, "while full " + std::string(40, 'x'), Logger::INFO);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    logger->log("", "", 0, "after", Logger::INFO);
    const std::string written = readFile(m_path);
    ASSERT_EQ(written.compare(0, earlier.size(), earlier), 0) << written;
    EXPECT_TRUE(isStamped(written.substr(earlier.size()), "\tINFO:\tafter\n")) << written;
    EXPECT_EQ(told, "The generators' log cannot be written, its lines are dropped: " + m_path +
                        ": File too large. Free space in " + m_folder.path().toStdString() +
                        " or raise the file size limit.\n");
}

TEST_F(ZMGeneratorsLogger, LineFormat)
{
    EXPECT_TRUE(
        isStamped(zmgenerators::makeLogStr("core", "parseParams", 185, "bad period", Logger::ERROR),
                  "\tERROR:\tparseParams: bad period (core at line 185)\n"));
    EXPECT_TRUE(
        isStamped(zmgenerators::makeLogStr("core", "parseParams", 0, "bad period", Logger::INFO),
                  "\tINFO:\tparseParams: bad period (core)\n"));
    EXPECT_TRUE(isStamped(zmgenerators::makeLogStr("", "", 7, "plain", Logger::DEBUG),
                          "\tDEBUG:\tplain\n"));
}

TEST_F(ZMGeneratorsLogger, FileIsMovedAsideOnlyOncePastTheLimit)
{
    for (const std::uintmax_t size : {Logger::kRotateSize, Logger::kRotateSize + 1}) {
        std::filesystem::remove(m_path);
        {
            std::ofstream old(m_path + "~");
            old << "older backup";
        }
        {
            std::ofstream filled(m_path);
            filled << std::string(size, 'x');
        }
        Logger::instance(m_path, Logger::INFO)->log("", "", 0, "next", Logger::INFO);
        if (size > Logger::kRotateSize) {
            EXPECT_FALSE(std::filesystem::exists(m_path));
            const std::string backup = readFile(m_path + "~");
            EXPECT_EQ(backup.size(),
                      size + zmgenerators::makeLogStr("", "", 0, "next", Logger::INFO).size());
            EXPECT_EQ(backup.compare(backup.size() - 5, 5, "next\n"), 0);
            // The next message starts a new file.
            Logger::instance(m_path, Logger::INFO)->log("", "", 0, "fresh", Logger::INFO);
            EXPECT_EQ(readFile(m_path).substr(readFile(m_path).size() - 6), "fresh\n");
        } else {
            EXPECT_GT(std::filesystem::file_size(m_path), size);
            EXPECT_EQ(readFile(m_path + "~"), "older backup");
        }
        Logger::releaseInstance();
    }
}

TEST_F(ZMGeneratorsLogger, EmptyFileNameWritesNothingAndInstanceKeepsTheFirstArguments)
{
    Logger* logger = Logger::instance("", Logger::DEBUG);
    logger->log("f", "g", 1, "dropped", Logger::ERROR);
    // A later request gets the same logger, whatever it asks for.
    EXPECT_EQ(Logger::instance(m_path, Logger::ERROR), logger);
    EXPECT_TRUE(Logger::isLogLevel(Logger::DEBUG));
    logger->log("", "", 0, "still dropped", Logger::ERROR);
    EXPECT_FALSE(std::filesystem::exists(m_path));
    logger->setLevel(Logger::INFO);
    EXPECT_EQ(logger->level(), Logger::INFO);
    Logger::releaseInstance();
    // isLogLevel creates a logger without a file at level ERROR when there is none.
    EXPECT_TRUE(Logger::isLogLevel(Logger::ERROR));
}

// A log an older run left open to all is appended to only once no other user may read it, and
// a new one is made so whatever the user's file mask, as a real process of another user finds.
TEST_F(ZMGeneratorsLogger, NoOtherUserReadsTheLog)
{
    QTemporaryDir shared(QStringLiteral("/tmp/zm_generators_logger.XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const std::string existing = shared.filePath("old.log").toStdString();
    const std::string fresh = shared.filePath("new.log").toStdString();
    std::ofstream(existing) << "an older run's lines\n";
    ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
    const mode_t mask = ::umask(0);
    for (const std::string& path : {existing, fresh}) {
        Logger::instance(path, Logger::INFO)->log("", "", 0, "sine on tag 7", Logger::INFO);
        Logger::releaseInstance();
    }
    ::umask(mask);
    for (const std::string& path : {existing, fresh}) {
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0640u) << path;
        EXPECT_NE(readFile(path).find("sine on tag 7"), std::string::npos) << path;
    }
    const QString unavailable = zm_test::OtherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    const std::string control = shared.filePath("open.txt").toStdString();
    std::ofstream(control) << "open\n";
    ASSERT_EQ(::chmod(control.c_str(), 0644), 0);
    ASSERT_TRUE(zm_test::OtherUserReads(QString::fromStdString(control)))
        << "the other user reaches the folder";
    for (const std::string& path : {existing, fresh})
        EXPECT_FALSE(zm_test::OtherUserReads(QString::fromStdString(path))) << path;
}

TEST_F(ZMGeneratorsLogger, UnwritableFileLosesTheMessageQuietly)
{
    Logger::instance(m_folder.filePath("missing/gen.log").toStdString(), Logger::DEBUG)
        ->log("", "", 0, "lost", Logger::ERROR);
    EXPECT_FALSE(std::filesystem::exists(m_folder.filePath("missing").toStdString()));
}

} // namespace

TEST_F(ZMGeneratorsLogger, ANamePlantedAtTheLogIsNotWrittenThrough)
{
    using zm_planted::Kind;
    // A pipe there was never written: its size cannot be taken, and the line is dropped.
    for (const Kind kind : {Kind::LinkToFile, Kind::LinkToNothing}) {
        SCOPED_TRACE(zm_planted::Name(kind));
        zm_planted::Planted planted(kind, m_path, m_folder.path().toStdString());
        ASSERT_TRUE(planted.Made());
        Logger::instance(m_path, Logger::INFO)->log("", "", 0, "line", Logger::INFO);
        EXPECT_EQ(planted.Damage(), "");
        Logger::releaseInstance();
    }
}
