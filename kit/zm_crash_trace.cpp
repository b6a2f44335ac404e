#include "kit/zm_crash_trace.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/process/zm_file_logger.h"
#include "zm_common/files/zm_writable_folder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cxxabi.h>
#include <execinfo.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxFrames = 64;
constexpr size_t kPathCapacity = 4096;
constexpr char kHeader[] = "----- Stack_Back_Trace: -----\n";
constexpr char kTrailer[] = "---------------------------\n";
constexpr char kEmptyStack[] = "  <empty, possibly corrupt>\n";
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// A fixed buffer that text is appended to without allocating; text beyond its end is cut.
template <size_t N> struct FixedText
{
    char data[N];
    size_t length = 0;

    void clear() { length = 0; }
    void append(const char* text, size_t count)
    {
        const size_t room = N - 1 - length;
        if (count > room)
            count = room;
        memcpy(data + length, text, count);
        length += count;
        data[length] = '\0';
    }
    void append(const char* text) { append(text, strlen(text)); }
    void appendNumber(long value, int minDigits = 1)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        unsigned long rest =
            negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 || count < minDigits);
        if (negative)
            append("-", 1);
        while (count > 0)
            append(&digits[--count], 1);
    }
};

// Everything the handler needs is set aside when it is installed, so that it neither allocates
// for its own text nor depends on a heap that the crash may have broken.
struct HandlerState
{
    FixedText<kPathCapacity> folder; // the crash path up to its last separator
    FixedText<kPathCapacity> stem;   // the crash path's file stem
    FixedText<kPathCapacity> fileName;
    FixedText<8192> line;
    FixedText<256> name;
    FixedText<64 * 1024> symbols; // the symbol strings, read back from symbolFd
    int symbolFd = -1;            // memory file the symbol strings are written into
    long utcOffset = 0;           // seconds east of UTC, taken when the handler is installed
    int fileFd = -1;
    volatile sig_atomic_t handling = 0;
};

HandlerState g_state;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

void writeAll(int fd, const char* text, size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, text, count);
        if (written <= 0)
            return;
        text += written;
        count -= static_cast<size_t>(written);
    }
}

// One piece of the report goes to standard error and to the crash file.
void emitText(const char* text, size_t count)
{
    writeAll(STDERR_FILENO, text, count);
    if (g_state.fileFd >= 0)
        writeAll(g_state.fileFd, text, count);
}

void emitText(const char* text)
{
    emitText(text, strlen(text));
}

// Formats one frame line, without its newline, into out (see QCrashTrace::FormatFrame).
// The handler passes no buffer: demangling allocates, so inside the handler every name is
// written as the failed demangling writes it, "name()+offset" (c++filt turns it into text).
template <size_t N>
void formatFrame(const char* symbol, FixedText<N>& out, FixedText<256>& name, char** buffer,
                 size_t* bufferLength)
{
    long open = -1;
    long plus = -1;
    long close = -1;
    for (long i = 0; symbol[i] != '\0'; ++i) {
        if (symbol[i] == '(') {
            open = i;
        } else if (symbol[i] == '+') {
            plus = i;
        } else if (symbol[i] == ')' && plus >= 0) {
            close = i;
            break;
        }
    }
    out.clear();
    out.append("  ");
    if (close < 0 || open < 0 || open > plus) {
        out.append(symbol);
        return;
    }
    name.clear();
    name.append(symbol + open + 1, static_cast<size_t>(plus - open - 1));
    out.append(symbol, static_cast<size_t>(open));
    out.append(" : ");
    int status = -1;
    char* demangled = nullptr;
    if (buffer && name.length > 0) {
        demangled = abi::__cxa_demangle(name.data, *buffer, bufferLength, &status);
        if (status == 0 && demangled)
            *buffer = demangled;
    }
    if (status == 0 && demangled) {
        out.append(demangled);
        out.append("+");
    } else {
        out.append(name.data, name.length);
        out.append("()+");
    }
    out.append(symbol + plus + 1, static_cast<size_t>(close - plus - 1));
}

