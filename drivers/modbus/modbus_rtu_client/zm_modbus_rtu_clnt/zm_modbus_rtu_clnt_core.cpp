/*
 * Answers one driver's reads, writes and status queries out of the register store shared by the
 * process, and turns that store's trouble reports into messages for the host. A read tries port 1
 * and then port 2, and hands a value on only if giveCopy accepts it; answerStamp later reports
 * from the record giveCopy left. A write is resolved by writeTarget, judged against its format and
 * only then queued in the store; writeRefused and writeUnconfirmed resolve it the same way, so
 * they ask about the same unit. The two status queries first refresh the port states that
 * deliversNothing judges. The store must still be attached during all of this, which is why the
 * destructor lets go of it last.
 */
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_core.h"

#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "drivers/modbus/modbus_common/zm_modbus_pdu.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"
#include "zm_common/process/zm_thread_limit.h"

#include <type_traits>

using zmmodbusrtuclnt::ZM_IO;

namespace {

// The device state (GetErrors) of part read, part not.
constexpr int kMixed = 3;

} // namespace

ZMModbusRTUClntCore::~ZMModbusRTUClntCore()
{
    // The listener goes first: port threads call it through the store, and after detach the store
    // may be gone with this object still on its list.
    if (ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance())
        store->removeListener(this);
    ZMModbusRTUSingleton::detach();
}

void ZMModbusRTUClntCore::destroy()
{
    // Create made the object with new in this library, so it is deleted here too, by the same
    // allocator. The host's pointer is dead once this returns.
    delete this;
}

bool ZMModbusRTUClntCore::start()
{
    // Any object starts the ports of every driver that was configured, so one driver's failed
    // configuration never keeps the others from polling.
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    if (store)
        store->start();
    // Speaks for this driver alone: after a refused configuration it is false, although the ports
    // of the other drivers were started just above.
    return m_configured;
}

void ZMModbusRTUClntCore::stop()
{
    // The call names no driver: it goes to the store that all driver objects share.
    if (ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance())
        store->stop();
}

// ---------------------------------------------------------------------------------------------
// Reading

bool ZMModbusRTUClntCore::lookup(const std::string& comPort, quint64 key, RegValue& value) const
{
    // Cleared first, so a caller never takes what an earlier lookup left in value for a found
    // register.
    value = RegValue();
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    return store && store->GetRegister(comPort, key, value);
}

// Keeps a register from stepping back when reads switch ports. Say port 1's copy was asked at 100
// ms and answered at 120, and was given. A port 2 copy asked at 110 and answered at 130 is
// rejected, since the device may have sampled it before port 1's; one asked at 140 passes. The
// answer time alone would not do, as 130 is later than 120.
bool ZMModbusRTUClntCore::giveCopy(quint64 key, const std::string& comPort, const RegValue& entry)
{
    const auto found = m_given.find(key);
    if (found != m_given.end()) {
        const GivenCopy& given = found->second;
        // The copy given last has to pass again, because the host may read several times between
        // two polls. Its own request went out before its own answer came in, so the time test
        // alone would reject it.
        const bool sameCopy = given.comPort == comPort && given.answered == entry.answered;
        if (!sameCopy && entry.asked < given.answered)
            return false; // possibly older than the value already given
    }
    // Recorded only on acceptance; a rejected copy must not move the mark that later copies are
    // measured against.
    m_given[key] = {comPort, entry.answered};
    return true;
}

