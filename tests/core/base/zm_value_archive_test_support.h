#pragma once

// Shared by the value archive's tests: the workstation settings that point the archive at the
// private PostgreSQL server of the zm_db_pg fixture (its state file named by ZM_TEST_PG_STATE),
// a server of a test's own that it can stop and start again, a connection of the test's own to
// look into the archive database, waiting for a condition, and a recorder of the program's
// warnings, and of the notices the archives hand to the program.

#include "core/base/zm_core_value_archive.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/zm_child_processes.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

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

inline QString PortOfState(const QString& stateFile)
{
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("port="))
            return QString::fromLatin1(line.mid(5));
    }
    return QString();
}

#ifdef ZM_PG_SCRIPT
// A PostgreSQL server of the test's own (made by the fixture's script, ZM_PG_SCRIPT), which the
// test stops and starts again on the same port and folder, as an operator's server goes away and
// comes back.
class OwnServer
{
public:
    OwnServer() : m_sState(m_Dir.filePath(QStringLiteral("server.state")))
    {
        m_bStarted = run(QStringLiteral("bash"),
                         {QStringLiteral(ZM_PG_SCRIPT), QStringLiteral("start"), m_sState});
        QFile file(m_sState);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.startsWith("dir="))
                    m_sFolder = QString::fromLocal8Bit(line.mid(4));
            }
        }
        m_sPort = PortOfState(m_sState);
    }
    ~OwnServer()
    {
        run(QStringLiteral("bash"),
            {QStringLiteral(ZM_PG_SCRIPT), QStringLiteral("stop"), m_sState});
    }
    bool Started() const { return m_bStarted && !m_sPort.isEmpty(); }
    QString Port() const { return m_sPort; }
    // The server's main process and every process it started (its sessions among them).
    std::vector<pid_t> Processes() const
    {
        QFile pidFile(m_sFolder + QStringLiteral("/data/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return {};
        const pid_t main = pid_t(pidFile.readLine().trimmed().toInt());
        std::vector<pid_t> found{main};
        for (const pid_t child : zm_test::ChildProcesses(main))
            found.push_back(child);
        return found;
    }
    // A fast shutdown: the sessions are ended, the port closes. At once: every server process
    // quits without a checkpoint, as at a crash, and the next start recovers.
    bool Stop(bool atOnce = false)
    {
        return pgCtl({QStringLiteral("-m"),
                      atOnce ? QStringLiteral("immediate") : QStringLiteral("fast"),
                      QStringLiteral("-w"), QStringLiteral("stop")});
    }
    // Listening on 127.0.0.1, or on the loopback addresses given ("127.0.0.1,127.0.0.10").
    bool Start(const QString& listen = QStringLiteral("127.0.0.1"))
    {
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=%3 -c fsync=off")
                                    .arg(m_sFolder, m_sPort, listen);
        return pgCtl({QStringLiteral("-l"), m_sFolder + QStringLiteral("/server.log"),
                      QStringLiteral("-w"), QStringLiteral("-t"),
                      QString::number(zm_test::Scaled(30)), QStringLiteral("-o"), options,
                      QStringLiteral("start")});
    }

private:
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(QStringLiteral("/"));
        process.start(program, arguments);
        return process.waitForFinished(zm_test::Scaled(60000)) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool pgCtl(QStringList arguments)
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        if (versions.isEmpty())
            return false;
        const QString pgCtlPath =
            QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(versions.last());
        arguments.prepend(m_sFolder + QStringLiteral("/data"));
        arguments.prepend(QStringLiteral("-D"));
        // As root the server runs as the postgres user, as the script starts it.
        if (::getuid() == 0)
            return run(QStringLiteral("runuser"),
                       QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                   QStringLiteral("--"), pgCtlPath} +
                           arguments);
        return run(pgCtlPath, arguments);
    }

    QTemporaryDir m_Dir;
    QString m_sState;
    QString m_sFolder;
    QString m_sPort;
    bool m_bStarted = false;
};

