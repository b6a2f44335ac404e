// The second half of the end-to-end test, in the runtime's real main window: the runtime project
// file the first half exported (tst_e2e_first_project_ide) opens with the administrator's login,
// File > Start starts it, and the start screen's "Value" element shows the generator's sine as a
// number that plainly moves. On the system's clock the variable moves by itself; then the stage
// clock is held at one eighth of the period after another for two periods, and at each the
// element is painted afresh: the same value shows the same picture, another value a clearly
// different one, and there is always a number drawn. A screenshot of the window is written to the
// e2e folder of the build at each look. Then the pump station example, exported by the first
// half, polls its Modbus TCP device simulator.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

class FirstProjectRtmTest : public zm_e2e::RuntimeWindowTest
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

    // The start screen's one element (wherever it was dropped) as painted, from a fresh
    // rendering of the screen widget; a null image when the screen does not show it.
    QImage shownElement() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMCoreScreenElement* screen = area ? area->CurrentScreen() : nullptr;
        ZMScreenEditorScreenWidget* widget = screen ? area->GetScreen(screen) : nullptr;
        if (!widget || std::as_const(*screen).GetChildren().size() != 1)
            return QImage();
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            std::as_const(*screen).GetChildren().first().data());
        if (!element)
            return QImage();
        const QImage image = widget->grab().toImage();
        QGraphicsView* view = widget->getView();
        const QRectF place(element->GetLeft(), element->GetTop(), element->GetWidth(),
                           element->GetHeight());
        const QRect shown = view->mapFromScene(place).boundingRect().translated(
            view->viewport()->mapTo(widget, QPoint()));
        const qreal ratio = image.devicePixelRatio();
        return image.copy(QRect(shown.topLeft() * ratio, shown.size() * ratio));
    }

    // The pixels of two pictures of one size whose brightness differs by more than a third of
    // the range: what an eye tells apart at once. Two digits of the element's font differ in
    // 16 pixels or more ("0" and "6"), a digit has 35 to 60 dark ones.
    static int clearlyDifferent(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 85;
        }
        return count;
    }

    // Fewer pixels told apart than this show no other number, fewer dark ones no number at all.
    static constexpr int kOtherNumber = 10;
    static constexpr int kNumberDrawn = 20;

    // The dark pixels of a picture: the strokes of the number on the element's grey.
    static int ink(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 64;
        }
        return count;
    }

    // The stage clock's time while held (0: the system's), and the cycles ended since the start.
    std::atomic<qint64> m_iHeldMs{0};
    std::atomic<int> m_iCycles{0};

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(ZM_E2E_DIR "/first.rtm"),
                 "the development environment's half has not exported the project");
        // Larger than the 1024 x 700 start screen, so that all of it is in view.
        openWindow(1300, 950);
    }

    void cleanupTestCase()
    {
        closeWindow();
        ZMCoreDateTimeKeeper::SetClock({});
    }

    void theExportedProjectOpensWithTheAdministratorsLogin()
    {
        zm_e2e::LoginAnswers login({{QStringLiteral("admin"), QLatin1String(zm_e2e::kPassword)}});
        m_pWindow->DoProjectOpen(QStringLiteral(ZM_E2E_DIR "/first.rtm"));
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        QVERIFY(variable());
        m_pWindow->OnUpdateTimer();
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_01_opened.png"));
    }

    void fileStartRunsItAndTheValueShownFollowsTheGenerator()
    {
        // The generator's time is the stage clock's: held, the value holds still.
        ZMCoreDateTimeKeeper::SetClock([this] {
            const qint64 held = m_iHeldMs.load();
            return held ? held : QDateTime::currentMSecsSinceEpoch();
        });
        QAction* start = m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"));
        QVERIFY(start);
        m_pWindow->OnUpdateTimer();
        QVERIFY(start->isEnabled());
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        connect(
            m_pWindow->MainThread(), &ZMMainThread::send, this,
            [this](ZMMainThreadStage stage, ZMMainThread*) {
                if (stage == ZMStageStatistics)
                    ++m_iCycles;
            },
            Qt::DirectConnection);
        QTRY_VERIFY(m_pWindow->MainThread()->Stage() >= ZMStageDriversRead);

        // On the system's clock the value moves by itself.
        QList<double> moved;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2 * zm_e2e::kPeriodMs && moved.size() < 3) {
            QTest::qWait(40);
            if (!moved.contains(value()))
                moved.append(value());
        }
        QVERIFY2(moved.size() >= 3,
                 qPrintable(QStringLiteral("only %1 values in two periods").arg(moved.size())));

        // The clock held at each eighth of the period in turn, over two periods: two whole
        // cycles after each step the variable has the generator's value and the element its own.
        struct Look
        {
            double value;
            QImage picture;
        };
        QList<Look> looks;
        const qint64 base = QDateTime::currentMSecsSinceEpoch();
        for (int step = 0; step < 16; ++step) {
            m_iHeldMs = base + step * zm_e2e::kPeriodMs / 8;
            const int cycles = m_iCycles;
            QTRY_VERIFY(m_iCycles >= cycles + 2);
            const QImage picture = shownElement();
            QVERIFY(!picture.isNull());
            looks.append({value(), picture});
            if (step < 8)
                m_pWindow->grab().save(QStringLiteral(ZM_E2E_DIR "/rtm_%1_running.png")
                                           .arg(2 + step, 2, 10, QLatin1Char('0')));
        }
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);

        // The sine's eighths reach from near its trough to near its crest.
        const auto [lowest, highest] =
            std::minmax_element(looks.begin(), looks.end(),
                                [](const Look& a, const Look& b) { return a.value < b.value; });
        QVERIFY2(
            lowest->value <= 2 && highest->value >= 8,
            qPrintable(QStringLiteral("from %1 to %2").arg(lowest->value).arg(highest->value)));
        for (int i = 0; i < looks.size(); ++i) {
            const Look& a = looks[i];
            QVERIFY2(ink(a.picture) >= kNumberDrawn,
                     qPrintable(QStringLiteral("no number drawn at %1").arg(a.value)));
            for (int j = i + 1; j < looks.size(); ++j) {
                const Look& b = looks[j];
                const QString seen = QStringLiteral("looks %1 and %2 at the values %3 and %4")
                                         .arg(i)
                                         .arg(j)
                                         .arg(a.value)
                                         .arg(b.value);
                if (a.value == b.value)
                    QVERIFY2(a.picture == b.picture, qPrintable(seen + ": not the same picture"));
                else
                    QVERIFY2(clearlyDifferent(a.picture, b.picture) >= kOtherNumber,
                             qPrintable(seen + ": hardly told apart"));
            }
        }
    }

    // The pump station example polls its simulator over Modbus TCP: the tank level arrives in
    // whole percent, as the simulator serves it, and moves (the simulator fills the tank by 1 %
    // every half second). The simulator serves on a port of this test's own, to which the
    // driver's connections are led: another run of the example may serve on the example's port.
    void thePumpStationPollsItsSimulatedDevice()
    {
        const int port = zm_test::FreeLoopbackPort();
        QVERIFY(port != 0);
        QProcess simulator;
        QVERIFY(zm_e2e::startPumpStationSimulator(simulator, 30, port));
        m_pWindow->DoProjectOpen(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(zm_test::ElementNamed(
            *m_pWindow->Core()->GetDrivers(), QStringLiteral("Pump controller")));
        QVERIFY(driver);
        driver->GetSettings().setPort1(port);
        driver->GetSettings().setPort2(port);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        const auto level = [this]() { return value(QStringLiteral("Level")); };
        QTRY_VERIFY_WITH_TIMEOUT(level() > 0, zm_test::Scaled(10000));
        const double first = level();
        QVERIFY2(first >= 1 && first <= 100 && std::trunc(first) == first,
                 qPrintable(QString::number(first, 'g', 17)));
        QTRY_VERIFY_WITH_TIMEOUT(level() != first, zm_test::Scaled(10000));
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_pump_station_running.png"));
        m_pWindow->DoStartStop();
        simulator.kill();
        simulator.waitForFinished();
    }
};

QTEST_MAIN(FirstProjectRtmTest)
#include "tst_e2e_first_project_rtm.moc"
