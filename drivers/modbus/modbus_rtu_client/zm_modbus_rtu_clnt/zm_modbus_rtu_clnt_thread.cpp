#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_thread.h"

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"
#include "zm_common/zm_file_logger.h"

#include <QModbusReply>
#include <QModbusRtuSerialMaster>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>

#include <algorithm>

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

// Why a device counts as not answering, for the operator.
std::string failureReason(QModbusDevice::Error error, int timeout)
{
    if (error == QModbusDevice::TimeoutError)
        return "no reply within " + std::to_string(timeout) + " ms";
    return "no valid reply (error " + std::to_string(static_cast<int>(error)) + ")";
}

std::string unitText(quint16 device, const QModbusDataUnit& unit)
{
    static const char* const names[] = {"Invalid", "DiscreteInputs", "Coils", "InputRegisters",
                                        "HoldingRegisters"};
    const int type = unit.registerType();
    return std::string(type >= 0 && type <= 4 ? names[type] : "Invalid") + " " +
           std::to_string(unit.startAddress()) + " x " + std::to_string(unit.valueCount()) +
           " of device " + std::to_string(device);
}

} // namespace

ZMModbusRTUClntThread::ZMModbusRTUClntThread(ZMModbusRTUPort& port, ZMModbusRTUSingleton& store,
                                             int timeout, const ZMModbusRTUIntervals& intervals,
                                             QObject* parent)
    : QThread(parent), m_port(port), m_store(store), m_timeout(timeout), m_intervals(intervals)
{
    for (const auto& device : m_port.requests)
        m_deviceIds.push_back(device.first);
}

ZMModbusRTUClntThread::~ZMModbusRTUClntThread() = default;

void ZMModbusRTUClntThread::log(const std::string& text) const
{
    zm_file_logger::Log(zm_file_logger::INFO, m_port.logFile) << m_port.config.name << ": " << text;
}

void ZMModbusRTUClntThread::run()
{
    m_clock.start();
    m_master = new QModbusRtuSerialMaster();
    const ZMSerialConfig& c = m_port.config;
    m_master->setConnectionParameter(QModbusDevice::SerialPortNameParameter,
                                     QString::fromStdString(c.name));
    m_master->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, c.baudRate);
    m_master->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, c.dataBits);
    m_master->setConnectionParameter(QModbusDevice::SerialParityParameter, parityOf(c.parity));
    m_master->setConnectionParameter(QModbusDevice::SerialStopBitsParameter,
                                     stopBitsOf(c.stopBits));
    m_master->setTimeout(m_timeout);
    connect(m_master, &QModbusDevice::errorOccurred, this, &ZMModbusRTUClntThread::OnErrorOccurred,
            Qt::DirectConnection);
    // The master keeps read and write errors of its serial port to itself, and an unplugged
    // adapter gives nothing else; its port object is its child.
    if (auto* serial = m_master->findChild<QSerialPort*>()) {
        connect(
            serial, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) {
                if (error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
                    error == QSerialPort::ResourceError)
                    OnErrorOccurred(QModbusDevice::ConnectionError);
            },
            Qt::DirectConnection);
    }

    m_pRunTimer = new QTimer();
    m_pRunTimer->setTimerType(Qt::PreciseTimer);
    m_pRunTimer->setSingleShot(true);
    connect(m_pRunTimer, &QTimer::timeout, this, &ZMModbusRTUClntThread::OnRunTimer,
            Qt::DirectConnection);
    // A reply that never ends (the line hangs) counts as a lost port.
    m_pWatchdog = new QTimer();
    m_pWatchdog->setSingleShot(true);
    connect(
        m_pWatchdog, &QTimer::timeout, this,
        [this] {
            if (!m_reply)
                return;
            log("Error: no end of a request");
            portLost();
        },
        Qt::DirectConnection);
    m_pReopenTimer = new QTimer();
    m_pReopenTimer->setSingleShot(true);
    connect(m_pReopenTimer, &QTimer::timeout, this, &ZMModbusRTUClntThread::openPort,
            Qt::DirectConnection);

    openPort();
    exec();

    delete m_pRunTimer;
    m_pRunTimer = nullptr;
    delete m_pReopenTimer;
    m_pReopenTimer = nullptr;
    delete m_pWatchdog;
    m_pWatchdog = nullptr;
    if (m_reply)
        m_reply->disconnect(this);
    m_reply = nullptr;
    m_master->disconnect(this);
    m_master->disconnectDevice();
    // The master owns its replies; the loop is over, so it goes now rather than later.
    delete m_master;
    m_master = nullptr;
    m_port.open = false;
}

