#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_tcp_link.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kHeaderSize = 7;      // transaction, protocol, length, unit
constexpr int kLongestLength = 254; // unit id and the longest PDU
constexpr int kDefaultRetries = 3;

void appendWord(QByteArray& bytes, int word)
{
    bytes.append(static_cast<char>((word >> 8) & 0xFF));
    bytes.append(static_cast<char>(word & 0xFF));
}

int wordAt(const QByteArray& bytes, int at)
{
    return (static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1));
}

QByteArray requestPdu(const QModbusDataUnit& unit, quint8 function)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(function));
    appendWord(pdu, unit.startAddress());
    const QVector<quint16> values = unit.values();
    const int count = static_cast<int>(unit.valueCount());
    switch (function) {
    case 5:
        appendWord(pdu, !values.isEmpty() && values.first() ? 0xFF00 : 0x0000);
        break;
    case 6:
        appendWord(pdu, values.value(0));
        break;
    case 15: {
        appendWord(pdu, count);
        QByteArray bits((count + 7) / 8, '\0');
        for (int i = 0; i < count; ++i)
            if (values.value(i))
                bits[i / 8] = static_cast<char>(bits.at(i / 8) | (1 << (i % 8)));
        pdu.append(static_cast<char>(bits.size()));
        pdu.append(bits);
        break;
    }
    case 16:
        appendWord(pdu, count);
        pdu.append(static_cast<char>(2 * count));
        for (int i = 0; i < count; ++i)
            appendWord(pdu, values.value(i));
        break;
    default: // reads
        appendWord(pdu, count);
        break;
    }
    return pdu;
}

} // namespace

ZMModbusTcpLink::ZMModbusTcpLink(const QString& host, quint16 port, quint8 unitId, int timeoutMs,
                                 int retries)
    : m_host(host), m_port(port), m_unitId(unitId),
      m_retries(retries < 0 ? kDefaultRetries : retries), m_socket(new QTcpSocket(this)),
      m_answerTimer(new QTimer(this))
{
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(timeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &ZMModbusTcpLink::onAnswerTimeout);
    connect(m_socket, &QTcpSocket::readyRead, this, &ZMModbusTcpLink::onReadyRead);
    connect(m_socket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { onSocketState(state); });
}

ZMModbusTcpLink::~ZMModbusTcpLink()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

quint8 ZMModbusTcpLink::FunctionCode(const QModbusDataUnit& unit, bool write)
{
    switch (unit.registerType()) {
    case QModbusDataUnit::Coils:
        return write ? (unit.valueCount() > 1 ? 15 : 5) : 1;
    case QModbusDataUnit::DiscreteInputs:
        return 2;
    case QModbusDataUnit::HoldingRegisters:
        return write ? (unit.valueCount() > 1 ? 16 : 6) : 3;
    case QModbusDataUnit::InputRegisters:
        return 4;
    default:
        return 0;
    }
}

