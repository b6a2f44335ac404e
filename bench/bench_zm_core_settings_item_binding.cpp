// The screens' read stage (stage 5) of the runtime's cycle for a screen of 1,000 screen items
// whose linked fields change in every cycle: 500 heading-and-value texts (the value linked
// directly, the filling colour by a ten-entry value table) and 500 rectangles (the filling colour
// by the same table, the border colour by a comparison), each shown by a real rectangle item, so
// a cycle makes 1,500 conversions and 1,000 repaint requests. Beside it, in the same run:
//   - the yardstick: the same reads, results and writes computed directly, with the same locks
//     and one repaint request per changed item;
//   - the cycle's conversions alone, three ways: each link's own decoded converter (what the
//     binding uses), the converter entry points with their text-keyed cache, and the direct
//     computation.
// Counters: repaint requests queued per item and cycle (1 when requests merge), and the stage's
// share of a 200 ms recalculation period. Each checks its work once its loop has ended, else it
// fails: every item's fields hold what its variable's last value gives (computed directly) and
// repaints were asked for; every conversion gives the direct computation's result.

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "bench/zm_bench_screen_items.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_common/values/zm_link_converter.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QColor>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using T = ZMElementType;
constexpr int kItems = 1000;
constexpr int kVariables = 10;
constexpr double kPeriodNs = 200e6;

// Ten colours by key 0 to 9, the table's default for anything else.
const std::array<QColor, 10>& tableColours()
{
    static const std::array<QColor, 10> colours = [] {
        std::array<QColor, 10> c;
        for (int i = 0; i < 10; ++i)
            c[static_cast<std::size_t>(i)] = QColor(QRgb(0xFF000000u | (0x101010u * (i + 1))));
        return c;
    }();
    return colours;
}
const QColor kDefault(QRgb(0xFF000001u));
const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

// The table's colour of x (the default for anything but 0 to 9), and the comparison's.
QColor colourOf(double x)
{
    const int key = static_cast<int>(x);
    return x == key && key >= 0 && key < 10 ? tableColours()[static_cast<std::size_t>(key)]
                                            : kDefault;
}
QColor borderOf(double x)
{
    return x >= 5 ? kGreen : kRed;
}

QString tableText()
{
    QStringList entries;
    for (int i = 0; i < 10; ++i)
        entries << QStringLiteral("%1=%2").arg(i).arg(
            tableColours()[static_cast<std::size_t>(i)].name(QColor::HexArgb));
    return ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::Values, QString(),
                                                kDefault.name(QColor::HexArgb),
                                                entries.join(QLatin1Char(',')));
}
QString comparisonText()
{
    return ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtCOLOR, ZMProcessing::ValueMoreOrEqualConst, QStringLiteral("5"), QString(),
        QStringLiteral("1=#FF00FF00,0=#FFFF0000"));
}

LinkRecord inRecord(long self, long far, const QString& params)
{
    LinkRecord record;
    record.self_id = self;
    record.external_id = far;
    record.link_type = ZMLinkType::property;
    record.direction = tdIN;
    record.params = params;
    return record;
}

template <class S, class L> void addLink(S& settings, const char* name, const LinkRecord& record)
{
    bool ok = false;
    L field = attributes::GetValue<S, L>(&settings, QString::fromUtf8(name), &ok);
    field.GetLinkRecords().append(record);
    attributes::SetValue<S, L>(&settings, QString::fromUtf8(name), field, &ok);
}

// A rectangle item that counts the repaint requests it queues.
class CountingItem : public ZMScreenBaseGraphicsRectItem
{
public:
    CountingItem() : ZMScreenBaseGraphicsRectItem(nullptr, 200, 10, 10)
    {
        connect(
            this, &ZMScreenBaseGraphicsRectItem::onSafeUpdate, this, [this] { ++queued; },
            Qt::DirectConnection);
    }
    long queued = 0;
};

// The screen, its items and the variables they follow.
struct Screen : zm_bench::ScreenWithVariables
{
    Screen() : ScreenWithVariables("bench_zm_core_settings_item_binding", kVariables)
    {
        const QString table = tableText();
        const QString comparison = comparisonText();
        for (int i = 0; i < kItems; ++i) {
            const long far = owners[static_cast<std::size_t>(i % kVariables)]->GetID();
            ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                screen.get(), T::Screen_Graphics_Item, i % 2 ? 200 : 18, QString());
            screen->Add(element);
            if (auto* text = dynamic_cast<
                    ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                    element)) {
                addLink<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(
                    text->GetSettings(), "Value | Value", inRecord(text->GetID(), far, QString()));
                addLink<ZMTextSettings_HeadingAndValue, ZMLinkColor>(
                    text->GetSettings(), "Filling | Color", inRecord(text->GetID(), far, table));
                texts.push_back(text);
            } else if (auto* rect = dynamic_cast<
                           ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>*>(element)) {
                addLink<ZMFlatFiguresSettings, ZMLinkColor>(rect->GetSettings(), "Filling | Color",
                                                            inRecord(rect->GetID(), far, table));
                addLink<ZMFlatFiguresSettings, ZMLinkColor>(
                    rect->GetSettings(), "Border | Color",
                    inRecord(rect->GetID(), far, comparison));
                rects.push_back(rect);
            }
            auto item = std::make_unique<CountingItem>();
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element)->SetGraphicsElement(item.get());
            items.push_back(std::move(item));
        }
    }
    ~Screen()
    {
        for (const auto& child : std::as_const(*screen).GetChildren())
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data())
                ->SetGraphicsElement(nullptr);
        items.clear();
    }
    // Every variable takes a new value 0 to 9 (so every linked field changes).
    void advance() { ScreenWithVariables::advance(++cycle, 0.0); }
    // What the GUI thread does between two cycles: the queued repaint requests run.
    static void serveGui()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    long queued() const
    {
        long n = 0;
        for (const auto& item : items)
            n += item->queued;
        return n;
    }

    long cycle = 0;
    std::vector<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*> texts;
    std::vector<ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>*> rects;
    std::vector<std::unique_ptr<CountingItem>> items;
};