void ZMModbusRTUClntThread::openPort()
{
    if (m_master->state() != QModbusDevice::UnconnectedState)
        m_master->disconnectDevice();
    if (m_master->connectDevice() && m_master->state() == QModbusDevice::ConnectedState) {
        log("Connected");
        m_openLogged = false;
        // Devices that stopped answering with the port stay so until they answer; they are asked
        // at once.
        m_retryAt.clear();
        m_port.open = true;
        scheduleTick();
        return;
    }
    m_master->disconnectDevice();
    if (!m_openLogged)
        log("Not connected");
    m_openLogged = true;
    markAllFailed("the port does not open");
    m_pReopenTimer->start(m_intervals.reopen);
}

void ZMModbusRTUClntThread::portLost()
{
    if (!m_port.open)
        return;
    m_port.open = false;
    log("Port lost");
    m_pRunTimer->stop();
    const bool writeInFlight = m_reply && m_replyIsWrite;
    releaseReply();
    QList<ZMWriteCommand> undelivered;
    if (writeInFlight)
        undelivered.append(m_currentWrite);
    {
        std::lock_guard<std::mutex> lock(m_port.writeMutex);
        undelivered.append(m_port.writeQueue);
        m_port.writeQueue.clear();
    }
    for (const ZMWriteCommand& command : undelivered)
        m_store.OnCommandFailed(m_port.config.name, command, false);
    markAllFailed("port lost");
    m_master->disconnectDevice();
    m_pReopenTimer->start(m_intervals.reopen);
}

void ZMModbusRTUClntThread::OnErrorOccurred(QModbusDevice::Error error)
{
    // The device reports only a broken line (an unplugged adapter reads and writes with errors
    // for ever); the errors of requests come with their replies. The master may report from
    // inside its own handlers, so the port is closed after they return.
    if ((error == QModbusDevice::ConnectionError || error == QModbusDevice::ReadError ||
         error == QModbusDevice::WriteError) &&
        m_port.open && !m_lossPending) {
        m_lossPending = true;
        QTimer::singleShot(0, m_pRunTimer, [this] {
            m_lossPending = false;
            portLost();
        });
    }
}

void ZMModbusRTUClntThread::scheduleTick(int delay)
{
    m_pRunTimer->start(delay);
}

void ZMModbusRTUClntThread::releaseReply()
{
    m_pWatchdog->stop();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
}

void ZMModbusRTUClntThread::OnRunTimer()
{
    if (!m_port.open || m_reply || m_master->state() != QModbusDevice::ConnectedState)
        return;
    // Writes go before reads, one per transaction.
    bool haveWrite = false;
    {
        std::lock_guard<std::mutex> lock(m_port.writeMutex);
        if (!m_port.writeQueue.isEmpty()) {
            m_currentWrite = m_port.writeQueue.takeFirst();
            haveWrite = true;
        }
    }
    QModbusReply* reply = nullptr;
    if (haveWrite) {
        m_replyIsWrite = true;
        m_currentDevice = m_currentWrite.deviceId;
        reply = m_master->sendWriteRequest(m_currentWrite.unit, m_currentWrite.deviceId);
    } else {
        qint64 wait = 0;
        if (!nextRead(m_currentDevice, m_currentRequest, wait)) {
            // Every device waits for its retry, or there is nothing to poll: look for writes
            // meanwhile.
            scheduleTick(
                static_cast<int>(wait > 0 ? std::min<qint64>(wait, kIdleTick) : kIdleTick));
            return;
        }
        m_replyIsWrite = false;
        reply = m_master->sendReadRequest(m_currentRequest, m_currentDevice);
    }
    if (!reply) {
        // Refused at once (the master is not ready): the outcome is the same as a failure.
        if (haveWrite)
            m_store.OnCommandFailed(m_port.config.name, m_currentWrite, false);
        else
            markFailed(m_currentDevice, m_currentRequest);
        scheduleTick();
        return;
    }
    m_reply = reply;
    m_pWatchdog->start(m_timeout * (std::max(m_master->numberOfRetries(), 0) + 1) + 1000);
    if (reply->isFinished()) {
        QTimer::singleShot(0, m_pRunTimer, [this, reply] { OnReplyFinished(reply); });
        return;
    }
    connect(
        reply, &QModbusReply::finished, this, [this, reply] { OnReplyFinished(reply); },
        Qt::DirectConnection);
}

