#pragma once

// Another local user for the tests of what one user can do to another's station: real processes
// of the user "nobody" (uid and gid 65534), started through setpriv, that hold an exclusive lock
// (flock) on a file or a folder until the test lets it go or ends (OtherUsersLock), or run one
// command, such as reading a file (RunAsOtherUser, OtherUserReads). Only root may start a process
// as another user: OtherUserUnavailable() gives the reason for a skip otherwise.
//
// Thread: the test's. Errors: Held() false, Output() tells what the process said.

#include "tests/zm_time_factor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <unistd.h>

namespace zm_test {

inline constexpr uid_t kNobody = 65534;

namespace other_user_detail {

// QProcess wants an application object; a test without one gets one for the rest of its run.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "zm_other_user";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

inline QStringList asNobody(const QStringList& command)
{
    return QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                       QStringLiteral("--regid=%1").arg(kNobody),
                       QStringLiteral("--clear-groups")} +
           command;
}

} // namespace other_user_detail

// Empty when the test may act as another user; else why it cannot.
inline QString OtherUserUnavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can run a process as another user");
    for (const char* program : {"setpriv", "flock"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
    }
    return QString();
}

// nobody's process holding the exclusive lock of path: a folder is opened as it is, a file is
// opened for appending (made as nobody's own when missing). One process, which ends with the
// test's own end too (its standard input closes), or after holdSeconds when that is above 0, so
// that a test whose check would wait for the lock ends all the same.
class OtherUsersLock
{
public:
    explicit OtherUsersLock(const QString& path, int holdSeconds = 0, int waitMs = 30000)
    {
        const QString script =
            QStringLiteral("if [ -d \"$1\" ]; then exec 9<\"$1\"; else exec 9>>\"$1\"; fi && "
                           "flock -x 9 && echo held && ") +
            (holdSeconds > 0 ? QStringLiteral("exec sleep %1").arg(holdSeconds)
                             : QStringLiteral("exec cat"));
        other_user_detail::ensureApplication();
        m_Process.start(QStringLiteral("setpriv"),
                        other_user_detail::asNobody({QStringLiteral("sh"), QStringLiteral("-c"),
                                                     script, QStringLiteral("sh"), path}));
        while (!m_bHeld && m_Process.waitForReadyRead(waitMs)) {
            m_Output += m_Process.readAllStandardOutput();
            m_bHeld = m_Output.contains("held\n");
        }
    }
    ~OtherUsersLock() { Release(); }
    OtherUsersLock(const OtherUsersLock&) = delete;
    OtherUsersLock& operator=(const OtherUsersLock&) = delete;

    bool Held() const { return m_bHeld; }
    QString Output() { return QString::fromLocal8Bit(m_Output + m_Process.readAllStandardError()); }
    void Release()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.kill();
        m_Process.waitForFinished(zm_test::Scaled(10000));
    }

private:
    QProcess m_Process;
    QByteArray m_Output;
    bool m_bHeld = false;
};

// The exit code of command run as "nobody" (-1 when it did not run to its end).
inline int RunAsOtherUser(const QStringList& command)
{
    other_user_detail::ensureApplication();
    QProcess process;
    process.start(QStringLiteral("setpriv"), other_user_detail::asNobody(command));
    if (!process.waitForFinished(zm_test::Scaled(30000)) ||
        process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Whether "nobody" reads the file at path.
inline bool OtherUserReads(const QString& path)
{
    return RunAsOtherUser({QStringLiteral("cat"), path}) == 0;
}

} // namespace zm_test
