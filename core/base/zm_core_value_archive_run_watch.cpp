// The run's watch: a process the archive starts beside its station (the runtime's own program
// with kRunWatchArgument, in a session of its own) that outlives a kill of it, also of its
// process group. Only the archive holds the write end of the watch's standard input; the input
// ends when the archive closes (its destructor, after the run file was removed) or when its
// process dies, whatever killed it. Meanwhile the station writes a byte to it every kHeartbeatMs,
// and hands it every sample it queues until it has stored or spilled it (the pipe's contents
// outlive the station's kill).
//
// - A station that sends nothing for longer than its hang bound (stopped, its machine frozen)
//   does not run: the watch writes the ends of its values, stamped at the first beat that did
//   not come, and leaves the run file and the spill file to the station, which goes on with its
//   rows when it runs again (its next samples are archived whatever they hold, and it writes no
//   end of its own for the stop).
// - A station that is gone: the watch takes the spill file (SpillLockName), adds to it the
//   samples the station handed it and had not stored nor spilled, and sends what it holds (the
//   station's samples and ends left by a stop while the server was away, and those of earlier
//   runs killed then), once the server told whether the station's last commit took place, and,
//   with the run file still there (killed, crashed), the ends
//   of the run's values, stamped now, after every sample the station archived. So another
//   station reading this one's newest rows (its SQL driver) does not take the last numbers for
//   current ones through the time nobody writes them, nor does a trend draw them on. While the
//   server is away or does not take them the watch waits for it, until the ends are in the
//   table or a new run of the station asks for the spill file or takes the run file over (which
//   then sends and ends them itself); a machine that lost its power and a watch killed itself
//   leave them to the next start.
//
// What the archive hands over, on one line each: the header, the workstation settings as their
// stored tree (without the password), the password, the spill file, the station, the
// connection's time-out and the hang bound, then "end". Every field is percent-encoded, so that
// no name can break a line or a field. Then the samples and what became of them (sampleLine).
// A watch with no server to reach (the connection not set), or told to stop (SIGTERM, which a
// service's stop or a logout sends the station too), leaves everything in the spill file and
// ends with its station. A watch killed by itself is started anew by the station's heartbeat,
// and handed what the station holds; a new run of the station waits until the watch of the run
// before added its samples to the spill file (kHandingByte).
//
// The station writes the same lines to a journal beside the spill file as well
// (zm_core_value_archive_journal.cpp); a watch that added its samples to the spill file empties
// it.

#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_value_archive_hand_lines.h"
#include "core/base/zm_core_value_archive_spill.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtDebug>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using boost::property_tree::ptree;
using zm_archive_lines::HandedLines;
using zm_archive_lines::nameField;
using zm_archive_lines::sampleLine;

constexpr char kHeader[] = "zm_archive_run_watch 2";

QByteArray encoded(const std::string& text)
{
    return QByteArray::fromStdString(text).toPercentEncoding();
}

// A tree as "(key data children)" groups: percent-encoding leaves no blank nor bracket in a
// field.
void putTree(QByteArray& out, const ptree& tree)
{
    for (const auto& [key, child] : tree) {
        out += '(' + encoded(key) + ' ' + encoded(child.data()) + ' ';
        putTree(out, child);
        out += ')';
    }
}

bool takeField(const QByteArray& text, int& at, std::string& field)
{
    const int end = text.indexOf(' ', at);
    if (end < 0)
        return false;
    field = QByteArray::fromPercentEncoding(text.mid(at, end - at)).toStdString();
    at = end + 1;
    return true;
}

bool takeTree(const QByteArray& text, int& at, ptree& tree, int depth = 0)
{
    while (at < text.size() && text.at(at) == '(') {
        ++at;
        std::string key;
        std::string data;
        if (depth > 16 || !takeField(text, at, key) || !takeField(text, at, data))
            return false;
        ptree& child = tree.add_child(key, ptree(data));
        if (!takeTree(text, at, child, depth + 1) || at >= text.size() || text.at(at) != ')')
            return false;
        ++at;
    }
    return true;
}