void ZMModbusRTUClntThread::OnReplyFinished(QModbusReply* reply)
{
    // A reply dropped with a lost port may still end; it is not ours any more.
    if (reply != m_reply)
        return;
    const QModbusDevice::Error error = reply->error();
    const QModbusDataUnit result = reply->result();
    releaseReply();
    if (error == QModbusDevice::ReplyAbortedError || error == QModbusDevice::ConnectionError) {
        // The line broke under the request; portLost settles it.
        if (m_replyIsWrite)
            m_store.OnCommandFailed(m_port.config.name, m_currentWrite, false);
        if (m_port.open && !m_lossPending)
            scheduleTick();
        return;
    }
    if (m_replyIsWrite)
        onWriteOutcome(error);
    else
        onReadOutcome(error, result);
    scheduleTick();
}

void ZMModbusRTUClntThread::onReadOutcome(QModbusDevice::Error error, const QModbusDataUnit& unit)
{
    const quint16 device = m_currentDevice;
    if (error == QModbusDevice::NoError) {
        deviceAnswered(device);
        storeValues(device, unit);
        ++m_requestIndex;
        return;
    }
    if (error == QModbusDevice::ProtocolError) {
        deviceAnswered(device);
        // The device answered with an exception: it is there, this request is not served.
        // Logged once while it stays refused, not every round.
        if (markFailed(device, m_currentRequest))
            log("Error: " + unitText(device, m_currentRequest) + " refused by the device");
        ++m_requestIndex;
        return;
    }
    // No (valid) answer within the time-out: the device yields its turn and waits.
    deviceFailed(device, failureReason(error, m_timeout));
}

void ZMModbusRTUClntThread::onWriteOutcome(QModbusDevice::Error error)
{
    const bool refused = error == QModbusDevice::ProtocolError;
    if (error == QModbusDevice::NoError || refused)
        deviceAnswered(m_currentWrite.deviceId);
    if (error == QModbusDevice::NoError) {
        m_store.OnCommandDone(m_currentWrite);
        return;
    }
    if (!refused)
        deviceFailed(m_currentWrite.deviceId, failureReason(error, m_timeout));
    m_store.OnCommandFailed(m_port.config.name, m_currentWrite, refused);
}

bool ZMModbusRTUClntThread::nextRead(quint16& device, QModbusDataUnit& request, qint64& wait)
{
    wait = 0;
    if (m_deviceIds.empty())
        return false;
    const qint64 now = m_clock.elapsed();
    qint64 earliest = -1;
    // Every device once, beginning with the current one where it stopped.
    for (std::size_t step = 0; step <= m_deviceIds.size(); ++step) {
        if (m_deviceIndex >= m_deviceIds.size())
            m_deviceIndex = 0;
        const quint16 id = m_deviceIds[m_deviceIndex];
        const QList<QModbusDataUnit>& list = m_port.requests.at(id);
        const auto retry = m_retryAt.find(id);
        const bool waiting = retry != m_retryAt.end() && retry->second > now;
        if (waiting && (earliest < 0 || retry->second < earliest))
            earliest = retry->second;
        if (waiting || m_requestIndex >= list.size()) {
            ++m_deviceIndex;
            m_requestIndex = 0;
            continue;
        }
        device = id;
        request = list.at(m_requestIndex);
        return true;
    }
    wait = earliest < 0 ? 0 : earliest - now;
    return false;
}

