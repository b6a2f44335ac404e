#pragma once

// The small file logger that the programs and every plug-in share (library zm_file_logger, plain
// C++ without Qt, so a plug-in links nothing else of the host's for it).
//
// A message is one Log object: construct it with a level and the full path of its file, stream
// the text into it, and the destructor writes one line
//     "dd.MM.yyyy hh:mm:ss:zzz LEVEL:" padded to 33 characters, then the text
// through the process-wide pool, which keeps one LogFile per path (spellings with repeated "/"
// or "." components are one path). A file is one process's own:
// before its first line the process takes an exclusive lock (flock) on the file's hidden sibling
// ".<name>.lock" and holds it while the file object lives; when another running process holds that
// lock (several stations started from one program folder), this one writes the sibling
// "<stem>-2<ext>" (or -3, and so on) instead, told once on standard error, so no process renames,
// deletes or writes into the log of another that runs. The kernel drops the lock however its holder
// ends. Every process begins the file it took anew at its first line there: the file an earlier run
// left becomes its
// ".bak" sibling (replacing an older one), so the log of a run that crashed survives the restart.
// A file that reaches its line limit becomes the ".bak" in its turn, the line that reached the
// limit included, and is begun again empty. The logger creates no folders: a line for a path
// whose folder is missing is dropped. A file stays open between lines and each line is flushed as
// it is written (a text ends at an embedded NUL, its line feed kept); a file that was renamed or
// deleted meanwhile is opened again under its path before the next line.
//
// Thread: Log, LogFilePool and LogFile may be used from any thread; each file has its own mutex.
// A link, a pipe or a folder planted at a file's path is not written through (zm_guarded_file.h):
// its lines are dropped and the reason is told once on standard error. The files and their
// backups are kept from other users (zm_guarded_file::kStationLogMode), a file an older run left
// readable to them included.
// Errors: writing never throws; a line that cannot be written (a full disk too) is dropped whole,
// told once on standard error until a line is written again.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <sys/types.h>

namespace zm_file_logger {

enum ENLogLevel : std::int32_t
{
    DISABLE = 0,
    ERROR = 1,
    WARNING = 2,
    INFO = 3,
    DEBUG = 4
};

// "DISABLE", "ERROR", "WARNING", "INFO", "DEBUG"; "UNKNOWN" for any other value.
std::string toString(ENLogLevel level);

// Line limits of a newly created log file: the programs' files and the plug-ins' files.
constexpr int kProgramLineLimit = 500;
constexpr int kPluginLineLimit = 200;

// The path that takes the lines for which no file can be made; its level is DISABLE.
constexpr const char* kErrorLoggerName = "logger_error";

class LogFile
{
public:
    explicit LogFile(int maxStringCount);
    virtual ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Takes the path asked for; the error logger's name disables the file.
    virtual void Init(const std::string& logName);
    // Writes line when level is at most the file's level (see the header comment); with reset,
    // the file is begun anew first; with closeAfter, it is closed after the line.
    virtual void Write(const std::string& line, ENLogLevel level, bool firstFlag, bool closeAfter,
                       bool reset);
    virtual void Release();
    virtual void SetLevel(ENLogLevel level);
    // Lines after which the file is begun anew; -1: no limit.
    virtual void SetMaxStringCount(int count);

    // The file the lines go to: the path asked for, or the sibling taken while another process
    // holds that path.
    std::string Path() const;

    // Processes that may share one path, each with its own numbered sibling.
    static constexpr int kMaxSharers = 64;

private:
    // Takes the lock of the path asked for or of the first free numbered sibling, and sets the
    // path written to; false (nothing taken) when no lock can be had now.
    bool claim();
    bool open();
    void close();
    // Whether the path still names the open file.
    bool stillNamed() const;
    // Closes and deletes the file and its ".bak" sibling; the count starts again at 0.
    void restart();
    // Closes the file and renames it to its ".bak" sibling; the count starts again at 0.
    void keepAsBackup();
    // Cuts the file back to size, what it held before the line the disk took only in part
    // (error, as errno gave it), and tells standard error once per reason.
    void dropTornLine(off_t size, int error);

    mutable std::mutex m_mutex;
    // The path asked for, and the one written to once claimed.
    std::string m_askedPath;
    std::string m_path;
    // The descriptor holding the lock of m_path; -1 before the claim.
    int m_lockFd = -1;
    std::FILE* m_file = nullptr;
    // The identity of the open file, to tell whether the path still names it.
    std::uint64_t m_openInode = 0;
    std::uint64_t m_openDevice = 0;
    ENLogLevel m_level = INFO;
    int m_maxStringCount;
    int m_stringCount = 0;
    bool m_firstWrite = true;
    // The reason last told on standard error for a file that would not open or take a line.
    std::string m_toldFailure;
};

class LogFilePool
{
public:
    // Formats the line and hands it to the file of logName (or the error logger); prints it to
    // standard output when neither exists.
    static void output(const std::string& logName, const ENLogLevel& level, const std::string& text,
                       bool firstFlag, bool closeAfter, bool reset);
    // The one file object of logName, made on first use with the given line limit (later calls
    // keep the limit it was made with); null for an empty name.
    static std::shared_ptr<LogFile> GetLogger(const std::string& logName,
                                              int maxStringCount = kPluginLineLimit);
    // Forgets every file object (closing the files); the next line of a path begins it anew.
    static void Clear();

    // The line as written: time stamp, level, padding, text.
    static std::string FormatLine(ENLogLevel level, const std::string& text);
};

// One message: stream text into it; the destructor writes it with a line feed. A message for an
// empty logName is dropped. lineLimit is the limit of the file if this message creates it.
class Log
{
public:
    Log(ENLogLevel level, const std::string& logName, int lineLimit = kPluginLineLimit);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    template <typename T> Log& operator<<(const T& value)
    {
        m_stream << value;
        return *this;
    }

private:
    ENLogLevel m_level;
    std::string m_logName;
    int m_lineLimit;
    std::ostringstream m_stream;
};

} // namespace zm_file_logger
