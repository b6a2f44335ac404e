#include "drivers/database/zm_db/zm_database_connection.h"

#include "drivers/database/zm_db/zm_database_postgres.h"
#include "drivers/database/zm_db/zm_database_statement_watch.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_common/sql/zm_sql_connect_timeout.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace zmdatabase {

namespace {

// The probe has just completed a login, so Qt's driver either follows at once or the server
// stalled in between; the client library's least time-out then keeps a stop short. Where the
// probe looked the server's name up, the address it logged in at is added: Qt's driver would look
// the name up again, unbounded.
constexpr char kPostgresOptions[] = "connect_timeout=2";

} // namespace

void ConnectionSettings::clearPassword()
{
    volatile char* bytes = password.data();
    for (std::size_t i = 0; i < password.size(); ++i)
        bytes[i] = '\0';
    password.clear();
}

void ConnectionSettings::takePort(const std::string& text)
{
    int value = -1;
    portRefused.clear();
    if (!Zm::ConnectionPort(QString::fromStdString(text), value))
        portRefused = QString::fromStdString(text).trimmed().toStdString();
    port = value > 0 ? value : kDefaultPort;
}

std::string ConnectionSettings::refusal() const
{
    // A database file's driver has no server to reach, so its port is never used.
    if (portRefused.empty() || driver == "QSQLITE")
        return "";
    return "the port \"" + portRefused +
           "\" is no port number (a whole number from 1 to 65535, or empty for the driver's "
           "default); mend the port of the database connection";
}

Session::Session(const ConnectionSettings& settings, const QString& connectionName,
                 ZMDatabaseStatementWatch& watch)
    : m_settings(settings), m_watch(watch)
{
    m_database = QSqlDatabase::addDatabase(QString::fromStdString(settings.driver), connectionName);
    m_database.setDatabaseName(QString::fromStdString(settings.dbName));
    m_database.setUserName(QString::fromStdString(settings.login));
    m_database.setPassword(QString::fromStdString(settings.password));
    m_database.setHostName(QString::fromStdString(settings.server));
    m_database.setPort(settings.port);
    // PostgreSQL's login is bounded by probeLogin first; the others' by their own option. An
    // ODBC driver still looks its server's name up without a bound: it names its server in its
    // data source, and takes no address from here.
    m_database.setConnectOptions(
        settings.driver == "QPSQL"
            ? QString::fromLatin1(kPostgresOptions)
            : Zm::SqlConnectTimeoutOption(QString::fromStdString(settings.driver),
                                          m_watch.answerTimeout()));
}

