// What archiving one sample costs the cycle: a push into the value archive's queue beside a push
// into a plain mutex-protected vector, each alone and with a writer thread taking the samples
// every millisecond, as the archive's writer does while the database keeps up. Items per second
// are samples queued.
//
// And what the writer pays while the database is gone: appending samples to the spill file
// (encoding, checksums, the synced append) beside a plain synced write of the same number of
// bytes, and reading them back and marking them stored. Items per second are samples.
//
// And what a sample costs the cycle in the archive itself (SaveToArchive), without a run's watch
// and with one that is handed every sample on its input (a program that counts the lines).
//
// Each checks its work, else the benchmark fails: every sample pushed was taken or counted as
// dropped and the newest one taken is the last pushed; every append is in the spill file and
// every batch read back is the one appended, marked stored; every plain write reached the file.

#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_queue.h"
#include "core/base/zm_core_value_archive_spill.h"

#include "bench/zm_bench_main.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCapacity = 65536;

// The plain form: a vector under a mutex, emptied by the taker (or when it is as full as the
// queue would be, so that both hold the same number of samples at most).
class MutexVector
{
public:
    void Push(ZMArchiveSample sample)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Samples.size() == kCapacity) {
            m_iDropped += m_Samples.size();
            m_Samples.clear();
        }
        m_Samples.push_back(std::move(sample));
    }
    void TakeAll(std::vector<ZMArchiveSample>& out)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        out.swap(m_Samples);
        m_Samples.clear();
    }
    Zm::uint64_t Dropped()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_iDropped;
    }

private:
    std::mutex m_Mutex;
    std::vector<ZMArchiveSample> m_Samples;
    Zm::uint64_t m_iDropped = 0;
};

template <class Queue> Queue makeQueue();
template <> ZMValueArchiveQueue makeQueue<ZMValueArchiveQueue>()
{
    return ZMValueArchiveQueue(kCapacity);
}
template <> MutexVector makeQueue<MutexVector>()
{
    return MutexVector();
}

template <class Queue> void BM_Push(benchmark::State& state)
{
    Queue queue = makeQueue<Queue>();
    const bool withWriter = state.range(0) != 0;
    std::atomic<bool> stop{false};
    std::thread writer;
    // What the writer took, and the value of the newest sample taken.
    Zm::uint64_t taken = 0;
    double newest = -1.0;
    const auto take = [&] {
        std::vector<ZMArchiveSample> batch;
        queue.TakeAll(batch);
        taken += batch.size();
        if (!batch.empty())
            newest = batch.back().value;
    };
    if (withWriter) {
        writer = std::thread([&] {
            while (!stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                take();
            }
        });
    }
    const QString name = QStringLiteral("Boiler 1 supply temperature");
    double value = 0.0;
    for (auto _ : state) {
        queue.Push({42, name, value, 1700000000000});
        value += 1.0;
    }
    stop.store(true);
    if (writer.joinable())
        writer.join();
    take();
    const Zm::uint64_t pushed = state.iterations();
    zm_bench::Check(state, taken + queue.Dropped() == pushed && newest == value - 1.0,
                    std::to_string(pushed) + " samples pushed, " + std::to_string(taken) +
                        " taken, " + std::to_string(queue.Dropped()) +
                        " dropped; the newest taken " + std::to_string(newest));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_Push, ZMValueArchiveQueue)->Arg(0)->Arg(1)->ArgName("writer");
BENCHMARK_TEMPLATE(BM_Push, MutexVector)->Arg(0)->Arg(1)->ArgName("writer");

// --- The spill file.

constexpr Zm::uint64_t kSpillBudget = 1024ull * 1024ull * 1024ull;

std::vector<ZMArchiveSample> spillSamples(std::size_t count)
{
    std::vector<ZMArchiveSample> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back({long(i), QStringLiteral("Boiler 1 supply temperature"), double(i),
                           1700000000000 + Zm::int64_t(i)});
    return samples;
}

// The bytes one append of count samples adds to the file.
qint64 spillBytes(const std::vector<ZMArchiveSample>& samples)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.zmspill"));
    ZMValueArchiveSpill spill(path, kSpillBudget);
    Zm::uint64_t dropped = 0;
    spill.Append(samples, dropped);
    return QFileInfo(path).size() - qint64(ZMValueArchiveSpill::kHeaderBytes);
}

// A fresh file now and then, so that the file stays far from the budget and the disk is not
// filled by a long run; not timed.
constexpr int kAppendsPerFile = 256;

