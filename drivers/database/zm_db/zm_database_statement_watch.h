#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zmdatabase {

// Watches the statements of one connection thread. A statement still without an answer when the
// answer time-out has passed is cut off: its socket is shut down, so the client library, blocked
// in it, returns at once with the session lost; overdue is called then, once per statement, on
// the watch's own thread, told whether it was a login. A login has no socket to cut off (-1): it
// is only told overdue, so that its fault is known while the client library still waits. stop()
// cuts off the statement under way and every later one at once.
//
// Threads: begin() and end() on the connection's thread, stop() and stopping() on any; overdue
// runs under the watch's lock, so end() returns only after it is done (it must not call back
// into the watch). The socket belongs to the client library: it is shut down, never closed, and
// only between begin() and end(), when the connection's thread cannot close it.
class ZMDatabaseStatementWatch
{
public:
    ZMDatabaseStatementWatch(std::chrono::milliseconds answerTimeout,
                             std::function<void(bool login)> overdue = {});
    ~ZMDatabaseStatementWatch();
    ZMDatabaseStatementWatch(const ZMDatabaseStatementWatch&) = delete;
    ZMDatabaseStatementWatch& operator=(const ZMDatabaseStatementWatch&) = delete;

    // A statement goes to the server now over socket (-1: one that cannot be cut off), or a login
    // begins.
    void begin(int socket, bool login = false);
    // Its answer came, or it failed: whether the answer time-out passed meanwhile.
    bool end();
    void stop();
    const std::atomic<bool>& stopping() const { return m_stopping; }
    std::chrono::milliseconds answerTimeout() const { return m_answerTimeout; }

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void cutOff();

    const std::chrono::milliseconds m_answerTimeout;
    const std::function<void(bool login)> m_overdue;
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake;
    bool m_underWay = false;
    bool m_overdueSeen = false; // the statement under way passed the time-out
    bool m_cut = false;         // its socket was shut down
    bool m_login = false;       // what is under way is a login
    int m_socket = -1;
    Clock::time_point m_deadline;
    bool m_quit = false;
    std::thread m_thread; // last: started when everything above is ready
};

} // namespace zmdatabase