// Both words must come from one port and one answer. If a counter goes from 65535 (words 0 and
// 0xFFFF) to 65536 (words 1 and 0), a new high word joined to an old low word would read 131071, a
// number it never had.
bool ZMModbusRTUClntCore::readPair(const ZM_IO& io, quint64 firstKey, quint64 secondKey,
                                   unsigned short format, double& value)
{
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    if (!store)
        return false;
    for (const std::string* port : {&io.comPort1, &io.comPort2}) {
        RegValue first;
        RegValue second;
        // giveCopy stands last because it records the copy as given; it may run only once nothing
        // else can turn the pair down. The pair is recorded under its first register's key, the
        // one answerStamp looks up.
        if (store->GetPair(*port, firstKey, secondKey, first, second) && first.status == Read &&
            second.status == Read && first.answer == second.answer &&
            giveCopy(firstKey, *port, first)) {
            value = zmmodbus::PairValue(first.value, second.value, format, io.permutation,
                                        io.permutationFloat);
            return true;
        }
    }
    return false;
}

bool ZMModbusRTUClntCore::read(std::string, ZM_IO io, double& value, unsigned short format)
{
    const QModbusDataUnit::RegisterType type = zm_modbus::RegisterTypeOfCode(io.type);
    if (type == QModbusDataUnit::Invalid)
        return false;
    const quint64 key = RegisterKey(type, io.device, io.address);
    const bool isBit = type == QModbusDataUnit::Coils || type == QModbusDataUnit::DiscreteInputs;
    // A wide format counts for registers only: a coil or discrete input stays one bit whatever
    // format the host passes.
    if (!isBit && zmmodbus::IsWideFormat(format)) {
        // Past the last address there is no second register (none is kept for 65536): register
        // 0 is another value, whose word would make a number the device never held.
        const quint64 next = RegisterKey(type, io.device, static_cast<quint32>(io.address) + 1);
        return readPair(io, key, next, format, value);
    }
    // Only a register whose last read on that port succeeded holds a value worth handing on.
    for (const std::string* port : {&io.comPort1, &io.comPort2}) {
        RegValue entry;
        // The same order matters here: giveCopy runs only for a copy whose last read succeeded,
        // since accepting it changes the record.
        if (lookup(*port, key, entry) && entry.status == Read && giveCopy(key, *port, entry)) {
            value = isBit ? (entry.value != 0 ? 1.0 : 0.0) : entry.value;
            return true;
        }
    }
    return false;
}

