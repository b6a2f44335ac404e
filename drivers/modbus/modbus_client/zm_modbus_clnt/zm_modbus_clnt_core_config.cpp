// The configuration of the Modbus TCP master object: the "Parameters" attributes, the names of
// the two log files, the "ModbusDataUnits" registers and the planned read requests.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_core.h"

#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "drivers/modbus/modbus_common/zm_modbus_request_plan.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "zm_common/zm_dotted_address.h"
#include "zm_common/zm_file_logger.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

using boost::property_tree::ptree;

namespace {

const char kLogBaseName[] = "libzm_modbus_clnt.so";

// How many log files each IP address has been given in this process; it numbers the files of
// drivers (and connections) that share an address.
std::mutex g_logCountMutex;
std::map<std::string, int> g_logCount;

// The attribute as a whole decimal number, read with "." whatever the locale.
std::optional<double> numberAttribute(const ptree& attributes, const char* key)
{
    const auto text = attributes.get_optional<std::string>(key);
    if (!text)
        return std::nullopt;
    const std::string number = zm_modbus::Trimmed(*text);
    double value = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value);
    if (number.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "_<address>_(<k>)" with "." and blanks as "_", k counting the address's earlier log files.
std::string logSuffix(const std::string& address)
{
    int number = 0;
    {
        std::lock_guard<std::mutex> lock(g_logCountMutex);
        number = g_logCount[address]++;
    }
    return "_" + address + "_(" + std::to_string(number) + ")";
}

std::string logFileName(const std::string& logDir, const std::string& address)
{
    std::string name = kLogBaseName + logSuffix(address);
    for (char& c : name)
        if (c == '.' || c == ' ')
            c = '_';
    return logDir + name + ".log";
}

} // namespace

void ZMModbusClntCore::ClearLogCount()
{
    std::lock_guard<std::mutex> lock(g_logCountMutex);
    g_logCount.clear();
}

void ZMModbusClntCore::logBoth(int level, const std::string& text) const
{
    const auto logLevel = static_cast<zm_file_logger::ENLogLevel>(level);
    zm_file_logger::Log(logLevel, m_logFile1) << text;
    zm_file_logger::Log(logLevel, m_logFile2) << text;
}

bool ZMModbusClntCore::addConnection(std::string parameters)
{
    onMessage("zm_modbus_clnt: params: \n" + parameters);
    m_requests.clear();
    m_registersConfigured = false;
    ptree tree;
    try {
        std::istringstream in(parameters);
        boost::property_tree::read_xml(in, tree);
    } catch (const boost::property_tree::xml_parser_error&) {
        // A damaged text configures nothing; the host's thread must not meet the exception.
        m_logFile1.clear();
        m_logFile2.clear();
        return false;
    }
    return parseConnectionParams(tree) && parseRegistersSet(tree);
}

bool ZMModbusClntCore::parseConnectionParams(const ptree& tree)
{
    m_logFile1.clear();
    m_logFile2.clear();
    if (m_logDir.empty())
        return false;
    const auto found = tree.get_child_optional("Parameters");
    if (!found || found->empty())
        return false;
    const ptree attributes = found->get_child("<xmlattr>", ptree());
    const auto address1 = attributes.get_optional<std::string>("IPAddress1");
    const auto address2 = attributes.get_optional<std::string>("IPAddress2");
    if (!address1 || !address2)
        return false;
    // The devices' addresses as the development environment showed them: the socket would read
    // 010 as eight and refuse 08, so each connects to the address's plain decimal form.
    m_params.ipAddress1 = Zm::DottedDecimalAddressText(QString::fromStdString(*address1));
    m_params.ipAddress2 = Zm::DottedDecimalAddressText(QString::fromStdString(*address2));
    if (m_params.ipAddress1.isEmpty() || m_params.ipAddress2.isEmpty())
        return false;
    m_logFile1 = logFileName(m_logDir, *address1);
    m_logFile2 = logFileName(m_logDir, *address2);
    logBoth(zm_file_logger::INFO, "Start session");

    // Absent or not a number: 0; negative: refused without a message.
    const auto word = [&attributes](const char* key, quint16& out) {
        const long long value = zm_modbus::IntegerAttribute(attributes, key).value_or(0);
        if (value < 0)
            return false;
        out = static_cast<quint16>(value & 0xFFFF);
        return true;
    };
    if (!word("Port1", m_params.port1) || !word("Port2", m_params.port2) ||
        !word("device_id", m_params.deviceId))
        return false;
    const long long floatOrder =
        zm_modbus::IntegerAttribute(attributes, "permutation_of_float").value_or(0);
    if (floatOrder < 0 || floatOrder > 3) {
        logBoth(zm_file_logger::ERROR,
                "Failed to read config xml with parsing permutation_of_float");
        return false;
    }
    m_params.permutationOfFloat = static_cast<quint8>(floatOrder);
    const long long intOrder = zm_modbus::IntegerAttribute(attributes, "permutation").value_or(0);
    if (intOrder < 0 || intOrder > 4) {
        logBoth(zm_file_logger::ERROR, "Failed to read config xml with parsing permutation_of_int");
        return false;
    }
    m_params.permutation = static_cast<quint8>(intOrder);
    const auto timeout = zm_modbus::IntegerAttribute(attributes, "timeout");
    if (!timeout || *timeout < 0) {
        logBoth(zm_file_logger::ERROR, "Failed to read config xml with parsing timeOUT_ms");
        return false;
    }
    m_params.timeout = static_cast<quint16>(*timeout & 0xFFFF);
    const auto pollCycle = numberAttribute(attributes, "poll_cycle");
    if (!pollCycle || *pollCycle < 0) {
        logBoth(zm_file_logger::ERROR, "Failed to read config xml with parsing pollTimer_ms");
        return false;
    }
    m_params.pollCycle =
        static_cast<quint16>(static_cast<long long>(std::fmod(*pollCycle * 1000.0, 65536.0)));
    // The driver's stored number of retries; without it the Modbus client keeps its default.
    const auto retries = zm_modbus::IntegerAttribute(attributes, "number_retries");
    if (retries) {
        if (*retries < 0 || *retries > 1000) {
            logBoth(zm_file_logger::ERROR, "Failed to read config xml with parsing number_retries");
            return false;
        }
        m_params.numberOfRetries = static_cast<int>(*retries);
    }
    return true;
}

void ZMModbusClntCore::addDataRegister(const ZMDataRegister& reg)
{
    Tables* tables =
        getCollectionByType(static_cast<QModbusDataUnit::RegisterType>(reg.registerType));
    if (!tables)
        return;
    const bool wide = reg.format == 1 || reg.format == 2;
    for (ZMRegisterTable& table : *tables) {
        table[static_cast<quint16>(reg.address)] = reg;
        // The second register of a wide value; there is no address beyond 65535.
        if (wide && reg.address < 0xFFFF) {
            ZMDataRegister next = reg;
            next.address = reg.address + 1;
            table[static_cast<quint16>(next.address)] = next;
        }
    }
}

bool ZMModbusClntCore::parseRegistersSet(const ptree& tree)
{
    for (Tables* tables : {&m_holdingRegisters, &m_inputRegisters, &m_coils, &m_discreteInputs})
        for (ZMRegisterTable& table : *tables)
            table.clear();
    const ptree units = tree.get_child("ModbusDataUnits", ptree());
    for (const auto& child : units) {
        if (child.first == "<xmlattr>" || child.first == "<xmlcomment>")
            continue;
        const ptree attributes = child.second.get_child("<xmlattr>", ptree());
        std::string refusal;
        const auto unit = zm_modbus::ParseDataUnit(attributes, refusal);
        if (!unit) {
            logBoth(zm_file_logger::ERROR, refusal);
            return false;
        }
        ZMDataRegister reg;
        reg.address = unit->address;
        reg.registerType = unit->type;
        reg.format = unit->format;
        reg.direction = unit->direction;
        addDataRegister(reg);
    }
    planRequests();
    return true;
}

void ZMModbusClntCore::planRequests()
{
    m_requests.clear();
    // A 32-bit value is read in one request, both of its halves from one answer; a register
    // only written is never asked for.
    const auto add = [this](const ZMRegisterTable& table, QModbusDataUnit::RegisterType type,
                            auto isWide) {
        zmmodbus::AddPolledRequests(table, type, m_params.maxRequestLength, m_params.maxSkipEmpty,
                                    m_requests, isWide);
    };
    add(m_holdingRegisters[0], QModbusDataUnit::HoldingRegisters, zmmodbus::BeginsPair());
    add(m_inputRegisters[0], QModbusDataUnit::InputRegisters, zmmodbus::BeginsPair());
    add(m_coils[0], QModbusDataUnit::Coils, zmmodbus::NoPairs());
    add(m_discreteInputs[0], QModbusDataUnit::DiscreteInputs, zmmodbus::NoPairs());
    // A driver that only writes still runs.
    m_registersConfigured = false;
    for (Tables* tables : {&m_holdingRegisters, &m_inputRegisters, &m_coils, &m_discreteInputs})
        m_registersConfigured = m_registersConfigured || !(*tables)[0].empty();
}
