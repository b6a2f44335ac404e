#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_thread.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
std::atomic<int> s_reconnectMs{ZMModbusClntIntervals().reconnect};
std::atomic<int> s_refusedRetryMs{ZMModbusClntIntervals().refusedRetry};
std::atomic<int> s_troubleHoldMs{ZMModbusClntIntervals().troubleHold};
} // namespace

ZMModbusClntIntervals ZMModbusClntIntervals::Current()
{
    return {s_reconnectMs.load(), s_refusedRetryMs.load(), s_troubleHoldMs.load()};
}

void ZMModbusClntIntervals::SetCurrent(const ZMModbusClntIntervals& intervals)
{
    s_reconnectMs = intervals.reconnect;
    s_refusedRetryMs = intervals.refusedRetry;
    s_troubleHoldMs = intervals.troubleHold;
}

ZMModbusClntThread::ZMModbusClntThread(int threadIndex, const ZMConnectionParameters& params,
                                       const QList<QModbusDataUnit>& requests, QObject* parent)
    : QThread(parent), m_pParams(&params), m_threadIndex(threadIndex), m_requests(requests),
      m_restUntil(requests.size(), 0), m_refused(requests.size(), false),
      m_blockTroubles(static_cast<std::size_t>(requests.size()), newTrouble()),
      m_deliveryTrouble(newTrouble())
{
    // Every connection is direct, so no argument type is registered for queued ones: a type
    // registered from here would leave the registry pointing into this library once unloaded.
}

ZMModbusClntThread::~ZMModbusClntThread() = default;

ZMTroubleHold ZMModbusClntThread::newTrouble() const
{
    return ZMTroubleHold(std::chrono::milliseconds(m_pParams->intervals.troubleHold));
}

bool ZMModbusClntThread::isConnected() const
{
    return m_connected.load();
}

bool ZMModbusClntThread::isDelivering() const
{
    return m_connected.load() && m_delivering.load();
}

bool ZMModbusClntThread::write(const QModbusDataUnit& writeRequest)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!m_writeQueueOpen)
        return false;
    // One pending write per register: a newer value takes the older one's place in the queue,
    // so a register written every cycle neither grows the queue nor goes out ever later.
    const auto queued =
        std::find_if(m_writeQueue.begin(), m_writeQueue.end(),
                     [&](const QModbusDataUnit& w) { return SameTarget(w, writeRequest); });
    if (queued != m_writeQueue.end())
        *queued = writeRequest;
    else
        m_writeQueue.append(writeRequest);
    // The queue is open only while the timer lives (run() closes it before deleting the timer).
    sendSoon();
    return true;
}

void ZMModbusClntThread::sendSoon()
{
    if (m_pTimer && !m_sendPosted.exchange(true))
        QMetaObject::invokeMethod(
            m_pTimer, [this] { sendNext(); }, Qt::QueuedConnection);
}

void ZMModbusClntThread::withdrawWrite(const QModbusDataUnit& writeRequest)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_writeQueue.erase(
        std::remove_if(m_writeQueue.begin(), m_writeQueue.end(),
                       [&](const QModbusDataUnit& w) { return SameTarget(w, writeRequest); }),
        m_writeQueue.end());
}

bool ZMModbusClntThread::SameTarget(const QModbusDataUnit& a, const QModbusDataUnit& b)
{
    return a.registerType() == b.registerType() && a.startAddress() == b.startAddress();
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
    m_clock.start();
    m_replyTimer.start();
    m_tickTimer.start();
    m_pLink =
        new ZMModbusTcpLink(m_pParams->ipAddress(m_threadIndex), m_pParams->port(m_threadIndex),
                            static_cast<quint8>(m_pParams->deviceId), m_pParams->timeout,
                            m_pParams->numberOfRetries, m_pParams->intervals.reconnect);
    connect(m_pLink, &ZMModbusTcpLink::stateChanged, this, &ZMModbusClntThread::OnStateChanged,
            Qt::DirectConnection);
    connect(m_pLink, &ZMModbusTcpLink::finished, this, &ZMModbusClntThread::OnFinished,
            Qt::DirectConnection);
    connect(
        m_pLink, &ZMModbusTcpLink::answerLate, this,
        [this] {
            // The request's first time-out is its bad answer, whether a late answer or its failure
            // follows; its retries' time-outs and its failure add none.
            setDelivering(false, QStringLiteral("no answer within %1 ms").arg(m_pParams->timeout),
                          !std::exchange(m_requestCounted, true));
        },
        Qt::DirectConnection);
    m_pTimer = new QTimer();
    connect(m_pTimer, &QTimer::timeout, this, &ZMModbusClntThread::OnRunTimer,
            Qt::DirectConnection);
    m_pTimer->start(pollInterval());
    m_pLink->connectDevice();

    exec();

    // Stopping: nothing is handed back, there is no connection left to take it. The queue closes
    // first: a write taken posts to the timer.
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeQueueOpen = false;
        m_writeQueue.clear();
    }
    delete m_pTimer;
    m_pTimer = nullptr;
    m_pLink->disconnect(this);
    delete m_pLink;
    m_pLink = nullptr;
    m_connected = false;
    m_delivering = false;
    m_reconnectRequired = false;
    m_readDue = false;
    m_sendPosted = false;
}

