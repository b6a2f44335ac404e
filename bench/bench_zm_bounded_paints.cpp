// The paints whose cost a stored number or a screen's geometry could make grow without end, each
// beside its yardstick in the same run, into a screen-sized image:
// - a Z-shutter of 1000 x 1000 with 32 and 1024 slats, beside the X-shutter of the same size and
//   count;
// - a broken line with labels of 1000 points strewn over an item of 8192 x 8192, a mark at every
//   pixel of its length, beside the same broken line without marks;
// - an event log of 1000 x 1000 with 10,000 records turned by 45 degrees, beside the same log
//   unturned.
// Each fails unless its paint drew something in its image.

#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items_settings/zm_ventilation_settings.h"

#include "bench/zm_bench_event_log.h"
#include "bench/zm_bench_screen_items.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <string>

namespace {

constexpr QSize kScreen(1600, 1000);

// Paints item once per iteration into a screen-sized image, its own turn applied; fails when
// nothing was painted.
void PaintItem(benchmark::State& state, QGraphicsItem* item)
{
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setTransform(item->sceneTransform());
        item->paint(&painter, nullptr, nullptr);
    }
    zm_bench::Check(state, zm_bench::Painted(image, image.rect(), 0), "nothing was painted");
}

// A shutter of kind 1702 (X) or 1708 (Z) of 1000 x 1000 with range(0) slats.
void PaintShutter(benchmark::State& state, int kind)
{
    zm_bench::Application("bench_zm_bounded_paints");
    zm_bench::ScreenItems screen(
        1, 5000, [kind](int) { return kind; }, [](int) { return QRectF(0, 0, 1000, 1000); });
    auto& shutter = kind == 1708 ? static_cast<zm_ventilation_parts::Shutter&>(
                                       screen.settings<ZMVentilationSettings_Zshutter>(0))
                                 : screen.settings<ZMVentilationSettings_Xshutter>(0);
    shutter.SetShutterCount(double(state.range(0)));
    PaintItem(state, screen.items.front());
}

void PaintXShutter(benchmark::State& state)
{
    PaintShutter(state, 1702);
}

void PaintZShutter(benchmark::State& state)
{
    PaintShutter(state, 1708);
}

// A broken line (103) or one with labels (105) through 1000 points strewn over an item of
// 8192 x 8192; the marks one pixel apart.
template <class S> void PaintStrewnLine(benchmark::State& state, int kind)
{
    zm_bench::Application("bench_zm_bounded_paints");
    zm_bench::ScreenItems screen(
        1, 5000, [kind](int) { return kind; }, [](int) { return QRectF(0, 0, 8192, 8192); });
    S& line = screen.settings<S>(0);
    // Points strewn over the item by a fixed sequence, as a hand-edited file may hold them.
    QPolygonF points;
    unsigned seed = 1;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10001) / 100;
    };
    for (int i = 0; i < 1000; ++i)
        points << QPointF(next(), next());
    line.SetPolygon(points);
    if constexpr (std::is_same_v<S, ZMLinesSettings_BrokenLineWL>) {
        line.SetLabelsStyle(1);
        line.SetLabelsDistance(1);
    }
    PaintItem(state, screen.items.front());
}

void PaintBrokenLine(benchmark::State& state)
{
    PaintStrewnLine<ZMLinesSettings_BrokenLine>(state, 103);
}

void PaintBrokenLineWithLabels(benchmark::State& state)
{
    PaintStrewnLine<ZMLinesSettings_BrokenLineWL>(state, 105);
}

// An event log of 1000 x 1000 holding 10,000 records, turned by range(0) degrees in a scene
// drawn onto the screen-sized image.
void PaintEventLog(benchmark::State& state)
{
    zm_bench::Application("bench_zm_bounded_paints");
    zm_bench::ListLog log;
    for (int i = 0; i < 10000; ++i)
        log.records.records << ZMProtocolMessageItem(
            i, QStringLiteral("warning"), QStringLiteral("Tank %1: level above the limit").arg(i),
            QStringLiteral("Petrov P."), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(i),
            QStringLiteral("Tank %1").arg(i), QString());
    ZMProtocolLogSource::Install(&log);
    {
        QGraphicsScene scene;
        auto* widget = new ZMGraphicsProtocolWidget(nullptr);
        auto* item = new ZMGraphicsGeneralWidgetItem(widget, 2600, 1000, 1000);
        scene.addItem(item);
        item->resize(1000, 1000);
        item->setPos(800, -200);
        item->setRotation(double(state.range(0)));
        widget->OnUpdateModel();
        QCoreApplication::processEvents();
        QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        for (auto _ : state) {
            QPainter painter(&image);
            scene.render(&painter, QRectF(QPointF(), kScreen), QRectF(QPointF(), kScreen));
        }
        zm_bench::Check(state, zm_bench::Painted(image, image.rect(), 0), "nothing was painted");
    }
    ZMProtocolLogSource::Install(nullptr);
}

} // namespace

BENCHMARK(PaintXShutter)->Arg(32)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintZShutter)->Arg(32)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintBrokenLine)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintBrokenLineWithLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintEventLog)->Arg(0)->Arg(45)->Unit(benchmark::kMillisecond);

ZM_BENCHMARK_MAIN()
