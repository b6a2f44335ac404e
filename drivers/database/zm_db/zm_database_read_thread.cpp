#include "drivers/database/zm_db/zm_database_read_thread.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVariant>

ZMDatabaseReadThread::ZMDatabaseReadThread(const zmdatabase::ConnectionSettings& settings,
                                           const QString& connectionName, const QueryMap& queries)
    : m_settings(settings), m_connectionName(connectionName), m_queries(queries)
{
    for (auto it = m_queries.cbegin(); it != m_queries.cend(); ++it) {
        const QString sql =
            zmdatabase::removePlaceholderGroups(QString::fromStdString(it.value().sqlText));
        // The owner reports queries that are not SELECTs; they are left out of every poll.
        if (zmdatabase::isSelectQuery(sql))
            m_pollQueries.push_back({it.key(), sql});
    }
}

ZMDatabaseReadThread::~ZMDatabaseReadThread()
{
    m_settings.clearPassword();
}

void ZMDatabaseReadThread::run()
{
    m_database = zmdatabase::addConnection(m_settings, m_connectionName);
    // A first attempt, so that the first poll a second later normally finds the database open.
    m_database.open();

    QTimer timer;
    m_pTimer = &timer;
    // The timer lives in this thread and so does the work: direct, whatever this object's
    // affinity (the owner's thread).
    connect(&timer, &QTimer::timeout, this, &ZMDatabaseReadThread::OnRunTimer,
            Qt::DirectConnection);
    timer.start(kPollInterval);

    exec();

    timer.stop();
    m_pTimer = nullptr;
    zmdatabase::removeConnection(m_database);
}

bool ZMDatabaseReadThread::ensureOpen()
{
    // An open connection is kept between polls; a poll with a failed query closes it, so a
    // connection lost in between is opened again.
    return m_database.isOpen() || m_database.open();
}

void ZMDatabaseReadThread::OnRunTimer()
{
    if (!ensureOpen()) {
        m_bConnected = false;
        m_pTimer->setInterval(kRetryInterval);
        emit onThreadDone(m_queries);
        return;
    }
    if (!m_bConnected)
        m_pTimer->setInterval(kPollInterval);
    m_bConnected = true;

    bool allRan = true;
    for (const PollQuery& query : m_pollQueries)
        allRan = runQuery(query) && allRan;
    // Whether a statement or the connection failed cannot be told apart for every driver: after a
    // failure the next poll starts from a fresh connection.
    if (!allRan)
        m_database.close();
    emit onThreadDone(m_queries);
}

bool ZMDatabaseReadThread::runQuery(const PollQuery& query)
{
    QSqlQuery result(m_database);
    result.setForwardOnly(true);
    if (!result.exec(query.sql))
        return false;
    // Only exactly one cell (one row of one column) gives a value; NULL is no value either.
    if (!result.next() || result.record().count() != 1)
        return true;
    const QVariant cell = result.value(0);
    if (result.next() || cell.isNull() || !cell.canConvert<double>())
        return true;
    m_queries[query.name].value = cell.toDouble();
    return true;
}
