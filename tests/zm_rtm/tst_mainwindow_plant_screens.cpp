// What the runtime's real main window of station B shows of a plant's values as the plant meets
// its faults. Station A, a real runtime process, reads "Level" (id 1001) from holding register 3
// of a libmodbus device of the test's own, archives it into a PostgreSQL server of the test's own
// and serves it over R5. B, in this process, reads "Level" from A over R5, links it into
// "Derived", which an ST program turns into "Computed" = "Derived" + 1; over its SQL driver it
// reads A's newest archived row of the level ("Archived", turned into "FromArchive" = "Archived"
// + 1 by a second program) and a cell of a plant table ("Tank", turned into "FromTank" by a
// third). Each value has a text on B's start screen. In turn the device goes, A is killed with
// SIGKILL, the server stops and the cell is damaged, and each comes back: a text whose value's
// source is lost never shows it as current, and each shows the source's value as current again
// once it is back.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_common/passwords/zm_protected_password.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using T = ZMElementType;

// The same id has to stand in three places: A's register, the R5 tag that B reads it through, and
// the elem_id in B's query of the archive. A change to one alone would leave B's texts without a
// source.
constexpr long kLevelId = 1001;
constexpr int kLevelRegister = 3;
// Bounds the wait of one look() call, not the whole test. The wait ends as soon as the
// expectations hold, so a large bound costs time only when a step fails.
const int kBoundMs = zm_test::Scaled(60000);

// The texts of B's start screen, one for each value it shows.
struct Shown
{
    // The item's name in the project. element() finds the item by it and look() matches
    // expectations to rows by it, so it must differ from text to text.
    const char* text;
    // The item's heading on the screen and the label of its row in the printed table.
    const char* what;
};
constexpr Shown kLevel{"LevelText", "Level (R5 from A)"};
constexpr Shown kDerived{"DerivedText", "Derived (link)"};
constexpr Shown kComputed{"ComputedText", "Computed (ST)"};
constexpr Shown kArchived{"ArchivedText", "Archived (SQL of A's archive)"};
constexpr Shown kFromArchive{"FromArchiveText", "FromArchive (ST)"};
constexpr Shown kTank{"TankText", "Tank (SQL)"};
constexpr Shown kFromTank{"FromTankText", "FromTank (ST)"};
constexpr Shown kFarComputed{"FarComputedText", "Computed (R5 from B)"};
constexpr Shown kAgain{"AgainText", "Again (link)"};
constexpr Shown kAgainPlus{"AgainPlusText", "AgainPlus (ST)"};
// The order here is the order of the printed rows. look() goes through this list, so a text added
// to the screen must be added here as well to be judged.
const std::vector<Shown> kPlant = {kLevel,       kDerived, kComputed, kArchived,
                                   kFromArchive, kTank,    kFromTank};
const std::vector<Shown> kChain = {kFarComputed, kAgain, kAgainPlus};
// Station B gives this id to its variable and station C asks for it over R5, so both projects must
// use the same one.
constexpr long kComputedId = 1003;

// What a text should show after a step: current with value, or not current.
struct Expected
{
    Shown shown;
    // When false, holds() leaves the number uncompared, which is why such entries simply carry 0.
    bool current;
    double value;
};

} // namespace

