/*
 * Turns a stop signal into an ordinary callback from the event loop, with a second thread timing
 * the stop that follows. The handler and the bound's thread meet in file-level state: g_received
 * holds the first signal, g_begun wakes the thread, and g_writeFd leads to the pipe whose notifier
 * runs onPipeReadable. Install builds all of this before it sets a handler, and the destructor
 * takes it down starting with the handlers. Finished or the destructor releases the thread;
 * otherwise it ends the process when the time is up.
 */
#include "zm_rtm/zm_rtm_shutdown_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

namespace zm_rtm {

namespace {

// Bound::taken uses the same indexes as this table.
constexpr struct
{
    int signum;
    const char* name;
} kStopSignals[] = {
    {SIGTERM, "SIGTERM"},
    {SIGINT, "SIGINT"},
    {SIGHUP, "SIGHUP"},
};

// What the handler reaches; set up before the handler is installed.
int g_writeFd = -1;
// 0 means no signal yet; signal numbers start at 1.
std::atomic<int> g_received{0};
// Posted by the first signal: the bound starts to run out then, whatever the GUI thread does.
sem_t g_begun;

const char* stopSignalName(int signum)
{
    for (const auto& entry : kStopSignals) {
        if (entry.signum == signum)
            return entry.name;
    }
    return "signal";
}

// Async-signal-safe.
void writeError(const char* text)
{
    size_t left = std::strlen(text);
    // write may accept just part of the text, so the loop goes on from the first byte not yet
    // written.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Async-signal-safe. Inside the handler of signum the signal stays blocked until the handler
// returns, and then ends the process.
void endWithDefaultAction(int signum)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    // Without the default action back in place, raise would run onStopSignal again instead of
    // ending the process.
    action.sa_handler = SIG_DFL;
    sigaction(signum, &action, nullptr);
    raise(signum);
}

void onStopSignal(int signum)
{
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back at the end.
    const int savedErrno = errno;
    int first = 0;
    // The exchange succeeds for one signal alone. When it fails it loads the earlier number into
    // first: SIGINT after SIGTERM finds 15 there, and the message names both.
    if (g_received.compare_exchange_strong(first, signum)) {
        sem_post(&g_begun);
        const unsigned char byte = static_cast<unsigned char>(signum);
        while (::write(g_writeFd, &byte, 1) < 0 && errno == EINTR) {
        }
    } else {
        writeError("zm_rtm: ");
        writeError(stopSignalName(signum));
        writeError(" came while stopping after ");
        writeError(stopSignalName(first));
        writeError(": ending at once\n");
        endWithDefaultAction(signum);
    }
    errno = savedErrno;
}

bool ignoredByParent(int signum)
{
    struct sigaction current;
    return sigaction(signum, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void setHandler(int signum, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    // System calls that can be restarted resume after the handler instead of failing with EINTR in
    // unrelated code.
    action.sa_flags = SA_RESTART;
    sigaction(signum, &action, nullptr);
}

// Retries a wait that a signal interrupted.
int waitUninterrupted(const std::function<int()>& wait)
{
    int result = 0;
    while ((result = wait()) != 0 && errno == EINTR) {
    }
    return result;
}

} // namespace

struct ShutdownSignals::Bound
{
    std::chrono::milliseconds length;
    sem_t finished;
    std::atomic<bool> cancelled{false};
    std::thread thread;
    int readFd = -1;
    // Signals whose handler Install replaced; the destructor resets just these, so an ignored one
    // stays ignored.
    bool taken[std::size(kStopSignals)] = {};

    // On the bound's own thread: from the first signal on, waits for Finished for at most length.
    void watch()
    {
        waitUninterrupted([] { return sem_wait(&g_begun); });
        if (cancelled.load())
            return;
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        // Milliseconds are split so that tv_nsec stays below one second, as the wait requires.
        // With a length of 1500 and tv_nsec at 700000000 the sum is 1200000000: tv_sec grows by 1
        // + 1 and tv_nsec becomes 200000000.
        const long long nanoseconds =
            deadline.tv_nsec + static_cast<long long>(length.count() % 1000) * 1000000;
        deadline.tv_sec += static_cast<time_t>(length.count() / 1000 + nanoseconds / 1000000000);
        deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
        const int result = waitUninterrupted(
            [this, &deadline] { return sem_clockwait(&finished, CLOCK_MONOTONIC, &deadline); });
        // Zero means that finished was posted, by Finished or by the destructor; a timeout gives a
        // nonzero result.
        if (result == 0 || cancelled.load())
            return;
        const int signum = g_received.load();
        std::fprintf(stderr, "zm_rtm: the stop after %s did not end within %g s: ending at once\n",
                     stopSignalName(signum), static_cast<double>(length.count()) / 1000.0);
        std::fflush(stderr);
        endWithDefaultAction(signum);
    }
};

ShutdownSignals::ShutdownSignals(StopCallback stop, std::chrono::milliseconds bound)
    : QObject(nullptr), m_Stop(std::move(stop)), m_pBound(std::make_unique<Bound>())
{
    m_pBound->length = bound;
}

ShutdownSignals::~ShutdownSignals()
{
    Bound& bound = *m_pBound;
    // Handlers go first, because onStopSignal uses the semaphore and the pipe given up below.
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (bound.taken[i])
            setHandler(kStopSignals[i].signum, SIG_DFL);
    }
    if (bound.thread.joinable()) {
        // Set before the posts, so the thread sees it on waking. Both semaphores are posted
        // because the thread may be in either wait.
        bound.cancelled.store(true);
        sem_post(&g_begun);
        sem_post(&bound.finished);
        bound.thread.join();
        sem_destroy(&bound.finished);
        sem_destroy(&g_begun);
    }
    // The notifier goes before the descriptor it watches is closed.
    delete m_pNotifier;
    if (bound.readFd >= 0) {
        ::close(bound.readFd);
        ::close(g_writeFd);
        g_writeFd = -1;
    }
}

bool ShutdownSignals::Install()
{
    Bound& bound = *m_pBound;
    // The thread stays joinable until the destructor joins it, even after watch has returned, so a
    // repeated call changes nothing.
    if (bound.thread.joinable())
        return true;
    int ends[2];
    // Non-blocking ends let the read loop stop at an empty pipe and keep the handler from waiting
    // on a full one.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("zm_rtm: no pipe for the stop signals (%s); they end the program at once",
                 std::strerror(errno));
        return false;
    }
    bound.readFd = ends[0];
    g_writeFd = ends[1];
    // A number left from an earlier object would make the first new signal count as a second one
    // and end the process.
    g_received.store(0);
    sem_init(&g_begun, 0, 0);
    sem_init(&bound.finished, 0, 0);
    try {
        bound.thread = std::thread([&bound] { bound.watch(); });
    } catch (const std::system_error& error) {
        // No thread left to the process (a limit of processes or of memory): the station runs
        // on, and a stop signal ends it as it would without the orderly stop.
        sem_destroy(&bound.finished);
        sem_destroy(&g_begun);
        ::close(bound.readFd);
        ::close(g_writeFd);
        bound.readFd = -1;
        g_writeFd = -1;
        qWarning("zm_rtm: no thread for the bound on a stop (%s); the stop signals end the "
                 "program at once. Raise the station's limit of processes or memory (LimitNPROC= "
                 "or MemoryMax= of its service, ulimit -u or -v in its script).",
                 error.what());
        return false;
    }
    m_pNotifier = new QSocketNotifier(bound.readFd, QSocketNotifier::Read);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &ShutdownSignals::onPipeReadable);
    // Last step: a signal may arrive as soon as its handler is set.
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (ignoredByParent(kStopSignals[i].signum))
            continue;
        setHandler(kStopSignals[i].signum, &onStopSignal);
        bound.taken[i] = true;
    }
    return true;
}

int ShutdownSignals::Received() const
{
    return g_received.load();
}

void ShutdownSignals::Finished()
{
    // The semaphores exist only while the thread is joinable. A post made before the timed wait is
    // kept, so that wait then returns at once.
    if (m_pBound->thread.joinable())
        sem_post(&m_pBound->finished);
}

QString ShutdownSignals::SignalName(int signum)
{
    for (const auto& entry : kStopSignals) {
        if (entry.signum == signum)
            return QLatin1String(entry.name);
    }
    return QStringLiteral("signal %1").arg(signum);
}

void ShutdownSignals::onPipeReadable()
{
    unsigned char bytes[16];
    bool any = false;
    // Empties the pipe; the byte values are not used, since the number comes from g_received.
    for (;;) {
        const ssize_t count = ::read(m_pBound->readFd, bytes, sizeof bytes);
        if (count > 0) {
            any = true;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    // Only the first signal writes; later ones end the process in the handler.
    m_pNotifier->setEnabled(false);
    if (any && m_Stop)
        m_Stop(g_received.load());
}

} // namespace zm_rtm
