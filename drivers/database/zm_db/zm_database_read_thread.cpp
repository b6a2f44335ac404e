#include "drivers/database/zm_db/zm_database_read_thread.h"

#include "drivers/database/zm_db/zm_database_events.h"
#include "zm_common/values/zm_text_characters.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <cmath>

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

std::string spanText(std::chrono::milliseconds span)
{
    return span.count() % 1000 == 0 ? std::to_string(span.count() / 1000) + " s"
                                    : std::to_string(span.count()) + " ms";
}

} // namespace

ZMDatabaseReadThread::ZMDatabaseReadThread(const zmdatabase::ConnectionSettings& settings,
                                           const QString& connectionName, const QueryMap& queries,
                                           const zmdatabase::Intervals& intervals,
                                           zmdatabase::ZMDatabaseEvents& events, Withdraw withdraw)
    : m_settings(settings), m_connectionName(connectionName), m_intervals(intervals),
      m_events(events), m_withdraw(std::move(withdraw)), m_queries(queries),
      m_watch(intervals.connectTimeout, [this](bool login) {
          m_bConnected = false;
          // The owner's values only: this thread's own are the poll's, under way.
          tellUnread(login ? zmdatabase::loginNoAnswerText(m_intervals.connectTimeout)
                           : zmdatabase::noAnswerText(m_intervals.connectTimeout));
      })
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

void ZMDatabaseReadThread::requestStop()
{
    m_watch.stop();
    quit();
}