// One window, one database server and one database serve both tests. Each test writes its own
// projects, starts the stations it needs, runs a project in the window and then alternates a fault
// with its repair, calling look() after each change. A repair usually comes with a new level, so
// that a number left over from before the fault cannot pass for a fresh one.
class PlantScreensTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    // Must outlive the m_pPlant connection. The declaration order ensures it on destruction, and
    // cleanupTestCase() resets the two in the same order.
    std::unique_ptr<zm_archive_test::OwnServer> m_pServer;
    std::unique_ptr<zm_archive_test::Peer> m_pPlant;
    // Chosen once for the object, because A archives into this database, B queries it and m_pPlant
    // changes the tank cell in it.
    QString m_Database = zm_archive_test::FreshDatabaseName();
    QString m_ProjectA;
    // Has to be set before the first look() of a test whose project has other texts. The chain
    // test sets it to kChain and does not put kPlant back.
    std::vector<Shown> m_Shown = kPlant; // the texts of the project running

    // One key file for two processes: this one takes it through SetKeyFilePath(), and station A
    // gets the same path in its environment.
    QString keyPath() const { return m_Dir.filePath(QStringLiteral("password.key")); }

    // Looked up afresh at each call, so no pointer into a project is kept after that project is
    // closed. The result is null when the name is absent or belongs to another kind of element.
    ZMScreenBaseGraphicsItemElement* element(const char* name) const
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            zm_test::CoreElementNamed(m_pWindow->Core(), QLatin1String(name)));
    }
    // A text that cannot be found counts as not current. An expectation of "not current" therefore
    // does not show that the text exists; the first step of each test does, as it wants all the
    // texts current.
    bool current(const char* name) const
    {
        ZMScreenBaseGraphicsItemElement* shown = element(name);
        return shown && !zm_test::LookOf(shown).unreliable;
    }
    double number(const char* name) const { return zm_test::ShownNumber(element(name)); }
    // With {kTank, true, 5} the text must be current and show exactly 5; with {kTank, false, 0} it
    // must just be not current, whatever number it still shows. Exact comparison of doubles works
    // because the expected values are small whole numbers.
    bool holds(const Expected& e) const
    {
        return current(e.shown.text) == e.current &&
               (!e.current || number(e.shown.text) == e.value);
    }

    // Waits until every text shows what is expected, checks for a while that none not current
    // turns current, and prints the step's rows: each text's value and look beside what it should.
    void look(const char* step, const std::vector<Expected>& expected)
    {
        QElapsedTimer clock;
        clock.start();
        // Evaluated anew on each pass, so all the expectations have to hold at the same moment,
        // not one after another.
        auto allHold = [&] {
            return std::all_of(expected.begin(), expected.end(),
                               [&](const Expected& e) { return holds(e); });
        };
        // Running out of time is not a failure at this point: the rows are printed first and
        // judged below. qWait() keeps the event loop turning, without which the window in this
        // process could not update while the test waits.
        while (!allHold() && clock.elapsed() < kBoundMs)
            QTest::qWait(100);
        const qint64 took = clock.elapsed();
        QElapsedTimer still;
        still.start();
        QStringList flickered;
        // The wait above ends at the first moment that fits, which a lost value could reach and
        // leave again. For another 1500 ms the texts expected to be not current are sampled about
        // every 50 ms. A text is listed once for each sample that catches it, so its name may
        // repeat in the message.
        while (still.elapsed() < 1500) {
            for (const Expected& e : expected)
                if (!e.current && current(e.shown.text))
                    flickered << QLatin1String(e.shown.what);
            QTest::qWait(50);
        }
        std::printf("--- %s (after %lld ms)\n", step, static_cast<long long>(took));
        QStringList differing;
        // Goes through the texts of the project, not through the expectations, so a text without
        // an expectation is still printed. An expectation whose text is not in m_Shown would be
        // waited for but never judged here.
        for (const Shown& s : m_Shown) {
            const QByteArray shown = current(s.text)
                                         ? QByteArray::number(number(s.text))
                                         : QByteArray::number(number(s.text)) + " (not current)";
            // The names are wrapped in QLatin1String to compare their characters; comparing the
            // plain pointers would compare addresses.
            const auto e = std::find_if(expected.begin(), expected.end(), [&](const Expected& x) {
                return QLatin1String(x.shown.text) == QLatin1String(s.text);
            });
            // A step may leave a text out when its state is not settled by that fault, as "station
            // A killed" does with the two archive texts.
            if (e == expected.end()) {
                std::printf("  %-32s %-22s (not judged)\n", s.what, shown.constData());
                continue;
            }
            const QByteArray should =
                e->current ? QByteArray::number(e->value) : QByteArray("not current");
            std::printf("  %-32s %-22s should %-12s %s\n", s.what, shown.constData(),
                        should.constData(), holds(*e) ? "" : "<-- DIFFERS");
            // Judged on the state after the extra 1500 ms, so a text that was right at the end of
            // the wait but has changed since is reported too.
            if (!holds(*e))
                differing << QStringLiteral("%1: %2, should %3")
                                 .arg(QLatin1String(s.what), QLatin1String(shown),
                                      QLatin1String(should));
        }
        // The rows are flushed before the checks, so that they are out before a failure message is
        // reported.
        std::fflush(stdout);
        // A failing QVERIFY2 returns from look() alone, not from the test function that called it,
        // so the steps after a failed one still run and print their rows.
        QVERIFY2(flickered.isEmpty(),
                 qPrintable(QStringLiteral("%1: shown as current meanwhile: %2")
                                .arg(QLatin1String(step), flickered.join(QStringLiteral(", ")))));
        // The last 3000 characters of the stations' output go with the message, since a difference
        // seen here may have its cause in another process.
        QVERIFY2(differing.isEmpty(),
                 qPrintable(QLatin1String(step) + QStringLiteral(": ") +
                            differing.join(QStringLiteral("; ")) + QLatin1Char('\n') +
                            m_Stations.Output().right(3000)));
    }

    // For level 40 and tank 5 the expected values are 40, 40, 41, 40, 41, 5 and 6: the three
    // program outputs are one above their inputs.
    std::vector<Expected> allGood(double level, double tank) const
    {
        return {{kLevel, true, level},           {kDerived, true, level},
                {kComputed, true, level + 1},    {kArchived, true, level},
                {kFromArchive, true, level + 1}, {kTank, true, tank},
                {kFromTank, true, tank + 1}};
    }

    // Compiles the program once for all its uses; which elements stand for a and c is settled when
    // a program is added to a project. An empty result means that the compilation failed, and the
    // tests check for it. The input is an INT, 16 bits wide, which the 70000 step relies on.
    static QByteArray plusOneCode()
    {
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            folder.path(),
            "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
            "c := a + 1; END_PROGRAM\n",
            {});
        return compiled.exitCode == 0 ? compiled.code : QByteArray();
    }

    // Needs the database server to be up, as its port is written into the project. The archive
    // flag on the register is what gives B's "Archived" query rows to find. Both tests write to
    // the same path, so the second replaces the first one's project with its own ports.
    bool writeProjectA(quint16 portA, quint16 devicePort)
    {
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation a = zm_test::AddStationWorkstation(tree, portA);
        zm_archive_test::ArchiveInto(a.settings, m_pServer->Port(), m_Database);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0)
            ->GetSettings()
            .setToArchive(true);
        QDir().mkpath(QFileInfo(m_ProjectA).path());
        return tree.Write(m_ProjectA, zm_test::kStationIdCount);
    }

    // Station B of the chain, a runtime process: "Level" from A over R5 on portA, linked into
    // "Derived" (1002), "Computed" (1003) = "Derived" + 1 by an ST program, all served over R5 on
    // portB.
    bool writeProjectB(const QString& path, quint16 portA, quint16 portB, const QByteArray& code)
    {
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation b = zm_test::AddStationWorkstation(tree, portB);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWTagElement* level = zm_test::AddR5Tag(
            tree, zm_test::AddR5Driver(tree, sources, portA), QStringLiteral("Level"), kLevelId, 0);
        ZMCoreVariableElement* derived = zm_test::AddLintVariable(
            tree, b.channels, QStringLiteral("Derived"), 1002, QStringLiteral("0"));
        zm_test::LinkIn(derived, level);
        // Takes the fixed kComputedId because station C addresses this variable by id from
        // outside.
        ZMCoreVariableElement* computed = zm_test::AddLintVariable(
            tree, b.channels, QStringLiteral("Computed"), kComputedId, QStringLiteral("0"));
        zm_test::AddPlusOneProgramIn(tree, tree.Add(b.arm, T::Programs), QStringLiteral("PlusOne"),
                                     derived, computed, code);
        QDir().mkpath(QFileInfo(path).path());
        return tree.Write(path, zm_test::kStationIdCount);
    }

    // Station C, this window: "Computed" from B over R5 on portB, linked into "Again", and
    // "AgainPlus" = "Again" + 1 by an ST program, each with its text.
    QString writeProjectC(quint16 portB, const QByteArray& code)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_test::RuntimeProjectTree tree;
        ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
        ZMCoreBaseElement* channels = tree.Add(arm, T::Channels);
        ZMCoreBaseElement* main = startScreen(tree, arm);
        int row = 0;
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWTagElement* far =
            zm_test::AddR5Tag(tree, zm_test::AddR5Driver(tree, sources, portB),
                              QStringLiteral("Computed"), kComputedId, 0);
        show(main, row, kFarComputed, far);
        ZMCoreVariableElement* again = lintVariable(tree, channels, "Again");
        // The link and the program build on each other: the R5 tag feeds "Again", which the
        // program reads to produce "AgainPlus". With B's "Computed" at 21 the three texts show 21,
        // 21 and 22.
        zm_test::LinkIn(again, far);
        show(main, row, kAgain, again);
        ZMCoreVariableElement* againPlus = lintVariable(tree, channels, "AgainPlus");
        zm_test::AddPlusOneProgramIn(tree, tree.Add(arm, T::Programs), QStringLiteral("PlusOne"),
                                     again, againPlus, code);
        show(main, row, kAgainPlus, againPlus);
        zm_test::AddNobody(tree, tree.Add(arm, T::Users));
        const QString path = m_Dir.filePath(QStringLiteral("c/station.rtm"));
        QDir().mkpath(QFileInfo(path).path());
        return tree.Write(path) ? path : QString();
    }

    static ZMCoreBaseElement* startScreen(zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* arm)
    {
        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(600, 800));
        return main;
    }
    // A value text at the next row of screen showing source.
    template <class Source>
    static void show(ZMCoreBaseElement* screen, int& row, const Shown& shown, Source* source)
    {
        // The row counter is taken by reference and moved on here, so successive calls place their
        // texts at y = 20, 110 and 200 without overlapping, each being 60 high.
        auto* text = zm_test::AddScreenItemOf<ZMTextSettings_HeadingAndValue>(
            screen, 18, shown.text, {20, 20.0 + 90 * row++, 300, 60});
        text->GetSettings().SetHeading(QLatin1String(shown.what));
        zm_test::BindField(text->GetSettings().m_Value, text, "Value | Value", dtLREAL, source,
                           zm_test::AsIsParams(dtLREAL));
    }
    // The initial 0 is a value that no step expects as current, so a variable that has not yet
    // been given anything cannot satisfy a check by chance.
    static ZMCoreVariableElement* lintVariable(zm_test::RuntimeProjectTree& tree,
                                               ZMCoreBaseElement* channels, const char* name)
    {
        auto* made = dynamic_cast<ZMCoreVariableElement*>(
            tree.Add(channels, T::Channel, QLatin1String(name)));
        made->GetSettings().setDimension(dtLINT);
        made->GetSettings().setInitialValue(QStringLiteral("0"));
        return made;
    }

    // The version for the window of this process: unlike the overload that writes a station
    // process's project, it adds a screen and the SQL connection, and returns the path, or an
    // empty string when writing fails.
    QString writeProjectB(quint16 portA, const QByteArray& code)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_test::RuntimeProjectTree tree;
        ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
        ZMCoreBaseElement* channels = tree.Add(arm, T::Channels);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(600, 800));
        int row = 0;
        auto show = [&](const Shown& shown, auto* source) {
            // Seven texts are placed this way; the last one starts at y = 560 and ends at 620,
            // inside the screen's height of 800.
            auto* text = zm_test::AddScreenItemOf<ZMTextSettings_HeadingAndValue>(
                main, 18, shown.text, {20, 20.0 + 90 * row++, 300, 60});
            text->GetSettings().SetHeading(QLatin1String(shown.what));
            zm_test::BindField(text->GetSettings().m_Value, text, "Value | Value", dtLREAL, source,
                               zm_test::AsIsParams(dtLREAL));
        };
        auto variable = [&](const char* name) {
            auto* made = dynamic_cast<ZMCoreVariableElement*>(
                tree.Add(channels, T::Channel, QLatin1String(name)));
            made->GetSettings().setDimension(dtLINT);
            made->GetSettings().setInitialValue(QStringLiteral("0"));
            return made;
        };
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWTagElement* level = zm_test::AddR5Tag(
            tree, zm_test::AddR5Driver(tree, sources, portA), QStringLiteral("Level"), kLevelId, 0);
        show(kLevel, level);
        ZMCoreVariableElement* derived = variable("Derived");
        zm_test::LinkIn(derived, level);
        show(kDerived, derived);
        ZMCoreBaseElement* programs = tree.Add(arm, T::Programs);
        ZMCoreVariableElement* computed = variable("Computed");
        zm_test::AddPlusOneProgramIn(tree, programs, QStringLiteral("PlusOne"), derived, computed,
                                     code);
        show(kComputed, computed);

        auto* connection = dynamic_cast<ZMCoreDatabaseElement*>(
            tree.Add(tree.Add(sources, T::Databases), T::Database, QStringLiteral("Plant")));
        // One connection serves both queries, so stopping the server takes away "Archived" and
        // "Tank" together.
        ZMDatabaseSettings& s = connection->GetSettings();
        s.setDNS_Driver(QStringLiteral("QPSQL"));
        s.setDatabaseName(m_Database);
        s.setLogin(QStringLiteral("postgres"));
        s.setPassword(QString::fromLatin1(zm_archive_test::kPassword));
        s.setServer(QStringLiteral("127.0.0.1"));
        // The port is fixed in the project at this point and the project is not rewritten later,
        // so after its restart the server has to answer on the same port for B to find it again.
        s.setPort(m_pServer->Port());
        auto query = [&](const char* name, const QString& sql) {
            auto* made = dynamic_cast<ZMCoreSQLDatabaseElement*>(
                tree.Add(connection, T::SQL_Database, QLatin1String(name)));
            made->GetSettings().setSQLText(sql);
            made->GetSettings().setDirection(0);
            made->GetSettings().setFormat(2);
            return made;
        };
        // Older rows stay in the archive, so the query sorts by time and takes the newest: after
        // the level goes from 40 to 50 it has to yield 50, though the rows with 40 are still
        // there.
        ZMCoreSQLDatabaseElement* archived =
            query("Archived", QStringLiteral("SELECT current_value FROM archive WHERE elem_id = "
                                             "%1 ORDER BY time_tz DESC LIMIT 1")
                                  .arg(kLevelId));
        show(kArchived, archived);
        ZMCoreVariableElement* fromArchive = variable("FromArchive");
        // The compiled code is the same as for "PlusOne"; only the program's name and the elements
        // bound to its input and output differ.
        zm_test::AddPlusOneProgramIn(tree, programs, QStringLiteral("FromArchiveProgram"), archived,
                                     fromArchive, code);
        show(kFromArchive, fromArchive);
        // Needs no ordering or condition, because the table is given a single row and is later
        // changed by UPDATE alone.
        ZMCoreSQLDatabaseElement* tank = query("Tank", QStringLiteral("SELECT v FROM tank"));
        show(kTank, tank);
        ZMCoreVariableElement* fromTank = variable("FromTank");
        zm_test::AddPlusOneProgramIn(tree, programs, QStringLiteral("FromTankProgram"), tank,
                                     fromTank, code);
        show(kFromTank, fromTank);

        zm_test::AddNobody(tree, tree.Add(arm, T::Users));
        const QString path = m_Dir.filePath(QStringLiteral("b/station.rtm"));
        QDir().mkpath(QFileInfo(path).path());
        return tree.Write(path) ? path : QString();
    }

    zm_test::Stations m_Stations;

