// The queue between the cycle and the value archive's writer: a full ring drops its oldest
// samples and counts them, a batch put back goes first again, a copy of some waiting samples
// leaves them queued, and a writer waiting for the high water mark wakes when the ring is half
// full.

#include "core/base/zm_core_value_archive_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<long> ids(const std::vector<ZMArchiveSample>& samples)
{
    std::vector<long> out;
    for (const ZMArchiveSample& sample : samples)
        out.push_back(sample.id);
    return out;
}

// Each handed to the watch under its id; the numbers of those the ring dropped.
std::vector<Zm::uint64_t> pushIds(ZMValueArchiveQueue& queue, long first, long last)
{
    std::vector<Zm::uint64_t> dropped;
    for (long id = first; id <= last; ++id) {
        if (const Zm::uint64_t handed =
                queue.Push({id, QStringLiteral("tag"), double(id), 0, Zm::uint64_t(id)}))
            dropped.push_back(handed);
    }
    return dropped;
}

TEST(ValueArchiveQueue, AFullRingDropsTheOldestSamplesAndCountsThem)
{
    ZMValueArchiveQueue queue(4);
    // Named, so that the watch lets them go as the station does.
    EXPECT_EQ(pushIds(queue, 1, 7), (std::vector<Zm::uint64_t>{1, 2, 3}));
    EXPECT_EQ(queue.Size(), 4u);
    EXPECT_EQ(queue.Dropped(), 3u);
    std::vector<ZMArchiveSample> taken;
    queue.TakeAll(taken);
    EXPECT_EQ(ids(taken), (std::vector<long>{4, 5, 6, 7}));
    EXPECT_EQ(queue.Size(), 0u);
    // The ring starts again at the front after a take.
    pushIds(queue, 8, 9);
    taken.clear();
    queue.TakeAll(taken);
    EXPECT_EQ(ids(taken), (std::vector<long>{8, 9}));
    EXPECT_EQ(queue.Dropped(), 3u);
}

TEST(ValueArchiveQueue, ABatchPutBackGoesBeforeTheWaitingSamplesAndTheOldestGiveWay)
{
    ZMValueArchiveQueue queue(5);
    pushIds(queue, 1, 3);
    std::vector<ZMArchiveSample> batch;
    queue.TakeAll(batch);
    pushIds(queue, 4, 6);
    EXPECT_EQ(queue.PutBack(batch), std::vector<Zm::uint64_t>{1});
    EXPECT_TRUE(batch.empty());
    std::vector<ZMArchiveSample> taken;
    queue.TakeAll(taken);
    // Six samples for five places: the oldest, 1, is dropped.
    EXPECT_EQ(ids(taken), (std::vector<long>{2, 3, 4, 5, 6}));
    EXPECT_EQ(queue.Dropped(), 1u);
}

// A trend reads what still waits: the samples of the tags asked, timed within the span (both
// ends included), oldest first also where the ring wraps round, and the queue keeps them all.
TEST(ValueArchiveQueue, ACopyOfTheWaitingSamplesOfSomeTagsInASpanLeavesThemQueued)
{
    ZMValueArchiveQueue queue(4);
    pushIds(queue, 1, 3); // timed 0
    std::vector<ZMArchiveSample> taken;
    queue.TakeUpTo(2, taken);
    // Sample 3 waits at the ring's third place: the samples below wrap round its end.
    const struct
    {
        long id;
        Zm::int64_t timeMs;
    } waiting[] = {{7, 100}, {5, 200}, {7, 300}};
    for (const auto& w : waiting)
        queue.Push({w.id, QStringLiteral("tag"), 0.0, w.timeMs});
    std::vector<ZMArchiveSample> copied;
    queue.CopyWaiting({3, 7}, 100, 300, copied);
    ASSERT_EQ(ids(copied), (std::vector<long>{7, 7}));
    EXPECT_EQ(copied[0].timeMs, 100);
    EXPECT_EQ(copied[1].timeMs, 300);
    copied.clear();
    queue.CopyWaiting({3, 7}, 0, 100, copied);
    EXPECT_EQ(ids(copied), (std::vector<long>{3, 7}));
    EXPECT_EQ(queue.Size(), 4u);
    taken.clear();
    queue.TakeAll(taken);
    EXPECT_EQ(ids(taken), (std::vector<long>{3, 7, 5, 7}));
}

TEST(ValueArchiveQueue, AWaitingWriterWakesForTheFirstSampleAndForTheStop)
{
    ZMValueArchiveQueue queue(8);
    bool sawSample = false;
    std::thread writer([&] { sawSample = queue.WaitForSamples(); });
    pushIds(queue, 1, 1);
    writer.join();
    EXPECT_TRUE(sawSample);

    std::vector<ZMArchiveSample> taken;
    queue.TakeAll(taken);
    std::thread stopped([&] { sawSample = queue.WaitForSamples(); });
    queue.Stop();
    stopped.join();
    EXPECT_FALSE(sawSample);
    EXPECT_TRUE(queue.WaitForStop(std::chrono::milliseconds(0)));
}

TEST(ValueArchiveQueue, AWriterWaitingForTheHighWaterMarkWakesAtHalfTheRingAndNotBefore)
{
    ZMValueArchiveQueue queue(10);
    EXPECT_EQ(queue.HighWater(), 5u);
    pushIds(queue, 1, 4);
    EXPECT_FALSE(queue.WaitForWork(std::chrono::milliseconds(20), false)) << "4 of 10 wait";
    EXPECT_TRUE(queue.WaitForWork(std::chrono::milliseconds(0), true)) << "but a sample waits";
    bool woke = false;
    std::thread writer([&] { woke = queue.WaitForWork(std::chrono::seconds(20), false); });
    pushIds(queue, 5, 5);
    writer.join();
    EXPECT_TRUE(woke);
    // Taken in parts, oldest first.
    std::vector<ZMArchiveSample> taken;
    queue.TakeUpTo(3, taken);
    EXPECT_EQ(ids(taken), (std::vector<long>{1, 2, 3}));
    pushIds(queue, 6, 7);
    queue.TakeUpTo(10, taken);
    EXPECT_EQ(ids(taken), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(queue.Size(), 0u);
}

} // namespace
