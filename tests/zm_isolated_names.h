#pragma once

// Host names as a plant's network gives them, for a test process of its own: the process is put
// in a mount namespace of its own in which /etc/hosts and /etc/resolv.conf are the test's. The
// hosts file names "localhost" (the IPv6 address first) and "plant-db" (127.0.0.1); the resolver
// asks a name server the test runs on a loopback address of its own (so that copies of a test
// side by side each have theirs), which answers "no such name" for kGoneName and nothing at all
// for any other question (kSilentName): the system's resolver then gives up only after ten
// seconds. Needs root and mount namespaces; made before any thread starts (a namespace is the
// whole process's only then), so in main() before the application object.
//
// Ownership: the object owns the name server's thread and the files, for the process's life.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace zm_test {

class IsolatedNames
{
public:
    static constexpr char kGoneName[] = "gone.plant.example";
    static constexpr char kSilentName[] = "slow.plant.example";

    IsolatedNames()
    {
        char folder[] = "/tmp/zm-names.XXXXXX";
        if (!::mkdtemp(folder)) {
            m_skipReason = "no temporary folder";
            return;
        }
        m_folder = folder;
        m_skipReason = isolate();
    }
    ~IsolatedNames()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_folder.empty())
            return;
        std::remove((m_folder + "/hosts").c_str());
        std::remove((m_folder + "/resolv.conf").c_str());
        ::rmdir(m_folder.c_str());
    }
    IsolatedNames(const IsolatedNames&) = delete;
    IsolatedNames& operator=(const IsolatedNames&) = delete;

    // Why the names could not be put in place (the test then skips); empty when they are.
    const std::string& skipReason() const { return m_skipReason; }

private:
    std::string isolate()
    {
        if (::geteuid() != 0)
            return "not root";
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts stay shared: ") + std::strerror(errno);
        const std::string server = startNameServer();
        if (server.empty())
            return "no loopback address for the name server";
        const std::string hosts = m_folder + "/hosts";
        const std::string resolver = m_folder + "/resolv.conf";
        if (!write(hosts, "::1 localhost\n127.0.0.1 localhost\n127.0.0.1 plant-db\n") ||
            !write(resolver, "nameserver " + server + "\n"))
            return "the test's name files cannot be written in " + m_folder;
        if (::mount(hosts.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(resolver.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
            return std::string("the name files cannot be put in place: ") + std::strerror(errno);
        return "";
    }

    static bool write(const std::string& path, const std::string& text)
    {
        std::ofstream out(path);
        out << text;
        return static_cast<bool>(out.flush());
    }

    // The address of the name server started; empty when none could be bound.
    std::string startNameServer()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const unsigned pid = static_cast<unsigned>(::getpid());
        for (unsigned attempt = 0; attempt < 64; ++attempt) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(53);
            const unsigned host = (pid + attempt * 7919u) % 65000u + 256u;
            address.sin_addr.s_addr = htonl((127u << 24) | (77u << 16) | host);
            if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
            m_thread = std::thread([this] { answer(); });
            return text;
        }
        return "";
    }

    // The question's name in dotted form, and where the question ends; empty when the packet
    // holds none.
    static std::string questionName(const unsigned char* packet, std::size_t size, std::size_t& end)
    {
        std::string name;
        std::size_t at = 12;
        while (at < size && packet[at] != 0) {
            const std::size_t length = packet[at];
            if (at + 1 + length > size)
                return "";
            if (!name.empty())
                name += '.';
            name.append(reinterpret_cast<const char*>(packet + at + 1), length);
            at += 1 + length;
        }
        end = at + 1 + 4; // the terminating zero, the type and the class
        return end <= size ? name : "";
    }

    void answer()
    {
        while (!m_quit) {
            pollfd watched{m_socket, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            unsigned char packet[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(m_socket, packet, sizeof packet, 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            std::size_t end = 0;
            if (got < 12 || questionName(packet, static_cast<std::size_t>(got), end) != kGoneName)
                continue;
            // The question back, flagged as an answer with the code for a name that does not
            // exist, and no records.
            packet[2] = 0x81;
            packet[3] = 0x83;
            std::memset(packet + 6, 0, 6);
            ::sendto(m_socket, packet, end, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    std::string m_folder;
    std::string m_skipReason;
    int m_socket = -1;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

} // namespace zm_test
