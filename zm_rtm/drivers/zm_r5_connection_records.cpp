/*
 * Rations log records by address and in total over a minute, and tallies the rest. Admit decides
 * on each record and first closes a minute that has run out through EndMinute, which hands back
 * the tally and clears all counts. Text turns such a tally into one line for the log. No timer
 * runs here, so a minute ends only when a caller asks.
 */
#include "zm_rtm/drivers/zm_r5_connection_records.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The addresses a record of left-out records names; the others are summed up.
constexpr std::size_t kAddressesNamed = 3;

} // namespace

bool ZMR5ConnectionRecords::Admit(const std::string& address, Clock::time_point now,
                                  std::optional<LeftOut>& ended)
{
    // Must come before the counts are read, so that a record arriving after the minute is judged
    // against fresh ones.
    ended = EndMinute(now);
    if (!m_Start) {
        m_Start = now;
        m_StartedAt = QDateTime::currentDateTime();
    }
    const auto kept = m_Kept.find(address);
    const int ofAddress = kept == m_Kept.end() ? 0 : kept->second;
    // Only addresses with a record kept are here: never more than perMinute.
    if (ofAddress >= m_Bounds.perAddress || m_iKept >= m_Bounds.perMinute) {
        // With bounds of 6 and 60, ten addresses with six records each fill the minute, and an
        // eleventh address's first record lands here.
        leaveOut(address);
        return false;
    }
    m_Kept[address] = ofAddress + 1;
    ++m_iKept;
    return true;
}

// Goes by the counts as they stand: a minute that has run out still weighs until Admit or
// EndMinute closes it.
bool ZMR5ConnectionRecords::HasRoom(const std::string& address) const
{
    const auto kept = m_Kept.find(address);
    const int ofAddress = kept == m_Kept.end() ? 0 : kept->second;
    return ofAddress < m_Bounds.perAddress && m_iKept < m_Bounds.perMinute;
}

// The place Admit gave the record stays used, so a refused record still counts towards both
// bounds.
void ZMR5ConnectionRecords::NoteRefused(const std::string& address)
{
    leaveOut(address);
}

void ZMR5ConnectionRecords::leaveOut(const std::string& address)
{
    ++m_LeftOut.total;
    const auto found = m_LeftOut.byAddress.find(address);
    if (found != m_LeftOut.byAddress.end())
        ++found->second;
    else if (m_LeftOut.byAddress.size() < kAddressesCounted)
        m_LeftOut.byAddress.emplace(address, 1);
    else
        ++m_LeftOut.untracked;
}

std::optional<ZMR5ConnectionRecords::LeftOut>
ZMR5ConnectionRecords::EndMinute(Clock::time_point now, bool ending)
{
    if (!m_Start || (!ending && now - *m_Start < kMinute))
        return std::nullopt;
    LeftOut leftOut = std::move(m_LeftOut);
    leftOut.from = m_StartedAt;
    // A move leaves the plain int counts as they were; without this they would carry over into the
    // next minute.
    m_LeftOut = LeftOut();
    m_Start.reset();
    m_Kept.clear();
    m_iKept = 0;
    if (leftOut.total == 0)
        return std::nullopt;
    return leftOut;
}

QString ZMR5ConnectionRecords::Text(const LeftOut& leftOut) const
{
    std::vector<std::pair<std::string, int>> most(leftOut.byAddress.begin(),
                                                  leftOut.byAddress.end());
    // Equal counts keep the map's address order. Counts a 5, b 9, c 5, d 2 with 4 untracked give
    // "b: 9, a: 5, c: 5, other addresses: 6".
    std::stable_sort(most.begin(), most.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList parts;
    int others = leftOut.untracked;
    for (std::size_t i = 0; i < most.size(); ++i) {
        if (i < kAddressesNamed)
            parts << QStringLiteral("%1: %2").arg(QString::fromStdString(most[i].first),
                                                  QString::number(most[i].second));
        else
            others += most[i].second;
    }
    if (others > 0)
        parts << QStringLiteral("other addresses: %1").arg(others);
    // One arg call fills all six places in a single pass, so a percent sign in an address is not
    // taken for a placeholder.
    return QStringLiteral("%1 records of %2 left out in the minute from %3 (%4); a minute keeps "
                          "at most %5 of one address and %6 in all.")
        .arg(QString::number(leftOut.total), QString::fromLatin1(m_Bounds.what),
             leftOut.from.toString(QStringLiteral("hh:mm:ss")), parts.join(QStringLiteral(", ")),
             QString::number(m_Bounds.perAddress), QString::number(m_Bounds.perMinute));
}
