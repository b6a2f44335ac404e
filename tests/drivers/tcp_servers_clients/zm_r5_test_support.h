#pragma once

// Raw TCP peers on 127.0.0.1 for the R5 plug-in tests, and frames built byte by byte from the
// wire layout, independently of the plug-ins' own frame code.

#include "tests/zm_free_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace r5test {

using Bytes = std::vector<unsigned char>;

inline void putLE(Bytes& frame, std::size_t offset, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        frame[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void putBytes(Bytes& frame, std::size_t offset, const std::string& text)
{
    std::memcpy(frame.data() + offset, text.data(), text.size());
}

inline Bytes readRequest(std::int64_t id, const std::string& user = "Operator",
                         std::uint16_t format = 0, std::int32_t ioCode = 0)
{
    Bytes frame(146, 0);
    frame[0] = 0x42;
    frame[1] = 0x00;
    frame[2] = 0x01;
    putBytes(frame, 3, user.substr(0, 128));
    putLE(frame, 131, static_cast<std::uint64_t>(id), 8);
    putLE(frame, 139, static_cast<std::uint32_t>(ioCode), 4);
    putLE(frame, 143, format, 2);
    return frame;
}

inline Bytes writeRequest(std::int64_t id, double value, const std::string& user = "Operator",
                          const std::string& text1 = "", const std::string& text2 = "",
                          bool flag = false, std::uint16_t format = 0, std::int32_t ioCode = 0)
{
    Bytes frame(475, 0);
    frame[0] = 0x42;
    frame[1] = 0x01;
    frame[2] = 0x01;
    putBytes(frame, 3, user.substr(0, 128));
    putBytes(frame, 131, text1.substr(0, 64));
    putBytes(frame, 195, text2.substr(0, 256));
    putLE(frame, 451, static_cast<std::uint64_t>(id), 8);
    putLE(frame, 459, static_cast<std::uint32_t>(ioCode), 4);
    putLE(frame, 463, format, 2);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    putLE(frame, 465, bits, 8);
    frame[473] = flag ? 1 : 0;
    return frame;
}

inline Bytes valueReply(std::int64_t id, double value, const std::string& address)
{
    Bytes frame(17, 0);
    frame[0] = 0x01;
    putLE(frame, 1, static_cast<std::uint64_t>(id), 8);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    putLE(frame, 9, bits, 8);
    frame.insert(frame.end(), address.begin(), address.end());
    return frame;
}

inline Bytes textReply(std::int64_t id, const std::string& message)
{
    Bytes frame(8, 0);
    putLE(frame, 0, static_cast<std::uint64_t>(id), 8);
    frame.insert(frame.end(), message.begin(), message.end());
    frame.push_back(0);
    return frame;
}

inline Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A port that was free a moment ago.
inline unsigned short freePort()
{
    return zm_test::FreeLoopbackPort();
}

// One blocking TCP socket with time-outs on every wait.
class RawSocket
{
public:
    RawSocket() = default;
    explicit RawSocket(int fd) : m_fd(fd) {}
    ~RawSocket() { close(); }
    RawSocket(RawSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    RawSocket& operator=(RawSocket&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    bool connect(unsigned short port)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // As connect, from the given local address: all of 127.0.0.0/8 is loopback, so 127.0.0.2,
    // 127.0.0.3 and so on play clients on other machines.
    bool connectFrom(const std::string& sourceAddress, unsigned short port)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (::inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr) != 1 ||
            ::bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes with a reset instead of an orderly close.
    void reset()
    {
        linger option{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
        close();
    }
    int fd() const { return m_fd; }

    bool send(const Bytes& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t count =
                ::send(m_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += static_cast<std::size_t>(count);
        }
        return true;
    }
    // Whatever arrives within timeoutMs of the first byte's wait; empty on time-out or close.
    Bytes receiveSome(int timeoutMs = 2000)
    {
        pollfd item{m_fd, POLLIN, 0};
        if (::poll(&item, 1, timeoutMs) <= 0)
            return {};
        Bytes data(4096);
        const ssize_t count = ::recv(m_fd, data.data(), data.size(), 0);
        data.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return data;
    }
    // Exactly size bytes, or what came before the time-out or the close.
    Bytes receive(std::size_t size, int timeoutMs = 2000)
    {
        Bytes data;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (data.size() < size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd item{m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&item, 1, static_cast<int>(left)) <= 0)
                break;
            unsigned char buffer[4096];
            const ssize_t count =
                ::recv(m_fd, buffer, std::min(sizeof buffer, size - data.size()), 0);
            if (count <= 0)
                break;
            data.insert(data.end(), buffer, buffer + count);
        }
        return data;
    }
    // True when the peer closed the connection within timeoutMs (bytes before the close are
    // dropped).
    bool closedByPeer(int timeoutMs = 2000)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd item{m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&item, 1, static_cast<int>(left)) <= 0)
                return false;
            unsigned char buffer[4096];
            const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (count <= 0)
                return true;
        }
    }

private:
    int m_fd = -1;
};

// A listening socket on 127.0.0.1 (or another loopback address) that plays the server for the
// client tests. Its port is one of freePort's, outside the range the system hands out to outgoing
// connections: once the listener goes, a test that takes the port over (as a server that waited
// for it does) does not find it held by another test's client. A receiveBuffer above 0 is set as
// the listening socket's SO_RCVBUF before it listens, so its connections take it (the system
// gives at least its least size): a small one closes the window of a peer that does not read
// after a few requests.
class RawListener
{
public:
    RawListener() : RawListener(freePort()) {}
    explicit RawListener(unsigned short port, const char* loopback = "127.0.0.1",
                         int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, loopback, &address.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 16);
        socklen_t size = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~RawListener() { ::close(m_fd); }
    unsigned short port() const { return m_port; }

    // The next client, or an invalid socket after timeoutMs.
    RawSocket accept(int timeoutMs = 3000)
    {
        pollfd item{m_fd, POLLIN, 0};
        if (::poll(&item, 1, timeoutMs) <= 0)
            return RawSocket();
        const int fd = ::accept(m_fd, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return RawSocket(fd);
    }

private:
    int m_fd;
    unsigned short m_port = 0;
};

// How often what occurs in text.
inline std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits up to timeoutMs for condition to hold.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace r5test
