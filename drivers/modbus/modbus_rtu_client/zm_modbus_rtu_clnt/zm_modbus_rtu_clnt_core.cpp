#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_core.h"

#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"

#include <type_traits>

using zmmodbusrtuclnt::ZM_IO;

ZMModbusRTUClntCore::~ZMModbusRTUClntCore()
{
    ZMModbusRTUSingleton::detach();
}

void ZMModbusRTUClntCore::destroy()
{
    delete this;
}

QModbusDataUnit::RegisterType ZMModbusRTUClntCore::registerTypeOf(unsigned code)
{
    switch (code) {
    case 0:
        return QModbusDataUnit::Coils;
    case 1:
        return QModbusDataUnit::DiscreteInputs;
    case 2:
        return QModbusDataUnit::InputRegisters;
    case 3:
        return QModbusDataUnit::HoldingRegisters;
    default:
        return QModbusDataUnit::Invalid;
    }
}

bool ZMModbusRTUClntCore::start()
{
    // Any object starts the ports of every driver that was configured, so one driver's failed
    // configuration never keeps the others from polling.
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    if (store)
        store->start();
    return m_configured;
}

void ZMModbusRTUClntCore::stop()
{
    if (ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance())
        store->stop();
}

// ---------------------------------------------------------------------------------------------
// Reading

bool ZMModbusRTUClntCore::lookup(const std::string& comPort, quint64 key, RegValue& value) const
{
    value = RegValue();
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    return store && store->GetRegister(comPort, key, value);
}

bool ZMModbusRTUClntCore::readPair(const ZM_IO& io, quint64 firstKey, quint64 secondKey,
                                   unsigned short format, double& value) const
{
    for (const std::string* port : {&io.comPort1, &io.comPort2}) {
        RegValue first;
        RegValue second;
        if (lookup(*port, firstKey, first) && lookup(*port, secondKey, second) &&
            first.status == Read && second.status == Read) {
            value = zmmodbus::PairValue(first.value, second.value, format, io.permutation,
                                        io.permutationFloat);
            return true;
        }
    }
    return false;
}

bool ZMModbusRTUClntCore::read(std::string, ZM_IO io, double& value, unsigned short format)
{
    const QModbusDataUnit::RegisterType type = registerTypeOf(io.type);
    if (!ZMModbusRTUSingleton::instance() || type == QModbusDataUnit::Invalid)
        return true;
    const quint64 key = RegisterKey(type, io.device, io.address);
    RegValue first;
    RegValue second;
    lookup(io.comPort1, key, first);
    const bool found2 = lookup(io.comPort2, key, second);
    if (type == QModbusDataUnit::Coils || type == QModbusDataUnit::DiscreteInputs) {
        if (first.status == Read)
            value = first.value != 0 ? 1.0 : 0.0;
        else if (found2 && second.status == Read)
            value = second.value != 0 ? 1.0 : 0.0;
        else if (first.status == second.status || (first.status == NotRead && !found2))
            value = 0.0;
        // Otherwise one port has not read it yet and the other failed: the host keeps its value.
        return true;
    }
    if (zmmodbus::IsWideFormat(format)) {
        const quint64 next = RegisterKey(type, io.device, static_cast<quint32>(io.address) + 1);
        if (!readPair(io, key, next, format, value))
            value = 0.0;
        return true;
    }
    if (first.status == Read)
        value = first.value;
    else if (second.status == Read)
        value = second.value;
    else
        value = 0.0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool ZMModbusRTUClntCore::write(std::string, ZM_IO io, double value, unsigned short format)
{
    // Read-only tables: nothing to send, and nothing the host could mend by trying again.
    if (io.type == 1 || io.type == 2)
        return true;
    const std::string port1 = isValidComPortName(io.comPort1) ? io.comPort1 : std::string();
    const std::string port2 = isValidComPortName(io.comPort2) ? io.comPort2 : std::string();
    if (port1.empty() && port2.empty())
        return true;
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    if (!store)
        return false;
    const QModbusDataUnit::RegisterType type =
        io.type == 3 ? QModbusDataUnit::HoldingRegisters : QModbusDataUnit::Coils;
    const QModbusDataUnit unit = zmmodbus::WriteUnit(
        type, io.address, value, format, m_params.permutation, m_params.permutationOfFloat);
    return store->queueWrite(port1, port2, RegisterKey(type, io.device, io.address), unit,
                             io.device);
}

// ---------------------------------------------------------------------------------------------
// Status

void ZMModbusRTUClntCore::fetchPortStates()
{
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    m_portState1 = store ? store->GetErrors(m_params.comPort1) : 0;
    m_portState2 = store ? store->GetErrors(m_params.comPort2) : 0;
}

bool ZMModbusRTUClntCore::get_failure(std::string, double& value)
{
    fetchPortStates();
    const auto down = [](int state) { return state == 0 || state == 1; };
    value = down(m_portState1) && down(m_portState2) ? 1.0 : 0.0;
    return true;
}

bool ZMModbusRTUClntCore::get_error(std::string, double& value)
{
    // Fetched here too: a driver may have an error variable without a failure variable.
    fetchPortStates();
    const auto down = [](int state) { return state == 0 || state == 1; };
    if (down(m_portState1) && down(m_portState2))
        value = 7.0;
    else if (m_portState1 != Read)
        value = 2.0;
    else
        value = m_portState2 != Read ? 4.0 : 0.0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Entry points

extern "C" ZM_PLUGIN_EXPORT zmmodbusrtuclnt::IZMModbusRTUClnt* Create(const std::string& directory)
{
    return new ZMModbusRTUClntCore(directory);
}

extern "C" ZM_PLUGIN_EXPORT void Destroy() {}

static_assert(std::is_same_v<decltype(Create), ZMModbusRTUClntCreate>,
              "Create must have the type the host binds it with");
