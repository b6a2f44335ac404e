#pragma once

// The value path between a tag element and a plug-in that the Modbus, read/write and database
// interpreters share: reading in three paths chosen by the tag's filter text and filter use,
// writing with the pull from incoming links, and the status query of the Modbus drivers. A
// subclass supplies the device operations, says which tags it serves and in which order its
// paths use the limit check, the archive and the special screens.
//
// Paths of a read (after the direction gate, the starting value and a pending write first):
//   A  no filter text: device read, previous value, [limit check], store, [special screens],
//      change message, [archive];
//   B  filter text, filter use 0: device read (result kept), conversion, and when the read
//      succeeded or manual control is on: previous value, [limit check], store of the converted
//      value, change message;
//   C  filter text, other filter use: device read, store of the device value, conversion,
//      filtered change message.
// A filter text that does not hold the six parts of a converter text reads as path A.
// After each read the tag is unreliable exactly when the device did not deliver its value
// (IZMCoreDatableElement::valueUnreliable; manual control delivers the test slot; a device that
// gives no number, a NaN, an infinity or a number the tag's type cannot hold delivers none and is
// told once, tellUnfitReading), or when the
// device's answer behind it is older than the driver can account for (freshnessBoundMs: the
// answer first seen longer ago, for a plug-in that tells its answers apart); an output tag is
// unreliable while one of the sources of its incoming links is. The answers' ages and the writes'
// waits are measured on a steady clock (SteadyMs), so that setting the wall clock (by hand, or a
// time server's step) neither makes every value unreliable nor gives up a waiting write at once,
// nor keeps either going for as long as the jump; the wall clock is only for the times shown. That
// clock counts the time the machine slept (ZMBootClock), so a value read before a suspend is as
// old after the wake as the sleep made it. Every
// interpreter reads through here, so the rule holds for all of them. On every path an archived
// tag that turns unreliable archives one sample without a number (NaN), and on path A its next
// value is archived even when it equals the last, so that the history shows the outage.
//
// A write made on change that its device has not taken within freshnessBoundMs, while the plug-in
// says the device does not answer (deviceAnswering), is given up: its change is cleared and the
// event log says it is not written and why ("malfunction", sender the driver's name, user who gave
// the value when someone was named, connection "write of "Pump"", so that the operator's notice
// lasts until the "normal" record told once the device answers again). Nobody asks for it any more,
// so it never reaches the device later, and an output given up so shows its value unreliable until
// a write of it is taken (its device holds what it held, which no read tells); a device that
// answers (one that refuses a write too) keeps the write pending as before, marked refused
// (ZMCoreDriverTagElement::writeRefused) as soon as the plug-in holds the device's exception answer
// to it (deviceWriteRefused), else once that bound has passed, until the device takes it or another
// value is asked for; an output refused so by its device, or whose write waits while its device
// does not answer, shows its value unreliable until a write of it is taken (no read tells what the
// device holds, and the value asked for is not it). A write the plug-in settles without effect
// (deviceWriteNotTaken: another station refused it) is not sent again and shows the same. A write
// that went out and got no answer from its device (late, lost on the way, or its connection closed
// first: the plug-in says so, deviceWriteUnconfirmed) may have been taken or not: it is told once
// as not confirmed
// ("unreliable", on standard error and to the operator, with what happened and what to check),
// never as written nor as not written, its change is cleared so that it is not sent again by
// itself, and what the tag shows is the device's: a tag that also reads awaits its next reading
// (readBackPending), an output is unreliable until a write of it is taken. Each write stage of a
// tag that is only written tells the driver element whether the device answers
// (ZMCoreDriverBaseElement::SetDeviceAnswers), as no read of such a tag does.
//
// The first value an incoming link gives a tag in a run (not a variable's initial value nobody
// gave) goes out even when it equals the slot: that holds what an earlier run sent, or the default,
// and the device may have been changed meanwhile. After it, a write on change goes on a change.
//
// An unreliable value is never written: while the value to write (an output's, or the output
// slot of a tag that also reads, pulled from an unreliable source) is unreliable, the write is
// held with its change pending, and once the value is reliable the newest one goes out once. A
// hold is told once when it starts ("unreliable") and once when its value has been reliable for
// five seconds ("normal"), as a connection's trouble is; the write itself goes at once. Manual
// control writes nothing to the device, so it holds nothing.
//
// Ownership: the last filtered values, one per tag, and the held writes live as long as the
// interpreter (one run).
// Thread: the worker thread only (see ZMBaseDriverInterpetator).
// Errors: false results of the device operations leave the tag's value unchanged and mark it
// unreliable (reads) or keep it pending (writes) until it is given up as above.

