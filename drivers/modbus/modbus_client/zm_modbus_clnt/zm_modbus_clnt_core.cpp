#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_core.h"

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_thread.h"
#include "drivers/modbus/modbus_common/zm_modbus_byte_order.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "zm_common/zm_file_logger.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>

using zmmodbusclnt::ZM_IO;

namespace {

void createFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error); // a failure shows as dropped log lines
}

} // namespace

ZMModbusClntCore::ZMModbusClntCore(const std::string& programDir)
{
    if (programDir.empty())
        return;
    std::string dir = programDir;
    if (dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    dir += "LOG/";
    std::replace(dir.begin(), dir.end(), '\\', '/');
    createFolder(dir);
    dir += "MODBUS_TCP/";
    createFolder(dir);
    m_logDir = dir;
}

ZMModbusClntCore::~ZMModbusClntCore()
{
    // The host stops the driver before it destroys it; a running thread must never be deleted.
    stop();
    ClearLogCount();
}

void ZMModbusClntCore::destroy()
{
    delete this;
}

void ZMModbusClntCore::onMessage(std::string text)
{
    if (m_pCallback)
        m_pCallback->onMessage(text);
}

void ZMModbusClntCore::setCallback(zmmodbusclnt::CallbackData* callback)
{
    m_pCallback = callback;
}

bool ZMModbusClntCore::start()
{
    onMessage("zm_modbus_clnt: function: \"start\"");
    if (m_requests.isEmpty() || m_threads[0] || m_threads[1])
        return false;
    // Both exist before either runs: each may hand lost writes to the other.
    for (int index = 0; index < 2; ++index) {
        auto* thread = new ZMModbusClntThread(index, m_params, m_requests, this);
        connect(thread, &ZMModbusClntThread::onUpdateValue, this, &ZMModbusClntCore::OnUpdateValue,
                Qt::DirectConnection);
        connect(thread, &ZMModbusClntThread::onValueSetUnreliable, this,
                &ZMModbusClntCore::OnValueSetUnreliable, Qt::DirectConnection);
        connect(thread, &ZMModbusClntThread::onConnectionMessage, this,
                &ZMModbusClntCore::OnConnectionMessage, Qt::DirectConnection);
        connect(thread, &ZMModbusClntThread::onWritesLost, this, &ZMModbusClntCore::OnWritesLost,
                Qt::DirectConnection);
        connect(thread, &ZMModbusClntThread::onWriteAnswered, this,
                &ZMModbusClntCore::OnWriteAnswered, Qt::DirectConnection);
        m_threads[static_cast<std::size_t>(index)] = thread;
    }
    for (ZMModbusClntThread* thread : m_threads)
        thread->start(QThread::InheritPriority);
    m_requests.clear();
    return true;
}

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
    std::lock_guard<std::mutex> lock(m_writesMutex);
    m_writes.clear();
}

QModbusDataUnit::RegisterType ZMModbusClntCore::IntToRegisterType(unsigned code)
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

bool ZMModbusClntCore::getRegisterRaw(int connection, QModbusDataUnit::RegisterType type,
                                      quint16 address, quint16& value, ZMRegisterQuality& status)
{
    Tables* tables = getCollectionByType(type);
    if (!tables)
        return false;
    const ZMRegisterTable& table = (*tables)[static_cast<std::size_t>(connection)];
    // The layout is fixed before the threads run; only the values change under the lock.
    const auto found = table.find(address);
    if (found == table.end())
        return false;
    std::shared_lock<std::shared_mutex> lock(m_valuesLocks[static_cast<std::size_t>(connection)]);
    value = found->second.value;
    status = found->second.status;
    return true;
}

bool ZMModbusClntCore::getBool(QModbusDataUnit::RegisterType type, quint16 address, double& value)
{
    for (int connection = 0; connection < 2; ++connection) {
        quint16 raw = 0;
        ZMRegisterQuality status = NoValue;
        if (getRegisterRaw(connection, type, address, raw, status) && status == Reliable) {
            value = raw != 0 ? 1.0 : 0.0;
            return true;
        }
    }
    value = 0.0;
    return true;
}

bool ZMModbusClntCore::getInt16(QModbusDataUnit::RegisterType type, quint16 address, double& value)
{
    quint16 raw[2] = {0, 0};
    ZMRegisterQuality status[2] = {NoValue, NoValue};
    bool present[2];
    for (int connection = 0; connection < 2; ++connection) {
        present[connection] =
            getRegisterRaw(connection, type, address, raw[connection], status[connection]);
        if (present[connection] && status[connection] == Reliable) {
            value = raw[connection];
            return true;
        }
    }
    if (present[0] && present[1] && status[0] == NoValue && status[1] == NoValue) {
        value = 0.0;
        return true;
    }
    // Both connections lost it: the host keeps the value it has.
    return false;
}