int ZMModbusClntThread::pollInterval() const
{
    return m_pParams->pollCycle > 0 ? m_pParams->pollCycle : kAnswerPacedTick;
}

void ZMModbusClntThread::tickSoon()
{
    if (m_pTimer)
        QMetaObject::invokeMethod(
            m_pTimer, [this] { OnRunTimer(); }, Qt::QueuedConnection);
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

void ZMModbusClntThread::setDelivering(bool delivering, const QString& why, bool badAnswer)
{
    // A reader that sees this connection without data must not find a value of it reliable.
    const bool wasDelivering = m_delivering.load();
    if (!delivering && wasDelivering)
        registersSetUnreliable();
    m_delivering = delivering;
    // Each request that failed or came late is one bad answer; the steps that follow it (the
    // close, the attempts to connect) only begin a trouble where no request did.
    const bool counts = badAnswer || !m_deliveryTrouble.inTrouble();
    const bool told = delivering ? m_deliveryTrouble.good() : counts && m_deliveryTrouble.bad();
    if (told)
        emit onDelivering(m_threadIndex, delivering, why, m_deliveryTrouble.badAnswers());
    else if (delivering != wasDelivering && m_deliveryTrouble.inTrouble())
        emit onDeliveringMeanwhile(m_threadIndex, delivering, why);
}

void ZMModbusClntThread::enterReconnectMode()
{
    m_reconnectMode = true;
    m_pTimer->setInterval(m_pParams->intervals.reconnect);
}

void ZMModbusClntThread::tryConnect()
{
    message(QStringLiteral("Try connect"));
    m_pLink->connectDevice();
}

void ZMModbusClntThread::dropConnection(const QString& why)
{
    m_reconnectRequired = false;
    setDelivering(false, why);
    message(QStringLiteral("Error: QModbusDevice::Timeout"));
    enterReconnectMode();
    m_retryAtOnce = false;
    m_pLink->disconnectDevice();
}

void ZMModbusClntThread::OnRunTimer()
{
    // The steady time since the tick before: longer than the device is given means this station
    // did not run meanwhile (suspended, stopped or starved), so the device was not asked.
    const qint64 sinceTick = m_tickTimer.restart();
    if (!m_pLink)
        return;
    switch (m_pLink->state()) {
    case QModbusDevice::ConnectingState:
    case QModbusDevice::ClosingState:
        return;
    case QModbusDevice::UnconnectedState:
        if (m_reconnectMode) {
            tryConnect();
        } else {
            enterReconnectMode();
            if (m_retryAtOnce)
                tryConnect();
        }
        m_retryAtOnce = false;
        return;
    case QModbusDevice::ConnectedState:
        break;
    }
    if (m_reconnectRequired) {
        dropConnection(QStringLiteral("no valid answer"));
        return;
    }
    // The quiet between two polls is ours: a poll cycle longer than the reconnect interval must
    // not drop a device that answers every poll.
    const int supervision = m_pParams->intervals.reconnect + pollInterval();
    if (sinceTick > supervision)
        m_replyTimer.restart();
    if (m_replyTimer.elapsed() > supervision) {
        dropConnection(QStringLiteral("no valid answer for %1 s").arg(supervision / 1000.0));
        return;
    }
    // Each tick makes one read due; it goes out as soon as the link is free.
    m_readDue = true;
    sendNext();
}

void ZMModbusClntThread::sendNext()
{
    m_sendPosted = false;
    // One request at a time: the next waits for this one's answer or its time-out.
    if (!m_pLink || m_pLink->state() != QModbusDevice::ConnectedState || m_reconnectRequired ||
        m_pLink->busy())
        return;
    // A due read and a queued write take turns, so writes never keep the reads from their pace
    // nor reads the writes from the device.
    if (m_readDue && (m_lastSentWrite || !hasQueuedWrite())) {
        m_readDue = false;
        m_lastSentWrite = false;
        sendNextRead();
        if (m_pLink->busy())
            return;
        // Nothing to read just now: the link is the writes'.
    }
    if (sendQueuedWrite())
        m_lastSentWrite = true;
}

bool ZMModbusClntThread::hasQueuedWrite()
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return !m_writeQueue.isEmpty();
}