#include "core/base/zm_base_driver_interpetator.h"
#include "core/base/zm_core_value_number.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/process/zm_trouble_hold.h"
#include "zm_common/values/zm_unconfirmed_write.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <functional>
#include <string>

class IZMCoreDatableElement;

class ZMValuePathDriverInterpetator : public ZMBaseDriverInterpetator
{
public:
    using ZMBaseDriverInterpetator::ZMBaseDriverInterpetator;

    void Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
              Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
              QString& tagName, ZMProcessingDataSettings* processing) override;
    void Write(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
               Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
               QString& tagName, ZMProcessingDataSettings* processing) override;

    // The limit check of one reading v, for every path that checks limits (the Modbus, R5 and
    // read/write reads, the generator, the database's writes): false when the reading is to be
    // dropped, that is when it falls into the zone of the reading taken last (HeldZone) and lies
    // inside the hysteresis around that reading. A reading in another zone is always taken.
    // Writes a limit message on the first reading and whenever the zone changes. Runs only with
    // processing settings, a value slot of a numeric dimension (SINT to LREAL), limit checking on
    // and a border dictionary above 0.
    static bool LimitCheck(ZMProcessingDataSettings* processing, const CZMData& slot, double v,
                           const QString& tagName);
    // The limit zone of v: 5 above HL, 3 above HA, 1 above HW, 2 in [LA, LW), 4 in [LL, LA),
    // 6 below LL, else 0.
    static int LimitZone(const ZMProcessingDataSettings& processing, double v);
    // The zone v counts to after a reading in zone current: a zone farther from the normal range
    // (or on its other side) at once, at its limit; a zone nearer the normal range only once v is
    // the hysteresis beyond the limit between them, so that after a crossing over HW = 80 with
    // hysteresis 2 a reading in (78, 80] still counts to the high warning zone.
    static int HeldZone(const ZMProcessingDataSettings& processing, int current, double v);

    // How many writes into the element of that id went out without an answer from their device
    // in this process (see Write): this station's R5 server learns from it that a write stored
    // from outside is of unknown outcome until the device is read. Any thread.
    // why: what happened to the last of them.
    static quint64 WritesUnconfirmed(long id, QString* why = nullptr);

    // The steady clock of the ages and waits, in milliseconds from an arbitrary start (ZMBootClock,
    // which counts a suspend); a test replaces it (null restores the system's). Set while no cycle
    // runs.
    using SteadyClock = std::function<qint64()>;
    static void SetSteadyClock(SteadyClock clock);
    static qint64 SteadyMs();

