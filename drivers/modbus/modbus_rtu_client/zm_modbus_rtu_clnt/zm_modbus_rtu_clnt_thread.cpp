#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_thread.h"

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"
#include "zm_common/process/zm_file_logger.h"

#include <QTimer>

#include <algorithm>

namespace {

std::string unitText(quint16 device, const QModbusDataUnit& unit)
{
    static const char* const names[] = {"Invalid", "DiscreteInputs", "Coils", "InputRegisters",
                                        "HoldingRegisters"};
    const int type = unit.registerType();
    return std::string(type >= 0 && type <= 4 ? names[type] : "Invalid") + " " +
           std::to_string(unit.startAddress()) + " x " + std::to_string(unit.valueCount()) +
           " of device " + std::to_string(device);
}

std::tuple<quint16, int, int> blockKey(quint16 device, const QModbusDataUnit& unit)
{
    return {device, static_cast<int>(unit.registerType()), unit.startAddress()};
}

} // namespace

ZMModbusRTUClntThread::ZMModbusRTUClntThread(ZMModbusRTUPort& port, ZMModbusRTUSingleton& store,
                                             int timeout, const ZMModbusRTUIntervals& intervals,
                                             QObject* parent)
    : QThread(parent), m_port(port), m_store(store), m_timeout(timeout), m_intervals(intervals),
      m_portTrouble(std::chrono::milliseconds(intervals.troubleHold))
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
    m_link = new ZMModbusRtuLink(m_port.config, m_timeout);
    connect(m_link, &ZMModbusRtuLink::finished, this, &ZMModbusRTUClntThread::OnAnswer,
            Qt::DirectConnection);
    connect(m_link, &ZMModbusRtuLink::windowClosed, this, &ZMModbusRTUClntThread::OnWindowClosed,
            Qt::DirectConnection);
    connect(
        m_link, &ZMModbusRtuLink::answerLate, this,
        [this] {
            // Whatever the retries bring, the values are not fresh while the read waits for them.
            m_outlivedTimeout = m_outlivedTimeout || m_inFlight;
            if (m_inFlight && !m_replyIsWrite)
                markFailed(m_currentDevice, m_currentRequest);
        },
        Qt::DirectConnection);
    connect(m_link, &ZMModbusRtuLink::broken, this, &ZMModbusRTUClntThread::OnBroken,
            Qt::DirectConnection);
    connect(
        m_link, &ZMModbusRtuLink::lateFrame, this,
        [this](int device) {
            // The late device's fault, not the fault of the device asked now.
            lineFault("a late answer of device " + std::to_string(device) +
                          " came during a request to device " + std::to_string(m_currentDevice),
                      {static_cast<quint16>(device)});
        },
        Qt::DirectConnection);
    connect(
        m_link, &ZMModbusRtuLink::strayInput, this,
        [this](const QString& why, bool inWindow) {
            // Between windows nothing tells whose the bytes are.
            lineFault("stray input: " + why.toStdString(),
                      inWindow ? std::vector<quint16>{m_currentDevice} : std::vector<quint16>{});
        },
        Qt::DirectConnection);

    m_pRunTimer = new QTimer();
    m_pRunTimer->setTimerType(Qt::PreciseTimer);
    m_pRunTimer->setSingleShot(true);
    connect(m_pRunTimer, &QTimer::timeout, this, &ZMModbusRTUClntThread::OnRunTimer,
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
    m_link->disconnect(this);
    delete m_link;
    m_link = nullptr;
    m_inFlight = false;
    m_port.open = false;
}

void ZMModbusRTUClntThread::openPort()
{
    if (m_link->open()) {
        log("Connected");
        m_openLogged = false;
        // Devices that stopped answering with the port stay so until they answer; they are asked
        // at once, and a try left unanswered before the port went no longer counts.
        m_retryAt.clear();
        m_unansweredTries.clear();
        m_port.open = true;
        scheduleTick();
        return;
    }
    const std::string why = "does not open (" + m_link->errorString().toStdString() + ")";
    m_link->close();
    if (!m_openLogged)
        log("Not connected: the port " + why);
    m_openLogged = true;
    portDown(why);
}

