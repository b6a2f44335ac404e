/*
 * Starts a program detached and, if waitpid shows its pid to be a running child of this process,
 * keeps the pid in a set that a timer polls until the child is collected. The set and the timer
 * are function statics shared by the start and the poll, and the timer stops once the set is
 * empty.
 */
#include "zm_ide/project_services/zm_detached_start.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <cerrno>
#include <iterator>
#include <sys/types.h>
#include <sys/wait.h>

namespace {

// An ended child is collected within this; a running one costs one system call per look.
constexpr int kLookEveryMs = 500;

QSet<pid_t>& watched()
{
    static QSet<pid_t> pids;
    return pids;
}

// True while pid is a child of ours that has not ended yet.
bool stillOurs(pid_t pid)
{
    // waitpid gives 0 for a child still running, the pid for one that has ended (this very call
    // collects it), and -1 for a pid that is not our child. The last two give false, and the pid
    // needs no more watching.
    int status = 0;
    pid_t result = 0;
    do
        result = ::waitpid(pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    return result == 0;
}

void look();

QTimer* timer()
{
    // The application owns the timer and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kLookEveryMs);
        QObject::connect(timer, &QTimer::timeout, timer, &look);
    }
    return timer;
}

void look()
{
    QSet<pid_t>& pids = watched();
    for (auto it = pids.begin(); it != pids.end();)
        it = stillOurs(*it) ? std::next(it) : pids.erase(it);
    if (QTimer* clock = timer(); clock && pids.isEmpty())
        clock->stop();
}

} // namespace

bool zm_ide::StartDetached(const QString& program, const QStringList& arguments)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid))
        return false;
    const auto child = static_cast<pid_t>(pid);
    if (child > 0 && stillOurs(child)) {
        watched().insert(child);
        if (QTimer* clock = timer(); clock && !clock->isActive())
            clock->start();
    }
    return true;
}
