#pragma once

// A port on 127.0.0.1 that nothing uses, for a server that a test starts, often in another
// process. It is taken below the kernel's range of ephemeral ports (32768 and up by default):
// a port the kernel hands out for binding to port 0 is just as soon handed to an outgoing
// connection of a test running beside this one, between the probe and the server's own bind.
//
// A port found free is also reserved for the rest of this process on the whole machine: every
// test process takes a lock on the port's byte of one file before it hands the port out, and the
// lock goes with the process (SIGKILL included). So a test process running beside this one
// never hands out the same port while this one lives, and a server of this test that binds
// seconds later (a runtime still starting under a loaded machine) does not find it taken. Where
// the file cannot be opened, ports are handed out unreserved, as before.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zm_test {

namespace free_port_detail {

inline constexpr char kReservationFile[] = "/tmp/zm-test-ports.lock";

// The reservation file, open for the life of the process (-1 when it cannot be opened).
inline int ReservationFile()
{
    static const int fd = [] {
        const int opened = ::open(kReservationFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Writable by every user's tests, whatever the umask of the one that made it.
        if (opened >= 0)
            ::fchmod(opened, 0666);
        return opened;
    }();
    return fd;
}

// Reserves port for the life of the process; false when another live process holds it. An
// open file description's lock, not a process's: no other descriptor of the file closed in this
// process can drop it, and a child started meanwhile does not keep it past its exec.
inline bool Reserve(unsigned short port)
{
    const int fd = ReservationFile();
    if (fd < 0)
        return true;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = port;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

inline void Release(unsigned short port)
{
    const int fd = ReservationFile();
    if (fd < 0)
        return;
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = port;
    lock.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

} // namespace free_port_detail

inline unsigned short FreeLoopbackPort()
{
    static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    // Each port once per process, so that two servers of one test never get the same.
    static std::vector<unsigned short> given;
    std::uniform_int_distribution<int> pick(20000, 32767);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto port = static_cast<unsigned short>(pick(random));
        if (std::find(given.begin(), given.end(), port) != given.end())
            continue;
        if (!free_port_detail::Reserve(port))
            continue; // handed out by a test process beside this one
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) {
            free_port_detail::Release(port);
            return 0;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free) {
            given.push_back(port);
            return port;
        }
        free_port_detail::Release(port);
    }
    return 0;
}

// A port on 127.0.0.1 where nothing listens, for a client pointed at a server that is not there.
// The port stays bound for the life of the process by a socket that never listens, so every
// connection to it is refused: a port found free and closed again could meanwhile be taken by
// the server of a test running beside this one, or be the one the kernel gives the client's own
// connection, which then reaches itself. 0 when no socket can be bound.
inline unsigned short ClosedLoopbackPort()
{
    static const unsigned short port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return static_cast<unsigned short>(0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(fd);
            return static_cast<unsigned short>(0);
        }
        return ntohs(address.sin_port); // the socket stays open with the process
    }();
    return port;
}

} // namespace zm_test