private slots:
    // The cheap preconditions come first, so that a machine that cannot run the stations skips the
    // tests before a database server is started.
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
        if (!m_Stations.Usable())
            QSKIP("no IPC namespace can be made here (unshare refused)");
        m_pServer = std::make_unique<zm_archive_test::OwnServer>();
        QVERIFY2(m_pServer->Started(), "the PostgreSQL fixture script did not start a server");
        // Set before any project is written, so that the passwords in the projects and station A's
        // reading of them go by the same key file.
        ZMProtectedPassword::SetKeyFilePath(keyPath());
        {
            // Connects to the server's standard "postgres" database, since the one to be created
            // does not exist yet. The braces end this connection as soon as the database is made.
            zm_archive_test::Peer admin(m_pServer->Port(), QStringLiteral("postgres"),
                                        QStringLiteral("admin"));
            QVERIFY2(admin.IsOpen() && admin.Run(QStringLiteral("CREATE DATABASE ") + m_Database),
                     qPrintable(admin.LastError()));
        }
        m_pPlant = std::make_unique<zm_archive_test::Peer>(m_pServer->Port(), m_Database,
                                                           QStringLiteral("plant"));
        // The column is TEXT, not a number type, so that a later step can store 'abc' in it.
        QVERIFY2(m_pPlant->Run(QStringLiteral("CREATE TABLE tank (v TEXT)")) &&
                     m_pPlant->Run(QStringLiteral("INSERT INTO tank VALUES ('5')")),
                 qPrintable(m_pPlant->LastError()));
        m_ProjectA = m_Dir.filePath(QStringLiteral("a/station.rtm"));
        openWindow(900, 900);
    }

    // The users of the server go before the server itself: first the window with its SQL driver,
    // then the stations, then the test's own connection.
    void cleanupTestCase()
    {
        closeWindow();
        m_Stations.EndAll();
        m_pPlant.reset();
        m_pServer.reset();
        ZMProtectedPassword::SetKeyFilePath(QString());
    }

    void eachTextShowsItsValueCurrentOnlyWhileItsSourceHoldsIt()
    {
        const quint16 portA = zm_test::freePort();
        const quint16 devicePort = zm_test::freePort();
        const QByteArray code = plusOneCode();
        QVERIFY(!code.isEmpty());
        QVERIFY(writeProjectA(portA, devicePort));
        const QString projectB = writeProjectB(portA, code);
        QVERIFY(!projectB.isEmpty());
        // Goes 40, 50, 60 through the steps, so a text still holding the number from before a
        // fault differs from what is expected after it.
        int level = 40;
        // The register is filled before station A starts, so A's first reading is already the
        // expected level.
        auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kLevelRegister, level);
        QProcessEnvironment key;
        key.insert(QStringLiteral("ZM_SCADA_PASSWORD_KEY"), keyPath());
        QProcess* stationA =
            m_Stations.Start(m_Dir.filePath(QStringLiteral("homeA")), m_ProjectA, key);
        m_pWindow->DoProjectOpen(projectB);
        // A message box raised while opening the project fails the test with its text.
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        // The same call starts and stops: here it starts the project, as the next check confirms,
        // and at the end of the test it stops it.
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);

        look("start", allGood(level, 5));

        // Station A goes on running and answering over R5, so B must learn from A that the level
        // is no longer current. The tank texts stay current because their value comes from the
        // database server alone.
        device.reset();
        look("device killed", {{kLevel, false, 0},
                               {kDerived, false, 0},
                               {kComputed, false, 0},
                               {kArchived, false, 0},
                               {kFromArchive, false, 0},
                               {kTank, true, 5},
                               {kFromTank, true, 6}});
        level = 50;
        // Uses the same port as before, because that port is written in A's project.
        device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kLevelRegister, level);
        look("device back", allGood(level, 5));

        stationA->kill();
        // The process must be gone before the step is judged, and before a new one is started with
        // the same home directory and project.
        QVERIFY(stationA->waitForFinished(zm_test::Scaled(5000)));
        look("station A killed", {{kLevel, false, 0},
                                  {kDerived, false, 0},
                                  {kComputed, false, 0},
                                  {kTank, true, 5},
                                  {kFromTank, true, 6}});
        level = 60;
        // The device changes while A is down, so 60 can reach B only through a fresh reading by
        // the restarted station.
        device->setHolding(kLevelRegister, level);
        stationA = m_Stations.Start(m_Dir.filePath(QStringLiteral("homeA")), m_ProjectA, key);
        look("station A back", allGood(level, 5));

        QVERIFY(m_pServer->Stop());
        // The level comes over R5 and does not need the server. The conversions to double are
        // required: an int variable inside braces would be a narrowing conversion, which does not
        // compile.
        look("server stopped", {{kLevel, true, double(level)},
                                {kDerived, true, double(level)},
                                {kComputed, true, level + 1.0},
                                {kArchived, false, 0},
                                {kFromArchive, false, 0},
                                {kTank, false, 0},
                                {kFromTank, false, 0}});
        QVERIFY(m_pServer->Start());
        // The new connection is built before the assignment destroys the old one, so both exist
        // for a moment; they are given different names.
        m_pPlant = std::make_unique<zm_archive_test::Peer>(m_pServer->Port(), m_Database,
                                                           QStringLiteral("plant2"));
        look("server back", allGood(level, 5));

        const struct
        {
            const char* step;
            // Pasted into the UPDATE statement as it stands, so a text value has to bring its own
            // SQL quotes while NULL must have none.
            const char* cell;
            bool tankCurrent;
            double tank;
        } damaged[] = {
            {"tank NULL", "NULL", false, 0},
            {"tank 'abc'", "'abc'", false, 0},
            {"tank 70000", "'70000'", true, 70000},
        };
        // NULL and 'abc' give no number, so neither tank text may be current. 70000 is a proper
        // number for "Tank", but it exceeds 32767, the largest value of the program's INT input,
        // so "FromTank" must not be current. The level is checked along with them to show that a
        // bad cell does not disturb the other values.
        for (const auto& d : damaged) {
            QVERIFY(m_pPlant->Run(QStringLiteral("UPDATE tank SET v = ") + QLatin1String(d.cell)));
            look(d.step, {{kLevel, true, double(level)},
                          {kTank, d.tankCurrent, d.tank},
                          {kFromTank, false, 0}});
        }
        // Returns to a value other than the original 5, so "Tank" has to show 9 and "FromTank" 10,
        // neither of which was shown before.
        QVERIFY(m_pPlant->Run(QStringLiteral("UPDATE tank SET v = '9'")));
        look("tank 9", allGood(level, 9));

        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
        // The chain test uses the same window and rewrites A's project file, so this test's
        // station is ended first.
        m_Stations.EndAll();
    }
    // A value through R5, a link and a program at B, then R5 again, a link and a program here:
    // each text is not current while the device, station A or station B is lost, and current with
    // the device's level again once it is back.
    void aValueThroughTwoStationsAndTheirProgramsIsCurrentOnlyWhileItsDeviceAnswers()
    {
        const quint16 portA = zm_test::freePort();
        const quint16 portB = zm_test::freePort();
        const quint16 devicePort = zm_test::freePort();
        const QByteArray code = plusOneCode();
        QVERIFY(!code.isEmpty());
        QVERIFY(writeProjectA(portA, devicePort));
        const QString projectB = m_Dir.filePath(QStringLiteral("chain-b/station.rtm"));
        QVERIFY(writeProjectB(projectB, portA, portB, code));
        const QString projectC = writeProjectC(portB, code);
        QVERIFY(!projectC.isEmpty());
        // The project running here has other texts than the plant's, and look() would otherwise
        // print and judge the wrong names.
        m_Shown = kChain;
        int level = 20;
        auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kLevelRegister, level);
        QProcessEnvironment key;
        key.insert(QStringLiteral("ZM_SCADA_PASSWORD_KEY"), keyPath());
        QProcess* stationA =
            m_Stations.Start(m_Dir.filePath(QStringLiteral("chainA")), m_ProjectA, key);
        // Started without the key file that A is given: B's project in this test has no archive or
        // database connection.
        QProcess* stationB = m_Stations.Start(m_Dir.filePath(QStringLiteral("chainB")), projectB);
        m_pWindow->DoProjectOpen(projectC);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        // Captures level by reference, so each call gives the expectations for the level at that
        // moment: 21, 21, 22 at level 20 and 31, 31, 32 at level 30.
        auto good = [&] {
            return std::vector<Expected>{{kFarComputed, true, level + 1.0},
                                         {kAgain, true, level + 1.0},
                                         {kAgainPlus, true, level + 2.0}};
        };
        // One list fits all three faults, because the texts hang on a single path from the device
        // through A and B; a break anywhere on it must reach all of them.
        const std::vector<Expected> lost = {
            {kFarComputed, false, 0}, {kAgain, false, 0}, {kAgainPlus, false, 0}};
        look("chain: start", good());

        device.reset();
        look("chain: device killed", lost);
        level = 30;
        device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kLevelRegister, level);
        look("chain: device back", good());

        stationA->kill();
        QVERIFY(stationA->waitForFinished(zm_test::Scaled(5000)));
        look("chain: station A killed", lost);
        level = 35;
        device->setHolding(kLevelRegister, level);
        stationA = m_Stations.Start(m_Dir.filePath(QStringLiteral("chainA")), m_ProjectA, key);
        look("chain: station A back", good());

        // The device and station A keep running, so this fault is the loss of the station that
        // this window reads from directly.
        stationB->kill();
        QVERIFY(stationB->waitForFinished(zm_test::Scaled(5000)));
        look("chain: station B killed", lost);
        level = 45;
        device->setHolding(kLevelRegister, level);
        stationB = m_Stations.Start(m_Dir.filePath(QStringLiteral("chainB")), projectB);
        look("chain: station B back", good());

        // Stations A and B are still running when the test returns; cleanupTestCase() ends them.
        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }
};

QTEST_MAIN(PlantScreensTest)
#include "tst_mainwindow_plant_screens.moc"
