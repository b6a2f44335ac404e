#include "zm_common/process/zm_file_logger.h"

#include "zm_common/files/zm_guarded_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_file_logger {

namespace {

// A text is written up to an embedded NUL, but its line still ends: otherwise the next record
// would run on in the same line and read as part of this one.
void writeRecord(const std::string& line, std::FILE* file)
{
    const std::string::size_type nul = line.find('\0');
    if (nul == std::string::npos) {
        std::fputs(line.c_str(), file);
        return;
    }
    std::fwrite(line.data(), 1, nul, file);
    if (line.back() == '\n')
        std::fputc('\n', file);
}

// The pool's key of a log name: repeated separators and "." components name the same file, so
// "LOG//a.log" and "LOG/./a.log" are the log file of "LOG/a.log" (a second log file would find
// the file's lock taken and write a sibling, as if another process had it). ".." is kept: through
// a link it may name another folder.
std::string poolKey(const std::string& name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool afterSeparator = !key.empty() && key.back() == '/';
        if (name[i] == '/' && afterSeparator)
            continue;
        if (name[i] == '.' && afterSeparator && (i + 1 == name.size() || name[i + 1] == '/')) {
            ++i;
            continue;
        }
        key.push_back(name[i]);
    }
    return key;
}

// Width of the time stamp and level column before the text.
constexpr std::size_t kPrefixWidth = 33;

std::mutex& poolMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<LogFile>>& pool()
{
    static std::map<std::string, std::shared_ptr<LogFile>> files;
    return files;
}

std::string timeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d:%03d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

// path with "-<number>" before its extension: "a/plc.log" gives "a/plc-2.log".
std::string numberedSibling(const std::string& path, int number)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

// The hidden lock file beside path: "a/plc.log" gives "a/.plc.log.lock", so the log folder
// shows the logs alone.
std::string lockFileOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".lock";
}

bool somethingAt(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

std::string toString(ENLogLevel level)
{
    switch (level) {
    case DISABLE:
        return "DISABLE";
    case ERROR:
        return "ERROR";
    case WARNING:
        return "WARNING";
    case INFO:
        return "INFO";
    case DEBUG:
        return "DEBUG";
    }
    return "UNKNOWN";
}

LogFile::LogFile(int maxStringCount) : m_maxStringCount(maxStringCount) {}

LogFile::~LogFile()
{
    close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void LogFile::Init(const std::string& logName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_askedPath = logName;
    if (logName == kErrorLoggerName)
        m_level = DISABLE;
}

std::string LogFile::Path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path.empty() ? m_askedPath : m_path;
}

bool LogFile::claim()
{
    if (m_lockFd >= 0)
        return true;
    std::string why;
    for (int number = 1; number <= kMaxSharers; ++number) {
        const std::string candidate =
            number == 1 ? m_askedPath : numberedSibling(m_askedPath, number);
        const std::string lockName = lockFileOf(candidate);
        // Opened as the log itself is, so a link planted at the name locks nothing of another's.
        const int fd = zm_guarded_file::OpenOwnForAppending(lockName, 0600, why);
        if (fd < 0) {
            // Nothing at the name: the folder itself fails, for every sibling alike.
            if (!somethingAt(lockName))
                break;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            why = candidate + " is written by another running process";
            ::close(fd);
            continue;
        }
        m_lockFd = fd;
        m_path = candidate;
        if (number > 1)
            std::cerr << "The log " << m_askedPath
                      << " is written by another running process: this one writes " << m_path
                      << '\n';
        m_toldFailure.clear();
        return true;
    }
    if (why != m_toldFailure)
        std::cerr << "The log file " << m_askedPath
                  << " cannot be taken, its lines are dropped: " << why << '\n';
    m_toldFailure = why;
    return false;
}

bool LogFile::open()
{
    close();
    // The log's folder may be one others write to: a link planted at the name is not written
    // through, and a pipe there does not hold the program up.
    std::string why;
    // Lines tell what the operators did: no other user reads them.
    const int fd = zm_guarded_file::OpenForAppending(m_path, zm_guarded_file::kStationLogMode, why);
    m_file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    // Unbuffered: a line the disk refuses is not kept to be written later behind a torn part.
    if (m_file)
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    if (!m_file) {
        if (fd >= 0)
            ::close(fd);
        // Told once, not at every dropped line.
        if (why != m_toldFailure)
            std::cerr << "The log file cannot be written, its lines are dropped: " << why << '\n';
        m_toldFailure = why;
        return false;
    }
    m_toldFailure.clear();
    struct stat opened;
    if (::fstat(fileno(m_file), &opened) == 0) {
        m_openInode = opened.st_ino;
        m_openDevice = opened.st_dev;
    }
    return true;
}

void LogFile::close()
{
    if (!m_file)
        return;
    std::fflush(m_file);
    std::fclose(m_file);
    m_file = nullptr;
}

bool LogFile::stillNamed() const
{
    // A file renamed or deleted by someone else (a rotation, a clean-up) would swallow the lines:
    // the path must still lead to the file that is open.
    struct stat named;
    return ::lstat(m_path.c_str(), &named) == 0 && named.st_ino == m_openInode &&
           named.st_dev == m_openDevice;
}

void LogFile::restart()
{
    close();
    std::remove((m_path + ".bak").c_str());
    std::remove(m_path.c_str());
    m_stringCount = 0;
}

void LogFile::keepAsBackup()
{
    close();
    m_stringCount = 0;
    // rename replaces an older backup in one step; without a file the backup there is stays. An
    // earlier run may have left it open to other users.
    const std::string backup = m_path + ".bak";
    std::rename(m_path.c_str(), backup.c_str());
    std::string why;
    if (!zm_guarded_file::Restrict(backup, zm_guarded_file::kStationLogMode, why))
        std::cerr << "The log's backup stays as it is: " << why << '\n';
}

void LogFile::Write(const std::string& line, ENLogLevel level, bool, bool closeAfter, bool reset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!reset && (m_level == DISABLE || level > m_level))
        return;
    // Nothing of a file is touched before this process holds it: it may be another's that runs.
    if (!claim())
        return;
    if (reset) {
        m_firstWrite = false;
        restart();
    }
    if (m_level == DISABLE || level > m_level)
        return;
    if (m_firstWrite) {
        // Every process begins its files anew; the last run's file (which may tell why that run
        // ended) becomes the backup.
        m_firstWrite = false;
        keepAsBackup();
    }
    if (m_file && !stillNamed())
        close();
    if (!m_file && !open())
        return;
    struct stat before;
    const bool sized = ::fstat(fileno(m_file), &before) == 0;
    errno = 0;
    writeRecord(line, m_file);
    if (std::fflush(m_file) != 0 || std::ferror(m_file)) {
        dropTornLine(sized ? before.st_size : -1, errno);
        return;
    }
    // A failure after this line is told again.
    m_toldFailure.clear();
    ++m_stringCount;
    if (m_maxStringCount >= 0 && m_stringCount >= m_maxStringCount) {
        // The lines written are kept, the one that reached the limit with them.
        keepAsBackup();
        open();
    }
    if (closeAfter)
        close();
}