bool ZMModbusClntThread::sendQueuedWrite()
{
    QModbusDataUnit writeRequest;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (!m_writeQueue.isEmpty())
            writeRequest = m_writeQueue.takeFirst();
    }
    if (!writeRequest.isValid())
        return false;
    if (!m_pLink->send(writeRequest, true)) {
        loseWrites({writeRequest});
        message(ErrorText(QModbusDevice::WriteError));
    }
    return true;
}

void ZMModbusClntThread::sendNextRead()
{
    const int count = m_requests.size();
    const qint64 now = m_clock.elapsed();
    for (int step = 0; step < count; ++step) {
        const int index = (m_requestIndex + step) % count;
        if (m_restUntil.at(index) > now)
            continue;
        m_requestIndex = index;
        m_readAskedAt = std::chrono::steady_clock::now();
        if (!m_pLink->send(m_requests.at(index), false))
            message(ErrorText(QModbusDevice::ReadError));
        return;
    }
    // Nothing to ask (no blocks, or each refused one resting): the quiet is ours, not the
    // device's, and being connected is all the connection can show, so its good run goes on and
    // a recovery is told after the hold as with polls.
    m_replyTimer.restart();
    setDelivering(true);
}

void ZMModbusClntThread::OnFinished(const QModbusDataUnit& request, bool write,
                                    const ZMModbusTcpLink::Answer& answer)
{
    const bool counted = std::exchange(m_requestCounted, false);
    switch (answer.outcome) {
    case ZMModbusTcpLink::Outcome::Answered:
    case ZMModbusTcpLink::Outcome::Exception:
        m_replyTimer.restart();
        setDelivering(true);
        if (write)
            onWriteFinished(request, answer);
        else
            onReadFinished(request, answer);
        break;
    case ZMModbusTcpLink::Outcome::Lost:
        // The connection's end reports the rest. The write was on the wire: the device may have
        // taken it before the connection closed.
        if (write)
            emit onWriteUnanswered(m_threadIndex, request,
                                   QStringLiteral("the connection closed before its answer"));
        return;
    case ZMModbusTcpLink::Outcome::WrongAnswer:
    case ZMModbusTcpLink::Outcome::TimedOut:
        requestFailed(request, write, answer, counted);
        return;
    }
    // A poll cycle of 0 leaves the pace to the answers.
    if (m_pParams->pollCycle == 0)
        tickSoon();
    // A queued write, or a read that came due meanwhile, goes out next, once the link has looked
    // at the rest of what it received.
    sendSoon();
}

void ZMModbusClntThread::requestFailed(const QModbusDataUnit& request, bool write,
                                       const ZMModbusTcpLink::Answer& answer, bool counted)
{
    const QString what = QStringLiteral("function %1 at %2")
                             .arg(ZMModbusTcpLink::FunctionCode(request, write))
                             .arg(request.startAddress());
    QString why;
    if (answer.outcome == ZMModbusTcpLink::Outcome::TimedOut) {
        message(ErrorText(QModbusDevice::TimeoutError));
        why = QStringLiteral("no answer within %1 ms").arg(m_pLink->longestWaitMs());
        setDelivering(false, QStringLiteral("no answer to %1").arg(what), !counted);
    } else {
        message(QStringLiteral("Error: wrong answer to %1: %2").arg(what, answer.why));
        why = QStringLiteral("a wrong answer (%1)").arg(answer.why);
        setDelivering(false, QStringLiteral("wrong answer to %1: %2").arg(what, answer.why),
                      !counted);
    }
    // The device may have taken the write and its answer be late or lost on the way.
    if (write)
        emit onWriteUnanswered(m_threadIndex, request, why);
    // The stream may still hold answers that belong to nothing: a new connection starts clean.
    m_reconnectRequired = true;
}

