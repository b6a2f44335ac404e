// The pump station example as an operator meets it on the first day, in the runtime's real main
// window: the example written by the runtime's flavour of its builder as a runtime project file
// (the tree the development environment exports), its driver led to the example's own simulator
// (modbus_simulator.py over pymodbus) on a port of this test's own, and started, in a window of
// the display the example is made for. The simulator's tank fills from 50 %: the event log on the
// start screen shows the level's crossing of its warning limit as the dictionary "Level alarms"
// words it ("Tank level high: 71 %", category "warning1"), then of its alarm limit, and the
// pump's start as the dictionary "Pump" words it; the alarm sounds the horn the program folder
// ships (through the sound system's recording seam), the warning stays quiet; a right press on
// the warning's row acknowledges that record alone, with the time, and the log shows its category
// and confirmation time whole on the screen's view; the trend above the log draws the level the
// device serves, never beyond its 0 to 100 %. The horn itself plays to its end through the
// runtime's own media player.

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
#include "tests/zm_time_factor.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/demo/zm_example_projects.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_player.h"
#include "zm_rtm/sound_system/zm_sound_system.h"

#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

#include <cstdint>

namespace {

namespace ex = zm_examples;

// The level rises by 1 % every half second: from 50 % the warning comes after ten seconds, the
// alarm after twenty and the pump's start half a second later. The bound is far beyond that on a
// machine loaded three times.
const int kBoundMs = zm_test::Scaled(40000);
const QString kWarning = QStringLiteral("Tank level high: ");
const QString kAlarm = QStringLiteral("Tank nearly full: ");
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

// Plays nothing: keeps each sound it is given and whether an alarm of the level was in the event
// log when it came.
class RecordingPlayer : public ZMSoundPlayer
{
public:
    void Play(const QByteArray& bytes, int) override
    {
        played << bytes;
        withAlarm << !recordsStartingWith(kAlarm).isEmpty();
    }
    void Replay() override {}
    void Stop() override {}

    QList<QByteArray> played;
    QList<bool> withAlarm;
};

// The sound file as the program folder ships it.
QByteArray shippedSound(const char* name)
{
    QFile file(QStringLiteral(ZM_PROGRAM_DIR "/Sounds/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExampleProjectsTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QProcess m_Simulator;
    // Held machine-wide for this process, so no other run's simulator answers on it.
    const int m_iPort = zm_test::FreeLoopbackPort();
    RecordingPlayer* m_pPlayer = nullptr;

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

    // The category and the confirmation time of the log's row, their titles and their texts, lie
    // whole inside the table's viewport and on the screen's view, where the operator reads them.
    static void categoryAndConfirmationShowWhole(const zm_test::ScreenHands& hands,
                                                 const QString& logName, int row)
    {
        QTableView* table = hands.eventLog(logName)->tableView();
        const QHeaderView* header = table->horizontalHeader();
        const QRect viewRect = hands.view()->viewport()->rect();
        for (const int column : {ZMGraphicsProtocolWidgetModel::kCategoryColumn,
                                 ZMGraphicsProtocolWidgetModel::kConfirmationColumn}) {
            const QModelIndex cell = table->model()->index(row, column);
            const QString data = cell.data().toString();
            const QString shown = column == ZMGraphicsProtocolWidgetModel::kCategoryColumn
                                      ? ZMCoreCategoriesContainer::instance()->GetTranslate(data)
                                      : data;
            const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
            const QRect rect = table->visualRect(cell);
            const QString seen = QStringLiteral("%1 \"%2\" at %3 to %4 of a viewport %5 wide")
                                     .arg(title, shown)
                                     .arg(rect.left())
                                     .arg(rect.right())
                                     .arg(table->viewport()->width());
            QVERIFY2(!shown.isEmpty(), qPrintable(seen));
            QVERIFY2(rect.left() >= 0 && rect.right() < table->viewport()->width(),
                     qPrintable(seen));
            // Room for the text and the cell's margins, and for the title.
            QVERIFY2(table->fontMetrics().horizontalAdvance(shown) + 6 <= rect.width(),
                     qPrintable(seen));
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) + 6 <=
                         header->sectionSize(column),
                     qPrintable(seen));
            for (const QPoint corner : {rect.topLeft(), rect.bottomRight()}) {
                const QPoint onView = hands.onView(logName, table->viewport(), corner);
                QVERIFY2(viewRect.contains(onView),
                         qPrintable(seen + QStringLiteral(": off the screen's view")));
            }
        }
    }

    // The horn the program folder ships sounds for the level's alarm, and only then.
    void theAlarmSoundsTheShippedHorn() const
    {
        const QByteArray horn = shippedSound(ex::kAlarmSound);
        QVERIFY2(horn.startsWith("RIFF") && horn.mid(8, 4) == "WAVE",
                 "the program folder ships no horn");
        QTRY_VERIFY_WITH_TIMEOUT(m_pPlayer && !m_pPlayer->played.isEmpty(), kBoundMs);
        QCOMPARE(m_pPlayer->played.first(), horn);
        QVERIFY2(!m_pPlayer->withAlarm.contains(false), "a sound before the level's alarm");
        const ZMProtocolMessageItem alarm = recordsStartingWith(kAlarm).first();
        QCOMPARE(alarm.getCategory(), QStringLiteral("alarm1"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        QVERIFY(m_iPort != 0);
        QVERIFY2(zm_e2e::startPumpStationSimulator(m_Simulator, 150, m_iPort),
                 "the simulator does not serve (python3-pymodbus missing?)");
        ZMSoundSystem::SetPlayerFactory([this](QObject* parent) {
            m_pPlayer = new RecordingPlayer;
            m_pPlayer->setParent(parent);
            return m_pPlayer;
        });
        // The least display the example is made for.
        openWindow(1280, 800);
        zm_rtm::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR "/"));
    }

    void cleanupTestCase()
    {
        closeWindow();
        ZMSoundSystem::SetPlayerFactory({});
        m_Simulator.kill();
        m_Simulator.waitForFinished();
    }

    // The horn the example's alarms name is one the runtime's own player plays to its end.
    void theShippedHornPlaysThroughTheRuntimesPlayer()
    {
        const QByteArray horn = shippedSound(ex::kAlarmSound);
        QVERIFY2(!horn.isEmpty(), "the program folder ships no horn");
        ZMMediaSoundPlayer player;
        QList<QMediaPlayer::MediaStatus> seen;
        connect(&player, &ZMSoundPlayer::mediaStatusChanged, this,
                [&seen](QMediaPlayer::MediaStatus status) { seen << status; });
        player.Play(horn, ZMSoundSystem::kVolume);
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains(QMediaPlayer::EndOfMedia) ||
                                     seen.contains(QMediaPlayer::InvalidMedia),
                                 kBoundMs);
        QVERIFY(!seen.contains(QMediaPlayer::InvalidMedia));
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
                                      rowStartingWith(*table->model(), kAlarm) >= 0 &&
                                      rowStartingWith(*table->model(), kPumpStarted) >= 0,
                                  "no warning or alarm of the level or no start of the pump",
                                  kBoundMs);
        theAlarmSoundsTheShippedHorn();
        if (QTest::currentTestFailed())
            return;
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
        categoryAndConfirmationShowWhole(hands, logName,
                                         rowStartingWith(*table->model(), kWarning));
        if (QTest::currentTestFailed())
            return;

