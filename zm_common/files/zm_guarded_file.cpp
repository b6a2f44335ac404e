#include "zm_common/files/zm_guarded_file.h"

#include "zm_common/files/zm_write_all.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_guarded_file {

namespace {

int fail(std::string& why, const std::string& text)
{
    why = text;
    return -1;
}

// Why opening path failed with error: the link and the pipe are named for what they are. Where
// links are followed, a link that fails leads round in a loop or to nothing.
int openFailure(const std::string& path, int error, std::string& why, Links links = Links::Refuse)
{
    const bool followed = links == Links::Follow && (error == ELOOP || error == ENOENT);
    const std::string link = followed ? WhyNotReached(path) : std::string();
    if (!link.empty())
        return fail(why, link);
    if (error == ELOOP)
        return fail(why, path + " is a symbolic link: it is not followed");
    if (error == ENXIO)
        return fail(why, path + " is a pipe: it is not waited on");
    return fail(why, path + ": " + std::strerror(error));
}

// fd when it is open on a regular file, else -1 with why (and fd closed).
int keepRegular(int fd, const std::string& path, std::string& why, struct stat* info = nullptr,
                Links links = Links::Refuse)
{
    if (fd < 0)
        return openFailure(path, errno, why, links);
    struct stat own;
    struct stat& status = info ? *info : own;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // Reads and writes of a regular file never wait anyway; later callers may expect blocking.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    return fail(why, path + " is not a regular file (a pipe, a folder or a device)");
}

int openGuarded(const std::string& path, int flags, mode_t mode, Links links, std::string& why,
                struct stat* info = nullptr)
{
    flags |= O_NONBLOCK | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    return keepRegular(::open(path.c_str(), flags, mode), path, why, info, links);
}

// fd when the file it is open on keeps no permission bit outside mode (taking them now when they
// are there), else -1 with why (and fd closed).
int keepWithin(int fd, const struct stat& info, mode_t mode, const std::string& path,
               std::string& why)
{
    const mode_t bits = info.st_mode & 07777;
    if ((bits & ~mode) == 0 || ::fchmod(fd, bits & mode) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    return fail(why, path + " cannot be kept from other users: " + std::strerror(error));
}

int openForAppending(const std::string& path, mode_t mode, bool ownOnly, std::string& why)
{
    struct stat info;
    const int fd =
        openGuarded(path, O_WRONLY | O_APPEND | O_CREAT, mode, Links::Refuse, why, &info);
    if (fd < 0)
        return fd;
    if (ownOnly && info.st_uid != ::geteuid()) {
        ::close(fd);
        return fail(why, path + " belongs to another user (uid " + std::to_string(info.st_uid) +
                             "): it is not used");
    }
    return keepWithin(fd, info, mode, path, why);
}

} // namespace

int OpenForReading(const std::string& path, long long maxBytes, std::string& why, Links links)
{
    struct stat info;
    const int fd = openGuarded(path, O_RDONLY, 0, links, why, &info);
    if (fd >= 0 && info.st_size > maxBytes) {
        ::close(fd);
        return fail(why, path + " is longer than " + std::to_string(maxBytes) +
                             " bytes, more than any such file holds: it is not read");
    }
    return fd;
}

bool ReadWhole(const std::string& path, long long maxBytes, std::string& contents, std::string& why,
               Links links)
{
    const int fd = OpenForReading(path, maxBytes, why, links);
    if (fd < 0)
        return false;
    contents.clear();
    // The bound holds for a file that grows after the check too.
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = path + ": " + std::strerror(errno);
            break;
        }
        if (got == 0) {
            ::close(fd);
            return true;
        }
        contents.append(chunk.data(), std::size_t(got));
        if (static_cast<long long>(contents.size()) > maxBytes) {
            why = path + " is longer than " + std::to_string(maxBytes) + " bytes: it is not read";
            break;
        }
    }
    ::close(fd);
    contents.clear();
    return false;
}

int OpenForAppending(const std::string& path, mode_t mode, std::string& why)
{
    return openForAppending(path, mode, false, why);
}

int OpenOwnForAppending(const std::string& path, mode_t mode, std::string& why)
{
    return openForAppending(path, mode, true, why);
}

bool Restrict(const std::string& path, mode_t mode, std::string& why)
{
    const int opened = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT)
        return true;
    struct stat info;
    const int fd = keepRegular(opened, path, why, &info);
    if (fd < 0 || keepWithin(fd, info, mode, path, why) < 0)
        return false;
    ::close(fd);
    return true;
}

int OpenForRewriting(const std::string& path, mode_t mode, std::string& why,
                     const std::function<void()>& onWait)
{
    // Emptied only once it is known to be a regular file: O_TRUNC would cut whatever stands there.
    const int fd = openGuarded(path, O_WRONLY | O_CREAT, mode, Links::Refuse, why);
    if (fd < 0)
        return fd;
    // And only once no other writer is on it: emptied under another's writes, the file would
    // hold this text with the rest of the other's after it, and zero bytes between.
    // A file system that takes no locks (some network mounts) is written as it always was.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        if (onWait)
            onWait();
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            return fail(why, path + ": " + std::strerror(error));
        }
    }
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(why, path + ": " + std::strerror(error));
    }
    return fd;
}

int CreateNew(const std::string& path, mode_t mode, std::string& why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST)
        return fail(why, path + " already exists: it is not taken over");
    return fd < 0 ? openFailure(path, errno, why) : fd;
}

bool OtherUsersLink(const std::string& path, std::string& why)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || info.st_uid == ::geteuid() ||
        info.st_uid == 0)
        return false;
    why = path + " is a symbolic link of another user (uid " + std::to_string(info.st_uid) +
          "): it is not followed";
    return true;
}

bool Replace(const std::string& path, const void* bytes, std::size_t size, mode_t mode,
             std::string& why)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]); // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) {
        why = temporary + ": " + std::strerror(errno);
        return false;
    }
    int error = ::fchmod(fd, mode) != 0 ? errno : Zm::WriteAll(fd, bytes, size);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return true;
    ::unlink(temporary.c_str());
    why = error == EISDIR ? path + " is a folder: it is not replaced"
                          : path + " is not replaced: " + std::strerror(error);
    return false;
}

std::string WhyNotReached(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return std::string();
    const int error = errno;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::string();
        return path + " cannot be reached (" + std::strerror(errno) +
               "): mend the folders on the way to it, or name the file where it can be reached";
    }
    if (!S_ISLNK(info.st_mode))
        return path + ": " + std::strerror(error);
    if (error == ENOENT) {
        std::vector<char> target(PATH_MAX + 1, '\0');
        const ssize_t size = ::readlink(path.c_str(), target.data(), PATH_MAX);
        return path + " is a symbolic link to " +
               (size > 0 ? std::string(target.data(), std::size_t(size)) : std::string("?")) +
               ", which does not exist: mend the link, or name the file itself";
    }
    return path + " is a symbolic link that cannot be followed (" + std::strerror(error) +
           "): mend the link, or name the file itself";
}

} // namespace zm_guarded_file
