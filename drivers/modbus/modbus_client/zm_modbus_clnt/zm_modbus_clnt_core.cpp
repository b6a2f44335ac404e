/*
 * Polls one Modbus TCP device over two connections, each with its own thread and its own copy of
 * the register tables, and gives the host one merged view of values, writes and faults. The
 * threads call the On... handlers directly, so those run in the connection threads while the host
 * calls read(), write() and get_error() from its side; mutexes guard what they share. A read value
 * travels from OnBlockValues into a table and out through getReliable(), getFresh() and read(). A
 * write is a record in m_writes that the handlers move from state to state and that repeated calls
 * of write() collect. The registers must be configured before start(), and stop() ends both
 * threads before anything they use is destroyed.
 */
#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_core.h"

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_thread.h"
#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "drivers/modbus/modbus_common/zm_modbus_pdu.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "zm_common/process/zm_file_logger.h"
#include "zm_common/process/zm_thread_limit.h"
#include "zm_common/files/zm_writable_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <type_traits>

using zmmodbusclnt::ZM_IO;

// An empty programDir means no log folder is looked for. When no folder can be found the reason
// goes to standard error and m_logDir is left empty; construction goes on either way.
ZMModbusClntCore::ZMModbusClntCore(const std::string& programDir)
{
    if (programDir.empty())
        return;
    // Beside the executables when that folder takes files, else in the user's state folder.
    const zm_folders::WritableFolder log =
        zm_folders::FindWritableFolder(programDir, "LOG/MODBUS_TCP", zm_folders::FolderUse::Logs);
    if (log.path.empty())
        std::fprintf(stderr, "zm_modbus_clnt: no log: %s\n", log.why.c_str());
    m_logDir = log.path;
}

ZMModbusClntCore::~ZMModbusClntCore()
{
    // The host stops the driver before it destroys it; a running thread must never be deleted.
    stop();
    ClearLogCount();
}

// The object must have come from new, as Create() does it, and the caller's pointer is dead
// afterwards. Deleting here keeps allocation and release inside the same library.
void ZMModbusClntCore::destroy()
{
    delete this;
}

// Without a callback the text is dropped. Since the handlers run in the connection threads, the
// callback can be entered from those threads as well as from the host's own.
void ZMModbusClntCore::onMessage(std::string text)
{
    if (m_pCallback)
        m_pCallback->onMessage(text);
}

// The pointer is kept but not owned: nothing here deletes it, so the callback must outlive the
// messages or be replaced by null first.
void ZMModbusClntCore::setCallback(zmmodbusclnt::CallbackData* callback)
{
    m_pCallback = callback;
}

bool ZMModbusClntCore::start()
{
    onMessage("zm_modbus_clnt: function: \"start\"");
    // A second start() while threads exist is turned down, and so is one without a new
    // configuration: the flag is used up below, so after stop() the registers have to be
    // configured again.
    if (!m_registersConfigured || m_threads[0] || m_threads[1])
        return false;
    m_registersConfigured = false;
    // Both exist before either runs: each may hand lost writes to the other.
    for (int index = 0; index < 2; ++index) {
        auto* thread = new ZMModbusClntThread(index, m_params, m_requests, this);
        connectThread(thread);
        m_threads[static_cast<std::size_t>(index)] = thread;
    }
    for (int index = 0; index < 2; ++index) {
        // A thread that could not be made is reported but stays in m_threads, and start() still
        // returns true, so the other connection can work alone.
        if (!zm_thread_limit::Started(*m_threads[static_cast<std::size_t>(index)]))
            tellOperator("malfunction",
                         connectionText(index) +
                             QStringLiteral(": no thread could be made to poll it, so its values "
                                            "are unreliable. %1, then start the project again.")
                                 .arg(zm_thread_limit::Mend()));
    }
    m_requests.clear();
    return true;
}