void BM_SpillAppend(benchmark::State& state)
{
    const std::vector<ZMArchiveSample> samples = spillSamples(std::size_t(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.zmspill"));
    auto spill = std::make_unique<ZMValueArchiveSpill>(path, kSpillBudget);
    int appends = 0;
    for (auto _ : state) {
        Zm::uint64_t dropped = 0;
        if (!spill->Append(samples, dropped) || dropped != 0) {
            zm_bench::Fail(state, "append failed: " + spill->Error().toStdString());
            break;
        }
        if (++appends % kAppendsPerFile == 0) {
            state.PauseTiming();
            spill.reset();
            QFile::remove(path);
            spill = std::make_unique<ZMValueArchiveSpill>(path, kSpillBudget);
            state.ResumeTiming();
        }
    }
    const Zm::uint64_t waiting = Zm::uint64_t(appends % kAppendsPerFile) * samples.size();
    zm_bench::Check(state, spill->Pending() == waiting,
                    "the spill file holds " + std::to_string(spill->Pending()) +
                        " samples, not the " + std::to_string(waiting) + " appended");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * spillBytes(samples));
}

void BM_PlainSyncedWrite(benchmark::State& state)
{
    const QByteArray bytes(int(spillBytes(spillSamples(std::size_t(state.range(0))))), 'x');
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("plain.bin")).toLocal8Bit();
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int appends = 0;
    for (auto _ : state) {
        if (::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() ||
            ::fdatasync(fd) != 0) {
            zm_bench::Fail(state, "write failed");
            break;
        }
        if (++appends % kAppendsPerFile == 0) {
            state.PauseTiming();
            ::close(fd);
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            state.ResumeTiming();
        }
    }
    ::close(fd);
    const qint64 written = qint64(appends % kAppendsPerFile) * bytes.size();
    zm_bench::Check(state, QFileInfo(QString::fromLocal8Bit(path)).size() == written,
                    "the file holds " +
                        std::to_string(QFileInfo(QString::fromLocal8Bit(path)).size()) +
                        " bytes, not the " + std::to_string(written) + " written");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Reading a batch back and marking it stored, as the writer does once the server returns.
void BM_SpillReadAndConsume(benchmark::State& state)
{
    const std::vector<ZMArchiveSample> samples = spillSamples(ZMValueArchiveSpill::kBlockSamples);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.zmspill"));
    ZMValueArchiveSpill spill(path, kSpillBudget);
    std::vector<ZMArchiveSample> batch;
    long wrong = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Zm::uint64_t dropped = 0;
        wrong += !spill.Append(samples, dropped);
        batch.clear();
        state.ResumeTiming();
        wrong += !spill.Consume(spill.Read(ZMValueArchiveSpill::kBlockSamples, batch));
        wrong += batch.size() != samples.size() || batch.back().value != samples.back().value;
    }
    zm_bench::Check(state, wrong == 0 && spill.Pending() == 0,
                    std::to_string(wrong) +
                        " appends, reads or marks failed or read another "
                        "batch; " +
                        std::to_string(spill.Pending()) + " samples left unread");
    state.SetItemsProcessed(state.iterations() * Zm::int64_t(samples.size()));
}

BENCHMARK(BM_SpillAppend)->Arg(20)->Arg(4096)->Arg(50000)->ArgName("samples")->UseRealTime();
BENCHMARK(BM_PlainSyncedWrite)->Arg(20)->Arg(4096)->Arg(50000)->ArgName("samples")->UseRealTime();
BENCHMARK(BM_SpillReadAndConsume)->UseRealTime();

// --- A sample into the archive, handed to its run's watch or not. The archive has no server to
// reach (its connection not set): its writer moves the samples to the spill file once a second,
// and its queue drops the oldest meanwhile, as it would behind a server that is away.

// The lines a file holds, once it holds a number written whole (a newline after it), within 60 s.
long long countWritten(const QString& path)
{
    for (int i = 0; i < 6000; ++i) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            if (text.endsWith('\n'))
                return text.trimmed().toLongLong();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void BM_SaveToArchive(benchmark::State& state)
{
    const bool watched = state.range(0) != 0;
    QTemporaryDir dir;
    ZMARMSettings settings;
    settings.setUseArchive(true);
    settings.setMaximumArchiveDuration(1);
    ZMCoreValueArchive::Options options;
    options.spillFile = dir.filePath(QStringLiteral("bench.zmspill"));
    const QString counted = dir.filePath(QStringLiteral("lines"));
    // A reader as the watch reads: what came within 20 ms at a time, so that a sample's write
    // wakes nobody; where there is no Python, one that each line wakes (which costs more).
    if (watched && !QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        options.runWatch = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                       QStringLiteral("wc -l > '%1'").arg(counted)};
    else if (watched)
        options.runWatch =
            QStringList{QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                        QStringLiteral("import os, sys, time\n"
                                       "os.set_blocking(0, False)\n"
                                       "lines = 0\n"
                                       "while True:\n"
                                       "    time.sleep(0.02)\n"
                                       "    try:\n"
                                       "        read = os.read(0, 1 << 20)\n"
                                       "        while read:\n"
                                       "            lines += read.count(b'\\n')\n"
                                       "            read = os.read(0, 1 << 20)\n"
                                       "        break\n"
                                       "    except BlockingIOError:\n"
                                       "        pass\n"
                                       "open(sys.argv[1], 'w').write('%d\\n' % lines)\n"),
                        counted};
    Zm::uint64_t pushed = 0;
    {
        ZMCoreValueArchive archive(settings, options);
        const QString name = QStringLiteral("Boiler 1 supply temperature");
        double value = 0.0;
        for (auto _ : state) {
            archive.SaveToArchive(42, name, value - 1.0, value, 1700000000000);
            value += 1.0;
            // No cycle takes samples as fast: the watch reads them meanwhile, untimed.
            if (watched && Zm::int64_t(value) % 5000 == 0) {
                state.PauseTiming();
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                state.ResumeTiming();
            }
        }
        pushed = state.iterations();
    }
    // Every sample reached the watch: its input held at least as many lines.
    if (watched) {
        const long long lines = countWritten(counted);
        zm_bench::Check(state, lines >= 0 && Zm::uint64_t(lines) >= pushed,
                        std::to_string(pushed) + " samples handed, the watch read " +
                            std::to_string(lines) + " lines");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SaveToArchive)->Arg(0)->Arg(1)->ArgName("watch");

} // namespace

ZM_BENCHMARK_MAIN()
