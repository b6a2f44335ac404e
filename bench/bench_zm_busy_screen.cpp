// A busy screen as the runtime shows it, beside a plain Qt scene in the same run: 1,000 real
// heading-and-value text items, each with its value linked to one of ten variables that all take
// a new value every cycle, in a view set up as the runtime's screen view. One cycle is the worker's
// part (the screen's read stage: binding, trust, repaint requests) and the GUI thread's part (the
// queued requests served and the view repainted, until the viewport has painted). The yardstick
// is a QGraphicsView of the same size and flags holding, for every item, a framed rectangle with a
// heading and a value QGraphicsSimpleTextItem in the same places, whose value texts are set anew
// every cycle on the GUI thread. Both are measured in turn within every iteration (thread CPU
// time), so a moment of load falls on both.
// Counters: medians over the iterations of the GUI thread's ms per cycle for each, of their
// ratio, and of the worker's ms per cycle the screen adds (the read stage). The benchmark fails
// unless both views painted in every cycle and, once the loop has ended, every text of both holds
// its variable's last value and the runtime's items show it as current.

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "bench/zm_bench_busy_screen.h"
#include "bench/zm_bench_screen_items.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include "bench/zm_bench_main.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>

#include <algorithm>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using T = ZMElementType;
constexpr int kItems = 1000;
constexpr int kVariables = 10;
constexpr int kHeadingAndValue = 18;

QRectF rectOf(int i)
{
    return QRectF((i % 25) * 40, (i / 25) * 25, 38, 23);
}

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A view set up as the runtime's screen view, shown on the offscreen platform.
struct View
{
    View()
    {
        scene.setSceneRect(0, 0, 1000, 1000);
        zm_bench::SetUpAsScreenView(view);
        view.resize(1030, 1030);
        view.viewport()->installEventFilter(&counter);
    }
    void show()
    {
        view.show();
        serve();
    }
    // Serves the GUI thread's queue until the viewport painted (bounded: a cycle that does not
    // paint within the bound is measured as it is, and counted in unpainted).
    void serve()
    {
        const long before = counter.paints;
        for (int round = 0; round < 50 && counter.paints == before; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        unpainted += counter.paints == before;
    }
    long unpainted = 0;
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    zm_bench::PaintCounter counter;
};

// The runtime's screen: elements of the real factory, their runtime items in the view.
struct RuntimeScreen : zm_bench::ScreenWithVariables
{
    RuntimeScreen() : ScreenWithVariables("bench_zm_busy_screen", kVariables)
    {
        for (int i = 0; i < kItems; ++i) {
            ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                screen.get(), T::Screen_Graphics_Item, kHeadingAndValue, QString());
            screen->Add(element);
            auto* text =
                dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                    element);
            LinkRecord record;
            record.self_id = text->GetID();
            record.external_id = owners[static_cast<std::size_t>(i % kVariables)]->GetID();
            record.link_type = ZMLinkType::property;
            record.direction = tdIN;
            bool ok = false;
            auto& settings = text->GetSettings();
            auto field = attributes::GetValue<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(
                &settings, QStringLiteral("Value | Value"), &ok);
            field.GetLinkRecords().append(record);
            attributes::SetValue<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(
                &settings, QStringLiteral("Value | Value"), field, &ok);
            if (!ok)
                throw std::runtime_error("the value field of a heading-and-value text takes no "
                                         "link: see the field's registry name");
            IZMScreenBaseGraphicsItemInterface* item =
                ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(kHeadingAndValue, QString(), {},
                                                                   nullptr);
            item->setHolder(text);
            item->setRect(rectOf(i));
            text->SetGraphicsElement(item);
            items.push_back(item->GetGraphicsItem());
            view.scene.addItem(items.back());
            texts.push_back(text);
        }
        view.show();
    }
    ~RuntimeScreen()
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            view.scene.removeItem(items[i]);
            texts[i]->SetGraphicsElement(nullptr);
            delete items[i];
        }
    }
    // Every variable takes a new value (so every value text changes).
    void advance(long cycle) { ScreenWithVariables::advance(cycle, 0.5); }
    void read() { screen->ExecuteThreadRead(nullptr); }

    View view;
    std::vector<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*> texts;
    std::vector<QGraphicsItem*> items;
};

// What item i's value text shows in the given cycle.
double valueAt(long cycle, int i)
{
    return double((cycle + i % kVariables) % 10) + 0.5;
}

// The yardstick: plain Qt items with the same layout, look and texts.
struct PlainScreen
{
    PlainScreen() : values(zm_bench::AddPlainTexts(view.scene, kItems, rectOf)) { view.show(); }
    void set(long cycle)
    {
        for (int i = 0; i < kItems; ++i)
            values[static_cast<std::size_t>(i)]->setText(QString::number(valueAt(cycle, i)));
    }
    View view;
    std::vector<QGraphicsSimpleTextItem*> values;
};

void BM_BusyScreen_BesidePlainScene(benchmark::State& state)
{
    zm_bench::Application("bench_zm_busy_screen");
    RuntimeScreen runtime;
    PlainScreen plain;
    long cycle = 0;
    std::vector<double> runtimeGui, plainGui, ratios, worker;
    runtime.view.unpainted = plain.view.unpainted = 0; // the cycles' paints alone
    for (auto _ : state) {
        ++cycle;
        runtime.advance(cycle);
        double t0 = threadMs();
        runtime.read();
        double t1 = threadMs();
        runtime.view.serve();
        double t2 = threadMs();
        plain.set(cycle);
        plain.view.serve();
        double t3 = threadMs();
        worker.push_back(t1 - t0);
        runtimeGui.push_back(t2 - t1);
        plainGui.push_back(t3 - t2);
        ratios.push_back((t2 - t1) / std::max(t3 - t2, 1e-6));
    }
    if (runtime.items.front()->graphicsEffect())
        zm_bench::Fail(state, "the items show their values as not current: the variables' "
                              "values must be good for the figures to hold");
    int wrong = 0;
    for (int i = 0; i < kItems; ++i) {
        const auto at = static_cast<std::size_t>(i);
        wrong += runtime.texts[at]->GetSettings().m_Value.m_Value != valueAt(cycle, i) ||
                 plain.values[at]->text() != QString::number(valueAt(cycle, i));
    }
    zm_bench::Check(state, runtime.view.unpainted == 0 && plain.view.unpainted == 0,
                    std::to_string(runtime.view.unpainted) + " cycles of the runtime's view and " +
                        std::to_string(plain.view.unpainted) + " of the plain one painted nothing");
    zm_bench::Check(state, wrong == 0,
                    std::to_string(wrong) + " texts do not hold their variable's last value");
    state.counters["runtime_gui_ms"] = median(runtimeGui);
    state.counters["plain_gui_ms"] = median(plainGui);
    state.counters["gui_ratio"] = median(ratios);
    state.counters["worker_added_ms"] = median(worker);
    state.counters["runtime_gui_pct_of_200ms"] = median(runtimeGui) / 2.0;
}
BENCHMARK(BM_BusyScreen_BesidePlainScene)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

ZM_BENCHMARK_MAIN()
