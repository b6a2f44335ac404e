#include "drivers/database/zm_db/zm_database_connection.h"

#include <QSqlError>
#include <QStringList>

namespace zmdatabase {

void ConnectionSettings::clearPassword()
{
    volatile char* bytes = password.data();
    for (std::size_t i = 0; i < password.size(); ++i)
        bytes[i] = '\0';
    password.clear();
}

QSqlDatabase addConnection(const ConnectionSettings& settings, const QString& connectionName,
                           std::chrono::seconds connectTimeout)
{
    QSqlDatabase database =
        QSqlDatabase::addDatabase(QString::fromStdString(settings.driver), connectionName);
    database.setDatabaseName(QString::fromStdString(settings.dbName));
    database.setUserName(QString::fromStdString(settings.login));
    database.setPassword(QString::fromStdString(settings.password));
    database.setHostName(QString::fromStdString(settings.server));
    database.setPort(settings.port);
    if (settings.driver == "QPSQL")
        database.setConnectOptions(
            QStringLiteral("connect_timeout=%1").arg(connectTimeout.count()));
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

std::string describeDatabase(const ConnectionSettings& settings)
{
    std::string text = "database \"" + settings.dbName + "\"";
    if (!settings.server.empty())
        text += " on " + settings.server + ":" + std::to_string(settings.port);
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
