#pragma once

// Shared by the value archive's tests: the workstation settings that point the archive at the
// private PostgreSQL server of the zm_db_pg fixture (its state file named by ZM_TEST_PG_STATE),
// a connection of the test's own to look into the archive database, waiting for a condition,
// and a recorder of the program's warnings.

#include "core/settings/zm_arm_settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zm_archive_test {

constexpr char kPassword[] = "zm-test-Secret-7"; // set by the fixture's script

inline QString ServerPort()
{
    const char* state = std::getenv("ZM_TEST_PG_STATE");
    QFile file(QString::fromLocal8Bit(state ? state : ""));
    if (!state || !file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("port="))
            return QString::fromLatin1(line.mid(5));
    }
    return QString();
}

// A database name no earlier test used.
inline QString FreshDatabaseName()
{
    static int serial = 0;
    return QStringLiteral("zm_archive_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(std::chrono::steady_clock::now().time_since_epoch().count() % 100000)
        .arg(++serial);
}

inline ZMARMSettings ArchiveSettings(const QString& port, const QString& database,
                                     Zm::uint32_t duration = 1, Zm::uint32_t size = 0,
                                     const QString& server = QStringLiteral("127.0.0.1"))
{
    ZMARMSettings settings;
    settings.setUseArchive(true);
    settings.setArchiveConnectionString(QStringLiteral("QPSQL"));
    settings.setArchiveDatabaseName(database);
    settings.setArchiveUserName(QStringLiteral("postgres"));
    settings.setArchivePassword(QString::fromLatin1(kPassword));
    settings.setArchiveServer(server);
    settings.setArchivePort(port);
    settings.setMaximumArchiveDuration(duration);
    settings.setMaximumArchiveSize(size);
    return settings;
}

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The test's own connection to a database of the test server, opened once it exists.
class Peer
{
public:
    Peer(const QString& port, const QString& database, const QString& name = "peer") : m_name(name)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        m_db.setDatabaseName(database);
        m_db.setUserName(QStringLiteral("postgres"));
        m_db.setPassword(QString::fromLatin1(kPassword));
        m_db.setHostName(QStringLiteral("127.0.0.1"));
        m_db.setPort(port.toInt());
        WaitFor([this] { return m_db.open(); });
    }
    ~Peer()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool IsOpen() const { return m_db.isOpen(); }
    QString LastError() const { return m_db.lastError().text(); }

    bool Run(const QString& sql)
    {
        QSqlQuery query(m_db);
        const bool ok = query.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return ok;
    }
    // The rows of a query, each as its columns.
    std::vector<std::vector<QVariant>> Rows(const QString& sql)
    {
        std::vector<std::vector<QVariant>> rows;
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(sql))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
        while (query.next()) {
            std::vector<QVariant> row;
            for (int i = 0; i < query.record().count(); ++i)
                row.push_back(query.value(i));
            rows.push_back(row);
        }
        return rows;
    }
    qlonglong Number(const QString& sql)
    {
        const auto rows = Rows(sql);
        return rows.empty() ? -1 : rows.front().front().toLongLong();
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Records qWarning and qDebug lines while it lives.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        {
            std::lock_guard<std::mutex> lock(mutex());
            lines().clear();
        }
        s_previous = qInstallMessageHandler(&MessageRecorder::record);
    }
    ~MessageRecorder() { qInstallMessageHandler(s_previous); }
    QStringList Lines() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    bool Contains(const QString& part) const
    {
        for (const QString& line : Lines()) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines() << text;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace zm_archive_test