void ZMModbusClntCore::connectThread(ZMModbusClntThread* thread)
{
    using T = ZMModbusClntThread;
    using C = ZMModbusClntCore;
    // Direct delivery runs the handler inside the emitting thread, before the emit returns.
    // Nothing waits for an event loop of the host, but each handler must then lock what it shares
    // with the host's calls.
    const auto direct = Qt::DirectConnection;
    connect(thread, &T::onBlockValues, this, &C::OnBlockValues, direct);
    connect(thread, &T::onValueSetUnreliable, this, &C::OnValueSetUnreliable, direct);
    connect(thread, &T::onConnectionMessage, this, &C::OnConnectionMessage, direct);
    connect(thread, &T::onWritesLost, this, &C::OnWritesLost, direct);
    connect(thread, &T::onWriteAnswered, this, &C::OnWriteAnswered, direct);
    connect(thread, &T::onWriteUnanswered, this, &C::OnWriteUnanswered, direct);
    connect(thread, &T::onWriteRefused, this, &C::OnWriteRefused, direct);
    connect(thread, &T::onBlockTrouble, this, &C::OnBlockTrouble, direct);
    connect(thread, &T::onRefusalsForgotten, this, &C::OnRefusalsForgotten, direct);
    connect(thread, &T::onDelivering, this, &C::OnDelivering, direct);
    connect(thread, &T::onDeliveringMeanwhile, this, &C::OnDeliveringMeanwhile, direct);
}

// Both threads are told to quit before either is waited for, so they wind down side by side.
// Deletion waits until both have finished, because a handler called by one thread may still reach
// the other through m_threads. Null entries are skipped, so a repeated call, such as the
// destructor's, does no harm.
void ZMModbusClntCore::stop()
{
    for (ZMModbusClntThread* thread : m_threads)
        if (thread)
            thread->quit();
    for (ZMModbusClntThread* thread : m_threads)
        if (thread)
            thread->wait();
    // Finished threads touch nothing any more, so they go now.
    for (ZMModbusClntThread*& thread : m_threads) {
        delete thread;
        thread = nullptr;
    }
    // Taken only after the waits: an ending thread whose handler needs this mutex would otherwise
    // block, and wait() would never return.
    std::lock_guard<std::mutex> lock(m_writesMutex);
    m_writes.clear();
    std::lock_guard<std::mutex> refusalsLock(m_refusalsMutex);
    m_refusals.clear();
}

