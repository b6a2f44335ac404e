#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace zmdatabase {

struct ConnectionSettings;

// What PostgreSQL's client library offers and Qt's driver does not: a login that gives up at a
// deadline or when told to stop, and the socket and server process of an open session, so that a
// statement left without an answer can be cut off from another thread.

// Logs in with the settings and out again, checking stopping every 100 ms and giving up after
// timeout. Empty when the server completed the login; otherwise why not, in the client library's
// words where it gave some. Given the addresses of the server's name, the login tries them in
// their order and looks nothing up; reached is then the one it logged in at.
std::string probeLogin(const ConnectionSettings& settings,
                       const std::vector<std::string>& addresses, std::chrono::milliseconds timeout,
                       const std::atomic<bool>& stopping, std::string& reached);

// The socket of an open PostgreSQL session; -1 for a closed one or another driver. On the
// connection's own thread.
int sessionSocket(const QSqlDatabase& database);

// The server process of an open PostgreSQL session; 0 for a closed one or another driver. On the
// connection's own thread.
int sessionProcess(const QSqlDatabase& database);

// The server's word on what the last statement of a PostgreSQL query did ("UPDATE 0",
// "INSERT 0 1"); empty for another driver or no result.
std::string commandStatus(const QSqlQuery& query);

} // namespace zmdatabase
