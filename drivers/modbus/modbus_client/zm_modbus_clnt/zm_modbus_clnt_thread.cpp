#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_thread.h"

#include <QModbusReply>
#include <QModbusTcpClient>
#include <QTimer>
#include <QVariant>

ZMModbusClntThread::ZMModbusClntThread(int threadIndex, const ZMConnectionParameters& params,
                                       const QList<QModbusDataUnit>& requests, QObject* parent)
    : QThread(parent), m_pParams(&params), m_threadIndex(threadIndex), m_requests(requests)
{
    // Every connection is direct, so no argument type is registered for queued ones: a type
    // registered from here would leave the registry pointing into this library once unloaded.
}

ZMModbusClntThread::~ZMModbusClntThread() = default;

bool ZMModbusClntThread::isConnected() const
{
    return m_connected.load();
}

bool ZMModbusClntThread::write(const QModbusDataUnit& writeRequest)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!m_writeQueueOpen)
        return false;
    m_writeQueue.append(writeRequest);
    return true;
}

QString ZMModbusClntThread::ErrorText(QModbusDevice::Error error)
{
    switch (error) {
    case QModbusDevice::ReadError:
        return QStringLiteral("Error: QModbusDevice::ReadError");
    case QModbusDevice::WriteError:
        return QStringLiteral("Error: QModbusDevice::WriteError");
    case QModbusDevice::ConnectionError:
        return QStringLiteral("Error: QModbusDevice::ConnectionError");
    case QModbusDevice::ConfigurationError:
        return QStringLiteral("Error: QModbusDevice::ConfigurationError");
    case QModbusDevice::TimeoutError:
        return QStringLiteral("Error: QModbusDevice::TimeoutError");
    case QModbusDevice::ProtocolError:
        return QStringLiteral("Error: QModbusDevice::ProtocolError");
    default:
        return QStringLiteral("Error: QModbusDevice::UnknownError");
    }
}

QString ZMModbusClntThread::StateText(QModbusDevice::State state)
{
    switch (state) {
    case QModbusDevice::UnconnectedState:
        return QStringLiteral("QModbusDevice::UnconnectedState");
    case QModbusDevice::ConnectingState:
        return QStringLiteral("QModbusDevice::ConnectingState");
    case QModbusDevice::ConnectedState:
        return QStringLiteral("QModbusDevice::ConnectedState");
    case QModbusDevice::ClosingState:
        return QStringLiteral("QModbusDevice::ClosingState");
    }
    return QStringLiteral(" Error: QModbusDevice::UndefinedState");
}

void ZMModbusClntThread::run()
{
    m_replyTimer.start();
    m_pModbusDevice = new QModbusTcpClient();
    applyConnectionParams();
    m_pTimer = new QTimer();
    connect(m_pTimer, &QTimer::timeout, this, &ZMModbusClntThread::OnRunTimer,
            Qt::DirectConnection);
    m_pTimer->start(m_pParams->pollCycle);

    exec();

    delete m_pTimer;
    m_pTimer = nullptr;
    // Stopping: nothing is handed back, there is no connection left to take it.
    if (m_pReadReply)
        m_pReadReply->disconnect(this);
    m_pReadReply = nullptr;
    for (auto it = m_writeReplies.cbegin(); it != m_writeReplies.cend(); ++it)
        it.key()->disconnect(this);
    m_writeReplies.clear();
    m_pModbusDevice->disconnect(this);
    if (m_pModbusDevice->state() == QModbusDevice::ConnectedState)
        m_pModbusDevice->disconnectDevice();
    // The client owns its replies; the loop is over, so it goes now rather than later.
    delete m_pModbusDevice;
    m_pModbusDevice = nullptr;
    m_connected = false;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeQueueOpen = false;
        m_writeQueue.clear();
    }
    m_lastValues.clear();
    m_reconnectRequired = false;
}

void ZMModbusClntThread::applyConnectionParams()
{
    m_pModbusDevice->disconnect();
    connect(m_pModbusDevice, &QModbusDevice::stateChanged, this,
            &ZMModbusClntThread::OnStateChanged, Qt::DirectConnection);
    m_pModbusDevice->setConnectionParameter(QModbusDevice::NetworkPortParameter,
                                            m_pParams->port(m_threadIndex));
    m_pModbusDevice->setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                            m_pParams->ipAddress(m_threadIndex));
    m_pModbusDevice->setTimeout(m_pParams->timeout);
    if (m_pParams->numberOfRetries >= 0)
        m_pModbusDevice->setNumberOfRetries(m_pParams->numberOfRetries);
    m_pModbusDevice->connectDevice();
}