// Each result is a pair of tables indexed by connection. Null marks a type that has no table, and
// callers have to test for it.
ZMModbusClntCore::Tables* ZMModbusClntCore::getCollectionByType(QModbusDataUnit::RegisterType type)
{
    switch (type) {
    case QModbusDataUnit::HoldingRegisters:
        return &m_holdingRegisters;
    case QModbusDataUnit::InputRegisters:
        return &m_inputRegisters;
    case QModbusDataUnit::Coils:
        return &m_coils;
    case QModbusDataUnit::DiscreteInputs:
        return &m_discreteInputs;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

bool ZMModbusClntCore::getReliable(int connection, QModbusDataUnit::RegisterType type,
                                   quint16 address, bool pair, ZMDataRegister& first,
                                   quint16& second)
{
    Tables* tables = getCollectionByType(type);
    // A wide value at the last address has no second register: taken from register 0, it would
    // be made of another value's word.
    if (!tables || (pair && address == 0xFFFF))
        return false;
    const ZMRegisterTable& table = (*tables)[static_cast<std::size_t>(connection)];
    // The layout is fixed before the threads run; only the values change under the lock.
    const auto high = table.find(address);
    // For a single value low is the same entry as high, so the checks below compare the register
    // with itself and second merely repeats its value.
    const auto low = pair ? table.find(static_cast<quint16>(address + 1)) : high;
    if (high == table.end() || low == table.end())
        return false;
    // Shared, so several readers may hold it at once, while OnBlockValues and OnValueSetUnreliable
    // take it exclusively. Status, answer count and both words are therefore seen as they stood at
    // one moment.
    std::shared_lock<std::shared_mutex> lock(m_valuesLocks[static_cast<std::size_t>(connection)]);
    // Two words of different answers would make a value the device never held.
    if (high->second.status != Reliable || low->second.status != Reliable ||
        high->second.answer != low->second.answer)
        return false;
    first = high->second;
    second = low->second.value;
    return true;
}

bool ZMModbusClntCore::getFresh(QModbusDataUnit::RegisterType type, quint16 address, bool pair,
                                quint16& first, quint16& second)
{
    // Held from the look-up to the new entry in m_given, so two readers cannot both judge against
    // the same old copy and hand out values in the wrong order. The values locks are taken inside
    // this one, never the other way round.
    std::lock_guard<std::mutex> lock(m_givenMutex);
    const WriteKey key{static_cast<int>(type), address};
    const auto found = m_given.find(key);
    const GivenCopy given = found != m_given.end() ? found->second : GivenCopy();
    // Stays -1 until a connection offers a usable copy. On equal asking times connection 0 keeps
    // its place, as connection 1 must have asked strictly later to replace it.
    int newest = -1;
    ZMDataRegister newestFirst;
    quint16 newestSecond = 0;
    for (int connection = 0; connection < 2; ++connection) {
        ZMDataRegister reg;
        quint16 low = 0;
        if (!getReliable(connection, type, address, pair, reg, low))
            continue;
        // The copy given last time may be given again; without this exception its own asking time,
        // which lies before its answer, would rule it out until the next poll.
        const bool sameCopy =
            connection == given.connection && reg.times.answered == given.times.answered;
        // Suppose the last value was asked for at 100 and answered at 120 on connection 0. A copy
        // from connection 1 asked for at 110 is skipped even if it was answered at 130, since the
        // device may have read it before the other value. One asked for at 125 is certainly later
        // and passes. With no earlier connection recorded, the test does not apply.
        if (given.connection >= 0 && !sameCopy && reg.times.asked < given.times.answered)
            continue; // possibly older than the value already given
        // Of two copies, the one asked for later holds what the device had later.
        if (newest >= 0 && reg.times.asked <= newestFirst.times.asked)
            continue;
        newest = connection;
        newestFirst = reg;
        newestSecond = low;
    }
    if (newest < 0)
        return false; // nothing fresh: the host keeps the value it has
    // The key holds the first address only, so a one-register and a two-register read at the same
    // address share this entry. When nothing fresh is found the entry is left alone, and later
    // copies are still measured against it.
    m_given[key] = {newest, newestFirst.times};
    first = newestFirst.value;
    second = newestSecond;
    return true;
}

// On false the caller's value is untouched. Formats 1 and 2 join two neighbouring registers; any
// other format gives the single register as an unsigned number, so 0xFFFF reads as 65535. Coils
// and discrete inputs ignore the format and give 0 or 1.
bool ZMModbusClntCore::read(std::string, ZM_IO io, double& value, int format)
{
    const QModbusDataUnit::RegisterType type = zm_modbus::RegisterTypeOfCode(io.type);
    // Only the low 16 bits count as the address: 65537 would read register 1.
    const auto address = static_cast<quint16>(io.address & 0xFFFFu);
    const bool bits = type == QModbusDataUnit::Coils || type == QModbusDataUnit::DiscreteInputs;
    const bool pair = !bits && (format == 1 || format == 2);
    quint16 first = 0;
    quint16 second = 0;
    if (!getFresh(type, address, pair, first, second))
        return false;
    if (bits)
        value = first != 0 ? 1.0 : 0.0;
    else if (!pair)
        value = first;
    else
        value = zmmodbus::PairValue(first, second, format, m_params.permutation,
                                    m_params.permutationOfFloat);
    return true;
}

// Tells when the copy last handed out by getFresh() was answered, so it belongs after a successful
// read() of the same register and returns false before the first one. The stamp moves with each
// newer answer handed out, even if the value is the same.
bool ZMModbusClntCore::answerStamp(std::string, ZM_IO io, std::uint64_t& stamp)
{
    const WriteKey key{static_cast<int>(zm_modbus::RegisterTypeOfCode(io.type)),
                       static_cast<quint16>(io.address & 0xFFFFu)};
    std::lock_guard<std::mutex> lock(m_givenMutex);
    const auto found = m_given.find(key);
    if (found == m_given.end())
        return false;
    // Both connections' answers come in on the one steady clock, so no two copies share a stamp.
    stamp = static_cast<std::uint64_t>(found->second.times.answered.time_since_epoch().count());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

QModbusDataUnit ZMModbusClntCore::makeWriteRequest(ZM_IO io, double value, int format) const
{
    // write(), writeRefused() and writeUnconfirmed() all build their request here, so that the
    // same register, value and format compare equal in SameWrite() and find the same record.
    return zmmodbus::WriteUnit(zm_modbus::RegisterTypeOfCode(io.type),
                               static_cast<int>(io.address & 0xFFFFu), value, format,
                               m_params.permutation, m_params.permutationOfFloat);
}

// The caller must hold m_writesMutex, which is not taken here because a second lock by the same
// thread would hang. Connection 0 is tried first, then connection 1, leaving out skipThread; false
// means that neither took the request.
bool ZMModbusClntCore::queueWrite(const QModbusDataUnit& request, int skipThread)
{
    for (int index = 0; index < 2; ++index) {
        ZMModbusClntThread* thread = m_threads[static_cast<std::size_t>(index)];
        if (index == skipThread || !thread || !thread->isConnected() || !thread->write(request))
            continue;
        // An older value still queued on the other connection must not follow this one.
        if (ZMModbusClntThread* other = m_threads[static_cast<std::size_t>(1 - index)])
            other->withdrawWrite(request);
        return true;
    }
    return false;
}

// The value is not part of the key, so a register has at most one write record and a new value
// replaces the old one. OnBlockTrouble uses the same key for polled blocks, by their type and
// start address.
ZMModbusClntCore::WriteKey ZMModbusClntCore::KeyOf(const QModbusDataUnit& request)
{
    return {static_cast<int>(request.registerType()), request.startAddress()};
}

// Tells whether a record, or a late report from a thread, concerns this very value and not another
// one written to the same register.
bool ZMModbusClntCore::SameWrite(const QModbusDataUnit& a, const QModbusDataUnit& b)
{
    return a.registerType() == b.registerType() && a.startAddress() == b.startAddress() &&
           a.values() == b.values();
}

// True means the command is finished; the host repeats the same call until then. Typically the
// first call queues the value and returns false, OnWriteAnswered marks the record Answered, and
// the next call removes it and returns true. Asking for the same value after that is a new command
// and is sent again.
bool ZMModbusClntCore::write(std::string, ZM_IO io, double value, int format)
{
    // Read-only tables: nothing to send, and nothing the host could mend by trying again.
    if (io.type == 1 || io.type == 2)
        return true;
    // Kept until the record is stored: a connection may answer as soon as the request is queued,
    // and its handler must then wait here instead of finding no record.
    std::lock_guard<std::mutex> lock(m_writesMutex);
    if (refusedOutOfFormat(io, value, format))
        return false;
    const QModbusDataUnit request = makeWriteRequest(io, value, format);
    const auto found = m_writes.find(KeyOf(request));
    const bool same = found != m_writes.end() && SameWrite(found->second.request, request);
    bool refusalTold = false;
    if (same) {
        WriteRecord& record = found->second;
        switch (record.state) {
        case WriteState::Answered:
            // Closes the malfunction notice that OnWriteRefused gave for this value; a write that
            // was never refused finishes without a message.
            if (record.refusalTold)
                tellOperator("normal", QStringLiteral("Modbus TCP device took the write to %1")
                                           .arg(WriteTarget(request)));
            m_writes.erase(found);
            return true;
        case WriteState::Queued:
        // Sending again could carry the command out twice. An unconfirmed write stays here until
        // writeUnconfirmed() takes the record.
        case WriteState::Unconfirmed:
            return false;
        case WriteState::Refused:
            // With refusedRetry at 5000, a call 3000 ms after the refusal returns false and one at
            // 5000 ms falls through to send the value again.
            if (std::chrono::steady_clock::now() - record.refusedAt <
                std::chrono::milliseconds(m_params.intervals.refusedRetry))
                return false;
            break;
        case WriteState::Lost:
            break;
        }
        // Carried over to the new attempt of the same value, so a device that keeps refusing it is
        // reported once and not at each retry. A different value starts with false.
        refusalTold = record.refusalTold;
    }
    // A new value, or one to send again: it replaces what was there.
    if (queueWrite(request)) {
        WriteRecord& record = m_writes[KeyOf(request)];
        record = {request, WriteState::Queued, refusalTold, {}, {}};
    } else if (found != m_writes.end() && !same) {
        // The new value found no connection. With the older record gone, a late report about the
        // old value matches nothing, and the next call treats the new value as a first attempt.
        m_writes.erase(found);
    } else if (same) {
        // Lost lets the next call try at once, without the wait after a refusal, while the record
        // still remembers whether the refusal was told.
        found->second.state = WriteState::Lost;
    }
    // Queued is not done: success is reported only through the Answered state above.
    return false;
}

// Changes nothing, so it may be asked repeatedly. It is true from the refusal until write() queues
// the value again or replaces it. Values outside the format return false before a request is
// built; refusedOutOfFormat() reports those.
bool ZMModbusClntCore::writeRefused(std::string, ZM_IO io, double value, int format)
{
    if (io.type == 1 || io.type == 2 ||
        !zmmodbus::OutOfFormat(zm_modbus::RegisterTypeOfCode(io.type), value, format).isEmpty())
        return false;
    const QModbusDataUnit request = makeWriteRequest(io, value, format);
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find(KeyOf(request));
    return found != m_writes.end() && SameWrite(found->second.request, request) &&
           found->second.state == WriteState::Refused;
}

// True just once for each unconfirmed write, because the record is removed with the answer; why is
// set only then.
bool ZMModbusClntCore::writeUnconfirmed(std::string, ZM_IO io, double value, int format,
                                        std::string& why)
{
    if (io.type == 1 || io.type == 2 ||
        !zmmodbus::OutOfFormat(zm_modbus::RegisterTypeOfCode(io.type), value, format).isEmpty())
        return false;
    const QModbusDataUnit request = makeWriteRequest(io, value, format);
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find(KeyOf(request));
    if (found == m_writes.end() || !SameWrite(found->second.request, request) ||
        found->second.state != WriteState::Unconfirmed)
        return false;
    why = found->second.unanswered.toStdString();
    // The host knows now: the same value asked for again is a command of its own.
    m_writes.erase(found);
    return true;
}

// Called by write() under m_writesMutex, which also guards m_outOfFormat. A value that fits erases
// the register's entry, so the same fault is told again if it returns later.
bool ZMModbusClntCore::refusedOutOfFormat(ZM_IO io, double value, int format)
{
    const QModbusDataUnit::RegisterType type = zm_modbus::RegisterTypeOfCode(io.type);
    const WriteKey key{static_cast<int>(type), static_cast<int>(io.address & 0xFFFFu)};
    const QString why = zmmodbus::OutOfFormat(type, value, format);
    if (why.isEmpty()) {
        m_outOfFormat.erase(key);
        return false;
    }
    // Told once for each refused value of the register, however often the host asks again.
    QString& told = m_outOfFormat[key];
    // A new entry starts as an empty text and why is not empty here, so the first refusal is told.
    if (told != why)
        tellOperator("malfunction",
                     QStringLiteral("Modbus TCP write to %1 %2 refused as out of "
                                    "range: %3; it is not sent")
                         .arg(type == QModbusDataUnit::Coils ? QStringLiteral("coil")
                                                             : QStringLiteral("holding register"))
                         .arg(key.second)
                         .arg(why));
    told = why;
    return true;
}

QString ZMModbusClntCore::WriteTarget(const QModbusDataUnit& request)
{
    return QStringLiteral("%1 %2")
        .arg(request.registerType() == QModbusDataUnit::Coils ? QStringLiteral("coil")
                                                              : QStringLiteral("holding register"))
        .arg(request.startAddress());
}

// A report about a value that has been replaced is ignored. Otherwise refusedAt starts the wait
// that write() observes, and it is renewed at each refusal even when the operator is not told
// again.
void ZMModbusClntCore::OnWriteRefused(int, const QModbusDataUnit& request, int function,
                                      int exceptionCode)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find(KeyOf(request));
    if (found == m_writes.end() || !SameWrite(found->second.request, request))
        return;
    WriteRecord& record = found->second;
    record.state = WriteState::Refused;
    record.refusedAt = std::chrono::steady_clock::now();
    if (record.refusalTold)
        return;
    record.refusalTold = true;
    tellOperator("malfunction",
                 QStringLiteral("Modbus TCP device refused the write to %1 (function %2) with "
                                "%3; the value stays pending")
                     .arg(WriteTarget(request))
                     .arg(function)
                     .arg(zmmodbus::ExceptionText(exceptionCode)));
}

// Hands the writes of a lost connection to the other one, leaving out the connection that lost
// them. If that one takes a write its record stays Queued; if not, it becomes Lost and the next
// write() of that value sends it.
void ZMModbusClntCore::OnWritesLost(int threadIndex, const QList<QModbusDataUnit>& writes)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    for (const QModbusDataUnit& request : writes) {
        const auto found = m_writes.find(KeyOf(request));
        // A value the host replaced, or whose answer it already took, is not sent again.
        if (found == m_writes.end() || !SameWrite(found->second.request, request) ||
            found->second.state != WriteState::Queued)
            continue;
        if (!queueWrite(request, threadIndex))
            found->second.state = WriteState::Lost;
    }
}

// Unlike a lost write, this one is not sent again on its own: it waits as Unconfirmed with the
// reason until the host fetches it through writeUnconfirmed().
void ZMModbusClntCore::OnWriteUnanswered(int, const QModbusDataUnit& request, const QString& why)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find(KeyOf(request));
    // A value the host replaced meanwhile is its own command; this one's fate is the device's.
    if (found == m_writes.end() || !SameWrite(found->second.request, request) ||
        found->second.state != WriteState::Queued)
        return;
    found->second.state = WriteState::Unconfirmed;
    found->second.unanswered = why;
}

