/*
 * Holds the serial ports that the attached drivers share: for each port its settings, the requests
 * to poll, the last values, a queue of writes and, once started, one thread. Drivers add their
 * ports and requests first, then start() sizes each configured port's time-out from those requests
 * and creates its thread. A write passes from requestWrite() through queueWrite() to a port's
 * queue; its end is reported back through the OnCommand methods into m_writes, where the driver's
 * next request for the same value finds it. Trouble on a line goes to the listeners registered for
 * a port and device. Values, queues, write records and listeners each have their own mutex, while
 * the maps of ports and threads have none and must not change while others read them.
 */
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"

#include "drivers/modbus/modbus_common/zm_modbus_pdu.h"
#include "drivers/modbus/modbus_common/zm_modbus_request_plan.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_thread.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_link.h"
#include "zm_common/process/zm_file_logger.h"
#include "zm_common/process/zm_thread_limit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

// Created by the first attach() and deleted by the last detach(); no lock guards the pointer or
// the count, so these calls must not overlap.
ZMModbusRTUSingleton* ZMModbusRTUSingleton::m_Instance = nullptr;
int ZMModbusRTUSingleton::m_users = 0;

namespace {

// Each interval is atomic by itself, but the four do not change as one: Current() during a
// SetCurrent() may return some old and some new.
std::atomic<int> s_deviceRetryMs{ZMModbusRTUIntervals().deviceRetry};
std::atomic<int> s_reopenMs{ZMModbusRTUIntervals().reopen};
std::atomic<int> s_refusedWriteRetryMs{ZMModbusRTUIntervals().refusedWriteRetry};
std::atomic<int> s_troubleHoldMs{ZMModbusRTUIntervals().troubleHold};

} // namespace

ZMModbusRTUIntervals ZMModbusRTUIntervals::Current()
{
    return {s_deviceRetryMs, s_reopenMs, s_refusedWriteRetryMs, s_troubleHoldMs};
}

void ZMModbusRTUIntervals::SetCurrent(const ZMModbusRTUIntervals& intervals)
{
    s_deviceRetryMs = intervals.deviceRetry;
    s_reopenMs = intervals.reopen;
    s_refusedWriteRetryMs = intervals.refusedWriteRetry;
    s_troubleHoldMs = intervals.troubleHold;
}

// Every attach() needs one detach(), or the ports' threads outlive their last user.
ZMModbusRTUSingleton* ZMModbusRTUSingleton::attach()
{
    if (!m_Instance)
        m_Instance = new ZMModbusRTUSingleton();
    ++m_users;
    return m_Instance;
}

void ZMModbusRTUSingleton::detach()
{
    // With two users the first detach() leaves the count at 1 and the second deletes the object,
    // which stops the threads. The test for a count above 0 makes a surplus detach() do nothing.
    if (m_users > 0 && --m_users == 0) {
        delete m_Instance;
        m_Instance = nullptr;
    }
}

// Null before the first attach() and after the last detach(). The caller is not counted as a user,
// so the pointer lasts only as long as somebody else's attachment.
ZMModbusRTUSingleton* ZMModbusRTUSingleton::instance()
{
    return m_Instance;
}

// The threads were given references to the port entries and to this object, so they must end
// before either is destroyed.
ZMModbusRTUSingleton::~ZMModbusRTUSingleton()
{
    stop();
}

// Looks the name up without adding it, so an unknown port gives null. The entry stays owned by
// m_ports.
ZMModbusRTUPort* ZMModbusRTUSingleton::port(const std::string& comPort) const
{
    if (comPort.empty())
        return nullptr;
    const auto found = m_ports.find(comPort);
    return found == m_ports.end() ? nullptr : found->second.get();
}

