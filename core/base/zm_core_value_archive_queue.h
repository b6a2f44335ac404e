#pragma once

// The samples on their way from the cycle to the value archive's writer: a ring of fixed size
// between the worker thread, which only appends, and the archive's own writer thread, which takes
// them in batches. Appending never waits for the database; when the ring is full the oldest sample
// gives way to the new one and is counted as dropped.
//
// Ownership: the queue owns copies of the samples (names are shared copies of the tag's QString).
// The ring also wakes the writer when it is half full, so that the writer can move the samples
// to its spill file before the oldest would be dropped.
//
// Thread: Push and CopyWaiting from any thread (the worker thread in practice); Wait, Take and
// PutBack from the writer thread; Stop from the owner. One mutex guards the ring; no call holds it
// while it waits. Errors: none.

#include "zm_common/values/zm_types.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

struct ZMArchiveSample
{
    long id = 0;
    QString name;
    double value = 0.0;
    Zm::int64_t timeMs = 0; // milliseconds since the epoch, UTC
    // The number the station handed it to its run's watch under (from 1), 0 when not handed
    // (read back from the spill file, or the end of a killed run).
    Zm::uint64_t handed = 0;
};

class ZMValueArchiveQueue
{
public:
    explicit ZMValueArchiveQueue(std::size_t capacity);

    // From this many waiting samples on, the writer is woken (half the capacity, at least 1).
    std::size_t HighWater() const { return m_iHighWater; }

    // Appends sample; a full ring drops its oldest sample first. Returns the number the dropped
    // sample was handed under (0: none dropped, or it was not handed), so that the watch is told.
    Zm::uint64_t Push(ZMArchiveSample sample);
    // Blocks until a sample waits or Stop was called; true when a sample waits.
    bool WaitForSamples();
    // Blocks up to timeout or until Stop; true when stopped.
    bool WaitForStop(std::chrono::milliseconds timeout);
    // Blocks up to timeout, until Stop, until the high water mark is reached or, with
    // anySample, until a sample waits. True when one of these holds.
    bool WaitForWork(std::chrono::milliseconds timeout, bool anySample);
    // Moves every waiting sample, oldest first, to the end of out.
    void TakeAll(std::vector<ZMArchiveSample>& out);
    // Moves up to max of the oldest waiting samples to the end of out.
    void TakeUpTo(std::size_t max, std::vector<ZMArchiveSample>& out);
    // Puts samples that could not be written back in front of the waiting ones, so that they go
    // first again; what does not fit drops, oldest first. Returns the numbers the dropped samples
    // were handed under (those handed only).
    std::vector<Zm::uint64_t> PutBack(std::vector<ZMArchiveSample>& samples);
    // Appends copies of the waiting samples of the tags ids (sorted) timed from fromMs to toMs
    // (both included), oldest first, to out; the queue keeps them.
    void CopyWaiting(const std::vector<long>& ids, Zm::int64_t fromMs, Zm::int64_t toMs,
                     std::vector<ZMArchiveSample>& out) const;
    void Stop();
    bool Stopped() const;

    std::size_t Size() const;
    std::size_t Capacity() const { return m_Ring.size(); }
    // Samples dropped since the queue was made.
    Zm::uint64_t Dropped() const;

private:
    // The number the dropped sample was handed under, 0 when none dropped or it was not handed.
    Zm::uint64_t pushLocked(ZMArchiveSample&& sample);
    bool workLocked(bool anySample) const;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<ZMArchiveSample> m_Ring;
    std::size_t m_iHead = 0; // index of the oldest sample
    std::size_t m_iCount = 0;
    std::size_t m_iHighWater;
    Zm::uint64_t m_iDropped = 0;
    bool m_bStop = false;
};