// The record is kept for write() to collect. No state is excluded, so an answer that comes after
// the write was given up as Lost or Unconfirmed still counts.
void ZMModbusClntCore::OnWriteAnswered(int, const QModbusDataUnit& request)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find(KeyOf(request));
    if (found != m_writes.end() && SameWrite(found->second.request, request))
        found->second.state = WriteState::Answered;
}

// ---------------------------------------------------------------------------------------------
// Status

bool ZMModbusClntCore::get_error(std::string, double& value)
{
    // The code is a sum of bits: 2 for the first connection down, 4 for the second, and 1 more
    // when no existing connection is up. Both up gives 0, only the second down gives 4, both down
    // gives 2 + 4 + 1 = 7. Without threads it is 0.
    std::lock_guard<std::mutex> lock(m_errorMutex);
    quint16 code = 0;
    bool anyConfigured = false;
    bool anyUp = false;
    for (int index = 0; index < 2; ++index) {
        ZMModbusClntThread* thread = m_threads[static_cast<std::size_t>(index)];
        if (!thread)
            continue;
        anyConfigured = true;
        // The first question after creation counts every connection as down.
        const bool up = m_errorAsked && thread->isDelivering();
        anyUp = anyUp || up;
        if (!up)
            code |= index == 0 ? 2 : 4;
    }
    if (anyConfigured && !anyUp)
        code |= 1;
    m_errorAsked = true;
    m_lastError = code;
    value = code;
    return true;
}

