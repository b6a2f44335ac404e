/*
 * Resolves a server name through glibc's asynchronous lookup, waiting in short slices so that a
 * stop or the deadline ends the wait. One request is kept per object and survives a wait given up
 * on, so a later call for the same name resumes it. A request that is dropped while the C library
 * still works on it moves to a list shared by all objects under a mutex, and is freed at a later
 * new lookup.
 */
#include "drivers/database/zm_db/zm_database_server_lookup.h"

#include "drivers/database/zm_db/zm_database_connection.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace zmdatabase {

struct ServerLookup::Request
{
    explicit Request(const std::string& server) : name(server)
    {
        // As the client library asks: any family (the family left zero), stream sockets.
        hints.ai_socktype = SOCK_STREAM;
        // The block points into this object's own name and hints, so a request must stay at one
        // address until its lookup has ended; hence no copies, and ownership by pointer.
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kStopCheck{100};

// Lookups that could not be cancelled, kept until the C library's thread has written its answer
// into them; emptied of the ended ones at every new lookup.
std::mutex s_leftMutex;
// Call with s_leftMutex held: sessions on different threads share the list.
std::vector<std::unique_ptr<ServerLookup::Request>>& leftLookups()
{
    static std::vector<std::unique_ptr<ServerLookup::Request>> left;
    return left;
}

void dropEnded()
{
    std::lock_guard<std::mutex> lock(s_leftMutex);
    auto& left = leftLookups();
    left.erase(std::remove_if(left.begin(), left.end(),
                              [](const auto& request) { return !request->underWay(); }),
               left.end());
}

void leave(std::unique_ptr<ServerLookup::Request> request)
{
    // Cancelled or already finished, the request is freed on return. Only one the library is
    // working on must outlive its owner, as the answer is still written into it.
    if (!request || gai_cancel(&request->block) != EAI_NOTCANCELED)
        return;
    std::lock_guard<std::mutex> lock(s_leftMutex);
    leftLookups().push_back(std::move(request));
}

std::string namedServer(const std::string& name)
{
    return "the server name \"" + name + "\"";
}

} // namespace

ServerLookup::ServerLookup() = default;

ServerLookup::~ServerLookup()
{
    leave(std::move(m_request));
}

bool ServerLookup::Needed(const std::string& server)
{
    return !server.empty() && server.front() != '/' && server.find(',') == std::string::npos;
}

bool ServerLookup::resolve(const std::string& name, std::chrono::milliseconds timeout,
                           const std::atomic<bool>& stopping, std::vector<std::string>& addresses,
                           std::string& reason)
{
    addresses.clear();
    // A request left by an earlier call is taken up again for the same name; if it has ended
    // meanwhile, its answer is used without waiting.
    if (!m_request || m_request->name != name) {
        leave(std::move(m_request));
        dropEnded();
        m_request = std::make_unique<Request>(name);
        gaicb* list[] = {&m_request->block};
        const int started = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
        if (started != 0) {
            // Nothing was queued, so the request must not stay behind for the next call to take
            // up.
            m_request.reset();
            reason = namedServer(name) + " cannot be looked up: " + gai_strerror(started);
            return false;
        }
    }
    // Counted from this call, so a resumed lookup gets the full time-out again.
    const auto deadline = Clock::now() + timeout;
    while (m_request->underWay()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Both early returns leave m_request in place for the next call. The stop is tested first,
        // so it is the reason given when the time has run out too.
        if (stopping) {
            reason = "the driver is stopping";
            return false;
        }
        if (left.count() <= 0) {
            reason = namedServer(name) + " was not resolved within " + secondsText(timeout) +
                     ": the name servers do not answer. Check the name servers in "
                     "/etc/resolv.conf and the network to them, or give the server's address "
                     "(or a name of /etc/hosts) in the database's server field";
            return false;
        }
        // With 250 ms left the waits are about 100, 100 and 50 ms. The cap also keeps the
        // nanoseconds below one second, as timespec requires.
        const auto slice = std::min(left, kStopCheck);
        const timespec wait{0, static_cast<long>(slice.count()) * 1000000L};
        const gaicb* const list[] = {&m_request->block};
        // The result is not needed: whether an answer, the slice's end or a signal woke it, the
        // loop tests the request again.
        gai_suspend(list, 1, &wait);
    }
    // Taken out of the member, so the answer is freed on every return below and the next call
    // looks the name up afresh, after a failure too.
    const std::unique_ptr<Request> done = std::move(m_request);
    const int outcome = gai_error(&done->block);
    if (outcome != 0) {
        reason = namedServer(name) + " cannot be resolved: " + gai_strerror(outcome) +
                 ". Check the name in the database's server field, /etc/hosts and the name "
                 "servers in /etc/resolv.conf";
        return false;
    }
    for (const addrinfo* entry = done->block.ar_result; entry; entry = entry->ai_next) {
        char text[NI_MAXHOST] = {};
        if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0,
                        NI_NUMERICHOST) != 0)
            continue;
        // A repeated address keeps its first place, so the resolver's order holds and the login
        // does not try the same one twice.
        if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.emplace_back(text);
    }
    if (addresses.empty()) {
        reason = namedServer(name) + " has no address";
        return false;
    }
    return true;
}

} // namespace zmdatabase