// The civil date of a day count since 1970-01-01 (proleptic Gregorian), without the C library's
// time zone code, which takes locks.
void civilFromDays(long days, long& year, long& month, long& day)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// "dd-mm-yy hh_mm_ss.zzz" of the local time at the given moment, the local time being UTC plus
// the offset taken when the handler was installed.
template <size_t N> void appendStamp(FixedText<N>& out, const timespec& now, long utcOffset)
{
    const long seconds = static_cast<long>(now.tv_sec) + utcOffset;
    long days = seconds / 86400;
    long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long year = 0;
    long month = 0;
    long day = 0;
    civilFromDays(days, year, month, day);
    out.appendNumber(day, 2);
    out.append("-");
    out.appendNumber(month, 2);
    out.append("-");
    out.appendNumber(((year % 100) + 100) % 100, 2);
    out.append(" ");
    out.appendNumber(rest / 3600, 2);
    out.append("_");
    out.appendNumber(rest / 60 % 60, 2);
    out.append("_");
    out.appendNumber(rest % 60, 2);
    out.append(".");
    out.appendNumber(now.tv_nsec / 1000000, 3);
}

// Opens "<folder><stamp><kind><stem>.log" for writing; -1 without a crash path.
int openReportFile(FixedText<kPathCapacity>& fileName, const char* kind)
{
    if (g_state.folder.length == 0 && g_state.stem.length == 0)
        return -1;
    fileName.clear();
    fileName.append(g_state.folder.data, g_state.folder.length);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    appendStamp(fileName, now, g_state.utcOffset);
    fileName.append(kind);
    fileName.append(g_state.stem.data, g_state.stem.length);
    fileName.append(".log");
    return ::open(fileName.data, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

void openCrashFile()
{
    g_state.fileFd = openReportFile(g_state.fileName, "_crash_");
}

void installHandler(int signum)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = &QCrashTrace::posix_death_signal;
    sigemptyset(&action.sa_mask);
    // On its own stack, so that a stack overflow is reported too; not deferred, so that a fault
    // inside the handler re-enters it and ends the process instead of killing it silently.
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigaction(signum, &action, nullptr);
}

void installAlternateStack()
{
    static char stackMemory[64 * 1024];
    stack_t stack{};
    stack.ss_sp = stackMemory;
    stack.ss_size = sizeof stackMemory;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

// The frames' symbol strings, written by backtrace_symbols_fd into the memory file and read
// back, one report line each; without the memory file they go out unformatted.
void emitFrames(void* const* frames, int count)
{
    const int fd = g_state.symbolFd;
    if (fd < 0 || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        backtrace_symbols_fd(frames, count, STDERR_FILENO);
        if (g_state.fileFd >= 0)
            backtrace_symbols_fd(frames, count, g_state.fileFd);
        return;
    }
    backtrace_symbols_fd(frames, count, fd);
    lseek(fd, 0, SEEK_SET);
    g_state.symbols.clear();
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        g_state.symbols.append(chunk, static_cast<size_t>(got));
    char* line = g_state.symbols.data;
    while (*line != '\0') {
        char* end = strchr(line, '\n');
        if (end)
            *end = '\0';
        formatFrame(line, g_state.line, g_state.name, nullptr, nullptr);
        g_state.line.append("\n");
        emitText(g_state.line.data, g_state.line.length);
        if (!end)
            break;
        line = end + 1;
    }
}

} // namespace

QCrashTrace::QCrashTrace() : QObject(nullptr)
{
    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void* frames[2];
    backtrace(frames, 2);
    tzset();
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    g_state.utcOffset = local.tm_gmtoff;
    // The symbol strings are written into this memory file and read back, since the function
    // that returns them as strings allocates.
    g_state.symbolFd = static_cast<int>(syscall(SYS_memfd_create, "zm_crash_symbols", MFD_CLOEXEC));
    installAlternateStack();
    for (const int signum : kCrashSignals)
        installHandler(signum);
    signal(SIGPIPE, SIG_IGN);
}

QCrashTrace* QCrashTrace::getInstance()
{
    static QCrashTrace instance;
    return &instance;
}

void QCrashTrace::SetLogPathFile(const std::string& path)
{
    const std::string folder = BackTrace::GetPath(path);
    const std::string stem = BackTrace::GetName(path);
    g_state.folder.clear();
    g_state.folder.append(folder.c_str(), folder.size());
    g_state.stem.clear();
    g_state.stem.append(stem.c_str(), stem.size());
}

std::string QCrashTrace::FormatFrame(const std::string& symbol)
{
    FixedText<8192> line;
    FixedText<256> name;
    size_t length = 256;
    char* buffer = static_cast<char*>(malloc(length));
    formatFrame(symbol.c_str(), line, name, &buffer, &length);
    free(buffer);
    return std::string(line.data, line.length);
}

std::string QCrashTrace::CrashStamp(long long seconds, long milliseconds, long utcOffset)
{
    FixedText<64> stamp;
    timespec moment{};
    moment.tv_sec = static_cast<time_t>(seconds);
    moment.tv_nsec = milliseconds * 1000000;
    appendStamp(stamp, moment, utcOffset);
    return std::string(stamp.data, stamp.length);
}

std::string QCrashTrace::AssertionFileName(const std::string& crashPath, const std::string& stamp)
{
    return BackTrace::GetPath(crashPath) + stamp + "_assert_" + BackTrace::GetName(crashPath) +
           ".log";
}

void QCrashTrace::RecordAssertion(const std::string& text)
{
    std::string report = text + "\n" + kHeader;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (char** symbols = count > 0 ? backtrace_symbols(frames, count) : nullptr) {
        for (int i = 1; i < count; ++i)
            report += FormatFrame(symbols[i]) + "\n";
        free(symbols);
    } else {
        report += kEmptyStack;
    }
    report += kTrailer;
    writeAll(STDERR_FILENO, report.c_str(), report.size());
    if (g_state.folder.length == 0 && g_state.stem.length == 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::string name =
        AssertionFileName(std::string(g_state.folder.data, g_state.folder.length) +
                              std::string(g_state.stem.data, g_state.stem.length),
                          CrashStamp(now.tv_sec, now.tv_nsec / 1000000, g_state.utcOffset));
    // Appended: two places failing within one millisecond share the file.
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    writeAll(fd, report.c_str(), report.size());
    ::close(fd);
}

std::string QCrashTrace::CrashFileName(const std::string& crashPath, const std::string& stamp)
{
    return BackTrace::GetPath(crashPath) + stamp + "_crash_" + BackTrace::GetName(crashPath) +
           ".log";
}

void QCrashTrace::posix_death_signal(int signum)
{
    if (g_state.handling) {
        // A fault while reporting: close the report as far as it got and end.
        emitText(kTrailer);
        _exit(3);
    }
    g_state.handling = 1;
    openCrashFile();

    FixedText<64> first;
    first.append("crash signal signum=");
    first.appendNumber(signum);
    first.append("\n");
    emitText(first.data, first.length);
    emitText(kHeader);

    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= 0)
        emitText(kEmptyStack);
    else
        emitFrames(frames + 1, count - 1);
    emitText(kTrailer);
    if (g_state.fileFd >= 0)
        ::close(g_state.fileFd);
    // No exit handlers, static destructors or signals to other code: in a crashed process they
    // may deadlock on a lock the crashing thread held, or crash again.
    _exit(3);
}

namespace {

// What the start watch's handlers need, set aside before they can run.
struct StartState
{
    FixedText<256> program;
    FixedText<kPathCapacity> fileName;
    FixedText<1024> line;
    volatile sig_atomic_t watching = 0;
    volatile sig_atomic_t ended = 0; // completed, or its end already reported
};

StartState g_start;

constexpr struct
{
    int signum;
    const char* name;
} kTerminatingSignals[] = {
    {SIGTERM, "signal SIGTERM"},
    {SIGINT, "signal SIGINT"},
    {SIGHUP, "signal SIGHUP"},
    {SIGQUIT, "signal SIGQUIT"},
};

// Async-signal-safe: the line is built in memory set aside and written with write(2).
void reportStartEnded(const char* why)
{
    if (!g_start.watching || g_start.ended)
        return;
    g_start.ended = 1;
    StartState& s = g_start;
    s.line.clear();
    s.line.append(s.program.data, s.program.length);
    s.line.append(" (pid ");
    s.line.appendNumber(static_cast<long>(getpid()));
    s.line.append("): the start ended before the main window was shown: ");
    s.line.append(why);
    s.line.append("\n");
    writeAll(STDERR_FILENO, s.line.data, s.line.length);
    const int fd = openReportFile(s.fileName, "_start_");
    if (fd >= 0) {
        writeAll(fd, s.line.data, s.line.length);
        ::close(fd);
    }
}

// The handler runs with the default action already back (SA_RESETHAND), so raising the signal
// again ends the process as the signal would have: its status tells the parent the same.
void onTerminatingSignal(int signum)
{
    for (const auto& entry : kTerminatingSignals) {
        if (entry.signum == signum)
            reportStartEnded(entry.name);
    }
    raise(signum);
}

void onExit()
{
    reportStartEnded("exit() was called");
}

void setTerminatingHandlers(bool watch)
{
    for (const auto& entry : kTerminatingSignals) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        sigemptyset(&action.sa_mask);
        if (watch) {
            action.sa_handler = &onTerminatingSignal;
            action.sa_flags = SA_RESETHAND;
        } else {
            action.sa_handler = SIG_DFL;
        }
        // A signal the parent told us to ignore (nohup, a shell's background job) stays ignored.
        struct sigaction current;
        if (sigaction(entry.signum, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(entry.signum, &action, nullptr);
    }
}

} // namespace

StartWatch::StartWatch(const std::string& program) : QObject(nullptr)
{
    g_start.program.clear();
    g_start.program.append(program.c_str(), program.size());
    g_start.ended = 0;
    g_start.watching = 1;
    static const bool exitHandlerInstalled = std::atexit(&onExit) == 0;
    (void)exitHandlerInstalled;
    setTerminatingHandlers(true);
}

StartWatch::~StartWatch()
{
    reportStartEnded("main returned");
    Complete();
    g_start.watching = 0;
}

void StartWatch::WatchWindow(QWidget* window)
{
    // The native window exists once the widget is shown; it is made now if not yet.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(this);
    else
        Complete();
}

void StartWatch::Complete()
{
    if (g_start.ended)
        return;
    g_start.ended = 1;
    setTerminatingHandlers(false);
    if (m_HandOver)
        m_HandOver();
}

bool StartWatch::Completed() const
{
    return g_start.ended != 0;
}

void StartWatch::OnComplete(std::function<void()> handOver)
{
    m_HandOver = std::move(handOver);
    if (Completed() && m_HandOver)
        m_HandOver();
}

bool StartWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isExposed()) {
            Complete();
            window->removeEventFilter(this);
        }
    }
    return QObject::eventFilter(watched, event);
}