// Looks at no connection itself: it repeats the lowest bit of the last get_error(), which must be
// called first for a current result.
bool ZMModbusClntCore::get_failure(std::string, double& value)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    value = (m_lastError & 1) ? 1.0 : 0.0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// From the connection threads

void ZMModbusClntCore::OnBlockValues(int threadIndex, const QModbusDataUnit& values,
                                     const QDateTime& time, const ZMAnswerTimes& times)
{
    Tables* tables = getCollectionByType(values.registerType());
    if (!tables || threadIndex < 0 || threadIndex > 1 || values.valueCount() == 0)
        return;
    const auto connection = static_cast<std::size_t>(threadIndex);
    ZMRegisterTable& table = (*tables)[connection];
    const int start = values.startAddress();
    // Bounded so that the cast below cannot wrap. Ten values from 65530 would end at 65539, which
    // becomes 3 as a 16-bit number; the end would then lie before the start and the loop would run
    // past it.
    const int last = std::min(start + static_cast<int>(values.valueCount()) - 1, 0xFFFF);
    // One step for the whole answer: a reader sees all of it or none of it.
    std::unique_lock<std::shared_mutex> lock(m_valuesLocks[connection]);
    // Marks registers that arrived together. If registers 10 and 11 came with count 7 and the next
    // answer brings only 11, they hold 7 and 8, and getReliable() refuses them as a pair until one
    // answer brings both.
    const quint32 answer = ++m_answerCounts[connection];
    const auto end = table.upper_bound(static_cast<quint16>(last));
    // Walks the configured registers inside the answer and inserts none, which keeps the table's
    // layout fixed for the look-ups that getReliable() makes without the lock.
    for (auto it = table.lower_bound(static_cast<quint16>(std::max(start, 0))); it != end; ++it) {
        ZMDataRegister& reg = it->second;
        const quint16 value = values.value(static_cast<int>(it->first) - start);
        // The timestamp marks when the value last changed or became reliable again; an unchanged
        // poll leaves it, while times below follows every answer.
        if (reg.value != value || reg.status != Reliable)
            reg.timestamp = time;
        reg.value = value;
        reg.status = Reliable;
        reg.answer = answer;
        reg.times = times;
    }
}

