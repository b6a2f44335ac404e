// The runtime half of the manual's chapter "Trends and archives", in the runtime's real main
// window: the project the development environment's half exported (tst_e2e_trends_ide) opens
// with the administrator's login and File > Start starts it; the chart on the start screen then
// draws the variable's sine as its first curve, from near 0 to near 10, and goes on drawing it.

#include "zm_rtm/mainwindow.h"

#include "chart/zm_graphics_chart_widget.h"
#include "core/elements/zm_core_screen_element.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/e2e/zm_e2e_trends.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QAction>
#include <QGraphicsView>
#include <QTest>
#include <QXYSeries>

#include <algorithm>

namespace {

QString runtimeFile()
{
    return QStringLiteral(ZM_E2E_DIR "/") + zm_e2e::trends::kRuntimeFile;
}

} // namespace

class TrendsRtmTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    // The chart the start screen shows, or null.
    ZMGraphicsChartWidget* shownChart() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMCoreScreenElement* screen = area ? area->CurrentScreen() : nullptr;
        ZMScreenEditorScreenWidget* widget = screen ? area->GetScreen(screen) : nullptr;
        if (!widget || !widget->getView()->scene())
            return nullptr;
        for (QGraphicsItem* item : widget->getView()->scene()->items()) {
            if (auto* holder = dynamic_cast<ZMGraphicsGeneralWidgetItem*>(item)) {
                if (auto* chart = dynamic_cast<ZMGraphicsChartWidget*>(holder->graphicsWidget()))
                    return chart;
            }
        }
        return nullptr;
    }

    // The values the first curve draws now.
    static QList<qreal> drawn(ZMGraphicsChartWidget* chart)
    {
        QList<qreal> values;
        if (chart->series().isEmpty())
            return values;
        for (const QPointF& point : chart->series().first()->pointsVector())
            values << point.y();
        return values;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(runtimeFile()),
                 "the development environment's half has not exported the project");
        openWindow(1300, 950);
    }

    void cleanupTestCase() { closeWindow(); }

    void theChartDrawsTheVariablesSineOnceStarted()
    {
        zm_e2e::LoginAnswers login({{QStringLiteral("admin"), QLatin1String(zm_e2e::kPassword)}});
        m_pWindow->DoProjectOpen(runtimeFile());
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        ZMGraphicsChartWidget* chart = shownChart();
        QVERIFY(chart);
        QVERIFY(drawn(chart).isEmpty());

        m_pWindow->OnUpdateTimer();
        QAction* start = m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"));
        QVERIFY(start && start->isEnabled());
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_COMPARE(chart->series().size(), 1);
        // The sine's whole numbers, from its trough to its crest, within a few of its periods.
        const auto spread = [&] {
            const QList<qreal> values = drawn(chart);
            if (values.isEmpty())
                return false;
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            return *low <= 1 && *high >= 9;
        };
        QTRY_VERIFY_WITH_TIMEOUT(spread(), zm_test::Scaled(20000));
        const int points = drawn(chart).size();
        QTRY_VERIFY_WITH_TIMEOUT(drawn(chart).size() > points, zm_test::Scaled(10000));
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_trends_running.png"));
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }
};

QTEST_MAIN(TrendsRtmTest)
#include "tst_e2e_trends_rtm.moc"
