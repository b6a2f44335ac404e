#pragma once

// One connection of the Modbus TCP master: a thread with its own Modbus TCP link and poll timer.
// Each tick makes the read of the next planned request block due; a queued write goes out as
// soon as the link is free. Never is a request sent while the previous one waits for its answer
// or its time-out: the device sets the pace when it is slower than the poll cycle (also with a
// poll cycle of 0). While a read is due and a write waits, the two take turns, so outputs
// written every cycle leave the reads their poll rate and the reads leave the writes theirs.
// Every answered block goes to the master object whole, in one step, so no reader sees part of
// one answer and part of another.
//
// What the device says:
// - A block it refuses with an exception answer proves the link is fine: only that block's
//   values go unreliable, the others are polled on, and the refused block is asked again each
//   time its rest (intervals.refusedRetry, ten seconds) is over. The refusal is reported once when
//   it starts and once when the block has answered again for the hold (intervals.troubleHold;
//   onBlockTrouble), and meanwhile each change of what the block does, its first answer told
//   before its values are handed.
// - A request left unanswered (retries included), or answered wrongly (another unit id, function
//   or length, or no Modbus frame at all), drops the connection; so does the reconnect interval
//   (intervals.reconnect, ten seconds) without any valid answer.
// - The connection delivers (isDelivering) once a valid answer (values, an echo or an exception)
//   came in on it (with no block to read, once it connects), until a request goes unanswered past
//   the answer time-out, an answer is wrong or the connection closes. The first loss is reported
//   through onDelivering, and the return once the connection has delivered for the hold, with the
//   count of losses: a connection that drops and comes back within the hold tells nothing new
//   (ZMTroubleHold). Meanwhile onDeliveringMeanwhile tells each change of what the connection does
//   (it delivers again, it lost its data again), for the operator's notice of the trouble that
//   lasts. Each request that outlives its time-out is one loss, whether its answer
//   comes on a retry or never, so a device that answers every request only on its retry stays in
//   trouble until it answers in time. Every value of the connection goes unreliable before it is
//   seen not to deliver, and a block is reliable again only with its next answer.
//
// Connecting: polling begins at once when the connection is made. A connection that delivered
// and then went away is tried again at once; after that, and after a connection this side
// dropped, attempts are the reconnect interval apart. An attempt not answered within the
// reconnect interval is given up (ZMModbusTcpLink); the loss is told with why the attempt failed
// (refused, unreachable, unanswered).
//
// Writes: the host thread queues a write only while this connection is up (write() answers
// whether it did). The queue holds one write per register (table and start address): a newer
// value takes the place of the one still queued, so the queue is never longer than the outputs
// and the writes go out in the order their registers were first queued. A queued write the
// connection loses before it went out is handed back through onWritesLost, so the master can send
// it on the other connection or keep it until the host asks for it again. A write that went out
// and got no answer the device meant (none within the time-out, retries included, a wrong one, or
// the connection closed first) may have been taken: it is reported through onWriteUnanswered,
// with what happened, and never handed back to be sent again. A write the device took is reported
// through onWriteAnswered, one it refused through onWriteRefused.
//
// Thread: run() and every slot run on this thread; the signals reach the master object with
// direct connections, on this thread. isConnected(), isDelivering() and write() are called from
// the host thread.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_types.h"
#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_tcp_link.h"

#include <QElapsedTimer>
#include <QList>
#include <QModbusDataUnit>
#include <QModbusDevice>
#include <QThread>
#include <QVector>

#include <atomic>
#include <mutex>
#include <vector>

class QTimer;

class ZMModbusClntThread : public QThread
{
    Q_OBJECT

public:
    // The tick that watches the connection while a poll cycle of 0 leaves the pace to answers.
    static constexpr int kAnswerPacedTick = 100;

    ZMModbusClntThread(int threadIndex, const ZMConnectionParameters& params,
                       const QList<QModbusDataUnit>& requests, QObject* parent);
    ~ZMModbusClntThread() override;

    bool isConnected() const;
    // Connected, and a valid answer came in since without a failure after it.
    bool isDelivering() const;
    // Queues a write; false when the connection is not up, so the write was not taken.
    bool write(const QModbusDataUnit& writeRequest);
    // Drops a queued write of that register (a newer value went to the other connection).
    void withdrawWrite(const QModbusDataUnit& writeRequest);

