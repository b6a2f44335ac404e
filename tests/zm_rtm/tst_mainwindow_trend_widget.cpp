// The trend chart on a screen of the runtime's real main window draws only what the device held.
// The project: a Modbus TCP driver "PLC" on a libmodbus device of the test's own, its level
// register archived into the value archive on the zm_db_pg fixture's PostgreSQL server, the
// variable "Level" read from it, and the start screen with a trend of "Level" over a minute.
//
// No point is drawn before the device's first answer (no line up from the variable's initial 0);
// while the device is gone the curve breaks: no point is drawn for the outage and the line
// resumes, as a new stretch, once the device answers again. A trend set to use the archive draws
// the rows archived in its window before the start (rows the test wrote into the table), and
// after a stop and a start the points of the run before, which the archive kept, also those it
// has not written to the table yet, with a break where the device was gone; after a restart of
// the window, also those the run before left in the spill file, once the archive sent them.
// Scrolled back with clicks on its buttons, it reads the rows of the older windows off the table,
// holds no more of them than its buffer takes, and draws nothing for a span without rows or a read
// that failed. A stored window and buffer of any size open as stored and draw the newest rows of
// the window, of a million rows at most the points a curve holds. Its title reads on its band
// whatever the window's theme: in its colour, on the trend's own background. A start draws nothing
// of the run before while this run has no value yet, and a switch to full screen and back keeps
// every point drawn.

#include "zm_rtm/mainwindow.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_value_archive.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_pg_fixture_port.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QGraphicsView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QXYSeries>

#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace {

using T = ZMElementType;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
constexpr int kLevelAddress = 0;
constexpr int kReconnectMs = 300;
constexpr char kTrend[] = "Trend";
constexpr char kArchivePassword[] = "zm-test-Secret-7"; // set by the fixture's server script

QString freshDatabase()
{
    static int serial = 0;
    return QStringLiteral("zm_trend_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch() % 100000)
        .arg(++serial);
}

constexpr qint64 kMinuteMs = 60000;

struct TrendProject
{
    int devicePort = 0;
    bool useArchive = false;
    int rangeMinutes = 1;
    int units = 1; // minutes
    int buffer = 500;
    QString archivePort;
    QString database;
    bool heading = false;
    bool scaled = false;  // the screen scaled to the window
    QColor headingColour; // invalid: as the trend is made
    long registerId = 0;  // set by Write

    QString Write(const QTemporaryDir& dir)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_test::RuntimeProjectTree tree;
        zm_widgets::LinkScreenWidgets();
        ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
        ZMARMSettings& settings = arm->GetSettings();
        settings.setUseArchive(!archivePort.isEmpty());
        settings.setArchiveConnectionString(QStringLiteral("QPSQL"));
        settings.setArchiveDatabaseName(database);
        settings.setArchiveUserName(QStringLiteral("postgres"));
        settings.setArchivePassword(QLatin1String(kArchivePassword));
        settings.setArchiveServer(QStringLiteral("127.0.0.1"));
        settings.setArchivePort(archivePort);
        auto* level = dynamic_cast<ZMCoreVariableElement*>(
            tree.Add(tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
        level->GetSettings().setDimension(dtLREAL);
        level->GetSettings().setInitialValue(QStringLiteral("0"));

        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(760, 400));
        main->GetSettings().setScaleContent(scaled);
        ZMChartSettings& chart = zm_test::AddTrend(main, kTrend, {10, 10, 740, 380}, level);
        chart.setRange(rangeMinutes);
        chart.setUnits(units);
        chart.setBufferSize(buffer);
        chart.setValuesMax(100);
        chart.setUseArchive(useArchive);
        chart.setIsHeading(heading);
        chart.setHeading(QStringLiteral("Tank level"));
        if (headingColour.isValid())
            chart.setHeadingColor(headingColour);

        ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(tree, devicePort, devicePort);
        ZMCoreDriverModbusRegisterElement* reg =
            zm_test::AddHoldingRegister(tree, driver, "Level register", kLevelAddress, 0);
        reg->GetSettings().setToArchive(true);
        registerId = reg->GetID();
        zm_test::LinkIn(level, reg);

        zm_test::AddNobody(tree, tree.Add(arm, T::Users));
        const QString path = dir.filePath(QStringLiteral("trend.rtm"));
        return tree.Write(path) ? path : QString();
    }
};

// The test's own connection to the archive database, made on the fixture's server first.
class ArchivePeer
{
public:
    ArchivePeer(const QString& port, const QString& database)
    {
        for (const QString& name : {QStringLiteral("postgres"), database}) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kName);
            db.setDatabaseName(name);
            db.setUserName(QStringLiteral("postgres"));
            db.setPassword(QLatin1String(kArchivePassword));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(port.toInt());
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (!db.open()) {
                m_sError = db.lastError().text();
                return;
            }
            if (name != database) {
                QSqlQuery create(db);
                if (!create.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(database)))
                    m_sError = create.lastError().text();
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(kName);
            }
        }
    }
    ~ArchivePeer()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    QString Error() const { return m_sError; }
    // Runs sql; empty when it worked, else the server's words.
    QString Run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        if (values.isEmpty())
            return query.exec(sql) ? QString() : query.lastError().text();
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        return query.exec() ? QString() : query.lastError().text();
    }
    // The archive's table, as the archive makes it.
    QString CreateTable()
    {
        return Run(QStringLiteral(
            "CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, elem_id INT, "
            "elem_name VARCHAR(100), current_value double precision)"));
    }
    // One row of the register as the archive writes it.
    QString Insert(long id, qint64 atMs, double value)
    {
        return Run(QStringLiteral("INSERT INTO archive VALUES (?, ?, ?, ?, ?)"),
                   {QDateTime::currentDateTimeUtc(), QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC),
                    QVariant::fromValue<qlonglong>(id), QStringLiteral("Level register"), value});
    }
    // The number of rows of the register holding value, or -1 when the table cannot be read.
    int RowsOf(long id, double value)
    {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        query.prepare(QStringLiteral("SELECT count(*) FROM archive WHERE elem_id = ? AND "
                                     "current_value = ?"));
        query.addBindValue(QVariant::fromValue<qlonglong>(id));
        query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }
    // The time of the register's first row without a number at or after fromMs (the mark of a
    // lost value), or -1 when there is none.
    qint64 LostAt(long id, qint64 fromMs)
    {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        query.prepare(QStringLiteral("SELECT time_tz FROM archive WHERE elem_id = ? AND "
                                     "current_value = 'NaN' AND time_tz >= ? ORDER BY time_tz "
                                     "LIMIT 1"));
        query.addBindValue(QVariant::fromValue<qlonglong>(id));
        query.addBindValue(QDateTime::fromMSecsSinceEpoch(fromMs, Qt::UTC));
        return query.exec() && query.next() ? query.value(0).toDateTime().toMSecsSinceEpoch() : -1;
    }

