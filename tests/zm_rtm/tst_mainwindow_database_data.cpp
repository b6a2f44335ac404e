// What the runtime's real main window shows of a value an SQL query brings from the PostgreSQL
// server of the test fixture, through the real database plug-in: the level is current while the
// server answers its query; a column renamed under the running station, and a query held by a
// lock past the plug-in's bound, show it as not current, and each time it comes back current
// with the value the server then holds. A number its tag's type cannot hold (70000 for a
// 16-bit one) is no value of it, never one wrapped. A write query that works at the start and whose
// UPDATE matches no row is not taken as written: the value arrives once the row exists.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/screens/base/zm_text_recording_test_support.h"
#include "tests/zm_rtm/zm_pg_fixture_port.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace {

using T = ZMElementType;

// The plug-in polls every second and gives a statement 5 s: a value held longer is not current.
const int kBoundMs = zm_test::Scaled(30000);
constexpr char kLevelText[] = "LevelText";
constexpr char kLevelQuery[] = "Level query";
constexpr char kSetpointQuery[] = "Setpoint query";
constexpr char kCountText[] = "CountText";
constexpr char kCountQuery[] = "Count query";

// The fixture's server script sets this password for postgres.
constexpr char kServerPassword[] = "zm-test-Secret-7";

// A session of the test's own on the fixture's server, as postgres.
class Session
{
public:
    Session(const QString& name, const QString& database, const QString& port) : m_Name(name)
    {
        m_Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        m_Db.setDatabaseName(database);
        m_Db.setUserName(QStringLiteral("postgres"));
        m_Db.setPassword(QLatin1String(kServerPassword));
        m_Db.setHostName(QStringLiteral("127.0.0.1"));
        m_Db.setPort(port.toInt());
        m_Db.open();
    }
    ~Session()
    {
        m_Db.close();
        m_Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_Name);
    }
    // Empty when the statement ran, else the server's reason.
    QString run(const QString& sql)
    {
        QSqlQuery query(m_Db);
        return query.exec(sql) ? QString() : sql + QStringLiteral(": ") + query.lastError().text();
    }
    std::vector<QVariant> column(const QString& sql)
    {
        std::vector<QVariant> values;
        QSqlQuery query(m_Db);
        query.exec(sql);
        while (query.next())
            values.push_back(query.value(0));
        return values;
    }
    QString lastError() const { return m_Db.lastError().text(); }
    bool isOpen() const { return m_Db.isOpen(); }

private:
    QString m_Name;
    QSqlDatabase m_Db;
};

#define RUN_SQL(session, sql)                                                                      \
    do {                                                                                           \
        const QString failed = (session).run(QStringLiteral(sql));                                 \
        QVERIFY2(failed.isEmpty(), qPrintable(failed));                                            \
    } while (false)

} // namespace

class DatabaseDataTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QString m_Port;
    QString m_Database; // of this test process's own on the fixture's server
    std::unique_ptr<Session> m_pPeer;

    // The project: the level text on the start screen fed by the variable Level, which takes the
    // read query's value; the write query sends its start value 7.5 into the row of id 1.
    QString writeProject() const
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_test::RuntimeProjectTree tree;
        ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
        auto* level = dynamic_cast<ZMCoreVariableElement*>(
            tree.Add(tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
        level->GetSettings().setDimension(dtLREAL);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(600, 400));
        auto* text = zm_test::AddScreenItemOf<ZMTextSettings_Heading2>(main, 11, kLevelText,
                                                                       {20, 20, 200, 60});
        zm_test::BindField(text->GetSettings().m_Value, text, "Value | Value", dtLREAL, level,
                           zm_test::AsIsParams(dtLREAL));

        auto* count = dynamic_cast<ZMCoreVariableElement*>(
            tree.Add(level->GetParent(), T::Channel, QStringLiteral("Count")));
        count->GetSettings().setDimension(dtLREAL);
        auto* countText = zm_test::AddScreenItemOf<ZMTextSettings_Heading2>(main, 11, kCountText,
                                                                            {20, 120, 200, 60});
        zm_test::BindField(countText->GetSettings().m_Value, countText, "Value | Value", dtLREAL,
                           count, zm_test::AsIsParams(dtLREAL));

        auto* database = dynamic_cast<ZMCoreDatabaseElement*>(
            tree.Add(tree.Add(tree.Add(nullptr, T::Sources_Destinations), T::Databases),
                     T::Database, QStringLiteral("Plant")));
        ZMDatabaseSettings& connection = database->GetSettings();
        connection.setDNS_Driver(QStringLiteral("QPSQL"));
        connection.setDatabaseName(m_Database);
        connection.setLogin(QStringLiteral("postgres"));
        connection.setPassword(QLatin1String(kServerPassword));
        connection.setServer(QStringLiteral("127.0.0.1"));
        connection.setPort(m_Port);
        auto* read = dynamic_cast<ZMCoreSQLDatabaseElement*>(
            tree.Add(database, T::SQL_Database, QLatin1String(kLevelQuery)));
        read->GetSettings().setSQLText(QStringLiteral("SELECT v FROM level"));
        read->GetSettings().setDirection(0);
        read->GetSettings().setFormat(2);
        zm_test::LinkIn(level, read);
        // "Discrete (16)": the tag holds 0 to 65535.
        auto* countQuery = dynamic_cast<ZMCoreSQLDatabaseElement*>(
            tree.Add(database, T::SQL_Database, QLatin1String(kCountQuery)));
        countQuery->GetSettings().setSQLText(QStringLiteral("SELECT n FROM counter"));
        countQuery->GetSettings().setDirection(0);
        countQuery->GetSettings().setFormat(0);
        zm_test::LinkIn(count, countQuery);
        auto* write = dynamic_cast<ZMCoreSQLDatabaseElement*>(
            tree.Add(database, T::SQL_Database, QLatin1String(kSetpointQuery)));
        write->GetSettings().setSQLText(
            QStringLiteral("INSERT INTO setpoint SELECT id, #%1# FROM slot WHERE id = 1")
                .arg(kSetpointQuery));
        write->GetSettings().setDirection(1);
        write->GetSettings().setFormat(2);
        write->GetSettings().setWorkAtStart(true);
        write->GetSettings().setDefaultValue(QStringLiteral("7.5"));

        zm_test::AddNobody(tree, tree.Add(arm, T::Users));
        const QString path = m_Dir.filePath(QStringLiteral("database.rtm"));
        return tree.Write(path) ? path : QString();
    }

    ZMScreenBaseGraphicsRectItem* item(const char* name) const
    {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            zm_test::CoreElementNamed(m_pWindow->Core(), QLatin1String(name)));
        return element ? dynamic_cast<ZMScreenBaseGraphicsRectItem*>(element->GetGraphicsItem())
                       : nullptr;
    }
    // The texts the window's scene paints over the named item.
    QStringList painted(const char* name) const
    {
        ZMScreenBaseGraphicsRectItem* shown = item(name);
        if (!shown || !shown->scene())
            return {QStringLiteral("<no item>")};
        const QRectF area = shown->sceneBoundingRect();
        zm_test::TextRecording recording(area.size().toSize() + QSize(1, 1));
        {
            QPainter painter(&recording);
            shown->scene()->render(&painter, QRectF(), area);
        }
        return zm_test::textsOf(recording.texts());
    }
    bool current(const char* name) const
    {
        ZMScreenBaseGraphicsRectItem* shown = item(name);
        return shown && !shown->ShownValueTrust().unreliable;
    }
    // Whether the item draws number as a current value, with nothing of the not-current look.
    bool showsCurrent(const char* name, double number) const
    {
        const QStringList texts = painted(name);
        return current(name) && !item(name)->graphicsEffect() &&
               std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
                   bool isNumber = false;
                   return text.toDouble(&isNumber) == number && isNumber;
               });
    }
    QString seen(const char* name) const
    {
        return QLatin1String(name) + QStringLiteral(": ") + painted(name).join(QLatin1Char('|')) +
               (current(name) ? QStringLiteral(", current") : QStringLiteral(", not current"));
    }
    std::vector<QVariant> setpoint() const { return m_pPeer->column("SELECT v FROM setpoint"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        m_Port = zm_test::PgFixturePort();
        QVERIFY2(!m_Port.isEmpty(), "the PostgreSQL fixture is not running");
        m_Database = QStringLiteral("zm_window_data_%1").arg(QCoreApplication::applicationPid());
        {
            Session admin(QStringLiteral("admin"), QStringLiteral("postgres"), m_Port);
            QVERIFY2(admin.isOpen(), qPrintable(admin.lastError()));
            if (admin
                    .column(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'")
                                .arg(m_Database))
                    .empty()) {
                const QString failed = admin.run(QStringLiteral("CREATE DATABASE ") + m_Database);
                QVERIFY2(failed.isEmpty(), qPrintable(failed));
            }
        }
        m_pPeer = std::make_unique<Session>(QStringLiteral("peer"), m_Database, m_Port);
        QVERIFY2(m_pPeer->isOpen(), qPrintable(m_pPeer->lastError()));
        openWindow(900, 700);
    }

    void cleanupTestCase()
    {
        closeWindow();
        m_pPeer.reset();
    }

    void theLevelIsCurrentOnlyWhileTheServerAnswersItsQuery()
    {
        RUN_SQL(*m_pPeer, "DROP TABLE IF EXISTS level, setpoint, slot, counter");
        RUN_SQL(*m_pPeer, "CREATE TABLE counter (n integer)");
        RUN_SQL(*m_pPeer, "INSERT INTO counter VALUES (12)");
        RUN_SQL(*m_pPeer, "CREATE TABLE level (v double precision)");
        RUN_SQL(*m_pPeer, "INSERT INTO level VALUES (41)");
        RUN_SQL(*m_pPeer, "CREATE TABLE setpoint (id integer PRIMARY KEY, v double precision)");
        RUN_SQL(*m_pPeer, "CREATE TABLE slot (id integer)");
        const QString project = writeProject();
        QFile written(project);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(!written.readAll().contains(kServerPassword),
                 "the connection's password is not in the project file in the clear");
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY2_WITH_TIMEOUT(showsCurrent(kLevelText, 41), qPrintable(seen(kLevelText)),
                                  kBoundMs);

        QTRY_VERIFY2_WITH_TIMEOUT(showsCurrent(kCountText, 12), qPrintable(seen(kCountText)),
                                  kBoundMs);

        // A number the count's tag cannot hold is no value of it, never one wrapped into its
        // range.
        RUN_SQL(*m_pPeer, "UPDATE counter SET n = 70000");
        QTRY_VERIFY2_WITH_TIMEOUT(!current(kCountText), qPrintable(seen(kCountText)), kBoundMs);
        QVERIFY2(!painted(kCountText).contains(QStringLiteral("4464")),
                 qPrintable(seen(kCountText)));
        RUN_SQL(*m_pPeer, "UPDATE counter SET n = 13");
        QTRY_VERIFY2_WITH_TIMEOUT(showsCurrent(kCountText, 13), qPrintable(seen(kCountText)),
                                  kBoundMs);

        // The start value's INSERT finds no slot and adds no row: it stays pending, and arrives
        // with the slot.
        QTest::qWait(2500); // the plug-in has tried it, and tried it again
        QVERIFY(setpoint().empty());
        RUN_SQL(*m_pPeer, "INSERT INTO slot VALUES (1)");
        QTRY_VERIFY_WITH_TIMEOUT(setpoint() == std::vector<QVariant>{7.5}, kBoundMs);

        // A column renamed under the running station: the level is no longer current.
        RUN_SQL(*m_pPeer, "ALTER TABLE level RENAME COLUMN v TO v_gone");
        QTRY_VERIFY2_WITH_TIMEOUT(!current(kLevelText), qPrintable(seen(kLevelText)), kBoundMs);
        RUN_SQL(*m_pPeer, "ALTER TABLE level RENAME COLUMN v_gone TO v");
        RUN_SQL(*m_pPeer, "UPDATE level SET v = 57");
        QTRY_VERIFY2_WITH_TIMEOUT(showsCurrent(kLevelText, 57), qPrintable(seen(kLevelText)),
                                  kBoundMs);

        // A query held by a lock gets no answer: past the bound the level is not current, and the
        // value the server holds once the lock is gone is current again.
        Session holder(QStringLiteral("holder"), m_Database, m_Port);
        RUN_SQL(holder, "BEGIN");
        RUN_SQL(holder, "LOCK TABLE level IN ACCESS EXCLUSIVE MODE");
        QTRY_VERIFY2_WITH_TIMEOUT(!current(kLevelText), qPrintable(seen(kLevelText)), kBoundMs);
        RUN_SQL(holder, "UPDATE level SET v = 63");
        RUN_SQL(holder, "COMMIT");
        QTRY_VERIFY2_WITH_TIMEOUT(showsCurrent(kLevelText, 63), qPrintable(seen(kLevelText)),
                                  kBoundMs);

        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }
};

QTEST_MAIN(DatabaseDataTest)
#include "tst_mainwindow_database_data.moc"
