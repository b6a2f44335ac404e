#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_link.h"

#include "drivers/modbus/modbus_common/zm_modbus_pdu.h"

#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QSerialPort::Parity parityOf(const std::string& name)
{
    if (name == "None")
        return QSerialPort::NoParity;
    if (name == "Odd")
        return QSerialPort::OddParity;
    if (name == "Even")
        return QSerialPort::EvenParity;
    if (name == "Space")
        return QSerialPort::SpaceParity;
    if (name == "Mark")
        return QSerialPort::MarkParity;
    return QSerialPort::UnknownParity;
}

QSerialPort::StopBits stopBitsOf(int stopBits)
{
    switch (stopBits) {
    case 2:
        return QSerialPort::TwoStop;
    case 3:
        return QSerialPort::OneAndHalfStop;
    default:
        return QSerialPort::OneStop;
    }
}

// Two waits one after the other, at most the longest a timer takes: a time-out configured near
// that must not wrap into a negative wait, which would never end.
int laterMs(int first, int then)
{
    return static_cast<int>(
        std::min<long long>(std::numeric_limits<int>::max(), static_cast<long long>(first) + then));
}

} // namespace

bool IsParityName(const std::string& name)
{
    return parityOf(name) != QSerialPort::UnknownParity;
}

void ApplySerialConfig(QSerialPort& port, const ZMSerialConfig& config)
{
    port.setPortName(QString::fromStdString(config.name));
    port.setBaudRate(config.baudRate);
    if (config.dataBits >= 5 && config.dataBits <= 8)
        port.setDataBits(static_cast<QSerialPort::DataBits>(config.dataBits));
    port.setParity(parityOf(config.parity));
    port.setStopBits(stopBitsOf(config.stopBits));
}

namespace {

quint16 crc16(const QByteArray& bytes)
{
    quint16 crc = 0xFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001)
                            : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

// The silence that ends a frame on the line: 3.5 characters, never under 2 ms (what the Modbus
// serial line asks for above 19200 baud).
int silenceMs(int charMicroseconds)
{
    return std::max(2, static_cast<int>(std::ceil(3.5 * charMicroseconds / 1000.0)));
}

} // namespace

ZMModbusRtuLink::ZMModbusRtuLink(const ZMSerialConfig& config, int timeoutMs, QObject* parent)
    : QObject(parent), m_config(config), m_timeoutMs(timeoutMs), m_port(new QSerialPort(this)),
      m_answerTimer(new QTimer(this)), m_windowTimer(new QTimer(this))
{
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setTimerType(Qt::PreciseTimer);
    m_windowTimer->setSingleShot(true);
    m_windowTimer->setTimerType(Qt::PreciseTimer);
    connect(m_answerTimer, &QTimer::timeout, this, &ZMModbusRtuLink::onAnswerTimeout);
    connect(m_windowTimer, &QTimer::timeout, this, &ZMModbusRtuLink::onWindowEnd);
    connect(m_port, &QSerialPort::readyRead, this, &ZMModbusRtuLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A hung-up terminal (an adapter pulled out) answers its calls with texts that do not say
        // so ("Inappropriate ioctl for device"): the kind of failure goes first.
        const char* kind = error == QSerialPort::ReadError       ? "reading failed"
                           : error == QSerialPort::WriteError    ? "writing failed"
                           : error == QSerialPort::ResourceError ? "the device went away"
                                                                 : nullptr;
        if (kind)
            emit broken(QString::fromLatin1(kind) + QStringLiteral(": ") + m_port->errorString());
    });
}

ZMModbusRtuLink::~ZMModbusRtuLink()
{
    m_port->disconnect(this);
    m_port->close();
}

bool ZMModbusRtuLink::open()
{
    close();
    ApplySerialConfig(*m_port, m_config);
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    m_port->clear(QSerialPort::AllDirections);
    return true;
}

void ZMModbusRtuLink::close()
{
    // The caller settles a request in flight itself.
    m_answerTimer->stop();
    m_windowTimer->stop();
    m_pending = false;
    m_late = false;
    m_guarding = false;
    m_received.clear();
    if (m_port->isOpen())
        m_port->close();
}

bool ZMModbusRtuLink::isOpen() const
{
    return m_port->isOpen();
}

QString ZMModbusRtuLink::errorString() const
{
    return m_port->errorString();
}

