#include "zm_common/zm_standard_streams.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace Zm {

void KeepStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open gives the lowest free number, which is this stream's once the lower ones are open.
        const int fd = ::open("/dev/null", O_RDWR);
        if (fd >= 0 && fd != stream) {
            ::dup2(fd, stream);
            ::close(fd);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace Zm