bool ZMModbusClntCore::getPair(QModbusDataUnit::RegisterType type, quint16 address, int order,
                               std::uint32_t& bits)
{
    const auto next = static_cast<quint16>(address + 1);
    for (int connection = 0; connection < 2; ++connection) {
        quint16 first = 0;
        quint16 second = 0;
        ZMRegisterQuality firstStatus = NoValue;
        ZMRegisterQuality secondStatus = NoValue;
        if (getRegisterRaw(connection, type, address, first, firstStatus) &&
            getRegisterRaw(connection, type, next, second, secondStatus) &&
            firstStatus == Reliable && secondStatus == Reliable) {
            bits = zmmodbus::JoinWords(first, second, order);
            return true;
        }
    }
    return false;
}

bool ZMModbusClntCore::read(std::string, ZM_IO io, double& value, int format)
{
    const QModbusDataUnit::RegisterType type = IntToRegisterType(io.type);
    const auto address = static_cast<quint16>(io.address & 0xFFFFu);
    switch (type) {
    case QModbusDataUnit::Coils:
    case QModbusDataUnit::DiscreteInputs:
        return getBool(type, address, value);
    case QModbusDataUnit::InputRegisters:
    case QModbusDataUnit::HoldingRegisters:
        break;
    default:
        return false;
    }
    if (format != 1 && format != 2)
        return getInt16(type, address, value);
    std::uint32_t bits = 0;
    if (!getPair(type, address, format == 2 ? m_params.permutationOfFloat : m_params.permutation,
                 bits)) {
        value = 0.0;
        return true;
    }
    value =
        format == 2 ? static_cast<double>(zmmodbus::BitsFloat(bits)) : static_cast<double>(bits);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

QModbusDataUnit ZMModbusClntCore::makeWriteRequest(ZM_IO io, double value, int format) const
{
    return zmmodbus::WriteUnit(IntToRegisterType(io.type), static_cast<int>(io.address & 0xFFFFu),
                               value, format, m_params.permutation, m_params.permutationOfFloat);
}

bool ZMModbusClntCore::queueWrite(const QModbusDataUnit& request, int skipThread)
{
    for (int index = 0; index < 2; ++index) {
        ZMModbusClntThread* thread = m_threads[static_cast<std::size_t>(index)];
        if (index != skipThread && thread && thread->isConnected() && thread->write(request))
            return true;
    }
    return false;
}

ZMModbusClntCore::WriteKey ZMModbusClntCore::KeyOf(const QModbusDataUnit& request)
{
    return {static_cast<int>(request.registerType()), request.startAddress()};
}

bool ZMModbusClntCore::SameWrite(const QModbusDataUnit& a, const QModbusDataUnit& b)
{
    return a.registerType() == b.registerType() && a.startAddress() == b.startAddress() &&
           a.values() == b.values();
}

bool ZMModbusClntCore::write(std::string, ZM_IO io, double value, int format)
{
    // Read-only tables: nothing to send, and nothing the host could mend by trying again.
    if (io.type == 1 || io.type == 2)
        return true;
    const QModbusDataUnit request = makeWriteRequest(io, value, format);
    std::lock_guard<std::mutex> lock(m_writesMutex);
    const auto found = m_writes.find(KeyOf(request));
    if (found != m_writes.end() && SameWrite(found->second.request, request)) {
        if (found->second.state == WriteState::Answered) {
            m_writes.erase(found);
            return true;
        }
        if (found->second.state == WriteState::Queued)
            return false;
    }
    // A new value, or one no connection could take before: it replaces what was there.
    if (queueWrite(request))
        m_writes[KeyOf(request)] = {request, WriteState::Queued};
    else if (found != m_writes.end())
        m_writes.erase(found);
    return false;
}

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
        const bool up = m_errorAsked && thread->isConnected();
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

bool ZMModbusClntCore::get_failure(std::string, double& value)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    value = (m_lastError & 1) ? 1.0 : 0.0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// From the connection threads

void ZMModbusClntCore::OnUpdateValue(int threadIndex, QModbusDataUnit::RegisterType regType,
                                     int startAddress, int registerIndex, quint16 value,
                                     const QDateTime& time)
{
    Tables* tables = getCollectionByType(regType);
    if (!tables || threadIndex < 0 || threadIndex > 1)
        return;
    ZMRegisterTable& table = (*tables)[static_cast<std::size_t>(threadIndex)];
    const int address = startAddress + registerIndex;
    if (address < 0 || address > 0xFFFF)
        return;
    const auto found = table.find(static_cast<quint16>(address));
    if (found == table.end())
        return;
    std::unique_lock<std::shared_mutex> lock(m_valuesLocks[static_cast<std::size_t>(threadIndex)]);
    found->second.value = value;
    found->second.timestamp = time;
    found->second.status = Reliable;
}

void ZMModbusClntCore::OnValueSetUnreliable(int threadIndex, QModbusDataUnit::RegisterType regType,
                                            int startAddress, int registersCount,
                                            const QDateTime& time)
{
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

// ---------------------------------------------------------------------------------------------
// Entry points

extern "C" ZM_PLUGIN_EXPORT zmmodbusclnt::IZMModbusClnt* Create(const std::string& programDir)
{
    return new ZMModbusClntCore(programDir);
}

extern "C" ZM_PLUGIN_EXPORT void Destroy() {}

static_assert(std::is_same_v<decltype(Create), ZMModbusClntCreate>,
              "Create must have the type the host binds it with");