void ZMModbusRTUClntThread::setEntry(RegValue& entry, quint16 value, int status,
                                     const QDateTime& now)
{
    entry.value = value;
    entry.status = status;
    entry.timestamp = now;
}

void ZMModbusRTUClntThread::storeValues(quint16 device, const QModbusDataUnit& unit)
{
    const QDateTime now = QDateTime::currentDateTime();
    const int type = unit.registerType();
    const int count = static_cast<int>(unit.valueCount());
    std::lock_guard<std::mutex> lock(m_port.valuesMutex);
    for (int i = 0; i < count; ++i) {
        const auto found = m_port.values.find(
            RegisterKey(type, device, static_cast<quint32>(unit.startAddress() + i)));
        if (found == m_port.values.end())
            continue;
        const quint16 value = unit.value(i);
        if (found->value != value || found->status != Read)
            setEntry(*found, value, Read, now);
    }
}

bool ZMModbusRTUClntThread::markFailed(quint16 device, const QModbusDataUnit& unit)
{
    bool changed = false;
    const QDateTime now = QDateTime::currentDateTime();
    const int type = unit.registerType();
    const int count = static_cast<int>(unit.valueCount());
    std::lock_guard<std::mutex> lock(m_port.valuesMutex);
    for (int i = 0; i < count; ++i) {
        const auto found = m_port.values.find(
            RegisterKey(type, device, static_cast<quint32>(unit.startAddress() + i)));
        if (found != m_port.values.end() && (found->value != 0 || found->status != ReadFailed)) {
            setEntry(*found, 0, ReadFailed, now);
            changed = true;
        }
    }
    return changed;
}

void ZMModbusRTUClntThread::deviceAnswered(quint16 device)
{
    m_retryAt.erase(device);
    bool wasFailed = false;
    {
        std::lock_guard<std::mutex> lock(m_port.valuesMutex);
        wasFailed = m_port.failedDevices.erase(device) > 0;
    }
    if (!wasFailed)
        return;
    log("Device " + std::to_string(device) + " answers again");
    m_store.deviceAnswering(m_port.config.name, device, true, std::string());
}

void ZMModbusRTUClntThread::deviceFailed(quint16 device, const std::string& why)
{
    m_retryAt[device] = m_clock.elapsed() + m_intervals.deviceRetry;
    // Its turn is over; the next read starts with the next device.
    if (m_deviceIndex < m_deviceIds.size() && m_deviceIds[m_deviceIndex] == device) {
        ++m_deviceIndex;
        m_requestIndex = 0;
    }
    const QDateTime now = QDateTime::currentDateTime();
    bool newlyFailed = false;
    {
        std::lock_guard<std::mutex> lock(m_port.valuesMutex);
        newlyFailed = m_port.failedDevices.insert(device).second;
        for (auto it = m_port.values.begin(); it != m_port.values.end(); ++it)
            if (KeyDevice(it.key()) == device && (it->value != 0 || it->status != ReadFailed))
                setEntry(*it, 0, ReadFailed, now);
    }
    if (!newlyFailed)
        return;
    log("Error: device " + std::to_string(device) + " does not answer");
    m_store.deviceAnswering(m_port.config.name, device, false, why);
}

void ZMModbusRTUClntThread::markAllFailed(const std::string& why)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<quint16> newlyFailed;
    {
        std::lock_guard<std::mutex> lock(m_port.valuesMutex);
        for (auto it = m_port.values.begin(); it != m_port.values.end(); ++it)
            if (it->value != 0 || it->status != ReadFailed)
                setEntry(*it, 0, ReadFailed, now);
        // A device without requests is never asked, so it could never be heard again.
        for (const quint16 device : m_deviceIds)
            if (!m_port.requests.at(device).isEmpty() && m_port.failedDevices.insert(device).second)
                newlyFailed.push_back(device);
    }
    for (const quint16 device : newlyFailed)
        m_store.deviceAnswering(m_port.config.name, device, false, why);
}
