#pragma once

// A port on 127.0.0.1 that nothing uses, for a server that a test starts, often in another
// process. It is taken below the kernel's range of ephemeral ports (32768 and up by default):
// a port the kernel hands out for binding to port 0 is just as soon handed to an outgoing
// connection of a test running beside this one, between the probe and the server's own bind.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zm_test {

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
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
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
    }
    return 0;
}

} // namespace zm_test
