// The event log's write path with a full log: what the saving thread copies under the file lock
// and what it then does outside the lock, first with the whole property tree (copied, written
// out), then with the document's record texts (shared, joined); what a record costs when it
// joins the document; and what a reader's snapshot of the records costs once a maker changes the
// list again.

#include "zm_rtm/event_log/zm_protocol_document.h"
#include "zm_rtm/event_log/zm_protocol_file.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <boost/property_tree/ptree.hpp>

#include <unistd.h>

namespace {

namespace pt = boost::property_tree;

ZMProtocolMessageItem record(int i)
{
    return ZMProtocolMessageItem(i, QStringLiteral("warning"),
                                 QStringLiteral("Tank %1: level above the warning limit").arg(i),
                                 QStringLiteral("Petrov P."),
                                 QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(i),
                                 QStringLiteral("Tank %1").arg(i), QString());
}

pt::ptree document(int records)
{
    pt::ptree tree;
    pt::ptree& root = zm_protocol_file::Root(tree);
    for (int i = 0; i < records; ++i)
        record(i).Save(root);
    return tree;
}

void BM_CopyDocument(benchmark::State& state)
{
    const pt::ptree tree = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pt::ptree copy = tree;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyDocument)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_EncodeDocument(benchmark::State& state)
{
    const pt::ptree tree = document(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zm_protocol_file::Encode(tree));
}
BENCHMARK(BM_EncodeDocument)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_TakeCopyOfRecordTexts(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.TakeCopy());
}
BENCHMARK(BM_TakeCopyOfRecordTexts)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_EncodeRecordTexts(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    const ZMProtocolDocument::Copy copy = document.TakeCopy();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZMProtocolDocument::Encode(copy));
}
BENCHMARK(BM_EncodeRecordTexts)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

// One save as the saving thread makes it (the record texts joined and encoded, written to a
// flushed temporary file renamed over the log) beside the yardstick: a plain write of the same
// bytes to a file, flushed to disk. Their difference is what the log's own work costs.
QString benchFile()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/zm_bench_event_log.zmptk");
    return path;
}

void BM_SaveLog(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    const ZMProtocolMessageItem next = record(-1);
    QString error;
    for (auto _ : state) {
        document.Append(next);
        document.TrimRecords(static_cast<unsigned>(state.range(0)));
        if (!zm_protocol_file::WriteWhole(benchFile(),
                                          ZMProtocolDocument::Encode(document.TakeCopy()), error))
            state.SkipWithError(error.toUtf8().constData());
    }
    QFile::remove(benchFile());
}
BENCHMARK(BM_SaveLog)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    const QByteArray bytes = ZMProtocolDocument::Encode(document.TakeCopy());
    for (auto _ : state) {
        QFile file(benchFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot open");
            break;
        }
        file.write(bytes);
        file.flush();
        ::fsync(file.handle());
    }
    QFile::remove(benchFile());
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Yardstick of the encoders: the record texts joined, then Qt's Base64 of the whole.
void BM_JoinThenQtBase64(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    const ZMProtocolDocument::Copy copy = document.TakeCopy();
    for (auto _ : state) {
        QByteArray xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA>");
        for (const QByteArray& text : copy.records)
            xml += text;
        xml += "</ZM_SCADA>";
        benchmark::DoNotOptimize(xml.toBase64());
    }
}
BENCHMARK(BM_JoinThenQtBase64)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

// A growing log (below its maximum): each write encodes only what was appended since the last.
void BM_EncodeGrowingFromKeptFront(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    ZMProtocolEncodedFront front;
    ZMProtocolDocument::Encode(document.TakeCopy(), &front);
    const ZMProtocolMessageItem next = record(-1);
    for (auto _ : state) {
        document.Append(next);
        benchmark::DoNotOptimize(ZMProtocolDocument::Encode(document.TakeCopy(), &front));
    }
}
BENCHMARK(BM_EncodeGrowingFromKeptFront)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

// One record joining a full document: appended, the oldest dropped.
void BM_AppendToFullDocument(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < 65535; ++i)
        document.Append(record(i));
    const ZMProtocolMessageItem next = record(-1);
    for (auto _ : state) {
        document.Append(next);
        document.TrimRecords(65535);
    }
}
BENCHMARK(BM_AppendToFullDocument)->Unit(benchmark::kMicrosecond);

// A snapshot shares the list; the next append by a maker then copies it.
void BM_SnapshotThenAppend(benchmark::State& state)
{
    QList<ZMProtocolMessageItem> list;
    for (int i = 0; i < state.range(0); ++i)
        list.append(record(i));
    const ZMProtocolMessageItem next = record(-1);
    for (auto _ : state) {
        QList<ZMProtocolMessageItem> snapshot = list;
        list.append(next);
        list.removeFirst();
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_SnapshotThenAppend)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
