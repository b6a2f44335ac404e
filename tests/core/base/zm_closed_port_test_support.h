#pragma once

// A port on 127.0.0.1 where nothing listens, for the tests that point a database connection at a
// server that is not there.

#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zm_archive_test {

// A port on 127.0.0.1 that was free a moment ago: bound, read and closed again.
inline QString PortWithoutServer()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return QString::number(ntohs(address.sin_port));
}

} // namespace zm_archive_test
