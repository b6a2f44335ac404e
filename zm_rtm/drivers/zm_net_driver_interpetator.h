#pragma once

// The interpreter of a driver that takes its values from another runtime station over R5 instead
// of its own device: a Modbus TCP, Modbus RTU or read/write driver whose external-data switch is
// on, so that its library handle is the R5 client's (libzm_r5_clnt). It makes one client object,
// hands it the server's address and the ids of the driver's children, and moves each tag's value
// through it: a tag at this station is read and written under its own element id at the serving
// station. See ZMValuePathDriverInterpetator for the value paths; the device value of path A is
// archived after every read, the limit check runs in path B.
//
// Every write carries the newest record of this station's event log, which the server logs as a
// command when it is one. A record goes out as new only once: later writes, records made before
// the run and records that came from another station go with the flag that tells the server not
// to log them, so a command is logged once at each station and never sent back and forth. A write
// sent again because the station did not answer goes with the record and the operator's name of
// its first attempt: records made meanwhile (the station's loss, another user's login) neither
// keep its command from the station's event log nor put the write in another user's name, and
// its refusal is recorded in the name it went in.
//
// The driver's reads of a cycle go out as one list (PrepareReads, before its tags read), with
// several requests in flight, so that a cycle's period holds thousands of remote tags. A tag then
// takes its own answer from that list, once; a tag the list left out (manual control, a write of
// its own going first, a client that reads one by one) reads alone, as before.
//
// Ownership: the client object is released through its Destroy in the destructor, never deleted.
// Thread: the worker thread; the client's read and write wait for the server's answer (at most
// its answer time-out).
// Errors: a library without Create, a client not made, or parameters the client refuses leave the
// interpreter unbound (Init false, the reason in LastError); an element id above the client's
// 65535 is logged at start, naming the element. A failed read stores nothing, a write with no
// answer keeps the tag pending; a lost connection shows in the driver's status variables
// (failure 1, error 7). A write the station has not taken within one attempt to reach it again
// and one answer's wait (freshnessBoundMs) while it is not reachable is given up and told, as a
// device's is (ZMValuePathDriverInterpetator::Write): a command given while the other station is
// gone never acts there when it comes back.
//
// A write the station answered as in effect (WriteAnswer::Taken) is done. One it answered as
// stored is not yet at its device: from the next write stage on
// the driver asks the station what became of it (IZMClient::writeOutcome), once a stage, until it
// tells that the device took it, or that it will not reach it (given up when the device did not
// take it within its driver's bound and does not answer, refused by a device that answers,
// replaced by another value first), which makes one "malfunction" record naming the station,
// the tag, the value and the station's reason, told to the operator the same
// (DriverServices::tellOperator). A station that does not tell (an older one answers the question
// as a read) is asked once; one that is not reachable is asked again once it is. At the run's
// end (Stop) each write still watched is asked once more, and one whose end is still not known is
// told as such ("malfunction": it may not have reached the device there). Until the
// station tells, the write is not done for whoever stored it here from outside either
// (WriteAwaitsFarDevice, which this station's R5 server asks), and a write that did not reach the
// device there, or that the station refused, is noted on the tag as given up with the reason
// ("passed on to R5 station ..."): a write given on along a chain of stations is answered with
// what became of it at the device at the chain's end, never as taken before it was.
//
// A write the serving station refused ("Запись отклонена", or an older one's "Ошибка записи": it
// cannot take effect there) is settled, not pending: sent again it would be refused again (and an
// older server drops the connection after each refusal). The station holds what it held: a tag that
// reads serves that once it has read it again (the read after the write, at once), an output
// nothing current until a write of it is taken (deviceWriteNotTaken), as one whose write was given
// up (not taken in time while the station was away) or that the station stored but whose device
// there did not take it. It makes one "command" record, in the current operator's name, that names
// the tag, the value and the station whose event log holds the reason, and the operator is told the
// same (DriverServices::tellOperator). The same value is not offered again until the tag is given a
// value anew (also under "Always"); a new value goes out. After an older server's drop the client
// connects again at once and counts the station as reachable meanwhile, so the reads after a
// refusal neither fail nor make the station's values unreliable.
//
// Unreliable values: a tag that has not been read yet, or whose last read failed, keeps its value
// and is unreliable (the value path's rule), so the R5 server of this station refuses to hand it
// on until a read succeeds; the tags of a driver left out of the run are never read. The event
// log gets one record when
// the serving station is lost or not there at start and one when it is back, and, while the station
// is there, one when it refuses a tag's value (it has none either) and one when the tag has read
// well again for the hold, with the count of its failed reads meanwhile (": N bad answers
// meanwhile"); a refusal that comes back within the hold tells nothing new (ZMTroubleHold, on
// the value path's steady clock, as the write bound: setting the wall clock ends no hold early
// and lengthens none), while each failed read leaves the value unreliable at once. A refused
// value's records name it for the status bar ("value \"<name>\" (id N)"), and meanwhile its
// notice says what is true now: at the tag's first good read "... reads from R5 station
// <address:port> again since hh:mm:ss.", at a refusal after it the refusal's text again (no
// record). The station's own records name it for the status bar ("station <address:port>");
// its return has no hold: it is told, and its notice goes, with the first good answer.

#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/process/zm_trouble_hold.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

#include <QHash>

#include <map>
#include <set>
#include <string>
#include <vector>

