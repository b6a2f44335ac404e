#include "drivers/database/zm_db/zm_database_connection.h"

namespace zmdatabase {

void ConnectionSettings::clearPassword()
{
    volatile char* bytes = password.data();
    for (std::size_t i = 0; i < password.size(); ++i)
        bytes[i] = '\0';
    password.clear();
}

QSqlDatabase addConnection(const ConnectionSettings& settings, const QString& connectionName)
{
    QSqlDatabase database =
        QSqlDatabase::addDatabase(QString::fromStdString(settings.driver), connectionName);
    database.setDatabaseName(QString::fromStdString(settings.dbName));
    database.setUserName(QString::fromStdString(settings.login));
    database.setPassword(QString::fromStdString(settings.password));
    database.setHostName(QString::fromStdString(settings.server));
    database.setPort(settings.port);
    // An unreachable PostgreSQL host must not hold the reading thread (and so stop()) for the
    // system's TCP time-out.
    if (settings.driver == "QPSQL")
        database.setConnectOptions(QStringLiteral("connect_timeout=5"));
    return database;
}

void removeConnection(QSqlDatabase& database)
{
    if (!database.isValid() && database.connectionName().isEmpty())
        return;
    const QString name = database.connectionName();
    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

} // namespace zmdatabase
