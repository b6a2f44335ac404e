/*
 * Lets a second thread break off a server exchange that overruns its time. Begin records the
 * socket and deadline, End withdraws the socket, and the loop in watch() sleeps until that
 * deadline or a notification. They share their state under m_Mutex, and the loop checks it afresh
 * after each wake, so a spurious or late wake does no harm.
 */
#include "core/base/zm_core_value_archive_watch.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <sys/socket.h>

#include <system_error>

ZMValueArchiveWatch::ZMValueArchiveWatch()
{
    try {
        m_Thread = std::thread([this] { watch(); });
    } catch (const std::system_error& refused) {
        m_sRefusal = refused.code().message();
    }
}

ZMValueArchiveWatch::~ZMValueArchiveWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStop = true;
    }
    m_Wake.notify_one();
    if (m_Thread.joinable())
        m_Thread.join();
}

int ZMValueArchiveWatch::SocketOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return -1;
    // The variant holds the pointer itself, so constData() points to a PGconn*; the type name
    // check above makes this cast valid.
    PGconn* session = *static_cast<PGconn* const*>(handle.constData());
    return session ? PQsocket(session) : -1;
}

void ZMValueArchiveWatch::Begin(int socket, std::chrono::milliseconds bound)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_iSocket = socket;
        m_Deadline = std::chrono::steady_clock::now() + bound;
        // A watch that wakes before this deadline anyway sees it then: waking it at every
        // exchange would cost a switch to its thread per round trip.
        wake = m_Deadline < m_WakesAt;
    }
    // With a wake due at 10 s, an exchange begun at 4 s with a 10 s bound needs no notification:
    // the thread wakes at 10, sees 14 and sleeps on. An idle thread has max here, so it is
    // notified.
    if (wake)
        m_Wake.notify_one();
}

bool ZMValueArchiveWatch::End()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_iSocket = -1;
    // m_bCut lasts until Forget, so later exchanges report false too.
    return !m_bCut;
}

bool ZMValueArchiveWatch::Cut() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bCut;
}

void ZMValueArchiveWatch::CutAll()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bCutAll = true;
    }
    m_Wake.notify_one();
}

void ZMValueArchiveWatch::Forget()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bCut = false;
}

void ZMValueArchiveWatch::watch()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_bStop) {
        if (m_iSocket < 0) {
            m_WakesAt = std::chrono::steady_clock::time_point::max();
            m_Wake.wait(lock);
            continue;
        }
        if (!m_bCutAll && std::chrono::steady_clock::now() < m_Deadline) {
            m_WakesAt = m_Deadline;
            m_Wake.wait_until(lock, m_Deadline);
            continue;
        }
        // Under the lock: the caller cannot end the exchange and let the library close the
        // socket meanwhile.
        ::shutdown(m_iSocket, SHUT_RDWR);
        m_bCut = true;
        // Without this, the loop would shut the same socket down again and again.
        m_iSocket = -1;
    }
}
