// The value converters as the runtime cycle calls them: every entry point with every processing
// kind, tables of 1, 10 and 50 entries, one thread and two threads contending for the converter
// mutex. The source value always matches the last entry, so every entry is looked at. Each
// kind also has a yardstick: the same result computed from tables built once, without parsing.
// Each checks the result of its last call against the one the case must give (the result text of
// the entry the value matches, read in the target's form; the direct conversion's own result for
// the direct kind), else the benchmark fails.
//
// Run: build-dir/bench/bench_zm_converters_helper [--benchmark_min_time=0.2]
// With ZM_BENCH_PARSE=1 in the environment the entry points decode the text at every call.
// Figures and conclusions: docs/performance.md.

#include "zm_common/values/zm_converters_helper.h"

#include "bench/zm_bench_main.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace {

enum class Target
{
    Color,
    Int,
    Bool,
    Double,
    String
};

const char* targetName(Target t)
{
    switch (t) {
    case Target::Color:
        return "GetColor";
    case Target::Int:
        return "GetInt";
    case Target::Bool:
        return "GetBool";
    case Target::Double:
        return "GetDouble";
    case Target::String:
        return "GetString";
    }
    return "";
}

// The result text of entry i in the form of the target.
QString resultText(Target t, int i)
{
    switch (t) {
    case Target::Color:
        return QStringLiteral("#FF%1").arg(i * 0x10101 & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    case Target::Int:
        return QString::number(i);
    case Target::Bool:
        return i % 2 ? QStringLiteral("true") : QStringLiteral("false");
    case Target::Double:
        return QString::number(i) + QStringLiteral(".5");
    case Target::String:
        return QStringLiteral("text %1").arg(i);
    }
    return QString();
}

enum class Kind
{
    Direct,
    Compare,
    Values,
    Ranges,
    Masks,
    MaskEqualsMask
};

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Direct:
        return "direct";
    case Kind::Compare:
        return "compare";
    case Kind::Values:
        return "values";
    case Kind::Ranges:
        return "ranges";
    case Kind::Masks:
        return "masks";
    case Kind::MaskEqualsMask:
        return "maskEqualsMask";
    }
    return "";
}

struct Case
{
    QString params;
    CZMData value; // DINT, matching the last entry
};

// A DINT-sourced parameter text of n entries whose last entry matches the value.
Case makeCase(Kind kind, Target t, int n)
{
    QStringList entries;
    int value = 0;
    int number = 0;
    QString constant = QStringLiteral("0");
    switch (kind) {
    case Kind::Direct:
        number = 0;
        entries << QStringLiteral("0=0");
        value = 0x123456;
        break;
    case Kind::Compare:
        number = 6; // >=
        constant = QStringLiteral("100");
        entries << QStringLiteral("1=") + resultText(t, 1)
                << QStringLiteral("0=") + resultText(t, 0);
        value = 150;
        break;
    case Kind::Values:
        number = 1;
        for (int i = 0; i < n; ++i)
            entries << QStringLiteral("%1=").arg(i) + resultText(t, i);
        value = n - 1;
        break;
    case Kind::Ranges:
        number = 2;
        for (int i = 0; i < n; ++i)
            entries << QStringLiteral("%1-%2=").arg(i * 10).arg(i * 10 + 9) + resultText(t, i);
        value = (n - 1) * 10 + 5;
        break;
    case Kind::Masks:
    case Kind::MaskEqualsMask:
        number = kind == Kind::Masks ? 9 : 10;
        // Masks that fail for the value 1 (2 shares no bit, 3 is not contained), then 1.
        for (int i = 0; i < n - 1; ++i)
            entries << (kind == Kind::Masks ? QStringLiteral("0-2=") : QStringLiteral("0-3=")) +
                           resultText(t, i);
        entries << QStringLiteral("0-1=") + resultText(t, n - 1);
        value = 1;
        break;
    }
    Case c;
    c.params = ZMConvertersHelper::GetDefaultParams(
        dtDINT, dtDINT, static_cast<ZMProcessing>(number), constant, resultText(t, 999),
        entries.join(QLatin1Char(',')));
    c.value = CZMData(dtDINT, zmdtValue, value);
    return c;
}