void ZMDatabaseReadThread::run()
{
    zmdatabase::Session session(m_settings, m_connectionName, m_watch);
    m_pSession = &session;
    // A first attempt, so that the first poll a period later normally finds the database open,
    // and a server that never answers is told after one connect time-out, not two.
    std::string reason;
    if (!session.open(reason) && !m_watch.stopping()) {
        connectionFailed(reason);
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
    m_pSession = nullptr;
}

void ZMDatabaseReadThread::connectionFailed(const std::string& reason)
{
    m_bConnected = false;
    m_bInterrupted = true;
    m_bSettling = false;
    for (QueryData& query : m_queries)
        query.hasValue = false;
    tellUnread(reason);
}

void ZMDatabaseReadThread::tellUnread(const std::string& why)
{
    if (m_withdraw)
        m_withdraw(std::nullopt);
    m_events.fault(kReadConnectionKey, 0, ZMDatabaseEvents::kMalfunction,
                   zmdatabase::describeDatabase(m_settings) +
                       " cannot be read, its values are unreliable: " + why);
}

bool ZMDatabaseReadThread::poll(std::string& reason, bool& lost)
{
    lost = false;
    bool reached = m_pSession->open(reason);
    m_bOpenFailed = !reached;
    for (auto query = m_pollQueries.cbegin(); reached && query != m_pollQueries.cend(); ++query)
        reached = runQuery(*query, reason, lost);
    return reached;
}

void ZMDatabaseReadThread::OnRunTimer()
{
    std::string reason;
    bool lost = false;
    bool reached = poll(reason, lost);
    // A session the server ended is opened again at once: when it cannot be, why (a login the
    // server now refuses, a server shutting down) is what to mend, not the ended session. Its
    // values wait for the settle bound as after any poll that could not read: a server that
    // ended the session (restarted) ended the sessions of the table's writers too.
    if (!reached && lost && !m_watch.stopping()) {
        m_bInterrupted = true;
        m_bSettling = false;
        reached = poll(reason, lost);
        if (reached && !m_watch.stopping())
            tellUnread("the server ended the session (opened again); the values read are given "
                       "once the reads have held " +
                       spanText(m_intervals.settle));
    }
    // What a stop cut off is no fault, and the values of the poll before stay.
    if (m_watch.stopping())
        return;
    if (!reached) {
        connectionFailed(reason);
        if (m_bOpenFailed)
            m_pTimer->setInterval(m_intervals.unreachablePoll);
        emit onThreadDone(m_queries);
        return;
    }
    if (m_pTimer->intervalAsDuration() != m_intervals.poll)
        m_pTimer->setInterval(m_intervals.poll);
    m_bConnected = true;
    if (m_bInterrupted) {
        const auto now = m_intervals.now();
        if (!m_bSettling) {
            m_bSettling = true;
            m_settlingSince = now;
        }
        // Read, but no value yet: the rows due from the outage may still be on their way.
        if (now - m_settlingSince < m_intervals.settle) {
            for (QueryData& query : m_queries)
                query.hasValue = false;
            emit onThreadDone(m_queries);
            return;
        }
        m_bInterrupted = false;
        m_bSettling = false;
    }
    m_events.cleared(kReadConnectionKey,
                     zmdatabase::describeDatabase(m_settings) + " is read again");
    // A query's fault ends as its value is handed: while the values wait for the settle bound,
    // the status bar goes on saying why it has none.
    for (const PollQuery& query : m_pollQueries)
        if (m_queries.value(query.name).hasValue)
            m_events.cleared(readKey(query.name),
                             "Read query \"" + query.name + "\" gives its value again");
    emit onThreadDone(m_queries);
}

bool ZMDatabaseReadThread::runQuery(const PollQuery& query, std::string& reason, bool& lost)
{
    using Result = zmdatabase::Session::Result;
    QueryData& data = m_queries[query.name];
    data.hasValue = false;
    QSqlQuery result(m_pSession->database());
    result.setForwardOnly(true);
    // A decimal cell comes as its text: converted by the driver, one beyond a double's range
    // came as NULL and was told as such.
    result.setNumericalPrecisionPolicy(QSql::HighPrecision);
    double value = 0.0;
    bool hasValue = false;
    // The rows are fetched under the watch too: the driver may fetch them as they come.
    const Result outcome = m_pSession->run(result, [&] {
        if (!result.exec(query.sql))
            return false;
        hasValue = takeValue(query, result, value);
        return true;
    });
    switch (outcome) {
    case Result::Done:
        data.hasValue = hasValue;
        if (hasValue) {
            data.value = value;
            data.answer = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
        if (m_pSession->isOpen())
            return true;
        // Answered as the answer time-out passed: already told as unanswered, and its session
        // is cut off, so this poll ends as told and the next one opens a new session.
        reason = zmdatabase::noAnswerText(m_intervals.connectTimeout);
        return false;
    case Result::Refused:
        queryFault(query, QueryFailed, ZMDatabaseEvents::kMalfunction,
                   "failed: " + zmdatabase::statementRefusal(result.lastError()));
        return true;
    case Result::NoAnswer:
        reason = zmdatabase::noAnswerText(m_intervals.connectTimeout);
        return false;
    case Result::Lost:
        break;
    }
    lost = true;
    reason = "the connection was lost";
    return false;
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
    // A NaN (an archive's row of an outage, a float column's 'NaN', the text "nan") or an
    // infinity holds no number either: taken, it would stand for a value nobody measured.
    if (!isNumber || !std::isfinite(value)) {
        queryFault(query, NotANumber, ZMDatabaseEvents::kUnreliable,
                   "gave \"" + Zm::LeftCharacters(cell.toString(), 40).toStdString() +
                       "\", which is no number");
        return false;
    }
    // Which of several cells is the value the engineer meant is not known: none is taken.
    if (rows > 1 || columns > 1) {
        queryFault(query, SeveralCells, ZMDatabaseEvents::kUnreliable,
                   "gave " + std::to_string(rows) + " rows of " + std::to_string(columns) +
                       " columns where one cell is expected (let it select one column of one "
                       "row, by its WHERE or a LIMIT 1)");
        return false;
    }
    return true;
}

void ZMDatabaseReadThread::queryFault(const PollQuery& query, int kind, const char* category,
                                      const std::string& what)
{
    if (m_withdraw)
        m_withdraw(query.name);
    m_events.fault(readKey(query.name), kind, category,
                   "Read query \"" + query.name + "\" " + what + "; its value is unreliable");
}
