// The configuration of a Modbus RTU driver object: the log folder and files, the "Parameters"
// attributes, the "ModbusDataUnits" registers and the test-opening of the serial ports. Only a
// configuration that passes every check reaches the store; a refused one tells the host why. A
// port that is missing or busy is no fault of the configuration: it is polled once it opens.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_core.h"

#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_link.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"
#include "zm_common/process/zm_file_logger.h"
#include "zm_common/files/zm_writable_folder.h"

#include <QSerialPort>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

using boost::property_tree::ptree;

namespace {

// The file of a port's log lines: "libzm_modbus_clnt_so" and the port name with every ".",
// "/", "\" and blank as "_", so a port name never leaves the log folder.
std::string logFileName(const std::string& logDir, const std::string& port)
{
    std::string name = "libzm_modbus_clnt_so" + port;
    for (char& c : name)
        if (c == '.' || c == '/' || c == '\\' || c == ' ')
            c = '_';
    return logDir + name + ".log";
}

// A test-open of a configured port: whether it opened, and why not.
struct PortCheck
{
    bool opened = false;
    // It may open later (missing or busy now); a name that names no terminal, or line settings
    // the port refuses, stay wrong however often it is tried.
    bool mayOpen = false;
    std::string why;
};

PortCheck checkPort(const ZMSerialConfig& config)
{
    QSerialPort port;
    ApplySerialConfig(port, config);
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return {true, true, {}};
    }
    return {false, port.error() != QSerialPort::UnsupportedOperationError,
            port.errorString().toStdString()};
}

} // namespace

ZMModbusRTUClntCore::ZMModbusRTUClntCore(const std::string& directory)
{
    ZMModbusRTUSingleton::attach();
    if (directory.empty())
        return;
    // Beside the executables when that folder takes files, else in the user's state folder.
    const zm_folders::WritableFolder log =
        zm_folders::FindWritableFolder(directory, "LOG/MODBUS_RTU", zm_folders::FolderUse::Logs);
    if (log.path.empty())
        std::fprintf(stderr, "zm_modbus_rtu_clnt: no log: %s\n", log.why.c_str());
    m_logDir = log.path;
}

bool ZMModbusRTUClntCore::isValidComPortName(const std::string& name)
{
    return !name.empty() && name != "Not used";
}

void ZMModbusRTUClntCore::logBoth(int level, const std::string& text) const
{
    const auto logLevel = static_cast<zm_file_logger::ENLogLevel>(level);
    zm_file_logger::Log(logLevel, m_logFile1) << text;
    zm_file_logger::Log(logLevel, m_logFile2) << text;
}

bool ZMModbusRTUClntCore::refuse(const std::string& text, int port, int level)
{
    const auto logLevel = static_cast<zm_file_logger::ENLogLevel>(level);
    if (port != 2)
        zm_file_logger::Log(logLevel, m_logFile1) << text;
    if (port != 1)
        zm_file_logger::Log(logLevel, m_logFile2) << text;
    m_refusal = text;
    return false;
}

bool ZMModbusRTUClntCore::init(std::string parameters)
{
    m_configured = false;
    if (ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance())
        store->removeListener(this);
    m_refusal.clear();
    if (!configure(parameters)) {
        // The host goes on without this driver's values; it hears why once.
        if (zmmodbusrtuclnt::CallbackData* callback = m_callback)
            callback->onMessage("malfunction", "The configuration is refused (" + m_refusal +
                                                   "): its values are unreliable");
        return false;
    }
    m_configured = true;
    return true;
}

bool ZMModbusRTUClntCore::configure(const std::string& parameters)
{
    ptree tree;
    try {
        std::istringstream in(parameters);
        boost::property_tree::read_xml(in, tree);
    } catch (const boost::property_tree::xml_parser_error& error) {
        m_logFile1.clear();
        m_logFile2.clear();
        return refuse(std::string("not well-formed: ") + error.what());
    }
    ZMConnectionParameters params;
    std::map<std::string, ZMSerialConfig> ports;
    if (!parseConnectionParams(tree, params) || !parseRegistersSet(tree, params) ||
        !parseAndCheckComPorts(params, ports))
        return false;
    // All checks passed: only now does anything of this driver reach the store.
    // The store lives as long as any driver object: this one attached to it when it was made.
    ZMModbusRTUSingleton* store = ZMModbusRTUSingleton::instance();
    if (!store)
        return refuse("no register store");
    store->addDriver(params, ports, m_logFile1, m_logFile2);
    store->addListener(params.comPort1, params.deviceId, this);
    if (params.comPort2 != params.comPort1)
        store->addListener(params.comPort2, params.deviceId, this);
    m_params = params;
    return true;
}

