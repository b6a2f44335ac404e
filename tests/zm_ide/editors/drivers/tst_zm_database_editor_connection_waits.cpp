// The database page's connection test while its peer keeps it waiting: a name server that never
// answers (in a process whose names are the test's own, zm_isolated_names.h), a host that drops
// the connection's packets, and a server that takes the connection and never answers; for a
// PostgreSQL, a MySQL and an ODBC connection. The page sits in a main window driven with real
// mouse and key events: while the test waits the window repaints and its menu opens, the test
// ends by itself within its bound with what happened, a click cancels it and a test after a
// cancelled one gets its own answer, and a page closed during a test neither waits nor leaves
// anything running. No database server is needed, none is reached. Without root (or where
// namespaces are not allowed) the name server's cases skip.

#include "zm_ide/editors/drivers/zm_database_editor_widget.h"

#include "zm_ide/editors/drivers/zm_connection_check.h"

#include "core/elements/zm_core_database_elements.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"
#include "tests/zm_child_processes.h"
#include "tests/zm_free_port.h"
#include "tests/zm_isolated_names.h"
#include "tests/zm_time_factor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

using namespace zm_driver_pages_test;

namespace {

QString s_NamesSkipReason;

// A port on 127.0.0.1 whose connections' packets are dropped, as a host that is down or behind a
// filter drops them: a listener with a backlog of none that accepts nothing, filled up first, so
// that the kernel drops every further connection request. 0 when it cannot be made.
class DroppingPort
{
public:
    DroppingPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // Connections are queued until one is left waiting for the listener's answer.
        for (int filled = 0; filled < 8; ++filled) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            m_clients.push_back(client);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd watched{client, POLLOUT, 0};
            if (::poll(&watched, 1, 500) == 0) {
                m_port = ntohs(address.sin_port);
                return;
            }
        }
    }
    ~DroppingPort()
    {
        for (int client : m_clients)
            ::close(client);
        ::close(m_listener);
    }
    unsigned short port() const { return m_port; }

private:
    int m_listener = -1;
    std::vector<int> m_clients;
    unsigned short m_port = 0;
};

// The processes this one has started that are still there.
std::vector<pid_t> childProcesses()
{
    return zm_test::ChildProcesses(::getpid());
}

// A widget that counts its paintings, updated by a timer: its count grows only while the
// window's thread serves its events.
class PaintCounter : public QWidget
{
public:
    explicit PaintCounter(QWidget* parent) : QWidget(parent)
    {
        setMinimumSize(20, 10);
        connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_timer.start(30);
    }
    int paintings = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paintings; }

private:
    QTimer m_timer;
};

} // namespace

class DatabaseEditorConnectionWaitsTest : public QObject
{
    Q_OBJECT

private:
    enum class Peer
    {
        SilentNameServer,
        DroppingHost,
        SilentServer
    };

    TabView m_Tabs;
    std::unique_ptr<Project> m_pProject;
    ZMCoreDatabaseElement* m_pDatabase = nullptr;
    std::unique_ptr<QMainWindow> m_pWindow;
    QMenu* m_pMenu = nullptr;
    PaintCounter* m_pPaintings = nullptr;
    QTcpServer m_SilentServer;
    DroppingPort m_Dropping;

    QTextEdit* protocolView() const
    {
        return m_pWindow->findChild<QTextEdit*>(QStringLiteral("teProtocol"));
    }
    QToolButton* connectButton() const
    {
        return m_pWindow->findChild<QToolButton*>(QStringLiteral("tbDatabaseConnect"));
    }
    QString protocol() const { return protocolView()->toPlainText(); }

    // The connection's settings for driver and peer; false when the peer is not here.
    bool setConnection(const QString& driver, Peer peer, QString& skip)
    {
        if (!QSqlDatabase::isDriverAvailable(driver)) {
            skip = "Qt has no such driver here";
            return false;
        }
        QString host = QStringLiteral("127.0.0.1");
        QString port;
        switch (peer) {
        case Peer::SilentNameServer:
            host = zm_test::IsolatedNames::kSilentName;
            port = "5432";
            skip = s_NamesSkipReason;
            break;
        case Peer::DroppingHost:
            port = QString::number(m_Dropping.port());
            skip = m_Dropping.port() == 0 ? "no port dropping its packets" : "";
            break;
        case Peer::SilentServer:
            port = QString::number(m_SilentServer.serverPort());
            break;
        }
        ZMDatabaseSettings& s = m_pDatabase->GetSettings();
        s.setDNS_Driver(driver);
        s.setLogin("station");
        s.setDatabaseName("plant");
        s.setServer(host);
        s.setPort(port);
        if (driver == QLatin1String("QODBC")) {
            QFile odbcDrivers(QStringLiteral("/etc/odbcinst.ini"));
            if (!odbcDrivers.open(QIODevice::ReadOnly) ||
                !odbcDrivers.readAll().contains("[PostgreSQL Unicode]"))
                skip = "no ODBC driver for PostgreSQL";
            // An ODBC data source names its server in its own keys.
            s.setDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;"
                                             "DATABASE=plant;")
                                  .arg(host, port));
            s.setServer(QString());
            s.setPort(QString());
        }
        return skip.isEmpty();
    }

    void openWindow()
    {
        m_pWindow = std::make_unique<QMainWindow>();
        m_pMenu = m_pWindow->menuBar()->addMenu(QStringLiteral("Project"));
        m_pMenu->addAction(QStringLiteral("Save"));
        m_pPaintings = new PaintCounter(m_pWindow.get());
        m_pWindow->statusBar()->addPermanentWidget(m_pPaintings);
        m_pWindow->setCentralWidget(
            openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs).release());
        m_pWindow->resize(900, 700);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    }

    // The window serves its events while a test waits: it repaints, and its menu opens at a
    // click and closes at Escape.
    void verifyWindowAnswers()
    {
        const int paintings = m_pPaintings->paintings;
        QTRY_VERIFY(m_pPaintings->paintings > paintings + 3);
        QMenuBar* bar = m_pWindow->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(m_pMenu->menuAction()).center());
        QTRY_VERIFY(m_pMenu->isVisible());
        QTest::keyClick(m_pMenu, Qt::Key_Escape);
        QTRY_VERIFY(!m_pMenu->isVisible());
    }

    void click() { QTest::mouseClick(connectButton(), Qt::LeftButton); }