// Belongs before start(): requests are appended without a lock, and a port added while threads
// exist gets no thread until stop() and another start().
void ZMModbusRTUSingleton::addDriver(const ZMConnectionParameters& params,
                                     const std::map<std::string, ZMSerialConfig>& ports,
                                     const std::string& logFile1, const std::string& logFile2)
{
    // Each port settings once, from the driver that named the port first.
    for (const auto& entry : ports) {
        std::unique_ptr<ZMModbusRTUPort>& slot = m_ports[entry.first];
        if (!slot)
            slot = std::make_unique<ZMModbusRTUPort>();
        // The entry may already exist without settings, when an earlier driver only named the port
        // in its parameters; the first settings to arrive then complete it.
        if (!slot->configured) {
            slot->config = entry.second;
            slot->logFile = entry.second.portNumber == 1 ? logFile1 : logFile2;
            slot->configured = true;
        }
    }
    // Both ports poll the same requests, and every address they cover gets an entry.
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::string> names{params.comPort1};
    // A port named twice is polled once.
    if (params.comPort2 != params.comPort1)
        names.push_back(params.comPort2);
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        // A port that no driver has given settings still collects requests and values here, but
        // start() passes over it.
        std::unique_ptr<ZMModbusRTUPort>& slot = m_ports[name];
        if (!slot)
            slot = std::make_unique<ZMModbusRTUPort>();
        QList<QModbusDataUnit>& list = slot->requests[params.deviceId];
        // Drivers of the same device share this list. If earlier ones left 3 requests, first is 3,
        // and the loop below makes entries only for the requests added now.
        const int first = list.size();
        // A 32-bit value is read in one request, both of its halves from one answer; a register
        // only written is never asked for.
        const auto add = [&list](const QMap<int, ZMDataRegister>& table,
                                 QModbusDataUnit::RegisterType type, auto isWide) {
            zmmodbus::AddPolledRequests(table, type, zmmodbus::kMaxRequestLength,
                                        zmmodbus::kMaxSkipEmpty, list, isWide);
        };
        // Only the 16-bit register tables can hold a value spread over two addresses; coils and
        // discrete inputs are single bits, so a request may end after any of them.
        add(params.holdingRegisters, QModbusDataUnit::HoldingRegisters, zmmodbus::BeginsPair());
        add(params.inputRegisters, QModbusDataUnit::InputRegisters, zmmodbus::BeginsPair());
        add(params.coils, QModbusDataUnit::Coils, zmmodbus::NoPairs());
        add(params.discreteInputs, QModbusDataUnit::DiscreteInputs, zmmodbus::NoPairs());
        std::lock_guard<std::mutex> lock(slot->valuesMutex);
        for (int i = first; i < list.size(); ++i) {
            const QModbusDataUnit& unit = list.at(i);
            // A request for 3 values from address 10 makes entries for 10, 11 and 12, including
            // addresses read only to bridge a gap. They start as NotRead, so a reader can tell an
            // address not yet read from one that is not polled.
            for (uint k = 0; k < unit.valueCount(); ++k)
                slot->values[RegisterKey(unit.registerType(), params.deviceId,
                                         static_cast<quint32>(unit.startAddress()) + k)] =
                    RegValue{0, now, NotRead};
        }
    }
}

int ZMModbusRTUSingleton::ResponseTimeout(const ZMSerialConfig& config,
                                          const std::map<quint16, QList<QModbusDataUnit>>& requests)
{
    // The longest exchange: a write of two registers or the largest read of the port.
    QModbusDataUnit pairWrite(QModbusDataUnit::HoldingRegisters, 0, 2);
    // Starting from a write means that a port with nothing to poll still gets a time-out long
    // enough for its writes.
    int longest =
        ZMModbusRtuLink::ExchangeMs(config, ZMModbusRtuLink::FrameBytes(pairWrite, true).first,
                                    ZMModbusRtuLink::FrameBytes(pairWrite, true).second);
    for (const auto& device : requests)
        for (const QModbusDataUnit& unit : device.second) {
            const auto bytes = ZMModbusRtuLink::FrameBytes(unit, false);
            longest =
                std::max(longest, ZMModbusRtuLink::ExchangeMs(config, bytes.first, bytes.second));
        }
    // The configured time-out can only lengthen the wait. With a longest exchange of 120 ms, a
    // setting of 20 gives 120 and a setting of 500 gives 500; the result is never below 50.
    return std::max({50, longest, config.timeout});
}

