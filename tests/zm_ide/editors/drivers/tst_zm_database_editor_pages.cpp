// The database connection page and the SQL query page against a PostgreSQL server that the test
// fixture starts on a private port (tests/drivers/database/zm_db/zm_pg_test_server.sh): the
// connection test and its structure listing, failures, the shared test connection, the query
// page's test runs, the server's reason of a refused run, keyword colours, and that no password
// reaches the protocol or the log.

#include "zm_ide/editors/drivers/zm_connection_check.h"
#include "zm_ide/editors/drivers/zm_database_editor_widget.h"
#include "zm_ide/editors/drivers/zm_sql_database_editor_widget.h"

#include "core/elements/zm_core_database_elements.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"
#include "tests/zm_child_processes.h"
#include "tests/zm_ipv6_loopback_forward.h"
#include "tests/zm_time_factor.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTcpServer>
#include <QTimer>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include <signal.h>

using namespace zm_driver_pages_test;

namespace {

const char kPassword[] = "zm-test-Secret-7"; // set by zm_pg_test_server.sh
const char kPeer[] = "peer";

QMutex s_LogMutex;
QStringList s_Log;

void recordLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&s_LogMutex);
    s_Log << text;
}

QString serverPort()
{
    QFile file(qEnvironmentVariable("ZM_TEST_PG_STATE"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("port="))
            return QString::fromLatin1(line.mid(5));
    }
    return QString();
}

QString serverFolder()
{
    QFile file(qEnvironmentVariable("ZM_TEST_PG_STATE"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("dir="))
            return QString::fromLocal8Bit(line.mid(4));
    }
    return QString();
}

// The server's main process and every process it started.
QList<pid_t> serverProcesses()
{
    QFile pidFile(serverFolder() + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    const pid_t main = pidFile.readLine().trimmed().toInt();
    QList<pid_t> found{main};
    for (pid_t child : zm_test::ChildProcesses(main))
        found << child;
    return found;
}

int threadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// Stops every process of the test server: a server that holds its connections and never
// answers. Resumed when this goes, or by its own thread after a minute at the latest, so that a
// run that waits for the server for good fails its test instead of holding the suite.
class StoppedServer
{
public:
    StoppedServer() : m_processes(serverProcesses())
    {
        for (pid_t process : std::as_const(m_processes))
            ::kill(process, SIGSTOP);
        m_guard = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return m_resumed; });
            for (pid_t process : std::as_const(m_processes))
                ::kill(process, SIGCONT);
        });
    }
    ~StoppedServer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_resumed = true;
        }
        m_wake.notify_one();
        m_guard.join();
    }
    int processes() const { return m_processes.size(); }

private:
    const QList<pid_t> m_processes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_resumed = false;
    std::thread m_guard;
};

} // namespace

class DatabaseEditorPagesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Project> m_pProject;
    TabView m_Tabs;
    QString m_sPort;
    // A database of this process's own: a copy of the test that runs beside it on the same
    // server makes and drops tables of the same names.
    const QString m_sDatabase =
        QStringLiteral("zm_editor_pages_%1").arg(QCoreApplication::applicationPid());
    ZMCoreDatabaseElement* m_pDatabase = nullptr;
    ZMCoreSQLDatabaseElement* m_pQuery = nullptr;

    template <class T> static T* child(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    static QString protocolOf(QWidget* page)
    {
        return child<QTextEdit>(page, "teProtocol")->toPlainText();
    }
    static void run(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(QLatin1String(kPeer)));
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    // Switches the page's connection test as a click does; switched on, waits for the test's
    // end: a failure, or the listing after the login (its tables, or why they are not there).
    static void clickConnect(QWidget* page, bool on)
    {
        auto* button = child<QToolButton>(page, "tbDatabaseConnect");
        auto* protocol = child<QTextEdit>(page, "teProtocol");
        auto* tree = child<QTreeView>(page, "tvStruct");
        const int lines =
            protocol->toPlainText().isEmpty() ? 0 : protocol->document()->blockCount();
        const QAbstractItemModel* listed = tree->model();
        button->setChecked(on);
        emit button->clicked(on);
        if (!on)
            return;
        const auto ended = [&] {
            if (protocol->toPlainText().isEmpty() || protocol->document()->blockCount() <= lines)
                return false;
            const QString last = protocol->document()->lastBlock().text();
            return !last.startsWith(QLatin1String("Database is connected ")) ||
                   tree->model() != listed;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), zm_test::Scaled(30000));
    }
    // Clicks Run and waits for the outcome: the button is off while the statement is under way.
    static void clickRunAndWait(QWidget* page)
    {
        auto* button = child<QToolButton>(page, "tbRun");
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), zm_test::Scaled(30000));
    }
    void setConnection(const QString& password)
    {
        ZMDatabaseSettings& s = m_pDatabase->GetSettings();
        s.setDNS_Driver("QPSQL");
        s.setDatabaseName(m_sDatabase);
        s.setLogin("postgres");
        s.setPassword(password);
        s.setServer("127.0.0.1");
        s.setPort(m_sPort);
    }

