#pragma once

// A bound on each exchange of the value archive with its server. A server that holds the
// connection but never answers (its processes stopped, a host deep in swap, a network cut where
// TCP has not noticed yet; on 127.0.0.1 the kernel keeps the connection up even then) would keep
// the client library waiting without end, and the archive would show "connected" meanwhile. The
// watch's own thread shuts the session's socket down once an exchange has not ended within its
// bound: the client library then fails the exchange as for a lost connection, and the caller
// knows by Cut() that it was cut off, not refused.
//
// Ownership: owns its thread; the socket stays the client library's (shut down, never closed, so
// the number is not reused under it before the library closes it).
// Thread: Begin, End, Cut and Forget from one thread (the caller's); the cut-off on the watch's.
// Errors: none thrown. A watch the system gives no thread (an account at its limit of processes)
// is not Running, with the system's reason in Refusal: it bounds nothing, so its caller holds
// back the exchanges it was to bound. A socket of -1 (no session) is never shut down.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QSqlDatabase;

class ZMValueArchiveWatch
{
public:
    ZMValueArchiveWatch();
    ~ZMValueArchiveWatch();
    ZMValueArchiveWatch(const ZMValueArchiveWatch&) = delete;
    ZMValueArchiveWatch& operator=(const ZMValueArchiveWatch&) = delete;

    // Whether the watch has its thread; false with the system's reason for it.
    bool Running() const { return m_Thread.joinable(); }
    const std::string& Refusal() const { return m_sRefusal; }
    // An exchange over socket begins that must end within bound.
    void Begin(int socket, std::chrono::milliseconds bound);
    // The socket of a PostgreSQL session, -1 for none.
    static int SocketOf(const QSqlDatabase& db);
    // The exchange ended (answered or failed); false when it was cut off.
    bool End();
    // True when an exchange was cut off since the last Forget: the session is dead.
    bool Cut() const;
    // A new session: what was cut off before is forgotten.
    void Forget();
    // From now on every exchange is cut off at once, the one in progress too (a close that must
    // not wait on a server that stands still).
    void CutAll();

private:
    void watch();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    int m_iSocket = -1; // of the exchange in progress, -1 between exchanges
    std::chrono::steady_clock::time_point m_Deadline;
    // When the watch's thread wakes by itself next (max while it waits for an exchange).
    std::chrono::steady_clock::time_point m_WakesAt = std::chrono::steady_clock::time_point::max();
    bool m_bCut = false;
    bool m_bCutAll = false;
    bool m_bStop = false;
    std::string m_sRefusal;
    std::thread m_Thread; // last member: started when everything else is ready
};