void ZMModbusRTUClntThread::portLost()
{
    if (!m_port.open)
        return;
    m_port.open = false;
    const std::string why = "is lost (" + m_lossWhy + ")";
    log("Port lost");
    m_pRunTimer->stop();
    const bool writeInFlight = m_inFlight && m_replyIsWrite;
    m_inFlight = false;
    m_link->close();
    // The write on the line may have reached the device before the port went.
    if (writeInFlight)
        m_store.OnCommandUnanswered(m_port.config.name, m_currentWrite,
                                    "the port closed before its answer");
    QList<ZMWriteCommand> undelivered;
    {
        std::lock_guard<std::mutex> lock(m_port.writeMutex);
        undelivered.append(m_port.writeQueue);
        m_port.writeQueue.clear();
    }
    for (const ZMWriteCommand& command : undelivered)
        m_store.OnCommandFailed(m_port.config.name, command, 0);
    portDown(why);
}

void ZMModbusRTUClntThread::portDown(const std::string& why)
{
    markAllFailed();
    const ZMTroubleHold::Tell tell = m_portTrouble.tellBad();
    if (tell != ZMTroubleHold::Tell::Nothing)
        m_store.portFault(m_port.config.name, tell, why, m_portTrouble.badAnswers());
    m_pReopenTimer->start(m_intervals.reopen);
}

void ZMModbusRTUClntThread::portUp()
{
    const ZMTroubleHold::Tell tell = m_portTrouble.tellGood();
    if (tell != ZMTroubleHold::Tell::Nothing)
        m_store.portFault(m_port.config.name, tell, std::string(), m_portTrouble.badAnswers());
}

