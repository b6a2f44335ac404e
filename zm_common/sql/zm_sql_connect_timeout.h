#pragma once

// The connect option that bounds the login of a Qt SQL driver: without one, the client libraries
// of MySQL and of ODBC's drivers wait on a server that takes the connection and never answers
// as long as TCP keeps it (without end on 127.0.0.1), and PostgreSQL's as long as the system's
// TCP time-out. None for a driver that reaches no server (QSQLITE) or that this does not know.
//
// Header only: the database plug-in links no library of level 0 but the logger (and Qt).
// Thread: any. Errors: none.

#include <QString>

#include <algorithm>
#include <chrono>

namespace Zm {

// "key=seconds" for driver, the time-out rounded up to whole seconds (at least one); empty when
// the driver has no such option.
inline QString SqlConnectTimeoutOption(const QString& driver, std::chrono::milliseconds timeout)
{
    static const struct
    {
        const char* driver;
        const char* option;
    } kOptions[] = {{"QPSQL", "connect_timeout"},
                    {"QMYSQL", "MYSQL_OPT_CONNECT_TIMEOUT"},
                    {"QODBC", "SQL_ATTR_LOGIN_TIMEOUT"}};
    const long long seconds = std::max<long long>(1, (timeout.count() + 999) / 1000);
    for (const auto& entry : kOptions) {
        if (driver == QLatin1String(entry.driver))
            return QStringLiteral("%1=%2").arg(QLatin1String(entry.option)).arg(seconds);
    }
    return QString();
}

} // namespace Zm
