/*
 * Judges a file or folder by a status the caller has already taken; no path is looked up here.
 * Both refusals test the kind, then the owner, then the write bits, and the first test that fails
 * gives the text.
 */
#include "zm_common/files/zm_trusted_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_trusted_file {

namespace {

// Compares with the effective uid, so a set-uid program is judged by the user it acts as.
bool trustedOwner(uid_t owner, Owners owners)
{
    return owners == Owners::AnyUser || owner == ::geteuid() ||
           (owners == Owners::ThisUserOrSuperuser && owner == 0);
}

} // namespace

QString Refusal(const struct stat& info, Owners owners)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (!trustedOwner(info.st_uid, owners))
        return QStringLiteral("owned by another user (%1)").arg(UserName(info.st_uid));
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("writable by other users");
    return QString();
}

QString FolderRefusal(const struct stat& info, Owners owners)
{
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    if (!trustedOwner(info.st_uid, owners))
        return QStringLiteral("owned by another user (%1)").arg(UserName(info.st_uid));
    // The sticky bit excuses open write bits: mode 1777 passes, 0777 is refused.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
        return QStringLiteral("writable by other users");
    return QString();
}

QString UserName(uid_t uid)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    // An unknown uid may give 0 with found still null, so both are tested.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(uid);
}

} // namespace zm_trusted_file
