#pragma once

#include <QSqlDatabase>
#include <QString>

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
QSqlDatabase addConnection(const ConnectionSettings& settings, const QString& connectionName);

// Closes the connection behind the handle, releases the handle and unregisters the name.
void removeConnection(QSqlDatabase& database);

} // namespace zmdatabase