void ZMModbusClntThread::onReadFinished(const QModbusDataUnit& block,
                                        const ZMModbusTcpLink::Answer& answer)
{
    const int index = m_requestIndex;
    m_requestIndex = (index + 1) % std::max(1, m_requests.size());
    const int function = ZMModbusTcpLink::FunctionCode(block, false);
    if (answer.outcome == ZMModbusTcpLink::Outcome::Answered) {
        m_restUntil[index] = 0;
        // An answer taken in later than the link waits for one came while this station did not
        // run (suspended, stopped, starved): what it holds is as old as its request, so the block
        // is asked again at once rather than its values handed on as new.
        // Compared in milliseconds: a longest wait of many retries passes what nanoseconds hold.
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_readAskedAt);
        if (taken.count() > m_pLink->longestWaitMs()) {
            m_requestIndex = index;
            m_readDue = true;
            return;
        }
        m_refused[index] = false;
        // Told before the values go: a notice that says the block is refused never stands beside
        // a value of it read as current.
        ZMTroubleHold& trouble = m_blockTroubles[static_cast<std::size_t>(index)];
        const ZMTroubleHold::Tell tell = trouble.tellGood();
        if (tell != ZMTroubleHold::Tell::Nothing)
            emit onBlockTrouble(m_threadIndex, block, function, tell, 0, trouble.badAnswers());
        emit onBlockValues(m_threadIndex, answer.values, QDateTime::currentDateTime(),
                           {m_readAskedAt, std::chrono::steady_clock::now()});
        return;
    }
    m_restUntil[index] = m_clock.elapsed() + m_pParams->intervals.refusedRetry;
    if (!m_refused.at(index)) {
        m_refused[index] = true;
        message(ErrorText(QModbusDevice::ProtocolError));
        message(QStringLiteral("Error: function %1 at %2 refused with exception %3")
                    .arg(function)
                    .arg(block.startAddress())
                    .arg(answer.exceptionCode));
        setBlockUnreliable(index);
    }
    ZMTroubleHold& trouble = m_blockTroubles[static_cast<std::size_t>(index)];
    const ZMTroubleHold::Tell tell = trouble.tellBad();
    if (tell != ZMTroubleHold::Tell::Nothing)
        emit onBlockTrouble(m_threadIndex, block, function, tell, answer.exceptionCode,
                            trouble.badAnswers());
}

void ZMModbusClntThread::onWriteFinished(const QModbusDataUnit& request,
                                         const ZMModbusTcpLink::Answer& answer)
{
    if (answer.outcome == ZMModbusTcpLink::Outcome::Answered) {
        emit onWriteAnswered(m_threadIndex, request);
        return;
    }
    message(QStringLiteral("Error: write of %1 at %2 refused by the device")
                .arg(request.registerType() == QModbusDataUnit::Coils
                         ? QStringLiteral("Coils")
                         : QStringLiteral("HoldingRegisters"))
                .arg(request.startAddress()));
    emit onWriteRefused(m_threadIndex, request, ZMModbusTcpLink::FunctionCode(request, true),
                        answer.exceptionCode);
}

void ZMModbusClntThread::setBlockUnreliable(int blockIndex)
{
    const QModbusDataUnit& block = m_requests.at(blockIndex);
    emit onValueSetUnreliable(m_threadIndex, block.registerType(), block.startAddress(),
                              static_cast<int>(block.valueCount()), QDateTime::currentDateTime());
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
        message(StateText(state));
        // Polling begins now, not a tick later.
        m_reconnectMode = false;
        m_pTimer->setInterval(pollInterval());
        m_replyTimer.restart();
        // With nothing to read, being connected is all a connection can show.
        if (m_requests.isEmpty())
            setDelivering(true);
        tickSoon();
        return;
    }
    // Unreliable before the status can say so.
    if (state == QModbusDevice::UnconnectedState && m_wasConnected)
        registersSetUnreliable();
    m_connected = false;
    QList<QModbusDataUnit> lost;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeQueueOpen = false;
        if (state == QModbusDevice::UnconnectedState)
            lost.swap(m_writeQueue);
    }
    if (state == QModbusDevice::UnconnectedState) {
        // A connection that delivered and went away is tried again at once.
        m_retryAtOnce = m_delivering.load() && !m_reconnectMode;
        if (m_wasConnected) {
            setDelivering(false, QStringLiteral("connection closed"));
        } else if (m_pLink->lastError().isEmpty()) {
            setDelivering(false, QStringLiteral("cannot connect"));
        } else {
            // Refused, unreachable or unanswered: what to look at differs.
            setDelivering(false, QStringLiteral("cannot connect: ") + m_pLink->lastError());
        }
        m_wasConnected = false;
        m_refused.fill(false);
        m_blockTroubles.assign(m_blockTroubles.size(), newTrouble());
        m_restUntil.fill(0);
        emit onRefusalsForgotten(m_threadIndex);
        loseWrites(lost);
    }
    message(StateText(state));
}