        // The trend draws the level the device serves: its rise past the alarm, and now.
        ZMGraphicsChartWidget* chart = hands.trend(QLatin1String(ex::kTrendItem));
        QVERIFY(!chart->series().isEmpty());
        const auto points = [chart] { return chart->series().first()->pointsVector(); };
        const auto highest = [&] {
            double top = -1;
            for (const QPointF& p : points())
                top = std::max(top, p.y());
            return top;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(highest() > 90, qPrintable(QString::number(highest())), kBoundMs);
        for (const QPointF& p : points())
            QVERIFY2(p.y() >= 0 && p.y() <= 100, qPrintable(QString::number(p.y())));
        QTRY_VERIFY_WITH_TIMEOUT(!points().isEmpty() && points().last().y() == levelNow(),
                                 kBoundMs);

        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }

    // A simulator started on a port another server listens on (another run's simulator, say)
    // says that it cannot serve there and ends: it never claims the port, so nobody stops it
    // believing the device is gone while the runtime reads the other one.
    void aSimulatorWhosePortIsServedAlreadySaysSoAndEnds()
    {
        const int port = zm_test::FreeLoopbackPort();
        QVERIFY(port != 0);
        const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(holder >= 0);
        const auto closeHolder = qScopeGuard([holder] { ::close(holder); });
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(holder, 1) == 0);

        QProcess second;
        second.start(QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/modbus_simulator.py"),
                     {QStringLiteral("--seconds"), QStringLiteral("30"), QStringLiteral("--port"),
                      QString::number(port)});
        QVERIFY(second.waitForFinished(zm_test::Scaled(60000)));
        const QString said = QString::fromUtf8(second.readAllStandardOutput());
        const QString told = QString::fromUtf8(second.readAllStandardError());
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(!said.contains(QStringLiteral("Pump station simulator on")), qPrintable(said));
        QVERIFY2(
            told.contains(QStringLiteral("The simulator cannot serve on 127.0.0.1:%1: ").arg(port)),
            qPrintable(told));
    }
};

QTEST_MAIN(ExampleProjectsTest)
#include "tst_zm_example_projects.moc"
