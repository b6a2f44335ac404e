#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_tcp_link.h"

#include "drivers/modbus/modbus_common/zm_modbus_pdu.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kHeaderSize = 7;      // transaction, protocol, length, unit
constexpr int kLongestLength = 254; // unit id and the longest PDU
constexpr int kDefaultRetries = 3;

} // namespace

ZMModbusTcpLink::ZMModbusTcpLink(const QString& host, quint16 port, quint8 unitId, int timeoutMs,
                                 int retries, int connectTimeoutMs)
    : m_host(host), m_port(port), m_unitId(unitId),
      m_retries(retries < 0 ? kDefaultRetries : retries), m_socket(new QTcpSocket(this)),
      m_answerTimer(new QTimer(this)), m_connectTimer(new QTimer(this))
{
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(timeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &ZMModbusTcpLink::onAnswerTimeout);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(connectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &ZMModbusTcpLink::onConnectTimeout);
    connect(m_socket, &QTcpSocket::readyRead, this, &ZMModbusTcpLink::onReadyRead);
    connect(m_socket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { onSocketState(state); });
}

qint64 ZMModbusTcpLink::longestWaitMs() const
{
    return static_cast<qint64>(m_answerTimer->interval()) * (static_cast<qint64>(m_retries) + 1);
}

ZMModbusTcpLink::~ZMModbusTcpLink()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

quint8 ZMModbusTcpLink::FunctionCode(const QModbusDataUnit& unit, bool write)
{
    return zmmodbus::FunctionCode(unit, write);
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
    m_lastError.clear();
    setState(QModbusDevice::ConnectingState);
    m_connectTimer->start();
    m_socket->connectToHost(m_host, m_port);
}

void ZMModbusTcpLink::onConnectTimeout()
{
    if (m_state != QModbusDevice::ConnectingState)
        return;
    m_lastError = QStringLiteral("no answer to the connection within %1 s")
                      .arg(m_connectTimer->interval() / 1000.0);
    m_socket->abort();
    onSocketState(QAbstractSocket::UnconnectedState);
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
    if (socketState == QAbstractSocket::ConnectedState ||
        socketState == QAbstractSocket::UnconnectedState)
        m_connectTimer->stop();
    if (socketState == QAbstractSocket::ConnectedState) {
        setState(QModbusDevice::ConnectedState);
    } else if (socketState == QAbstractSocket::UnconnectedState &&
               m_state != QModbusDevice::UnconnectedState) {
        // The socket tells its error after its state: it is set by now.
        if (m_lastError.isEmpty() && m_socket->error() != QAbstractSocket::UnknownSocketError)
            m_lastError = m_socket->errorString();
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
    m_pdu = zmmodbus::RequestPdu(unit, function);
    m_request = unit;
    m_write = write;
    m_pending = true;
    m_retriesLeft = m_retries;
    sendTry();
    return true;
}

void ZMModbusTcpLink::sendTry()
{
    // Each try has a transaction id of its own: an answer cut short on an earlier try, completed
    // by the bytes of a later one, never carries the id of the try it is waited for.
    ++m_transactionId;
    QByteArray frame;
    zmmodbus::AppendWord(frame, m_transactionId);
    zmmodbus::AppendWord(frame, 0);
    zmmodbus::AppendWord(frame, m_pdu.size() + 1);
    frame.append(static_cast<char>(m_unitId));
    frame.append(m_pdu);
    m_socket->write(frame);
    m_answerTimer->start();
}

void ZMModbusTcpLink::onAnswerTimeout()
{
    if (!m_pending)
        return;
    // An answer that came while this thread could not run (the station stopped, its machine
    // busy) waits in the socket behind the timer: it is taken before the request counts as late.
    m_socket->waitForReadyRead(0);
    if (!m_pending)
        return;
    emit answerLate();
    if (!m_pending) // the late answer closed the connection
        return;
    // What came of the answer so far is no answer: it is not joined to the bytes that follow.
    m_received.clear();
    if (m_retriesLeft > 0) {
        --m_retriesLeft;
        sendTry();
        return;
    }
    finish({Outcome::TimedOut, {}, 0, {}});
}

void ZMModbusTcpLink::onReadyRead()
{
    m_received.append(m_socket->readAll());
    while (m_received.size() >= kHeaderSize) {
        const int protocol = zmmodbus::WordAt(m_received, 2);
        const int length = zmmodbus::WordAt(m_received, 4);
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
    if (!m_pending || zmmodbus::WordAt(frame, 0) != m_transactionId)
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
    const zmmodbus::PduAnswer checked = zmmodbus::CheckAnswerPdu(m_request, m_write, pdu);
    switch (checked.fit) {
    case zmmodbus::PduAnswer::Fit::Answered:
        return {Outcome::Answered, checked.values, 0, {}};
    case zmmodbus::PduAnswer::Fit::Exception:
        return {Outcome::Exception, {}, checked.exceptionCode, {}};
    case zmmodbus::PduAnswer::Fit::Misfit:
        break;
    }
    return {Outcome::WrongAnswer, {}, 0, checked.why};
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
