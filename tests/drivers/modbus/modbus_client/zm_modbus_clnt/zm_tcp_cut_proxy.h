#pragma once

// A TCP proxy of the tests' own in front of one server on 127.0.0.1: it relays the bytes of every
// connection it accepts both ways, and cut() closes all of them at once, as a network that drops
// a connection; connections made afterwards are relayed again. hold() stops relaying in both
// directions with every socket kept open, as a slow network path, until release().

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

class ZMTcpCutProxy
{
public:
    explicit ZMTcpCutProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = loopback(0);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0)
            throw std::runtime_error("cut proxy cannot listen");
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { relay(); });
    }
    ~ZMTcpCutProxy()
    {
        m_stopping = true;
        m_thread.join();
        closeAll();
        close(m_listener);
    }
    ZMTcpCutProxy(const ZMTcpCutProxy&) = delete;
    ZMTcpCutProxy& operator=(const ZMTcpCutProxy&) = delete;

    int port() const { return m_port; }
    // Asks the relay to close every connection it holds; cuts() counts the ones done.
    void cut() { ++m_cutsAsked; }
    int cuts() const { return m_cutsDone; }
    void hold() { m_held = true; }
    void release() { m_held = false; }
    // The connections accepted and relayed so far.
    int connections() const { return m_connections; }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }

    void relay()
    {
        while (!m_stopping) {
            if (m_cutsDone < m_cutsAsked) {
                closeAll();
                ++m_cutsDone;
            }
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (const auto& [client, server] : m_pairs) {
                if (m_held)
                    break;
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 10) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
                accept();
            for (std::size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    pass((i - 1) / 2, (i - 1) % 2 == 0);
            for (std::size_t i = m_pairs.size(); i-- > 0;)
                if (m_pairs[i].first < 0)
                    m_pairs.erase(m_pairs.begin() + static_cast<long>(i));
        }
    }

    void accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(m_serverPort);
        if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(server);
            close(client);
            return;
        }
        m_pairs.emplace_back(client, server);
        ++m_connections;
    }

    // Moves what one side of a pair sent to the other; an end on either side closes both.
    void pass(std::size_t index, bool fromClient)
    {
        auto& [client, server] = m_pairs[index];
        if (client < 0)
            return;
        char chunk[1024];
        const ssize_t got = read(fromClient ? client : server, chunk, sizeof chunk);
        if (got > 0 && send(fromClient ? server : client, chunk, static_cast<std::size_t>(got),
                            MSG_NOSIGNAL) == got)
            return;
        close(client);
        close(server);
        client = server = -1;
    }

    void closeAll()
    {
        for (const auto& [client, server] : m_pairs) {
            if (client < 0)
                continue;
            close(client);
            close(server);
        }
        m_pairs.clear();
    }

    const int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::vector<std::pair<int, int>> m_pairs; // the relay thread's: client and server sockets
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_cutsAsked{0};
    std::atomic<int> m_cutsDone{0};
    std::atomic<bool> m_held{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
