// The project lock beside a project in a folder its user cannot write: the reason the lock cannot
// be made is the folder's refusal. The superuser writes every folder, so as root the lock is
// taken in a child process that runs as a made-up user. Two made-up users in turn on a project in
// a folder both may write: each is told who holds the project, whatever the holder's file mode
// mask, and a holder killed leaves nothing that blocks the other or names the wrong holder.

#include "zm_ide/project_services/zm_project_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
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

// A development environment's lock taken by a process of uid with the file mode mask mask, held
// until Release() (the lock let go as on closing) or Kill() (the process ends holding it, as when
// killed). Said() is its Take()'s result number and text.
class LockHolder
{
public:
    LockHolder(const QString& project, uid_t uid, mode_t mask)
    {
        int report[2];
        int command[2];
        if (::pipe(report) != 0 || ::pipe(command) != 0) {
            m_Said = QStringLiteral("cannot run: no pipe");
            return;
        }
        m_Child = ::fork();
        if (m_Child == 0) {
            ::close(report[0]);
            ::close(command[1]);
            if (::setgid(uid) != 0 || ::setuid(uid) != 0)
                _exit(2);
            ::umask(mask);
            auto* lock = new ZMProjectLock(project);
            QString text;
            const int result = int(lock->Take(&text));
            const QByteArray said = QByteArray::number(result) + ' ' + text.toUtf8();
            if (::write(report[1], said.constData(), said.size()) != said.size())
                _exit(3);
            ::close(report[1]);
            char what = 0;
            if (::read(command[0], &what, 1) != 1 || what != 'r')
                _exit(0);
            delete lock;
            _exit(0);
        }
        ::close(report[1]);
        ::close(command[0]);
        m_Command = command[1];
        char buffer[512];
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
            m_Said.append(QString::fromUtf8(buffer, int(got)));
        ::close(report[0]);
    }
    ~LockHolder() { End('k'); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    const QString& Said() const { return m_Said; }
    void Release() { End('r'); }
    void Kill() { End('k'); }

private:
    void End(char how)
    {
        if (m_Child <= 0)
            return;
        const bool told = ::write(m_Command, &how, 1) == 1;
        ::close(m_Command);
        if (!told)
            ::kill(m_Child, SIGKILL);
        int status = 0;
        ::waitpid(m_Child, &status, 0);
        m_Child = -1;
    }

    pid_t m_Child = -1;
    int m_Command = -1;
    QString m_Said;
};

TEST(ProjectLock, EachOfTwoUsersIsToldWhoHoldsTheProject)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a process as another user";
    const uid_t ann = 42000 + ::getpid() % 10000;
    const uid_t bob = ann + 1;
    const auto held = [](uid_t holder) { return QStringLiteral("1 user %1 on ").arg(holder); };
    const QString taken = QStringLiteral("0 ");
    const struct
    {
        const char* what;
        mode_t mask; // the first holder's
        mode_t folder;
    } cases[] = {
        {"the holder lets others read its files", 022, 0777},
        {"the holder's files are its own alone", 077, 0777},
        // There another user's file cannot be replaced, nor its record written.
        {"a folder where every user may add files", 022, 01777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // A folder both may write, and a project both may read and write.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folder), 0);
        const QString project = dir.filePath(QStringLiteral("project.zm_scada_prj"));
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(project).constData(), 0666), 0);

        auto first = std::make_unique<LockHolder>(project, ann, c.mask);
        ASSERT_EQ(first->Said().toStdString(), taken.toStdString());
        {
            const LockHolder second(project, bob, 022);
            EXPECT_TRUE(second.Said().startsWith(held(ann))) << second.Said().toStdString();
        }
        // Killed holding it: its file stays, and blocks nobody.
        first->Kill();
        ASSERT_TRUE(QFileInfo::exists(project + QStringLiteral(".lock")));
        auto second = std::make_unique<LockHolder>(project, bob, 022);
        ASSERT_EQ(second->Said().toStdString(), taken.toStdString());
        // The one refused now is told who holds it now, not who held it before.
        {
            const LockHolder third(project, ann, c.mask);
            EXPECT_TRUE(third.Said().startsWith(held(bob))) << third.Said().toStdString();
        }
        second->Release();
        first = std::make_unique<LockHolder>(project, ann, c.mask);
        EXPECT_EQ(first->Said().toStdString(), taken.toStdString());
    }
}

// A lock file another user left that nobody else may read (as an older program made it) may still
// be held: it is not replaced, and the one refused learns whose it is and what to do.
TEST(ProjectLock, AnotherUsersLockFileNobodyElseMayReadNamesItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a process as another user";
    const uid_t ann = 42000 + ::getpid() % 10000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString project = dir.filePath(QStringLiteral("project.zm_scada_prj"));
    const QString lock = project + QStringLiteral(".lock");
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), ann, ann), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    const LockHolder other(project, ann + 1, 022);
    EXPECT_EQ(other.Said().toStdString(),
              QStringLiteral("2 the lock file %1 belongs to the user %2 and no one else may read "
                             "it, so whether a development environment of that user has the "
                             "project open cannot be told (that user or an administrator may "
                             "remove the file once it has not)")
                  .arg(lock)
                  .arg(ann)
                  .toStdString());
    EXPECT_EQ(QFileInfo(lock).ownerId(), ann);
}

} // namespace