void ZMModbusClntThread::message(const QString& text)
{
    emit onConnectionMessage(
        m_threadIndex, QStringLiteral("%1: %2").arg(m_pParams->ipAddress(m_threadIndex), text));
}

void ZMModbusClntThread::loseWrites(QList<QModbusDataUnit> writes)
{
    if (!writes.isEmpty())
        emit onWritesLost(m_threadIndex, writes);
}

void ZMModbusClntThread::enterReconnectMode()
{
    m_reconnectMode = true;
    m_pTimer->setInterval(kReconnectInterval);
}

void ZMModbusClntThread::OnRunTimer()
{
    if (!m_pModbusDevice)
        return;
    switch (m_pModbusDevice->state()) {
    case QModbusDevice::ConnectingState:
    case QModbusDevice::ClosingState:
        return;
    case QModbusDevice::UnconnectedState:
        if (!m_reconnectMode) {
            enterReconnectMode();
        } else {
            message(QStringLiteral("Try connect"));
            m_pModbusDevice->connectDevice();
        }
        return;
    case QModbusDevice::ConnectedState:
        break;
    }
    if (m_reconnectMode) {
        m_reconnectMode = false;
        m_pTimer->setInterval(m_pParams->pollCycle);
        m_replyTimer.restart();
        return;
    }
    // Writes go before reads, one per tick.
    QModbusDataUnit writeRequest;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (!m_writeQueue.isEmpty())
            writeRequest = m_writeQueue.takeFirst();
    }
    if (writeRequest.isValid()) {
        OnWrite(writeRequest);
        return;
    }
    if (m_replyTimer.elapsed() > kReconnectInterval || m_reconnectRequired) {
        m_reconnectRequired = false;
        m_lastValues.clear();
        deleteSendWriteRequests();
        deleteSendReadRequest();
        message(QStringLiteral("Error: QModbusDevice::Timeout"));
        enterReconnectMode();
        if (m_pModbusDevice->state() == QModbusDevice::ConnectedState)
            m_pModbusDevice->disconnectDevice();
        return;
    }
    if (m_requests.isEmpty())
        return;
    deleteSendReadRequest();
    if (m_requestIndex >= m_requests.size())
        m_requestIndex = 0;
    QModbusReply* reply =
        m_pModbusDevice->sendReadRequest(m_requests.at(m_requestIndex), m_pParams->deviceId);
    if (reply && !reply->isFinished()) {
        m_pReadReply = reply;
        connect(
            reply, &QModbusReply::finished, this, [this, reply] { OnModbusReplyReady(reply); },
            Qt::DirectConnection);
        return;
    }
    if (reply)
        reply->deleteLater();
    OnModbusReplyError(m_pModbusDevice->error());
}

void ZMModbusClntThread::OnModbusReplyReady(QModbusReply* reply)
{
    // A dropped request may still be answered; that answer is not ours any more.
    if (!m_pReadReply || reply != m_pReadReply)
        return;
    const QModbusDevice::Error error = reply->error();
    if (error == QModbusDevice::NoError) {
        m_replyTimer.restart();
        refreshRegisterValues(reply->result());
    } else {
        OnModbusReplyError(error);
    }
    deleteSendReadRequest();
}

bool ZMModbusClntThread::OnWrite(const QModbusDataUnit& writeRequest)
{
    QModbusReply* reply = m_pModbusDevice->sendWriteRequest(writeRequest, m_pParams->deviceId);
    if (reply && !reply->isFinished()) {
        m_writeReplies.insert(reply, writeRequest);
        connect(
            reply, &QModbusReply::finished, this, [this, reply] { OnModbusWriteReady(reply); },
            Qt::DirectConnection);
        return true;
    }
    const QModbusDevice::Error error = reply ? reply->error() : m_pModbusDevice->error();
    if (reply)
        reply->deleteLater();
    if (error != QModbusDevice::NoError || !reply) {
        loseWrites({writeRequest});
        OnModbusReplyError(error);
    } else {
        emit onWriteAnswered(m_threadIndex, writeRequest);
    }
    return false;
}

