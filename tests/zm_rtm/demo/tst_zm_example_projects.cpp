// The pump station example as an operator meets it on the first day, in the runtime's real main
// window: the example written by the runtime's flavour of its builder as a runtime project file
// (the tree the development environment exports), its driver led to the example's own simulator
// (modbus_simulator.py over pymodbus) on a port of this test's own, and started. The simulator's
// tank fills from 50 %: the event log on the start screen shows the level's crossing of its
// warning limit as the dictionary "Level alarms" words it ("Tank level high: 71 %", category
// "warning1") and the pump's start as the dictionary "Pump" words it; a right press on the
// warning's row acknowledges that record alone, with the time; the trend beside the log draws the
// level the device serves, never beyond its 0 to 100 %.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "protocol/zm_protocol_message_item.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/demo/zm_example_projects.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

namespace {

namespace ex = zm_examples;

// The level rises by 1 % every half second: from 50 % the warning comes after ten seconds and
// the pump's start after fifteen. The bound is far beyond that on a machine loaded three times.
constexpr int kBoundMs = 30000;
const QString kWarning = QStringLiteral("Tank level high: ");
const QString kPumpStarted = QStringLiteral("Pump started");

QList<ZMProtocolMessageItem> recordsStartingWith(const QString& text)
{
    QList<ZMProtocolMessageItem> found;
    for (const ZMProtocolMessageItem& record :
         ZMProtocolSystem::instance()->GetListSnapshot().records)
        if (record.getMessage().startsWith(text))
            found << record;
    return found;
}

} // namespace

class ExampleProjectsTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QProcess m_Simulator;
    // Held machine-wide for this process, so no other run's simulator answers on it.
    const int m_iPort = zm_test::FreeLoopbackPort();

    // The row of the log's table whose message starts with text; -1 when there is none.
    static int rowStartingWith(const QAbstractItemModel& model, const QString& text)
    {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, zm_test::ScreenHands::kMessageColumn)
                    .data()
                    .toString()
                    .startsWith(text))
                return r;
        return -1;
    }

    double levelNow() const
    {
        CZMData data;
        zm_test::ElementNamed(*m_pWindow->Core()->GetVariables(), QLatin1String(ex::kLevelVariable))
            ->AsDatable()
            ->getData(data, true);
        return data.to_double();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        QVERIFY(m_iPort != 0);
        QVERIFY2(zm_e2e::startPumpStationSimulator(m_Simulator, 150, m_iPort),
                 "the simulator does not serve (python3-pymodbus missing?)");
        openWindow(1100, 800);
    }

    void cleanupTestCase()
    {
        closeWindow();
        m_Simulator.kill();
        m_Simulator.waitForFinished();
    }

    void thePumpStationsOperatorMeetsTheAlarmListTheTrendAndTheLevelsMessages()
    {
        const QString path = m_Dir.filePath(QStringLiteral("pump_station.rtm"));
        QString error;
        QVERIFY2(ex::WritePumpStation(path, &error), qPrintable(error));
        m_pWindow->DoProjectOpen(path);
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(zm_test::ElementNamed(
            *m_pWindow->Core()->GetDrivers(), QLatin1String(ex::kDriverName)));
        QVERIFY(driver);
        driver->GetSettings().setPort1(m_iPort);
        driver->GetSettings().setPort2(m_iPort);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);

        const zm_test::ScreenHands hands(m_pWindow.get());
        const QString logName = QLatin1String(zm_demo::kEventLogItem);
        QTRY_VERIFY_WITH_TIMEOUT(hands.view() && hands.view()->isVisible() &&
                                     hands.eventLog(logName) &&
                                     hands.trend(QLatin1String(ex::kTrendItem)),
                                 kBoundMs);
        ZMGraphicsProtocolWidget* log = hands.eventLog(logName);
        QTableView* table = log->tableView();
        QTRY_VERIFY2_WITH_TIMEOUT(rowStartingWith(*table->model(), kWarning) >= 0 &&
                                      rowStartingWith(*table->model(), kPumpStarted) >= 0,
                                  "no warning of the level or no start of the pump in the log",
                                  kBoundMs);
        const ZMProtocolMessageItem warning = recordsStartingWith(kWarning).first();
        QCOMPARE(warning.getCategory(), QStringLiteral("warning1"));
        const QRegularExpressionMatch level =
            QRegularExpression(QStringLiteral("^Tank level high: (\\d+) %$"))
                .match(warning.getMessage());
        QVERIFY2(level.hasMatch(), qPrintable(warning.getMessage()));
        QVERIFY2(level.captured(1).toInt() > 70 && level.captured(1).toInt() <= 80,
                 qPrintable(warning.getMessage()));

        // A right press on the warning's row acknowledges it, and it alone.
        QVERIFY(warning.getConfirmationTime().isEmpty());
        hands.rightPressRow(logName, rowStartingWith(*table->model(), kWarning));
        QTRY_VERIFY_WITH_TIMEOUT(
            !recordsStartingWith(kWarning).first().getConfirmationTime().isEmpty(), kBoundMs);
        const QString confirmation = recordsStartingWith(kWarning).first().getConfirmationTime();
        const QString time = confirmation.left(int(sizeof(ZMProtocolMessageItem::kTimeFormat)) - 1);
        QVERIFY2(
            QDateTime::fromString(time, QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat))
                .isValid(),
            qPrintable(confirmation));
        QTRY_COMPARE_WITH_TIMEOUT(table->model()
                                      ->index(rowStartingWith(*table->model(), kWarning),
                                              ZMGraphicsProtocolWidgetModel::kConfirmationColumn)
                                      .data()
                                      .toString(),
                                  confirmation, kBoundMs);
        QVERIFY(recordsStartingWith(kPumpStarted).first().getConfirmationTime().isEmpty());

        // The trend draws the level the device serves: its rise past the warning, and now.
        ZMGraphicsChartWidget* chart = hands.trend(QLatin1String(ex::kTrendItem));
        QVERIFY(!chart->series().isEmpty());
        const auto points = [chart] { return chart->series().first()->pointsVector(); };
        const auto highest = [&] {
            double top = -1;
            for (const QPointF& p : points())
                top = std::max(top, p.y());
            return top;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(highest() > 70, qPrintable(QString::number(highest())), kBoundMs);
        for (const QPointF& p : points())
            QVERIFY2(p.y() >= 0 && p.y() <= 100, qPrintable(QString::number(p.y())));
        QTRY_VERIFY_WITH_TIMEOUT(!points().isEmpty() && points().last().y() == levelNow(),
                                 kBoundMs);

        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }
};

QTEST_MAIN(ExampleProjectsTest)
#include "tst_zm_example_projects.moc"
