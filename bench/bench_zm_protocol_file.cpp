// The event log's write path with a full log: what the saving thread copies under the file lock
// and what it then does outside the lock, first with the whole property tree (copied, written
// out), then with the document's record texts (shared, joined); what a record costs when it
// joins the document; and what a reader's snapshot of the records costs once a maker changes the
// list again. Each checks what it made once its loop has ended (the copy, snapshot or document
// holds every record; the encoded contents and the written file decode to them; the growing
// log's contents equal those encoded afresh), else the benchmark fails.

#include "zm_rtm/event_log/zm_protocol_document.h"
#include "zm_rtm/event_log/zm_protocol_file.h"

#include "bench/zm_bench_main.h"

#include <QDir>
#include <QFile>

#include <boost/property_tree/ptree.hpp>

#include <string>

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

// The records the file contents hold; -1 when they do not decode.
int decodedRecords(const QByteArray& contents)
{
    pt::ptree tree;
    return zm_protocol_file::Decode(contents, tree).status == zm_protocol_file::DecodeResult::Loaded
               ? zm_protocol_file::RecordCount(tree)
               : -1;
}

void checkRecords(benchmark::State& state, long got, long expected, const char* what)
{
    zm_bench::Check(state, got == expected,
                    std::string(what) + " holds " + std::to_string(got) + " records, not " +
                        std::to_string(expected));
}

void BM_CopyDocument(benchmark::State& state)
{
    const pt::ptree tree = document(static_cast<int>(state.range(0)));
    pt::ptree copy;
    for (auto _ : state) {
        copy = tree;
        benchmark::DoNotOptimize(copy);
    }
    checkRecords(state, zm_protocol_file::RecordCount(copy), state.range(0), "the copy");
}
BENCHMARK(BM_CopyDocument)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_EncodeDocument(benchmark::State& state)
{
    const pt::ptree tree = document(static_cast<int>(state.range(0)));
    QByteArray contents;
    for (auto _ : state) {
        contents = zm_protocol_file::Encode(tree);
        benchmark::DoNotOptimize(contents);
    }
    checkRecords(state, decodedRecords(contents), state.range(0), "the encoded document");
}
BENCHMARK(BM_EncodeDocument)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_TakeCopyOfRecordTexts(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    ZMProtocolDocument::Copy copy;
    for (auto _ : state) {
        copy = document.TakeCopy();
        benchmark::DoNotOptimize(copy);
    }
    checkRecords(state, copy.records.size(), state.range(0), "the copy");
}
BENCHMARK(BM_TakeCopyOfRecordTexts)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_EncodeRecordTexts(benchmark::State& state)
{
    ZMProtocolDocument document;
    for (int i = 0; i < state.range(0); ++i)
        document.Append(record(i));
    const ZMProtocolDocument::Copy copy = document.TakeCopy();
    QByteArray contents;
    for (auto _ : state) {
        contents = ZMProtocolDocument::Encode(copy);
        benchmark::DoNotOptimize(contents);
    }
    checkRecords(state, decodedRecords(contents), state.range(0), "the encoded records");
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
                                          ZMProtocolDocument::Encode(document.TakeCopy()), error)) {
            zm_bench::Fail(state, error.toStdString());
            break;
        }
    }
    QByteArray contents;
    if (zm_protocol_file::ReadWhole(benchFile(), contents, error) !=
        zm_protocol_file::ReadStatus::Read)
        zm_bench::Fail(state, "the log was not written: " + error.toStdString());
    else
        checkRecords(state, decodedRecords(contents), state.range(0), "the written log");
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
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
            zm_bench::Fail(state, "the write failed: " + file.errorString().toStdString());
            break;
        }
    }
    zm_bench::Check(state, QFileInfo(benchFile()).size() == bytes.size(),
                    "the file does not hold the bytes written");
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
    QByteArray xml, encoded;
    for (auto _ : state) {
        xml = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA>");
        for (const QByteArray& text : copy.records)
            xml += text;
        xml += "</ZM_SCADA>";
        encoded = xml.toBase64();
        benchmark::DoNotOptimize(encoded);
    }
    zm_bench::Check(
        state, QByteArray::fromBase64(encoded) == xml && xml.count("<record") == state.range(0),
        "the joined records do not come back from Base64");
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
    QByteArray contents;
    for (auto _ : state) {
        document.Append(next);
        contents = ZMProtocolDocument::Encode(document.TakeCopy(), &front);
        benchmark::DoNotOptimize(contents);
    }
    zm_bench::Check(state, contents == ZMProtocolDocument::Encode(document.TakeCopy()),
                    "the contents from the kept front differ from those encoded afresh");
    checkRecords(state, decodedRecords(contents), document.RecordCount(), "the growing log");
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
    checkRecords(state, document.RecordCount(), 65535, "the document");
    const QList<ZMProtocolMessageItem> records = document.Records();
    zm_bench::Check(state, records.last().getMessage() == next.getMessage(),
                    "the newest record is not the one appended");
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
    checkRecords(state, list.size(), state.range(0), "the list");
}
BENCHMARK(BM_SnapshotThenAppend)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

} // namespace

ZM_BENCHMARK_MAIN()
