#pragma once

#include "zm_common/process/zm_lazy_singleton.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace zmgenerators {

// The generator plug-in's own logger: one object per process, with a level and an optional file
// that is moved to the file name followed by "~" once it grows past kRotateSize bytes.
// log(), level() and setLevel() may be called from any thread; instance() and releaseInstance()
// are called by the plug-in from one thread at a time. instance(fileName, level) makes the logger
// with these arguments when there is none; while it exists they are ignored.
class Logger : public ZMLazySingleton<Logger>
{
public:
    enum LogLevel : std::int32_t
    {
        DISABLED = 0,
        EXCEPTION = 1,
        ERROR = 2,
        INFO = 3,
        DEBUG = 4
    };

    static constexpr std::uintmax_t kRotateSize = 50000;

    static std::string logLevelToString(const LogLevel& level);
    static LogLevel stringToLogLevel(const std::string& text);
    static bool isLogLevel(const LogLevel& level);

    LogLevel level();
    void setLevel(const LogLevel& level);

    void log(const std::string& file, const std::string& function, const int& line,
             const std::string& message, const LogLevel& level);

private:
    friend class ZMLazySingleton<Logger>;
    Logger(const std::string& fileName, const LogLevel& level);

    void appendLine(const std::string& text);

    const std::string m_fileName;
    // The reason last told on standard error for a log that would not open.
    std::string m_toldFailure;
    LogLevel m_level;
    std::mutex m_mutex;
};

// The formatted line: time stamp, level, function, message and source position, with a newline.
std::string makeLogStr(const std::string& file, const std::string& function, const int& line,
                       const std::string& message, const Logger::LogLevel& level);
// Writes the line of an EXCEPTION message to the standard error stream.
void cerrLog(const std::string& file, const std::string& function, const int& line,
             const std::string& message);

} // namespace zmgenerators

extern template class ZMLazySingleton<zmgenerators::Logger>;
