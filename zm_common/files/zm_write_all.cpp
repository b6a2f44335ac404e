/*
 * Writes until nothing is left, moving past what each call took: if 4 of 10 bytes go, the next
 * call offers the last 6.
 */
#include "zm_common/files/zm_write_all.h"

#include <cerrno>

#include <unistd.h>

int Zm::WriteAll(int fd, const void* bytes, std::size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}
