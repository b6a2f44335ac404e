#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zmdatabase {

// The addresses of a database server given by name. The system's resolver blocks its caller
// until the name servers answer or it gives up (ten seconds and more where they do not answer),
// and PostgreSQL's client library looks its host up that way even in a login that is otherwise
// bounded. So the name is looked up here by the C library's own threads while the caller waits
// no longer than its time-out, and stops waiting at once when told to stop; the login is then
// handed the addresses, and looks nothing up. A lookup given up on is left to end on its own:
// the next resolve of the same name waits for it rather than starting one more, so a name server
// that does not answer never gathers lookups. No code of the plug-in runs on those threads, so
// the plug-in can be unloaded while one is under way.
//
// Thread: one object is used by one thread (a session's); objects on different threads are
// independent.
class ServerLookup
{
public:
    ServerLookup();
    // A lookup under way is cancelled, or left to end on its own where it cannot be.
    ~ServerLookup();
    ServerLookup(const ServerLookup&) = delete;
    ServerLookup& operator=(const ServerLookup&) = delete;

    // Whether the server text is a name or an address the client library would look up itself:
    // not empty (the local socket), no socket folder ("/run/postgresql"), no list of hosts.
    static bool Needed(const std::string& server);

    // The addresses of name in numeric form, in the resolver's order; false with the reason
    // when there are none, when they did not come within timeout or when stopping was set.
    bool resolve(const std::string& name, std::chrono::milliseconds timeout,
                 const std::atomic<bool>& stopping, std::vector<std::string>& addresses,
                 std::string& reason);

    // One lookup of the C library's, defined in the source.
    struct Request;

private:
    std::unique_ptr<Request> m_request; // under way, given up on by the call before
};

} // namespace zmdatabase
