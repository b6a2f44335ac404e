#include "zm_ide/editors/drivers/zm_sql_test_run.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char kPostgres[] = "QPSQL";
constexpr int kPollMs = 20;
// How often the server looks whether a session cut off is gone, while its statement runs
// (servers before PostgreSQL 14 do not know it and end the backend with the statement).
const char kWatchSession[] = "SET client_connection_check_interval = 250";

} // namespace

// What the run's thread needs, shared with the caller so that neither outlives what it uses.
struct ZMSQLTestRun::State
{
    QString driver, database, user, password, host, options, statement, name;
    int port = 0;

    std::mutex mutex;      // guards socket, cut and answered
    int socket = -1;       // the session's socket while the statement is under way
    bool cut = false;      // the bound passed without an answer: the run is cut off
    bool answered = false; // the server answered in time; the rows are being read
    std::atomic<bool> finished{false};
    ZMSQLRunOutcome outcome; // the thread's until finished
    QElapsedTimer clock;
    std::thread thread;
};

namespace {

using RunState = ZMSQLTestRun::State;

// Threads of runs given up before they ended: joined once they have ended, at the next run given
// up, and all at the program's end, before the SQL module's own registry goes.
class LingeringRuns
{
public:
    ~LingeringRuns()
    {
        for (Run& run : m_runs)
            run.second.join();
    }
    void keep(std::shared_ptr<RunState> state, std::thread thread)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto run = m_runs.begin(); run != m_runs.end();) {
            if (run->first->finished) {
                run->second.join();
                run = m_runs.erase(run);
            } else {
                ++run;
            }
        }
        m_runs.emplace_back(std::move(state), std::move(thread));
    }

private:
    using Run = std::pair<std::shared_ptr<RunState>, std::thread>;
    std::mutex m_mutex;
    std::vector<Run> m_runs;
};

LingeringRuns& lingeringRuns()
{
    static LingeringRuns s_Runs;
    return s_Runs;
}

int socketOf(const QSqlDatabase& database)
{
    // Qt's PostgreSQL driver hands out its session under this type name.
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return -1;
    PGconn* session = *static_cast<PGconn* const*>(handle.constData());
    return session ? PQsocket(session) : -1;
}

// The login must end by itself after the caller's bound has passed, so that a server that
// stops answering during it is told as overdue, and the thread is then not kept long.
QString optionsWithLoginBound(const QString& options, std::chrono::milliseconds bound)
{
    QStringList kept;
    for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!option.trimmed().startsWith(QLatin1String("connect_timeout")))
            kept << option;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound).count() + 2;
    kept << QStringLiteral("connect_timeout=%1").arg(seconds);
    return kept.join(QLatin1Char(';'));
}

// False when the server has answered: the run is not cut off then.
bool cutOff(RunState& state)
{
    // Shut down, not closed: the number stays the client library's until it closes it itself.
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.answered)
        return false;
    if (!state.cut && state.socket >= 0)
        ::shutdown(state.socket, SHUT_RDWR);
    state.cut = true;
    return true;
}

// False when the run was cut off before the statement went out.
bool statementGoes(RunState& state, int socket)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    state.socket = socket;
    return !state.cut;
}

// False when the answer came after the run was cut off.
bool answerCame(RunState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    state.socket = -1;
    state.answered = !state.cut;
    return state.answered;
}

void readAnswer(QSqlQuery& query, RunState& state)
{
    ZMSQLRunOutcome& out = state.outcome;
    out.ending = ZMSQLRunOutcome::Ending::Answered;
    // The answer tells whether there are rows: a word in the text does not (an insertion fed
    // by a sub-select, an update of a column named "selected").
    out.selection = query.isSelect();
    if (!out.selection) {
        out.affected = query.numRowsAffected();
        return;
    }
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            out.rows += query.value(c).toString() + QStringLiteral(" | ");
        out.rows += QLatin1Char('\n');
        ++out.rowCount;
    }
}

