#pragma once

// The polling thread of one serial port. It owns a Modbus RTU master and sends one request at a
// time, back to back: a queued write first, else the next read. The devices of the port are
// polled in turn, in ascending order of address, each with all its requests in plan order.
//
// A read that gets no answer within the response time-out marks the device failed (all its
// registers on this port get status "read failed"), gives the turn to the next device, and the
// device is asked again only every intervals.deviceRetry (two seconds), so a silent device never
// starves the others. An exception answer marks only that request's registers failed.
//
// A port that does not open, or is lost while running, marks all its registers failed and is
// opened again every intervals.reopen (two seconds) until it works.
//
// The store hears once when a device stops answering on this port (no reply, port lost, port
// not open) and once when it answers again (any reply, an exception answer included).
//
// Thread: run() and every handler run on this thread (the thread object itself belongs to the
// host thread, so deferred calls take the poll timer, which lives here, as their context); the
// store's port record is shared with the host thread under its locks.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_types.h"

#include <QElapsedTimer>
#include <QModbusDevice>
#include <QThread>

#include <map>
#include <vector>

class QModbusReply;
class QModbusRtuSerialMaster;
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
    void scheduleTick(int delay = 0);
    void OnRunTimer();
    void OnReplyFinished(QModbusReply* reply);
    void onReadOutcome(QModbusDevice::Error error, const QModbusDataUnit& unit);
    void onWriteOutcome(QModbusDevice::Error error);
    void OnErrorOccurred(QModbusDevice::Error error);
    // The device, request and entry of the next read; false when every device waits.
    bool nextRead(quint16& device, QModbusDataUnit& request, qint64& wait);
    void storeValues(quint16 device, const QModbusDataUnit& unit);
    // Marks the unit's registers failed; whether any of them was not so already.
    bool markFailed(quint16 device, const QModbusDataUnit& unit);
    // The device replied: it is working again if it had stopped answering.
    void deviceAnswered(quint16 device);
    // The device gave no (valid) reply: all its registers failed; why is the operator's reason.
    void deviceFailed(quint16 device, const std::string& why);
    // The port is gone: every register failed, every polled device stopped answering.
    void markAllFailed(const std::string& why);
    void setEntry(RegValue& entry, quint16 value, int status, const QDateTime& now);
    void releaseReply();
    void log(const std::string& text) const;

    ZMModbusRTUPort& m_port;
    ZMModbusRTUSingleton& m_store;
    const int m_timeout;
    const ZMModbusRTUIntervals m_intervals;
    QModbusRtuSerialMaster* m_master = nullptr;
    QTimer* m_pRunTimer = nullptr;
    QTimer* m_pReopenTimer = nullptr;
    QTimer* m_pWatchdog = nullptr;
    bool m_lossPending = false;
    QElapsedTimer m_clock;

    std::vector<quint16> m_deviceIds; // ascending
    std::size_t m_deviceIndex = 0;
    int m_requestIndex = 0;
    std::map<quint16, qint64> m_retryAt; // failed devices: when to ask again (m_clock ms)

    QModbusReply* m_reply = nullptr;
    bool m_replyIsWrite = false;
    quint16 m_currentDevice = 0;
    QModbusDataUnit m_currentRequest;
    ZMWriteCommand m_currentWrite;
    bool m_openLogged = false; // "Not connected" is logged once per outage
};