bool ZMModbusRTUClntCore::parseConnectionParams(const ptree& tree, ZMConnectionParameters& params)
{
    m_logFile1.clear();
    m_logFile2.clear();
    const char* const noAttributes = "no \"Parameters\" attributes";
    const auto found = tree.get_child_optional("Parameters");
    if (!found)
        return refuse(noAttributes);
    const auto attributesFound = found->get_child_optional("<xmlattr>");
    if (!attributesFound || attributesFound->empty())
        return refuse(noAttributes);
    const ptree& attributes = *attributesFound;
    const std::string port1 = attributes.get<std::string>("com_port1", "");
    const std::string port2 = attributes.get<std::string>("com_port2", "");
    params.comPort1 = isValidComPortName(port1) ? port1 : std::string();
    params.comPort2 = isValidComPortName(port2) ? port2 : std::string();
    if (!m_logDir.empty()) {
        if (!params.comPort1.empty())
            m_logFile1 = logFileName(m_logDir, params.comPort1);
        if (!params.comPort2.empty())
            m_logFile2 = logFileName(m_logDir, params.comPort2);
    }
    logBoth(zm_file_logger::INFO, "Start session");

    const auto device = zm_modbus::IntegerAttribute(attributes, "device_id");
    // The unit's address travels in one byte: a wider one would reach another device.
    if (!device || *device < 1 || *device > 0xFF)
        return refuse("Error device number: " + std::to_string(device.value_or(0)));
    params.deviceId = static_cast<quint16>(*device);
    const std::string adding =
        "Adding device: " + std::to_string(params.deviceId) + " on COM port: ";
    zm_file_logger::Log(zm_file_logger::INFO, m_logFile1) << adding << params.comPort1;
    zm_file_logger::Log(zm_file_logger::INFO, m_logFile2) << adding << params.comPort2;

    const long long floatOrder =
        zm_modbus::IntegerAttribute(attributes, "permutation_of_float").value_or(0);
    if (floatOrder < 0 || floatOrder > 3)
        return refuse("Failed to read config xml with parsing permutation_of_float");
    params.permutationOfFloat = static_cast<quint8>(floatOrder);
    const long long intOrder = zm_modbus::IntegerAttribute(attributes, "permutation").value_or(0);
    if (intOrder < 0 || intOrder > 4)
        return refuse("Failed to read config xml with parsing permutation_of_int");
    params.permutation = static_cast<quint8>(intOrder);
    const auto timeout = zm_modbus::IntegerAttribute(attributes, "timeout");
    if (!timeout || *timeout < 0)
        return refuse("Failed to read config xml with parsing timeOUT_ms");
    std::string clamped;
    params.timeout = static_cast<int>(
        zm_modbus::BoundedTimeoutMs(*timeout, std::numeric_limits<int>::max(), clamped));
    if (!clamped.empty())
        logBoth(zm_file_logger::WARNING, clamped);

    // The line settings, port 1's then port 2's, each in its own log.
    struct LineSetting
    {
        const char* what;
        int port;
    };
    for (const LineSetting setting :
         {LineSetting{"speed", 1}, LineSetting{"speed", 2}, LineSetting{"bit_in_frame", 1},
          LineSetting{"bit_in_frame", 2}, LineSetting{"stop_bit", 1}, LineSetting{"stop_bit", 2}}) {
        const std::string key =
            "com_port" + std::to_string(setting.port) + "_" + std::string(setting.what);
        // A number past what its field holds would be cut to another speed or width.
        const long long most = std::string(setting.what) == "speed" ? 0xFFFFFFFFLL : 0xFFFFLL;
        const auto number = zm_modbus::IntegerAttribute(attributes, key);
        if (!number || *number < 0 || *number > most)
            return refuse("Failed to read config xml with parsing " + key, setting.port);
        const auto value = static_cast<quint32>(*number);
        const bool first = setting.port == 1;
        if (std::string(setting.what) == "speed")
            (first ? params.comPort1Speed : params.comPort2Speed) = value;
        else if (std::string(setting.what) == "bit_in_frame")
            (first ? params.comPort1BitInFrame : params.comPort2BitInFrame) =
                static_cast<quint16>(value);
        else
            (first ? params.comPort1StopBit : params.comPort2StopBit) = static_cast<quint16>(value);
    }
    for (int port = 1; port <= 2; ++port) {
        const std::string key = "com_port" + std::to_string(port) + "_parity";
        const std::string parity = attributes.get<std::string>(key, "");
        if (parity.empty())
            return refuse("Failed to read config xml with parsing " + key, port);
        (port == 1 ? params.comPort1Parity : params.comPort2Parity) = parity;
    }
    return true;
}

