// The configuration of the Modbus TCP master object: the "Parameters" attributes, the names of
// the two log files, the "ModbusDataUnits" registers and the planned read requests.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_core.h"

#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "drivers/modbus/modbus_common/zm_modbus_request_plan.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <tuple>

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
    m_refusal.clear();
    ptree tree;
    bool taken = false;
    try {
        std::istringstream in(parameters);
        boost::property_tree::read_xml(in, tree);
        taken = parseConnectionParams(tree) && parseRegistersSet(tree);
    } catch (const boost::property_tree::xml_parser_error&) {
        // A damaged text configures nothing; the host's thread must not meet the exception.
        m_logFile1.clear();
        m_logFile2.clear();
        m_refusal = "the parameters are no XML text";
    }
    // Nothing will be polled: said where the operator and the engineer look, not only in the
    // log files.
    if (!taken)
        onMessage(
            "malfunction: Modbus TCP configuration refused, nothing is asked of the devices: " +
            (m_refusal.empty() ? std::string("see the driver's log files") : m_refusal) +
            "; mend the driver's settings in the development environment");
    return taken;
}

bool ZMModbusClntCore::refuse(const std::string& why)
{
    logBoth(zm_file_logger::ERROR, why);
    m_refusal = why;
    return false;
}

bool ZMModbusClntCore::parseConnectionParams(const ptree& tree)
{
    m_logFile1.clear();
    m_logFile2.clear();
    if (m_logDir.empty())
        return refuse("the log folder of the driver cannot be made");
    const auto found = tree.get_child_optional("Parameters");
    if (!found || found->empty())
        return refuse("the parameters are missing");
    const ptree attributes = found->get_child("<xmlattr>", ptree());
    const auto address1 = attributes.get_optional<std::string>("IPAddress1");
    const auto address2 = attributes.get_optional<std::string>("IPAddress2");
    if (!address1 || !address2)
        return refuse("the IP addresses are missing");
    // The devices' addresses as the development environment showed them: the socket would read
    // 010 as eight and refuse 08, so each connects to the address's plain decimal form.
    m_params.ipAddress1 = Zm::DottedDecimalAddressText(QString::fromStdString(*address1));
    m_params.ipAddress2 = Zm::DottedDecimalAddressText(QString::fromStdString(*address2));
    for (const auto& [address, number] :
         {std::pair{&m_params.ipAddress1, 1}, std::pair{&m_params.ipAddress2, 2}})
        if (address->isEmpty())
            return refuse("IP address " + std::to_string(number) + " \"" +
                          (number == 1 ? *address1 : *address2) +
                          "\" is no IPv4 address in dotted form (a host name or an IPv6 address "
                          "is not taken)");
    m_logFile1 = logFileName(m_logDir, *address1);
    m_logFile2 = logFileName(m_logDir, *address2);
    logBoth(zm_file_logger::INFO, "Start session");

    // Absent or not a number: 0; negative, or beyond what its field in a frame holds (cut, it
    // would be another port or, in the one byte of the unit identifier, another device), refused.
    for (const auto& [key, out, highest] :
         {std::tuple<const char*, quint16*, long long>{"Port1", &m_params.port1, 0xFFFF},
          std::tuple<const char*, quint16*, long long>{"Port2", &m_params.port2, 0xFFFF},
          std::tuple<const char*, quint16*, long long>{"device_id", &m_params.deviceId, 0xFF}}) {
        const long long value = zm_modbus::IntegerAttribute(attributes, key).value_or(0);
        if (value < 0 || value > highest) {
            // Not in the log files, which a negative one has always left alone; the host hears.
            m_refusal = std::string(key) + " " + std::to_string(value) + " is beyond 0 to " +
                        std::to_string(highest);
            return false;
        }
        *out = static_cast<quint16>(value);
    }
    const long long floatOrder =
        zm_modbus::IntegerAttribute(attributes, "permutation_of_float").value_or(0);
    if (floatOrder < 0 || floatOrder > 3) {
        return refuse("Failed to read config xml with parsing permutation_of_float");
    }
    m_params.permutationOfFloat = static_cast<quint8>(floatOrder);
    const long long intOrder = zm_modbus::IntegerAttribute(attributes, "permutation").value_or(0);
    if (intOrder < 0 || intOrder > 4) {
        return refuse("Failed to read config xml with parsing permutation_of_int");
    }
    m_params.permutation = static_cast<quint8>(intOrder);
    const auto timeout = zm_modbus::IntegerAttribute(attributes, "timeout");
    if (!timeout || *timeout < 0) {
        return refuse("Failed to read config xml with parsing timeOUT_ms");
    }
    // Its low 16 bits, as the poll cycle's: the host hands only the waits of its list, the
    // longest 60000 ms.
    m_params.timeout = static_cast<quint16>(*timeout & 0xFFFF);
    const auto pollCycle = numberAttribute(attributes, "poll_cycle");
    if (!pollCycle || *pollCycle < 0) {
        return refuse("Failed to read config xml with parsing pollTimer_ms");
    }
    m_params.pollCycle =
        static_cast<quint16>(static_cast<long long>(std::fmod(*pollCycle * 1000.0, 65536.0)));
    // The driver's stored number of retries, however many; without it the Modbus client keeps
    // its default. A silent device is dropped by the supervision whatever the count.
    const auto retries = zm_modbus::IntegerAttribute(attributes, "number_retries");
    if (retries) {
        if (*retries < 0 || *retries > std::numeric_limits<int>::max()) {
            return refuse("Failed to read config xml with parsing number_retries");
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
            return refuse(refusal);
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