int ZMModbusRtuLink::charMicroseconds() const
{
    const int parityBits = m_config.parity == "None" ? 0 : 1;
    const int bitsPerChar = 1 + m_config.dataBits + parityBits + std::max(m_config.stopBits, 1);
    return static_cast<int>(1000000LL * bitsPerChar / std::max(m_config.baudRate, 1));
}

int ZMModbusRtuLink::ExchangeMs(const ZMSerialConfig& config, int requestBytes, int answerBytes)
{
    const int parityBits = config.parity == "None" ? 0 : 1;
    const int bitsPerChar = 1 + config.dataBits + parityBits + std::max(config.stopBits, 1);
    const double charMs = 1000.0 * bitsPerChar / std::max(config.baudRate, 1);
    // Both frames with the silence of 3.5 characters after each.
    return static_cast<int>(std::ceil((requestBytes + answerBytes + 7) * charMs)) +
           kDeviceTurnaround;
}

std::pair<int, int> ZMModbusRtuLink::FrameBytes(const QModbusDataUnit& unit, bool write)
{
    const int count = static_cast<int>(unit.valueCount());
    const bool bits = unit.registerType() == QModbusDataUnit::Coils ||
                      unit.registerType() == QModbusDataUnit::DiscreteInputs;
    const int dataBytes = bits ? (count + 7) / 8 : 2 * count;
    if (!write)
        return {8, 5 + dataBytes};
    return {count > 1 ? 9 + dataBytes : 8, 8};
}

bool ZMModbusRtuLink::send(const QModbusDataUnit& unit, bool write, quint8 device, int retries)
{
    const quint8 function = zmmodbus::FunctionCode(unit, write);
    if (!isOpen() || busy() || function == 0)
        return false;
    discardStray("before a request", false);
    m_frame.clear();
    m_frame.append(static_cast<char>(device));
    m_frame.append(zmmodbus::RequestPdu(unit, function));
    const quint16 crc = crc16(m_frame);
    m_frame.append(static_cast<char>(crc & 0xFF));
    m_frame.append(static_cast<char>(crc >> 8));
    m_request = unit;
    m_write = write;
    m_device = device;
    const auto bytes = FrameBytes(unit, write);
    m_windowMs = ExchangeMs(m_config, bytes.first, bytes.second);
    m_retries = std::max(0, retries);
    m_retriesLeft = m_retries;
    m_pending = true;
    m_late = false;
    m_port->write(m_frame);
    m_sentAt.start();
    m_firstSentAt.start();
    m_answerTimer->start(m_timeoutMs);
    return true;
}

void ZMModbusRtuLink::discardStray(const char* where, bool inWindow)
{
    m_received.append(m_port->readAll());
    if (m_received.isEmpty())
        return;
    const int size = m_received.size();
    m_received.clear();
    emit strayInput(QStringLiteral("%1 bytes %2").arg(size).arg(QLatin1String(where)), inWindow);
}

void ZMModbusRtuLink::onReadyRead()
{
    if (m_pending) {
        m_received.append(m_port->readAll());
        takeFrames();
        return;
    }
    if (m_guarding) {
        // The window stays open until the line is quiet again.
        startWindowTimer();
        discardStray("after the answer", true);
        return;
    }
    discardStray("outside any request", false);
}

namespace {
// Why a request's own frame, come back, is no answer, and where to mend it.
QString EchoedRequest()
{
    return QStringLiteral("the request itself came back (an adapter or converter that echoes what "
                          "it sends?)");
}
} // namespace

