#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

#include <chrono>
#include <string>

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

    // Overwrites the password before the memory is given back.
    void clearPassword();
};

// Registers a connection under the given name with these settings. Qt allows a connection to be
// used only in the thread that created it, so each thread registers its own under its own name.
QSqlDatabase addConnection(const ConnectionSettings& settings, const QString& connectionName,
                           std::chrono::seconds connectTimeout);

// Closes the connection behind the handle, releases the handle and unregisters the name.
void removeConnection(QSqlDatabase& database);

// What the operator's texts call the database: "database \"plant\" on db.local:5432".
std::string describeDatabase(const ConnectionSettings& settings);

// The first line of the server's or driver's reason, with the server's error code when it gave
// one: "relation \"t\" does not exist (42P01)".
std::string describeError(const QSqlError& error);

// Whether a failed statement lost the connection (so it must be opened again) rather than being
// refused by a server that still answers. A lost connection is closed.
bool connectionLost(QSqlDatabase& database, const QSqlError& error);

} // namespace zmdatabase