void runStatement(QSqlDatabase& database, RunState& state)
{
    if (!statementGoes(state, socketOf(database)))
        return;
    // After the socket is known, so that a server that stops answering here is cut off too.
    if (state.driver == QLatin1String(kPostgres))
        QSqlQuery(database).exec(QLatin1String(kWatchSession));
    QSqlQuery query(database);
    const bool done = query.exec(state.statement);
    // The rows are in the client's memory now: reading them, however many, is no wait for
    // the server.
    if (!answerCame(state))
        return;
    if (done) {
        readAnswer(query, state);
    } else {
        state.outcome.ending = ZMSQLRunOutcome::Ending::Refused;
        state.outcome.error = query.lastError();
    }
}

void runOnOwnConnection(RunState& state)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(state.driver, state.name);
        database.setDatabaseName(state.database);
        database.setUserName(state.user);
        database.setPassword(state.password);
        database.setHostName(state.host);
        database.setPort(state.port);
        database.setConnectOptions(state.options);
        if (database.open()) {
            runStatement(database, state);
        } else {
            state.outcome.ending = ZMSQLRunOutcome::Ending::Refused;
            state.outcome.error = database.lastError();
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(state.name);
    state.finished = true;
}

std::shared_ptr<RunState> stateFor(const QSqlDatabase& connection, const QString& statement,
                                   std::chrono::milliseconds bound)
{
    static std::atomic<int> s_Runs{0};
    auto state = std::make_shared<RunState>();
    state->driver = connection.driverName();
    state->database = connection.databaseName();
    state->user = connection.userName();
    state->password = connection.password();
    state->host = connection.hostName();
    state->port = connection.port();
    state->options = connection.connectOptions();
    if (state->driver == QLatin1String(kPostgres))
        state->options = optionsWithLoginBound(state->options, bound);
    state->statement = statement;
    state->name = QStringLiteral("zm_sql_test_run_%1").arg(++s_Runs);
    return state;
}

} // namespace

ZMSQLTestRun::ZMSQLTestRun(const QSqlDatabase& connection, const QString& statement,
                           std::chrono::milliseconds bound,
                           std::function<void(const ZMSQLRunOutcome&)> done, QObject* parent)
    : QObject(parent), m_pState(stateFor(connection, statement, bound)), m_bound(bound),
      m_done(std::move(done))
{
    // Made at the first run, after the SQL module's registry that holds the test connection, so
    // that at the program's end it waits for the runs before that registry goes.
    lingeringRuns();
    m_pState->clock.start();
    std::shared_ptr<State> state = m_pState;
    m_pState->thread = std::thread([state] { runOnOwnConnection(*state); });
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &ZMSQLTestRun::check);
    poll->start(kPollMs);
}

ZMSQLTestRun::~ZMSQLTestRun()
{
    if (!m_pState->thread.joinable())
        return;
    cutOff(*m_pState);
    // PostgreSQL's login ends by its own bound and a statement at once when cut off; a driver
    // with neither is not waited for.
    if (m_pState->driver == QLatin1String(kPostgres)) {
        std::thread thread = std::move(m_pState->thread);
        lingeringRuns().keep(m_pState, std::move(thread));
    } else {
        m_pState->thread.detach();
    }
}

bool ZMSQLTestRun::abort()
{
    if (m_bOver || m_pState->finished || !cutOff(*m_pState))
        return false;
    m_bOver = true;
    ZMSQLRunOutcome aborted;
    aborted.ending = ZMSQLRunOutcome::Ending::Aborted;
    m_done(aborted);
    return true;
}

void ZMSQLTestRun::check()
{
    if (m_bOver)
        return;
    if (!m_pState->finished) {
        if (m_pState->clock.elapsed() < m_bound.count())
            return;
        // Told now: a statement cut off ends at once, a login under way by its own bound a
        // little later; the thread is joined when this run goes. Rows being read are waited
        // for.
        if (cutOff(*m_pState)) {
            m_bOver = true;
            m_done(ZMSQLRunOutcome());
        }
        return;
    }
    m_bOver = true;
    m_pState->thread.join();
    ZMSQLRunOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(m_pState->mutex);
        if (!m_pState->cut)
            outcome = m_pState->outcome;
    }
    m_done(outcome);
}