void ZMModbusClntCore::OnValueSetUnreliable(int threadIndex, QModbusDataUnit::RegisterType regType,
                                            int startAddress, int registersCount,
                                            const QDateTime& time)
{
    // The last value stays in the table; only its status keeps getReliable() from handing it out,
    // until OnBlockValues stores a new answer. The range is bounded as it is there.
    Tables* tables = getCollectionByType(regType);
    if (!tables || threadIndex < 0 || threadIndex > 1 || registersCount <= 0)
        return;
    ZMRegisterTable& table = (*tables)[static_cast<std::size_t>(threadIndex)];
    std::unique_lock<std::shared_mutex> lock(m_valuesLocks[static_cast<std::size_t>(threadIndex)]);
    const auto end = table.upper_bound(
        static_cast<quint16>(std::min(startAddress + registersCount - 1, 0xFFFF)));
    for (auto it = table.lower_bound(static_cast<quint16>(std::max(startAddress, 0))); it != end;
         ++it) {
        it->second.timestamp = time;
        it->second.status = Unreliable;
    }
}

void ZMModbusClntCore::OnConnectionMessage(int threadIndex, const QString& message)
{
    if (threadIndex != 0 && threadIndex != 1)
        return;
    // One lock for both threads, so their lines never interleave.
    std::lock_guard<std::mutex> lock(m_errorMutex);
    zm_file_logger::Log(zm_file_logger::INFO, threadIndex == 0 ? m_logFile1 : m_logFile2)
        << message.toStdString();
}

