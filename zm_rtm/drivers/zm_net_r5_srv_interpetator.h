#pragma once

// The interpreter of the workstation's R5 server: makes this station's values readable and
// writable by other runtime stations. The workstation settings container makes it in stage 0 when
// the R5 server library (libzm_r5_srv) is bound, calls Init and Start, and Stop and drops it in
// stage 11. Init takes the server object from the library (one per process), registers this
// object as its callback and hands it the binding address, port and allow-list of clients.
// Everything after Start happens in the server's calls back:
//   reads    any value-holding element by id; the value goes out as a 32-bit integer (a whole
//            part beyond the signed 32 bits whole, one of 2^53 or more, a NaN, or a value that
//            holds no number, a text, a colour or a byte buffer, as unreliable); to a read that
//            asks for the number (SaveNumberOnServer) as the element holds it, a REAL's or
//            LREAL's fraction kept (a REAL as the decimal it holds), a whole number of 2^53 or
//            more, an infinity or a NaN as unreliable; as the
//            last cycle left it and one cycle for a whole list (ZMR5ServedCycles: a client whose
//            reads come at this station's change of cycle neither misses a cycle nor takes one
//            twice: a list of it that would take again the cycle its last took waits here, on
//            the network thread, for the next cycle's end when that is due within a tenth of
//            the period, at most a quarter past it); CycleEnded, after each stage 10, takes the
//            values read so far (a write over R5 is read back at once, also while a cycle's end
//            takes them);
//   writes   only of a value that can take effect: IsWritableOnServer refuses what the cycle
//            overwrites (zm_outside_write::Refusal: a system variable, an input tag, an element
//            fed by a link...) and a tag whose device does not answer: one read and written
//            whose value is unreliable, one only written whose driver says its device answers
//            on no connection or has not said yet in this run
//            (ZMCoreDriverBaseElement::DeviceAnswersNow); the write would wait
//            here for the device while the client took it as done. The plug-in answers the
//            protocol's refusal ("Ошибка записи").
//            FeedbackDataOnClient refuses too a value that the element, its device or an output
//            tag its links feed cannot hold as written (zm_outside_write::WrittenValueRefusal: a
//            Modbus item's format, the type's range, a fraction for a whole-number type or
//            register, a nonzero number a REAL would hold as 0, no finite number, a number for a
//            text), and a whole number of 2^53 or more for an integer kind, which the value
//            field cannot carry whole and a read would serve as unreliable. The value is stored
//            in the element's own type (a REAL takes the nearest float) where the cycle takes
//            it: the output slot of a driver tag
//            that is read and written (the slot the write stage sends), the value slot of every
//            other element; a store that does not happen is answered as a failed write;
//   outcome  each stored write is kept by client address and element (bounded) until the next:
//            pending while a driver tag's value waits for its device, taken once the write
//            stage sent it and, for a tag of another station, that station told that its device
//            took it (ZMNetDriverInterpetator::WriteAwaitsFarDevice) (at once for an element
//            without a device, unless the element's links feed output tags of drivers: then once
//            each of them has sent its change, or not taken, through the first of them that gives
//            it up or whose device refuses it, named with the tag; the links are read from the
//            element's outgoing halves, each matched by the tag's incoming one), not taken once its
//            driver gave it up (ZMCoreDriverTagElement::writesGivenUp, with its reason), its device
//            refuses it (writeRefused) or another value replaced it; CycleEnded settles them
//            (worker thread), and writeOutcome tells the client that asks (network thread), also
//            in the answer to the write itself when its client asks there (so "written" is said
//            of no value still on its way to a device);
//   records  connections and disconnections, and commands the other station's operator gave, go
//            into the event log; so do the writes a client makes ("command", the claimed user as
//            the record's user, sender RemoteCommandSender, so that no station hands it on): the
//            client's address, the user it claims, the element and the value stored, the first
//            write of a client to an element in a minute at once and the writes after it summed up
//            in one record once the client paused or the minute has passed (ZMR5WriteRecords). A
//            refused write is recorded as refused, naming why (the element's reason first, then
//            what its device or type cannot hold), once per address, element and reason in a run: a
//            station whose output tag points at a value this one does not take retries it every
//            cycle, and the writer's own record of each refusal points at this one. R5 proves
//            neither the sender nor the user: the address is the one fact. A claimed name and a
//            command's text go into records cleaned (zm_r5_client_text.h). Connections,
//            disconnections (the drop after a refused read or write and the client's return within
//            5 s leave none; a client that stays away leaves its disconnection once that time has
//            passed, at the next cycle's begin, client's coming or going, or at Stop), clients
//            the allow-list turns away and a connection given up to make
//            room for another address (sender zm_rtm::ClientsSender; the server tells that once per
//            address it makes room for) are recorded within ZMR5ConnectionRecords' bounds per
//            address and minute, first writes and refused ones within bounds of their own, the rest
//            counted into one record per minute (written, with the minute's sums, when the minute
//            has passed and a client comes, goes, reads or writes, or a cycle begins, or at Stop);
//            the event log may leave them out too (it is full of the station's own), which counts
//            alike. All these records are outside clients' (zm_rtm::IsOutsideClientRecord): the
//            event log gives them a bounded share and never drops one of the station's own for
//            them.
//   port     a port that does not open (another program holds it) is told once: a
//            "malfunction" record (sender "R5 server"), a status-bar notice ("R5 server, port
//            N") and standard error; the server tries it again every second, and once it opens
//            a "normal" record and standard error say so and the notice goes (so does a notice
//            still standing at Stop).
//
// Ownership: the server object is released through its release in the destructor, never deleted.
// Thread: Init, Start and Stop on the worker thread; the callbacks on the server's one network
// thread, concurrently with the cycle. They take neither the project mutex nor an element mutex:
// only the element's value lock (through getData and setData), the lock of the records' counts
// and the port's state (which Stop takes too) and, inside it or alone, the event log's own lock
// and the status bar's, and the lock of the served values (which CycleEnded, on the worker
// thread, takes too, never while it holds the id registry). The first port notice comes from Init's
// thread. Element lookups read the id registry without a lock (it does not change during a run).
// Errors: a library without CreateServer, no server object, or a server that cannot take its
// parameters leave the interpreter unbound (Init false, the reason in LastError). Unknown ids and
// elements without a value are answered with false; nothing is logged.
//
// Unreliable values: a read of an element whose value is unreliable
// (IZMCoreDatableElement::valueUnreliable: a driver tag not read or whose last read failed, a
// variable or program output derived from such a value) is answered as a failed read, the
// answer every client already takes as "no value", so a value this station has lost or never had
// is never handed on as good. The server closes the connection after every refused read or write
// (the protocol's rule) and the client connects again at once: that drop and the connection right
// after it are no client leaving and coming, and are not logged; the refused write's own record
// is all its event log gets of it.

