/*
 * Writes the generators' log lines to one file and keeps that file within bounds. A message passes
 * the level filter, is formatted with time, level and source, and is then appended by opening,
 * writing and closing the file within one call. The logger's mutex is held from the filter to the
 * rotation, so lines from several threads do not mix. Failures go to standard error instead of to
 * the caller.
 */
#include "drivers/generator_emu/generators/zm_generators/zm_generators_logger.h"

#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_write_all.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <strings.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zmgenerators {

Logger::Logger(const std::string& fileName, const LogLevel& level)
    : m_fileName(fileName), m_level(level)
{
}

std::string Logger::logLevelToString(const LogLevel& level)
{
    switch (level) {
    case DISABLED:
        return "DISABLED";
    case EXCEPTION:
        return "EXCEPTION";
    case INFO:
        return "INFO";
    case DEBUG:
        return "DEBUG";
    // ERROR lands here, as does a value outside the enumeration.
    default:
        return "ERROR";
    }
}

Logger::LogLevel Logger::stringToLogLevel(const std::string& text)
{
    // EXCEPTION is a message level only: a logger cannot be set to it by name.
    for (const LogLevel level : {DISABLED, ERROR, INFO, DEBUG}) {
        if (strcasecmp(text.c_str(), logLevelToString(level).c_str()) == 0)
            return level;
    }
    // Unknown text switches logging off: "debug" gives DEBUG, but "exception" or "verbose" gives
    // DISABLED.
    return DISABLED;
}

bool Logger::isLogLevel(const LogLevel& level)
{
    // Tests for the very same level, not whether a message would pass: at DEBUG, asking for INFO
    // gives false.
    return instance("", ERROR)->level() == level;
}

Logger::LogLevel Logger::level()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_level;
}

void Logger::setLevel(const LogLevel& level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = level;
}

void Logger::log(const std::string& file, const std::string& function, const int& line,
                 const std::string& message, const LogLevel& level)
{
    // The mutex is not recursive, so the code below reads m_level directly; calling level() here
    // would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_level == DISABLED)
        return;
    // An EXCEPTION message passes at every level except DISABLED.
    if (level != EXCEPTION && level > m_level)
        return;
    try {
        const std::string text = makeLogStr(file, function, line, message, level);
        if (!m_fileName.empty())
            appendLine(text);
    } catch (const std::exception& e) {
        cerrLog(__FILE__, "log", __LINE__, e.what());
    } catch (...) {
        cerrLog(__FILE__, "log", __LINE__, "Exception");
    }
}

// Called under the mutex, so the rotation cannot interleave with another line.
void Logger::appendLine(const std::string& text)
{
    namespace fs = std::filesystem;
    // The log's folder may be one others write to: a link planted at the name is not written
    // through, and a pipe there does not hold the generators up.
    std::string why;
    const int fd =
        zm_guarded_file::OpenForAppending(m_fileName, zm_guarded_file::kStationLogMode, why);
    if (fd < 0) {
        // The same reason is told once, not for every dropped line; a successful write clears it,
        // so a later failure is told again.
        if (why != m_toldFailure)
            std::cerr << "The generators' log cannot be written, its lines are dropped: " << why
                      << '\n';
        m_toldFailure = why;
        return;
    }
    struct stat info;
    // The size before the write serves both to cut off a partial line and to decide on rotation;
    // without it neither happens.
    const bool sized = ::fstat(fd, &info) == 0;
    const std::uintmax_t sizeBefore = sized ? std::uintmax_t(info.st_size) : 0;
    if (const int error = Zm::WriteAll(fd, text.data(), text.size()); error != 0) {
        // What the disk took of the line (a full disk, a file size limit) would run into the
        // next one.
        if (sized)
            ::ftruncate(fd, info.st_size);
        ::close(fd);
        why = m_fileName + ": " + std::strerror(error);
        if (why != m_toldFailure)
            std::cerr << "The generators' log cannot be written, its lines are dropped: " << why
                      << ". Free space in " << fs::path(m_fileName).parent_path().string()
                      << " or raise the file size limit.\n";
        m_toldFailure = why;
        return;
    }
    m_toldFailure.clear();
    ::close(fd);

    // The line that crosses the limit stays in the file, and the next one is still appended before
    // the file is moved. One backup is kept; a failed rename throws and is reported by log().
    if (sizeBefore > kRotateSize) {
        const std::string backup = m_fileName + "~";
        fs::remove(backup);
        fs::rename(m_fileName, backup);
    }
}

namespace {

std::string timeStamp()
{
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds; a remainder of 7 is printed as "007".
    const long millis =
        static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[64] = {};
    std::strftime(date, sizeof date, "%F %X", &local);
    char stamp[96] = {};
    std::snprintf(stamp, sizeof stamp, "%s.%03ld", date, millis);
    return stamp;
}

} // namespace

std::string makeLogStr(const std::string& file, const std::string& function, const int& line,
                       const std::string& message, const Logger::LogLevel& level)
{
    std::string prefix;
    if (!function.empty())
        prefix = function + ": ";
    std::string suffix;
    if (!file.empty()) {
        suffix =
            line < 1 ? " (" + file + ")" : " (" + file + " at line " + std::to_string(line) + ")";
    }
    return timeStamp() + "\t" + Logger::logLevelToString(level) + ":\t" + prefix + message +
           suffix + "\n";
}

void cerrLog(const std::string& file, const std::string& function, const int& line,
             const std::string& message)
{
    // Takes no lock, so log() can call it while holding the mutex.
    std::cerr << makeLogStr(file, function, line, message, Logger::EXCEPTION) << std::endl;
}

} // namespace zmgenerators

template class ZMLazySingleton<zmgenerators::Logger>;