private slots:
    void initTestCase()
    {
        ZMConnectionCheck::SetProgramFolder(QStringLiteral(ZM_PROGRAM_DIR));
        m_sPort = serverPort();
        QVERIFY2(!m_sPort.isEmpty(), "the test server is started by the zm_ide_db_pg fixture");
        QSqlDatabase peer = QSqlDatabase::addDatabase("QPSQL", QLatin1String(kPeer));
        peer.setHostName("127.0.0.1");
        peer.setPort(m_sPort.toInt());
        peer.setDatabaseName("postgres");
        peer.setUserName("postgres");
        peer.setPassword(kPassword);
        QVERIFY2(peer.open(), qPrintable(peer.lastError().text()));
        QSqlQuery exists(peer);
        QVERIFY(exists.exec(
            QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(m_sDatabase)));
        if (!exists.next())
            run(QStringLiteral("CREATE DATABASE %1").arg(m_sDatabase));
        exists = QSqlQuery();
        peer.close();
        peer.setDatabaseName(m_sDatabase);
        QVERIFY2(peer.open(), qPrintable(peer.lastError().text()));
        qInstallMessageHandler(recordLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        QSqlDatabase::database(QLatin1String(kPeer)).close();
        QSqlDatabase::removeDatabase(QLatin1String(kPeer));
        for (const QString& line : std::as_const(s_Log))
            QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));
    }
    void init()
    {
        run("DROP TABLE IF EXISTS value, \"odd'name\", log");
        run("CREATE TABLE value (id integer PRIMARY KEY, v double precision)");
        run("CREATE TABLE \"odd'name\" (label text)");
        run("CREATE TABLE log (source text, v double precision)");
        m_pProject = std::make_unique<Project>();
        ZMCoreBaseElement* folder =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Databases);
        m_pDatabase = static_cast<ZMCoreDatabaseElement*>(
            m_pProject->add(folder, ZMElementType::Database, "Plant"));
        ZMCoreBaseElement* group = m_pProject->add(m_pDatabase, ZMElementType::Group_Database);
        m_pQuery = static_cast<ZMCoreSQLDatabaseElement*>(
            m_pProject->add(group, ZMElementType::SQL_Database, "Level"));
        setConnection(kPassword);
    }
    void cleanup() { m_pProject.reset(); }

    // In a main window, a port typed that is no port shows as typed, and Return takes back the
    // port the line had and the status bar says why, where the dropped keys once left another
    // port ("1e3" as 13, "0x1F" as 01).
    void aPortTypedThatIsNoPortIsToldAndNotKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        const QString notRead("%1 is not a number this field reads: it takes decimal digits");
        QTest::newRow("an exponent") << "1e3" << notRead.arg("1e3");
        QTest::newRow("hexadecimal") << "0x1F" << notRead.arg("0x1F");
        QTest::newRow("a fraction") << "54.5" << QString("54.5 is not a whole number");
    }
    void aPortTypedThatIsNoPortIsToldAndNotKept()
    {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* port = child<QLineEdit>(&window, "lePort");
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, typed);
        QCOMPARE(port->text(), typed);
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(port->text(), m_sPort);
        QCOMPARE(m_pDatabase->GetSettings().Port(), m_sPort);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QString("\"Port\": %1; the value stays %2.").arg(why, m_sPort));
    }

    // The port has no range: any whole number typed is stored as typed (the connection test
    // then tells one that is no port), and the next page shows it.
    void anyWholeNumberTypedAsThePortIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("past 16 bits") << "70000";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("a port") << "5433";
    }
    void anyWholeNumberTypedAsThePortIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* port = child<QLineEdit>(&window, "lePort");
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, typed);
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(port->text(), typed);
        QCOMPARE(m_pDatabase->GetSettings().Port(), typed);
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        auto again = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        QCOMPARE(child<QLineEdit>(again.get(), "lePort")->text(), typed);
    }

    void theTestConnectsAndListsTablesWithTheirColumns()
    {
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        QCOMPARE(child<QLineEdit>(page.get(), "lePort")->text(), m_sPort);
        QCOMPARE(child<QLineEdit>(page.get(), "lePassword")->echoMode(), QLineEdit::Password);
        clickConnect(page.get(), true);
        const QString log = protocolOf(page.get());
        QVERIFY2(log.startsWith("Database is connected "), qPrintable(log));
        QVERIFY(!log.contains(kPassword));
        QVERIFY(ZMDatabaseEditorWidget::GetDatabase().isValid());

        QAbstractItemModel* model = child<QTreeView>(page.get(), "tvStruct")->model();
        QVERIFY(model);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), m_sDatabase);
        QMap<QString, QStringList> tables;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex table = model->index(row, 0);
            QStringList columns;
            for (int c = 0; c < model->rowCount(table); ++c)
                columns << model->index(c, 0, table).data().toString();
            tables.insert(table.data().toString(), columns);
        }
        QCOMPARE(tables.keys(), QStringList({"log", "odd'name", "value"}));
        QCOMPARE(tables.value("value"), QStringList({"id (integer)", "v (double precision)"}));
        // A quote in a table name is bound as a value, not cut into the statement.
        QCOMPARE(tables.value("odd'name"), QStringList({"label (text)"}));

        // Switching on again replaces the listing; switching off empties it and closes.
        run("DROP TABLE log");
        clickConnect(page.get(), false);
        clickConnect(page.get(), true);
        QCOMPARE(child<QTreeView>(page.get(), "tvStruct")->model()->rowCount(), 2);
        clickConnect(page.get(), false);
        QVERIFY(protocolOf(page.get()).contains("Database is disconnected "));
        QCOMPARE(child<QTreeView>(page.get(), "tvStruct")->model()->rowCount(), 0);
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());
        QVERIFY(!QSqlDatabase::contains("default_conn"));
    }

    // The server and port as a stored project may hold them: the test reaches what the station
    // reaches (a name through its addresses, "localhost" through whichever of them the server
    // listens on; a port with blanks around it), and a port that is no port number is told as
    // typed, where it was taken as port 0 and told as the client library's "0".
    void theServerAndPortAreTakenAsTheStationTakesThem_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port"); // "PORT": the test server's
        QTest::addColumn<QString>("told"); // the protocol's start
        QTest::newRow("localhost") << "localhost"
                                   << "PORT"
                                   << "Database is connected ";
        QTest::newRow("blanks around the port") << "127.0.0.1"
                                                << " PORT "
                                                << "Database is connected ";
        // The server listens on IPv4 alone; the IPv6 address reaches it through a forward.
        QTest::newRow("IPv6 address in brackets") << "[::1]"
                                                  << "IPV6PORT"
                                                  << "Database is connected ";
        QTest::newRow("IPv6 address") << "::1"
                                      << "IPV6PORT"
                                      << "Database is connected ";
        const QString refused("CONNECTION ERROR the port \"%1\" is no port number");
        QTest::newRow("port 0") << "127.0.0.1"
                                << "0" << refused.arg("0");
        QTest::newRow("port of letters") << "127.0.0.1"
                                         << "abc" << refused.arg("abc");
        QTest::newRow("port past 16 bits") << "127.0.0.1"
                                           << "70000" << refused.arg("70000");
    }
    void theServerAndPortAreTakenAsTheStationTakesThem()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, told);
        std::unique_ptr<zm_test::IPv6LoopbackForward> ipv6;
        if (port == QLatin1String("IPV6PORT")) {
            ipv6 = std::make_unique<zm_test::IPv6LoopbackForward>(m_sPort.toUShort());
            QVERIFY2(ipv6->Port() != 0, "socat did not listen on [::1]");
            port = QString::number(ipv6->Port());
        }
        m_pDatabase->GetSettings().setServer(server);
        m_pDatabase->GetSettings().setPort(QString(port).replace("PORT", m_sPort));
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(page.get(), true);
        const QString log = protocolOf(page.get());
        QVERIFY2(log.startsWith(told), qPrintable(log));
        clickConnect(page.get(), false);
    }

    // The field shows 0127.000.000.001 as the decimal 127.0.0.1, and the test reaches that
    // server, where the client library would read the leading zeros as octal (87.0.0.1).
    void aServerAddressWithLeadingZerosIsReachedInDecimal()
    {
        m_pDatabase->GetSettings().setServer("0127.000.000.001");
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(page.get(), true);
        const QString log = protocolOf(page.get());
        QVERIFY2(log.startsWith("Database is connected "), qPrintable(log));
        clickConnect(page.get(), false);
    }

    void aRefusedLoginIsReportedWithoutThePassword()
    {
        const QString wrong = "Wrong-Secret-42";
        setConnection(wrong);
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(page.get(), true);
        const QString log = protocolOf(page.get());
        QVERIFY2(log.startsWith("CONNECTION ERROR "), qPrintable(log));
        QVERIFY2(log.contains("password authentication failed"), qPrintable(log));
        // The line "CONNECTION ERROR " with the server's reason and the time, and where to mend
        // it on a line of its own after it.
        const QStringList lines = log.split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(QRegularExpression("^CONNECTION ERROR .*password authentication failed.* "
                                    "\\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}$")
                     .match(lines[0])
                     .hasMatch(),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("Mend the connection's driver, server, port, database, user or "
                                   "password, or start the server."));
        QVERIFY(!log.contains(wrong));
        QVERIFY(!child<QToolButton>(page.get(), "tbDatabaseConnect")->isChecked());
        QVERIFY(!QSqlDatabase::contains("default_conn"));
        QVERIFY(child<QTreeView>(page.get(), "tvStruct")->model() == nullptr);
        // An unknown driver fails the same way.
        child<QLineEdit>(page.get(), "leDNS_Driver")->setText("QNOSUCH");
        QCOMPARE(m_pDatabase->GetSettings().DNS_Driver(), QString("QNOSUCH"));
        clickConnect(page.get(), true);
        QCOMPARE(protocolOf(page.get()).count("CONNECTION ERROR "), 2);
        {
            QMutexLocker lock(&s_LogMutex);
            for (const QString& line : std::as_const(s_Log))
                QVERIFY2(!line.contains(wrong), qPrintable(line));
        }
    }

    void connectionFieldsAreStoredAtEveryKeystroke()
    {
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        auto* password = child<QLineEdit>(page.get(), "lePassword");
        password->clear();
        QTest::keyClicks(password, "ab");
        QCOMPARE(m_pDatabase->GetSettings().Password(), QString("ab"));
        QVERIFY(m_pProject->m_Core.IsModified());
        child<QToolButton>(page.get(), "tbEye")->click();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        child<QToolButton>(page.get(), "tbEye")->click();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        child<QLineEdit>(page.get(), "lePort")->setText("");
        QCOMPARE(m_pDatabase->GetSettings().Port(), QString());
    }

    // A server that takes the connection and never answers (a stopped or hung server; here a
    // socket of the test's own that nobody reads): the click on Connect is answered within the
    // test's time-out with the reason, instead of waiting for good.
    void aServerThatNeverAnswersEndsTheTestWithItsReason()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        m_pDatabase->GetSettings().setPort(QString::number(silent.serverPort()));
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        auto* button = child<QToolButton>(page.get(), "tbDatabaseConnect");
        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!protocolOf(page.get()).isEmpty(), zm_test::Scaled(30000));
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        const QString log = protocolOf(page.get());
        QVERIFY2(log.startsWith("CONNECTION ERROR "), qPrintable(log));
        QVERIFY2(log.contains("timeout"), qPrintable(log));
        QVERIFY(!button->isChecked());
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());
    }

    void aNewDatabasePageEndsTheSharedConnection()
    {
        auto first = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(first.get(), true);
        QVERIFY(ZMDatabaseEditorWidget::GetDatabase().isValid());
        first.reset(); // the connection outlives the page that opened it
        QVERIFY(ZMDatabaseEditorWidget::GetDatabase().isValid());
        auto second = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());
        clickConnect(second.get(), false); // finds it closed: nothing
        QVERIFY(protocolOf(second.get()).isEmpty());
    }

    // A page made, or another page's test started, while a test is under way ends the shared
    // connection for that test too: its login is told, and leaves the connection closed; the
    // later test's login is the one that stands.
    void aTestUnderWayLeavesTheSharedConnectionToWhatCameAfter()
    {
        auto first = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        auto* button = child<QToolButton>(first.get(), "tbDatabaseConnect");
        button->setChecked(true);
        emit button->clicked(true);
        auto second = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        QTRY_VERIFY_WITH_TIMEOUT(child<QTreeView>(first.get(), "tvStruct")->model(),
                                 zm_test::Scaled(30000));
        QVERIFY2(protocolOf(first.get()).startsWith("Database is connected "),
                 qPrintable(protocolOf(first.get())));
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());

        // Two tests under way on two pages: the one started last registers, whichever ends
        // first.
        auto* firstTree = child<QTreeView>(first.get(), "tvStruct");
        auto* secondTree = child<QTreeView>(second.get(), "tvStruct");
        const QAbstractItemModel* firstListed = firstTree->model();
        const QAbstractItemModel* secondListed = secondTree->model();
        button->setChecked(false);
        emit button->clicked(false);
        button->setChecked(true);
        emit button->clicked(true);
        m_pDatabase->GetSettings().setServer("localhost");
        second->UpdateProperties();
        auto* secondButton = child<QToolButton>(second.get(), "tbDatabaseConnect");
        secondButton->setChecked(true);
        emit secondButton->clicked(true);
        QTRY_VERIFY_WITH_TIMEOUT(firstTree->model() != firstListed, zm_test::Scaled(30000));
        QTRY_VERIFY_WITH_TIMEOUT(secondTree->model() != secondListed, zm_test::Scaled(30000));
        QVERIFY(ZMDatabaseEditorWidget::GetDatabase().isValid());
        QVERIFY2(ZMDatabaseEditorWidget::GetDatabase().hostName().startsWith("localhost"),
                 qPrintable(ZMDatabaseEditorWidget::GetDatabase().hostName()));
    }

    void theQueryPageRunsStatementsOnTheTestConnection()
    {
        run("INSERT INTO value VALUES (1, 1.5), (2, 2.5), (3, 3.5), (4, 4.5)");
        auto connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(connection.get(), true);
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        auto* text = child<QTextEdit>(page.get(), "teSQLText");
        auto* protocol = child<QTextEdit>(page.get(), "teProtocol");
        auto runText = [&](const QString& statement) {
            protocol->clear();
            text->setPlainText(statement);
            clickRunAndWait(page.get());
            return protocol->toPlainText();
        };
        QString out = runText("SELECT id, v FROM value WHERE id <= 2 ORDER BY id");
        QCOMPARE(m_pQuery->GetSettings().SQLText(),
                 QString("SELECT id, v FROM value WHERE id <= 2 ORDER BY id"));
        QVERIFY2(out.startsWith("1 | 1.5 | \n2 | 2.5 | "), qPrintable(out));
        QVERIFY(out.endsWith("Selected 2 row(s)"));
        out = runText("select * from value where id > 100");
        QVERIFY2(out.endsWith("Selected 0 row(s)"), qPrintable(out));
        out = runText("INSERT INTO log VALUES ('a', 1), ('b', 2)");
        QCOMPARE(out, QString("Inserted 2 row(s)"));
        // The protocol says what the server did, whatever words the text holds besides the verb.
        const struct
        {
            const char* statement;
            const char* told;
        } verbs[] = {
            {"INSERT INTO log SELECT 'c', v FROM value WHERE id = 1", "Inserted 1 row(s)"},
            {"  -- fed by a sub-select\n insert into log (SELECT 'selected', 2)",
             "Inserted 1 row(s)"},
            {"UPDATE log SET source = 'selected' WHERE v = 2", "2 row(s) affected"},
            {"DELETE FROM log WHERE source = 'inserted'", "0 row(s) affected"},
            {"DELETE FROM value WHERE id >= 2", "3 row(s) affected"},
        };
        for (const auto& c : verbs)
            QCOMPARE(runText(c.statement), QString(c.told));
        out = runText("SELECT source FROM log WHERE source = 'selected'");
        QVERIFY2(out.endsWith("Selected 2 row(s)"), qPrintable(out));
        // The element's own name between "#" is removed; another letter case stays.
        out = runText("SELECT count(*) FROM log WHERE source = '#Level#'");
        QVERIFY2(out.startsWith("0 | "), qPrintable(out));
        out = runText("SELECT '#level#'");
        QVERIFY2(out.startsWith("#level# | "), qPrintable(out));
        out = runText("SELEC nothing");
        QVERIFY2(out.startsWith("SQL-statement error: "), qPrintable(out));

        // Without the test connection the run names the connection's error.
        clickConnect(connection.get(), false);
        out = runText("SELECT 1");
        QVERIFY(!out.isEmpty());
        QVERIFY(!out.contains("Selected"));
    }

    // A statement the server refuses, run with a click as the engineer does: the protocol line
    // carries the server's reason and code, on one line, so the statement can be mended.
    void aRefusedRunSaysTheServersReason_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("reason");
        QTest::newRow("syntax") << "SELEC nothing"
                                << "syntax error at or near \"SELEC\" (42601)";
        QTest::newRow("no table") << "SELECT v FROM tank"
                                  << "relation \"tank\" does not exist (42P01)";
        QTest::newRow("no column") << "SELECT level FROM value"
                                   << "column \"level\" does not exist (42703)";
        QTest::newRow("text for a number") << "INSERT INTO value VALUES ('one', 1)"
                                           << "invalid input syntax for type integer";
        QTest::newRow("division") << "SELECT 1 / (SELECT count(*) FROM value)"
                                  << "division by zero (22012)";
    }
    void aRefusedRunSaysTheServersReason()
    {
        QFETCH(QString, statement);
        QFETCH(QString, reason);
        auto connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(connection.get(), true);
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        child<QTextEdit>(page.get(), "teSQLText")->setPlainText(statement);
        clickRunAndWait(page.get());
        const QString out = protocolOf(page.get());
        QVERIFY2(out.startsWith("SQL-statement error: "), qPrintable(out));
        QVERIFY2(out.contains(reason), qPrintable(out));
        QVERIFY2(!out.contains('\n'), qPrintable(out));
    }

    // A run on the open test connection against a server that stops answering, clicked as the
    // engineer does: the window keeps serving its events, the run gives up after 5 s with the
    // reason, leaves no thread or connection behind, and the page and the IDE close at once.
    void aRunTheServerNeverAnswersEndsWithTheReason_data()
    {
        QTest::addColumn<bool>("stopServer");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("closeDuringRun");
        QTest::newRow("server stopped") << true << "SELECT id FROM value" << false;
        QTest::newRow("statement without answer") << false << "SELECT pg_sleep(60)" << false;
        QTest::newRow("page closed during the run") << true << "SELECT id FROM value" << true;
    }
    void aRunTheServerNeverAnswersEndsWithTheReason()
    {
        QFETCH(bool, stopServer);
        QFETCH(QString, statement);
        QFETCH(bool, closeDuringRun);
        auto connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(connection.get(), true);
        QVERIFY(ZMDatabaseEditorWidget::GetDatabase().isValid());
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        child<QTextEdit>(page.get(), "teSQLText")->setPlainText(statement);
        auto* run = child<QToolButton>(page.get(), "tbRun");
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(50);

        std::unique_ptr<StoppedServer> stopped;
        if (stopServer) {
            stopped = std::make_unique<StoppedServer>();
            QVERIFY(stopped->processes() > 1);
        }
        const QStringList connections = QSqlDatabase::connectionNames();
        const int threads = threadsOfThisProcess();
        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(run, Qt::LeftButton);
        // The click comes back to the window at once: the server is waited for elsewhere.
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        if (closeDuringRun) {
            QTRY_VERIFY(ticks > 4); // the window answers while the run waits
            waited.restart();
            page.reset();
            // How long it took is a figure, not a pass: a wait without end runs into the limits.
            std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), zm_test::Scaled(30000));
            // Given up at the bound, not before, with the bound's own words below (the wait's
            // limit catches one never given up).
            QVERIFY2(waited.elapsed() >= 5000, qPrintable(QString::number(waited.elapsed())));
            // Events were served while the run waited, not only after it.
            QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
            const QString out = protocolOf(page.get());
            QVERIFY2(out.startsWith("Database connection error: the server did not answer "
                                    "within 5 s "),
                     qPrintable(out));
            QVERIFY2(!out.contains('\n'), qPrintable(out));
        }
        QTRY_COMPARE_WITH_TIMEOUT(threadsOfThisProcess(), threads, zm_test::Scaled(20000));
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
        if (!closeDuringRun) {
            // The connection page closes at once while the server still does not answer.
            waited.restart();
            connection.reset();
            page.reset();
            // How long it took is a figure, not a pass: a wait without end runs into the limits.
            std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        }
        stopped.reset();

        // Once the server answers again, a run on a new test connection answers.
        connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(connection.get(), true);
        page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        child<QTextEdit>(page.get(), "teSQLText")->setPlainText("SELECT 7");
        clickRunAndWait(page.get());
        QVERIFY2(protocolOf(page.get()).endsWith("Selected 1 row(s)"),
                 qPrintable(protocolOf(page.get())));
    }

    // Backends of other sessions running a statement with this text.
    static int backendsRunning(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(QLatin1String(kPeer)));
        query.prepare("SELECT count(*) FROM pg_stat_activity WHERE query = ? AND pid <> "
                      "pg_backend_pid()");
        query.addBindValue(statement);
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    // Abort is there only while a run is under way; a click on it ends the run at once, says so,
    // ends the statement on the server and leaves Run ready for the next statement.
    void abortEndsTheRunUnderWayAtOnce()
    {
        const QString statement = QStringLiteral("SELECT pg_sleep(60) AS long_wait");
        auto connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(connection.get(), true);
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        auto* run = child<QToolButton>(page.get(), "tbRun");
        auto* stop = child<QToolButton>(page.get(), "tbStopRun");
        QVERIFY(!stop->isEnabled());
        child<QTextEdit>(page.get(), "teSQLText")->setPlainText(statement);
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(stop->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(backendsRunning(statement), 1, zm_test::Scaled(20000));

        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(stop, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), zm_test::Scaled(2000));
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        QVERIFY(!stop->isEnabled());
        const QString out = protocolOf(page.get());
        QVERIFY2(out.startsWith("The query was aborted "), qPrintable(out));
        QVERIFY2(!out.contains('\n'), qPrintable(out));
        QTRY_COMPARE_WITH_TIMEOUT(backendsRunning(statement), 0, zm_test::Scaled(10000));

        child<QTextEdit>(page.get(), "teSQLText")->setPlainText("SELECT 7");
        child<QTextEdit>(page.get(), "teProtocol")->clear();
        clickRunAndWait(page.get());
        QVERIFY2(protocolOf(page.get()).startsWith("7 | "), qPrintable(protocolOf(page.get())));
        QVERIFY(!stop->isEnabled());
    }

    // Run by the test below, in a process of its own: a run whose login the server never
    // answers, under way as its pages close.
    void leaveARunUnderWay()
    {
        const QString silentPort = qEnvironmentVariable("ZM_TEST_SILENT_PORT");
        if (silentPort.isEmpty())
            QSKIP("run by theProgramsEndDuringARunWaitsForNoDriver");
        auto connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        clickConnect(connection.get(), true);
        QSqlDatabase database = ZMDatabaseEditorWidget::GetDatabase();
        QVERIFY(database.isValid());
        database.setPort(silentPort.toInt());
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        child<QTextEdit>(page.get(), "teSQLText")->setPlainText("SELECT 1");
        QTest::mouseClick(child<QToolButton>(page.get(), "tbRun"), Qt::LeftButton);
        QVERIFY(child<QToolButton>(page.get(), "tbStopRun")->isEnabled()); // under way
        page.reset();
        connection.reset();
        fputs("the pages are closed\n", stdout);
        fflush(stdout);
    }

    // The program ends at once while a run waits for a server that never answers its login:
    // nothing of the run is waited for, where its thread was joined at the end, as long as the
    // login's time-out.
    void theProgramsEndDuringARunWaitsForNoDriver()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZM_TEST_SILENT_PORT", QString::number(silent.serverPort()));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(), {"leaveARunUnderWay"});
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += program.readAllStandardOutput(), said.contains("the pages are closed")),
            zm_test::Scaled(60000));
        QElapsedTimer ending;
        ending.start();
        QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, zm_test::Scaled(20000));
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(ending.elapsed()));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, said.constData());
    }

    // Run before any connection test: the line says where to make one.
    void aRunWithoutATestConnectionSaysWhereToMakeOne()
    {
        auto connection = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        child<QTextEdit>(page.get(), "teSQLText")->setPlainText("SELECT 1");
        QTest::mouseClick(child<QToolButton>(page.get(), "tbRun"), Qt::LeftButton);
        const QString out = protocolOf(page.get());
        QVERIFY2(out.startsWith("No test connection: switch it on with Connect on the database's "
                                "page"),
                 qPrintable(out));
    }

    void keywordsAreColouredAsWholeWords()
    {
        auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        auto* text = child<QTextEdit>(page.get(), "teSQLText");
        text->setPlainText("sElEcT Selected FROM Tables");
        const QTextBlock block = text->document()->firstBlock();
        QList<QPair<int, int>> coloured;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.foreground().color() == QColor(93, 30, 167))
                coloured << qMakePair(range.start, range.length);
        }
        QCOMPARE(coloured, (QList<QPair<int, int>>{{0, 6}, {16, 4}}));
        // Return starts a new line in the statement.
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(m_pQuery->GetSettings().SQLText(), QString("sElEcT Selected FROM Tables\n"));
    }

    // The start value of an output query, typed as the engineer types it: stored as a tag's is
    // (a text that is no number as 0), and shown again when the page is opened anew, so that
    // "Work at the start" writes what the page showed.
    void theStartValueTypedIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole") << "7"
                               << "7";
        QTest::newRow("negative fraction") << "-12.5"
                                           << "-12.5";
        QTest::newRow("no number") << "abc"
                                   << "0";
    }
    void theStartValueTypedIsStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        m_pQuery->GetSettings().setDirection(1);
        m_pQuery->GetSettings().setWorkAtStart(true);
        {
            auto page = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
            auto* value = child<QLineEdit>(page.get(), "leValue");
            value->selectAll();
            QTest::keyClicks(value, typed);
            QTest::keyClick(value, Qt::Key_Return);
            QCOMPARE(m_pQuery->GetSettings().DefaultValue(), stored);
        }
        auto again = openPage<ZMSQLDatabaseEditorWidget>(*m_pProject, m_pQuery, m_Tabs);
        QCOMPARE(child<QLineEdit>(again.get(), "leValue")->text(), stored);
    }
};

QTEST_MAIN(DatabaseEditorPagesTest)
#include "tst_zm_database_editor_pages.moc"