class ZMNetDriverInterpetator : public ZMValuePathDriverInterpetator
{
public:
    using ZMValuePathDriverInterpetator::ZMValuePathDriverInterpetator;
    ~ZMNetDriverInterpetator() override;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    void PrepareReads(ZMCoreBaseElement* driver) override;
    void Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
              Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
              QString& tagName, ZMProcessingDataSettings* processing) override;
    void Write(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
               Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
               QString& tagName, ZMProcessingDataSettings* processing) override;
    // Status variables of kind 0 (failure: 1 while not connected) and 1 (error: 7 while not
    // connected); under manual control the failure kind takes its test slot and the error kind
    // keeps its value.
    void GetError(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
                  Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
                  QString& tagName, Zm::int32_t& errorKind) override;

    // The client's "Parameters" document for the driver element (which must have external-data
    // settings), one "dataUnit" per direct child.
    static std::string Configuration(ZMCoreBaseElement* driver);
    // Whether the last write of the tag of id went to the other station, which stored it and has
    // not told yet whether its device took it (any thread). Until it tells, the write is not
    // done: this station's R5 server tells a write stored here from outside as pending.
    static bool WriteAwaitsFarDevice(long id);

protected:
    bool acceptsTag(ZMCoreBaseElement* tag) const override;
    PathSteps pathSteps() const override;
    bool deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value) override;
    bool deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value) override;
    // Whether the write deviceWrite settled last was refused by the station.
    bool deviceWriteNotTaken(ZMCoreBaseElement* tag) override;
    bool deviceStatus(const QString& name, int kind, double& value) override;
    qint64 freshnessBoundMs() const override;
    // Whether the client is connected to the serving station.
    bool deviceAnswering() override;

private:
    int tagFormat() const;
    int tagDirection() const;
    // False, with a record for each, when a child's id is above what the client takes.
    bool idsFitTheClient(ZMCoreBaseElement* driver) const;
    // Init's failure: the driver's tags will have no value in this run.
    bool leftOut(ZMCoreBaseElement* driver, const QString& reason);
    // The station's state after an exchange or at start; a change makes one record.
    void noteStation(bool reachable);
    // A tag's read result: its own records while the station is reachable.
    void noteTagRead(ZMCoreBaseElement* tag, bool read);
    // Whether the tag's own integer type holds value as it came (a whole number beyond 32 bits
    // comes whole); false, with one record until it holds one again, when it would be cut.
    bool holdsWhole(ZMCoreBaseElement* tag, double value);
    // The station refused to store value into tag, written in user's name: the record and the
    // operator's message.
    void noteRefusedWrite(ZMCoreBaseElement* tag, const QString& name, double value,
                          const QString& user);
    // Asks the station what became of the tag's write it stored, once per write stage after the
    // one that wrote; tells the operator when it did not reach the device there.
    void followWrite(ZMCoreBaseElement* tag);
    // The writes watched dropped, none awaiting its device any more.
    void forgetWatchedWrites();
    // connection: the station's own records name it, a tag's record is the driver's.
    void logEvent(const QString& category, const QString& text,
                  const QString& connection = QString()) const;
    // Whether the tag reads in this stage's list: a tag that reads, not under manual control and
    // with no write of its own to go first.
    static bool readsInList(ZMCoreBaseElement* element, ZMProcessingDataSettings* processing);
    // The tag's answer from this stage's list, taken once; null when the list has none for it.
    const zm_r5_client::ZM_Read* takeListAnswer(ZMCoreBaseElement* tag);
    // Index into m_List of the tag's entry, or -1.
    int listIndexOf(long id);

    zm_r5_client::IZMClient* m_iZMClientClnt = nullptr;
    // The processing settings of the tag being read or written (set for the call only).
    ZMProcessingDataSettings* m_pProcessing = nullptr;
    // The serial of the newest event-log record already handed to the server as new.
    Zm::int64_t m_iCarriedRecord = -1;

    enum class Station
    {
        Unknown, // not yet asked in this run
        Reachable,
        Unreachable
    };
    Station m_eStation = Station::Unknown;
    QString m_sDriverName;
    QString m_sStation; // "address:port", for the records
    // The troubles of this driver's tags, by id: from a refusal by a reachable station until the
    // record of the tag's reading well again.
    std::map<long, ZMTroubleHold> m_TagTroubles;
    // The value the station refused last, by tag id, until the tag's next write.
    std::map<long, double> m_RefusedWrites;
    // Whether the last deviceWrite settled a write the station refused (deviceWriteNotTaken).
    bool m_bWriteNotTaken = false;
    // The tags whose last value their type could not hold, told once (holdsWhole).
    std::set<long> m_UnfitTags;
    // By tag id, the write the station stored and has not yet told the outcome of.
    struct WatchedWrite
    {
        QString name;
        double value = 0.0;
        bool justWritten = true; // in this write stage
    };
    std::map<long, WatchedWrite> m_WatchedWrites;
    // At the run's end: asks once more what became of each watched write, and tells those still
    // not known.
    void tellUnsettledWrites();
    // By tag id, what the tag's write that the station has not answered yet went out with first
    // (the operator on duty and the newest record then), so that it goes again with the same;
    // with the tag's writes given up then, since a write given up is over.
    struct FirstAttempt
    {
        double value = 0.0;
        std::string user;
        zm_rtm::EventLogRecord record;
        quint64 givenUp = 0;
    };
    std::map<long, FirstAttempt> m_FirstAttempts;
    // The tag's write of value as it goes out now: as it went first when it goes again.
    const FirstAttempt& attemptOf(ZMCoreBaseElement* tag, double value);

    // This stage's list and which of its answers are spent (taken, or void after a write).
    std::vector<zm_r5_client::ZM_Read> m_List;
    std::vector<bool> m_ListSpent;
    // Tags read in list order are found at the cursor; the index is built on the first miss.
    std::size_t m_ListCursor = 0;
    QHash<long, int> m_ListIndex;
};
