#pragma once

// One Modbus TCP connection to one device, with at most one request in flight. It sends the
// standard frames (read functions 1 to 4, writes 5, 6, 15 and 16) and checks every answer
// against its request before it is believed: transaction id, protocol id, unit id, function code
// and length must all fit, and a write must be echoed as sent. An answer to an earlier request
// (another transaction id) is ignored; any other misfit is a wrong answer. A request unanswered
// within the time-out is sent again with a new transaction id, as often as the retries allow,
// then it has timed out. The bytes of an answer not complete at its time-out are dropped: a
// partial answer is no answer, and is never completed by the bytes of the next one.
//
// States are those of QModbusDevice, so the connection messages keep their texts: connecting,
// connected, closing (only when this side disconnects) and unconnected. A connection not made
// within the connect time-out is given up (a device behind a firewall that drops the packets, or
// a route that is gone, would otherwise hold the connecting state for the system's two minutes);
// why the last attempt failed is kept for the messages.
//
// Thread: created, used and deleted on one thread (the connection thread), which runs its event
// loop. Errors: reported through finished(); socket errors show as the unconnected state.

#include <QByteArray>
#include <QModbusDataUnit>
#include <QModbusDevice>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

class ZMModbusTcpLink : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Answered,    // the device's values, or its echo of a write
        Exception,   // the device refused the request with an exception code
        WrongAnswer, // an answer that does not fit the request (see why)
        TimedOut,    // no answer within the time-out, retries included
        Lost         // the connection closed before the answer came
    };
    struct Answer
    {
        Outcome outcome = Outcome::Lost;
        QModbusDataUnit values; // a read's block with the device's values
        quint8 exceptionCode = 0;
        QString why; // what did not fit in a wrong answer
    };

    // retries below 0: three.
    ZMModbusTcpLink(const QString& host, quint16 port, quint8 unitId, int timeoutMs, int retries,
                    int connectTimeoutMs);
    ~ZMModbusTcpLink() override;

    QModbusDevice::State state() const { return m_state; }
    void connectDevice();
    // Closes the connection at once; a request in flight finishes as lost.
    void disconnectDevice();
    bool busy() const { return m_pending; }
    // Why the last attempt to connect failed, or the connection closed: the system's words, or
    // the connect time-out; empty when it did not fail.
    const QString& lastError() const { return m_lastError; }
    // How long a request waits for its answer at most: a time-out for its first try and each
    // retry (in 64 bits: a minute's time-out and a hundred thousand retries pass 32).
    qint64 longestWaitMs() const;
    // Sends a read of the block, or a write of its values; false when not connected or busy.
    bool send(const QModbusDataUnit& unit, bool write);

    // The function code of a read or a write of that unit.
    static quint8 FunctionCode(const QModbusDataUnit& unit, bool write);

signals:
    void stateChanged(QModbusDevice::State state);
    // The answer time-out passed once for the request in flight (a retry may follow).
    void answerLate();
    void finished(const QModbusDataUnit& request, bool write,
                  const ZMModbusTcpLink::Answer& answer);

private:
    void setState(QModbusDevice::State state);
    void onSocketState(int socketState);
    void onReadyRead();
    void onAnswerTimeout();
    void onConnectTimeout();
    // Sends the request in flight once more, under a transaction id of its own.
    void sendTry();
    // Checks one whole frame against the request in flight.
    void takeFrame(const QByteArray& frame);
    Answer checkPdu(const QByteArray& pdu) const;
    void finish(const Answer& answer);
    void finishWrong(const QString& why);

    const QString m_host;
    const quint16 m_port;
    const quint8 m_unitId;
    const int m_retries;
    QTcpSocket* m_socket;
    QTimer* m_answerTimer;
    QTimer* m_connectTimer;
    QString m_lastError;
    QModbusDevice::State m_state = QModbusDevice::UnconnectedState;
    QByteArray m_received;
    quint16 m_transactionId = 0;
    bool m_pending = false;
    bool m_write = false;
    int m_retriesLeft = 0;
    QModbusDataUnit m_request;
    QByteArray m_pdu; // the request's PDU, for retries
};
