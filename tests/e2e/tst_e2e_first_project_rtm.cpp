// The second half of the end-to-end test, in the runtime's real main window: the runtime project
// file the first half exported (tst_e2e_first_project_ide) opens with the administrator's login,
// File > Start starts it, and over a few of the generator's periods the rectangle's painted pixels
// follow the generator: its filling is the variable's value as a colour number, dark blue at the
// sine's trough and brighter at its crest, and both seen. A
// screenshot of the window is written to the e2e folder of the build at each look. Then the pump
// station example, exported by the first half, polls its Modbus TCP device simulator.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Logs in as the administrator at the login dialog the open shows.
class AdministratorLogin : public QObject
{
public:
    AdministratorLogin()
    {
        connect(&m_Timer, &QTimer::timeout, this, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            auto* login = modal ? modal->findChild<QLineEdit*>(QStringLiteral("leLogin")) : nullptr;
            auto* password =
                modal ? modal->findChild<QLineEdit*>(QStringLiteral("lePassword")) : nullptr;
            if (!login || !password)
                return;
            m_Timer.stop();
            login->setText(QStringLiteral("admin"));
            password->setText(QLatin1String(zm_e2e::kPassword));
            modal->findChild<QPushButton*>(QStringLiteral("pbDone"))->click();
        });
        m_Timer.start(10);
    }

private:
    QTimer m_Timer;
};

} // namespace

class FirstProjectRtmTest : public QObject
{
    Q_OBJECT

private:
    ZMCoreBaseElement* variable(const QString& name = QLatin1String(zm_e2e::kVariable)) const
    {
        std::function<ZMCoreBaseElement*(const ChildElements_sp_t&)> walk =
            [&](const ChildElements_sp_t& list) -> ZMCoreBaseElement* {
            for (const auto& element : list) {
                if (element->GetName() == name)
                    return element.data();
                if (ZMCoreBaseElement* found = walk(std::as_const(*element).GetChildren()))
                    return found;
            }
            return nullptr;
        };
        return walk(*m_pWindow->Core()->GetVariables());
    }

    double value(const QString& name = QLatin1String(zm_e2e::kVariable)) const
    {
        auto* element = dynamic_cast<ZMCoreDatableElement*>(variable(name));
        if (!element)
            return -1;
        CZMData data;
        element->getData(data, true);
        return zm_values::ToNumber(data);
    }

    // The lamp's colour at its centre, from the screen widget as painted. The lamp is the start
    // screen's one element, wherever it was dropped.
    QColor lampColour() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMCoreScreenElement* screen = area ? area->CurrentScreen() : nullptr;
        ZMScreenEditorScreenWidget* widget = screen ? area->GetScreen(screen) : nullptr;
        if (!widget || std::as_const(*screen).GetChildren().size() != 1)
            return QColor();
        auto* lamp = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            std::as_const(*screen).GetChildren().first().data());
        if (!lamp)
            return QColor();
        const QImage image = widget->grab().toImage();
        QGraphicsView* view = widget->getView();
        const QPointF centre(lamp->GetLeft() + lamp->GetWidth() / 2,
                             lamp->GetTop() + lamp->GetHeight() / 2);
        const QPoint inWidget = view->viewport()->mapTo(widget, view->mapFromScene(centre));
        return image.pixelColor(inWidget * image.devicePixelRatio());
    }

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(ZM_E2E_DIR "/first.rtm"),
                 "the development environment's half has not exported the project");
        m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
        m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
        zm_rtm::Settings::releaseInstance();
        m_pWindow = std::make_unique<MainWindow>();
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        // The generators' plug-in is the real one of the program directory.
        ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        // Larger than the 1024 x 700 start screen, so that all of it is in view.
        m_pWindow->resize(1300, 950);
        m_pWindow->show();
    }

    void cleanupTestCase()
    {
        if (m_pWindow && zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectRunning)
            m_pWindow->DoStartStop();
        m_pWindow.reset();
        zm_rtm::Settings::releaseInstance();
        m_pBoxes.reset();
        m_pStore.reset();
    }

    void theExportedProjectOpensWithTheAdministratorsLogin()
    {
        AdministratorLogin login;
        m_pWindow->DoProjectOpen(QStringLiteral(ZM_E2E_DIR "/first.rtm"));
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        QVERIFY(variable());
        m_pWindow->OnUpdateTimer();
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_01_opened.png"));
    }

    void fileStartRunsItAndTheLampFollowsTheGenerator()
    {
        QAction* start = m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"));
        QVERIFY(start);
        m_pWindow->OnUpdateTimer();
        QVERIFY(start->isEnabled());
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY(m_pWindow->MainThread()->Stage() >= ZMStageDriversRead);

        int lows = 0, highs = 0, shot = 0;
        QElapsedTimer clock;
        clock.start();
        // Three periods of the generator, looked at every 70 ms (no whole fraction of the
        // period, so the looks go round it). The filling is the value as a colour number, blue
        // alone; the screen is painted after the cycle that stored the value, a few cycles later
        // on a loaded machine, so the colour is held against the values of the last 700 ms, and
        // only near the sine's turns, where they hardly move.
        QList<QPair<qint64, double>> recent;
        while (clock.elapsed() < 3 * zm_e2e::kPeriodMs) {
            QTest::qWait(70);
            recent.append({clock.elapsed(), value()});
            while (recent.first().first < clock.elapsed() - 700)
                recent.removeFirst();
            double lowest = recent.first().second;
            double highest = lowest;
            for (const auto& seenValue : recent) {
                lowest = std::min(lowest, seenValue.second);
                highest = std::max(highest, seenValue.second);
            }
            const double now = recent.last().second;
            const QColor colour = lampColour();
            if (shot < 8)
                m_pWindow->grab().save(QStringLiteral(ZM_E2E_DIR "/rtm_%1_running.png")
                                           .arg(2 + shot++, 2, 10, QLatin1Char('0')));
            const QString seen =
                QStringLiteral("%1 painted at the value %2").arg(colour.name()).arg(now);
            QVERIFY2(colour.red() == 0 && colour.green() == 0 && colour.blue() <= 10,
                     qPrintable(seen));
            if (highest <= 1)
                QVERIFY2(colour.blue() <= 4, qPrintable(seen));
            else if (lowest >= 9)
                QVERIFY2(colour.blue() >= 6, qPrintable(seen));
            lows += colour.blue() <= 2;
            highs += colour.blue() >= 7;
        }
        QVERIFY2(lows > 0 && highs > 0,
                 qPrintable(QStringLiteral("%1 dark, %2 bright looks").arg(lows).arg(highs)));
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }

    // The pump station example polls its simulator over Modbus TCP: the tank level arrives and
    // moves (the simulator fills the tank by 1 % every half second).
    void thePumpStationPollsItsSimulatedDevice()
    {
        QProcess simulator;
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulator.start(QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/modbus_simulator.py"),
                        {QStringLiteral("--seconds"), QStringLiteral("30")});
        QVERIFY(simulator.waitForReadyRead(10000)); // its "on 127.0.0.1:5020" line
        m_pWindow->DoProjectOpen(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        const auto level = [this]() { return value(QStringLiteral("Level")); };
        QTRY_VERIFY_WITH_TIMEOUT(level() > 0, 10000);
        const double first = level();
        QTRY_VERIFY_WITH_TIMEOUT(level() != first, 10000);
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_pump_station_running.png"));
        m_pWindow->DoStartStop();
        simulator.kill();
        simulator.waitForFinished();
    }
};

QTEST_MAIN(FirstProjectRtmTest)
#include "tst_e2e_first_project_rtm.moc"