// The index of the entry the case's value matches (the direct kind has none: -1).
int matchedEntry(Kind kind, int n)
{
    switch (kind) {
    case Kind::Direct:
        return -1;
    case Kind::Compare:
        return 1;
    default:
        return n - 1;
    }
}

// What the direct kind gives for the value 0x123456: an opaque colour of its bits, the number
// itself, its low byte compared with 1, and the present text for a text.
template <typename T> T directResult();
template <> QColor directResult<QColor>()
{
    return QColor(QRgb(0xFF123456u));
}
template <> Zm::int32_t directResult<Zm::int32_t>()
{
    return 0x123456;
}
template <> Zm::bool_t directResult<Zm::bool_t>()
{
    return false;
}
template <> Zm::double_t directResult<Zm::double_t>()
{
    return double(0x123456);
}
template <> QString directResult<QString>()
{
    return QString();
}

// An entry's result text read in the target's form.
template <typename T> T fromText(const QString& text);
template <> QColor fromText<QColor>(const QString& text)
{
    return QColor(text);
}
template <> Zm::int32_t fromText<Zm::int32_t>(const QString& text)
{
    return text.toInt();
}
template <> Zm::bool_t fromText<Zm::bool_t>(const QString& text)
{
    return text == QLatin1String("true");
}
template <> Zm::double_t fromText<Zm::double_t>(const QString& text)
{
    return text.toDouble();
}
template <> QString fromText<QString>(const QString& text)
{
    return text;
}

template <typename T> T expectedResult(Kind kind, Target t, int n)
{
    const int entry = matchedEntry(kind, n);
    return entry < 0 ? directResult<T>() : fromText<T>(resultText(t, entry));
}

template <typename T> void checkResult(benchmark::State& state, const T& result, const T& expected)
{
    zm_bench::Check(state, result == expected,
                    "the conversion gave another result than the entry the value matches");
}

template <typename T>
void runEntry(benchmark::State& state, const Case& c,
              T (*entry)(CZMDataDimension, CZMData&, QString&, T&), const T& expected)
{
    CZMData value = c.value;
    QString params = c.params;
    T present{};
    T result{};
    for (auto _ : state) {
        result = entry(dtDINT, value, params, present);
        benchmark::DoNotOptimize(result);
    }
    checkResult(state, result, expected);
    state.SetItemsProcessed(state.iterations());
}

void entryBenchmark(benchmark::State& state, Kind kind, Target t, int n)
{
    const Case c = makeCase(kind, t, n);
    switch (t) {
    case Target::Color:
        runEntry<QColor>(state, c, &ZMConvertersHelper::GetColor,
                         expectedResult<QColor>(kind, t, n));
        break;
    case Target::Int:
        runEntry<Zm::int32_t>(state, c, &ZMConvertersHelper::GetInt,
                              expectedResult<Zm::int32_t>(kind, t, n));
        break;
    case Target::Bool:
        runEntry<Zm::bool_t>(state, c, &ZMConvertersHelper::GetBool,
                             expectedResult<Zm::bool_t>(kind, t, n));
        break;
    case Target::Double:
        runEntry<Zm::double_t>(state, c, &ZMConvertersHelper::GetDouble,
                               expectedResult<Zm::double_t>(kind, t, n));
        break;
    case Target::String:
        runEntry<QString>(state, c, &ZMConvertersHelper::GetString,
                          expectedResult<QString>(kind, t, n));
        break;
    }
}