void ZMModbusRtuLink::takeFrames()
{
    if (m_received.size() < 2)
        return;
    const int pduLength = zmmodbus::AnswerPduLength(m_received.mid(1));
    if (pduLength < 0) {
        finish({Outcome::WrongAnswer,
                {},
                0,
                QStringLiteral("function %1").arg(static_cast<quint8>(m_received.at(1)))});
        return;
    }
    const int total = 1 + pduLength + 2;
    if (pduLength == 0 || m_received.size() < total)
        return;
    const QByteArray frame = m_received.left(total);
    const QByteArray rest = m_received.mid(total);
    m_received.clear();
    const QByteArray body = frame.left(total - 2);
    const quint16 crc = crc16(body);
    const auto device = static_cast<quint8>(frame.at(0));
    Answer answer;
    if (static_cast<quint8>(frame.at(total - 2)) != (crc & 0xFF) ||
        static_cast<quint8>(frame.at(total - 1)) != (crc >> 8)) {
        // Read as an answer, the request sent back has a wrong CRC too, but its mend is another:
        // an adapter or converter that echoes what it sends, not noise on the line.
        answer = {Outcome::WrongAnswer,
                  {},
                  0,
                  frame.startsWith(m_frame) || m_frame.startsWith(frame) ? EchoedRequest()
                                                                         : QStringLiteral("CRC")};
    } else if (device != m_device && m_lateDevices.count(device) > 0) {
        // The answer of a device that was given up on, come after all: it is no answer to this
        // request, which waits on for its own.
        m_lateDevices.erase(device);
        m_received = rest;
        emit lateFrame(device);
        takeFrames();
        return;
    } else if (device != m_device) {
        answer = {Outcome::WrongAnswer, {}, 0, QStringLiteral("device %1").arg(device), device};
    } else {
        const zmmodbus::PduAnswer checked =
            zmmodbus::CheckAnswerPdu(m_request, m_write, frame.mid(1, pduLength));
        switch (checked.fit) {
        case zmmodbus::PduAnswer::Fit::Answered:
            answer = {Outcome::Answered, checked.values, 0, {}};
            break;
        case zmmodbus::PduAnswer::Fit::Exception:
            answer = {Outcome::Exception, {}, checked.exceptionCode, {}};
            break;
        case zmmodbus::PduAnswer::Fit::Misfit:
            answer = {Outcome::WrongAnswer, {}, 0, checked.why, device};
            break;
        }
    }
    finish(answer);
    if (!rest.isEmpty())
        emit strayInput(QStringLiteral("%1 bytes after the answer").arg(rest.size()), true);
}

void ZMModbusRtuLink::onAnswerTimeout()
{
    if (!m_pending)
        return;
    // A frame begun and never ended is this request's answer cut short: as wrong as a bad CRC,
    // and asking again would only meet the rest of it.
    m_received.append(m_port->readAll());
    if (!m_received.isEmpty()) {
        finish({Outcome::WrongAnswer,
                {},
                0,
                m_received.startsWith(m_frame)
                    ? EchoedRequest()
                    : QStringLiteral("a frame cut short after %1 bytes").arg(m_received.size())});
        return;
    }
    if (m_retriesLeft > 0) {
        --m_retriesLeft;
        emit answerLate();
        m_port->write(m_frame);
        m_sentAt.start();
        m_answerTimer->start(m_timeoutMs);
        return;
    }
    if (!m_late) {
        // The line stays quiet for one more time-out anyway, lest a late answer be taken for the
        // next request's: an answer in that time is this request's, late.
        m_late = true;
        emit answerLate();
        m_answerTimer->start(laterMs(m_timeoutMs, m_windowMs));
        return;
    }
    finish({Outcome::TimedOut, {}, 0, {}});
}

void ZMModbusRtuLink::finish(const Answer& answer)
{
    if (answer.outcome == Outcome::TimedOut)
        m_lateDevices.insert(m_device);
    else if (answer.outcome != Outcome::WrongAnswer)
        m_lateDevices.erase(m_device);
    m_answerTimer->stop();
    m_received.clear();
    m_pending = false;
    m_late = false;
    m_guarding = true;
    // A request sent more than once may have an answer per try still on its way, each as late
    // as the device was with the first: the next request waits until the line has been quiet that
    // long (at least a time-out), so that none of them is taken for its answer. After no answer
    // at all the line has been quiet for the late answer's time-out already.
    if (answer.outcome == Outcome::TimedOut)
        m_quietMs = 0;
    else if (m_retriesLeft < m_retries)
        m_quietMs =
            laterMs(std::max(m_timeoutMs, static_cast<int>(m_firstSentAt.elapsed())), m_windowMs);
    else
        m_quietMs = 0;
    startWindowTimer();
    emit finished(answer);
}

void ZMModbusRtuLink::startWindowTimer()
{
    const int left = m_windowMs - static_cast<int>(m_sentAt.elapsed());
    m_windowTimer->start(std::max({left, silenceMs(charMicroseconds()), m_quietMs}));
}

void ZMModbusRtuLink::onWindowEnd()
{
    if (!m_guarding)
        return;
    m_guarding = false;
    emit windowClosed();
}
