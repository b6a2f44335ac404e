#pragma once

// Helpers of the database plug-in tests: the plug-in loaded from the program directory, one
// database object released through destroy(), its "Parameters" text, and waiting for a value.

#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_driver_database_interface.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zm_db_test {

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

class Database
{
public:
    Database()
    {
        const auto create = library().symbol<zmdatabase::CreateFunction>("Create");
        if (create)
            m_database = create("/ignored");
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

    // The value read now, starting from the given value (a read of an unknown name keeps it).
    double value(const std::string& name, double initial = -1.0) const
    {
        double value = initial;
        m_database->read(name, {}, value, 2);
        return value;
    }

    // Waits until the read value is the expected one; false after the time-out.
    bool waitForValue(const std::string& name, double expected,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (value(name) == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return value(name) == expected;
    }

private:
    zmdatabase::IZMDatabase* m_database = nullptr;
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

} // namespace zm_db_test
