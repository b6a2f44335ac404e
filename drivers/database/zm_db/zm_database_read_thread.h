#pragma once

#include "drivers/database/zm_db/zm_database_connection.h"
#include "drivers/database/zm_db/zm_database_intervals.h"
#include "drivers/database/zm_db/zm_database_queries.h"
#include "drivers/database/zm_db/zm_database_statement_watch.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTimer;
class QSqlQuery;

namespace zmdatabase {
class ZMDatabaseEvents;
}

// Polls the read queries of one database object once per poll interval and hands the values over
// after each poll through onThreadDone, which is emitted in this thread. The connection is created,
// opened, used and removed in run(), on this thread only, under the name given by the owner.
//
// A poll that cannot open the connection leaves every query without a value, and the polls come at
// the unreachable interval (Intervals::unreachablePoll, 20 s) until one opens it. The values come
// back once the polls have reached the server again for the settle bound (Intervals::settle, 6 s,
// on Intervals::now), after any poll that could not read: the server away, the session it ended
// (opened again within the poll), one cut off unanswered. A query that fails while the connection
// stays open is the query's fault: the connection is kept. A query gives a value when its one cell
// is a finite number; no row, NULL, a NaN or an infinity (an archive's row of an outage holds NaN),
// a text that is no number, several rows or columns and a failure give none. Each fault is told
// once through events, and once when it ends. A session the server ended is opened again within the
// same poll, so what is told is why it cannot be.
//
// A query still without an answer after the answer time-out (the connect time-out) makes every
// value of the object unreliable at that moment, and the connection is cut off and opened again at
// the next poll. withdraw takes the owner's values back (on this thread or the watch's) before any
// fault of the connection is told, and a query's own value before its fault is: a status bar that
// says the database or the query cannot be read never stands beside a value still handed as read.
// requestStop() ends a statement or login under way at once, so the thread ends within a moment
// whatever the server does.
class ZMDatabaseReadThread : public QThread
{
    Q_OBJECT

public:
    // Takes the owner's value of the query named back, or every value (none named).
    using Withdraw = std::function<void(const std::optional<std::string>& query)>;

    ZMDatabaseReadThread(const zmdatabase::ConnectionSettings& settings,
                         const QString& connectionName, const QueryMap& queries,
                         const zmdatabase::Intervals& intervals,
                         zmdatabase::ZMDatabaseEvents& events, Withdraw withdraw);
    ~ZMDatabaseReadThread() override;

    // Tells the thread to end and cuts off what it waits for (wait() for it). Nothing it cuts
    // off is told as a fault, and the poll under way hands nothing over.
    void requestStop();

    // Whether the last poll could open the connection.
    bool GetConnection() const { return m_bConnected; }

signals:
    void onThreadDone(const QueryMap& queries);

public slots:
    void OnRunTimer();

protected:
    void run() override;

private:
    struct PollQuery
    {
        std::string name;
        QString sql; // placeholder groups removed once, so every poll runs the same text
    };

    void connectionFailed(const std::string& reason);
    // Opens the session and runs every query; false when it cannot be opened or is lost or cut
    // off, with the reason. lost: the server ended the session.
    bool poll(std::string& reason, bool& lost);
    // False when the connection was lost or cut off, with the reason (the query's value is then
    // told by the connection).
    bool runQuery(const PollQuery& query, std::string& reason, bool& lost);
    // The value of the result's one cell; false (and the fault told) when it has none, or more
    // than one.
    bool takeValue(const PollQuery& query, QSqlQuery& result, double& value);
    void queryFault(const PollQuery& query, int kind, const char* category,
                    const std::string& what);
    // Takes the owner's values back, then tells that the database cannot be read.
    void tellUnread(const std::string& why);

    zmdatabase::ConnectionSettings m_settings;
    const QString m_connectionName;
    const zmdatabase::Intervals m_intervals;
    zmdatabase::ZMDatabaseEvents& m_events;
    const Withdraw m_withdraw;
    zmdatabase::Session* m_pSession = nullptr; // run()'s own, while it runs
    QueryMap m_queries;
    std::vector<PollQuery> m_pollQueries;
    QTimer* m_pTimer = nullptr;
    std::atomic<bool> m_bConnected{false};
    // A poll could not read since the values were last given (run()'s thread only), and since
    // when the polls reach the server again (Intervals::settle).
    bool m_bOpenFailed = false; // the last poll could not open the connection
    bool m_bInterrupted = false;
    bool m_bSettling = false;
    std::chrono::steady_clock::time_point m_settlingSince;
    zmdatabase::ZMDatabaseStatementWatch m_watch; // last: its thread calls into the above
};