// Some callers hold m_writesMutex or m_refusalsMutex at this point, so the callback must not call
// write() or stop() from within the message.
void ZMModbusClntCore::tellOperator(const char* category, const QString& text)
{
    onMessage(std::string(category) + ": " + text.toStdString());
}

void ZMModbusClntCore::OnBlockTrouble(int threadIndex, const QModbusDataUnit& block, int function,
                                      ZMTroubleHold::Tell tell, int exceptionCode,
                                      unsigned badAnswers)
{
    // Joins the reports of both connections about one block into a single notice, with bit 1 for
    // connection 0 and bit 2 for connection 1. If 0 begins, refusing is 1 and Begins is told; if 1
    // begins too, refusing is 3 and nothing is told. When 0 ends, refusing is 2, answering is 1
    // and GoodAgain is told; when 1 ends, refusing is 0 and Ends is told.
    const unsigned bit = 1u << threadIndex;
    std::lock_guard<std::mutex> lock(m_refusalsMutex);
    Refusal& refusal = m_refusals[KeyOf(block)];
    // Copied before the switch, because what is told depends on the change between the two states
    // and not on the new state alone.
    const Refusal before = refusal;
    switch (tell) {
    case ZMTroubleHold::Tell::Begins:
    case ZMTroubleHold::Tell::BadAgain:
        refusal.refusing |= bit;
        refusal.answering &= ~bit;
        break;
    case ZMTroubleHold::Tell::GoodAgain:
    case ZMTroubleHold::Tell::Ends:
        refusal.answering |= bit;
        if (tell == ZMTroubleHold::Tell::Ends)
            refusal.refusing &= ~bit;
        break;
    case ZMTroubleHold::Tell::Nothing:
        break;
    }
    // The record when the first connection's trouble begins and the last one's ends; between
    // them the notice follows whether any connection hands the block's values.
    ZMTroubleHold::Tell told = ZMTroubleHold::Tell::Nothing;
    if (before.refusing == 0 && refusal.refusing != 0)
        told = ZMTroubleHold::Tell::Begins;
    else if (before.refusing != 0 && refusal.refusing == 0)
        told = ZMTroubleHold::Tell::Ends;
    else if (refusal.refusing != 0 && (before.answering != 0) != (refusal.answering != 0))
        told =
            refusal.answering != 0 ? ZMTroubleHold::Tell::GoodAgain : ZMTroubleHold::Tell::BadAgain;
    // Also removes an entry that the look-up above has just created without any trouble to record.
    // The reference refusal is dead after this, so told is settled beforehand.
    if (refusal.refusing == 0)
        m_refusals.erase(KeyOf(block));
    if (told == ZMTroubleHold::Tell::Nothing)
        return;
    const QString what =
        QStringLiteral("function %1 at address %2").arg(function).arg(block.startAddress());
    const QString fault = QStringLiteral("Modbus TCP device refused %1 (%2 values) with %3; their "
                                         "values are unreliable")
                              .arg(what)
                              .arg(block.valueCount())
                              .arg(zmmodbus::ExceptionText(exceptionCode));
    const ZMTroubleHold::Told text = ZMTroubleHold::Telling(
        told, fault.toStdString(),
        QStringLiteral("Modbus TCP device answers %1 again").arg(what).toStdString(), badAnswers);
    tellOperator(text.category, QString::fromStdString(text.text));
}

