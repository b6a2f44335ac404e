#pragma once

#include "drivers/database/zm_db/zm_database_connection.h"
#include "drivers/database/zm_db/zm_database_intervals.h"
#include "drivers/database/zm_db/zm_database_queries.h"
#include "drivers/database/zm_db/zm_database_statement_watch.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace zmdatabase {
class ZMDatabaseEvents;
}

// Runs the write queries of one database object on a thread and connection of its own, so that
// the host's write() never waits for the server. write() hands a value over and answers true
// only when the host asks again after the server took that very value. One record per query
// holds the last value the host asked for: a newer value replaces one not yet sent; a value the
// server refused or that could not be sent waits until the host asks for it again, and is then
// sent no sooner than the retry interval after the failure. After a failed open, the connection
// is tried again no sooner than the retry interval later. Faults are told once through events, and
// once when they end. A statement without an answer within the answer time-out (the connect
// time-out) is cut off like a lost connection: its value stays pending and the connection is
// opened again.
class ZMDatabaseWriteThread : public QThread
{
    Q_OBJECT

public:
    ZMDatabaseWriteThread(const zmdatabase::ConnectionSettings& settings,
                          const QString& connectionName, const QueryMap& queries,
                          const zmdatabase::Intervals& intervals,
                          zmdatabase::ZMDatabaseEvents& events);
    ~ZMDatabaseWriteThread() override;

    // The host's write: false until the server took value for the query name.
    bool write(const std::string& name, double value);
    // Tells the thread to end and cuts off a statement or login under way (wait() for it); what
    // it cuts off is no fault. Values not yet sent are dropped; the host still has them pending.
    void requestStop();

protected:
    void run() override;

private:
    using Clock = std::chrono::steady_clock;

    enum class State
    {
        Queued,  // waiting for the thread
        Sending, // the thread runs it now
        Failed,  // refused or not sent; queued again when the host asks for it again
        Taken    // the server took it; the host learns so at its next ask
    };
    struct Record
    {
        double value = 0.0;
        State state = State::Queued;
        Clock::time_point notBefore; // earliest time to send it
    };

    // The next queued record due now, marked Sending; false when the thread is to end.
    bool takeNext(std::string& name, double& value);
    bool send(const std::string& name, double value); // whether the server took it
    bool ensureOpen();
    void connectionFault(const std::string& reason);
    void finished(const std::string& name, double value, bool taken);

    zmdatabase::ConnectionSettings m_settings;
    const QString m_connectionName;
    const zmdatabase::Intervals m_intervals;
    zmdatabase::ZMDatabaseEvents& m_events;
    zmdatabase::Session* m_pSession = nullptr;                      // run()'s own, while it runs
    std::map<std::string, zmdatabase::WriteStatement> m_statements; // fixed at construction

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake;
    std::map<std::string, Record> m_records;
    Clock::time_point m_nextOpen; // no open attempt before it
    bool m_stopping = false;
    zmdatabase::ZMDatabaseStatementWatch m_watch;
};