// Does nothing when threads already exist. True means that at least one port has a thread object,
// not that each thread could be started.
bool ZMModbusRTUSingleton::start()
{
    if (!m_threads.empty())
        return true;
    for (auto& entry : m_ports) {
        ZMModbusRTUPort& p = *entry.second;
        if (!p.configured)
            continue;
        const int timeout = ResponseTimeout(p.config, p.requests);
        zm_file_logger::Log(zm_file_logger::INFO, p.logFile)
            << p.config.name << ": response time-out " << timeout << " ms";
        m_threads[entry.first] = new ZMModbusRTUClntThread(p, *this, timeout, m_intervals, this);
    }
    // Threads start only after m_threads is complete, because OnCommandFailed() looks the other
    // port up there without a lock. Only listeners registered by now learn that a port has no
    // running thread.
    for (auto& entry : m_threads) {
        if (!zm_thread_limit::Started(*entry.second))
            tellPort(entry.first, [&](ZMDeviceListener& listener) {
                listener.onPortWithoutThread(entry.first);
            });
    }
    return !m_threads.empty();
}

void ZMModbusRTUSingleton::stop()
{
    // All threads are told to quit before the first wait, so they wind down side by side and the
    // stop takes about as long as the slowest one. A QThread must have finished before it is
    // deleted.
    for (auto& entry : m_threads)
        entry.second->quit();
    for (auto& entry : m_threads) {
        entry.second->wait();
        delete entry.second;
    }
    m_threads.clear();
    for (auto& entry : m_ports) {
        std::lock_guard<std::mutex> lock(entry.second->writeMutex);
        // Writes still queued are dropped, so a later start() does not send old values to the
        // devices. The last values read are kept.
        entry.second->writeQueue.clear();
    }
}

// False means an unknown port or an address that no request covers, and value is then untouched.
// True says nothing about freshness: the caller has to look at the status.
bool ZMModbusRTUSingleton::GetRegister(const std::string& comPort, quint64 key, RegValue& value)
{
    ZMModbusRTUPort* p = port(comPort);
    if (!p)
        return false;
    std::lock_guard<std::mutex> lock(p->valuesMutex);
    const auto found = p->values.constFind(key);
    if (found == p->values.constEnd())
        return false;
    value = *found;
    return true;
}

bool ZMModbusRTUSingleton::GetPair(const std::string& comPort, quint64 firstKey, quint64 secondKey,
                                   RegValue& first, RegValue& second)
{
    ZMModbusRTUPort* p = port(comPort);
    if (!p)
        return false;
    // Both halves are copied under one lock, so no poll can store between them. With two separate
    // reads, a change from 0x0001FFFF to 0x00020000 could be seen as 0x00010000, which is 65536
    // instead of 131071 or 131072.
    std::lock_guard<std::mutex> lock(p->valuesMutex);
    const auto high = p->values.constFind(firstKey);
    const auto low = p->values.constFind(secondKey);
    if (high == p->values.constEnd() || low == p->values.constEnd())
        return false;
    first = *high;
    second = *low;
    return true;
}

// Sums up the device's values on one port: their common status when they agree, 3 when they
// differ. An unknown port gives 0.
int ZMModbusRTUSingleton::GetErrors(const std::string& comPort, quint16 deviceId)
{
    ZMModbusRTUPort* p = port(comPort);
    if (!p)
        return 0;
    bool seen[3] = {false, false, false};
    bool polled = false;
    {
        std::lock_guard<std::mutex> lock(p->valuesMutex);
        for (auto it = p->values.constBegin(); it != p->values.constEnd(); ++it)
            if (KeyDevice(it.key()) == deviceId) {
                polled = true;
                // A status outside 0 to 2 is counted as the nearest one, which keeps the index
                // within seen.
                seen[std::clamp(it->status, 0, 2)] = true;
            }
        // Nothing of the device is read (it has only outputs): it delivers while its port is open
        // and it has not stopped answering there.
        if (!polled)
            return p->open && p->failedDevices.count(deviceId) == 0 ? Read : NotRead;
    }
    // Statuses 0, 0 and 1 set two flags and give 3; statuses 2 and 2 set one flag and give 2.
    const int kinds = seen[0] + seen[1] + seen[2];
    if (kinds > 1)
        return 3;
    return seen[1] ? 1 : seen[2] ? 2 : 0;
}

bool ZMModbusRTUSingleton::isWorking(const std::string& comPort, quint16 deviceId) const
{
    ZMModbusRTUPort* p = port(comPort);
    if (!p || !p->open || !m_threads.count(comPort))
        return false;
    // failedDevices shares the mutex of the values, and that mutex is not recursive: a caller must
    // not hold it here. GetErrors(), which does hold it, makes its own check instead.
    std::lock_guard<std::mutex> lock(p->valuesMutex);
    return p->failedDevices.count(deviceId) == 0;
}

