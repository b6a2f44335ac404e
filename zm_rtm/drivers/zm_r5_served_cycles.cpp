#include "zm_rtm/drivers/zm_r5_served_cycles.h"

#include <algorithm>
#include <utility>

ZMR5ServedCycles::ZMR5ServedCycles(std::chrono::milliseconds period)
    : m_Period(period.count() > 0 ? period : std::chrono::milliseconds(200))
{
}

void ZMR5ServedCycles::CycleEnded(Clock::time_point now, const Taking& taking,
                                  std::unordered_map<long, Value> values)
{
    // Gone: no element under the id any more.
    bool gone = false;
    for (long id : taking.ids) {
        if (!values.count(id) && m_WatchedSet.erase(id))
            gone = true;
    }
    if (gone) {
        m_Watched.erase(std::remove_if(m_Watched.begin(), m_Watched.end(),
                                       [this](long id) { return !m_WatchedSet.count(id); }),
                        m_Watched.end());
    }
    // A write after the values began to be taken may be missing from them: served as it stands.
    for (auto it = m_WrittenAt.begin(); it != m_WrittenAt.end();) {
        if (it->second > taking.writes) {
            values.erase(it->first);
            ++it;
        } else {
            it = m_WrittenAt.erase(it);
        }
    }
    // The cycle before stood still: what it left was judged before the pause, and vouches for
    // nothing to a list that is served a cycle back.
    if (Stalled(now)) {
        for (auto& [id, value] : m_Last)
            value.reliable = false;
    }
    m_Before = std::move(m_Last);
    m_Last = std::move(values);
    m_EndedAt = now;
    ++m_Ended;
    forgetReaders(now);
}

void ZMR5ServedCycles::Watch(long id)
{
    if (m_WatchedSet.insert(id).second)
        m_Watched.push_back(id);
}

void ZMR5ServedCycles::Written(long id)
{
    m_WrittenAt[id] = ++m_Writes;
    m_Last.erase(id);
    m_Before.erase(id);
}

bool ZMR5ServedCycles::beginsList(Clock::time_point last, Clock::time_point now) const
{
    // The reads of one list follow each other within milliseconds; lists come a period apart.
    return now - last > m_Period / 4;
}

bool ZMR5ServedCycles::WaitsForTheNextEnd(const std::string& address, Clock::time_point now,
                                          Clock::time_point& until) const
{
    const auto found = m_Readers.find(address);
    if (m_Ended == 0 || found == m_Readers.end())
        return false;
    const Reader& client = found->second;
    if (!beginsList(client.last, now) || client.cycle != m_Ended)
        return false;
    // Cycles start a period apart, so the next ends about a period after the last.
    const Clock::time_point due = m_EndedAt + m_Period;
    until = due + m_Period / 4;
    return now >= due - m_Period / 10 && now < until;
}

unsigned long long ZMR5ServedCycles::listCycle(const Reader& client, bool isNew,
                                               Clock::time_point now) const
{
    // Its list before came just before a change and took the cycle ended then (its first lists
    // came there, a wait ran out): this one, just after the next change, takes the cycle after
    // that, not the newest, which would leave one unread.
    const bool skips = !isNew && m_Ended >= 2 && client.cycle == m_Ended - 2;
    return skips && now - m_EndedAt < m_Period / 10 ? m_Ended - 1 : m_Ended;
}

ZMR5ServedCycles::Reader& ZMR5ServedCycles::reader(const std::string& address, bool& isNew)
{
    const auto found = m_Readers.find(address);
    isNew = found == m_Readers.end();
    if (!isNew)
        return found->second;
    if (m_Readers.size() >= kMaxReaders) {
        const auto oldest =
            std::min_element(m_Readers.begin(), m_Readers.end(), [](const auto& a, const auto& b) {
                return a.second.last < b.second.last;
            });
        m_Readers.erase(oldest);
    }
    return m_Readers[address];
}

void ZMR5ServedCycles::forgetReaders(Clock::time_point now)
{
    for (auto it = m_Readers.begin(); it != m_Readers.end();)
        it = now - it->second.last > kForgetReader ? m_Readers.erase(it) : std::next(it);
}

bool ZMR5ServedCycles::Served(long id, const std::string& address, Clock::time_point now,
                              Value& value)
{
    if (m_Ended == 0)
        return false;
    bool isNew = false;
    Reader& client = reader(address, isNew);
    if (isNew || beginsList(client.last, now))
        client.cycle = listCycle(client, isNew, now);
    client.last = now;
    const unsigned long long behind = m_Ended - client.cycle;
    const std::unordered_map<long, Value>* cycle = behind == 0   ? &m_Last
                                                   : behind == 1 ? &m_Before
                                                                 : nullptr;
    if (!cycle)
        return false;
    const auto found = cycle->find(id);
    if (found == cycle->end())
        return false;
    value = found->second;
    return true;
}