#include "core/base/zm_base_driver_interpetator.h"
#include "core/base/zm_core_id_container.h"
#include "core/settings/zm_arm_settings.h"
#include "zm_common/plugins/zm_r5_server_interface.h"
#include "zm_common/process/zm_boot_clock.h"
#include "zm_rtm/drivers/zm_r5_connection_records.h"
#include "zm_rtm/drivers/zm_r5_served_cycles.h"
#include "zm_rtm/drivers/zm_r5_write_records.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class IZMCoreDatableElement;

class ZMNetR5SrvInterpetator : public ZMBaseDriverInterpetator, public zm_r5_server::CallbackData
{
public:
    ZMNetR5SrvInterpetator(const ZMARMSettings& settings, void* hModuleDll);
    ~ZMNetR5SrvInterpetator() override;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    void CycleBegan() override;
    void CycleEnded() override;

    // The server's "Parameters" document for the workstation settings.
    static std::string Configuration(const ZMARMSettings& settings);
    // The sender of the event-log records of commands another station's operator gave.
    static QString RemoteCommandSender();

    // --- zm_r5_server::CallbackData (the server's network thread).
    void onNetServerDataReceived(std::vector<unsigned char>& data, double value,
                                 std::string text) override;
    bool SaveDataOnServer(long id, double& value, std::string remoteIp, short format) override;
    bool SaveNumberOnServer(long id, double& value, std::string remoteIp) override;
    bool FeedbackDataOnClient(long id, double value, short format) override;
    void onServerConected(std::string remoteIp, short port, std::string clientName) override;
    void onServerDisconected(std::string remoteIp, short port, std::string clientName) override;
    void ShowMessage(QString category, QString message, bool flag, std::string clientName) override;
    bool IsWritableOnServer(long id) override;
    void onServerWrite(std::string remoteIp, std::string clientName, long id, double value,
                       bool stored) override;
    void onServerPort(unsigned short port, bool open, std::string reason) override;
    void onServerRefused(std::string remoteIp) override;
    void onServerRoomMade(std::string heldBy, unsigned held, std::string madeFor) override;
    WriteOutcome writeOutcome(long id, std::string remoteIp, std::string& why) override;