// Keeps at most one waiting command per owner and key. False only for an unknown port.
bool ZMModbusRTUSingleton::append(const std::string& comPort, const ZMWriteCommand& command,
                                  bool newest)
{
    ZMModbusRTUPort* p = port(comPort);
    if (!p)
        return false;
    std::lock_guard<std::mutex> lock(p->writeMutex);
    // A value asked for every cycle, faster than the line carries it, does not pile up: the
    // device gets the last one after one exchange instead of after every one before it.
    for (ZMWriteCommand& queued : p->writeQueue)
        if (queued.owner == command.owner && queued.key == command.key) {
            // The new value takes over the old one's place in the queue. With newest false the
            // command was moved from the other port and is older than the one waiting: if 9 waits
            // and 7 is moved here, 9 stays and 7 is dropped.
            if (newest)
                queued = command;
            return true;
        }
    p->writeQueue.append(command);
    return true;
}

// Prefers the first port and takes the second only when the device does not work on the first.
// False when it works on neither.
bool ZMModbusRTUSingleton::queueWrite(const std::string& comPort1, const std::string& comPort2,
                                      ZMWriteCommand command)
{
    const std::string other2 = comPort2 == comPort1 ? std::string() : comPort2;
    if (isWorking(comPort1, command.deviceId)) {
        // Leaves OnCommandFailed() one other way to the device. It is empty when both names are
        // the same, since a second try would use the same line.
        command.otherPort = other2;
        return append(comPort1, command, true);
    }
    if (!other2.empty() && isWorking(other2, command.deviceId)) {
        // The first port was just found not working, so a failure on the second is final and the
        // command does not bounce back.
        command.otherPort.clear();
        return append(other2, command, true);
    }
    return false;
}

// Meant to be called again with the same value until it is settled: the first call queues the
// write, later ones report its course without queueing it twice.
ZMWriteOutcome ZMModbusRTUSingleton::requestWrite(const std::string& comPort1,
                                                  const std::string& comPort2, quint64 key,
                                                  const QModbusDataUnit& unit, quint16 deviceId)
{
    // The separator keeps different pairs of names apart: without it, "A" with "BC" and "AB" with
    // "C" would be one owner.
    const std::string owner = comPort1 + '\n' + comPort2;
    const auto now = std::chrono::steady_clock::now();
    // Held until the new record is stored. Otherwise a fast port could report the write done
    // before its record exists, and the record would then stay InFlight. The queue's mutex is
    // taken inside this one, so code holding a queue's mutex must not ask for this one.
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find({owner, key});
    if (found != m_writes.end() && found->second.values == unit.values()) {
        WriteCourse& course = found->second;
        // Success is reported once and then forgotten, so asking for the same value after that
        // sends it again.
        if (course.outcome == ZMWriteOutcome::Taken) {
            m_writes.erase(found);
            return ZMWriteOutcome::Taken;
        }
        if (course.outcome == ZMWriteOutcome::InFlight ||
            course.outcome == ZMWriteOutcome::Unconfirmed)
            return course.outcome;
        // A refused value rests for the interval: with 5000 ms, a call after 4 s returns Refused
        // and one after 5 s sends it again. A write not delivered has code 0 and is tried again at
        // the next call.
        if (course.exceptionCode != 0 &&
            now - course.givenUpAt < std::chrono::milliseconds(m_intervals.refusedWriteRetry))
            return ZMWriteOutcome::Refused;
    }
    // A new value, or one given up: it goes out (again), behind any older value of the key.
    const bool queued = queueWrite(comPort1, comPort2, {unit, deviceId, key, std::string(), owner});
    // Replaces the record of any older value. Reports about that value no longer match and leave
    // the new record alone.
    WriteCourse& course = m_writes[{owner, key}];
    course.values = unit.values();
    course.outcome = queued ? ZMWriteOutcome::InFlight : ZMWriteOutcome::NotDelivered;
    course.exceptionCode = 0;
    course.givenUpAt = now;
    return course.outcome;
}