bool ZMModbusRTUClntCore::parseRegistersSet(const ptree& tree, ZMConnectionParameters& params)
{
    params.holdingRegisters.clear();
    params.inputRegisters.clear();
    params.coils.clear();
    params.discreteInputs.clear();
    const ptree units = tree.get_child("Parameters.ModbusDataUnits", ptree());
    for (const auto& child : units) {
        if (child.first == "<xmlattr>" || child.first == "<xmlcomment>")
            continue;
        const ptree attributes = child.second.get_child("<xmlattr>", ptree());
        std::string refusal;
        const auto unit = zm_modbus::ParseDataUnit(attributes, refusal);
        if (!unit)
            return refuse(refusal);
        const QModbusDataUnit::RegisterType type = unit->type;
        ZMDataRegister reg;
        reg.address = unit->address;
        reg.registerType = type;
        reg.format = unit->format;
        reg.direction = unit->direction;
        QMap<int, ZMDataRegister>& map =
            type == QModbusDataUnit::HoldingRegisters ? params.holdingRegisters
            : type == QModbusDataUnit::InputRegisters ? params.inputRegisters
            : type == QModbusDataUnit::Coils          ? params.coils
                                                      : params.discreteInputs;
        map[reg.address] = reg;
    }
    return true;
}

bool ZMModbusRTUClntCore::parseAndCheckComPorts(const ZMConnectionParameters& params,
                                                std::map<std::string, ZMSerialConfig>& ports)
{
    const auto configOf = [&params](int number) {
        ZMSerialConfig c;
        const bool first = number == 1;
        c.portNumber = number;
        c.name = first ? params.comPort1 : params.comPort2;
        c.baudRate = static_cast<int>(first ? params.comPort1Speed : params.comPort2Speed);
        c.dataBits = first ? params.comPort1BitInFrame : params.comPort2BitInFrame;
        c.stopBits = first ? params.comPort1StopBit : params.comPort2StopBit;
        c.parity = first ? params.comPort1Parity : params.comPort2Parity;
        c.timeout = params.timeout;
        return c;
    };
    if (!params.comPort1.empty())
        ports[params.comPort1] = configOf(1);
    if (!params.comPort2.empty() && params.comPort2 != params.comPort1)
        ports[params.comPort2] = configOf(2);
    for (const auto& entry : ports) {
        const int number = entry.second.portNumber;
        const std::string& logFile = number == 1 ? m_logFile1 : m_logFile2;
        zm_file_logger::Log(zm_file_logger::INFO, logFile)
            << "Checking COM port: " << entry.first << "...";
        // The port's own line, then why, for where to mend it. Like the rest of the check it is
        // information in the port's log; the host hears the refusal as a fault all the same.
        const std::string failed = "Error checking COM port: " + entry.first + ". Break. ";
        if (!IsParityName(entry.second.parity))
            return refuse(failed + "The parity \"" + entry.second.parity +
                              "\" is none of None, Even, Odd, Space, Mark.",
                          number, zm_file_logger::INFO);
        const PortCheck check = checkPort(entry.second);
        if (!check.mayOpen)
            return refuse(failed + check.why + ".", number, zm_file_logger::INFO);
        zm_file_logger::Log(zm_file_logger::INFO, logFile)
            << "Checking COM port: " << entry.first
            << (check.opened ? " - 0K."
                             : " - not open now (" + check.why + "); polled once it opens.");
    }
    return true;
}
