#pragma once

// What R5 clients' writes leave in the event log. A client may write as often as it likes, and
// every stored write was one record: 10,000 writes to one variable over one connection filled
// the log within a second. So within each minute the first stored write of one client (its
// address and the user it claims) to one element is recorded at once, and the writes after it
// are summed up in one record (how many, the first and the last value and when) once the client
// has not written the element for kQuiet, or once the minute has passed. A sum held back for the
// whole minute was lost with a killed station: the operator's last commands, taken by the device,
// were in no log. First writes, the sums told at a pause and the other records of clients' writes
// (refused ones) go in within the bounds of ZMR5ConnectionRecords::kWrites, per address and for
// all addresses; the rest are counted, and one record says how many the minute left out, and a
// sum without room at its pause waits for the minute's end.
//
// Sums and the minute's end are told at the first look after them (a write, a read, a client
// coming or going, the server's cycle) or at once when the server stops. Both clocks come from the
// caller (a steady one for the minute, the wall clock for the times in the texts), so a test steps
// them.
// Ownership: a value. Thread: the caller serialises all calls. Errors: none.

#include "zm_common/process/zm_boot_clock.h"
#include "zm_rtm/drivers/zm_r5_connection_records.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ZMR5WriteRecords
{
public:
    using Clock = ZMBootClock;

    // One stored write: the client's address and claimed user, the element's id, the text that
    // begins the write's records (client and element as the records name them) and the value
    // stored.
    struct Write
    {
        std::string address;
        QString user;
        long id = 0;
        QString from;
        double value = 0.0;
    };
    // A record that a minute's end gives: with user, a "command" record in that claimed user's
    // name; without, a "system" record about the clients.
    struct Record
    {
        QString message;
        std::optional<QString> user;
    };

    // Whether write's own record goes into the log now (the first of its client and element in
    // the minute, within the bounds); otherwise it is summed up or counted. A minute that ended
    // before now gives its records in ended first.
    bool Stored(const Write& write, Clock::time_point now, const QDateTime& at,
                std::vector<Record>& ended);
    // The same for another record of a client of address (a refused write).
    bool Admit(const std::string& address, Clock::time_point now, std::vector<Record>& ended);
    // A stored value as the records write it.
    static QString ValueText(double value);
    // How long a client's writes to an element pause before their sum is told.
    static constexpr std::chrono::seconds kQuiet{2};
    // The sums of the writes that have paused for kQuiet by now, and once the minute has passed
    // (or at once when ending) every sum, then the count of what it left out.
    std::vector<Record> EndMinute(Clock::time_point now, bool ending = false);

private:
    // The writes after the first of one client to one element in the minute.
    struct Repeats
    {
        std::string address;
        QString from;
        QString user;
        int count = 0;
        double first = 0.0;
        double last = 0.0;
        QDateTime firstAt;
        QDateTime lastAt;
        Clock::time_point lastNow; // of the last write summed
    };

    std::optional<Clock::time_point> m_Start;
    // By client and element, for those whose first write went in (so never more than kWrites'
    // bound a minute).
    std::map<std::string, Repeats> m_Repeats;
    ZMR5ConnectionRecords m_Bounds{ZMR5ConnectionRecords::kWrites};
};
