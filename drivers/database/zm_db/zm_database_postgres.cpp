/*
 * Tries a PostgreSQL login with libpq's non-blocking calls, bounded by a time-out and a stop flag,
 * and reads details out of the sessions and results that Qt holds. probeLogin opens a session of
 * its own and closes it before returning. The other functions borrow Qt's handles after checking
 * their type name, and give -1, 0 or an empty text when there is none.
 */
#include "drivers/database/zm_db/zm_database_postgres.h"

#include "drivers/database/zm_db/zm_database_connection.h"
#include "zm_common/sql/zm_server_lookup.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait for the socket, so a stop is noticed within about 100 ms even while the
// server is silent.
constexpr std::chrono::milliseconds kStopCheck{100};

std::string firstLine(const char* text)
{
    const QString line = QString::fromUtf8(text).section(QLatin1Char('\n'), 0, 0).simplified();
    return line.isEmpty() ? std::string("no reason given") : line.toStdString();
}

// The session stays Qt's: callers must not finish it, nor keep the pointer past the connection's
// close.
PGconn* sessionOf(const QSqlDatabase& database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    // Qt's PostgreSQL driver hands out its session under this type name; others hand out theirs.
    const QVariant handle = database.driver()->handle();
    // The cast below trusts this name; another driver's handle would be read as a PGconn pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace

namespace zmdatabase {

// Returns an empty text when the login completed, otherwise the reason. reached is filled only
// after a completed login for which addresses were given.
std::string probeLogin(const ConnectionSettings& settings,
                       const std::vector<std::string>& addresses, std::chrono::milliseconds timeout,
                       const std::atomic<bool>& stopping, std::string& reached)
{
    reached.clear();
    // The same values Qt's driver logs in with; an empty one is left to the library's default.
    const std::string port = std::to_string(settings.port);
    std::string hosts;
    std::string hostAddresses;
    Zm::ServerLookup::LoginHosts(settings.server, addresses, hosts, hostAddresses);
    const char* const keywords[] = {"host", "hostaddr", "port", "dbname",
                                    "user", "password", nullptr};
    const char* const values[] = {
        hosts.c_str(),          hostAddresses.c_str(),     port.c_str(), settings.dbName.c_str(),
        settings.login.c_str(), settings.password.c_str(), nullptr};
    // The 0 keeps libpq from expanding dbname, so a name holding "=" is not taken for a connection
    // string.
    PGconn* session = PQconnectStartParams(keywords, values, 0);
    if (!session)
        return "the client library has no memory left";
    const auto deadline = Clock::now() + timeout;
    std::string reason;
    // libpq wants the first wait to be for a writable socket, before PQconnectPoll is called at
    // all.
    PostgresPollingStatusType state =
        PQstatus(session) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) {
            reason = firstLine(PQerrorMessage(session));
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (stopping) {
            reason = "the driver is stopping";
            break;
        }
        if (left.count() <= 0) {
            reason = "the server did not complete the login within " + secondsText(timeout);
            break;
        }
        if (PQsocket(session) < 0) {
            state = PQconnectPoll(session); // between two addresses: nothing to wait for
            continue;
        }
        pollfd watched{PQsocket(session),
                       static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // With 5000 ms left this waits 100 ms, with 30 ms left only 30. A wait that ends empty or
        // interrupted keeps state and goes back to the stop and deadline checks.
        const int ready = poll(&watched, 1, static_cast<int>(std::min(left, kStopCheck).count()));
        if (ready < 0 && errno != EINTR) {
            reason = std::strerror(errno);
            break;
        }
        if (ready > 0)
            state = PQconnectPoll(session);
    }
    // Copied before PQfinish, which frees the session's texts.
    if (state == PGRES_POLLING_OK && !addresses.empty() && PQhostaddr(session))
        reached = PQhostaddr(session);
    PQfinish(session);
    return reason;
}

int sessionSocket(const QSqlDatabase& database)
{
    PGconn* session = sessionOf(database);
    return session ? PQsocket(session) : -1;
}

int sessionProcess(const QSqlDatabase& database)
{
    PGconn* session = sessionOf(database);
    return session ? PQbackendPID(session) : 0;
}

std::string commandStatus(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGresult*") != 0)
        return "";
    const PGresult* answer = *static_cast<PGresult* const*>(handle.constData());
    const char* status = answer ? PQcmdStatus(const_cast<PGresult*>(answer)) : nullptr;
    return status ? status : "";
}

} // namespace zmdatabase
