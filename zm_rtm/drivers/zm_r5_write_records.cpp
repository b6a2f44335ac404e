/*
 * Decides which writes of R5 clients get a record of their own and which are folded into sums.
 * Stored and Admit both call EndMinute first, so an expired minute is closed before the new event
 * is judged; the event then opens a minute if none is running. Sums wait in m_Repeats until
 * EndMinute tells them, while m_Bounds limits how many records a minute may add.
 */
#include "zm_rtm/drivers/zm_r5_write_records.h"

#include <cmath>
#include <utility>

namespace {

QString valueText(double value)
{
    return ZMR5WriteRecords::ValueText(value);
}

QString timeText(const QDateTime& at)
{
    return at.toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

bool ZMR5WriteRecords::Stored(const Write& write, Clock::time_point now, const QDateTime& at,
                              std::vector<Record>& ended)
{
    ended = EndMinute(now);
    if (!m_Start)
        m_Start = now;
    // The element's id is part of the key, so one client writing two elements gets two first
    // records and two separate sums.
    const std::string key =
        write.address + '\n' + write.user.toStdString() + '\n' + std::to_string(write.id);
    const auto found = m_Repeats.find(key);
    if (found != m_Repeats.end()) {
        Repeats& repeats = found->second;
        if (repeats.count++ == 0) {
            repeats.first = write.value;
            repeats.firstAt = at;
        }
        repeats.last = write.value;
        repeats.lastAt = at;
        repeats.lastNow = now;
        return false;
    }
    std::optional<ZMR5ConnectionRecords::LeftOut> unused;
    // A write refused here leaves no entry in m_Repeats, so the next one with the same key asks
    // for room again instead of being summed.
    if (!m_Bounds.Admit(write.address, now, unused))
        return false;
    Repeats first;
    first.address = write.address;
    first.from = write.from;
    first.user = write.user;
    m_Repeats.emplace(key, std::move(first));
    return true;
}

bool ZMR5WriteRecords::Admit(const std::string& address, Clock::time_point now,
                             std::vector<Record>& ended)
{
    ended = EndMinute(now);
    if (!m_Start)
        m_Start = now;
    std::optional<ZMR5ConnectionRecords::LeftOut> unused;
    return m_Bounds.Admit(address, now, unused);
}

std::vector<ZMR5WriteRecords::Record> ZMR5WriteRecords::EndMinute(Clock::time_point now,
                                                                  bool ending)
{
    std::vector<Record> records;
    if (!m_Start)
        return records;
    const bool over = ending || now - *m_Start >= ZMR5ConnectionRecords::kMinute;
    for (auto& [key, repeats] : m_Repeats) {
        if (repeats.count == 0)
            continue;
        // With writes summed at 2 s and 3 s, a look at 5 s tells "2 more times"; a look at 4 s
        // leaves them waiting. Once the minute is over, sums skip the bounds.
        if (!over) {
            // A pause's sum takes a place of the minute's bounds; without one it waits.
            std::optional<ZMR5ConnectionRecords::LeftOut> unused;
            if (now - repeats.lastNow < kQuiet || !m_Bounds.HasRoom(repeats.address) ||
                !m_Bounds.Admit(repeats.address, now, unused))
                continue;
        }
        records.push_back(
            {repeats.from + QStringLiteral(" set %1 more times from %2 to %3, first "
                                           "to %4, last to %5.")
                                .arg(repeats.count)
                                .arg(timeText(repeats.firstAt), timeText(repeats.lastAt),
                                     valueText(repeats.first), valueText(repeats.last)),
             repeats.user});
        // Later writes of the minute are summed anew; the first of the minute stays recorded.
        repeats.count = 0;
    }
    if (!over)
        return records;
    // The bounds' minute began with this one's: it ends with it.
    if (const auto leftOut = m_Bounds.EndMinute(now, true))
        records.push_back({m_Bounds.Text(*leftOut), std::nullopt});
    // Entries with a count of 0 go too, so each client's next write to an element is a first one
    // again. The next minute starts with the next event, not on a fixed grid.
    m_Repeats.clear();
    m_Start.reset();
    return records;
}

// The 'f' form keeps large whole numbers free of an exponent: 1e20 is written out digit by digit.
QString ZMR5WriteRecords::ValueText(double value)
{
    // A whole number in full, one with a fraction (a REAL element keeps 7.25) to 15 digits.
    return value == std::trunc(value) ? QString::number(value, 'f', 0)
                                      : QString::number(value, 'g', 15);
}
