// The runtime's ventilation duct elements painting a screen of 1,600 items (100 of each of the
// sixteen kinds, 60 x 60 each) through the items' own paint, beside the yardstick of as many flat
// rectangles of the same size painted the same way in the same run.

#include "screens/graphics_items/zm_ventilation_graphics_items_rtm.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"

#include "bench/zm_bench_screen_items.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

constexpr int kItems = 1600;

// Items of 60 x 60 on a grid of 38 columns.
struct Screen : zm_bench::ScreenItems
{
    template <class TypeOf>
    explicit Screen(TypeOf typeOf)
        : ScreenItems(kItems, 5000, typeOf,
                      [](int i) { return QRectF((i % 38) * 62, (i / 38) * 62, 60, 60); })
    {
    }
};

QApplication& application()
{
    return zm_bench::Application("bench_zm_ventilation_items");
}

template <class TypeOf> void PaintScreen(benchmark::State& state, TypeOf typeOf)
{
    application();
    Screen screen(typeOf);
    QImage image(38 * 62, 43 * 62, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (QGraphicsItem* item : screen.items) {
            painter.save();
            painter.translate(item->pos());
            item->paint(&painter, nullptr, nullptr);
            painter.restore();
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void PaintVentilationElements(benchmark::State& state)
{
    PaintScreen(state, [](int i) { return 1700 + i % 16; });
}

// The yardstick: as many filled rectangles of the same size.
void PaintRectangles(benchmark::State& state)
{
    PaintScreen(state, [](int) { return 200; });
}

} // namespace

BENCHMARK(PaintRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintVentilationElements)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
