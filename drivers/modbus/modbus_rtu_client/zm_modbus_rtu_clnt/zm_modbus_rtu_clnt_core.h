#pragma once

// The Modbus RTU driver object behind one Modbus RTU driver: configured once with the driver's
// configuration text, it hands its requests, ports and registers to the process-wide store
// (ZMModbusRTUSingleton) and serves the host's reads, writes and status queries from it. Reads
// prefer the value port 1 delivered and fall back to port 2's.
//
// A failed configuration affects only its own object: nothing of it reaches the store, its
// start answers false, and the other drivers poll as usual.
//
// Writes: write() answers true only when the value was queued on a port that is open and whose
// device answers; otherwise false, and the host sends the value again later.
//
// Thread: every interface call comes from the host's worker thread.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_types.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"

#include <QObject>

#include <boost/property_tree/ptree_fwd.hpp>

#include <map>
#include <string>

class ZMModbusRTUClntCore : public QObject, public zmmodbusrtuclnt::IZMModbusRTUClnt
{
    Q_OBJECT

public:
    explicit ZMModbusRTUClntCore(const std::string& directory);
    ~ZMModbusRTUClntCore() override;

    void destroy() override;
    bool init(std::string parameters) override;
    bool start() override;
    void stop() override;
    bool read(std::string name, zmmodbusrtuclnt::ZM_IO io, double& value,
              unsigned short format) override;
    bool write(std::string name, zmmodbusrtuclnt::ZM_IO io, double value,
               unsigned short format) override;
    bool get_error(std::string name, double& value) override;
    bool get_failure(std::string name, double& value) override;

    std::string getLogFile1() const { return m_logFile1; }
    std::string getLogFile2() const { return m_logFile2; }
    std::string getLogDir() const { return m_logDir; }

    // A port name that names a port: not empty and not "Not used".
    static bool isValidComPortName(const std::string& name);
    // The data unit register type of the host's type code (0 coils, 1 discrete inputs, 2 input
    // registers, 3 holding registers); Invalid for any other code.
    static QModbusDataUnit::RegisterType registerTypeOf(unsigned code);

private:
    // Configuration (zm_modbus_rtu_clnt_core_config.cpp).
    bool parseConnectionParams(const boost::property_tree::ptree& tree,
                               ZMConnectionParameters& params);
    bool parseRegistersSet(const boost::property_tree::ptree& tree, ZMConnectionParameters& params);
    bool parseAndCheckComPorts(const ZMConnectionParameters& params,
                               std::map<std::string, ZMSerialConfig>& ports);
    void logBoth(int level, const std::string& text) const;

    // The states (GetErrors) of both ports of the driver.
    void fetchPortStates();
    // One lookup on a port: status NotRead when nothing is found.
    bool lookup(const std::string& comPort, quint64 key, RegValue& value) const;
    bool readPair(const zmmodbusrtuclnt::ZM_IO& io, quint64 firstKey, quint64 secondKey,
                  unsigned short format, double& value) const;

    std::string m_logDir;
    std::string m_logFile1;
    std::string m_logFile2;
    ZMConnectionParameters m_params;
    bool m_configured = false; // the last init succeeded
    int m_portState1 = 0;
    int m_portState2 = 0;
};