void ZMModbusRTUClntThread::OnBroken(const QString& why)
{
    // An unplugged adapter reads and writes with errors for ever. The link may report from inside
    // its own handlers, so the port is closed after they return.
    if (m_port.open && !m_lossPending) {
        m_lossPending = true;
        // The first failure says what happened; later calls on the broken port fail otherwise.
        m_lossWhy = why.toStdString();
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

void ZMModbusRTUClntThread::OnRunTimer()
{
    if (!m_port.open || m_inFlight || m_link->busy())
        return;
    portUp();
    // Writes go before reads, one per transaction, but never two in a row while a read is due:
    // a program writing every cycle must not keep the line's values from being read.
    bool sent = false;
    m_faultyInWindow.clear();
    qint64 wait = 0;
    quint16 readDevice = 0;
    QModbusDataUnit readRequest;
    const bool readDue = nextRead(readDevice, readRequest, wait);
    bool haveWrite = !m_lastWasWrite && takeWrite(readDue, readDevice);
    const bool haveRead = !haveWrite && readDue;
    haveWrite = haveWrite || (!haveRead && takeWrite(false, 0));
    m_lastWasWrite = haveWrite;
    if (haveRead) {
        m_currentDevice = readDevice;
        m_currentRequest = readRequest;
    }
    if (haveWrite) {
        m_replyIsWrite = true;
        m_currentDevice = m_currentWrite.deviceId;
        const int retries = retriesFor(m_currentDevice, true);
        m_triesInFlight = 1 + retries;
        sent =
            m_link->send(m_currentWrite.unit, true, static_cast<quint8>(m_currentDevice), retries);
    } else {
        if (!haveRead) {
            // Every device waits for its retry, or there is nothing to poll: look for writes
            // meanwhile.
            scheduleTick(
                static_cast<int>(wait > 0 ? std::min<qint64>(wait, kIdleTick) : kIdleTick));
            return;
        }
        m_replyIsWrite = false;
        m_readAskedAt = std::chrono::steady_clock::now();
        const int retries = retriesFor(m_currentDevice, false);
        m_triesInFlight = 1 + retries;
        sent = m_link->send(m_currentRequest, false, static_cast<quint8>(m_currentDevice), retries);
    }
    if (!sent) {
        // Refused at once (a table that cannot be asked): the outcome is the same as a failure.
        if (haveWrite)
            m_store.OnCommandFailed(m_port.config.name, m_currentWrite, 0);
        else {
            markFailed(m_currentDevice, m_currentRequest);
            ++m_requestIndex;
        }
        scheduleTick();
        return;
    }
    m_inFlight = true;
    m_outlivedTimeout = false;
    m_askedClock.start();
}

bool ZMModbusRTUClntThread::takeWrite(bool readDue, quint16 turn)
{
    std::lock_guard<std::mutex> lock(m_port.writeMutex);
    for (int i = 0; i < m_port.writeQueue.size(); ++i) {
        const quint16 device = m_port.writeQueue.at(i).deviceId;
        // A device that is never read has no turn to wait for.
        const auto reads = m_port.requests.find(device);
        const bool hasTurns = reads != m_port.requests.end() && !reads->second.isEmpty();
        if (readDue && device != turn && hasTurns && isSilent(device))
            continue;
        m_currentWrite = m_port.writeQueue.takeAt(i);
        return true;
    }
    return false;
}

void ZMModbusRTUClntThread::OnAnswer(const ZMModbusRtuLink::Answer& answer)
{
    if (!m_inFlight)
        return;
    m_inFlight = false;
    if (answer.outcome == ZMModbusRtuLink::Outcome::WrongAnswer) {
        // The device asked, and the polled device whose whole frame came instead.
        std::vector<quint16> causes{m_currentDevice};
        if (answer.from >= 0 && answer.from != m_currentDevice &&
            std::count(m_deviceIds.begin(), m_deviceIds.end(), answer.from) > 0)
            causes.push_back(static_cast<quint16>(answer.from));
        lineFault("wrong answer from the line to " +
                      (m_replyIsWrite
                           ? "a write of " + unitText(m_currentDevice, m_currentWrite.unit)
                           : unitText(m_currentDevice, m_currentRequest)) +
                      ": " + answer.why.toStdString(),
                  causes);
    }
    if (m_replyIsWrite)
        onWriteOutcome(answer);
    else
        onReadOutcome(answer);
}

void ZMModbusRTUClntThread::OnWindowClosed()
{
    for (auto& [device, trouble] : m_lineTroubles) {
        if (m_faultyInWindow.count(device) > 0) {
            trouble.cleanWindows = 0;
            continue;
        }
        if (!trouble.hold.inTrouble() || ++trouble.cleanWindows < requestCount())
            continue;
        const ZMTroubleHold::Tell tell = trouble.hold.tellGood();
        if (tell == ZMTroubleHold::Tell::Ends)
            log("The answers of device " + std::to_string(device) + " fit their requests again");
        if (tell != ZMTroubleHold::Tell::Nothing)
            m_store.lineFault(m_port.config.name, device, tell, std::string(),
                              trouble.hold.badAnswers());
    }
    m_faultyInWindow.clear();
    scheduleTick();
}

void ZMModbusRTUClntThread::lineFault(const std::string& why, const std::vector<quint16>& devices)
{
    bool logged = false;
    for (const quint16 device : devices.empty() ? m_deviceIds : devices) {
        m_faultyInWindow.insert(device);
        LineTrouble& trouble =
            m_lineTroubles
                .try_emplace(
                    device,
                    LineTrouble{ZMTroubleHold(std::chrono::milliseconds(m_intervals.troubleHold)),
                                0})
                .first->second;
        trouble.cleanWindows = 0;
        const ZMTroubleHold::Tell tell = trouble.hold.tellBad();
        if (tell == ZMTroubleHold::Tell::Begins && !logged)
            log("Error: " + why);
        logged = logged || tell == ZMTroubleHold::Tell::Begins;
        if (tell != ZMTroubleHold::Tell::Nothing)
            m_store.lineFault(m_port.config.name, device, tell, why, trouble.hold.badAnswers());
    }
}

std::size_t ZMModbusRTUClntThread::requestCount() const
{
    std::size_t count = 0;
    for (const auto& device : m_port.requests)
        count += static_cast<std::size_t>(device.second.size());
    return std::max<std::size_t>(count, 1);
}

void ZMModbusRTUClntThread::onReadOutcome(const ZMModbusRtuLink::Answer& answer)
{
    const quint16 device = m_currentDevice;
    switch (answer.outcome) {
    case ZMModbusRtuLink::Outcome::Answered:
        // The returns are told before the values go: a notice that says the device or the block
        // gives none never stands beside a value of it read as current.
        deviceAnswered(device);
        blockAnswered(device);
        storeValues(device, answer.values);
        ++m_requestIndex;
        return;
    case ZMModbusRtuLink::Outcome::Exception:
        deviceAnswered(device);
        // The device answered with an exception: it is there, this request is not served.
        // Logged and told once while it stays refused, not every round.
        if (markFailed(device, m_currentRequest))
            log("Error: " + unitText(device, m_currentRequest) + " refused by the device");
        blockRefused(device, std::max<int>(answer.exceptionCode, 1));
        ++m_requestIndex;
        return;
    case ZMModbusRtuLink::Outcome::WrongAnswer:
        // Whoever answered, these values are not known; the device is asked on.
        markFailed(device, m_currentRequest);
        ++m_requestIndex;
        return;
    case ZMModbusRtuLink::Outcome::TimedOut:
        break;
    }
    // No answer within the time-out: the device yields its turn.
    deviceSilent(device, m_triesInFlight, "no reply within " + std::to_string(m_timeout) + " ms");
}

void ZMModbusRTUClntThread::onWriteOutcome(const ZMModbusRtuLink::Answer& answer)
{
    const quint16 device = m_currentWrite.deviceId;
    switch (answer.outcome) {
    case ZMModbusRtuLink::Outcome::Answered:
        deviceAnswered(device);
        m_store.OnCommandDone(m_currentWrite);
        return;
    case ZMModbusRtuLink::Outcome::Exception:
        deviceAnswered(device);
        m_store.OnCommandFailed(m_port.config.name, m_currentWrite,
                                std::max<int>(answer.exceptionCode, 1));
        return;
    case ZMModbusRtuLink::Outcome::WrongAnswer:
        // The device may have taken it: not known, and not sent again.
        m_store.OnCommandUnanswered(m_port.config.name, m_currentWrite, "a wrong answer");
        return;
    case ZMModbusRtuLink::Outcome::TimedOut:
        deviceSilent(device, m_triesInFlight,
                     "no reply within " + std::to_string(m_timeout) + " ms");
        break;
    }
    m_store.OnCommandUnanswered(
        m_port.config.name, m_currentWrite,
        "no answer within " +
            std::to_string(static_cast<long long>(m_timeout) * std::max(1, m_triesInFlight)) +
            " ms");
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
        // A turn after a read the device left unanswered begins with that read (see endTurn).
        const auto resume = m_resumeAt.find(id);
        if (resume != m_resumeAt.end()) {
            if (m_requestIndex == 0)
                m_requestIndex = std::min(resume->second, list.size() - 1);
            m_resumeAt.erase(resume);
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
    const auto answered = std::chrono::steady_clock::now();
    const int type = unit.registerType();
    const int count = static_cast<int>(unit.valueCount());
    // One step for the whole answer: a reader sees all of it or none of it.
    std::lock_guard<std::mutex> lock(m_port.valuesMutex);
    const quint32 answer = ++m_answerCount;
    for (int i = 0; i < count; ++i) {
        const auto found = m_port.values.find(
            RegisterKey(type, device, static_cast<quint32>(unit.startAddress() + i)));
        if (found == m_port.values.end())
            continue;
        const quint16 value = unit.value(i);
        if (found->value != value || found->status != Read)
            setEntry(*found, value, Read, now);
        found->answer = answer;
        found->asked = m_readAskedAt;
        found->answered = answered;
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

void ZMModbusRTUClntThread::blockAnswered(quint16 device)
{
    const auto found = m_blockTroubles.find(blockKey(device, m_currentRequest));
    if (found == m_blockTroubles.end())
        return;
    const ZMTroubleHold::Tell tell = found->second.tellGood();
    if (tell == ZMTroubleHold::Tell::Nothing)
        return;
    m_store.blockRefused(m_port.config.name, device, m_currentRequest, tell, 0,
                         found->second.badAnswers());
    if (tell == ZMTroubleHold::Tell::Ends)
        m_blockTroubles.erase(found);
}

void ZMModbusRTUClntThread::blockRefused(quint16 device, int exceptionCode)
{
    ZMTroubleHold& trouble = m_blockTroubles
                                 .try_emplace(blockKey(device, m_currentRequest),
                                              std::chrono::milliseconds(m_intervals.troubleHold))
                                 .first->second;
    const ZMTroubleHold::Tell tell = trouble.tellBad();
    if (tell != ZMTroubleHold::Tell::Nothing)
        m_store.blockRefused(m_port.config.name, device, m_currentRequest, tell, exceptionCode,
                             trouble.badAnswers());
}

ZMTroubleHold& ZMModbusRTUClntThread::deviceTrouble(quint16 device)
{
    return m_deviceTroubles.try_emplace(device, std::chrono::milliseconds(m_intervals.troubleHold))
        .first->second;
}

bool ZMModbusRTUClntThread::isSilent(quint16 device) const
{
    return m_missedTurns.count(device) > 0 || m_unansweredTries.count(device) > 0;
}

int ZMModbusRTUClntThread::retriesFor(quint16 device, bool write) const
{
    // A device that gave no reply is only asked whether it is back: its repeats would hold the
    // line from the devices that answer.
    if (m_missedTurns.count(device) > 0)
        return 0;
    const auto unanswered = m_unansweredTries.find(device);
    if (write && unanswered != m_unansweredTries.end())
        return 0;
    // While another device answers, a request is tried once: a read's retries are its device's
    // next turns, a write's the host's next asks (it is not taken, so asked again), each after
    // the others' reads. A device that has just fallen silent so holds the line for one time-out
    // and its quiet, never for all its repeats, and the values of the devices that answer stay
    // current. With none to serve meanwhile the retries go out at once, each a time-out sooner.
    const bool othersAnswer = std::any_of(m_deviceIds.begin(), m_deviceIds.end(), [&](quint16 id) {
        return id != device && !m_port.requests.at(id).isEmpty() && !isSilent(id);
    });
    if (othersAnswer)
        return 0;
    if (write)
        return ZMModbusRtuLink::kRetries;
    return ZMModbusRtuLink::kRetries -
           (unanswered == m_unansweredTries.end()
                ? 0
                : std::min(unanswered->second.tries, ZMModbusRtuLink::kRetries));
}

void ZMModbusRTUClntThread::endTurn(quint16 device)
{
    // Its answer may still come, when the master has long given up: the device is asked that read
    // first when its turn comes again, so a late answer meets a request for the same registers
    // and never lends its values to another block of the same shape.
    // A write that took its turn leaves the read that was due for the next one.
    const bool atDevice =
        m_deviceIndex < m_deviceIds.size() && m_deviceIds[m_deviceIndex] == device;
    if (m_replyIsWrite ? atDevice : device == m_currentDevice)
        m_resumeAt[device] = m_requestIndex;
    // The next read starts with the next device.
    if (atDevice) {
        ++m_deviceIndex;
        m_requestIndex = 0;
    }
}

void ZMModbusRTUClntThread::deviceSilent(quint16 device, int tries, const std::string& why)
{
    if (m_missedTurns.count(device) == 0) {
        Unanswered& unanswered =
            m_unansweredTries
                .try_emplace(device, Unanswered{0, m_clock.elapsed() - m_askedClock.elapsed()})
                .first->second;
        unanswered.tries += tries;
        // A try of its first silence: the devices that answer are asked before its retry.
        if (unanswered.tries <= ZMModbusRtuLink::kRetries) {
            endTurn(device);
            return;
        }
    }
    m_unansweredTries.erase(device);
    deviceFailed(device, why);
}

void ZMModbusRTUClntThread::deviceAnswered(quint16 device)
{
    // A reply after tries the device left unanswered in its turns before came on a retry as much
    // as one within the request's own repeats: while other devices answered, its retries went out
    // in its next turns.
    const auto unanswered = m_unansweredTries.find(device);
    const bool onARetry = m_outlivedTimeout || unanswered != m_unansweredTries.end();
    const qint64 tookMs = unanswered != m_unansweredTries.end()
                              ? m_clock.elapsed() - unanswered->second.since
                              : m_askedClock.elapsed();
    m_retryAt.erase(device);
    m_missedTurns.erase(device);
    m_unansweredTries.erase(device);
    bool wasFailed = false;
    {
        std::lock_guard<std::mutex> lock(m_port.valuesMutex);
        wasFailed = m_port.failedDevices.erase(device) > 0;
    }
    // The log keeps every return; the operator hears of the trouble's end once it held.
    if (wasFailed)
        log("Device " + std::to_string(device) + " answers again");
    // A reply that came only after the request outlived its time-out (on a retry, or late) is
    // a bad answer all the same: the values went unreliable meanwhile, and a device that always
    // takes that long stays in one trouble, told with what mends it, until it answers in time.
    ZMTroubleHold& trouble = deviceTrouble(device);
    const ZMTroubleHold::Tell tell = onARetry ? trouble.tellBad() : trouble.tellGood();
    const std::string why =
        onARetry ? "no reply within " + std::to_string(m_timeout) +
                       " ms; the reply came on a retry or late, " + std::to_string(tookMs) +
                       " ms after the request first went out (a device that takes so long needs a "
                       "longer time-out of the driver)"
                 : std::string();
    if (tell != ZMTroubleHold::Tell::Nothing)
        m_store.deviceAnswering(m_port.config.name, device, tell, why, trouble.badAnswers());
}

void ZMModbusRTUClntThread::deviceFailed(quint16 device, const std::string& why)
{
    // Each turn it misses in a row doubles its rest, up to kRestDoublings times.
    int& missed = m_missedTurns[device];
    missed = std::min(missed + 1, kRestDoublings + 1);
    m_retryAt[device] = m_clock.elapsed() + (qint64{m_intervals.deviceRetry} << (missed - 1));
    endTurn(device);
    const QDateTime now = QDateTime::currentDateTime();
    bool newlyFailed = false;
    {
        std::lock_guard<std::mutex> lock(m_port.valuesMutex);
        newlyFailed = m_port.failedDevices.insert(device).second;
        for (auto it = m_port.values.begin(); it != m_port.values.end(); ++it)
            if (KeyDevice(it.key()) == device && (it->value != 0 || it->status != ReadFailed))
                setEntry(*it, 0, ReadFailed, now);
    }
    if (newlyFailed)
        log("Error: device " + std::to_string(device) + " does not answer");
    dropQueuedWrites(device);
    ZMTroubleHold& trouble = deviceTrouble(device);
    const ZMTroubleHold::Tell tell = trouble.tellBad();
    if (tell != ZMTroubleHold::Tell::Nothing)
        m_store.deviceAnswering(m_port.config.name, device, tell, why, trouble.badAnswers());
}

void ZMModbusRTUClntThread::dropQueuedWrites(quint16 device)
{
    QList<ZMWriteCommand> undelivered;
    {
        std::lock_guard<std::mutex> lock(m_port.writeMutex);
        for (int i = m_port.writeQueue.size() - 1; i >= 0; --i)
            if (m_port.writeQueue.at(i).deviceId == device)
                undelivered.prepend(m_port.writeQueue.takeAt(i));
    }
    for (const ZMWriteCommand& command : undelivered)
        m_store.OnCommandFailed(m_port.config.name, command, 0);
}

void ZMModbusRTUClntThread::markAllFailed()
{
    const QDateTime now = QDateTime::currentDateTime();
    std::lock_guard<std::mutex> lock(m_port.valuesMutex);
    for (auto it = m_port.values.begin(); it != m_port.values.end(); ++it)
        if (it->value != 0 || it->status != ReadFailed)
            setEntry(*it, 0, ReadFailed, now);
    // A device without requests is never asked, so it could never be heard again.
    for (const quint16 device : m_deviceIds)
        if (!m_port.requests.at(device).isEmpty())
            m_port.failedDevices.insert(device);
}
