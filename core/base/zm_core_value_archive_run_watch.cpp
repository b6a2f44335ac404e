// The run's watch: a process the archive starts beside its station (the runtime's own program
// with kRunWatchArgument) that outlives a kill of it. Only the archive holds the write end of
// the watch's standard input; the input ends when the archive closes (its destructor, after the
// run file was removed) or when its process dies, whatever killed it. The run file still there
// then means the run did not close: the watch writes the ends of its values at once, at the last
// moment the run is known to have run, as the next start would, so that another station reading
// this one's newest rows (its SQL driver) does not take the last numbers for current ones through
// the time nobody reads them, nor does a trend draw them on. While the server is away the watch
// waits for it, until a new run of the station takes the run file over (which then ends them
// itself); a machine that lost its power and a watch killed with its station leave them to the
// next start.
//
// What the archive hands over, on one line each: the header, the workstation settings as their
// stored tree (without the password), the password, the spill file, the station and the
// connection's time-out, then "end". Every
// field is percent-encoded, so that no name can break a line or a field.

#include "core/base/zm_core_value_archive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using boost::property_tree::ptree;

constexpr char kHeader[] = "zm_archive_run_watch 1";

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

bool writeAll(int fd, const QByteArray& data)
{
    for (int done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

} // namespace

void ZMCoreValueArchive::startRunWatch()
{
    if (m_Options.runWatch.isEmpty() || m_Options.spillFile.isEmpty() || m_Options.endKilledRunOnly)
        return;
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
               QByteArray::number(m_Options.connectTimeoutSeconds) + "\nend\n";

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        refused(QString::fromLocal8Bit(std::strerror(errno)));
        return;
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
        return;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A watch that could not run its program closed its input: the write fails (SIGPIPE is
    // ignored by the program's start).
    if (!writeAll(fds[1], message)) {
        refused(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fds[1]);
        return;
    }
    m_iRunWatchFd = fds[1];
}

int ZMCoreValueArchive::RunWatch(int& argc, char** argv)
{
    // The station's terminal and its stop signals are the station's: the watch ends when its
    // input does.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    QByteArray input;
    char buffer[4096];
    const auto more = [&] {
        for (;;) {
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            input.append(buffer, int(n));
            return true;
        }
    };
    while (!input.contains("\nend\n")) {
        if (!more())
            return 0; // the station went before it handed over its settings
    }
    const QList<QByteArray> lines = input.left(input.indexOf("\nend\n")).split('\n');
    // Until the input ends: the station runs.
    while (more())
        input.clear();
    if (lines.size() != 6 || lines.at(0) != kHeader)
        return 1;
    const auto field = [&](int i) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(i)));
    };
    const QString spillFile = field(3);
    if (!QFileInfo::exists(RunFileName(spillFile)))
        return 0; // the run closed: its ends are written
    ptree tree;
    int at = 0;
    ZMARMSettings settings;
    if (!takeTree(lines.at(1), at, tree) || !settings.Load(tree))
        return 1;
    settings.setArchivePassword(field(2));
    // The watch ends a run and goes: cleaning is the stations' own.
    settings.setMaximumArchiveDuration(1);

    QCoreApplication application(argc, argv);
    Options options = DefaultOptions();
    options.spillFile = spillFile;
    options.station = field(4);
    options.connectTimeoutSeconds = std::max(1, lines.at(5).toInt());
    options.endKilledRunOnly = true;
    options.runWatch.clear();
    auto archive = std::make_unique<ZMCoreValueArchive>(settings, options);
    const QByteArray runFile = QFile::encodeName(RunFileName(spillFile));
    // Until the ends are in the table, however long the server is away, or until a new run of
    // the station took its run file over (replaced or removed it), which ends them itself.
    for (;;) {
        const ZMValueArchiveStatus status = archive->Status();
        if (status.state == ZMValueArchiveStatus::State::Connected && status.queued == 0)
            break;
        struct stat info;
        if (::stat(runFile.constData(), &info) != 0 ||
            Zm::uint64_t(info.st_ino) != archive->m_iKilledRunFileInode ||
            Zm::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec !=
                archive->m_iKilledRunFileNs)
            break;
        QThread::msleep(20);
    }
    // Writes what is queued while connected and removes the run file once every end is in the
    // table; else leaves it to the next start.
    archive.reset();
    return 0;
}
