#pragma once

#include "drivers/database/zm_db/zm_database_connection.h"
#include "drivers/database/zm_db/zm_database_queries.h"

#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <vector>

class QTimer;

// Polls the read queries of one database object once per second (every 20 s while the database
// cannot be opened) and hands the values over after each poll through onThreadDone, which is
// emitted in this thread. The connection is created, opened, used and removed in run(), on this
// thread only, under the name given by the owner.
class ZMDatabaseReadThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kPollInterval = 1000;
    static constexpr int kRetryInterval = 20000;

    ZMDatabaseReadThread(const zmdatabase::ConnectionSettings& settings,
                         const QString& connectionName, const QueryMap& queries);
    ~ZMDatabaseReadThread() override;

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

    bool ensureOpen();
    bool runQuery(const PollQuery& query); // false when the statement failed

    zmdatabase::ConnectionSettings m_settings;
    const QString m_connectionName;
    QSqlDatabase m_database;
    QueryMap m_queries;
    std::vector<PollQuery> m_pollQueries;
    QTimer* m_pTimer = nullptr;
    std::atomic<bool> m_bConnected{false};
};