// Only marks the record; the next requestWrite() of the same value returns Taken and removes it.
void ZMModbusRTUSingleton::OnCommandDone(const ZMWriteCommand& command)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find({command.owner, command.key});
    // An older value of the key confirmed after a newer one was asked for is not the newer one.
    if (found != m_writes.end() && found->second.values == command.unit.values() &&
        found->second.outcome == ZMWriteOutcome::InFlight)
        found->second.outcome = ZMWriteOutcome::Taken;
}

// The device may have carried the write out although no confirmation came, so unlike an
// undelivered one it is not moved to the other port.
void ZMModbusRTUSingleton::OnCommandUnanswered(const std::string& comPort,
                                               const ZMWriteCommand& command,
                                               const std::string& why)
{
    ZMModbusRTUPort* p = port(comPort);
    zm_file_logger::Log(zm_file_logger::ERROR, p ? p->logFile : std::string())
        << comPort << ": Error: write of " << command.unit.valueCount() << " at "
        << command.unit.startAddress() << " of device " << command.deviceId << " not confirmed ("
        << why << "), not sent again";
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find({command.owner, command.key});
    // If 5 was sent and 8 asked for before the report on 5 arrives, the record holds 8 and must
    // stay InFlight. The failure of 5 is still logged.
    if (found == m_writes.end() || found->second.values != command.unit.values() ||
        found->second.outcome != ZMWriteOutcome::InFlight)
        return;
    found->second.outcome = ZMWriteOutcome::Unconfirmed;
    found->second.unanswered = why;
}

// Ends the Unconfirmed state: until this call requestWrite() keeps returning it for the same
// value, and afterwards sends the value anew. The port names must come in the same order as in
// requestWrite(), as they form the owner.
bool ZMModbusRTUSingleton::takeUnconfirmed(const std::string& comPort1, const std::string& comPort2,
                                           quint64 key, const QModbusDataUnit& unit,
                                           std::string& why)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find({comPort1 + '\n' + comPort2, key});
    if (found == m_writes.end() || found->second.values != unit.values() ||
        found->second.outcome != ZMWriteOutcome::Unconfirmed)
        return false;
    why = found->second.unanswered;
    m_writes.erase(found);
    return true;
}

// Leaves the record in place, so the code can be read repeatedly until the value is sent again. 0
// means that no refusal of these values is on record.
int ZMModbusRTUSingleton::writeRefusal(const std::string& comPort1, const std::string& comPort2,
                                       quint64 key, const QModbusDataUnit& unit)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find({comPort1 + '\n' + comPort2, key});
    if (found == m_writes.end() || found->second.values != unit.values() ||
        found->second.outcome != ZMWriteOutcome::Refused)
        return 0;
    return found->second.exceptionCode;
}

void ZMModbusRTUSingleton::noteWriteGivenUp(const ZMWriteCommand& command, int exceptionCode)
{
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find({command.owner, command.key});
    if (found == m_writes.end() || found->second.values != command.unit.values() ||
        found->second.outcome != ZMWriteOutcome::InFlight)
        return;
    found->second.outcome =
        exceptionCode != 0 ? ZMWriteOutcome::Refused : ZMWriteOutcome::NotDelivered;
    found->second.exceptionCode = exceptionCode;
    // The rest after a refusal counts from the refusal itself, not from the time the write was
    // asked for.
    found->second.givenUpAt = std::chrono::steady_clock::now();
}

void ZMModbusRTUSingleton::OnCommandFailed(const std::string& comPort,
                                           const ZMWriteCommand& command, int exceptionCode)
{
    ZMModbusRTUPort* p = port(comPort);
    const std::string logFile = p ? p->logFile : std::string();
    const std::string what = "write of " + std::to_string(command.unit.valueCount()) + " at " +
                             std::to_string(command.unit.startAddress()) + " of device " +
                             std::to_string(command.deviceId);
    // A refusal is the device's own answer, so it was reached and the other port is not tried.
    if (exceptionCode != 0) {
        zm_file_logger::Log(zm_file_logger::ERROR, logFile)
            << comPort << ": Error: " << what << " refused by the device with "
            << zmmodbus::ExceptionText(exceptionCode).toStdString();
        noteWriteGivenUp(command, exceptionCode);
        return;
    }
    if (!command.otherPort.empty() && isWorking(command.otherPort, command.deviceId)) {
        zm_file_logger::Log(zm_file_logger::INFO, logFile)
            << comPort << ": " << what << " not delivered, sent on " << command.otherPort;
        ZMWriteCommand moved = command;
        // A command changes ports at most once: failing there too, it finds no other port and is
        // dropped. Its record stays InFlight during the move, so requestWrite() does not queue the
        // value again.
        moved.otherPort.clear();
        append(command.otherPort, moved, false);
        return;
    }
    zm_file_logger::Log(zm_file_logger::ERROR, logFile)
        << comPort << ": Error: " << what << " not delivered, dropped";
    noteWriteGivenUp(command, 0);
}