void ZMModbusClntCore::OnRefusalsForgotten(int threadIndex)
{
    // A closed connection says nothing more about the blocks: a refusal that only it saw is
    // dropped without a word (the connection's loss is told on its own).
    std::lock_guard<std::mutex> lock(m_refusalsMutex);
    for (auto it = m_refusals.begin(); it != m_refusals.end();) {
        // Clears just this connection's bits: refusing 3 becomes 2 for connection 0 and the entry
        // stays, while 1 becomes 0 and the entry goes.
        it->second.refusing &= ~(1u << threadIndex);
        it->second.answering &= ~(1u << threadIndex);
        // erase() returns the following entry, so the loop never steps on from a removed one.
        it = it->second.refusing == 0 ? m_refusals.erase(it) : std::next(it);
    }
}

// Connections are numbered from 1 for the operator: thread index 0 is shown as connection 1.
QString ZMModbusClntCore::connectionText(int threadIndex) const
{
    return QStringLiteral("Modbus TCP connection %1 (%2:%3)")
        .arg(threadIndex + 1)
        .arg(m_params.ipAddress(threadIndex))
        .arg(m_params.port(threadIndex));
}

// For changes while a trouble is still on record: data comes again or stops again, but the record
// neither begins nor ends, and no count of bad answers is passed on.
void ZMModbusClntCore::OnDeliveringMeanwhile(int threadIndex, bool delivering, const QString& why)
{
    tellDelivering(threadIndex,
                   delivering ? ZMTroubleHold::Tell::GoodAgain : ZMTroubleHold::Tell::BadAgain, why,
                   0);
}

// Opens or closes the trouble record of one connection. Each connection is reported on its own
// here, unlike the refused blocks, which are merged over both.
void ZMModbusClntCore::OnDelivering(int threadIndex, bool delivering, const QString& why,
                                    unsigned badAnswers)
{
    tellDelivering(threadIndex,
                   delivering ? ZMTroubleHold::Tell::Ends : ZMTroubleHold::Tell::Begins, why,
                   badAnswers);
}

void ZMModbusClntCore::tellDelivering(int threadIndex, ZMTroubleHold::Tell tell, const QString& why,
                                      unsigned badAnswers)
{
    const std::string connection = connectionText(threadIndex).toStdString();
    const ZMTroubleHold::Told told =
        ZMTroubleHold::Telling(tell, connection + " has no data: " + why.toStdString(),
                               connection + " delivers data again", badAnswers);
    tellOperator(told.category, QString::fromStdString(told.text));
}

// ---------------------------------------------------------------------------------------------
// Entry points

extern "C" ZM_PLUGIN_EXPORT zmmodbusclnt::IZMModbusClnt* Create(const std::string& programDir)
{
    // The caller owns the object and gives it back through its destroy().
    return new ZMModbusClntCore(programDir);
}

// Releases nothing: each driver object goes through its own destroy().
extern "C" ZM_PLUGIN_EXPORT void Destroy() {}

// Not bound by the runtime: tests shorten the retries and the trouble records' hold of the
// driver objects they make afterwards.
extern "C" ZM_PLUGIN_EXPORT void SetIntervals(int reconnectMs, int refusedRetryMs,
                                              int troubleHoldMs)
{
    // All three are plain ints in milliseconds, so a swapped order would compile without
    // complaint.
    ZMModbusClntIntervals::SetCurrent({reconnectMs, refusedRetryMs, troubleHoldMs});
}

// An extern "C" symbol carries no parameter types, so a changed signature would still be found by
// name and fail only when called. This turns the mismatch into a build error.
static_assert(std::is_same_v<decltype(Create), ZMModbusClntCreate>,
              "Create must have the type the host binds it with");