// The locks of the spill lock file: byte 0 is held by the process that has the spill file (the
// station, or the watch of one that is gone), byte 1 by a station that waits for it, byte 2
// (shared) by every watch that may hold samples the spill file lacks: from its start until it has
// added them, so that a new run started at once after a kill does not take the file before the
// killed run's watch added what its station handed it.
constexpr off_t kHandingByte = 2;

bool lockByte(int fd, off_t byte, short type = F_WRLCK)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool lockedByAnother(int fd, off_t byte)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

int openSpillLock(const QString& spillFile)
{
    return ::open(QFile::encodeName(ZMCoreValueArchive::SpillLockName(spillFile)).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Set by SIGTERM (a service's stop, a shutdown, a logout): the watch still takes what its station
// hands it until the station is gone, then adds it to the spill file and ends without waiting for
// the server, so that it holds no shutdown up; the next start sends the file.
volatile std::sig_atomic_t g_bTerminated = 0;

extern "C" void noteTermination(int)
{
    g_bTerminated = 1;
}

Zm::int64_t wallNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

Zm::int64_t steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void ZMCoreValueArchive::startRunWatch()
{
    const int fd = launchRunWatch();
    std::lock_guard<std::mutex> lock(m_HandMutex);
    m_iRunWatchFd = fd;
}

int ZMCoreValueArchive::launchRunWatch()
{
    if (m_Options.runWatch.isEmpty() || m_Options.spillFile.isEmpty() || m_Options.endKilledRunOnly)
        return -1;
    const auto refused = [this](const QString& why) {
        tell(tr("the run's watch \"%1\" cannot be started (%2): should this station be killed, "
                "its last values read as current until it starts again")
                 .arg(m_Options.runWatch.first(), why),
             true);
    };
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // calls that take no lock another thread may hold.
    std::vector<QByteArray> arguments;
    for (const QString& argument : m_Options.runWatch)
        arguments.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The password goes as it is held, not through the key file of stored passwords, which the
    // station may have been pointed at (or may lack).
    ZMARMSettings stored = m_Settings;
    stored.setArchivePassword(QString());
    ptree settings;
    stored.Save(settings);
    QByteArray message = QByteArray(kHeader) + '\n';
    putTree(message, settings);
    message += '\n' + m_Settings.ArchivePassword().toUtf8().toPercentEncoding() + '\n' +
               m_Options.spillFile.toUtf8().toPercentEncoding() + '\n' +
               m_Options.station.toUtf8().toPercentEncoding() + '\n' +
               QByteArray::number(m_Options.connectTimeoutSeconds) + '\n' +
               QByteArray::number(m_Options.hangBoundMs) + "\nend\n";

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        refused(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    // Started twice over, so that the watch is no child of this process (no one waits for it
    // here) and its end leaves no zombie behind.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            ::dup2(fds[0], 0);
            if (::close_range(3, ~0U, 0) != 0) {
                for (int fd = 3; fd < 4096; ++fd)
                    ::close(fd);
            }
            // A session of its own: a kill of the station's process group (a service manager's
            // stop, a terminal's hang-up) does not take the watch with it.
            ::setsid();
            // The station's own mask of signals (its threads' blocks) is none of the watch's.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(argv.front(), argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(fds[0]);
    if (child < 0) {
        ::close(fds[1]);
        refused(QString::fromLocal8Bit(std::strerror(forkError)));
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A watch that could not run its program closed its input: the write fails (SIGPIPE is
    // ignored by the program's start).
    if (!zm_archive_lines::writeAll(fds[1], message)) {
        refused(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fds[1]);
        return -1;
    }
    // Room for the samples of a busy cycle while the watch reads the ones before (the system's
    // bound for a user's pipe; a smaller pipe where it allows less).
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    return fds[1];
}

bool ZMCoreValueArchive::handToNewWatch()
{
    const int fd = launchRunWatch();
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The writer's order of the locks (it releases while it holds its batch): what it writes
    // or holds meanwhile is in neither the queue nor the batch only once it told the release.
    std::lock_guard<std::mutex> writing(m_WritingMutex);
    std::lock_guard<std::mutex> lock(m_HandMutex);
    const std::vector<QByteArray> held = heldLinesLocked();
    ::close(m_iRunWatchFd);
    m_iRunWatchFd = fd;
    m_bHandFailureTold = false;
    std::size_t samples = 0;
    for (const QByteArray& line : held) {
        toWatchLocked(line);
        samples += line.startsWith('s') ? 1 : 0;
    }
    qWarning().noquote() << tr("The value archive's run watch was gone: a new one is started "
                               "and holds the %1 samples the station has not yet stored nor "
                               "spilled.")
                                .arg(samples);
    return true;
}

std::vector<QByteArray> ZMCoreValueArchive::heldLinesLocked()
{
    std::vector<long> ids;
    for (const auto& handed : m_HandedNames)
        ids.push_back(handed.first);
    std::sort(ids.begin(), ids.end());
    std::vector<ZMArchiveSample> held = m_Writing;
    m_Queue.CopyWaiting(ids, std::numeric_limits<Zm::int64_t>::min(),
                        std::numeric_limits<Zm::int64_t>::max(), held);
    std::map<Zm::uint64_t, const ZMArchiveSample*> byNumber;
    for (const ZMArchiveSample& sample : held)
        if (sample.handed > m_iToldReleased)
            byNumber.emplace(sample.handed, &sample);
    std::vector<QByteArray> lines;
    for (const auto& [number, sample] : byNumber)
        lines.push_back(sampleLine(*sample, nameField(sample->name)));
    if (!m_LastCommitting.isEmpty())
        lines.push_back(m_LastCommitting);
    return lines;
}

QString ZMCoreValueArchive::SpillLockName(const QString& spillFile)
{
    return spillFile.isEmpty() ? QString() : spillFile + QStringLiteral("-lock");
}

void ZMCoreValueArchive::awaitEarlierWatch()
{
    if (m_Options.spillFile.isEmpty() || m_Options.endKilledRunOnly)
        return;
    const int fd = openSpillLock(m_Options.spillFile);
    if (fd < 0)
        return;
    // A watch adds its samples a moment after its station is gone (it waits a hang bound at most
    // for the station's lock to go); one that does not by twice that is stopped or hangs.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * m_Options.hangBoundMs);
    while (lockedByAnother(fd, kHandingByte)) {
        if (std::chrono::steady_clock::now() > until) {
            tell(tr("the run's watch of an earlier run of this station did not add its samples to "
                    "the spill file \"%1\" within %2 ms (stopped, or its machine overloaded): "
                    "what it holds may be lost")
                     .arg(m_Options.spillFile)
                     .arg(2 * m_Options.hangBoundMs),
                 true);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
}

bool ZMCoreValueArchive::takeSpill()
{
    if (m_Options.spillFile.isEmpty())
        return true;
    const int fd = openSpillLock(m_Options.spillFile);
    // Without the lock file (a folder that cannot be written holds no spill file either) the
    // spill file is used as it is.
    if (fd < 0)
        return true;
    // Asked for first, so that a watch that sends it gives it up between two of its batches.
    lockByte(fd, 1);
    while (!lockByte(fd, 0)) {
        if (m_Queue.Stopped()) {
            ::close(fd);
            return false;
        }
        m_Queue.WaitForStop(std::chrono::milliseconds(20));
    }
    lockByte(fd, 1, F_UNLCK);
    m_iSpillLockFd = fd;
    return true;
}

void ZMCoreValueArchive::push(ZMArchiveSample sample)
{
    std::lock_guard<std::mutex> lock(m_HandMutex);
    // Numbered also before the journal opens, which then takes those not yet released.
    if (m_iRunWatchFd >= 0 || m_iJournalOpenFd >= 0) {
        sample.handed = ++m_iHanded;
        // A tag's name is encoded once, not with each of its samples.
        auto& [name, field] = m_HandedNames[sample.id];
        if (field.isNull() || name != sample.name || name.isNull() != sample.name.isNull()) {
            name = sample.name;
            field = nameField(sample.name);
        }
        if (m_iRunWatchFd >= 0 || m_iJournalFd >= 0) {
            const QByteArray line = sampleLine(sample, field);
            toWatchLocked(line);
            toJournalLocked(line);
        }
    }
    tellDroppedLocked(m_Queue.Push(std::move(sample)));
}

void ZMCoreValueArchive::putBack(std::vector<ZMArchiveSample>& samples)
{
    const std::vector<Zm::uint64_t> dropped = m_Queue.PutBack(samples);
    if (dropped.empty())
        return;
    std::lock_guard<std::mutex> lock(m_HandMutex);
    for (Zm::uint64_t handed : dropped)
        tellDroppedLocked(handed);
}

void ZMCoreValueArchive::tellDroppedLocked(Zm::uint64_t handed)
{
    if (handed == 0 || handed <= m_iToldReleased)
        return;
    const QByteArray line = "d " + QByteArray::number(qulonglong(handed)) + '\n';
    toWatchLocked(line);
    toJournalLocked(line);
}

void ZMCoreValueArchive::release(const std::vector<ZMArchiveSample>& samples, std::size_t count)
{
    Zm::uint64_t newest = m_iReleased;
    for (std::size_t i = 0; i < std::min(count, samples.size()); ++i)
        newest = std::max(newest, samples[i].handed);
    if (newest == m_iReleased)
        return;
    m_iReleased = newest;
    std::lock_guard<std::mutex> lock(m_HandMutex);
    m_iToldReleased = newest;
    const QByteArray line = "r " + QByteArray::number(qulonglong(newest)) + '\n';
    toWatchLocked(line);
    // Nothing the station queued is outstanding: the journal starts afresh, so that it stays
    // small; a commit in doubt still needs settling after a kill.
    if (m_iJournalFd >= 0 && newest >= m_iHanded) {
        const QByteArray doubt = m_sInDoubtTransaction.isEmpty()
                                     ? QByteArray()
                                     : "t " + m_sInDoubtTransaction.toLatin1() + ' ' +
                                           QByteArray::number(m_iInDoubtSession) + '\n';
        m_iJournalBytes = Zm::uint64_t(doubt.size());
        if (!emptyJournal(m_iJournalFd, doubt))
            journalFailedLocked(errno);
    } else {
        toJournalLocked(line);
    }
}

void ZMCoreValueArchive::tellCommitting(const QString& transaction, int process)
{
    std::lock_guard<std::mutex> lock(m_HandMutex);
    m_LastCommitting = "t " + transaction.toLatin1() + ' ' + QByteArray::number(process) + '\n';
    toWatchLocked(m_LastCommitting);
    toJournalLocked(m_LastCommitting);
}

void ZMCoreValueArchive::toWatchLocked(const QByteArray& line)
{
    if (m_iRunWatchFd < 0)
        return;
    // The watch hears any word as a beat: the first after a stop tells the station of it too.
    notePause();
    // Never waited for: the cycle does not stand still for a watch that reads slowly.
    ssize_t written = -1;
    do {
        written = ::write(m_iRunWatchFd, line.constData(), std::size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    const int error = written < 0 ? errno : EAGAIN;
    if (written == line.size())
        m_iLastBeatMs = steadyNowMs();
    if (written == line.size() || m_bHandFailureTold)
        return;
    m_bHandFailureTold = true;
    qWarning().noquote()
        << tr("The value archive's run watch (\"%1 %2\") takes no more of the station's samples "
              "(%3): should the station be killed, those it has not yet stored or spilled are "
              "lost. A watch gone is started anew within a beat; one stopped (SIGSTOP) by the "
              "next start.")
               .arg(m_Options.runWatch.value(0), QLatin1String(kRunWatchArgument),
                    QString::fromLocal8Bit(std::strerror(error)));
}

void ZMCoreValueArchive::heartbeat()
{
    std::unique_lock<std::mutex> lock(m_HeartbeatMutex);
    while (!m_HeartbeatStop.wait_for(lock, std::chrono::milliseconds(kHeartbeatMs),
                                     [this] { return m_bHeartbeatStopping; })) {
        notePause();
        m_iLastBeatMs = steadyNowMs();
        const char beat = '.';
        // A watch that reads slowly fills the pipe: a beat more or less tells it nothing new.
        // One that is gone (killed by itself) is started anew at once, with what the station
        // holds, so that a kill of the station after it loses nothing either.
        if (::write(m_iRunWatchFd, &beat, 1) < 0 && errno != EAGAIN && errno != EINTR &&
            (errno != EPIPE || !handToNewWatch()))
            return;
    }
}

void ZMCoreValueArchive::notePause()
{
    // The station did not run for longer than its watch waits (stopped, its machine frozen): the
    // watch has ended its values, so each live tag's next sample goes to the table, changed or
    // not, before the watch hears that it runs again, and an end of the station's own is none
    // to write. Counted as the watch counts it, from the last word written to it (a beat, a
    // sample, a release), and seen once, by the first sample taken or word written after it.
    if (!m_bBeating.load())
        return;
    const Zm::int64_t now = steadyNowMs();
    if (now - m_iLastBeatMs.load() <= m_Options.hangBoundMs)
        return;
    std::lock_guard<std::mutex> live(m_LiveMutex);
    // Every thread wakes at once after a stop; the first one here marks the tags.
    if (now - m_iLastBeatMs.load() <= m_Options.hangBoundMs)
        return;
    for (const auto& tag : m_Live)
        m_ResumeIds.insert(tag.first);
    m_bResumeDue = !m_ResumeIds.empty();
    // The beat moves on only once the marks are set: a sample on another thread that finds it
    // moved on finds its tag's mark too, and its end of the stop is dropped as the watch's.
    m_iLastBeatMs = now;
}

bool ZMCoreValueArchive::resumes(long id)
{
    notePause();
    if (!m_bResumeDue.load())
        return false;
    std::lock_guard<std::mutex> lock(m_LiveMutex);
    const bool due = m_ResumeIds.erase(id) > 0;
    m_bResumeDue = !m_ResumeIds.empty();
    return due;
}

int ZMCoreValueArchive::RunWatch(int& argc, char** argv)
{
    // The station's terminal and its stop signals are the station's: the watch ends when its
    // input does.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction termination;
    std::memset(&termination, 0, sizeof termination);
    termination.sa_handler = noteTermination;
    sigemptyset(&termination.sa_mask);
    ::sigaction(SIGTERM, &termination, nullptr);
    QByteArray input;
    std::vector<char> buffer(std::size_t(1) << 16);
    // What the station sent within timeoutMs (-1: however long): 1, none: 0, its end: -1.
    const auto more = [&](int timeoutMs) {
        pollfd in{0, POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&in, 1, timeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return 0;
            const ssize_t n = ready < 0 ? -1 : ::read(0, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            input.append(buffer.data(), int(n));
            return 1;
        }
    };
    while (!input.contains("\nend\n")) {
        if (more(-1) < 0)
            return 0; // the station went before it handed over its settings
    }
    const int settingsEnd = input.indexOf("\nend\n");
    const QList<QByteArray> lines = input.left(settingsEnd).split('\n');
    if (lines.size() != 7 || lines.at(0) != kHeader)
        return 1;
    const auto field = [&](int i) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(i)));
    };
    const QString spillFile = field(3);
    // Held until what the station handed is in the spill file (endRun): a new run waits for it.
    const int handing = openSpillLock(spillFile);
    if (handing >= 0)
        lockByte(handing, kHandingByte, F_RDLCK);
    ptree tree;
    int at = 0;
    ZMARMSettings settings;
    if (!takeTree(lines.at(1), at, tree) || !settings.Load(tree))
        return 1;
    settings.setArchivePassword(field(2));
    // The watch ends a run and goes: cleaning is the stations' own.
    settings.setMaximumArchiveDuration(1);

    QCoreApplication application(argc, argv);
    Options base = DefaultOptions();
    base.spillFile = spillFile;
    base.station = field(4);
    base.connectTimeoutSeconds = std::max(1, lines.at(5).toInt());
    base.hangBoundMs = std::max(kHeartbeatMs, lines.at(6).toInt());
    base.endKilledRunOnly = true;
    base.runWatch.clear();
    const QByteArray runFile = QFile::encodeName(RunFileName(spillFile));

    // A watch with no server to reach writes nothing: what the station left waits in the spill
    // file for the next start.
    const bool reachable = configurationProblemOf(settings).isEmpty();
    HandedLines handed;
    handed.capacity = heldAtMost(base.queueCapacity);
    input.remove(0, settingsEnd + 5);
    handed.read(input);

    // Until the input ends: the station runs, and tells so every kHeartbeatMs. A station that
    // does not for longer than its hang bound has its values ended as a killed one's are (the
    // run file stays its own), once per stop, however soon it runs again; it archives its next
    // samples whatever they hold, and writes no end of its own for the stop.
    using Clock = std::chrono::steady_clock;
    auto lastBeat = Clock::now();
    Zm::int64_t lastBeatMs = wallNowMs();
    std::unique_ptr<ZMCoreValueArchive> hung;
    bool hungEnded = false;
    // What the station sent since the last look, 20 ms ago (1, none: 0, its end: -1): looked at
    // now and then rather than waited for, so that no sample the station hands wakes the watch.
    const auto sinceLastLook = [&] {
        QThread::msleep(20);
        int heard = 0;
        for (int got = more(0); got != 0; got = more(0)) {
            if (got < 0)
                return -1;
            heard = 1;
        }
        return heard;
    };
    for (;;) {
        const int heard = sinceLastLook();
        if (heard < 0)
            break;
        if (hung && hung->RunEndsStored())
            hung.reset();
        // Also when the station's first word after the stop is what ends it: the station, which
        // counts the stop from its own last beat, leaves these ends to the watch.
        const bool silent = Clock::now() - lastBeat > std::chrono::milliseconds(base.hangBoundMs);
        if (silent && reachable && !hung && !hungEnded &&
            QFileInfo::exists(QFile::decodeName(runFile))) {
            Options options = base;
            options.keepRunFile = true;
            // The first beat that did not come: the station ran until then.
            options.killedRunEndMs = lastBeatMs + kHeartbeatMs;
            hung = std::make_unique<ZMCoreValueArchive>(settings, options);
            hungEnded = true;
        }
        if (heard > 0) {
            handed.read(input);
            lastBeat = Clock::now();
            lastBeatMs = wallNowMs();
            hungEnded = false;
        }
    }
    // The station is gone: its values end now, after every sample it archived.
    const Zm::int64_t goneMs = wallNowMs();
    hung.reset();
    handed.read(input);
    return endRun(settings, base, handed.left(), handed.transaction, handed.session, goneMs,
                  reachable, handing);
}

int ZMCoreValueArchive::endRun(const ZMARMSettings& settings, const Options& base,
                               std::vector<ZMArchiveSample> left, const QString& transaction,
                               int session, Zm::int64_t goneMs, bool reachable, int handing)
{
    using Clock = std::chrono::steady_clock;
    // Whatever the way out: once this returns, a new run takes the spill file as it finds it.
    struct Closing
    {
        int& fd;
        ~Closing()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } const closing{handing};
    const QString spillFile = base.spillFile;
    const QByteArray runFile = QFile::encodeName(RunFileName(spillFile));
    // The spill file is the watch's until a new run asks for it; one that has it already sends
    // it itself. A station that died closes its files one by one: its lock may go a moment after
    // its end of the pipe, while a new run's stays.
    const int lock = openSpillLock(spillFile);
    const auto lockedUntil = Clock::now() + std::chrono::milliseconds(base.hangBoundMs);
    while (lock >= 0 && !lockByte(lock, 0)) {
        if (Clock::now() > lockedUntil) {
            ::close(lock);
            if (!left.empty())
                qWarning().noquote()
                    << tr("The value archive's run watch loses %1 samples of the station: a new "
                          "run holds its spill file \"%2\".")
                           .arg(left.size())
                           .arg(spillFile);
            return 0;
        }
        QThread::msleep(10);
    }
    const Zm::uint64_t budget = Zm::uint64_t(settings.ArchiveSpillBudgetKB()) * 1024u;
    // What the station took and had not yet stored nor spilled goes after what the spill file
    // holds, before the ends of the run (in memory where the station has no room on disk).
    bool spilled = false;
    if (QFileInfo::exists(spillFile) || !left.empty()) {
        ZMValueArchiveSpill spill(spillFile, budget);
        addLeftToSpill(spill, left);
        spilled = spill.Usable() && spill.Pending() > 0;
    }
    // What the journal holds is in the spill file now: the next start adds none of it again.
    if (left.empty()) {
        const int journal = ::open(QFile::encodeName(JournalName(spillFile)).constData(),
                                   O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        if (journal >= 0) {
            emptyJournal(journal, transaction.isEmpty() ? QByteArray()
                                                        : "t " + transaction.toLatin1() + ' ' +
                                                              QByteArray::number(session) + '\n');
            ::close(journal);
        }
    }
    const bool runLeft = QFileInfo::exists(QFile::decodeName(runFile));
    if (!reachable || g_bTerminated || (!runLeft && !spilled && left.empty())) {
        if (!left.empty())
            qWarning().noquote() << tr("The value archive's run watch loses %1 samples of the "
                                       "station that it could not add to the spill file \"%2\".")
                                        .arg(left.size())
                                        .arg(spillFile);
        if (lock >= 0)
            ::close(lock);
        return 0; // the run closed, and its rows are in the table; or none can be sent
    }
    Options options = base;
    options.sendSpill = spilled;
    options.killedRunEndMs = goneMs;
    options.handed = std::move(left);
    options.inDoubtTransaction = transaction;
    options.inDoubtSession = session;
    auto archive = std::make_unique<ZMCoreValueArchive>(settings, options);
    // Its run file read: a new run may take the spill file and the run file over from now on.
    if (handing >= 0)
        ::close(handing);
    handing = -1;
    // Until the spill file and the ends are in the table, however long the server is away, or
    // until a new run of the station asks for the spill file or took its run file over (replaced
    // or touched it), which then sends and ends them itself.
    for (;;) {
        if (archive->RunEndsStored() || g_bTerminated)
            break;
        if (lock >= 0 && lockedByAnother(lock, 1))
            break;
        struct stat info;
        if (runLeft && archive->m_iKilledRunFileInode != 0 &&
            (::stat(runFile.constData(), &info) != 0 ||
             Zm::uint64_t(info.st_ino) != archive->m_iKilledRunFileInode ||
             Zm::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec !=
                 archive->m_iKilledRunFileNs))
            break;
        QThread::msleep(20);
    }
    archive.reset();
    if (lock >= 0)
        ::close(lock);
    return 0;
}
