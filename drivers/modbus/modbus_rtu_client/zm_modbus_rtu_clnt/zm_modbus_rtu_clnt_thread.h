#pragma once

// The polling thread of one serial port. It owns the port's Modbus RTU link and sends one request
// at a time, each once the window of the one before closed: a queued write first, else the next
// read, but never two writes in a row while a read is due. The devices of the port are polled in
// turn, in ascending order of address, each with all its requests in plan order.
//
// A read still unanswered at its time-out has its registers failed at once, and a late answer on a
// retry, or within the quiet after the last, makes them read again. While another device of the
// port answers, a read goes out once a turn: left unanswered, it ends its device's turn, and its
// retries are its next turns, each a try of that read (ZMModbusRtuLink::kRetries of them, without
// rest), so a device silent from its first silence holds the line for one time-out and its quiet
// per round, never for all its retries, and a unit that answers is read again within that; with no
// other device to serve, the retries left go out at once. Once its retries went unanswered, the
// device is failed (all its registers on this port get status "read failed"), and it rests: it is
// asked again after intervals.deviceRetry (two seconds), and each turn it misses in a row doubles
// that rest, up to eight times it. A write goes out with its repeats to a device that answers
// while no other device of the port does, and once to one that left its last request unanswered
// or while another device answers (unanswered, it is not taken, and the host asks for it again);
// to a device that left its last request unanswered it goes only in place of that device's read
// turn while a read is due. So a silent device, also one that falls silent as a write reaches it,
// takes one time-out and its quiet from the line per round, read or write, and the devices that
// answer keep their pace. Its next turn begins
// with the read it left unanswered: an answer that comes after the master gave up meets the same
// request again, never another block of the same shape. An exception answer marks only that
// request's registers failed; the store hears once when the device starts refusing a block and once
// when it has answered it again for the hold (intervals.troubleHold).
//
// A port that does not open (missing, busy), or is lost while running (an unplugged adapter), marks
// all its registers failed and is opened again every intervals.reopen (two seconds) until it works;
// its devices are asked at once then. The store hears once when the port goes (with the system's
// reason) and once when it has been open again for the hold, with the failed attempts in between;
// its devices' own records say nothing of it.
//
// The store hears once when a device stops answering on this open port (no reply, or a reply only
// after the request outlived its time-out: on a retry or late, with the time since its first try)
// and once when it has answered again in time (any reply, an exception answer included) for the
// hold, with the failures in between; the device is polled as working from its first reply. A
// retry is a retry whether it went out at once or in the device's next turn, so a short silence is
// told alike however many devices of the port fell silent with it.
//
// An answer that does not fit its request (another device, function or byte count, a bad CRC) is a
// wrong answer: the request's registers fail, as after no reply, but the device keeps its turn.
// Wrong answers and stray input (see zm_modbus_rtu_link.h) are a fault of the line, told to the
// drivers of the devices that caused it: a wrong answer to the device asked (and to the polled
// device a whole frame of another device names), a late answer of a device given up on that came
// within another device's window to the late device alone, stray input within a request's window to
// that request's device, stray input between windows to every device of the port, as nothing tells
// whose it is. A device whose values stayed good so never hears of another's trouble. For each
// device the store hears once when its trouble starts and once when, after a whole round of the
// port's requests went by without a sign of it, it has stayed so for the hold. Each trouble's
// records follow ZMTroubleHold, so a noisy line tells one beginning and one end, not one per wrong
// answer. Meanwhile each trouble tells the store its first good answer after a bad one and a bad
// answer that breaks such a run, for the operator's notice of it (a line's first good answer is its
// first whole clean round).
//
// Thread: run() and every handler run on this thread (the thread object itself belongs to the host
// thread, so deferred calls take the poll timer, which lives here, as their context); the store's
// port record is shared with the host thread under its locks.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_types.h"

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_link.h"

#include <QElapsedTimer>
#include <QThread>

#include <map>
#include <set>
#include <tuple>
#include <vector>

class QTimer;
struct ZMModbusRTUPort;
class ZMModbusRTUSingleton;

class ZMModbusRTUClntThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kIdleTick = 20; // ms between looks for writes while no device is due

    ZMModbusRTUClntThread(ZMModbusRTUPort& port, ZMModbusRTUSingleton& store, int timeout,
                          const ZMModbusRTUIntervals& intervals, QObject* parent);
    ~ZMModbusRTUClntThread() override;

protected:
    void run() override;