BackTrace::BackTrace(const std::string& path, QObject* parent, const std::string& programName)
    : QObject(parent), m_sBasePath(path + "/"), m_sProgramName(programName)
{
    const zm_folders::WritableFolder log =
        zm_folders::FindWritableFolder(m_sBasePath, "LOG", zm_folders::FolderUse::Logs);
    if (log.path.empty())
        throw std::logic_error("Cannot create directory: " + log.why);
    m_sLogFolder = log.path;
    if (!log.inProgramFolder)
        std::fprintf(stderr, "Crash traces go to %s (%s)\n", log.path.c_str(), log.why.c_str());
    QCrashTrace::getInstance()->SetLogPathFile(m_sLogFolder + GetName(m_sBasePath));
    Zm::SetAssertionRecorder(&QCrashTrace::RecordAssertion);
}

BackTrace::~BackTrace()
{
    Zm::SetAssertionRecorder({});
}

std::string BackTrace::LogFolder() const
{
    return m_sLogFolder;
}

std::string BackTrace::GetPath(const std::string& path)
{
    for (size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1]))
            return path.substr(0, i);
    }
    return std::string();
}

std::string BackTrace::GetName(const std::string& path)
{
    const std::string name = path.substr(GetPath(path).size());
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string BackTrace::GetExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

void BackTrace::LogCrashed(std::string back_trace)
{
    QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
    stamp.replace(QLatin1Char(':'), QLatin1Char('_'))
        .replace(QLatin1Char('.'), QLatin1Char('_'))
        .replace(QLatin1Char(' '), QLatin1Char('_'));
    const std::string logName =
        LogFolder() + stamp.toStdString() + "_" + m_sProgramName + "_crash.log";
    zm_file_logger::Log(zm_file_logger::ERROR, logName, zm_file_logger::kProgramLineLimit)
        << back_trace;
    fprintf(stdout, "%s\n", back_trace.c_str());
    fflush(stdout);
}