void ZMModbusClntThread::OnModbusWriteReady(QModbusReply* reply)
{
    const auto found = m_writeReplies.find(reply);
    if (found == m_writeReplies.end())
        return;
    const QModbusDataUnit writeRequest = found.value();
    m_writeReplies.erase(found);
    reply->disconnect(this);
    reply->deleteLater();
    const QModbusDevice::Error error = reply->error();
    if (error == QModbusDevice::NoError) {
        // A device that answers writes is alive, also while no read is due.
        m_replyTimer.restart();
        emit onWriteAnswered(m_threadIndex, writeRequest);
        return;
    }
    if (error == QModbusDevice::ProtocolError) {
        // The device answered with an exception: sending it again would be refused again.
        message(QStringLiteral("Error: write of %1 at %2 refused by the device")
                    .arg(writeRequest.registerType() == QModbusDataUnit::Coils
                             ? QStringLiteral("Coils")
                             : QStringLiteral("HoldingRegisters"))
                    .arg(writeRequest.startAddress()));
        emit onWriteAnswered(m_threadIndex, writeRequest);
    } else {
        loseWrites({writeRequest});
    }
    OnModbusReplyError(error);
}

void ZMModbusClntThread::OnModbusReplyError(QModbusDevice::Error error)
{
    if (error == QModbusDevice::NoError || error == QModbusDevice::ReplyAbortedError)
        return;
    m_requestIndex = 0;
    message(ErrorText(error));
    deleteSendWriteRequests();
    deleteSendReadRequest();
    m_reconnectRequired = true;
}

void ZMModbusClntThread::deleteSendReadRequest()
{
    if (!m_pReadReply)
        return;
    m_pReadReply->disconnect(this);
    m_pReadReply->deleteLater();
    m_pReadReply = nullptr;
}

void ZMModbusClntThread::deleteSendWriteRequests()
{
    QList<QModbusDataUnit> lost;
    for (auto it = m_writeReplies.cbegin(); it != m_writeReplies.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->deleteLater();
        lost.append(it.value());
    }
    m_writeReplies.clear();
    loseWrites(lost);
}

void ZMModbusClntThread::refreshRegisterValues(const QModbusDataUnit& unit)
{
    ++m_requestIndex;
    const QDateTime now = QDateTime::currentDateTime();
    const QModbusDataUnit::RegisterType type = unit.registerType();
    const int start = unit.startAddress();
    const QVector<quint16> values = unit.values();
    const int count = static_cast<int>(unit.valueCount());
    for (int i = 0; i < count; ++i) {
        const quint16 value = i < values.size() ? values.at(i) : 0;
        const quint64 key = registerKey(type, start, i);
        const auto found = m_lastValues.find(key);
        if (found != m_lastValues.end() && found.value() == value)
            continue;
        m_lastValues.insert(key, value);
        emit onUpdateValue(m_threadIndex, type, start, i, value, now);
    }
}

void ZMModbusClntThread::registersSetUnreliable()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const QModbusDataUnit& block : qAsConst(m_requests))
        emit onValueSetUnreliable(m_threadIndex, block.registerType(), block.startAddress(),
                                  static_cast<int>(block.valueCount()), now);
}

void ZMModbusClntThread::OnStateChanged(QModbusDevice::State state)
{
    if (state == QModbusDevice::ConnectedState) {
        m_wasConnected = true;
        {
            std::lock_guard<std::mutex> lock(m_writeMutex);
            m_writeQueueOpen = true;
        }
        m_connected = true;
    } else {
        m_connected = false;
        QList<QModbusDataUnit> lost;
        {
            std::lock_guard<std::mutex> lock(m_writeMutex);
            m_writeQueueOpen = false;
            if (state == QModbusDevice::UnconnectedState)
                lost.swap(m_writeQueue);
        }
        if (state == QModbusDevice::UnconnectedState) {
            if (m_wasConnected) {
                registersSetUnreliable();
                m_lastValues.clear();
            }
            m_wasConnected = false;
            for (auto it = m_writeReplies.cbegin(); it != m_writeReplies.cend(); ++it) {
                it.key()->disconnect(this);
                it.key()->deleteLater();
                lost.append(it.value());
            }
            m_writeReplies.clear();
            loseWrites(lost);
        }
    }
    message(StateText(state));
}
