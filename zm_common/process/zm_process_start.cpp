#include "zm_common/process/zm_process_start.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zm {

namespace {

void openClosedStreams()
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
}

void keepOthersFromWriting()
{
    const mode_t mask = ::umask(0);
    ::umask(mask | S_IWOTH);
    if ((mask & S_IWOTH) != 0)
        return;
    std::fprintf(stderr,
                 "%s: the file mode mask %04o lets every account write the files this program "
                 "makes; %04o is used. Set the mask where the program is started (UMask= of its "
                 "service, umask in its script).\n",
                 program_invocation_short_name, unsigned(mask), unsigned(mask | S_IWOTH));
}

// Descriptors below FD_SETSIZE: the Modbus library waits on its sockets with select(), which
// cannot watch a higher number.
constexpr rlim_t kOpenFilesWanted = 1024;

void raiseOpenFilesLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= kOpenFilesWanted ||
        files.rlim_cur >= files.rlim_max)
        return;
    files.rlim_cur = files.rlim_max < kOpenFilesWanted ? files.rlim_max : kOpenFilesWanted;
    ::setrlimit(RLIMIT_NOFILE, &files);
}

} // namespace

void PrepareProcessStart()
{
    openClosedStreams();
    std::signal(SIGPIPE, SIG_IGN);
    keepOthersFromWriting();
    raiseOpenFilesLimit();
}

} // namespace Zm