// Every process of a server stopped (SIGSTOP): a server that holds its connections and never
// answers, as a host deep in swap or behind a cut network. Resumed by Resume, when this goes, or
// by its own thread after resumeAfter at the latest, so that a writer that waits for the server
// for good fails its test instead of holding the suite.
class StandingServer
{
public:
    explicit StandingServer(const OwnServer& server,
                            std::chrono::seconds resumeAfter = std::chrono::minutes(2))
        : m_Processes(server.Processes())
    {
        for (pid_t process : m_Processes)
            ::kill(process, SIGSTOP);
        m_Guard = std::thread([this, resumeAfter] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_bWentOnByItself = !m_Wake.wait_for(lock, resumeAfter, [this] { return m_bResumed; });
            for (pid_t process : m_Processes)
                ::kill(process, SIGCONT);
        });
    }
    ~StandingServer() { Resume(); }
    std::size_t Stopped() const { return m_Processes.size(); }
    // Whether the server went on by itself, at resumeAfter: a writer that waited for it until
    // then went on only because the server did.
    bool WentOnByItself() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_bWentOnByItself;
    }
    void Resume()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bResumed = true;
        }
        m_Wake.notify_one();
        if (m_Guard.joinable())
            m_Guard.join();
    }

private:
    const std::vector<pid_t> m_Processes;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_bResumed = false;
    bool m_bWentOnByItself = false;
    std::thread m_Guard;
};
#endif

// The archive's writer and the SQL drivers need an application object; a test without one gets
// one for the rest of its run.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "zm_value_archive_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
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

// A workstation's settings made to archive into database on the server at port, as
// ArchiveSettings gives it; its archive's duration and size stay as they are.
inline void ArchiveInto(ZMARMSettings& arm, const QString& port, const QString& database)
{
    const ZMARMSettings archive = ArchiveSettings(port, database);
    arm.setUseArchive(true);
    arm.setArchiveConnectionString(archive.ArchiveConnectionString());
    arm.setArchiveDatabaseName(archive.ArchiveDatabaseName());
    arm.setArchiveUserName(archive.ArchiveUserName());
    arm.setArchivePassword(archive.ArchivePassword());
    arm.setArchiveServer(archive.ArchiveServer());
    arm.setArchivePort(archive.ArchivePort());
}

// The default limit grows with the time factor; one a caller names is the caller's to scale.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = zm_test::Scaled(10000))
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

// How the server runs a trend's read of one tag, with a scan of the whole table ruled out where
// anything else serves.
inline QString TrendReadPlan(Peer& peer)
{
    peer.Run(QStringLiteral("SET enable_seqscan = off"));
    QStringList plan;
    for (const auto& row : peer.Rows(QStringLiteral(
             "EXPLAIN SELECT time_tz, current_value FROM archive WHERE elem_id = 17 AND time_tz "
             ">= now() - interval '1 hour' AND time_tz <= now() ORDER BY time_tz DESC LIMIT 500")))
        plan << row[0].toString();
    return plan.join('\n');
}

// Records the lines the program prints while it lives.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        zm_test::PrintedLines::Clear();
        zm_test::PrintedLines::Install();
    }
    ~MessageRecorder() { zm_test::PrintedLines::Uninstall(); }
    QStringList Lines() const { return zm_test::PrintedLines::Lines(); }
    bool Contains(const QString& part) const
    {
        for (const QString& line : Lines()) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
};

// What the operator is told: every notice the archives hand to the program's observer.
class NoticeRecorder
{
public:
    NoticeRecorder()
    {
        ZMCoreValueArchive::SetObserver([this](const ZMValueArchiveNotice& notice) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Notices.push_back(notice);
        });
    }
    ~NoticeRecorder() { ZMCoreValueArchive::SetObserver({}); }
    std::vector<ZMValueArchiveNotice> All() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Notices;
    }
    // The states in the order they were told, each change once.
    std::vector<ZMValueArchiveStatus::State> States() const
    {
        std::vector<ZMValueArchiveStatus::State> states;
        for (const ZMValueArchiveNotice& notice : All()) {
            if (notice.stateChange)
                states.push_back(notice.status.state);
        }
        return states;
    }
    // The notices that told a change to state, in order.
    std::vector<ZMValueArchiveNotice> Changes() const
    {
        std::vector<ZMValueArchiveNotice> changes;
        for (const ZMValueArchiveNotice& notice : All()) {
            if (notice.stateChange)
                changes.push_back(notice);
        }
        return changes;
    }
    int Count(const QString& part) const
    {
        int count = 0;
        for (const ZMValueArchiveNotice& notice : All())
            count += notice.text.contains(part) ? 1 : 0;
        return count;
    }
    std::string Dump() const
    {
        QStringList lines;
        for (const ZMValueArchiveNotice& notice : All())
            lines << (notice.malfunction ? QStringLiteral("! ") : QStringLiteral("  ")) +
                         notice.text;
        return lines.join('\n').toStdString();
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<ZMValueArchiveNotice> m_Notices;
};

} // namespace zm_archive_test
