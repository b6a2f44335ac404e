#pragma once

// What the R5 server hands other stations: the values of its elements as each cycle left them,
// one cycle at a time.
//
// Another station reads once per cycle of its own. When its reads come at the
// moment this station's cycle changes its values (stations started together, or whose periods
// line up so), the scheduling of the two processes decides from cycle to cycle whether a read
// comes before the change or after it: that reader then gets one cycle twice and misses the next,
// and a list of reads that straddles the change takes some values of each cycle. So:
//   - at the end of each cycle (CycleEnded) the values of every element read over R5 so far are
//     taken as the cycle left them, with their reliability; a read is served from those, never
//     from a cycle half done;
//   - a list (the reads of one client address that follow each other closely) is served from one
//     cycle, the one ended last when the list began, even when a cycle ends during the list;
//   - a client whose list begins before the next cycle's end when it has taken the cycle ended
//     last already (its list before came just after the change, this one just before it) is to
//     wait for that end when it is due within a tenth of the period (WaitsForTheNextEnd), and
//     not longer than a quarter of the period past it (a cycle late on a loaded machine is
//     still taken): so the reads on either side of the change take each cycle once, and the
//     newest. A client that reads faster than this station's cycle takes a cycle again where
//     the next is not due so soon. A client whose list just before a change took the cycle
//     ended then (its first lists came there, or its wait ran out: this station's cycle came
//     late) is served its lists just after a change the cycle before, a period older, so that
//     none is left unread; it takes the newest again once its lists come later than a tenth of
//     the period after a change.
// An element read for the first time, or written over R5 since the cycle's end began taking the
// values, is served its value as it stands until the next cycle's end takes it: a write is read
// back at once. An id whose element has gone by a cycle's end is no longer taken.
// Bounds: the ids taken are those read that hold a value (Watch), at most the project's; the
// clients kept are at most kMaxReaders, those seen least recently going first, and a client
// not seen for kForgetReader is forgotten at a cycle's end.
//
// Ownership: a value. Thread: any; the calls are serialised by the caller's lock. Errors: none.

#include "zm_common/process/zm_boot_clock.h"

#include <chrono>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ZMR5ServedCycles
{
public:
    using Clock = ZMBootClock;

    struct Value
    {
        double value = 0.0; // the whole number every read is served
        bool reliable = false;
        double number = 0.0; // as the element holds it, for a read that asks for the number
        bool numberReliable = false;
    };
    // What a cycle's end is to take: the ids, and the count of writes when it began.
    struct Taking
    {
        std::vector<long> ids;
        unsigned long long writes = 0;
    };

    static constexpr std::size_t kMaxReaders = 256;
    static constexpr std::chrono::minutes kForgetReader{1};
    static constexpr std::chrono::seconds kLateCycle{1};

    explicit ZMR5ServedCycles(std::chrono::milliseconds period = std::chrono::milliseconds(200));

    Taking ToTake() const { return {m_Watched, m_Writes}; }
    // The cycle ended at `now` leaving these values, of the ids taking gave; an id without one
    // has no element any more.
    void CycleEnded(Clock::time_point now, const Taking& taking,
                    std::unordered_map<long, Value> values);
    // The value of id for the client at address, read at `now`: false when it is to be served
    // as it stands (not taken by a cycle's end yet).
    bool Served(long id, const std::string& address, Clock::time_point now, Value& value);
    // Whether a read of the client at address at `now`, which would begin a list with the cycle
    // its last list took, is first to wait for the next cycle's end, and until when at most.
    bool WaitsForTheNextEnd(const std::string& address, Clock::time_point now,
                            Clock::time_point& until) const;
    // The count of cycles ended.
    unsigned long long Ended() const { return m_Ended; }
    // Whether the last cycle ended longer ago at `now` than its period and kLateCycle: this
    // station's cycle did not run (suspended, stopped, starved), so the reliability it took may
    // no longer hold. False before the first end.
    bool Stalled(Clock::time_point now) const { return m_Ended != 0 && Stale(m_EndedAt, now); }
    // Whether values judged at `judged` are too old at `now` for this station to vouch for:
    // longer ago than its period and kLateCycle (it stopped in the middle of a cycle).
    bool Stale(Clock::time_point judged, Clock::time_point now) const
    {
        return now - judged > m_Period + kLateCycle;
    }
    // An id read as it stands that holds a value: the cycles' ends take it from now on.
    void Watch(long id);
    // A write over R5 stored into id: its reads take the stored value until a cycle's end that
    // began after the write takes it.
    void Written(long id);

    // For tests: whether the client at address is kept; how many ids are taken and how many
    // clients are kept.
    bool Keeps(const std::string& address) const { return m_Readers.count(address) != 0; }
    std::size_t WatchedIds() const { return m_Watched.size(); }
    std::size_t Readers() const { return m_Readers.size(); }

private:
    struct Reader
    {
        Clock::time_point last{};
        // The list under way, or the last: the cycle it is served (the count of cycles ended at
        // its start).
        unsigned long long cycle = 0;
    };
    // Whether a read at `now` begins a list of the reader last seen at `last`.
    bool beginsList(Clock::time_point last, Clock::time_point now) const;
    // The cycle a list of the client beginning at `now` is served.
    unsigned long long listCycle(const Reader& client, bool isNew, Clock::time_point now) const;
    Reader& reader(const std::string& address, bool& isNew);
    void forgetReaders(Clock::time_point now);

    Clock::duration m_Period;
    std::vector<long> m_Watched;
    std::unordered_set<long> m_WatchedSet;
    // The values of the last cycle and of the one before, and the count of cycles ended.
    std::unordered_map<long, Value> m_Last;
    std::unordered_map<long, Value> m_Before;
    unsigned long long m_Ended = 0;
    Clock::time_point m_EndedAt{};
    // The count of writes, and by id the count at its last write (until a cycle's end took it).
    unsigned long long m_Writes = 0;
    std::unordered_map<long, unsigned long long> m_WrittenAt;
    std::map<std::string, Reader> m_Readers;
};
