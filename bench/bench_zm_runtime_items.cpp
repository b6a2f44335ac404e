// The runtime's screen items painting a screen of 1,000 items (500 rectangles, 500 value
// texts): through the items' own paint, which takes each element's settings read lock and finds
// its settings through the holder, beside the yardstick of the same painting routines called on
// the same settings directly; and the items' paint while a writer thread keeps writing linked
// fields under the write lock, as the binding does in the screen read stage. Each checks what it
// painted, else it fails: the factory made every item of its kind, the image holds a painting,
// and the items paint the same pixels as the routines called directly.

#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"
#include "screens/graphics_items/zm_text_graphics_items_rtm.h"

#include "core/base/zm_core_id_container.h"
#include "bench/zm_bench_screen_items.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kItems = 1000;

// Rectangles and value texts in turn, 38 x 23 on a grid of 25 columns.
struct Screen : zm_bench::ScreenItems
{
    Screen()
        : ScreenItems(
              kItems, 1000, [](int i) { return i % 2 ? 11 : 200; },
              [](int i) { return QRectF((i % 25) * 40, (i / 25) * 25, 38, 23); })
    {
    }
};

QApplication& application()
{
    return zm_bench::Application("bench_zm_runtime_items");
}

constexpr QRgb kBackground = 0; // transparent

QImage cleared()
{
    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    return image;
}

void paintItems(QPainter& painter, Screen& screen)
{
    for (QGraphicsItem* item : screen.items)
        item->paint(&painter, nullptr, nullptr);
}

void paintDirectly(QPainter& painter, Screen& screen)
{
    for (int i = 0; i < kItems; ++i) {
        const ZMItemPaintFrame frame{screen.items[i]->boundingRect(), false, false};
        if (i % 2) {
            const auto& s = screen.settings<ZMTextSettings_Heading2>(i);
            benchmark::DoNotOptimize(zm_text_paint::PaintPanelText(
                &painter, s, frame, zm_text_paint::NumberText(s.Value(), s.Format())));
        } else {
            benchmark::DoNotOptimize(zm_flat_figures_paint::PaintRectangle(
                &painter, screen.settings<ZMFlatFiguresSettings>(i), frame));
        }
    }
}

// The items are real ones, the loop painted, and (sameAsDirect) one painting through the items
// gives the pixels of one through the routines.
void checkPainting(benchmark::State& state, Screen& screen, const QImage& painted,
                   bool sameAsDirect)
{
    if (!zm_bench::Check(state, screen.Placeholders() == 0,
                         std::to_string(screen.Placeholders()) + " items are placeholders") ||
        !zm_bench::Check(state, zm_bench::Painted(painted, painted.rect(), kBackground),
                         "nothing was painted"))
        return;
    if (!sameAsDirect)
        return;
    QImage throughItems = cleared(), direct = cleared();
    {
        QPainter painter(&throughItems);
        paintItems(painter, screen);
    }
    {
        QPainter painter(&direct);
        paintDirectly(painter, screen);
    }
    zm_bench::Check(state, throughItems == direct,
                    "the items paint otherwise than the routines called directly");
}

void PaintThroughItems(benchmark::State& state)
{
    application();
    Screen screen;
    QImage image = cleared();
    for (auto _ : state) {
        QPainter painter(&image);
        paintItems(painter, screen);
    }
    checkPainting(state, screen, image, true);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void PaintRoutinesDirectly(benchmark::State& state)
{
    application();
    Screen screen;
    QImage image = cleared();
    for (auto _ : state) {
        QPainter painter(&image);
        paintDirectly(painter, screen);
    }
    checkPainting(state, screen, image, false);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void PaintThroughItemsWhileBinding(benchmark::State& state)
{
    application();
    Screen screen;
    std::atomic<bool> stop{false};
    std::atomic<long> written{0};
    std::thread writer([&] {
        for (double v = 0; !stop; v += 1) {
            for (int i = 1; i < kItems && !stop; i += 2) {
                auto* holder =
                    dynamic_cast<ZMScreenBaseGraphicsItemElement*>(screen.elements[i].get());
                const auto lock = holder->SettingsWriteLock();
                screen.settings<ZMTextSettings_Heading2>(i).setValue(v);
                ++written;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QImage image = cleared();
    for (auto _ : state) {
        QPainter painter(&image);
        paintItems(painter, screen);
    }
    stop = true;
    writer.join();
    checkPainting(state, screen, image, false);
    zm_bench::Check(state, written > 0, "the writer wrote no field");
    state.SetItemsProcessed(state.iterations() * kItems);
}

BENCHMARK(PaintRoutinesDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintThroughItems)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintThroughItemsWhileBinding)->Unit(benchmark::kMillisecond);

} // namespace

ZM_BENCHMARK_MAIN()