protected:
    // Which steps the paths A and B take besides the common ones.
    struct PathSteps
    {
        bool limitCheckInA = false;
        bool archiveInA = false;
        bool limitCheckInB = false;
    };

    // --- What a subclass supplies.
    // Whether the tag is of the class this interpreter serves; other tags are left alone.
    virtual bool acceptsTag(ZMCoreBaseElement* tag) const = 0;
    virtual PathSteps pathSteps() const = 0;
    // The device operations with the tag's name, which each converts to UTF-8 only when it
    // calls the plug-in (an R5 read answered from the cycle's list never does); results as the
    // plug-in gives them.
    virtual bool deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value) = 0;
    virtual bool deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value) = 0;
    // Whether the plug-in holds the device's refusal (an exception answer) of the write of value
    // that deviceWrite has just not seen taken; false when the plug-in does not tell.
    virtual bool deviceWriteRefused(ZMCoreBaseElement*, const QString&, double) { return false; }
    // Whether the write that deviceWrite has just settled (true) did not take effect: the device
    // (another station) refused it for good. It is not sent again, and the device holds what it
    // held: a tag that reads shows it with its next reading, an output is unreliable until a write
    // of it is taken.
    virtual bool deviceWriteNotTaken(ZMCoreBaseElement*) { return false; }
    // Whether the write of value that deviceWrite has just not seen taken went out and got no
    // answer, so that the device may hold it or not; why says what happened. The plug-in tells
    // it once; false when it does not tell.
    virtual bool deviceWriteUnconfirmed(ZMCoreBaseElement*, const QString&, double, QString&)
    {
        return false;
    }
    // How old a device's answer may be and its value still current, in ms: the driver's poll
    // period and the time-outs of one request; 0: no bound.
    virtual qint64 freshnessBoundMs() const { return 0; }
    // Whether the device behind the driver answers now (the plug-in's status); false lets a
    // write its device has not taken within freshnessBoundMs be given up (see Write).
    virtual bool deviceAnswering() { return true; }
    // A number that changes with every answer of the device behind the value the last device
    // read gave; false when the plug-in does not tell (each delivered read counts as new).
    virtual bool deviceAnswerStamp(ZMCoreBaseElement*, quint64&) { return false; }
    // After the store of path A, with the device value (the Modbus TCP special screens).
    virtual void afterStoreInA(ZMCoreBaseElement*, double) {}
    // After a write that cleared the changed flag, with the value written (the database's limit
    // check).
    virtual void afterWrite(ZMProcessingDataSettings*, const CZMData&, double, const QString&) {}

    // The plug-in's failure flag (kind 0) or error code (kind 1) for the status query.
    virtual bool deviceStatus(const QString&, int, double&) { return false; }

    // The status query of the Modbus drivers, for their GetError: the tag must be a Modbus
    // status variable (others are left alone); kind 0 asks the failure flag, 1 the error code,
    // any other nothing and leaves the variable unreliable; under manual control the plug-in is not
    // asked and the test slot stands in. Then previous value, store and change message.
    void QueryStatus(ZMCoreBaseElement* tag, bool manualControl, long messageLogIndex,
                     const QString& tagName, int kind);

    // A write of value into tag that deviceWrite settled was later told not to have reached the
    // device: an output (direction 1) is unreliable until a write of it is taken.
    void WriteNotTakenThere(ZMCoreBaseElement* tag, int direction, double value);

    // Step 2: the test slot under manual control, the value slot otherwise, as a double.
    static double StartingValue(IZMCoreDatableElement& data, bool manualControl);
    // Steps 6, 8 and 9: previous value, store (not marked, not forced) of value in the slot's
    // dimension, change message. The previous value comes back in previous.
    static bool StoreAndReport(IZMCoreDatableElement& data, double value, long messageLogIndex,
                               const QString& tagName, double& previous);
    // Hands the sample to the value archive, for an archived tag, at timeMs (milliseconds since
    // the epoch), or now when not given.
    static void Archive(ZMCoreBaseElement* tag, ZMProcessingDataSettings* processing,
                        double previous, double current, qint64 timeMs = -1);

