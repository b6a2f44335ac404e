#pragma once

// One connection of the Modbus TCP master: a thread with its own Modbus TCP client and poll
// timer. Each tick sends one queued write, or else reads the next planned request block; new and
// changed register values go to the master object, and a lost connection marks this
// connection's registers unreliable. Reply errors and ten seconds without a good reply drop the
// connection; while it is down, a new connection is tried every ten seconds.
//
// Writes: the host thread queues a write only while this connection is up (write() answers
// whether it did). A queued or sent write whose outcome is lost with the connection (not sent,
// reply aborted or timed out) is handed back through onWritesLost, so the master can send it on
// the other connection or keep it until the host asks for it again; a write the device refuses
// is reported as a connection message and dropped. Every write the device answered (also with a
// refusal) is reported through onWriteAnswered.
//
// Thread: run() and every slot run on this thread; the signals reach the master object with
// direct connections, on this thread. isConnected() and write() are called from the host thread.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_types.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QModbusDataUnit>
#include <QModbusDevice>
#include <QThread>

#include <atomic>
#include <mutex>

class QModbusReply;
class QModbusTcpClient;
class QTimer;

class ZMModbusClntThread : public QThread
{
    Q_OBJECT

public:
    // Ten seconds: the reconnect interval and the longest time without a good reply.
    static constexpr int kReconnectInterval = 10000;

    ZMModbusClntThread(int threadIndex, const ZMConnectionParameters& params,
                       const QList<QModbusDataUnit>& requests, QObject* parent);
    ~ZMModbusClntThread() override;

    bool isConnected() const;
    // Queues a write; false when the connection is not up, so the write was not taken.
    bool write(const QModbusDataUnit& writeRequest);

    // The text of a connection message for a client error or state.
    static QString ErrorText(QModbusDevice::Error error);
    static QString StateText(QModbusDevice::State state);

signals:
    void onConnectionMessage(int threadIndex, const QString& message);
    void onUpdateValue(int threadIndex, QModbusDataUnit::RegisterType regType, int startAddress,
                       int registerIndex, quint16 value, const QDateTime& time);
    void onValueSetUnreliable(int threadIndex, QModbusDataUnit::RegisterType regType,
                              int startAddress, int registersCount, const QDateTime& time);
    // Writes that were taken but whose delivery is unknown; the connection no longer has them.
    void onWritesLost(int threadIndex, const QList<QModbusDataUnit>& writes);
    // The device answered this write, with success or a refusal.
    void onWriteAnswered(int threadIndex, const QModbusDataUnit& write);

protected:
    void run() override;

private:
    void OnRunTimer();
    void OnStateChanged(QModbusDevice::State state);
    void OnModbusReplyReady(QModbusReply* reply);
    void OnModbusWriteReady(QModbusReply* reply);
    void OnModbusReplyError(QModbusDevice::Error error);
    bool OnWrite(const QModbusDataUnit& writeRequest);

    void applyConnectionParams();
    void deleteSendReadRequest();
    // Drops every write reply in flight; their writes are handed back as lost.
    void deleteSendWriteRequests();
    void refreshRegisterValues(const QModbusDataUnit& unit);
    void registersSetUnreliable();
    void enterReconnectMode();
    void message(const QString& text);
    void loseWrites(QList<QModbusDataUnit> writes);

    static quint64 registerKey(QModbusDataUnit::RegisterType type, int start, int index)
    {
        return (static_cast<quint64>(type) << 40) | (static_cast<quint64>(start) << 20) |
               static_cast<quint64>(index);
    }

    const ZMConnectionParameters* m_pParams;
    const int m_threadIndex;
    QTimer* m_pTimer = nullptr;
    QModbusTcpClient* m_pModbusDevice = nullptr;
    QList<QModbusDataUnit> m_requests;
    QModbusReply* m_pReadReply = nullptr;
    QHash<QModbusReply*, QModbusDataUnit> m_writeReplies;
    QElapsedTimer m_replyTimer;
    int m_requestIndex = 0;
    bool m_wasConnected = false;
    bool m_reconnectRequired = false;
    bool m_reconnectMode = false;
    QHash<quint64, quint16> m_lastValues;

    std::atomic<bool> m_connected{false};
    std::mutex m_writeMutex;
    bool m_writeQueueOpen = false; // under m_writeMutex; true while connected
    QList<QModbusDataUnit> m_writeQueue;
};