void LogFile::dropTornLine(off_t size, int error)
{
    // What the disk took of the line would run into the next one.
    if (size >= 0 && ::ftruncate(fileno(m_file), size) != 0)
        error = errno;
    std::clearerr(m_file);
    const std::string why = std::strerror(error != 0 ? error : EIO);
    if (why != m_toldFailure) {
        const std::string::size_type slash = m_path.rfind('/');
        std::cerr << "The log file " << m_path
                  << " cannot be written, its lines are dropped: " << why << ". Free space in "
                  << (slash == std::string::npos ? std::string(".") : m_path.substr(0, slash))
                  << " or raise the file size limit.\n";
    }
    m_toldFailure = why;
}

void LogFile::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    close();
}

void LogFile::SetLevel(ENLogLevel level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = level;
}

void LogFile::SetMaxStringCount(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maxStringCount = count;
}

std::string LogFilePool::FormatLine(ENLogLevel level, const std::string& text)
{
    std::string prefix = timeStamp() + " " + toString(level) + ":";
    prefix.resize(kPrefixWidth, ' ');
    return prefix + text;
}

void LogFilePool::output(const std::string& logName, const ENLogLevel& level,
                         const std::string& text, bool firstFlag, bool closeAfter, bool reset)
{
    const std::string line = FormatLine(level, text);
    std::shared_ptr<LogFile> file = GetLogger(logName);
    if (!file)
        file = GetLogger(kErrorLoggerName);
    if (!file) {
        std::cout << "Logger " << kErrorLoggerName << " not created. Messages from log: " << line;
        return;
    }
    file->Write(line, level, firstFlag, closeAfter, reset);
}

std::shared_ptr<LogFile> LogFilePool::GetLogger(const std::string& logName, int maxStringCount)
{
    if (logName.empty())
        return nullptr;
    const std::string key = poolKey(logName);
    std::lock_guard<std::mutex> lock(poolMutex());
    std::shared_ptr<LogFile>& file = pool()[key];
    if (!file) {
        file = std::make_shared<LogFile>(maxStringCount);
        file->Init(key);
    }
    return file;
}

void LogFilePool::Clear()
{
    std::lock_guard<std::mutex> lock(poolMutex());
    pool().clear();
}

Log::Log(ENLogLevel level, const std::string& logName, int lineLimit)
    : m_level(level), m_logName(logName), m_lineLimit(lineLimit)
{
}

Log::~Log()
{
    if (m_logName.empty())
        return;
    try {
        m_stream << '\n';
        // Made here with this message's limit when it is the file's first line.
        LogFilePool::GetLogger(m_logName, m_lineLimit);
        // The file stays open between lines (each is flushed), so a busy plug-in does not pay
        // an open and a close per line.
        LogFilePool::output(m_logName, m_level, m_stream.str(), false, false, false);
    } catch (...) {
        // A log line is never worth ending the program for.
    }
}

} // namespace zm_file_logger