// False until a read has given a value of this register. For a 32-bit value the key of its first
// register is enough, as readPair files the pair under it.
bool ZMModbusRTUClntCore::answerStamp(std::string, ZM_IO io, std::uint64_t& stamp)
{
    const QModbusDataUnit::RegisterType type = zm_modbus::RegisterTypeOfCode(io.type);
    const auto found = m_given.find(RegisterKey(type, io.device, io.address));
    if (type == QModbusDataUnit::Invalid || found == m_given.end())
        return false;
    // Every answer of a port comes in at its own moment of the one clock of all ports.
    stamp = static_cast<std::uint64_t>(found->second.answered.time_since_epoch().count());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool ZMModbusRTUClntCore::write(std::string, ZM_IO io, double value, unsigned short format)
{
    // Read-only tables: nothing to send, and nothing the host could mend by trying again.
    if (io.type == 1 || io.type == 2)
        return true;
    // The target comes before the format check, which needs its key and register type. False here
    // leaves the value pending with the host.
    WriteTarget target;
    if (!writeTarget(io, value, format, target))
        return false;
    const quint64 key = target.key;
    // Has to come before the store is asked: for a value out of its format the unit is empty, and
    // nothing may be queued from it.
    if (refusedOutOfFormat(key, io, target.unit.registerType(), value, format))
        return false;
    // Not null here: writeTarget has already answered false if there is no store.
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    const ZMWriteOutcome outcome =
        store->requestWrite(target.port1, target.port2, key, target.unit, io.device);
    // The outcome says only that the device refused; the exception code for the message is fetched
    // from the store, and only in that case.
    noteWriteOutcome(key, io, outcome,
                     outcome == ZMWriteOutcome::Refused
                         ? store->writeRefusal(target.port1, target.port2, key, target.unit)
                         : 0);
    return outcome == ZMWriteOutcome::Taken;
}

// Asks without sending or telling anything. A value out of its format gives false, because it was
// never sent and so no device refused it.
bool ZMModbusRTUClntCore::writeRefused(std::string, ZM_IO io, double value, unsigned short format)
{
    WriteTarget target;
    if (io.type == 1 || io.type == 2 || !writeTarget(io, value, format, target) ||
        !zmmodbus::OutOfFormat(target.unit.registerType(), value, format).isEmpty())
        return false;
    return ZMModbusRTUSingleton::instance()->writeRefusal(target.port1, target.port2, target.key,
                                                          target.unit) != 0;
}

// Passes the same checks as writeRefused before the store is asked; when one of them fails, why is
// left untouched.
bool ZMModbusRTUClntCore::writeUnconfirmed(std::string, ZM_IO io, double value,
                                           unsigned short format, std::string& why)
{
    WriteTarget target;
    if (io.type == 1 || io.type == 2 || !writeTarget(io, value, format, target) ||
        !zmmodbus::OutOfFormat(target.unit.registerType(), value, format).isEmpty())
        return false;
    return ZMModbusRTUSingleton::instance()->takeUnconfirmed(target.port1, target.port2, target.key,
                                                             target.unit, why);
}

// Fills the key and the register type even for a value its format cannot hold, because write needs
// both to report that refusal. Such a value still gives true: false means only that no port or no
// store is there.
bool ZMModbusRTUClntCore::writeTarget(const ZM_IO& io, double value, unsigned short format,
                                      WriteTarget& target) const
{
    // An unusable name such as "Not used" becomes empty, so one test below covers both kinds of
    // missing port.
    target.port1 = isValidComPortName(io.comPort1) ? io.comPort1 : std::string();
    target.port2 = isValidComPortName(io.comPort2) ? io.comPort2 : std::string();
    // No port can carry it: pending, not done.
    if ((target.port1.empty() && target.port2.empty()) || !ZMModbusRTUSingleton::instance())
        return false;
    // Anything but 3 becomes a coil, so callers must turn the read-only types 1 and 2 away first,
    // as all three do.
    const QModbusDataUnit::RegisterType type =
        io.type == 3 ? QModbusDataUnit::HoldingRegisters : QModbusDataUnit::Coils;
    target.key = RegisterKey(type, io.device, io.address);
    // A value out of the format is never made into a unit: it would be wrapped.
    if (zmmodbus::OutOfFormat(type, value, format).isEmpty())
        target.unit = zmmodbus::WriteUnit(type, io.address, value, format, m_params.permutation,
                                          m_params.permutationOfFloat);
    else
        target.unit = QModbusDataUnit(type);
    return true;
}

// The host repeats a pending value, so the reason told last is kept per register to hold back
// repeats. The reason names the value: -1 asked ten times gives one message, a following -2 gives
// another. A value that fits erases the reason, and -1 would then be told anew.
bool ZMModbusRTUClntCore::refusedOutOfFormat(quint64 key, const ZM_IO& io,
                                             QModbusDataUnit::RegisterType type, double value,
                                             unsigned short format)
{
    const std::string why = zmmodbus::OutOfFormat(type, value, format).toStdString();
    if (why.empty()) {
        m_outOfFormat.erase(key);
        return false;
    }
    // A register not refused before gets an empty text here, which differs from any reason, so its
    // first refusal is told.
    std::string& told = m_outOfFormat[key];
    zmmodbusrtuclnt::CallbackData* callback = m_callback;
    if (told != why && callback)
        callback->onMessage("malfunction", "Device " + std::to_string(io.device) +
                                               (io.type == 0 ? " coil " : " register ") +
                                               std::to_string(io.address) +
                                               ": write refused as out of range: " + why +
                                               "; it is not sent");
    told = why;
    return true;
}

// Speaks only when a register changes sides: insert reports true for the first refusal alone, and
// erase finds something only if a refusal was noted before. Outcomes other than Refused and Taken
// leave the set as it is, so a retry under way neither ends nor repeats a refusal. The set is kept
// up without a callback too; a refusal noted then is not told later.
void ZMModbusRTUClntCore::noteWriteOutcome(quint64 key, const ZM_IO& io, ZMWriteOutcome outcome,
                                           int exceptionCode)
{
    const char* category = nullptr;
    if (outcome == ZMWriteOutcome::Refused && m_refusedWrites.insert(key).second)
        category = "malfunction";
    else if (outcome == ZMWriteOutcome::Taken && m_refusedWrites.erase(key) > 0)
        category = "normal";
    zmmodbusrtuclnt::CallbackData* callback = m_callback;
    if (!category || !callback)
        return;
    const std::string what = "Device " + std::to_string(io.device) +
                             (io.type == 0 ? " coil " : " register ") + std::to_string(io.address);
    callback->onMessage(category,
                        what + (outcome == ZMWriteOutcome::Refused
                                    ? ": write refused by the device with " +
                                          zmmodbus::ExceptionText(exceptionCode).toStdString()
                                    : std::string(": write taken again")));
}

// ---------------------------------------------------------------------------------------------
// Status

void ZMModbusRTUClntCore::fetchDeviceStates()
{
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    // An empty name or a refused configuration counts as a port not used, so a driver that is not
    // configured reports failure 1 and error 7. A missing store gives 0, the state of a device
    // with nothing read yet.
    const auto stateOn = [&](const std::string& port) {
        if (port.empty() || !m_configured)
            return kPortNotUsed;
        return store ? store->GetErrors(port, m_params.deviceId) : 0;
    };
    m_deviceState1 = stateOn(m_params.comPort1);
    // Port 2 naming port 1 again is the same line, polled once: not a second port.
    m_deviceState2 =
        m_params.comPort2 == m_params.comPort1 ? kPortNotUsed : stateOn(m_params.comPort2);
}

// Judges the states fetched last, so fetchDeviceStates must run before it. A port in a mixed state
// still delivers, and a port not used never does.
bool ZMModbusRTUClntCore::deliversNothing() const
{
    const auto delivers = [](int state) { return state == Read || state == kMixed; };
    return !delivers(m_deviceState1) && !delivers(m_deviceState2);
}

bool ZMModbusRTUClntCore::get_failure(std::string, double& value)
{
    fetchDeviceStates();
    value = deliversNothing() ? 1.0 : 0.0;
    return true;
}

// One number stands for both ports, so the order of the tests decides. With port 1 mixed (3) and
// port 2 failed (1) the device still delivers and the value is 2, which hides port 2's trouble; 4
// appears only when port 1 is fully read or not used. Port 1 failed as the only port gives 7, not
// 2.
bool ZMModbusRTUClntCore::get_error(std::string, double& value)
{
    // Fetched here too: a driver may have an error variable without a failure variable.
    fetchDeviceStates();
    const bool short1 = m_deviceState1 != kPortNotUsed && m_deviceState1 != Read;
    const bool short2 = m_deviceState2 != kPortNotUsed && m_deviceState2 != Read;
    if (deliversNothing())
        value = 7.0;
    else if (short1)
        value = 2.0;
    else
        value = short2 ? 4.0 : 0.0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Messages

void ZMModbusRTUClntCore::setCallback(zmmodbusrtuclnt::CallbackData* callback)
{
    m_callback = callback;
}

// Callers build the text of the fault and that of its end beforehand, and tell decides which one
// is used, if any.
void ZMModbusRTUClntCore::tellOperator(Tell tell, const std::string& fault, const std::string& back,
                                       unsigned badAnswers) const
{
    // Read once into a local: this runs on port threads while the host's thread may set another
    // callback, and the pointer tested must be the one called.
    zmmodbusrtuclnt::CallbackData* callback = m_callback;
    if (!callback)
        return;
    const ZMTroubleHold::Told told = ZMTroubleHold::Telling(tell, fault, back, badAnswers);
    // An empty category means there is nothing to say at this point of the trouble.
    if (*told.category)
        callback->onMessage(told.category, told.text);
}

void ZMModbusRTUClntCore::onDeviceAnswering(const std::string& comPort, quint16 device, Tell tell,
                                            const std::string& why, unsigned badAnswers)
{
    const std::string subject = "Device " + std::to_string(device);
    tellOperator(tell, subject + " does not answer on " + comPort + ": " + why,
                 subject + " answers again on " + comPort, badAnswers);
}

void ZMModbusRTUClntCore::onLineFault(const std::string& comPort, Tell tell, const std::string& why,
                                      unsigned badAnswers)
{
    tellOperator(tell, "Answers on " + comPort + " do not fit their requests: " + why,
                 "Answers on " + comPort + " fit their requests again", badAnswers);
}

void ZMModbusRTUClntCore::onPortFault(const std::string& comPort, Tell tell, const std::string& why,
                                      unsigned badAnswers)
{
    tellOperator(tell,
                 "Port " + comPort + " " + why +
                     ": polled once it opens; its values are unreliable meanwhile",
                 "Port " + comPort + " is open again", badAnswers);
}

// Goes straight to the callback instead of through tellOperator: this trouble has no end to
// announce, as the message asks for a new start of the project.
void ZMModbusRTUClntCore::onPortWithoutThread(const std::string& comPort)
{
    if (zmmodbusrtuclnt::CallbackData* callback = m_callback)
        callback->onMessage("malfunction",
                            "Port " + comPort +
                                " is not polled: no thread could be made for it, so its values "
                                "are unreliable. " +
                                zm_thread_limit::Mend().toStdString() +
                                ", then start the project again.");
}

void ZMModbusRTUClntCore::onBlockRefused(const std::string& comPort, quint16 device,
                                         const QModbusDataUnit& block, Tell tell, int exceptionCode,
                                         unsigned badAnswers)
{
    const std::string subject = "Device " + std::to_string(device);
    // Shared by both texts, so the message that ends the trouble names the same function and
    // address as the one that began it.
    const std::string what = " function " + std::to_string(zmmodbus::FunctionCode(block, false)) +
                             " at address " + std::to_string(block.startAddress());
    tellOperator(tell,
                 subject + " refused" + what + " (" + std::to_string(block.valueCount()) +
                     " values) on " + comPort + " with " +
                     zmmodbus::ExceptionText(exceptionCode).toStdString() +
                     "; their values are unreliable",
                 subject + " answers" + what + " on " + comPort + " again", badAnswers);
}

// ---------------------------------------------------------------------------------------------
// Entry points

extern "C" ZM_PLUGIN_EXPORT zmmodbusrtuclnt::IZMModbusRTUClnt* Create(const std::string& directory)
{
    // The caller owns the object and gives it back through its destroy().
    return new ZMModbusRTUClntCore(directory);
}

// Nothing to release here: Create keeps no record of the objects it makes, and each goes by its
// own destroy().
extern "C" ZM_PLUGIN_EXPORT void Destroy() {}

// Not bound by the runtime: tests shorten the retries and the trouble records' hold of the
// register store made afterwards.
extern "C" ZM_PLUGIN_EXPORT void SetIntervals(int deviceRetryMs, int reopenMs,
                                              int refusedWriteRetryMs, int troubleHoldMs)
{
    // The four are passed by position and all are int, so two swapped ones would still compile.
    ZMModbusRTUIntervals::SetCurrent({deviceRetryMs, reopenMs, refusedWriteRetryMs, troubleHoldMs});
}

// A C export carries no parameter types, so a changed signature would still be found by name and
// then called wrongly; this stops it at build time.
static_assert(std::is_same_v<decltype(Create), ZMModbusRTUClntCreate>,
              "Create must have the type the host binds it with");
