#pragma once

// The addresses of a server given by name, looked up under a bound. The system's resolver blocks
// its caller until the name servers answer or it gives up (ten seconds and more where they do
// not answer), and PostgreSQL's client library looks its host up that way even in a login that
// is otherwise bounded by its connect time-out. So the name is looked up here by the C library's
// own threads while the caller waits no longer than its time-out, and stops waiting at once when
// told to stop; the login is then handed the addresses (LoginHosts) and looks nothing up. A
// lookup given up on is left to end on its own: the next resolve of the same name by the same
// object waits for it rather than starting one more, so a name server that does not answer never
// gathers lookups. No code of the caller's runs on those threads, so a plug-in using this can be
// unloaded while one is under way.
//
// Header only: the driver plug-ins link no library of level 0 but the logger (and Qt).
// Thread: one object is used by one thread at a time; objects are independent.
// Errors: a reason text, never thrown.

#include "zm_common/process/zm_thread_limit.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zm {

class ServerLookup
{
public:
    ServerLookup() = default;
    // A lookup under way is cancelled, or left to end on its own where it cannot be.
    ~ServerLookup() { leave(std::move(m_request)); }
    ServerLookup(const ServerLookup&) = delete;
    ServerLookup& operator=(const ServerLookup&) = delete;

    // Whether the server text is a name the client library would look up itself: not empty (the
    // local socket), no socket folder ("/run/postgresql"), no list of hosts, no address.
    static bool Needed(const std::string& server)
    {
        if (server.empty() || server.front() == '/' || server.find(',') != std::string::npos)
            return false;
        unsigned char address[sizeof(in6_addr)];
        return inet_pton(AF_INET, server.c_str(), address) != 1 &&
               inet_pton(AF_INET6, server.c_str(), address) != 1;
    }

    // Whether the client library under the Qt SQL driver named would look the server text up
    // itself, unbounded: PostgreSQL's (QPSQL) and MySQL's (QMYSQL, but for "localhost", its local
    // socket). A database file (QSQLITE) has no server, and an ODBC connection (QODBC) names its
    // server in its data source, in keys of each ODBC driver's own, so it cannot be handed one.
    static bool NeededBy(const std::string& driver, const std::string& server)
    {
        if (driver == "QMYSQL")
            return server != "localhost" && Needed(server);
        return driver == "QPSQL" && Needed(server);
    }

    // The addresses of name in numeric form, in the resolver's order; false with the reason
    // (naming the name) when there are none, when they did not come within timeout or when
    // stopping was set.
    bool resolve(const std::string& name, std::chrono::milliseconds timeout,
                 const std::atomic<bool>& stopping, std::vector<std::string>& addresses,
                 std::string& reason)
    {
        using Clock = std::chrono::steady_clock;
        constexpr std::chrono::milliseconds kStopCheck{100};
        addresses.clear();
        const std::string named = "the server name \"" + name + "\"";
        if (!m_request || m_request->name != name) {
            leave(std::move(m_request));
            dropEnded();
            m_request = std::make_unique<Request>(name);
            gaicb* list[] = {&m_request->block};
            const int started = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
            if (started != 0) {
                const int error = errno;
                m_request.reset();
                reason = named + " cannot be looked up: ";
                // The C library looks up on a thread of its own, which it could not start.
                if (started == EAI_SYSTEM && error == EAGAIN)
                    reason += "no thread could be made for the lookup (" +
                              std::string(std::strerror(error)) + "). " +
                              zm_thread_limit::Mend().toStdString();
                else if (started == EAI_SYSTEM)
                    reason += std::strerror(error);
                else
                    reason += gai_strerror(started);
                return false;
            }
        }
        const auto deadline = Clock::now() + timeout;
        while (m_request->underWay()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (stopping) {
                reason = "the lookup of " + named + " was stopped";
                return false;
            }
            if (left.count() <= 0) {
                reason = named + " was not resolved within " + secondsText(timeout) +
                         ": the name servers do not answer. Check the name servers in "
                         "/etc/resolv.conf and the network to them, or give the server's address "
                         "(or a name of /etc/hosts) instead";
                return false;
            }
            const auto slice = std::min(left, kStopCheck);
            const timespec wait{0, static_cast<long>(slice.count()) * 1000000L};
            const gaicb* const list[] = {&m_request->block};
            gai_suspend(list, 1, &wait);
        }
        const std::unique_ptr<Request> done = std::move(m_request);
        const int outcome = gai_error(&done->block);
        if (outcome != 0) {
            reason = named + " cannot be resolved: " + gai_strerror(outcome) +
                     ". Check the name, /etc/hosts and the name servers in /etc/resolv.conf";
            return false;
        }
        for (const addrinfo* entry = done->block.ar_result; entry; entry = entry->ai_next) {
            char text[NI_MAXHOST] = {};
            if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0,
                            NI_NUMERICHOST) != 0)
                continue;
            if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
                addresses.emplace_back(text);
        }
        if (addresses.empty()) {
            reason = named + " has no address";
            return false;
        }
        return true;
    }

    // PostgreSQL's "host" and "hostaddr" for a login at the addresses of name, tried in their
    // order: the name once for each address (the password file and the server's certificate go
    // by it), the addresses as a list.
    static void LoginHosts(const std::string& name, const std::vector<std::string>& addresses,
                           std::string& hosts, std::string& hostAddresses)
    {
        hosts = name;
        hostAddresses.clear();
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            if (i > 0) {
                hosts += "," + name;
                hostAddresses += ",";
            }
            hostAddresses += addresses[i];
        }
    }

private:
    // One lookup of the C library's: the name and the hints stay where its thread reads them.
    struct Request
    {
        explicit Request(const std::string& server) : name(server)
        {
            // As the client library asks: any family (the family left zero), stream sockets.
            hints.ai_socktype = SOCK_STREAM;
            block.ar_name = name.c_str();
            block.ar_request = &hints;
        }
        ~Request()
        {
            if (block.ar_result)
                freeaddrinfo(block.ar_result);
        }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        bool underWay() const { return gai_error(const_cast<gaicb*>(&block)) == EAI_INPROGRESS; }

        const std::string name;
        addrinfo hints{};
        gaicb block{};
    };

    static std::string secondsText(std::chrono::milliseconds span)
    {
        std::string text = std::to_string(span.count() / 1000);
        if (span.count() % 1000 != 0)
            text += "." + std::to_string(span.count() % 1000 + 1000).substr(1);
        while (text.find('.') != std::string::npos && text.back() == '0')
            text.pop_back();
        return text + " s";
    }

    // Lookups that could not be cancelled, kept until the C library's thread has written its
    // answer into them; emptied of the ended ones at every new lookup. Never destroyed: at exit,
    // or when a plug-in holding them is unloaded, that thread may still write into one.
    static std::mutex& leftMutex()
    {
        static std::mutex* const mutex = new std::mutex;
        return *mutex;
    }
    static std::vector<std::unique_ptr<Request>>& leftLookups()
    {
        static auto* const left = new std::vector<std::unique_ptr<Request>>;
        return *left;
    }
    static void dropEnded()
    {
        std::lock_guard<std::mutex> lock(leftMutex());
        auto& left = leftLookups();
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [](const auto& request) { return !request->underWay(); }),
                   left.end());
    }
    static void leave(std::unique_ptr<Request> request)
    {
        if (!request || gai_cancel(&request->block) != EAI_NOTCANCELED)
            return;
        std::lock_guard<std::mutex> lock(leftMutex());
        leftLookups().push_back(std::move(request));
    }

    std::unique_ptr<Request> m_request; // under way, given up on by the call before
};

} // namespace Zm
