#pragma once

#include "zm_common/sql/zm_server_lookup.h"

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <string>

class QSqlError;
class QSqlQuery;

namespace zmdatabase {

// Where a database object connects to. The password stays in memory only: it is never logged.
struct ConnectionSettings
{
    static constexpr int kDefaultPort = 5432;

    std::string driver; // Qt SQL driver name, such as QPSQL or QSQLITE
    std::string dbName;
    std::string login;
    std::string password;
    std::string server;
    int port = kDefaultPort;
    // The port as configured where it is no port number (1 to 65535): nothing is connected, as
    // the driver's default port would be another server than the one meant. Empty otherwise.
    std::string portRefused;

    // Reads the configured port text into port (empty: the default), or into portRefused.
    void takePort(const std::string& text);
    // Why nothing can be connected with these settings; empty when something can.
    std::string refusal() const;

    // Overwrites the password before the memory is given back.
    void clearPassword();
};

class ZMDatabaseStatementWatch;

// The connection of one thread of a database object, registered under its own name with these
// settings (Qt allows a connection to be used only in the thread that created it), created, used
// and destroyed on that thread. Every statement runs under the thread's watch, so a server that
// stops answering holds the thread no longer than the answer time-out, and a stop not at all.
// A PostgreSQL login is tried first by probeLogin, for the same reason, with the server's name
// looked up before under the same bound (Zm::ServerLookup); so is a MySQL server's, whose
// addresses are then handed to the login one by one. (An ODBC connection names its server in
// its data source or connection string, in keys of each ODBC driver's own, and that driver looks
// it up itself: it takes no address from here.) A session cut off for lack of an answer may still
// run its statement on the server (one waiting for a lock waits on): its server process is ended
// over the next session.
class Session
{
public:
    enum class Result
    {
        Done,
        Refused,  // the server answered with an error; the session stays
        Lost,     // the session ended; it is opened again by open()
        NoAnswer, // no answer within the answer time-out; the session was cut off
    };

    Session(const ConnectionSettings& settings, const QString& connectionName,
            ZMDatabaseStatementWatch& watch);
    // Closes the connection and unregisters the name.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool isOpen() const { return m_database.isOpen(); }
    // Opens the connection unless it is open; false with the reason when it cannot be.
    bool open(std::string& reason);
    // Runs statement, which executes query on database(), under the watch. A statement the watch
    // cut off leaves the session closed, also when its answer came in as the time-out passed
    // (then Done): open() opens a new one.
    Result run(QSqlQuery& query, const std::function<bool()>& statement);
    QSqlDatabase& database() { return m_database; }

private:
    const ConnectionSettings& m_settings;
    ZMDatabaseStatementWatch& m_watch;
    Zm::ServerLookup m_lookup;
    QSqlDatabase m_database;
    int m_cutOffProcess = 0; // the server process of the session cut off last; 0 for none
};

// A span as the operator's texts give it: "5 s", "0.5 s".
std::string secondsText(std::chrono::milliseconds span);

// Why a statement was given up: "no answer within 5 s; the connection is opened again", and what
// to look at (a lock another session holds, a query that long, the server and the network).
std::string noAnswerText(std::chrono::milliseconds answerTimeout);
// Why a login is given up for now: it got no answer within the time-out, and what to look at (the
// server's name, the server and the network).
std::string loginNoAnswerText(std::chrono::milliseconds answerTimeout);

// What the operator's texts call the database: "database \"plant\" on db.local:5432".
std::string describeDatabase(const ConnectionSettings& settings);

// The first line of the server's or driver's reason, with the server's error code when it gave
// one: "relation \"t\" does not exist (42P01)".
std::string describeError(const QSqlError& error);

// Why the server refused a query's statement, for the operator: describeError, and where the
// reason alone does not tell what to mend, what to check. A statement the server gave up waiting
// for a lock (55P03) names the lock holder to look for and the server's setting that bounds it.
std::string statementRefusal(const QSqlError& error);

// Whether a failed statement lost the connection (so it must be opened again) rather than being
// refused by a server that still answers. A lost connection is closed.
bool connectionLost(QSqlDatabase& database, const QSqlError& error);

} // namespace zmdatabase