// One listener may be registered for several ports and devices. An empty name is ignored, so a
// driver without a second port need not check. The listener stays owned by the caller.
void ZMModbusRTUSingleton::addListener(const std::string& comPort, quint16 deviceId,
                                       ZMDeviceListener* listener)
{
    if (comPort.empty())
        return;
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    m_listeners.emplace(std::make_pair(comPort, deviceId), listener);
}

// Must be called before the listener is deleted. Callbacks run under the same mutex, so once this
// returns none is running or will come, and for the same reason a listener must not add or remove
// listeners from within a callback.
void ZMModbusRTUSingleton::removeListener(ZMDeviceListener* listener)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    for (auto it = m_listeners.begin(); it != m_listeners.end();)
        it = it->second == listener ? m_listeners.erase(it) : std::next(it);
}

// Runs the callbacks on the calling thread with the listeners locked, so a slow one holds up
// reports from the other ports too.
void ZMModbusRTUSingleton::deviceAnswering(const std::string& comPort, quint16 deviceId,
                                           ZMTroubleHold::Tell tell, const std::string& why,
                                           unsigned badAnswers)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    const auto range = m_listeners.equal_range(std::make_pair(comPort, deviceId));
    for (auto it = range.first; it != range.second; ++it)
        it->second->onDeviceAnswering(comPort, deviceId, tell, why, badAnswers);
}

void ZMModbusRTUSingleton::tellPort(const std::string& comPort,
                                    const std::function<void(ZMDeviceListener&)>& tell)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    std::set<ZMDeviceListener*> told;
    // A listener registered for devices 1 and 2 of the port has two entries but is told once: the
    // second insert into told fails.
    for (const auto& entry : m_listeners)
        if (entry.first.first == comPort && told.insert(entry.second).second)
            tell(*entry.second);
}

// Reaches only the listeners of the given device, although the callback names just the port;
// portFault() reaches all listeners of the port.
void ZMModbusRTUSingleton::lineFault(const std::string& comPort, quint16 deviceId,
                                     ZMTroubleHold::Tell tell, const std::string& why,
                                     unsigned badAnswers)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    const auto range = m_listeners.equal_range(std::make_pair(comPort, deviceId));
    for (auto it = range.first; it != range.second; ++it)
        it->second->onLineFault(comPort, tell, why, badAnswers);
}

void ZMModbusRTUSingleton::portFault(const std::string& comPort, ZMTroubleHold::Tell tell,
                                     const std::string& why, unsigned failures)
{
    tellPort(comPort, [&](ZMDeviceListener& listener) {
        listener.onPortFault(comPort, tell, why, failures);
    });
}

void ZMModbusRTUSingleton::blockRefused(const std::string& comPort, quint16 deviceId,
                                        const QModbusDataUnit& block, ZMTroubleHold::Tell tell,
                                        int exceptionCode, unsigned badAnswers)
{
    std::lock_guard<std::mutex> lock(m_listenersMutex);
    const auto range = m_listeners.equal_range(std::make_pair(comPort, deviceId));
    for (auto it = range.first; it != range.second; ++it)
        it->second->onBlockRefused(comPort, deviceId, block, tell, exceptionCode, badAnswers);
}

// Returns the list by value, empty for an unknown port or device. It takes no lock, so it must not
// run alongside addDriver().
QList<QModbusDataUnit> ZMModbusRTUSingleton::requests(const std::string& comPort,
                                                      quint16 deviceId) const
{
    ZMModbusRTUPort* p = port(comPort);
    if (!p)
        return {};
    const auto found = p->requests.find(deviceId);
    return found == p->requests.end() ? QList<QModbusDataUnit>() : found->second;
}
