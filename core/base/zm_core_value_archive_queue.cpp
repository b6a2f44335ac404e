/*
 * Holds samples between the threads that push them and the writer that takes them, in a ring under
 * one mutex. The waiting samples are the m_iCount slots from m_iHead on, oldest first and wrapping
 * at the ring's end. The waits share one condition variable, notified by Push() and Stop(), and
 * each tests its own predicate again after a wake. Stop() leaves the waiting samples in place, so
 * they can still be taken.
 */
#include "core/base/zm_core_value_archive_queue.h"

#include "zm_common/process/zm_assert.h"

#include <algorithm>

ZMValueArchiveQueue::ZMValueArchiveQueue(std::size_t capacity)
    : m_Ring(capacity), m_iHighWater(std::max<std::size_t>(1, capacity / 2))
{
    // Slots are found modulo the ring's size, which therefore must not be 0.
    ZM_ASSERT(capacity > 0);
}

// The caller holds m_Mutex. The result is the number of the sample pushed out, or 0 when there was
// room.
Zm::uint64_t ZMValueArchiveQueue::pushLocked(ZMArchiveSample&& sample)
{
    if (m_iCount == m_Ring.size()) {
        // In a full ring the oldest slot is also the next to fill: with 3 slots and the head at 1,
        // the new sample goes into slot 1 and the head moves to 2.
        const Zm::uint64_t dropped = m_Ring[m_iHead].handed;
        m_Ring[m_iHead] = std::move(sample);
        m_iHead = (m_iHead + 1) % m_Ring.size();
        ++m_iDropped;
        return dropped;
    }
    m_Ring[(m_iHead + m_iCount) % m_Ring.size()] = std::move(sample);
    ++m_iCount;
    return 0;
}

Zm::uint64_t ZMValueArchiveQueue::Push(ZMArchiveSample sample)
{
    bool wake;
    Zm::uint64_t dropped;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        dropped = pushLocked(std::move(sample));
        wake = m_iCount == 1 || m_iCount == m_iHighWater;
    }
    // The writer waits for the first sample or for the high water mark: only these wake it.
    if (wake)
        m_Wake.notify_one();
    return dropped;
}

// False only when stopped and empty, so a loop on it still drains what was waiting at the stop.
bool ZMValueArchiveQueue::WaitForSamples()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Wake.wait(lock, [this] { return m_bStop || m_iCount > 0; });
    return m_iCount > 0;
}

bool ZMValueArchiveQueue::WaitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Wake.wait_for(lock, timeout, [this] { return m_bStop; });
}

bool ZMValueArchiveQueue::workLocked(bool anySample) const
{
    return m_bStop || m_iCount >= m_iHighWater || (anySample && m_iCount > 0);
}

// False after the timeout, even if samples below the high water mark wait and anySample is not
// set.
bool ZMValueArchiveQueue::WaitForWork(std::chrono::milliseconds timeout, bool anySample)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Wake.wait_for(lock, timeout, [&] { return workLocked(anySample); });
}

void ZMValueArchiveQueue::TakeAll(std::vector<ZMArchiveSample>& out)
{
    TakeUpTo(m_Ring.size(), out);
}

void ZMValueArchiveQueue::TakeUpTo(std::size_t max, std::vector<ZMArchiveSample>& out)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::size_t count = std::min(max, m_iCount);
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(std::move(m_Ring[(m_iHead + i) % m_Ring.size()]));
    // With 4 slots, head 3 and 3 samples waiting, taking 2 empties slots 3 and 0 and moves the
    // head to 1.
    m_iHead = count == m_iCount ? 0 : (m_iHead + count) % m_Ring.size();
    m_iCount -= count;
}

// The samples put back go ahead of those waiting, so the ring is emptied and filled again in that
// order. With 3 slots, A B put back before C D loses A and keeps B C D.
std::vector<Zm::uint64_t> ZMValueArchiveQueue::PutBack(std::vector<ZMArchiveSample>& samples)
{
    std::vector<Zm::uint64_t> dropped;
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<ZMArchiveSample> waiting;
    waiting.reserve(m_iCount);
    for (std::size_t i = 0; i < m_iCount; ++i)
        waiting.push_back(std::move(m_Ring[(m_iHead + i) % m_Ring.size()]));
    m_iHead = 0;
    m_iCount = 0;
    const auto put = [&](ZMArchiveSample& sample) {
        // A dropped sample numbered 0 still counts in m_iDropped but is not in the result.
        if (const Zm::uint64_t handed = pushLocked(std::move(sample)))
            dropped.push_back(handed);
    };
    for (ZMArchiveSample& sample : samples)
        put(sample);
    for (ZMArchiveSample& sample : waiting)
        put(sample);
    samples.clear();
    return dropped;
}

// ids must be sorted in ascending order for the binary search. Both time bounds are inclusive, and
// the queue keeps its samples.
void ZMValueArchiveQueue::CopyWaiting(const std::vector<long>& ids, Zm::int64_t fromMs,
                                      Zm::int64_t toMs, std::vector<ZMArchiveSample>& out) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (std::size_t i = 0; i < m_iCount; ++i) {
        const ZMArchiveSample& sample = m_Ring[(m_iHead + i) % m_Ring.size()];
        if (sample.timeMs >= fromMs && sample.timeMs <= toMs &&
            std::binary_search(ids.begin(), ids.end(), sample.id))
            out.push_back(sample);
    }
}

void ZMValueArchiveQueue::Stop()
{
    {
        // Set under the lock, so that a waiter between its test and its sleep cannot miss the
        // notification.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStop = true;
    }
    m_Wake.notify_all();
}

bool ZMValueArchiveQueue::Stopped() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bStop;
}

std::size_t ZMValueArchiveQueue::Size() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_iCount;
}

// A running total of samples lost, whereas Push() returns the number of one sample.
Zm::uint64_t ZMValueArchiveQueue::Dropped() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_iDropped;
}