private:
    static inline const QString kName = QStringLiteral("trendPeer");
    QString m_sError;
};

// The program's warnings that contain a text, counted while an instance lives.
class WarningCount
{
public:
    explicit WarningCount(const char* text)
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Text = text;
        s_Count = 0;
        s_Previous = qInstallMessageHandler(&WarningCount::handle);
    }
    ~WarningCount() { qInstallMessageHandler(s_Previous); }
    int Count() const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        return s_Count;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            if (type == QtWarningMsg && message.contains(QLatin1String(s_Text)))
                ++s_Count;
        }
        if (s_Previous)
            s_Previous(type, context, message);
    }
    static inline std::mutex s_Lock;
    static inline const char* s_Text = "";
    static inline int s_Count = 0;
    static inline QtMessageHandler s_Previous = nullptr;
};

} // namespace

class TrendWidgetTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    void* m_pModbusLibrary = nullptr;

    ZMGraphicsChartWidget* trend() const
    {
        return zm_test::ScreenHands(m_pWindow.get()).trend(QLatin1String(kTrend));
    }
    // What the trend draws of its curve: each stretch's points, in time order.
    QList<QVector<QPointF>> drawn() const
    {
        QList<QVector<QPointF>> stretches;
        if (ZMGraphicsChartWidget* chart = trend())
            for (QtCharts::QXYSeries* series : chart->segments(0))
                if (series->count() > 0)
                    stretches << series->pointsVector();
        return stretches;
    }
    static QString describe(const QList<QVector<QPointF>>& stretches)
    {
        QStringList parts;
        for (const QVector<QPointF>& stretch : stretches) {
            QStringList points;
            for (const QPointF& p : stretch)
                points << QStringLiteral("%1@%2").arg(p.y()).arg(qint64(p.x()));
            parts << QLatin1Char('[') + points.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        return parts.join(QLatin1Char(' '));
    }
    static bool holds(const QVector<QPointF>& stretch, double value)
    {
        for (const QPointF& p : stretch)
            if (p.y() == value)
                return true;
        return false;
    }
    static bool onlyHolds(const QVector<QPointF>& stretch, double value)
    {
        for (const QPointF& p : stretch)
            if (p.y() != value)
                return false;
        return !stretch.isEmpty();
    }
    // The contrast of two colours as the eye takes it: 1 for the same light, 21 for black on
    // white.
    static double contrast(QRgb a, QRgb b)
    {
        const auto light = [](QRgb c) {
            const auto linear = [](int v) {
                const double s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) +
                   0.0722 * linear(qBlue(c));
        };
        const double x = light(a) + 0.05;
        const double y = light(b) + 0.05;
        return x > y ? x / y : y / x;
    }
    // A real click on one of the trend's buttons.
    void click(const char* button) const
    {
        const zm_test::ScreenHands hands(m_pWindow.get());
        hands.click(hands.onView(QLatin1String(kTrend),
                                 trend()->findChild<QToolButton*>(QLatin1String(button))));
    }
    // "Page back" until the window starts at or before timeMs; false when a dozen do not get
    // there.
    bool pageBackTo(qint64 timeMs) const
    {
        for (int i = 0; i < 12 && trend()->Window().Start() > timeMs; ++i)
            click("tbBackPage");
        return trend()->Window().Start() <= timeMs;
    }
    // shape as a trend on the archive of a fresh database on the fixture's server, its device at
    // a free port; peer on that database with the archive's table made; project its file.
    void archivedTrend(TrendProject& shape, std::unique_ptr<ArchivePeer>& peer, QString& project)
    {
        shape.devicePort = zm_test::FreeLoopbackPort();
        shape.useArchive = true;
        shape.archivePort = zm_test::PgFixturePort();
        QVERIFY2(!shape.archivePort.isEmpty(), "the PostgreSQL fixture is not running");
        shape.database = freshDatabase();
        project = shape.Write(*m_pDir);
        peer = std::make_unique<ArchivePeer>(shape.archivePort, shape.database);
        QVERIFY2(peer->Error().isEmpty(), qPrintable(peer->Error()));
        QCOMPARE(peer->CreateTable(), QString());
    }

    void start(const QString& project)
    {
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(trend() && trend()->isVisible(), kBoundMs);
    }

private slots:
    void initTestCase()
    {
        // The driver tries a lost device again after a short pause, not the program's 10 s.
        m_pModbusLibrary =
            dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_modbus_clnt.so").c_str(), RTLD_NOW);
        QVERIFY2(m_pModbusLibrary, dlerror());
        using SetIntervals = void(int reconnectMs, int refusedRetryMs, int troubleHoldMs);
        auto* setIntervals =
            reinterpret_cast<SetIntervals*>(dlsym(m_pModbusLibrary, "SetIntervals"));
        QVERIFY(setIntervals);
        setIntervals(kReconnectMs, 10000, 1000);
    }
    void cleanupTestCase()
    {
        if (m_pModbusLibrary)
            dlclose(m_pModbusLibrary);
    }
    void init()
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        openWindow(1000, 600);
    }
    void cleanup()
    {
        closeWindow();
        m_pDevice.reset();
        m_pDir.reset();
    }

    // The device answers only a while after the start: until then nothing is drawn, and the
    // first point is its value, not the variable's initial 0. Switched off, the device leaves a
    // gap: no point for the time it is gone, however long, and no repeat of its last value; it
    // answers again and the line goes on as a second stretch.
    void theCurveStartsAtTheFirstAnswerAndBreaksWhileTheDeviceIsGone()
    {
        TrendProject shape;
        shape.devicePort = zm_test::FreeLoopbackPort();
        start(shape.Write(*m_pDir));
        // Cycles run while nothing answers; the curve has nothing to draw.
        QTest::qWait(1500);
        QCOMPARE(describe(drawn()), QString());
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty(), kBoundMs);
        QVERIFY2(onlyHolds(drawn().first(), 40), qPrintable(describe(drawn())));

        // Steady for more than a second: the curve repeats the value it holds.
        QTRY_VERIFY_WITH_TIMEOUT(drawn().first().size() >= 2, kBoundMs);
        m_pDevice.reset(); // switched off: listener and connections closed
        ZMGraphicsChartWidget* chart = trend();
        const auto& curve = *chart->getSettings().GetCurvesContainer()->GetCurvesSettings().first();
        QTRY_VERIFY_WITH_TIMEOUT(!curve.Points().isEmpty() && std::isnan(curve.Points().last().y()),
                                 kBoundMs);
        // Since when the station knows the value lost.
        const qint64 off = qint64(curve.Points().last().x());
        const QList<QVector<QPointF>> atGap = drawn();
        // Gone well beyond the curve's repeat of a steady value.
        QTest::qWait(2500);
        QCOMPARE(describe(drawn()), describe(atGap));
        QCOMPARE(drawn().size(), 1);

        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 55);
        const qint64 on = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2, kBoundMs);
        const QList<QVector<QPointF>> stretches = drawn();
        QVERIFY2(onlyHolds(stretches[0], 40) && onlyHolds(stretches[1], 55),
                 qPrintable(describe(stretches)));
        // Nothing is drawn for the time the device was gone.
        QVERIFY2(
            stretches[0].last().x() <= off && stretches[1].first().x() >= on,
            qPrintable(describe(stretches) + QStringLiteral(" off %1 on %2").arg(off).arg(on)));
    }

    // A line in two stretches (the device gone and back) on a screen scaled to the window, then
    // full screen with Ctrl+F and back: every point drawn before is drawn after each switch, as
    // the curve holds it.
    void theWholeLineStaysThroughFullScreenAndBack()
    {
        TrendProject shape;
        shape.scaled = true;
        shape.devicePort = zm_test::FreeLoopbackPort();
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(shape.Write(*m_pDir));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && drawn().first().size() >= 2, kBoundMs);
        m_pDevice.reset();
        QTest::qWait(1000);
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 55);
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2, kBoundMs);
        const QList<QVector<QPointF>> before = drawn();
        const auto keptAll = [&before](const QList<QVector<QPointF>>& after) {
            QVector<QPointF> points;
            for (const QVector<QPointF>& stretch : after)
                points += stretch;
            for (const QVector<QPointF>& stretch : before)
                for (const QPointF& p : stretch)
                    if (!points.contains(p))
                        return false;
            return true;
        };
        for (const bool full : {true, false}) {
            QTest::keyClick(m_pWindow.get(), Qt::Key_F, Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->isFullScreen(), full, kBoundMs);
            // The next points came in the while.
            const int seen = trend()->RedrawCount();
            QTRY_VERIFY_WITH_TIMEOUT(trend()->RedrawCount() > seen + 2, kBoundMs);
            QVERIFY2(keptAll(drawn()),
                     qPrintable(describe(before) + QStringLiteral(" | ") + describe(drawn())));
        }
    }

    // A stop, the device switched off meanwhile, and a start: the start leaves the curve empty,
    // and the trend draws nothing of the run before while this run has no value; the device back,
    // the line of this run alone is drawn.
    void aStartDrawsNothingOfTheRunBefore()
    {
        TrendProject shape;
        shape.devicePort = zm_test::FreeLoopbackPort();
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(shape.Write(*m_pDir));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && drawn().first().size() >= 2, kBoundMs);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        m_pDevice.reset();
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        const auto& curve =
            *trend()->getSettings().GetCurvesContainer()->GetCurvesSettings().first();
        QTRY_VERIFY2_WITH_TIMEOUT(drawn().isEmpty(), qPrintable(describe(drawn())), kBoundMs);
        QVERIFY(curve.Points().isEmpty());
        // Cycles run while the device is off: still nothing of the run before.
        QTest::qWait(1000);
        QVERIFY2(drawn().isEmpty(), qPrintable(describe(drawn())));

        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 55);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty(), kBoundMs);
        QVERIFY2(drawn().size() == 1 && onlyHolds(drawn().first(), 55),
                 qPrintable(describe(drawn())));
    }

    void theTitleReadsOnItsBand_data()
    {
        QTest::addColumn<QColor>("colour"); // the title's; invalid: as the trend is made
        QTest::addColumn<QColor>("ink");    // what it is drawn in; invalid: any that reads
        QTest::newRow("the title as made") << QColor() << QColor();
        QTest::newRow("a title without a colour") << QColor(0, 0, 0, 0) << QColor();
        QTest::newRow("a yellow title") << QColor(Qt::yellow) << QColor(Qt::yellow);
    }
    // The trend's title, as the runtime's window draws it: on the trend's own background (its
    // settings' widget background colour, not the window's dark one), in the title's colour, or
    // where it has none in a colour that reads on that background (a contrast of 3 at least).
    void theTitleReadsOnItsBand()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, ink);
        TrendProject shape;
        shape.devicePort = zm_test::FreeLoopbackPort();
        shape.heading = true;
        shape.headingColour = colour;
        const QString project = shape.Write(*m_pDir);
        start(project);
        auto* title = trend()->findChild<QLabel*>(QStringLiteral("label_2"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Tank level"));
        const zm_test::ScreenHands hands(m_pWindow.get());
        const QPoint from = hands.onView(QLatin1String(kTrend), title, QPoint(0, 0));
        const QImage band = hands.view()->viewport()->grab(QRect(from, title->size())).toImage();
        // The band is the colour most of it shows; the ink, what stands out most from it.
        QHash<QRgb, int> counts;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                ++counts[band.pixel(x, y) | 0xff000000u];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        QRgb drawn = background;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (contrast(it.key(), background) > contrast(drawn, background))
                drawn = it.key();
        const QString seen =
            QStringLiteral("%1 on %2").arg(QColor(drawn).name(), QColor(background).name());
        QVERIFY2(QColor(background) == QColor(0x62, 0x62, 0x62), qPrintable(seen));
        QVERIFY2(contrast(drawn, background) >= 3.0, qPrintable(seen));
        if (ink.isValid())
            QVERIFY2(QColor(drawn) == ink, qPrintable(seen));
    }

    // Rows archived half a minute before the start are drawn at the start, before the device's
    // first value and apart from it; after a stop and a start the points of the run before,
    // archived meanwhile, are drawn as well.
    void aTrendUsingTheArchiveDrawsTheRowsOfItsWindow()
    {
        TrendProject shape;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const struct
        {
            int secondsAgo;
            double value;
        } rows[] = {{100, 5}, {30, 11}, {20, 12}, {10, 13}}; // the first lies outside the window
        for (const auto& row : rows)
            QCOMPARE(peer->Insert(shape.registerId,
                                  now.addSecs(-row.secondsAgo).toMSecsSinceEpoch(), row.value),
                     QString());

        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2 && holds(drawn().last(), 40), kBoundMs);
        QList<QVector<QPointF>> stretches = drawn();
        QVERIFY2(holds(stretches[0], 11) && holds(stretches[0], 12) && holds(stretches[0], 13) &&
                     !holds(stretches[0], 5) && onlyHolds(stretches[1], 40),
                 qPrintable(describe(stretches)));
        QCOMPARE(qint64(stretches[0].first().x()), now.addSecs(-30).toMSecsSinceEpoch());
        QVERIFY2(stretches[0].last().x() <= now.toMSecsSinceEpoch(),
                 qPrintable(describe(stretches)));

        // The run's first value reaches the table; then a stop and a start.
        QTRY_VERIFY_WITH_TIMEOUT(peer->RowsOf(shape.registerId, 40) == 1, kBoundMs);
        const qint64 firstRun = qint64(stretches[1].first().x());
        m_pWindow->DoStartStop();
        m_pDevice->setHolding(kLevelAddress, 60);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && holds(drawn().last(), 60), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2, kBoundMs);
        stretches = drawn();
        QVERIFY2(holds(stretches[0], 13) && holds(stretches[0], 40) && onlyHolds(stretches[1], 60),
                 qPrintable(describe(stretches)));
        // The first run's value at the time the archive took it, within its stretch's time.
        bool found = false;
        for (const QPointF& p : stretches[0])
            found = found || (p.y() == 40 && std::abs(p.x() - firstRun) < 2000);
        QVERIFY2(found, qPrintable(describe(stretches)));
    }

    // The device dies and comes back with the value it had: the archive marks the time it was
    // lost and takes the value again when it returns, so that after a stop and a start the trend
    // breaks its archived line over the outage instead of drawing the old value through it.
    void anOutageIsKeptInTheArchiveAndDrawnAsAGap()
    {
        TrendProject shape;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(peer->RowsOf(shape.registerId, 40) == 1, kBoundMs);

        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        m_pDevice.reset(); // switched off: listener and connections closed
        QTRY_VERIFY_WITH_TIMEOUT(peer->LostAt(shape.registerId, before) > 0, kBoundMs);
        const qint64 lost = peer->LostAt(shape.registerId, before);
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        QTRY_VERIFY_WITH_TIMEOUT(peer->RowsOf(shape.registerId, 40) == 2, kBoundMs);

        m_pWindow->DoStartStop();
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        // The archived rows of the first run come as two stretches, the live points as a third.
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 3, kBoundMs);
        const QList<QVector<QPointF>> stretches = drawn();
        QVERIFY2(onlyHolds(stretches[0], 40) && onlyHolds(stretches[1], 40),
                 qPrintable(describe(stretches)));
        // The first stretch goes up to the loss, the second begins after it.
        QVERIFY2(qint64(stretches[0].last().x()) == lost && stretches[1].first().x() > lost,
                 qPrintable(describe(stretches) + QStringLiteral(" lost %1").arg(lost)));
    }

    // A stop of the cycle ends the archived values with a row without a number at that moment,
    // so the level the device took while the station was stopped is not drawn as if the old
    // one held on: the trend draws the first run up to the stop and the next run from its start.
    void aStopEndsTheArchivedValuesSoTheStoppedTimeIsDrawnAsAGap()
    {
        TrendProject shape;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 20);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(peer->RowsOf(shape.registerId, 20) == 1, kBoundMs);

        const qint64 stoppedFrom = QDateTime::currentMSecsSinceEpoch();
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        const qint64 stoppedBy = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(peer->LostAt(shape.registerId, stoppedFrom) > 0, kBoundMs);
        const qint64 lost = peer->LostAt(shape.registerId, stoppedFrom);
        QVERIFY2(lost <= stoppedBy, qPrintable(QStringLiteral("%1 > %2").arg(lost).arg(stoppedBy)));
        m_pDevice->setHolding(kLevelAddress, 37);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(peer->RowsOf(shape.registerId, 37) == 1, kBoundMs);
        QCOMPARE(peer->RowsOf(shape.registerId, 20), 1);

        // The first run's stretch holds 20 up to the stop; whatever comes after begins later and
        // never holds 20.
        const auto gapAtTheStop = [&] {
            const QList<QVector<QPointF>> stretches = drawn();
            int first = -1;
            for (int i = 0; i < stretches.size() && first < 0; ++i)
                if (holds(stretches[i], 20))
                    first = i;
            if (first < 0 || first + 1 >= stretches.size() || !onlyHolds(stretches[first], 20) ||
                qint64(stretches[first].last().x()) != lost)
                return false;
            for (int i = first + 1; i < stretches.size(); ++i)
                if (holds(stretches[i], 20) || stretches[i].first().x() <= lost)
                    return false;
            return holds(stretches.last(), 37);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            gapAtTheStop(), qPrintable(describe(drawn()) + QStringLiteral(" lost %1").arg(lost)),
            kBoundMs);
    }

    // The table refuses the rows for a while (as a server refuses them for rights or a full
    // disk), so the archive keeps the run's samples queued: after a stop and a start the trend
    // draws them from the queue in front of the new run's points, not a hole where they are.
    void rowsTheArchiveHasNotWrittenYetAreDrawnAfterAStopAndAStart()
    {
        TrendProject shape;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(peer->Run(QStringLiteral("CREATE FUNCTION hold_rows() RETURNS trigger AS $$ BEGIN "
                                          "RAISE EXCEPTION 'rows held back'; END $$ LANGUAGE "
                                          "plpgsql")),
                 QString());
        QCOMPARE(peer->Run(QStringLiteral("CREATE TRIGGER hold BEFORE INSERT ON archive FOR EACH "
                                          "ROW EXECUTE PROCEDURE hold_rows()")),
                 QString());

        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && holds(drawn().last(), 40), kBoundMs);
        const qint64 firstRun = qint64(drawn().last().first().x());
        ZMCoreValueArchive* archive = ZMCoreArmSettingsContainer::getInstance()->ValueArchive();
        QVERIFY(archive);
        QTRY_COMPARE_WITH_TIMEOUT(archive->Status().state, ZMValueArchiveStatus::State::Refused,
                                  kBoundMs);
        const std::vector<long> level{shape.registerId};
        QTRY_VERIFY_WITH_TIMEOUT(
            !archive->Unwritten(level, 0, std::numeric_limits<qint64>::max()).empty(), kBoundMs);

        m_pWindow->DoStartStop();
        m_pDevice->setHolding(kLevelAddress, 60);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2 && holds(drawn().last(), 60), kBoundMs);
        const QList<QVector<QPointF>> stretches = drawn();
        QVERIFY2(onlyHolds(stretches[0], 40) && onlyHolds(stretches[1], 60),
                 qPrintable(describe(stretches)));
        QVERIFY2(std::abs(stretches[0].first().x() - firstRun) < 2000,
                 qPrintable(describe(stretches) + QStringLiteral(" first run %1").arg(firstRun)));
        // Drawn from the queue: the table has none of them.
        QCOMPARE(peer->RowsOf(shape.registerId, 40), 0);
    }

    // As above, but the runtime's window goes with its project and a new one runs it again: the
    // samples the table refused are left in the archive's spill file, which the new run sends to
    // the table once it takes rows again, after the trend read its window. The trend then draws
    // them in front of the new run's points, apart from them.
    void rowsAnEarlierRunLeftUnwrittenAreDrawnAfterARestart()
    {
        // A refused batch is tried again soon, not after the program's half minute.
        struct QuickRetry
        {
            ZMCoreValueArchive::Options kept = ZMCoreValueArchive::DefaultOptions();
            QuickRetry()
            {
                ZMCoreValueArchive::Options quick = kept;
                quick.refusedRetryMs = 300;
                ZMCoreValueArchive::SetDefaultOptions(quick);
            }
            ~QuickRetry() { ZMCoreValueArchive::SetDefaultOptions(kept); }
        } quickRetry;
        TrendProject shape;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(peer->Run(QStringLiteral("CREATE FUNCTION hold_rows() RETURNS trigger AS $$ BEGIN "
                                          "RAISE EXCEPTION 'rows held back'; END $$ LANGUAGE "
                                          "plpgsql")),
                 QString());
        QCOMPARE(peer->Run(QStringLiteral("CREATE TRIGGER hold BEFORE INSERT ON archive FOR EACH "
                                          "ROW EXECUTE PROCEDURE hold_rows()")),
                 QString());
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && holds(drawn().last(), 40), kBoundMs);
        const qint64 firstRun = qint64(drawn().last().first().x());
        const auto refused = [] {
            ZMCoreValueArchive* archive = ZMCoreArmSettingsContainer::getInstance()->ValueArchive();
            return archive && archive->Status().state == ZMValueArchiveStatus::State::Refused;
        };
        QTRY_VERIFY_WITH_TIMEOUT(refused(), kBoundMs);

        closeWindow();
        m_pDevice->setHolding(kLevelAddress, 60);
        openWindow(1000, 600);
        start(project);
        // The new run's points are drawn, and the earlier samples still wait in the spill file.
        const auto spilled = [] {
            ZMCoreValueArchive* archive = ZMCoreArmSettingsContainer::getInstance()->ValueArchive();
            return archive ? archive->Status().spilled : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && drawn().last().size() >= 3 &&
                                     holds(drawn().last(), 60),
                                 kBoundMs);
        QVERIFY(spilled() > 0);
        QCOMPARE(peer->RowsOf(shape.registerId, 40), 0);
        QCOMPARE(peer->Run(QStringLiteral("DROP TRIGGER hold ON archive")), QString());
        QTRY_VERIFY_WITH_TIMEOUT(peer->RowsOf(shape.registerId, 40) > 0, kBoundMs);
        QTRY_VERIFY2_WITH_TIMEOUT(drawn().size() == 2, qPrintable(describe(drawn())), kBoundMs);
        const QList<QVector<QPointF>> stretches = drawn();
        QVERIFY2(onlyHolds(stretches[0], 40) && onlyHolds(stretches[1], 60),
                 qPrintable(describe(stretches)));
        QVERIFY2(std::abs(stretches[0].first().x() - firstRun) < 2000,
                 qPrintable(describe(stretches) + QStringLiteral(" first run %1").arg(firstRun)));
    }

    // Rows archived an hour before, on a trend of ten minutes: clicks on "Page back" bring the
    // window over them, and the curve draws them as they were archived (a step at each change);
    // from the last of them to the run's points nothing was archived, and nothing is drawn
    // there. "Division ahead" within the span read back reads nothing again.
    void pagingBackDrawsTheRowsArchivedAnHourBefore()
    {
        TrendProject shape;
        shape.rangeMinutes = 10;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 1 && holds(drawn().last(), 40), kBoundMs);

        // Inside the window six pages back, whatever the window's place.
        const qint64 hourBack = trend()->Window().Start() - 60 * kMinuteMs;
        const struct
        {
            qint64 at;
            double value;
        } rows[] = {{hourBack + kMinuteMs, 21},
                    {hourBack + 3 * kMinuteMs, 22},
                    {hourBack + 5 * kMinuteMs, 23}};
        for (const auto& row : rows)
            QCOMPARE(peer->Insert(shape.registerId, row.at, row.value), QString());

        QVERIFY(pageBackTo(hourBack));
        QCOMPARE(trend()->Window().Start(), hourBack);
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2, kBoundMs);
        const QList<QVector<QPointF>> stretches = drawn();
        const QVector<QPointF> steps{{double(rows[0].at), 21},
                                     {double(rows[1].at), 21},
                                     {double(rows[1].at), 22},
                                     {double(rows[2].at), 22},
                                     {double(rows[2].at), 23}};
        QCOMPARE(stretches[0], steps);
        QVERIFY2(onlyHolds(stretches[1], 40), qPrintable(describe(stretches)));

        const int asks = trend()->ArchiveAsks();
        click("tbAheadDivision");
        QCOMPARE(trend()->Window().Start(), hourBack + trend()->Window().Division());
        QCoreApplication::processEvents();
        QCOMPARE(trend()->ArchiveAsks(), asks);
        QCOMPARE(describe(drawn()), describe(stretches));
    }

    // A trend keeps at most its buffer of archived points however far it is scrolled: a window
    // with more rows than that draws its newest, and the span read next takes the place of the
    // one before.
    void farBackTheTrendHoldsNoMoreArchivedPointsThanItsBuffer()
    {
        TrendProject shape;
        shape.rangeMinutes = 10;
        shape.buffer = 20;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty(), kBoundMs);

        // Two windows far back, each with a value that changes every five seconds: more rows
        // than the buffer.
        const qint64 farBack = trend()->Window().Start() - 60 * kMinuteMs;
        const qint64 fartherBack = farBack - 40 * kMinuteMs;
        for (qint64 from : {farBack, fartherBack})
            for (int i = 0; i < 60; ++i)
                QCOMPARE(peer->Insert(shape.registerId, from + 5000 * i, from == farBack ? i : -i),
                         QString());

        for (qint64 window : {farBack, fartherBack}) {
            QVERIFY(pageBackTo(window));
            QTRY_VERIFY_WITH_TIMEOUT(!trend()->Archived().curves.value(0).isEmpty() &&
                                         trend()->Archived().fromMs <= window &&
                                         trend()->Archived().toMs > window,
                                     kBoundMs);
            const QList<QPointF> held = trend()->Archived().curves.value(0);
            QVERIFY2(held.size() <= shape.buffer, qPrintable(QString::number(held.size())));
            // The newest of the window's rows, and none of the span read before.
            QCOMPARE(qint64(held.last().x()), window + 5000 * 59);
            QCOMPARE(held.last().y(), window == farBack ? 59. : -59.);
            for (const QPointF& p : held)
                QVERIFY2(p.x() >= window && p.x() < window + 5 * kMinuteMs,
                         qPrintable(QString::number(qint64(p.x()))));
            QTRY_VERIFY_WITH_TIMEOUT(holds(drawn().first(), window == farBack ? 59 : -59),
                                     kBoundMs);
        }
    }

    // A stored window and buffer open as stored and without a word, however large or small, and
    // the trend draws the newest archived rows of its window: one reaching back thousands of
    // years still reads the table (its start was written as no time, and the server refused the
    // read), and of a window holding a million rows it holds and draws at most the points a curve
    // holds, each of which is drawn at every paint (a million took a second a paint).
    void aStoredWindowAndBufferOfAnySizeDrawTheNewestArchivedRows_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("buffer");
        QTest::newRow("2^31-1 days") << INT_MAX << 3 << INT_MAX;
        QTest::newRow("2^31-1 minutes") << INT_MAX << 1 << 1000000000;
        QTest::newRow("1e9 minutes") << 1000000000 << 1 << INT_MAX;
        QTest::newRow("0") << 0 << 1 << 0;
        QTest::newRow("-1") << -1 << 0 << -1;
    }
    void aStoredWindowAndBufferOfAnySizeDrawTheNewestArchivedRows()
    {
        QFETCH(int, range);
        QFETCH(int, units);
        QFETCH(int, buffer);
        TrendProject shape;
        shape.rangeMinutes = range;
        shape.units = units;
        shape.buffer = buffer;
        std::unique_ptr<ArchivePeer> peer;
        QString project;
        archivedTrend(shape, peer, project);
        if (QTest::currentTestFailed())
            return;
        // A row a second over the million seconds before now (a whole second), each holding minus
        // its age.
        constexpr int kRows = 1000000;
        const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
        QCOMPARE(peer->Run(QStringLiteral("INSERT INTO archive SELECT now(), "
                                          "to_timestamp(%1 - g), %2, 'Level "
                                          "register', -g FROM generate_series(1, %3) g")
                               .arg(now / 1000)
                               .arg(shape.registerId)
                               .arg(kRows)),
                 QString());
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(project);
        QCOMPARE(trend()->getSettings().getRange(), range);
        QCOMPARE(trend()->getSettings().getBufferSize(), buffer);

        const auto pointsDrawn = [this] {
            int points = 0;
            for (const QVector<QPointF>& stretch : drawn())
                points += stretch.size();
            return points;
        };
        if (buffer <= 0) {
            // A buffer of no point keeps none: with the device read several times over, and the
            // archive's rows there, nothing is held or drawn.
            QTRY_VERIFY_WITH_TIMEOUT(m_pDevice->requests().size() >= 5, kBoundMs);
            const auto& curve =
                *trend()->getSettings().GetCurvesContainer()->GetCurvesSettings().first();
            QCOMPARE(curve.Points().size(), 0);
            QCOMPARE(pointsDrawn(), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(drawn().size() == 2 && holds(drawn().last(), 40), kBoundMs);
        const QList<QVector<QPointF>> stretches = drawn();
        QCOMPARE(stretches[0].last().y(), -1.);
        QCOMPARE(qint64(stretches[0].last().x()), now - 1000);
        QVERIFY2(pointsDrawn() <= ZMCurveSettings::kMostPointsHeld,
                 qPrintable(QStringLiteral("%1 points drawn at each paint").arg(pointsDrawn())));
        // The newest rows, each drawn as a step to the next, and none between them left out.
        for (int i = 1; i < stretches[0].size(); ++i) {
            const double step = stretches[0][i].y() - stretches[0][i - 1].y();
            QVERIFY2(step == 0 || step == 1, qPrintable(QString::number(stretches[0][i].x())));
        }
    }

    // With the archive's server away, the read at the start and those of the windows paged back
    // to fail: the curve draws only the device's points, and the program tells once, on standard
    // error and to the operator (where only standard error was told).
    void aFailedArchiveReadDrawsNothingAndIsToldOnce()
    {
        const WarningCount told("A trend draws no archived values");
        TrendProject shape;
        shape.devicePort = zm_test::FreeLoopbackPort();
        shape.useArchive = true;
        shape.rangeMinutes = 10;
        shape.archivePort = QString::number(zm_test::FreeLoopbackPort()); // nothing listens
        shape.database = freshDatabase();
        m_pDevice = std::make_unique<ZMModbusTestSlave>(shape.devicePort);
        m_pDevice->setHolding(kLevelAddress, 40);
        start(shape.Write(*m_pDir));
        QTRY_VERIFY_WITH_TIMEOUT(!drawn().isEmpty() && told.Count() == 1, kBoundMs);

        for (int page = 1; page <= 3; ++page) {
            const int asks = trend()->ArchiveAsks();
            click("tbBackPage");
            QCOMPARE(trend()->ArchiveAsks(), asks + 1);
            // Answered: the span asked, up to the window's end, is back, complete nowhere.
            QTRY_COMPARE_WITH_TIMEOUT(trend()->Archived().toMs, trend()->Window().End(), kBoundMs);
            QVERIFY(trend()->Archived().completeFromMs > trend()->Archived().toMs);
        }
        QCOMPARE(told.Count(), 1);
        int logged = 0;
        for (const ZMProtocolMessageItem& record :
             ZMProtocolSystem::instance()->GetListSnapshot().records)
            logged += record.getMessage().startsWith(
                QStringLiteral("a trend draws no archived values: "));
        QCOMPARE(logged, 1);
        QCOMPARE(drawn().size(), 1);
        QVERIFY2(onlyHolds(drawn().first(), 40), qPrintable(describe(drawn())));
    }
};

QTEST_MAIN(TrendWidgetTest)
#include "tst_mainwindow_trend_widget.moc"
