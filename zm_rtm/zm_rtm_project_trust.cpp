#include "zm_rtm/zm_rtm_project_trust.h"

#include "zm_common/files/zm_trusted_file.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace zm_rtm {

namespace {

// What is wrong and how to mend it; empty why: nothing is.
struct Doubt
{
    QString why;
    QString mend;
};

QString ownFolderMend()
{
    return QObject::tr("export the project into a folder of your own");
}

QString removeMend()
{
    return QObject::tr("Have it removed, and %1.").arg(ownFolderMend());
}

QString rightsMend()
{
    return QObject::tr("Have the other users' right to write it taken away (chmod go-w), or %1.")
        .arg(ownFolderMend());
}

bool ownOrSuperuser(uid_t uid)
{
    return uid == ::geteuid() || uid == 0;
}

QString nameOf(const QByteArray& path)
{
    return QFile::decodeName(path);
}

QByteArray parentOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The file or link entry (an absolute path whose folders are no links) owned by owner: whether
// another user may take it away or put something else at its name through one of its folders.
Doubt doubtFolders(QByteArray entry, uid_t owner)
{
    while (entry != "/") {
        const QByteArray folder = parentOf(entry);
        struct stat info;
        if (::lstat(folder.constData(), &info) != 0)
            return {};
        const QString refused =
            zm_trusted_file::FolderRefusal(info, zm_trusted_file::Owners::AnyUser);
        if (!refused.isEmpty())
            return {QObject::tr("its folder \"%1\" is %2").arg(nameOf(folder), refused),
                    rightsMend()};
        // In a sticky folder others may write, the owner of an entry may still replace it.
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !ownOrSuperuser(owner))
            return {QObject::tr("\"%1\" lies in \"%2\", where every user may make files, and "
                                "another user (%3) made it")
                        .arg(nameOf(entry), nameOf(folder), zm_trusted_file::UserName(owner)),
                    removeMend()};
        entry = folder;
        owner = info.st_uid;
    }
    return {};
}

QByteArray canonical(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// Every link on the way to path: none of another user's, and none in a folder others may change.
Doubt doubtLinks(const QByteArray& path)
{
    QByteArray prefix;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        prefix += '/' + part;
        struct stat info;
        if (::lstat(prefix.constData(), &info) != 0)
            return {};
        if (!S_ISLNK(info.st_mode))
            continue;
        if (!ownOrSuperuser(info.st_uid))
            return {QObject::tr("a symbolic link of another user (%1) stands at \"%2\"")
                        .arg(zm_trusted_file::UserName(info.st_uid), nameOf(prefix)),
                    removeMend()};
        const QByteArray folder = canonical(parentOf(prefix));
        if (folder.isEmpty())
            return {};
        const QByteArray name = prefix.mid(prefix.lastIndexOf('/') + 1);
        const Doubt doubt = doubtFolders((folder == "/" ? "" : folder) + '/' + name, info.st_uid);
        if (!doubt.why.isEmpty())
            return doubt;
    }
    return {};
}

Doubt doubtFile(const QString& path)
{
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    Doubt doubt = doubtLinks(absolute);
    if (!doubt.why.isEmpty())
        return doubt;
    const QByteArray file = canonical(absolute);
    struct stat info;
    if (file.isEmpty() || ::lstat(file.constData(), &info) != 0)
        return {};
    const QString refused = zm_trusted_file::Refusal(info, zm_trusted_file::Owners::AnyUser);
    if (!refused.isEmpty())
        return {QObject::tr("it is %1").arg(refused),
                S_ISREG(info.st_mode) ? rightsMend() : removeMend()};
    return doubtFolders(file, info.st_uid);
}

} // namespace

QString UntrustedProjectFile(const QString& path)
{
    const Doubt doubt = doubtFile(path);
    if (doubt.why.isEmpty())
        return QString();
    return QObject::tr("The project file \"%1\" is not run: %2, so another user could have put "
                       "there what this station runs. %3")
        .arg(path, doubt.why, doubt.mend);
}

} // namespace zm_rtm