private:
    // The device read of every path: true only with a value the device gave within the bound.
    bool freshRead(ZMCoreBaseElement* tag, const QString& name, double& value);
    // Whether the tag takes stored, the number a path stores from its device: false, noted for
    // tellUnfitReading, for one its type cannot hold (zm_value_fit::Refusal), which would be stored
    // as another number.
    bool takes(ZMCoreBaseElement* tag, const CZMData& own, double stored);
    // Tells once when a tag's device begins to give no number (NaN), an infinity or a number the
    // tag's type cannot hold in place of its value ("unreliable", connection "reading of
    // "Level"") and once when it gives one it takes again ("normal").
    void tellUnfitReading(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                          const QString& tagName);
    // Each path answers whether the device delivered the value (manual control always does).
    bool readPathA(ZMCoreBaseElement* tag, IZMCoreDatableElement& data, double value,
                   long messageLogIndex, bool manualControl, const QString& tagName,
                   ZMProcessingDataSettings* processing);
    bool readPathB(ZMCoreBaseElement* tag, IZMCoreDatableElement& data, double value,
                   QString& params, long messageLogIndex, bool manualControl,
                   const QString& tagName, ZMProcessingDataSettings* processing);
    bool readPathC(ZMCoreBaseElement* tag, IZMCoreDatableElement& data, double value,
                   QString& params, long messageLogIndex, bool manualControl,
                   const QString& tagName);
    // Step 2 of the write path: the values of the incoming links into the tag; true when one of
    // their sources is unreliable.
    // A value its tag's type cannot hold (zm_value_fit::Refusal) is not taken: the tag keeps
    // its slot, so nothing goes out, and refuseLinkValue tells it.
    // linked: whether the tag has an incoming link from a value element.
    bool pullIncomingLinks(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                           IZMCoreDatableElement& data, int direction,
                           ZMProcessingDataSettings& processing, bool* linked = nullptr);
    // Tells once per value given ("malfunction", sender the driver's name, on standard error and
    // to the operator) that source's value for tag is not written, and why.
    void refuseLinkValue(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                         const ZMCoreBaseElement& source, const zm_values::Number& value,
                         const QString& why);
    // Whether the tag's write is held: a write is pending and its value unreliable. The start
    // and the end of a hold are told once each in the event log, sender the driver's name, the
    // end once the value has been reliable for the hold of a connection's trouble
    // (ZMTroubleHold), so that a source that flickers makes two records, not two per flicker.
    bool holdWrite(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, const QString& tagName,
                   bool pending, bool unreliable);

    // Whether the pending write of value into tag has waited longer than freshnessBoundMs since
    // it was first asked (a new value starts anew); never with no bound.
    bool writeOverdue(ZMCoreBaseElement* tag, double value);
    // An output whose device did not take value holds what it held, which no read tells: its
    // value is unreliable until a write of it is taken.
    void showOutputNotTaken(ZMCoreBaseElement* tag, IZMCoreDatableElement& data, double value);
    // The write of value that deviceWrite settled and deviceWriteNotTaken says did not take
    // effect (execute: the tag's execution method).
    void settleNotTaken(ZMCoreBaseElement* tag, IZMCoreDatableElement& data, int direction,
                        int execute, double value);
    // Marks whether the tag's pending write is refused (ZMCoreDriverTagElement::writeRefused).
    static void markRefused(ZMCoreBaseElement* tag, bool refused);
    // A tag that is read and written, its write just taken by the device: its reading is from
    // before the write until the device answers a read again (ZMCoreDriverTagElement::
    // readBackPending). With the plug-in's answer stamps that is an answer stamped otherwise
    // than the one at hand now; without them a reading delivered by a later read than the one
    // of the write (wroteNow).
    void awaitReadBack(ZMCoreBaseElement* tag);
    void settleReadBack(ZMCoreBaseElement* tag, bool delivered, bool wroteNow);
    // Gives the pending write up: the change is cleared and the event log told, sender the
    // driver's name, in the name of who gave the value of the slot written (valueSlot: the value
    // slot) when someone was named.
    void dropWrite(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, IZMCoreDatableElement& data,
                   bool valueSlot, const QString& tagName, double value);
    // Tells that the write of value into tag went out without an answer (why), clears its change
    // and leaves the tag showing what the device holds (see Write).
    void tellUnconfirmed(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                         IZMCoreDatableElement& data, int direction, const QString& tagName,
                         double value, const QString& why);
    // Once the device of a tag whose write was given up answers again, tells so ("normal"), which
    // ends the operator's notice of the write.
    void endDroppedWriteNotice(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                               const QString& tagName);
    // The connection the notice of a tag's given-up write is kept under: "write of "Pump"".
    static QString droppedWriteConnection(const QString& tagName);

    // The last filtered value of each tag in path C, by tag: each tag's value messages compare
    // with its own previous converted value.
    QHash<const ZMCoreBaseElement*, CZMData> m_LastFiltered;
    // Per tag and the id of a variable of a program on call that feeds it, the count of the
    // runs' assignments the tag took (ZMCoreProgramVariableElement::CalledAssignments).
    QHash<QPair<const ZMCoreBaseElement*, long>, Zm::uint64_t> m_CalledAssignmentsSeen;
    // The tags a source has given a value in this run (one that is not just a variable's
    // initial value): until then the tag's slot holds no value sent in this run.
    QSet<const ZMCoreBaseElement*> m_GivenInRun;
    // Per tag whose write was ever held, the records of its holds.
    QHash<const ZMCoreBaseElement*, ZMTroubleHold> m_WriteHolds;
    // Per tag, the device's answer read last and the look before the one that first saw it, and
    // the last look at the tag (SteadyMs).
    struct SeenAnswer
    {
        bool answered = false;
        quint64 stamp = 0;
        qint64 seenAt = 0;
        bool looked = false;
        qint64 lookedAt = 0;
    };
    QHash<const ZMCoreBaseElement*, SeenAnswer> m_SeenAnswers;
    // Per tag, the value its write asks the device for and since when (SteadyMs).
    struct PendingWrite
    {
        double value = 0.0;
        qint64 since = 0;
    };
    QHash<const ZMCoreBaseElement*, PendingWrite> m_PendingWrites;
    // The tags whose write was given up, until their device answers again.
    QSet<const ZMCoreBaseElement*> m_DroppedWrites;
    // The tags whose last write went out without an answer, or (an output) was refused by its
    // device, until one of theirs is taken, with whether the value was unreliable before (an
    // output shows its value unreliable meanwhile) and the value told.
    struct UnconfirmedWrite
    {
        bool wasUnreliable = false;
        double value = 0.0;
        bool refused = false; // refused, not unanswered: its lack of an answer is yet to be told
    };
    QHash<const ZMCoreBaseElement*, UnconfirmedWrite> m_UnconfirmedWrites;
    // The tags awaiting a read after their write, with the answer stamp at hand at the write
    // (none when the plug-in gives no stamps).
    struct ReadBack
    {
        bool stamped = false;
        quint64 stamp = 0;
    };
    QHash<const ZMCoreBaseElement*, ReadBack> m_ReadBacks;
    // The tags whose device answered their last read with no number (NaN) or one their type
    // cannot hold, with what it gave, and those of them told so.
    QHash<const ZMCoreBaseElement*, QString> m_UnfitReads;
    // Per tag, the value of an incoming link last refused as one its type cannot hold.
    QHash<const ZMCoreBaseElement*, double> m_RefusedLinkValues;
    QSet<const ZMCoreBaseElement*> m_UnfitReadsTold;
    // Per archived tag, the wall time (milliseconds since the epoch) of its last read: a loss
    // found long after it is archived just after it.
    QHash<const ZMCoreBaseElement*, qint64> m_LastReadMs;
};

// Step 5: the converted value of a device value under a valid converter text; the converted
// value as a value of the text's target dimension goes to converted.
double ZMConvertDeviceValue(double device, QString& params, CZMData& converted);
