/*
 * Turns a statement and a connection's settings into a request for a ZMConnectionCheck, and the
 * events that come back into one ZMSQLRunOutcome. An Answered event just records that the server
 * has replied; an event of another kind ends the run and hands the outcome to done. An abort ends
 * it earlier, as long as neither has happened yet.
 */
#include "zm_ide/editors/drivers/zm_sql_test_run.h"

#include "zm_ide/editors/drivers/zm_connection_check.h"

#include <QSqlDatabase>
#include <QStringList>

#include <utility>

namespace {

// PostgreSQL's login must end by itself only after the run's bound has passed, so that a server
// that stops answering during it is told as overdue.
QString optionsWithLoginBound(const QString& options, std::chrono::milliseconds bound)
{
    // A connect_timeout already among the options gives way to the one computed here, so that the
    // list holds one: with a bound of 5 s, "a=1;connect_timeout=3" becomes
    // "a=1;connect_timeout=7".
    QStringList kept;
    for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!option.trimmed().startsWith(QLatin1String("connect_timeout")))
            kept << option;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound).count() + 2;
    kept << QStringLiteral("connect_timeout=%1").arg(seconds);
    return kept.join(QLatin1Char(';'));
}

} // namespace

ZMSQLTestRun::ZMSQLTestRun(const QSqlDatabase& connection, const QString& statement,
                           std::chrono::milliseconds bound,
                           std::function<void(const ZMSQLRunOutcome&)> done, QObject* parent)
    : QObject(parent), m_done(std::move(done))
{
    ZMConnectionRequest request;
    request.driver = connection.driverName();
    request.database = connection.databaseName();
    request.user = connection.userName();
    request.password = connection.password();
    request.host = connection.hostName();
    request.port = connection.port();
    request.options = connection.connectOptions();
    if (request.driver == QLatin1String("QPSQL"))
        request.options = optionsWithLoginBound(request.options, bound);
    request.statement = statement;
    // The bound is cut to whole seconds: 1500 ms gives 1.
    request.stepSeconds = int(std::chrono::duration_cast<std::chrono::seconds>(bound).count());
    m_pCheck = new ZMConnectionCheck(
        request, [this](const ZMConnectionEvent& event) { told(event); }, this);
}

ZMSQLTestRun::~ZMSQLTestRun() = default;

bool ZMSQLTestRun::abort()
{
    if (m_bOver || m_bAnswered)
        return false;
    // Set before done is called, so that an abort made from within done returns false and does not
    // report a second time.
    m_bOver = true;
    m_pCheck->cancel();
    ZMSQLRunOutcome aborted;
    aborted.ending = ZMSQLRunOutcome::Ending::Aborted;
    m_done(aborted);
    return true;
}

void ZMSQLTestRun::told(const ZMConnectionEvent& event)
{
    if (event.kind == ZMConnectionEvent::Kind::Answered) {
        m_bAnswered = true;
        return;
    }
    m_bOver = true;
    // A new outcome already says Overdue, so the overdue case below sets nothing.
    ZMSQLRunOutcome outcome;
    if (event.kind != ZMConnectionEvent::Kind::Ran) {
        // Overdue, or the run's program gave no answer (with why and where to mend it).
        if (!event.overdue) {
            outcome.ending = ZMSQLRunOutcome::Ending::Refused;
            outcome.error = QSqlError(event.Told(), QString(), QSqlError::ConnectionError);
        }
    } else if (event.error.type() != QSqlError::NoError) {
        outcome.ending = ZMSQLRunOutcome::Ending::Refused;
        outcome.error = event.error;
    } else {
        outcome.ending = ZMSQLRunOutcome::Ending::Answered;
        outcome.selection = event.selection;
        outcome.rows = event.rows;
        outcome.rowCount = event.rowCount;
        outcome.affected = event.affected;
    }
    m_done(outcome);
}
