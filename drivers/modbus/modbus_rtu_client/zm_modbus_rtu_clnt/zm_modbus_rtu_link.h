#pragma once

// One serial line as a Modbus RTU master speaks on it: one request at a time, each with its window
// on the line. A request's window opens when it is sent and closes once the longest exchange it can
// take has passed (both frames on the wire with their silences and the device's turnaround) and the
// line has been silent for 3.5 characters after its answer; a request left unanswered keeps it open
// until its time-out, retries included, and a request sent more than once until the line has been
// quiet for as long as the device took since the first try (at least a time-out), since every try
// may still be answered. After the last try's time-out the request still takes a late answer for
// one more time-out (its registers are stale meanwhile, answerLate()): a device that answers late
// then is read, and the next request never meets that answer. Only the first frame within the
// window can be its answer, and it is believed only when its device, function, byte count (or echo)
// and CRC fit the request; any other frame there, or a frame begun and not ended by the time-out,
// is a wrong answer, but for a whole frame with a right CRC from a device whose last request the
// link gave up on: that is its late answer (lateFrame()), dropped, and the request waits on for
// its own, so a device that answers later than its quiet never costs another device's request its
// answer. Bytes that arrive outside every window, or after the answer within its window,
// belong to no request: they are discarded and reported as stray input. So a device that answers
// twice, or two devices that share an address, never lend one request's answer to the next.
//
// Thread: created, used and deleted on the port's thread, which runs its event loop. Errors:
// answers through finished(), stray input through strayInput(), a failing port through broken().

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_types.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QModbusDataUnit>
#include <QObject>
#include <QString>

#include <set>
#include <utility>

class QSerialPort;
class QTimer;

// Gives the port the line settings of config: its name, baud rate, data bits (5 to 8, else the
// port's own), parity and stop bits (2 two, 3 one and a half, else one). Both the link and the
// check that a configured port opens set a port through it.
void ApplySerialConfig(QSerialPort& port, const ZMSerialConfig& config);
// Whether ApplySerialConfig knows the parity name (None, Odd, Even, Space, Mark): with any other
// the port would keep whatever parity the terminal had.
bool IsParityName(const std::string& name);

class ZMModbusRtuLink : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Answered,    // the device's values, or its echo of a write
        Exception,   // the device refused the request with an exception code
        WrongAnswer, // a frame in the window that does not fit the request (see why)
        TimedOut     // no answer within the time-out, retries included
    };
    struct Answer
    {
        Outcome outcome = Outcome::TimedOut;
        QModbusDataUnit values; // a read's block with the device's values
        quint8 exceptionCode = 0;
        QString why;
        // A wrong answer whose frame is whole with a right CRC: the device address it names,
        // which spoke; -1 otherwise.
        int from = -1;
    };

    // The Qt serial library's own number of repeats of an unanswered request.
    static constexpr int kRetries = 3;
    // What a device needs to prepare its answer, on top of the frames' time on the wire.
    static constexpr int kDeviceTurnaround = 50;

    ZMModbusRtuLink(const ZMSerialConfig& config, int timeoutMs, QObject* parent = nullptr);
    ~ZMModbusRtuLink() override;

    bool open();
    // Closes the port at once; a request in flight is dropped without an answer (its sender
    // settles it).
    void close();
    bool isOpen() const;
    // The system's text of the port's last error (why it did not open).
    QString errorString() const;
    // A request is in flight, or its window is still open.
    bool busy() const { return m_pending || m_guarding; }
    // Sends a read of the block, or a write of its values, to device, repeated up to retries
    // times while unanswered; false when the port is not open, the link is busy or the table
    // cannot be asked.
    bool send(const QModbusDataUnit& unit, bool write, quint8 device, int retries = kRetries);

    // The longest exchange of a request and an answer of these sizes (address and CRC included)
    // on this line, in ms.
    static int ExchangeMs(const ZMSerialConfig& config, int requestBytes, int answerBytes);
    // The size of the request frame for unit and of its longest answer.
    static std::pair<int, int> FrameBytes(const QModbusDataUnit& unit, bool write);

signals:
    void finished(const ZMModbusRtuLink::Answer& answer);
    // The request in flight outlived a time-out (it goes out again, or waits for a late
    // answer): its answer is late.
    void answerLate();
    // The window of the last request closed: the line takes the next one.
    void windowClosed();
    // Bytes that belong to no request; inWindow when they came after the answer within the
    // window of the request last sent, else between windows.
    void strayInput(const QString& why, bool inWindow);
    // A whole frame of device came within the window of a request to another device, after the
    // link gave up on device's last request: its late answer, dropped.
    void lateFrame(int device);
    // The port fails to read or write (an unplugged adapter); why is the system's text of it.
    void broken(const QString& why);

private:
    void onReadyRead();
    void onAnswerTimeout();
    void onWindowEnd();
    void takeFrames();
    void finish(const Answer& answer);
    // (Re)starts the window's end: the exchange's time, the silence after a frame, the quiet
    // after a request sent more than once, whichever is longest.
    void startWindowTimer();
    void discardStray(const char* where, bool inWindow);
    int charMicroseconds() const;

    const ZMSerialConfig m_config;
    const int m_timeoutMs;
    QSerialPort* m_port;
    QTimer* m_answerTimer;
    QTimer* m_windowTimer;
    QElapsedTimer m_sentAt;      // the last try
    QElapsedTimer m_firstSentAt; // the request's first try
    QByteArray m_received;
    QByteArray m_frame; // the request's frame, for retries
    QModbusDataUnit m_request;
    bool m_write = false;
    quint8 m_device = 0;
    int m_windowMs = 0;
    int m_quietMs = 0; // the quiet the open window waits for; 0 for a request sent once
    int m_retriesLeft = 0;
    int m_retries = kRetries; // of the request in flight
    bool m_pending = false;   // waiting for the answer
    bool m_late = false;      // every try timed out: waiting for a late answer
    bool m_guarding = false;  // answered, the window still open
    // Devices whose last request timed out: a frame of theirs now is a late answer.
    std::set<quint8> m_lateDevices;
};
