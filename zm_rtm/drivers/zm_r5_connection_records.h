#pragma once

// How many records of R5 clients connecting and going reach the event log. Nothing limits how
// often a client may connect, and every connection was two records: a client connecting in a
// loop filled the log within a minute. So within each minute at most perAddress records of one
// address are kept (kConnections: three connections and their ends, enough to show a link that
// keeps failing) and at most perMinute of all addresses together (so that many addresses are no
// way around it); the rest are only counted. When the minute has passed, the next look (a
// record, a read, the server's stop) gives what was left out, for one record that says so. The
// records of clients' writes are bounded the same way, with bounds of their own (kWrites).
//
// Time comes from the caller (a steady clock), so a test steps it.
// Ownership: a value. Thread: the caller serialises all calls. Errors: none.

#include "zm_common/process/zm_boot_clock.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <string>

class ZMR5ConnectionRecords
{
public:
    using Clock = ZMBootClock;

    // What the records are of (as the record of left-out ones names them) and their bounds.
    struct Bounds
    {
        const char* what;
        int perAddress;
        int perMinute;
    };
    static constexpr Bounds kConnections{"R5 clients connecting or going", 6, 60};
    // A station writing many outputs each cycle writes to many elements: room for thirty.
    static constexpr Bounds kWrites{"R5 clients' writes", 30, 60};
    static constexpr Clock::duration kMinute = std::chrono::minutes(1);
    // Addresses whose left-out records are counted one by one in a minute; those of any beyond
    // are counted together.
    static constexpr std::size_t kAddressesCounted = 1024;

    // What one minute left out.
    struct LeftOut
    {
        QDateTime from; // when the minute began (local time)
        int total = 0;
        std::map<std::string, int> byAddress;
        int untracked = 0; // of addresses beyond kAddressesCounted
    };

    explicit ZMR5ConnectionRecords(const Bounds& bounds = kConnections) : m_Bounds(bounds) {}

    // Whether a record of address may go into the log at now. A minute that ended before now
    // and left records out gives them in ended first.
    bool Admit(const std::string& address, Clock::time_point now, std::optional<LeftOut>& ended);
    // Whether Admit would let a record of address through now, counting nothing.
    bool HasRoom(const std::string& address) const;
    // A record Admit let through that the log still did not take: counted as left out.
    void NoteRefused(const std::string& address);
    // What the minute left out, once it has passed by now (or at once when ending); the minute
    // is then over.
    std::optional<LeftOut> EndMinute(Clock::time_point now, bool ending = false);

    // The record's text for what a minute left out.
    QString Text(const LeftOut& leftOut) const;

private:
    void leaveOut(const std::string& address);

    Bounds m_Bounds;
    std::optional<Clock::time_point> m_Start;
    QDateTime m_StartedAt;
    std::map<std::string, int> m_Kept;
    int m_iKept = 0;
    LeftOut m_LeftOut;
};