// Every item's fields hold what its variable's value gives, and the items asked for repaints.
void checkFields(benchmark::State& state, Screen& s, long queuedBefore)
{
    const auto valueOf = [&s](std::size_t item) {
        CZMData value(dtLREAL, zmdtValue, 0);
        s.variables[item % kVariables]->getData(value, true);
        return value.to_double();
    };
    int wrong = 0;
    for (std::size_t j = 0; j < s.texts.size(); ++j) {
        const double x = valueOf(2 * j);
        const auto& settings = s.texts[j]->GetSettings();
        wrong += settings.m_Value.m_Value != x || settings.m_FillingColor.m_Value != colourOf(x);
    }
    for (std::size_t j = 0; j < s.rects.size(); ++j) {
        const double x = valueOf(2 * j + 1);
        const auto& settings = s.rects[j]->GetSettings();
        wrong += settings.m_FillingColor.m_Value != colourOf(x) ||
                 settings.m_BorderColor.m_Value != borderOf(x);
    }
    zm_bench::Check(state, wrong == 0 && s.queued() > queuedBefore,
                    std::to_string(wrong) + " items do not show their variable's value; " +
                        std::to_string(s.queued() - queuedBefore) + " repaints asked for");
}

void reportCycle(benchmark::State& state, const Screen& s, long queuedBefore)
{
    const double cycles = static_cast<double>(state.iterations());
    state.counters["repaints_per_item_cycle"] =
        static_cast<double>(s.queued() - queuedBefore) / (cycles * kItems);
    // Seconds per cycle over 0.2 s, in percent: the invert of iterations * k per second.
    state.counters["share_of_200ms_pct"] =
        benchmark::Counter(kPeriodNs * 1e-9 / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Stage 5 as the cycle runs it: the screen's read with its stage mutex, every item element's
// binding, repaint request, rotation and item read.
void BM_Stage5_Binding(benchmark::State& state)
{
    Screen s;
    s.advance();
    s.screen->ExecuteThreadRead(nullptr); // first decoding of every link
    Screen::serveGui();
    const long before = s.queued();
    for (auto _ : state) {
        state.PauseTiming();
        s.advance();
        Screen::serveGui();
        state.ResumeTiming();
        s.screen->ExecuteThreadRead(nullptr);
    }
    checkFields(state, s, before);
    reportCycle(state, s, before);
}
BENCHMARK(BM_Stage5_Binding)->Unit(benchmark::kMicrosecond);

// The yardstick: for every item the far values read as the binding reads them, the results
// computed in code, written straight into the fields under the settings write lock when they
// differ, one repaint request per changed item under the item lock.
void BM_Stage5_Direct(benchmark::State& state)
{
    Screen s;
    const auto farOf = [&s](std::size_t i) { return s.variables[i % kVariables]; };
    const long before = s.queued();
    for (auto _ : state) {
        state.PauseTiming();
        s.advance();
        Screen::serveGui();
        state.ResumeTiming();
        std::size_t index = 0;
        for (auto* text : s.texts) {
            CZMData value(dtUSINT, zmdtValue, 0);
            farOf(2 * index++)->getData(value, true);
            auto& settings = text->GetSettings();
            const double x = value.to_double();
            bool changed = false;
            {
                const auto lock = text->SettingsWriteLock();
                if (settings.m_Value.m_Value != x) {
                    settings.m_Value.m_Value = x;
                    changed = true;
                }
                const QColor c = colourOf(x);
                if (settings.m_FillingColor.m_Value != c) {
                    settings.m_FillingColor.m_Value = c;
                    changed = true;
                }
            }
            if (changed)
                if (const auto item = text->LockGraphicsElement())
                    item->SafeUpdate(std::any());
        }
        index = 0;
        for (auto* rect : s.rects) {
            CZMData value(dtUSINT, zmdtValue, 0);
            farOf(2 * index++ + 1)->getData(value, true);
            auto& settings = rect->GetSettings();
            const double x = value.to_double();
            bool changed = false;
            {
                const auto lock = rect->SettingsWriteLock();
                const QColor fill = colourOf(x);
                if (settings.m_FillingColor.m_Value != fill) {
                    settings.m_FillingColor.m_Value = fill;
                    changed = true;
                }
                const QColor border = borderOf(x);
                if (settings.m_BorderColor.m_Value != border) {
                    settings.m_BorderColor.m_Value = border;
                    changed = true;
                }
            }
            if (changed)
                if (const auto item = rect->LockGraphicsElement())
                    item->SafeUpdate(std::any());
        }
        benchmark::ClobberMemory();
    }
    checkFields(state, s, before);
    reportCycle(state, s, before);
}
BENCHMARK(BM_Stage5_Direct)->Unit(benchmark::kMicrosecond);

// --- The cycle's 1,500 conversions alone, over the same values.

struct Conversions
{
    Conversions()
    {
        for (int i = 0; i < kItems; ++i)
            values.emplace_back(dtLREAL, zmdtValue, double(i % 10));
    }
    std::vector<CZMData> values;
    QString table = tableText();
    QString comparison = comparisonText();
};

// The three results a conversion of item i's value must give: fill, border, number.
struct Converted
{
    QColor fill;
    QColor border;
    double number = 0;
};

// Checks convert(i) against the direct computation for every item.
template <class Convert>
void checkConversions(benchmark::State& state, const Conversions& c, Convert convert)
{
    int wrong = 0;
    for (int i = 0; i < kItems; ++i) {
        const double x = c.values[static_cast<std::size_t>(i)].to_double();
        const Converted got = convert(i);
        wrong += got.fill != colourOf(x) || (i % 2 ? got.border != borderOf(x) : got.number != x);
    }
    zm_bench::Check(state, wrong == 0,
                    std::to_string(wrong) + " items converted otherwise than directly");
}

void BM_Conversions_LinkConverter(benchmark::State& state)
{
    Conversions c;
    std::vector<ZMLinkConverter<QColor>> fills(kItems), borders(kItems / 2);
    std::vector<ZMLinkConverter<Zm::double_t>> numbers(kItems / 2);
    const QColor present;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            const CZMData& v = c.values[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(
                fills[static_cast<std::size_t>(i)].Convert(v.dimension, v, c.table, present));
            if (i % 2)
                benchmark::DoNotOptimize(borders[static_cast<std::size_t>(i / 2)].Convert(
                    v.dimension, v, c.comparison, present));
            else
                benchmark::DoNotOptimize(numbers[static_cast<std::size_t>(i / 2)].Convert(
                    v.dimension, v, QString(), 0.0));
        }
    }
    checkConversions(state, c, [&](int i) {
        const CZMData& v = c.values[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(i / 2);
        Converted got;
        got.fill = fills[static_cast<std::size_t>(i)].Convert(v.dimension, v, c.table, present);
        if (i % 2)
            got.border = borders[at].Convert(v.dimension, v, c.comparison, present);
        else
            got.number = numbers[at].Convert(v.dimension, v, QString(), 0.0);
        return got;
    });
    state.SetItemsProcessed(state.iterations() * kItems * 3 / 2);
}
BENCHMARK(BM_Conversions_LinkConverter)->Unit(benchmark::kMicrosecond);

void BM_Conversions_TextCache(benchmark::State& state)
{
    Conversions c;
    QColor present;
    Zm::double_t number = 0;
    QString empty;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            CZMData& v = c.values[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(
                ZMConvertersHelper::GetColor(v.dimension, v, c.table, present));
            if (i % 2)
                benchmark::DoNotOptimize(
                    ZMConvertersHelper::GetColor(v.dimension, v, c.comparison, present));
            else
                benchmark::DoNotOptimize(
                    ZMConvertersHelper::GetDouble(v.dimension, v, empty, number));
        }
    }
    checkConversions(state, c, [&](int i) {
        CZMData& v = c.values[static_cast<std::size_t>(i)];
        Converted got;
        got.fill = ZMConvertersHelper::GetColor(v.dimension, v, c.table, present);
        if (i % 2)
            got.border = ZMConvertersHelper::GetColor(v.dimension, v, c.comparison, present);
        else
            got.number = ZMConvertersHelper::GetDouble(v.dimension, v, empty, number);
        return got;
    });
    state.SetItemsProcessed(state.iterations() * kItems * 3 / 2);
}
BENCHMARK(BM_Conversions_TextCache)->Unit(benchmark::kMicrosecond);

void BM_Conversions_Direct(benchmark::State& state)
{
    Conversions c;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            const CZMData& v = c.values[static_cast<std::size_t>(i)];
            const double x = v.to_double();
            benchmark::DoNotOptimize(colourOf(x));
            if (i % 2)
                benchmark::DoNotOptimize(borderOf(x));
            else
                benchmark::DoNotOptimize(v.to_double());
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems * 3 / 2);
}
BENCHMARK(BM_Conversions_Direct)->Unit(benchmark::kMicrosecond);

} // namespace

ZM_BENCHMARK_MAIN()