    using Clock = ZMBootClock;
    // The clock of the interpreter's times (none: ZMBootClock's, so that a cycle that stood still
    // while the machine slept is stalled on waking).
    void SetClock(std::function<Clock::time_point()> clock);
    // How a read waits for the next cycle's end, until the time given on that clock at most
    // (none: for CycleEnded, on a condition variable); called without the interpreter's locks.
    void SetCycleEndWait(std::function<void(Clock::time_point until)> wait);
    // How many ids the cycles' ends take for the reads (for tests).
    std::size_t WatchedIds();

private:
    // The record of a client connecting or going, unless the minute has had enough of them.
    void connectionEvent(const std::string& remoteIp, const std::string& clientName,
                         const QString& sender);
    // A "system" record about the clients as a whole (ClientsSender) on remoteIp's account,
    // unless the minute has had enough of them.
    void clientsRecord(const std::string& remoteIp, const QString& text);
    // Whether a disconnection or connection is the server's drop after a refused read or write or
    // the client's return right after it (network thread only).
    bool isDropAfterRefusal(const std::string& remoteIp, const std::string& clientName);
    bool isReturnAfterRefusal(const std::string& remoteIp, const std::string& clientName);
    // The disconnection records of the clients dropped after a refused read or write that have not
    // come back in time (all of them, when ending): each client that goes leaves one, late as it
    // is. Any thread; takes the records' lock, which the caller does not hold.
    void recordOverdueDrops(bool ending);
    // A stored write's record, or its share of the minute's sums.
    void recordStoredWrite(const ZMR5WriteRecords::Write& write);
    // The records of minutes that have passed (all, when ending); the records' lock is held.
    void endMinutes(bool ending);
    // A stored write of a client: what becomes of it is told when the client asks.
    void watchStoredWrite(const std::string& remoteIp, long id, double stored);
    // Settles the watched writes whose element has taken or given up the value (worker thread).
    void settleWrites();
    // A read of id by the client at remoteIp: the whole number, or the number as the element
    // holds it when the client asks for that.
    bool answerRead(long id, double& value, const std::string& remoteIp, bool number);
    // The value served to a read of id by the client at address (network thread).
    ZMR5ServedCycles::Value serve(long id, const std::string& remoteIp);
    // Until a cycle ends after `ended` cycles, until `until` or until Stop.
    void awaitCycleEnd(unsigned long long ended, Clock::time_point until);

    // What became of a client's last stored write of an element.
    struct StoredWrite
    {
        enum class State
        {
            Pending,
            Taken,
            NotTaken
        };
        // An output tag of a driver that an element without a device feeds by a link.
        struct Fed
        {
            long id = 0;
            quint64 givenUpBefore = 0;     // the tag's writes given up when it was stored
            int quietEnds = 0;             // cycle ends in a row with the tag's change sent
            quint64 unconfirmedBefore = 0; // the tag's writes without a device's answer then
        };
        long id = 0;
        double value = 0.0;            // as the element holds it
        quint64 givenUpBefore = 0;     // the tag's writes given up when it was stored
        quint64 unconfirmedBefore = 0; // its writes without a device's answer then
        qint64 unconfirmedAt = -1;     // when one of them was first seen (steady ms)
        std::vector<Fed> fed;          // for an element without a device
        State state = State::Pending;
        QString why; // for NotTaken
    };
    static void settle(StoredWrite& write, ZMCoreBaseElement& element, IZMCoreDatableElement& data,
                       const ZMCoreIDContainer::Reading& reading);
    static void settleFed(StoredWrite& write, const ZMCoreIDContainer::Reading& reading);
    // The output tags of drivers that element feeds by a link, with their writes given up so far.
    static std::vector<StoredWrite::Fed> fedTags(const ZMCoreIDContainer::Reading& reading,
                                                 ZMCoreBaseElement& element);

    ZMARMSettings m_Settings;
    zm_r5_server::IZMServer* m_iZMServer = nullptr;
    // By client address: when its last read or write was refused.
    std::map<std::string, Clock::time_point> m_Refusals;
    // By client address and name: until when its return after a refused read or write is expected;
    // its disconnection is recorded once that time has passed without it.
    struct ExpectedReturn
    {
        std::string remoteIp;
        std::string clientName;
        Clock::time_point until;
    };
    std::mutex m_ReturnsLock;
    std::map<std::string, ExpectedReturn> m_ExpectedReturns;
    // Address and id of the refused writes recorded in this run.
    std::set<std::string> m_RecordedRefusals;
    std::function<Clock::time_point()> m_Clock = Clock::now;
    // The records of the minute and the port's state; Stop reads them from the worker thread.
    std::mutex m_RecordsLock;
    ZMR5ConnectionRecords m_ConnectionRecords;
    ZMR5WriteRecords m_WriteRecords;
    // The port told as not open (0: none).
    unsigned short m_iClosedPort = 0;
    // The values served, by cycle; the network thread reads them while the worker ends a cycle.
    std::mutex m_ServedLock;
    ZMR5ServedCycles m_Served;
    // When the cycle under way began judging its values (worker thread only; none before the
    // first).
    std::optional<Clock::time_point> m_CycleBeganAt;
    // Told at each cycle's end and at Stop, under the served values' lock.
    std::condition_variable m_CycleEndedSignal;
    bool m_Stopping = false;
    std::function<void(Clock::time_point)> m_CycleEndWait;
    // By client address and id, the client's last stored write (bounded); the network thread
    // adds and tells, the worker settles.
    std::mutex m_StoredWritesLock;
    std::map<std::string, StoredWrite> m_StoredWrites;
};
