// The two screen widgets on their hot paths: an event-log update of 10,000 records (snapshot,
// model reset and the table's re-read of what it shows), a trend chart of 8 curves of 500
// points each redrawn once per cycle, and the cycle's read of those 8 curves (each samples its
// variable, appends to its full buffer and hands its list over) beside its yardstick, the same
// list work without the link, the variable and the lock. Each checks what it made once its loop
// has ended, else it fails: the table shows every record, every curve's series holds its points,
// and every curve handed over a full list ending with the variable's last value.

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "zm_common/values/zm_converters_helper.h"

#include "bench/zm_bench_event_log.h"
#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QtCharts/QXYSeries>

#include <string>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_zm_widgets";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_EventLogUpdate(benchmark::State& state)
{
    application();
    zm_bench::ListLog log;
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
    const int rows = widget.currentModel()->rowCount();
    zm_bench::Check(state, rows == state.range(0),
                    "the table shows " + std::to_string(rows) + " records, not " +
                        std::to_string(state.range(0)));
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
    int wrong = widget.series().size() == kCurves ? 0 : kCurves;
    for (int c = 0; c < widget.series().size(); ++c) {
        const QtCharts::QXYSeries* series = widget.series()[c];
        wrong += series->count() != points.size() || series->at(0).y() != c;
    }
    zm_bench::Check(state, wrong == 0,
                    std::to_string(wrong) + " of " + std::to_string(kCurves) +
                        " curves do not show their points");
    widget.setHolder(nullptr);
}
BENCHMARK(BM_ChartRedraw)->Unit(benchmark::kMillisecond);

// Takes every hand-over, as the widget's SafeUpdate does: one list assignment.
struct Taker : IZMChartPointsReceiver
{
    void SafeUpdate(int index, const QList<QPointF>& points) override { last[index & 7] = points; }
    QList<QPointF> last[8];

    // Every curve handed over a full list whose newest point has the value y.
    void check(benchmark::State& state, int size, double y) const
    {
        int wrong = 0;
        for (const QList<QPointF>& list : last)
            wrong += list.size() != size || list.isEmpty() || list.last().y() != y;
        zm_bench::Check(state, wrong == 0,
                        std::to_string(wrong) + " curves handed over another list");
    }
};

void BM_ChartCurvesRead(benchmark::State& state)
{
    constexpr int kCurves = 8;
    ZMWidgetSettingsGraphicsItemElement<ZMChartSettings> element(
        nullptr, ZMElementType::Screen_Graphics_Item, 1, QStringLiteral("chart"), 2700, QString());
    ZMChartSettings& settings = element.GetSettings();
    auto& curves = settings.GetCurvesContainer()->GetCurvesSettings();
    while (curves.size() < kCurves)
        curves << ZMCurveSettings_sp::create(curves.size(), settings.m_iBuffer);
    std::unique_ptr<ZMCoreBaseElement> variable(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Channel, -1, QString()));
    auto* value = dynamic_cast<ZMCoreVariableElement*>(variable.get());
    value->GetSettings().setDimension(dtLREAL);
    value->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    const QString params = ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtLREAL, ZMProcessing::No, QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("0=0"));
    for (const ZMCurveSettings_sp& curve : curves)
        curve->getLink()->AddLink(element.GetID(), value->GetID(), ZMLinkType::property, tdIN,
                                  dtLREAL, false, curve->LinkSubname(), params, QString(), true);
    Taker taker;
    settings.PointsSlot()->receiver = &taker;
    settings.ResetCurves(0);
    CZMData data;
    value->getData(data, true);
    qint64 now = 0;
    for (int i = 0; i < 500; ++i) { // full buffers, as in a running chart
        data.init_from_double(i);
        value->setData(data, true, true, true);
        settings.SampleCurves(now += 200);
    }
    double set = 0;
    for (auto _ : state) {
        set = double(now);
        data.init_from_double(set);
        value->setData(data, true, true, true);
        settings.SampleCurves(now += 200);
    }
    taker.check(state, 500, set);
    settings.PointsSlot()->receiver = nullptr;
}
BENCHMARK(BM_ChartCurvesRead)->Unit(benchmark::kMicrosecond);

// The yardstick: per curve one point appended to a full list of 500, the oldest dropped, the
// list handed over; no link, variable, converter or lock.
void BM_ChartCurvesReadYardstick(benchmark::State& state)
{
    constexpr int kCurves = 8;
    QList<QPointF> lists[kCurves];
    for (QList<QPointF>& list : lists)
        for (int i = 0; i < 500; ++i)
            list << QPointF(i, i);
    Taker taker;
    double now = 0;
    for (auto _ : state) {
        now += 200;
        for (int c = 0; c < kCurves; ++c) {
            lists[c].append(QPointF(now, now));
            lists[c].erase(lists[c].begin());
            taker.SafeUpdate(c, lists[c]);
        }
    }
    taker.check(state, 500, now);
}
BENCHMARK(BM_ChartCurvesReadYardstick)->Unit(benchmark::kMicrosecond);

} // namespace

ZM_BENCHMARK_MAIN()
