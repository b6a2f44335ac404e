#include "drivers/database/zm_db/zm_database_write_thread.h"

#include "drivers/database/zm_db/zm_database_events.h"
#include "drivers/database/zm_db/zm_database_postgres.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

using zmdatabase::ZMDatabaseEvents;

const char kWriteConnectionKey[] = "write connection";

// Why a write query's value stays pending: a new kind is a new fault.
enum WriteFault
{
    StatementRefused,
    ChangedNoRow
};

std::string writeKey(const std::string& name)
{
    return "write " + name;
}

// The same value for the host: NaN asks again for NaN.
bool sameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

ZMDatabaseWriteThread::ZMDatabaseWriteThread(const zmdatabase::ConnectionSettings& settings,
                                             const QString& connectionName, const QueryMap& queries,
                                             const zmdatabase::Intervals& intervals,
                                             zmdatabase::ZMDatabaseEvents& events)
    : m_settings(settings), m_connectionName(connectionName), m_intervals(intervals),
      m_events(events), m_watch(intervals.connectTimeout)
{
    for (auto it = queries.cbegin(); it != queries.cend(); ++it)
        m_statements[it.key()] = zmdatabase::buildWriteStatement(it.value().sqlText, it.key());
}

ZMDatabaseWriteThread::~ZMDatabaseWriteThread()
{
    m_settings.clearPassword();
}

bool ZMDatabaseWriteThread::write(const std::string& name, double value)
{
    // Nothing to run, and nothing the host could mend by asking again.
    const auto statement = m_statements.find(name);
    if (statement == m_statements.end())
        return true;
    // Never run (told at init), so the value is never written.
    if (!statement->second.inserts)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto [found, added] =
        m_records.try_emplace(name, Record{value, State::Queued, Clock::now()});
    Record& record = found->second;
    if (!added && sameValue(record.value, value)) {
        switch (record.state) {
        case State::Taken:
            m_records.erase(found);
            return true;
        case State::Failed:
            record.state = State::Queued;
            break;
        case State::Queued:
        case State::Sending:
            return false;
        }
    } else if (!added) {
        // A newer value: the older one is not sent any more (one being sent ends unnoticed). The
        // back-off after a failure stays.
        record.value = value;
        record.state = State::Queued;
    }
    m_wake.notify_one();
    return false;
}

void ZMDatabaseWriteThread::requestStop()
{
    m_watch.stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_wake.notify_one();
}

void ZMDatabaseWriteThread::run()
{
    zmdatabase::Session session(m_settings, m_connectionName, m_watch);
    m_pSession = &session;
    std::string name;
    double value = 0.0;
    while (takeNext(name, value))
        finished(name, value, send(name, value));
    m_pSession = nullptr;
}

bool ZMDatabaseWriteThread::takeNext(std::string& name, double& value)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return false;
        auto next = m_records.end();
        for (auto it = m_records.begin(); it != m_records.end(); ++it) {
            if (it->second.state == State::Queued &&
                (next == m_records.end() || it->second.notBefore < next->second.notBefore))
                next = it;
        }
        if (next == m_records.end()) {
            m_wake.wait(lock);
            continue;
        }
        Clock::time_point due = next->second.notBefore;
        if (!m_pSession->isOpen())
            due = std::max(due, m_nextOpen);
        if (due > Clock::now()) {
            m_wake.wait_until(lock, due);
            continue;
        }
        next->second.state = State::Sending;
        name = next->first;
        value = next->second.value;
        return true;
    }
}

bool ZMDatabaseWriteThread::ensureOpen()
{
    if (m_pSession->isOpen())
        return true;
    std::string reason;
    if (m_pSession->open(reason)) {
        m_events.cleared(kWriteConnectionKey,
                         zmdatabase::describeDatabase(m_settings) + " is written again");
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nextOpen = Clock::now() + m_intervals.retry;
    }
    connectionFault(reason);
    return false;
}

void ZMDatabaseWriteThread::connectionFault(const std::string& reason)
{
    // What a stop cut off is no fault.
    if (m_watch.stopping())
        return;
    m_events.fault(kWriteConnectionKey, 0, ZMDatabaseEvents::kMalfunction,
                   zmdatabase::describeDatabase(m_settings) +
                       " cannot be written, the values stay pending: " + reason);
}

bool ZMDatabaseWriteThread::send(const std::string& name, double value)
{
    using Result = zmdatabase::Session::Result;
    if (!ensureOpen())
        return false;
    const zmdatabase::WriteStatement& statement = m_statements.at(name);
    // The value is bound, never spliced into the text, so it keeps every digit and cannot change
    // what the statement does. A text parameter gets the shortest text that reads back as the
    // same double.
    QSqlQuery query(m_pSession->database());
    const auto run = [&] {
        query = QSqlQuery(m_pSession->database());
        return m_pSession->run(query, [&] {
            if (!query.prepare(statement.sql))
                return false;
            const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
            for (const zmdatabase::WriteStatement::Parameter& parameter : statement.parameters) {
                if (parameter.isText())
                    query.addBindValue(parameter.textParts.join(text));
                else
                    query.addBindValue(value);
            }
            return query.exec();
        });
    };
    Result outcome = run();
    // A session the server ended is opened again at once: when it cannot be, ensureOpen tells
    // why (a login the server now refuses), which is what to mend. Whether the lost statement
    // took effect is not known, so it is sent again, as it would be at the next ask.
    if (outcome == Result::Lost && !m_watch.stopping()) {
        if (!ensureOpen())
            return false;
        outcome = run();
    }
    switch (outcome) {
    case Result::Done: {
        const std::string unchanged = zmdatabase::unchangedAnswer(
            zmdatabase::commandStatus(query), statement.sql, query.numRowsAffected());
        if (!unchanged.empty()) {
            m_events.fault(
                writeKey(name), ChangedNoRow, ZMDatabaseEvents::kMalfunction,
                "Write query \"" + name +
                    "\" changed no row, its value stays pending: the server answered \"" +
                    unchanged +
                    "\"; see that the row it names exists and that no trigger skips it");
            return false;
        }
        m_events.cleared(writeKey(name), "Write query \"" + name + "\" runs again");
        return true;
    }
    case Result::Lost:
        connectionFault("the connection was lost");
        return false;
    case Result::NoAnswer:
        connectionFault(zmdatabase::noAnswerText(m_intervals.connectTimeout));
        return false;
    case Result::Refused:
        break;
    }
    m_events.fault(writeKey(name), StatementRefused, ZMDatabaseEvents::kMalfunction,
                   "Write query \"" + name + "\" failed, its value stays pending: " +
                       zmdatabase::statementRefusal(query.lastError()));
    return false;
}

void ZMDatabaseWriteThread::finished(const std::string& name, double value, bool taken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_records.find(name);
    // A record the host replaced meanwhile is queued with its newer value: left as it is.
    if (found == m_records.end() || found->second.state != State::Sending ||
        !sameValue(found->second.value, value))
        return;
    found->second.state = taken ? State::Taken : State::Failed;
    if (!taken)
        found->second.notBefore = Clock::now() + m_intervals.retry;
}
