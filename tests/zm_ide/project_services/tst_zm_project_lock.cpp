// The project lock beside a project in a folder its user cannot write: the reason the lock cannot
// be made is the folder's refusal. The superuser writes every folder, so as root the lock is
// taken in a child process that runs as a made-up user.

#include "zm_ide/project_services/zm_project_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What Take() says for project, taken by a user who cannot write the folder: its result's number
// and text; "cannot run" when no such user could be had.
QString takenUnprivileged(const QString& project)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("cannot run: no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const uid_t uid = 42000 + ::getpid() % 10000;
        if (::geteuid() == 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            _exit(2);
        ZMProjectLock lock(project);
        QString text;
        const int result = int(lock.Take(&text));
        const QByteArray said = QByteArray::number(result) + ' ' + text.toUtf8();
        const bool written = ::write(channel[1], said.constData(), said.size()) == said.size();
        _exit(written ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, int(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("cannot run: the child ended with %1").arg(status);
    return QString::fromUtf8(said);
}

TEST(ProjectLock, AFolderThatCannotBeWrittenIsTheReasonTheLockCannotBeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("read_only"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = folder + QStringLiteral("/project.zm_scada_prj");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(project).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QString said = takenUnprivileged(project);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(said.toStdString(), QStringLiteral("2 the lock file %1.lock cannot be made in the "
                                                 "folder %2: Permission denied")
                                      .arg(project, folder)
                                      .toStdString());
}

} // namespace
