// The runtime's electrical symbols painting a screen of 1,900 items (100 of each of the nineteen
// kinds, 60 x 60 each) through the items' own paint, beside the yardstick of as many flat
// rectangles of the same size painted the same way in the same run.

#include "screens/graphics_items/zm_electrical_graphics_items_rtm.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

constexpr int kItems = 1900;

struct Screen
{
    std::vector<std::unique_ptr<ZMCoreBaseElement>> elements;
    std::vector<QGraphicsItem*> items;

    // typeOf(i) is the element type of item i.
    template <class TypeOf> explicit Screen(TypeOf typeOf)
    {
        for (int i = 0; i < kItems; ++i) {
            const int typeId = typeOf(i);
            elements.emplace_back(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                nullptr, ZMElementType::Screen_Graphics_Item, 5000 + i, QStringLiteral("I"), typeId,
                QString(), false));
            auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(elements.back().get());
            IZMScreenBaseGraphicsItemInterface* item =
                ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr);
            item->setHolder(holder);
            item->setRect(QRectF((i % 38) * 62, (i / 38) * 62, 60, 60));
            holder->SetGraphicsElement(item);
            items.push_back(item->GetGraphicsItem());
        }
    }
    ~Screen()
    {
        for (size_t i = 0; i < items.size(); ++i) {
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(elements[i].get())
                ->SetGraphicsElement(nullptr);
            delete items[i];
        }
        elements.clear();
    }
};

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_zm_electrical_items";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

template <class TypeOf> void PaintScreen(benchmark::State& state, TypeOf typeOf)
{
    application();
    Screen screen(typeOf);
    QImage image(38 * 62, 50 * 62, QImage::Format_ARGB32_Premultiplied);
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

void PaintElectricalSymbols(benchmark::State& state)
{
    PaintScreen(state, [](int i) { return 1600 + i % 19; });
}

// The yardstick: as many filled rectangles of the same size.
void PaintRectangles(benchmark::State& state)
{
    PaintScreen(state, [](int) { return 200; });
}

} // namespace

BENCHMARK(PaintRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintElectricalSymbols)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
