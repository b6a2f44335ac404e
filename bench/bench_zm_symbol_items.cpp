// The runtime's symbol families painting a screen of 60 x 60 items through the items' own paint:
// the electrical symbols (100 of each of the nineteen kinds) and the ventilation duct elements
// (100 of each of the sixteen kinds), beside the yardstick of as many flat rectangles of the
// same size painted the same way in the same run. Each fails unless the factory made every item
// of its kind (no placeholder for an unknown type) and every item painted inside its own cell.

#include "screens/graphics_items/zm_electrical_graphics_items_rtm.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"
#include "screens/graphics_items/zm_ventilation_graphics_items_rtm.h"

#include "bench/zm_bench_screen_items.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <string>

namespace {

constexpr int kColumns = 38;

// count items of 60 x 60 on a grid of 38 columns, painted once per iteration.
template <class TypeOf> void PaintScreen(benchmark::State& state, int count, TypeOf typeOf)
{
    zm_bench::Application("bench_zm_symbol_items");
    zm_bench::ScreenItems screen(count, 5000, typeOf, [](int i) {
        return QRectF((i % kColumns) * 62, (i / kColumns) * 62, 60, 60);
    });
    QImage image(kColumns * 62, (count / kColumns + 1) * 62, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    for (auto _ : state) {
        QPainter painter(&image);
        for (QGraphicsItem* item : screen.items) {
            painter.save();
            painter.translate(item->pos());
            item->paint(&painter, nullptr, nullptr);
            painter.restore();
        }
    }
    int unpainted = 0;
    for (QGraphicsItem* item : screen.items)
        unpainted += !zm_bench::Painted(image, QRectF(item->pos(), QSizeF(60, 60)).toRect(), 0);
    if (zm_bench::Check(state, screen.Placeholders() == 0,
                        std::to_string(screen.Placeholders()) + " items are placeholders"))
        zm_bench::Check(state, unpainted == 0,
                        std::to_string(unpainted) + " items painted nothing in their cell");
    state.SetItemsProcessed(state.iterations() * count);
}

void PaintElectricalSymbols(benchmark::State& state)
{
    PaintScreen(state, 1900, [](int i) { return 1600 + i % 19; });
}

void PaintVentilationElements(benchmark::State& state)
{
    PaintScreen(state, 1600, [](int i) { return 1700 + i % 16; });
}

// The yardstick: filled rectangles of the same size, as many as the larger family.
void PaintRectangles(benchmark::State& state)
{
    PaintScreen(state, 1900, [](int) { return 200; });
}

} // namespace

BENCHMARK(PaintRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintElectricalSymbols)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintVentilationElements)->Unit(benchmark::kMillisecond);

ZM_BENCHMARK_MAIN()