void ZMModbusTcpLink::setState(QModbusDevice::State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void ZMModbusTcpLink::connectDevice()
{
    if (m_state != QModbusDevice::UnconnectedState)
        return;
    m_received.clear();
    setState(QModbusDevice::ConnectingState);
    m_socket->connectToHost(m_host, m_port);
}

void ZMModbusTcpLink::disconnectDevice()
{
    if (m_state == QModbusDevice::UnconnectedState)
        return;
    setState(QModbusDevice::ClosingState);
    m_socket->abort();
    // abort() reports the unconnected state only when the socket had got further than looking
    // up the host.
    onSocketState(QAbstractSocket::UnconnectedState);
}

void ZMModbusTcpLink::onSocketState(int socketState)
{
    if (socketState == QAbstractSocket::ConnectedState) {
        setState(QModbusDevice::ConnectedState);
    } else if (socketState == QAbstractSocket::UnconnectedState &&
               m_state != QModbusDevice::UnconnectedState) {
        m_received.clear();
        // The request in flight goes first, so its writes are handed back before the
        // connection's own losses.
        if (m_pending)
            finish({Outcome::Lost, {}, 0, {}});
        setState(QModbusDevice::UnconnectedState);
    }
}

bool ZMModbusTcpLink::send(const QModbusDataUnit& unit, bool write)
{
    const quint8 function = FunctionCode(unit, write);
    if (m_pending || m_state != QModbusDevice::ConnectedState || function == 0)
        return false;
    const QByteArray pdu = requestPdu(unit, function);
    ++m_transactionId;
    m_frame.clear();
    appendWord(m_frame, m_transactionId);
    appendWord(m_frame, 0);
    appendWord(m_frame, pdu.size() + 1);
    m_frame.append(static_cast<char>(m_unitId));
    m_frame.append(pdu);
    m_request = unit;
    m_write = write;
    m_pending = true;
    m_retriesLeft = m_retries;
    m_socket->write(m_frame);
    m_answerTimer->start();
    return true;
}

void ZMModbusTcpLink::onAnswerTimeout()
{
    if (!m_pending)
        return;
    emit answerLate();
    if (!m_pending) // the late answer closed the connection
        return;
    if (m_retriesLeft > 0) {
        --m_retriesLeft;
        m_socket->write(m_frame);
        m_answerTimer->start();
        return;
    }
    finish({Outcome::TimedOut, {}, 0, {}});
}

void ZMModbusTcpLink::onReadyRead()
{
    m_received.append(m_socket->readAll());
    while (m_received.size() >= kHeaderSize) {
        const int protocol = wordAt(m_received, 2);
        const int length = wordAt(m_received, 4);
        if (protocol != 0 || length < 2 || length > kLongestLength) {
            // Not a frame: nothing after it can be trusted to start one either.
            m_received.clear();
            finishWrong(QStringLiteral("not a Modbus TCP frame"));
            return;
        }
        if (m_received.size() < 6 + length)
            return;
        const QByteArray frame = m_received.left(6 + length);
        m_received.remove(0, 6 + length);
        takeFrame(frame);
    }
}

void ZMModbusTcpLink::takeFrame(const QByteArray& frame)
{
    // Another transaction's answer comes late to a request already given up.
    if (!m_pending || wordAt(frame, 0) != m_transactionId)
        return;
    const auto unitId = static_cast<quint8>(frame.at(6));
    if (unitId != m_unitId) {
        finishWrong(QStringLiteral("unit id %1").arg(unitId));
        return;
    }
    const Answer answer = checkPdu(frame.mid(kHeaderSize));
    if (answer.outcome == Outcome::WrongAnswer)
        finishWrong(answer.why);
    else
        finish(answer);
}

ZMModbusTcpLink::Answer ZMModbusTcpLink::checkPdu(const QByteArray& pdu) const
{
    const quint8 function = FunctionCode(m_request, m_write);
    const auto answered = static_cast<quint8>(pdu.at(0));
    if (answered == (function | 0x80) && pdu.size() == 2)
        return {Outcome::Exception, {}, static_cast<quint8>(pdu.at(1)), {}};
    if (answered != function)
        return {Outcome::WrongAnswer, {}, 0, QStringLiteral("function %1").arg(answered)};
    const int count = static_cast<int>(m_request.valueCount());
    const QString badLength = QStringLiteral("length %1").arg(pdu.size());
    if (m_write) {
        const QByteArray sent = requestPdu(m_request, function);
        // Single writes are echoed whole, multiple writes with their address and count.
        const bool echoed = function == 5 || function == 6 ? pdu == sent : pdu == sent.left(5);
        return echoed ? Answer{Outcome::Answered, {}, 0, {}}
                      : Answer{Outcome::WrongAnswer, {}, 0, QStringLiteral("no echo")};
    }
    const bool bits = function == 1 || function == 2;
    const int byteCount = bits ? (count + 7) / 8 : 2 * count;
    if (pdu.size() != 2 + byteCount || static_cast<quint8>(pdu.at(1)) != byteCount)
        return {Outcome::WrongAnswer, {}, 0, badLength};
    QVector<quint16> values(count);
    for (int i = 0; i < count; ++i)
        values[i] =
            bits ? static_cast<quint16>((static_cast<quint8>(pdu.at(2 + i / 8)) >> (i % 8)) & 1)
                 : static_cast<quint16>(wordAt(pdu, 2 + 2 * i));
    return {Outcome::Answered,
            QModbusDataUnit(m_request.registerType(), m_request.startAddress(), values),
            0,
            {}};
}

void ZMModbusTcpLink::finishWrong(const QString& why)
{
    if (m_pending)
        finish({Outcome::WrongAnswer, {}, 0, why});
}

void ZMModbusTcpLink::finish(const Answer& answer)
{
    m_answerTimer->stop();
    m_pending = false;
    const QModbusDataUnit request = m_request;
    emit finished(request, m_write, answer);
}
