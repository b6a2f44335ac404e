// What the operator of the pump station example is told when its field device dies, in the
// runtime's real main window with the exported example (tst_e2e_first_project_ide) and the
// example's own Modbus TCP simulator, on a port of this test's own, as other runs of the example
// may serve on its port meanwhile: killed with SIGKILL while the project runs, the status bar
// shows one red notice per connection of the driver (both lead to the simulator), each naming the
// driver, the connection and the fault, the event-log widget on the example's
// screen shows the fault's record once per connection, and the debug window's drivers tab marks
// the level register as without a value from the device; with the simulator started again all
// three say the device is back. In full screen, as stations run, the strip over the screens shows
// the same notices in place of the hidden status bar. The times from the kill to the notice and
// from the restart to its end are measured and printed; screenshots go to the e2e folder of the
// build.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/debug_window/zm_rtm_debug_models.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_operator_strip.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

const QString kDriver = QStringLiteral("Pump controller");
const QString kRegister = QStringLiteral("Level register");
const int kNoticeBoundMs = zm_test::Scaled(10000);
// The driver connects again after a pause of its own, once the simulator serves again.
const int kReturnBoundMs = zm_test::Scaled(20000);

} // namespace

class PumpStationOperatorTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    void startSimulator()
    {
        QVERIFY(m_iPort != 0);
        QVERIFY(zm_e2e::startPumpStationSimulator(m_Simulator, 60, m_iPort));
    }

    // Both connections of the opened example lead to this test's own simulator.
    void leadDriverToSimulator()
    {
        auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
            zm_test::ElementNamed(*m_pWindow->Core()->GetDrivers(), kDriver));
        QVERIFY(driver);
        driver->GetSettings().setPort1(m_iPort);
        driver->GetSettings().setPort2(m_iPort);
    }

    // The notice of one connection of the driver whose device is gone.
    QString noticeOf(const char* connection) const
    {
        const QString endpoint = QStringLiteral("(127.0.0.1:%1)").arg(m_iPort);
        return kDriver + QStringLiteral(", ") + QLatin1String(connection) +
               QStringLiteral(": Modbus TCP ") + QLatin1String(connection) + QLatin1Char(' ') +
               endpoint + QStringLiteral(" has no data");
    }

    // The example opened from a copy of its own (its event log its own), led to the simulator.
    void openCopy(const QString& name)
    {
        const QString project = m_Dir.filePath(name);
        QVERIFY(QFile::copy(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"), project));
        m_pWindow->DoProjectOpen(project);
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        leadDriverToSimulator();
    }

    // The strip's lines while it is shown; none while hidden.
    QStringList stripLines() const
    {
        const ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
        return strip->isVisible() ? strip->text().split(QLatin1Char('\n')) : QStringList();
    }

    QLabel* healthLabel() const
    {
        return m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("healthLabel"));
    }

    QString shownNotice() const
    {
        QLabel* label = healthLabel();
        return label && label->isVisible() ? label->text() : QString();
    }

    // The event-log widget of the example's screen, as the runtime made it.
    ZMGraphicsProtocolWidget* eventLogWidget() const
    {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(zm_test::ElementNamed(
            *m_pWindow->Core()->GetScreens(), QLatin1String(zm_demo::kEventLogItem)));
        auto* item = element
                         ? dynamic_cast<ZMGraphicsGeneralWidgetItem*>(element->GetGraphicsItem())
                         : nullptr;
        return item ? dynamic_cast<ZMGraphicsProtocolWidget*>(item->graphicsWidget()) : nullptr;
    }

    // The rows the event-log widget shows, their cells joined by "|".
    QStringList shownRecords() const
    {
        ZMGraphicsProtocolWidget* widget = eventLogWidget();
        const QAbstractItemModel* model = widget ? widget->currentModel() : nullptr;
        QStringList rows;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    int shownRecordsWith(const QString& text) const { return shownRecords().filter(text).size(); }

    // The drivers tab's row of name, its parents fetched as an engineer expands them.
    QModelIndex driversRow(const QString& name) const
    {
        QTreeView* tree = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = top->findChild<QTreeView*>(QStringLiteral("tvDrivers")))
                tree = found;
        }
        auto* model = tree ? qobject_cast<ZMRTMDebugDriversWidgetModel*>(tree->model()) : nullptr;
        if (!model)
            return {};
        std::function<QModelIndex(const QModelIndex&)> walk =
            [&](const QModelIndex& parent) -> QModelIndex {
            if (model->canFetchMore(parent))
                model->fetchMore(parent);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (index.data().toString() == name)
                    return index;
                const QModelIndex found = walk(index);
                if (found.isValid())
                    return found;
            }
            return {};
        };
        return walk(QModelIndex());
    }

    QString registerState() const { return driversRow(kRegister).data(Qt::ToolTipRole).toString(); }

    QTemporaryDir m_Dir;
    QProcess m_Simulator;
    // Held machine-wide for this process: after the kill no other test's server takes it.
    const int m_iPort = zm_test::FreeLoopbackPort();

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(ZM_E2E_DIR "/pump_station.rtm"),
                 "the development environment's half has not exported the example");
        QVERIFY(m_Dir.isValid());
        openWindow(1000, 800);
    }

    void cleanupTestCase()
    {
        closeWindow();
        m_Simulator.kill();
        m_Simulator.waitForFinished();
    }

    void aKilledDeviceIsToldOnceWhereTheOperatorLooksAndItsReturnEndsIt()
    {
        startSimulator();
        openCopy(QStringLiteral("pump_station.rtm"));
        QVERIFY(eventLogWidget());
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        m_pWindow->OnUpdateTimer();
        QAction* debug = m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"));
        QVERIFY(debug && debug->isEnabled());
        debug->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(registerState(), QStringLiteral("The last read succeeded"),
                                  kNoticeBoundMs);
        QVERIFY(shownNotice().isEmpty());
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_pump_station_device_up.png"));

        QSignalSpy told(&ZMRuntimeHealth::instance(), &ZMRuntimeHealth::changed);
        QElapsedTimer clock;
        clock.start();
        m_Simulator.kill(); // SIGKILL: the device goes without a word
        QVERIFY(m_Simulator.waitForFinished());
        const QString endpoint = QStringLiteral("(127.0.0.1:%1)").arg(m_iPort);
        QTRY_VERIFY_WITH_TIMEOUT(shownNotice().contains(noticeOf("connection 1")) &&
                                     shownNotice().contains(noticeOf("connection 2")),
                                 kNoticeBoundMs);
        const qint64 toNotice = clock.elapsed();
        QVERIFY2(shownNotice().startsWith(noticeOf("connection 1")), qPrintable(shownNotice()));
        QTRY_VERIFY2_WITH_TIMEOUT(shownRecordsWith(QStringLiteral("has no data")) > 0,
                                  qPrintable(shownRecords().join('\n')), kNoticeBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            registerState().startsWith(QStringLiteral("No value from the device")), kNoticeBoundMs);
        // The outage goes on for some polls: nothing more is told.
        const QString notice = shownNotice();
        QTest::qWait(2000);
        QCOMPARE(shownNotice(), notice);
        QCOMPARE(told.count(), 2); // once per connection
        for (const char* connection : {"connection 1 ", "connection 2 "})
            QCOMPARE(shownRecordsWith(QLatin1String(connection) + endpoint +
                                      QStringLiteral(" has no data")),
                     1);
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_pump_station_device_killed.png"));

        clock.restart();
        startSimulator();
        QTRY_VERIFY_WITH_TIMEOUT(shownNotice().isEmpty(), kReturnBoundMs);
        const qint64 toClear = clock.elapsed();
        QTRY_VERIFY2_WITH_TIMEOUT(shownRecordsWith(QStringLiteral("delivers data again")) > 0,
                                  qPrintable(shownRecords().join('\n')), kReturnBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(registerState(), QStringLiteral("The last read succeeded"),
                                  kReturnBoundMs);
        qInfo("kill to notice %lld ms, restart to its end %lld ms", toNotice, toClear);

        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
    }

    void inFullScreenTheStripOverTheScreensTellsTheKilledDeviceOncePerConnection()
    {
        // The device of the case before may still serve.
        if (m_Simulator.state() == QProcess::NotRunning)
            startSimulator();
        openCopy(QStringLiteral("pump_station_full_screen.rtm"));
        m_pWindow->OnFullScreen();
        QVERIFY(m_pWindow->statusBar()->isHidden());
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        ZMCoreBaseElement* levelRegister =
            zm_test::ElementNamed(*m_pWindow->Core()->GetDrivers(), kRegister);
        QVERIFY(levelRegister && levelRegister->AsDatable());
        const IZMCoreDatableElement* level = levelRegister->AsDatable();
        QTRY_VERIFY_WITH_TIMEOUT(!level->valueUnreliable(), kNoticeBoundMs);
        QVERIFY(stripLines().isEmpty());

        m_Simulator.kill(); // SIGKILL
        QVERIFY(m_Simulator.waitForFinished());
        // One line per connection, each naming its fault (the text after it says how it ended).
        const auto toldOncePerConnection = [this] {
            const QStringList lines = stripLines();
            return lines.size() == 2 && lines.at(0).startsWith(noticeOf("connection 1")) &&
                   lines.at(1).startsWith(noticeOf("connection 2"));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(toldOncePerConnection(), qPrintable(stripLines().join('\n')),
                                  kNoticeBoundMs);
        // Polls go on failing meanwhile: the strip still says each connection once.
        QTRY_VERIFY_WITH_TIMEOUT(level->valueUnreliable(), kNoticeBoundMs);
        QVERIFY2(toldOncePerConnection(), qPrintable(stripLines().join('\n')));
        // Along the bottom of the screens, over the least of them.
        const ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
        const QRect area = m_pWindow->centralWidget()->geometry();
        QVERIFY(area.contains(strip->geometry()));
        QCOMPARE(strip->geometry().bottom(), area.bottom());
        QVERIFY(strip->height() < area.height() / 4);
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_pump_station_full_screen_killed.png"));

        startSimulator();
        // The device's return ends its lines. An alarm the level reached meanwhile (the test runs
        // long on a loaded machine) may leave the notice of a machine without a sound server,
        // which is no line of the device's.
        const auto deviceLines = [&] {
            QStringList lines;
            for (const QString& line : stripLines())
                if (line.startsWith(kDriver))
                    lines << line;
            return lines;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(deviceLines().isEmpty(), qPrintable(stripLines().join('\n')),
                                  kReturnBoundMs);
        m_pWindow->OnFullScreen();
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }
};

QTEST_MAIN(PumpStationOperatorTest)
#include "tst_e2e_pump_station_operator.moc"