    // The text of a connection message for a client error or state.
    static QString ErrorText(QModbusDevice::Error error);
    static QString StateText(QModbusDevice::State state);

signals:
    void onConnectionMessage(int threadIndex, const QString& message);
    // The values of one answered block, all at once.
    void onBlockValues(int threadIndex, const QModbusDataUnit& values, const QDateTime& time,
                       const ZMAnswerTimes& times);
    void onValueSetUnreliable(int threadIndex, QModbusDataUnit::RegisterType regType,
                              int startAddress, int registersCount, const QDateTime& time);
    // Writes that were taken but whose delivery is unknown; the connection no longer has them.
    void onWritesLost(int threadIndex, const QList<QModbusDataUnit>& writes);
    // This write went out and got no answer the device meant: why says what happened.
    void onWriteUnanswered(int threadIndex, const QModbusDataUnit& write, const QString& why);
    // The device took this write.
    void onWriteAnswered(int threadIndex, const QModbusDataUnit& write);
    // The device refused this write with an exception code.
    void onWriteRefused(int threadIndex, const QModbusDataUnit& write, int function,
                        int exceptionCode);
    // What a block's refusal has to tell (ZMTroubleHold::Tell): it began, it ended, or meanwhile
    // the block is answered again or refused again; exceptionCode is the refusal's (0 for an
    // answer), badAnswers the refusals of the trouble.
    void onBlockTrouble(int threadIndex, const QModbusDataUnit& block, int function,
                        ZMTroubleHold::Tell tell, int exceptionCode, unsigned badAnswers);
    // The connection's refusals are forgotten: it closed.
    void onRefusalsForgotten(int threadIndex);
    // The connection began or stopped delivering; why it stopped, and how often it was lost
    // since it first stopped.
    void onDelivering(int threadIndex, bool delivering, const QString& why, unsigned badAnswers);
    // Within a trouble whose end waits for the hold: the connection delivers again, or stopped
    // delivering again and why.
    void onDeliveringMeanwhile(int threadIndex, bool delivering, const QString& why);

protected:
    void run() override;

private:
    // A hold of this connection's trouble records, of the configured length.
    ZMTroubleHold newTrouble() const;
    void OnRunTimer();
    void OnStateChanged(QModbusDevice::State state);
    void OnFinished(const QModbusDataUnit& request, bool write,
                    const ZMModbusTcpLink::Answer& answer);
    void onReadFinished(const QModbusDataUnit& block, const ZMModbusTcpLink::Answer& answer);
    void onWriteFinished(const QModbusDataUnit& request, const ZMModbusTcpLink::Answer& answer);
    // A request that failed without an answer the device meant: the connection is dropped.
    // counted: its late answer was already counted as its bad answer.
    void requestFailed(const QModbusDataUnit& request, bool write,
                       const ZMModbusTcpLink::Answer& answer, bool counted);

    void tryConnect();
    void dropConnection(const QString& why);
    // Sends the due read or the next queued write when the link is free.
    void sendNext();
    // sendNext() after the current event; called on this thread or (writes) the host's.
    void sendSoon();
    bool hasQueuedWrite();
    bool sendQueuedWrite();
    void sendNextRead();
    // The same table and start address.
    static bool SameTarget(const QModbusDataUnit& a, const QModbusDataUnit& b);
    // The next tick at once, after the current event.
    void tickSoon();
    int pollInterval() const;
    void setBlockUnreliable(int blockIndex);
    void registersSetUnreliable();
    // badAnswer: a request's one bad answer, not a step of the connection as a whole.
    void setDelivering(bool delivering, const QString& why = QString(), bool badAnswer = false);
    void enterReconnectMode();
    void message(const QString& text);
    void loseWrites(QList<QModbusDataUnit> writes);

    const ZMConnectionParameters* m_pParams;
    const int m_threadIndex;
    QTimer* m_pTimer = nullptr;
    ZMModbusTcpLink* m_pLink = nullptr;
    QList<QModbusDataUnit> m_requests;
    // When the read in flight went out.
    std::chrono::steady_clock::time_point m_readAskedAt;
    QElapsedTimer m_clock;       // since run() began; the refused blocks' rest
    QElapsedTimer m_replyTimer;  // since the last valid answer, the connection or an idle tick
    QElapsedTimer m_tickTimer;   // since the last tick of m_pTimer
    int m_requestIndex = 0;      // the block to read next, or the one in flight
    QVector<qint64> m_restUntil; // per block: m_clock time before which a refused one rests
    QVector<bool> m_refused;     // per block: refused on this connection and not answered since
    bool m_wasConnected = false;
    bool m_reconnectRequired = false;
    bool m_reconnectMode = false;
    bool m_retryAtOnce = false;
    // The records' holds (ZMTroubleHold): of each block's refusals, and of the connection's
    // losses of its data.
    std::vector<ZMTroubleHold> m_blockTroubles;
    ZMTroubleHold m_deliveryTrouble;
    bool m_requestCounted = false; // the request in flight came late: its bad answer is counted
    bool m_readDue = false;        // a tick passed since the last read went out
    bool m_lastSentWrite = false;  // the last request sent was a write
    std::atomic<bool> m_sendPosted{false}; // a write taken asked this thread to send

    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_delivering{false};
    std::mutex m_writeMutex;
    bool m_writeQueueOpen = false; // under m_writeMutex; true while connected
    QList<QModbusDataUnit> m_writeQueue;
};
