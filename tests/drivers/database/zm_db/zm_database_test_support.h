#pragma once

// Helpers of the database plug-in tests: the plug-in loaded from the program directory, one
// database object (made by the plug-in, or built here with short intervals) released through
// destroy() with the event texts it told its host, its
// "Parameters" text, waiting for a value or for a write the server took, a TCP port that
// accepts connections but never answers, where the tests' PostgreSQL servers are, and a
// database of the test process's own on the shared one.

#include "drivers/database/zm_db/zm_database_core.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_common/plugins/zm_driver_database_interface.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zm_db_test {

// The superuser's password of the servers zm_pg_test_server.sh starts.
inline constexpr char kSuperuserPassword[] = "zm-test-Secret-7";

// The port of the server whose state file zm_pg_test_server.sh keeps at statePath; empty while
// there is none.
inline std::string serverPortIn(const QString& statePath)
{
    QFile file(statePath);
    if (!file.open(QIODevice::ReadOnly))
        return "";
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("port="))
            return line.mid(5).toStdString();
    }
    return "";
}

// The port of the tests' shared server, started by the fixture zm_db_pg, whose state file
// ZM_TEST_PG_STATE names; empty without it.
inline std::string sharedServerPort()
{
    const char* state = std::getenv("ZM_TEST_PG_STATE");
    return state ? serverPortIn(QString::fromLocal8Bit(state)) : "";
}

inline ZMPluginLibrary& library()
{
    static ZMPluginLibrary plugin("libzm_db.so");
    return plugin;
}

struct Query
{
    std::string name;
    std::string sql;
    std::string direction;
};

struct Connection
{
    std::string driver;
    std::string dbName;
    std::string login;
    std::string password;
    std::string server;
    std::string port; // empty: the attribute is left out
};

inline std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::string parameters(const Connection& c, const std::vector<Query>& queries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters dns_driver=\"" +
                       xmlEscaped(c.driver) + "\" db_name=\"" + xmlEscaped(c.dbName) +
                       "\" login=\"" + xmlEscaped(c.login) + "\" password=\"" +
                       xmlEscaped(c.password) + "\" server=\"" + xmlEscaped(c.server) + "\"";
    if (!c.port.empty())
        text += " port=\"" + c.port + "\"";
    text += "><SQLQueries>";
    for (const Query& q : queries) {
        text += "<sql_query name=\"" + xmlEscaped(q.name) + "\" sql_text=\"" + xmlEscaped(q.sql) +
                "\" direction=\"" + q.direction + "\" format=\"2\"/>";
    }
    return text + "</SQLQueries></Parameters>\n";
}

// What a database object told its host, in order: "category: text".
class EventRecorder : public zmdatabase::CallbackData
{
public:
    void onMessage(std::string category, std::string text) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(category + ": " + text);
        }
        if (onHeard)
            onHeard(category + ": " + text);
    }
    // Called with each event on the object's thread as it tells it, so that a test sees what the
    // object hands at that moment; set before the object starts.
    std::function<void(const std::string&)> onHeard;
    std::vector<std::string> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // How many events hold part.
    int count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& event : events())
            n += event.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string all() const
    {
        std::string text;
        for (const std::string& event : events())
            text += event + "\n";
        return text;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// Polls condition every 20 ms until it holds or the time-out (grown with the load) passes.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + zm_test::Scaled(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

class Database
{
public:
    // An object of the plug-in, which runs with the product's intervals.
    Database()
    {
        const auto create = library().symbol<zmdatabase::CreateFunction>("Create");
        if (create)
            m_database = create("/ignored");
        if (m_database)
            m_database->setCallback(&events);
    }
    // An object built here, so that its periods pass quickly.
    explicit Database(const zmdatabase::Intervals& intervals)
        : m_database(new ZMDatabaseCore(intervals))
    {
        m_database->setCallback(&events);
    }
    ~Database()
    {
        if (m_database) {
            m_database->stop();
            m_database->destroy();
        }
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    zmdatabase::IZMDatabase* operator->() const { return m_database; }
    explicit operator bool() const { return m_database != nullptr; }

    // The value read now, starting from the given value (a read without a value keeps it).
    double value(const std::string& name, double initial = -1.0) const
    {
        double value = initial;
        m_database->read(name, {}, value, 2);
        return value;
    }
    // What read answers now.
    bool hasValue(const std::string& name) const
    {
        double value = 0.0;
        return m_database->read(name, {}, value, 2);
    }

    // Waits until read gives the expected value; false after the time-out.
    bool waitForValue(const std::string& name, double expected,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        return waitUntil([&] { return hasValue(name) && value(name) == expected; }, timeout);
    }
    // Waits until read answers false.
    bool waitForNoValue(const std::string& name,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        return waitUntil([&] { return !hasValue(name); }, timeout);
    }
    // Asks to write value as the host does, every 20 ms, until write answers true.
    bool writeUntilTaken(const std::string& name, double value,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        return waitUntil([&] { return m_database->write(name, {}, value, 2); }, timeout);
    }

    EventRecorder events; // declared first: the object's threads tell it until destroy()

private:
    zmdatabase::IZMDatabase* m_database = nullptr;
};

// A TCP port on 127.0.0.1 that accepts connections (the kernel completes them) but never answers.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 8);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return m_port; }

protected:
    int m_socket = -1;

private:
    int m_port = 0;
};

// A connection of the test's own, for preparing tables and checking what the plug-in wrote.
class Peer
{
public:
    Peer(const Connection& c, const QString& name) : m_name(name)
    {
        m_db = QSqlDatabase::addDatabase(QString::fromStdString(c.driver), name);
        m_db.setDatabaseName(QString::fromStdString(c.dbName));
        m_db.setUserName(QString::fromStdString(c.login));
        m_db.setPassword(QString::fromStdString(c.password));
        m_db.setHostName(QString::fromStdString(c.server));
        if (!c.port.empty())
            m_db.setPort(std::stoi(c.port));
        m_db.open();
    }
    ~Peer()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_db.isOpen(); }
    QString lastError() const { return m_db.lastError().text(); }

    bool run(const QString& sql)
    {
        QSqlQuery query(m_db);
        const bool ok = query.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return ok;
    }
    std::vector<QVariant> column(const QString& sql)
    {
        std::vector<QVariant> values;
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        while (query.next())
            values.push_back(query.value(0));
        return values;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// A database of this test process's own on the server at port, made on first use, named prefix
// and the process id: copies of a test that run side by side on one shared server meet nothing
// of each other's in it. Empty when it cannot be made.
inline std::string ownDatabase(const std::string& port, const std::string& prefix)
{
    const std::string name = prefix + "_" + std::to_string(::getpid());
    Peer admin({"QPSQL", "postgres", "postgres", kSuperuserPassword, "127.0.0.1", port},
               "own_database_admin");
    if (!admin.isOpen())
        return "";
    const QString quoted = QString::fromStdString(name);
    if (admin.column(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(quoted))
            .empty() &&
        !admin.run(QStringLiteral("CREATE DATABASE %1").arg(quoted)))
        return "";
    return name;
}

} // namespace zm_db_test
