// What archiving one sample costs the cycle: a push into the value archive's queue beside a push
// into a plain mutex-protected vector, each alone and with a writer thread taking the samples
// every millisecond, as the archive's writer does while the database keeps up. Items per second
// are samples queued.

#include "core/base/zm_core_value_archive_queue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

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
        if (m_Samples.size() == kCapacity)
            m_Samples.clear();
        m_Samples.push_back(std::move(sample));
    }
    void TakeAll(std::vector<ZMArchiveSample>& out)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        out.swap(m_Samples);
        m_Samples.clear();
    }

private:
    std::mutex m_Mutex;
    std::vector<ZMArchiveSample> m_Samples;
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
    if (withWriter) {
        writer = std::thread([&] {
            std::vector<ZMArchiveSample> taken;
            while (!stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                taken.clear();
                queue.TakeAll(taken);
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
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_Push, ZMValueArchiveQueue)->Arg(0)->Arg(1)->ArgName("writer");
BENCHMARK_TEMPLATE(BM_Push, MutexVector)->Arg(0)->Arg(1)->ArgName("writer");

} // namespace

BENCHMARK_MAIN();
