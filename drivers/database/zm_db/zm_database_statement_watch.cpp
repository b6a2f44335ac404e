#include "drivers/database/zm_db/zm_database_statement_watch.h"

#include <sys/socket.h>

namespace zmdatabase {

ZMDatabaseStatementWatch::ZMDatabaseStatementWatch(std::chrono::milliseconds answerTimeout,
                                                   std::function<void(bool login)> overdue)
    : m_answerTimeout(answerTimeout), m_overdue(std::move(overdue)), m_thread([this] { run(); })
{
}

ZMDatabaseStatementWatch::~ZMDatabaseStatementWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ZMDatabaseStatementWatch::begin(int socket, bool login)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_underWay = true;
    m_login = login;
    m_overdueSeen = false;
    m_cut = false;
    m_socket = socket;
    m_deadline = Clock::now() + m_answerTimeout;
    if (m_stopping)
        cutOff();
    m_wake.notify_one();
}

bool ZMDatabaseStatementWatch::end()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_underWay = false;
    m_socket = -1;
    return m_overdueSeen;
}

void ZMDatabaseStatementWatch::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    if (m_underWay)
        cutOff();
    m_wake.notify_one();
}

void ZMDatabaseStatementWatch::cutOff()
{
    // Shut down, not closed: the number stays the library's until it closes it itself, so no
    // other socket can be hit. Once per statement, as the library may close it right after.
    if (m_cut || m_socket < 0)
        return;
    m_cut = true;
    ::shutdown(m_socket, SHUT_RDWR);
}

void ZMDatabaseStatementWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        // A stop cuts off at once; what it cuts off is no fault.
        if (!m_underWay || m_overdueSeen || m_stopping) {
            m_wake.wait(lock);
        } else if (Clock::now() < m_deadline) {
            m_wake.wait_until(lock, m_deadline);
        } else {
            m_overdueSeen = true;
            cutOff();
            if (m_overdue)
                m_overdue(m_login);
        }
    }
}

} // namespace zmdatabase