// Every call with another text: more distinct texts than the entry points keep decoded, so each
// call decodes (the cost of a first cycle, or of a project with more link texts than fit).
void distinctTexts(benchmark::State& state, int n)
{
    const Case c = makeCase(Kind::Values, Target::Int, n);
    std::vector<QString> texts;
    const int count = 60000;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.push_back(
            QString(c.params).replace(QStringLiteral(";999;"), QStringLiteral(";%1;").arg(i)));
    CZMData value = c.value;
    Zm::int32_t present = 0;
    Zm::int32_t result = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        result = ZMConvertersHelper::GetInt(dtDINT, value, texts[next], present);
        benchmark::DoNotOptimize(result);
        next = (next + 1) % texts.size();
    }
    checkResult(state, result, expectedResult<Zm::int32_t>(Kind::Values, Target::Int, n));
    state.SetItemsProcessed(state.iterations());
}

// Yardstick: the integer result looked up in tables built before the loop; no text is read and
// no lock is taken.
void yardstick(benchmark::State& state, Kind kind, int n)
{
    struct Entry
    {
        Zm::int32_t low;
        Zm::int32_t high;
        Zm::int32_t result;
    };
    std::vector<Entry> table;
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case Kind::Values:
            table.push_back({i, i, i});
            break;
        case Kind::Ranges:
            table.push_back({i * 10, i * 10 + 9, i});
            break;
        case Kind::Masks:
            table.push_back({0, i == n - 1 ? 1 : 2, i});
            break;
        case Kind::MaskEqualsMask:
            table.push_back({0, i == n - 1 ? 1 : 3, i});
            break;
        default:
            break;
        }
    }
    const Case c = makeCase(kind, Target::Int, n);
    CZMData value = c.value;
    Zm::int32_t result = 999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        const Zm::int32_t v = value.to_int32();
        result = 999;
        switch (kind) {
        case Kind::Direct:
            result = v;
            break;
        case Kind::Compare:
            result = v >= 100 ? 1 : 0;
            break;
        case Kind::Values:
            for (const Entry& e : table) {
                if (e.low == v) {
                    result = e.result;
                    break;
                }
            }
            break;
        case Kind::Ranges:
            for (const Entry& e : table) {
                if (e.low <= v && v <= e.high) {
                    result = e.result;
                    break;
                }
            }
            break;
        case Kind::Masks:
            for (const Entry& e : table) {
                if ((v & e.high) != 0) {
                    result = e.result;
                    break;
                }
            }
            break;
        case Kind::MaskEqualsMask:
            for (const Entry& e : table) {
                if ((v & e.high) == e.high) {
                    result = e.result;
                    break;
                }
            }
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    checkResult(state, result, expectedResult<Zm::int32_t>(kind, Target::Int, n));
    state.SetItemsProcessed(state.iterations());
}

void registerAll()
{
    const Kind tableKinds[] = {Kind::Values, Kind::Ranges, Kind::Masks, Kind::MaskEqualsMask};
    const Target targets[] = {Target::Color, Target::Int, Target::Bool, Target::Double,
                              Target::String};
    std::vector<std::pair<Kind, int>> shapes = {{Kind::Direct, 1}, {Kind::Compare, 1}};
    for (const Kind k : tableKinds) {
        for (const int n : {1, 10, 50})
            shapes.emplace_back(k, n);
    }
    for (const auto& [kind, n] : shapes) {
        const std::string shape = std::string(kindName(kind)) + "/" + std::to_string(n);
        for (const Target t : targets) {
            benchmark::RegisterBenchmark((std::string(targetName(t)) + "/" + shape).c_str(),
                                         entryBenchmark, kind, t, n)
                ->Threads(1)
                ->Threads(2)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(("Yardstick/" + shape).c_str(), yardstick, kind, n);
    }
    for (const int n : {1, 10, 50})
        benchmark::RegisterBenchmark(
            ("GetInt/values/" + std::to_string(n) + "/distinctTexts").c_str(), distinctTexts, n);
}

} // namespace

int main(int argc, char** argv)
{
    // ZM_BENCH_PARSE=1 measures the entry points decoding at every call, as without the cache.
    if (qEnvironmentVariableIntValue("ZM_BENCH_PARSE") == 1)
        Zm::converters::setDecodedCacheEnabled(false);
    registerAll();
    return zm_bench::RunBenchmarks(argc, argv);
}