Session::~Session()
{
    const QString name = m_database.connectionName();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool Session::open(std::string& reason)
{
    // An open connection is kept; one the server ended reads as closed and is opened again.
    if (m_database.isOpen())
        return true;
    reason = m_settings.refusal();
    if (!reason.empty())
        return false;
    const bool postgres = m_settings.driver == "QPSQL";
    if (postgres) {
        // The name is looked up here, so that neither login waits on a name server unbounded.
        std::vector<std::string> addresses;
        if (Zm::ServerLookup::Needed(m_settings.server) &&
            !m_lookup.resolve(m_settings.server, m_watch.answerTimeout(), m_watch.stopping(),
                              addresses, reason))
            return false;
        std::string reached;
        reason =
            probeLogin(m_settings, addresses, m_watch.answerTimeout(), m_watch.stopping(), reached);
        if (!reason.empty())
            return false;
        QString options = QString::fromLatin1(kPostgresOptions);
        if (!reached.empty())
            options += QStringLiteral(";hostaddr=") + QString::fromStdString(reached);
        m_database.setConnectOptions(options);
    }
    // MySQL's client library looks a name up itself, without a bound (its connect time-out
    // starts after the lookup): the name is looked up here under the answer time-out, and each
    // of its addresses is tried in turn, as the library would.
    std::vector<std::string> hosts{m_settings.server};
    if (m_settings.driver == "QMYSQL" &&
        Zm::ServerLookup::NeededBy(m_settings.driver, m_settings.server) &&
        !m_lookup.resolve(m_settings.server, m_watch.answerTimeout(), m_watch.stopping(), hosts,
                          reason))
        return false;
    // A login bounded by nothing of ours (an ODBC driver looks its server's name up itself,
    // unbounded) is watched, so that its fault is told at the answer time-out while it waits.
    const bool watched = !postgres && m_settings.driver != "QSQLITE";
    bool opened = false;
    for (std::size_t i = 0; !opened && i < hosts.size() && (i == 0 || !m_watch.stopping()); ++i) {
        m_database.setHostName(QString::fromStdString(hosts[i]));
        if (watched)
            m_watch.begin(-1, true);
        opened = m_database.open();
        if (watched)
            m_watch.end();
    }
    if (!opened) {
        reason = describeError(m_database.lastError());
        return false;
    }
    if (postgres && m_cutOffProcess != 0) {
        // Only this role's own processes can be ended; whether it worked changes nothing here.
        QSqlQuery query(m_database);
        const QString sql = QStringLiteral("SELECT pg_terminate_backend(%1)").arg(m_cutOffProcess);
        m_cutOffProcess = 0;
        if (run(query, [&] { return query.exec(sql); }) == Result::NoAnswer) {
            reason = noAnswerText(m_watch.answerTimeout());
            return false;
        }
    }
    if (m_database.isOpen())
        return true;
    reason = "the connection was lost";
    return false;
}

Session::Result Session::run(QSqlQuery& query, const std::function<bool()>& statement)
{
    const int process = sessionProcess(m_database);
    m_watch.begin(sessionSocket(m_database));
    const bool done = statement();
    const bool overdue = m_watch.end();
    if (overdue) {
        // The watch has shut the socket down, even when the answer came in as the time-out
        // passed: the session can run nothing more, and the next statement would fail as a lost
        // connection. An answer that did come counts (a write the server took is not sent
        // again); a statement still under way on the server has its process ended later.
        m_database.close();
        if (done)
            return Result::Done;
        if (process != 0)
            m_cutOffProcess = process;
        return Result::NoAnswer;
    }
    if (done)
        return Result::Done;
    return connectionLost(m_database, query.lastError()) ? Result::Lost : Result::Refused;
}

std::string secondsText(std::chrono::milliseconds span)
{
    return QString::number(static_cast<double>(span.count()) / 1000.0).toStdString() + " s";
}

std::string noAnswerText(std::chrono::milliseconds answerTimeout)
{
    // A statement the server took and never answered waits on something there: what to look at.
    return "no answer within " + secondsText(answerTimeout) +
           "; the connection is opened again. See whether another session holds a lock the "
           "queries wait for (pg_locks joined with pg_stat_activity), whether a query runs that "
           "long, and whether the server and the network to it answer";
}

std::string loginNoAnswerText(std::chrono::milliseconds answerTimeout)
{
    return "the login got no answer within " + secondsText(answerTimeout) +
           "; it is tried again. See whether the server's name resolves (the name servers in "
           "/etc/resolv.conf, or give its address), and whether the server and the network to "
           "it answer";
}

std::string describeDatabase(const ConnectionSettings& settings)
{
    std::string text = "database \"" + settings.dbName + "\"";
    // An IPv6 address in brackets, as it is written before a port.
    const bool ipv6 = settings.server.find(':') != std::string::npos;
    if (!settings.server.empty())
        text +=
            " on " + (ipv6 ? "[" + settings.server + "]" : settings.server) + ":" +
            (settings.portRefused.empty() ? std::to_string(settings.port) : settings.portRefused);
    return text;
}

std::string describeError(const QSqlError& error)
{
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    reason = reason.section(QLatin1Char('\n'), 0, 0).simplified();
    if (reason.isEmpty())
        reason = QStringLiteral("no reason given");
    const QString code = error.nativeErrorCode();
    if (!code.isEmpty())
        reason += QStringLiteral(" (%1)").arg(code);
    return reason.toStdString();
}

std::string statementRefusal(const QSqlError& error)
{
    std::string reason = describeError(error);
    // The server's own text ("canceling statement due to lock timeout") names neither the table
    // nor who holds it, and the wait is bounded by a setting of the station's role or database.
    if (error.nativeErrorCode() == QLatin1String("55P03"))
        reason += "; another session holds a lock on a table of the query longer than the "
                  "server's lock_timeout lets the query wait: see which one holds it (pg_locks "
                  "joined with pg_stat_activity) and let it end its transaction, check that the "
                  "query touches only the rows it needs, or raise lock_timeout for the station's "
                  "role or database";
    return reason;
}

bool connectionLost(QSqlDatabase& database, const QSqlError& error)
{
    // The drivers answer isOpen() from the state of the session itself (for PostgreSQL the
    // client library's connection status), so a session the server ended reads as closed. The
    // server's farewell (SQL states 08: connection exception, 57P: shut down) comes as the
    // failed statement's answer while the session still reads as open.
    const QString code = error.nativeErrorCode();
    const bool serverEnded =
        code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"));
    if (database.isOpen() && !serverEnded)
        return false;
    database.close();
    return true;
}

} // namespace zmdatabase