private slots:
    void initTestCase() { QVERIFY(m_SilentServer.listen(QHostAddress::LocalHost)); }
    void init()
    {
        m_pProject = std::make_unique<Project>();
        ZMCoreBaseElement* folder =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Databases);
        m_pDatabase = static_cast<ZMCoreDatabaseElement*>(
            m_pProject->add(folder, ZMElementType::Database, "Plant"));
    }
    void cleanup()
    {
        m_pWindow.reset();
        m_pProject.reset();
        QTRY_VERIFY(childProcesses().empty());
    }

    void aTestThatWaitsLeavesTheWindowAnsweringAndEndsWithinItsBound_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("peer");
        QTest::addColumn<QString>("why");  // what was waited for
        QTest::addColumn<QString>("mend"); // where to mend it
        const char* const noLogin = "the login got no answer within 5 s";
        const char* const reached = "Check that the server runs at the server and port given";
        const struct
        {
            Peer peer;
            const char* name;
            const char* why[3]; // for PostgreSQL, MySQL, ODBC
            const char* mend;
        } peers[] = {
            // An ODBC driver looks its server's name up itself, for as long as the resolver
            // takes: the test gives up on it.
            {Peer::SilentNameServer,
             "name server silent",
             {"was not resolved within 5 s", "was not resolved within 5 s", noLogin},
             "the name servers in /etc/resolv.conf"},
            {Peer::DroppingHost, "host dropping packets", {noLogin, noLogin, noLogin}, reached},
            {Peer::SilentServer, "server never answering", {noLogin, noLogin, noLogin}, reached},
        };
        const char* const drivers[] = {"QPSQL", "QMYSQL", "QODBC"};
        for (const auto& p : peers) {
            for (int d = 0; d < 3; ++d)
                QTest::addRow("%s, %s", drivers[d], p.name)
                    << drivers[d] << static_cast<int>(p.peer) << p.why[d] << p.mend;
        }
    }
    void aTestThatWaitsLeavesTheWindowAnsweringAndEndsWithinItsBound()
    {
        QFETCH(QString, driver);
        QFETCH(int, peer);
        QFETCH(QString, why);
        QFETCH(QString, mend);
        QString skip;
        if (!setConnection(driver, static_cast<Peer>(peer), skip))
            QSKIP(qPrintable(skip));
        openWindow();
        QElapsedTimer waited;
        waited.start();
        click();
        // The click comes back at once: the peer is waited for elsewhere.
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        QVERIFY(connectButton()->isChecked());
        verifyWindowAnswers();
        QVERIFY2(protocol().isEmpty(), qPrintable(protocol()));
        QTRY_VERIFY_WITH_TIMEOUT(!protocol().isEmpty(), zm_test::Scaled(30000));
        const qint64 took = waited.elapsed();
        // Not before the peer was given its time; the bound it was given up at is the one the
        // answer states below (the wait's limit catches one never given up).
        QVERIFY2(took >= 4000, qPrintable(QString::number(took)));
        // The line "CONNECTION ERROR " with what overran, and where to mend it on a line of its
        // own after it.
        QTRY_COMPARE(protocolView()->document()->blockCount(), 2);
        const QString told = protocol();
        const QString line = told.section('\n', 0, 0);
        QVERIFY2(line.startsWith(QStringLiteral("CONNECTION ERROR ")), qPrintable(told));
        QVERIFY2(line.contains(why), qPrintable(told));
        QVERIFY2(told.section('\n', 1).contains(mend), qPrintable(told));
        QVERIFY(!connectButton()->isChecked());
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("default_conn")));
        QTRY_VERIFY(childProcesses().empty());
    }

    // A click on the button during the test cancels it at once and says so; the next test gets
    // the answer of its own peer, and the cancelled one's never comes.
    void aCancelledTestIsToldAndTheNextGetsItsOwnAnswer_data()
    {
        QTest::addColumn<QString>("driver");
        for (const char* driver : {"QPSQL", "QODBC"})
            QTest::newRow(driver) << driver;
    }
    void aCancelledTestIsToldAndTheNextGetsItsOwnAnswer()
    {
        QFETCH(QString, driver);
        QString skip;
        if (!setConnection(driver, Peer::SilentServer, skip))
            QSKIP(qPrintable(skip));
        openWindow();
        click();
        verifyWindowAnswers();
        QElapsedTimer waited;
        waited.start();
        click();
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        QVERIFY(!connectButton()->isChecked());
        QString told = protocol();
        QVERIFY2(told.startsWith(QStringLiteral("The connection test was cancelled ")),
                 qPrintable(told));
        QTRY_VERIFY(childProcesses().empty());

        // The next test reaches a port where nothing listens: refused at once.
        const QString closed = QString::number(zm_test::ClosedLoopbackPort());
        ZMDatabaseSettings& s = m_pDatabase->GetSettings();
        if (driver == QLatin1String("QODBC"))
            s.setDatabaseName(QString(s.DatabaseName())
                                  .replace(QString::number(m_SilentServer.serverPort()), closed));
        else
            s.setPort(closed);
        ZMDatabaseEditorWidget* page = m_pWindow->findChild<ZMDatabaseEditorWidget*>();
        page->UpdateProperties();
        click();
        // Each refusal is its line and the line of where to mend it.
        QTRY_COMPARE_WITH_TIMEOUT(protocolView()->document()->blockCount(), 3,
                                  zm_test::Scaled(20000));
        told = protocol().section('\n', 1, 1);
        QVERIFY2(told.startsWith(QStringLiteral("CONNECTION ERROR ")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("refused")), qPrintable(told));
        // A third test waits out the silent server's bound: by its answer, the cancelled one's
        // would long have come.
        s.setDatabaseName(QString(s.DatabaseName())
                              .replace(closed, QString::number(m_SilentServer.serverPort())));
        if (driver != QLatin1String("QODBC"))
            s.setPort(QString::number(m_SilentServer.serverPort()));
        page->UpdateProperties();
        click();
        QTRY_COMPARE_WITH_TIMEOUT(protocolView()->document()->blockCount(), 5,
                                  zm_test::Scaled(30000));
        QVERIFY2(protocol().section('\n', 3).startsWith(QStringLiteral("CONNECTION ERROR ")),
                 qPrintable(protocol()));
        QTRY_VERIFY(childProcesses().empty());
        QCOMPARE(protocolView()->document()->blockCount(), 5);
    }

    // Without the test's program the answer names it and where it belongs.
    void aMissingTestProgramIsToldWithWhereItBelongs()
    {
        QString skip;
        if (!setConnection(QStringLiteral("QPSQL"), Peer::SilentServer, skip))
            QSKIP(qPrintable(skip));
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        ZMConnectionCheck::SetProgramFolder(empty.path());
        openWindow();
        click();
        QTRY_VERIFY(!protocol().isEmpty());
        ZMConnectionCheck::SetProgramFolder(QStringLiteral(ZM_PROGRAM_DIR));
        const QString told = protocol();
        QVERIFY2(told.startsWith(QStringLiteral("CONNECTION ERROR the connection test's program "
                                                "\"%1/zm_ide_sql_check\" gave no answer: it "
                                                "cannot be started")
                                     .arg(empty.path())),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("install it again there")), qPrintable(told));
        QVERIFY(!connectButton()->isChecked());
    }

    // Closing the page, as closing its tab or the IDE does, while a test waits: at once, with
    // nothing of the test left running.
    void aPageClosedDuringATestNeitherWaitsNorLeavesItRunning()
    {
        QString skip;
        if (!setConnection(QStringLiteral("QODBC"), Peer::SilentServer, skip) &&
            !setConnection(QStringLiteral("QPSQL"), Peer::SilentServer, skip))
            QSKIP(qPrintable(skip));
        openWindow();
        click();
        QTRY_COMPARE(childProcesses().size(), std::size_t(1));
        verifyWindowAnswers();
        QElapsedTimer waited;
        waited.start();
        m_pWindow.reset();
        // How long it took is a figure, not a pass: a wait without end runs into the limits.
        std::printf("took %lld ms\n", static_cast<long long>(waited.elapsed()));
        QTRY_VERIFY_WITH_TIMEOUT(childProcesses().empty(), zm_test::Scaled(2000));
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());
    }
};

int main(int argc, char** argv)
{
    const zm_test::IsolatedNames names;
    s_NamesSkipReason = QString::fromStdString(names.skipReason());
    QApplication application(argc, argv);
    ZMConnectionCheck::SetProgramFolder(QStringLiteral(ZM_PROGRAM_DIR));
    DatabaseEditorConnectionWaitsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_database_editor_connection_waits.moc"