private:
    void openPort();
    void portLost();
    // The port is not open: its values fail, the store hears once (why: "does not open (...)",
    // "is lost (...)"), and it is opened again after intervals.reopen.
    void portDown(const std::string& why);
    // The port is open: the end of its trouble is told once it has held.
    void portUp();
    void scheduleTick(int delay = 0);
    void OnRunTimer();
    // Takes the first queued write as the current one; false when none waits. While a read is
    // due, a write to a device that left its last request unanswered waits for that device's
    // turn (turn, the device of the read due): such a device takes one try a round, read or
    // write.
    bool takeWrite(bool readDue, quint16 turn);
    void OnAnswer(const ZMModbusRtuLink::Answer& answer);
    void onReadOutcome(const ZMModbusRtuLink::Answer& answer);
    void onWriteOutcome(const ZMModbusRtuLink::Answer& answer);
    void OnWindowClosed();
    void OnBroken(const QString& why);
    // Wrong answers and stray input caused by devices (every polled device when empty): their
    // line fault starts (told once) or goes on.
    void lineFault(const std::string& why, const std::vector<quint16>& devices);
    // The device, request and entry of the next read; false when every device waits.
    bool nextRead(quint16& device, QModbusDataUnit& request, qint64& wait);
    void storeValues(quint16 device, const QModbusDataUnit& unit);
    // Marks the unit's registers failed; whether any of them was not so already.
    bool markFailed(quint16 device, const QModbusDataUnit& unit);
    // The device replied: it is working again if it had stopped answering. A reply to a request
    // that outlived its time-out begins or goes on its trouble, told with the time it took.
    void deviceAnswered(quint16 device);
    // The device answered the current read: the end of the block's refusal, once it held.
    void blockAnswered(quint16 device);
    // The device refused the current read with exceptionCode: the block's refusal begins or goes
    // on.
    void blockRefused(quint16 device, int exceptionCode);
    // How often a request to the device is repeated while unanswered: none while it is failed,
    // none for a write once it left a request unanswered, none while another device answers (a
    // read's retries are its turns, a write's the host's next asks), else its retries left.
    int retriesFor(quint16 device, bool write) const;
    // The device left its last request unanswered.
    bool isSilent(quint16 device) const;
    // The device left the request in flight unanswered (tries tries of it): the turn goes to the
    // next device, and once its retries are spent too, the device is failed.
    void deviceSilent(quint16 device, int tries, const std::string& why);
    // The device's turn is over; its next one begins with the read in flight, or with the read
    // that was due when a write took its turn.
    void endTurn(quint16 device);
    // The records' hold of a device (made when first asked for).
    ZMTroubleHold& deviceTrouble(quint16 device);
    // The device gave no (valid) reply: all its registers failed; why is the operator's reason.
    void deviceFailed(quint16 device, const std::string& why);
    // The device's writes still queued would go out once its rest is over, long after they were
    // asked for: they are not delivered (sent on the other port where the device answers there),
    // and the host asks again for what it still wants.
    void dropQueuedWrites(quint16 device);
    // The port is gone: every register failed, every polled device stopped answering.
    void markAllFailed();
    void setEntry(RegValue& entry, quint16 value, int status, const QDateTime& now);
    void log(const std::string& text) const;
    std::size_t requestCount() const;

    ZMModbusRTUPort& m_port;
    ZMModbusRTUSingleton& m_store;
    const int m_timeout;
    const ZMModbusRTUIntervals m_intervals;
    ZMModbusRtuLink* m_link = nullptr;
    QTimer* m_pRunTimer = nullptr;
    QTimer* m_pReopenTimer = nullptr;
    bool m_lossPending = false;
    std::string m_lossWhy; // the system's text of the failure that lost the port
    QElapsedTimer m_clock;

    std::vector<quint16> m_deviceIds; // ascending
    std::size_t m_deviceIndex = 0;
    int m_requestIndex = 0;
    std::map<quint16, qint64> m_retryAt; // failed devices: when to ask again (m_clock ms)
    std::map<quint16, int> m_resumeAt;   // failed devices: the read their next turn begins with
    // Failed devices: the turns they missed in a row since they last replied.
    std::map<quint16, int> m_missedTurns;
    // Devices not failed yet: the tries they left unanswered in a row, and when the first of them
    // went out (m_clock ms).
    struct Unanswered
    {
        int tries = 0;
        qint64 since = 0;
    };
    std::map<quint16, Unanswered> m_unansweredTries;
    int m_triesInFlight = 1; // of the request in flight, its repeats included
    // A silent device's rest doubles this many times at most.
    static constexpr int kRestDoublings = 3;

    bool m_inFlight = false; // a request is sent and its answer not yet settled
    bool m_replyIsWrite = false;
    bool m_lastWasWrite = false; // the last request sent was a write: a due read goes next
    quint16 m_currentDevice = 0;
    QModbusDataUnit m_currentRequest;
    // The blocks a device refused, by device, table and start address, until their end is told.
    std::map<std::tuple<quint16, int, int>, ZMTroubleHold> m_blockTroubles;
    std::map<quint16, ZMTroubleHold> m_deviceTroubles;
    // The line faults caused by each device, and the clean windows since each one's last sign.
    struct LineTrouble
    {
        ZMTroubleHold hold;
        std::size_t cleanWindows = 0;
    };
    std::map<quint16, LineTrouble> m_lineTroubles;
    std::set<quint16> m_faultyInWindow; // the devices the open window saw a line fault of
    ZMTroubleHold m_portTrouble;        // the port not open
    ZMWriteCommand m_currentWrite;
    bool m_openLogged = false; // "Not connected" is logged once per outage
    quint32 m_answerCount = 0; // answers stored, under the port's values lock
    std::chrono::steady_clock::time_point m_readAskedAt; // when the read in flight went out
    QElapsedTimer m_askedClock;     // since the request in flight first went out
    bool m_outlivedTimeout = false; // the request in flight outlived a time-out
};
