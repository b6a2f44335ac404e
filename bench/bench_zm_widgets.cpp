// The two screen widgets on their hot paths: an event-log update of 10,000 records (snapshot,
// model reset and the table's re-read of what it shows), and a trend chart of 8 curves of 500
// points each redrawn once per cycle.

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "protocol/zm_graphics_protocol_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtCharts/QXYSeries>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_zm_widgets";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ListLog : public ZMProtocolLogSource
{
public:
    ZMProtocolRecords Snapshot() const override { return records; }
    bool Acknowledge(qint64, const QString&) override { return false; }
    bool IsRunning() const override { return true; }
    QString OperatorName() const override { return QString(); }
    ZMProtocolRecords records;
};

void BM_EventLogUpdate(benchmark::State& state)
{
    application();
    ListLog log;
    for (int i = 0; i < state.range(0); ++i)
        log.records.records << ZMProtocolMessageItem(
            i, QStringLiteral("warning"), QStringLiteral("Tank %1: level above the limit").arg(i),
            QStringLiteral("Petrov P."), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(i),
            QStringLiteral("Tank %1").arg(i), QString());
    ZMProtocolLogSource::Install(&log);
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(455, 180);
    widget.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        log.records.firstSerial++; // a new snapshot each time, as after a change
        widget.OnUpdateModel();
        QCoreApplication::processEvents();
    }
    ZMProtocolLogSource::Install(nullptr);
}
BENCHMARK(BM_EventLogUpdate)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ChartRedraw(benchmark::State& state)
{
    application();
    constexpr int kCurves = 8;
    ZMWidgetSettingsGraphicsItemElement<ZMChartSettings> element(
        nullptr, ZMElementType::Screen_Graphics_Item, 1, QStringLiteral("chart"), 2700, QString());
    ZMChartSettings& settings = element.GetSettings();
    auto& curves = settings.GetCurvesContainer()->GetCurvesSettings();
    while (curves.size() < kCurves)
        curves << ZMCurveSettings_sp::create(curves.size(), settings.m_iBuffer);
    ZMGraphicsChartWidget widget(nullptr);
    widget.setHolder(&element);
    widget.init();
    widget.resize(500, 270);
    widget.show();
    QCoreApplication::processEvents();
    QList<QPointF> points;
    const qint64 start = widget.Window().Start();
    for (int i = 0; i < 500; ++i)
        points << QPointF(double(start + i * 100), i % 100);
    for (auto _ : state) {
        for (int c = 0; c < kCurves; ++c) {
            points[0].setY(c); // a list of its own each cycle, as the curves make
            widget.SafeUpdate(c, points);
        }
        widget.OnSaveUpdate();
        widget.repaint();
    }
    widget.setHolder(nullptr);
}
BENCHMARK(BM_ChartRedraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
