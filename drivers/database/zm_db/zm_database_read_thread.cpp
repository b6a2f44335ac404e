#include "drivers/database/zm_db/zm_database_read_thread.h"

#include "drivers/database/zm_db/zm_database_events.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVariant>

namespace {

using zmdatabase::ZMDatabaseEvents;

// Why a read query gave no value (or more than one): a new kind is a new fault.
enum ReadFault
{
    QueryFailed,
    NoRow,
    NullCell,
    NotANumber,
    SeveralCells
};

const char kReadConnectionKey[] = "read connection";

std::string readKey(const std::string& name)
{
    return "read " + name;
}

} // namespace

ZMDatabaseReadThread::ZMDatabaseReadThread(const zmdatabase::ConnectionSettings& settings,
                                           const QString& connectionName, const QueryMap& queries,
                                           const zmdatabase::Intervals& intervals,
                                           zmdatabase::ZMDatabaseEvents& events)
    : m_settings(settings), m_connectionName(connectionName), m_intervals(intervals),
      m_events(events), m_queries(queries)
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
    m_database =
        zmdatabase::addConnection(m_settings, m_connectionName, m_intervals.connectTimeout);
    // A first attempt, so that the first poll a period later normally finds the database open,
    // and a server that never answers is told after one connect time-out, not two.
    if (!m_database.open()) {
        connectionFailed(zmdatabase::describeError(m_database.lastError()));
        emit onThreadDone(m_queries);
    }

    QTimer timer;
    m_pTimer = &timer;
    // The timer lives in this thread and so does the work: direct, whatever this object's
    // affinity (the owner's thread).
    connect(&timer, &QTimer::timeout, this, &ZMDatabaseReadThread::OnRunTimer,
            Qt::DirectConnection);
    timer.start(m_intervals.poll);

    exec();

    timer.stop();
    m_pTimer = nullptr;
    zmdatabase::removeConnection(m_database);
}

bool ZMDatabaseReadThread::ensureOpen()
{
    // An open connection is kept between polls; one the server ended reads as closed and is
    // opened again here.
    return m_database.isOpen() || m_database.open();
}

void ZMDatabaseReadThread::connectionFailed(const std::string& reason)
{
    m_bConnected = false;
    for (QueryData& query : m_queries)
        query.hasValue = false;
    m_events.fault(kReadConnectionKey, 0, ZMDatabaseEvents::kMalfunction,
                   zmdatabase::describeDatabase(m_settings) +
                       " cannot be read, its values are unreliable: " + reason);
}

void ZMDatabaseReadThread::OnRunTimer()
{
    if (!ensureOpen()) {
        connectionFailed(zmdatabase::describeError(m_database.lastError()));
        emit onThreadDone(m_queries);
        return;
    }
    for (const PollQuery& query : m_pollQueries) {
        if (!runQuery(query)) {
            connectionFailed("the connection was lost");
            emit onThreadDone(m_queries);
            return;
        }
    }
    m_bConnected = true;
    m_events.cleared(kReadConnectionKey,
                     zmdatabase::describeDatabase(m_settings) + " is read again");
    emit onThreadDone(m_queries);
}

bool ZMDatabaseReadThread::runQuery(const PollQuery& query)
{
    QueryData& data = m_queries[query.name];
    QSqlQuery result(m_database);
    result.setForwardOnly(true);
    double value = 0.0;
    if (!result.exec(query.sql)) {
        data.hasValue = false;
        if (zmdatabase::connectionLost(m_database, result.lastError()))
            return false;
        queryFault(query, QueryFailed, ZMDatabaseEvents::kMalfunction,
                   "failed: " + zmdatabase::describeError(result.lastError()));
        return true;
    }
    data.hasValue = takeValue(query, result, value);
    if (data.hasValue)
        data.value = value;
    return true;
}

bool ZMDatabaseReadThread::takeValue(const PollQuery& query, QSqlQuery& result, double& value)
{
    if (!result.next()) {
        queryFault(query, NoRow, ZMDatabaseEvents::kUnreliable, "gave no row");
        return false;
    }
    const int columns = result.record().count();
    const QVariant cell = result.value(0);
    int rows = result.size(); // -1 where the driver cannot tell without reading them all
    if (rows < 0)
        for (rows = 1; result.next();)
            ++rows;
    bool isNumber = false;
    value = cell.toDouble(&isNumber);
    if (cell.isNull()) {
        queryFault(query, NullCell, ZMDatabaseEvents::kUnreliable, "gave NULL");
        return false;
    }
    if (!isNumber) {
        queryFault(query, NotANumber, ZMDatabaseEvents::kUnreliable,
                   "gave \"" + cell.toString().left(40).toStdString() + "\", which is no number");
        return false;
    }
    if (rows > 1 || columns > 1) {
        queryFault(query, SeveralCells, ZMDatabaseEvents::kMalfunction,
                   "gave " + std::to_string(rows) + " rows of " + std::to_string(columns) +
                       " columns; the first cell is used");
        return true;
    }
    m_events.cleared(readKey(query.name),
                     "Read query \"" + query.name + "\" gives its value again");
    return true;
}

void ZMDatabaseReadThread::queryFault(const PollQuery& query, int kind, const char* category,
                                      const std::string& what)
{
    std::string text = "Read query \"" + query.name + "\" " + what;
    if (kind != SeveralCells)
        text += "; its value is unreliable";
    m_events.fault(readKey(query.name), kind, category, text);
}
