#pragma once

// The Modbus RTU driver object behind one Modbus RTU driver: configured once with the driver's
// configuration text, it hands its requests, ports and registers to the process-wide store
// (ZMModbusRTUSingleton) and serves the host's reads, writes and status queries from it.
//
// Reads: true only with a fresh answer of the driver's device: port 1's value when its last
// read of that register succeeded, else port 2's likewise; a 32-bit value needs both of its
// registers fresh from one answer on the same port (both are always planned into one request). Not
// read yet, no reply, an exception answer, a lost or unopened port, a port not used: false, and
// value is left as the host passed it, so the tag keeps its last value instead of a made-up zero.
// A value never goes back in time: the two ports poll apart, so the other port's copy may be
// older than the one a read gave last. A copy is given only when it is that same copy, or its
// request went out after that copy's answer came in; until then the read answers false.
//
// Status describes the driver's own device only, never the other devices polled on the same
// port. For each port the driver uses, the state of its device's registers there: 0 none read
// yet, 1 every last read failed, 2 every register read, 3 a mixture; a device with nothing to
// read (only outputs) is 2 while the port is open and the device has not stopped answering
// there, else 0. A port that is "Not used" (or names port 1 again) is left out.
//   get_failure: 1 when no used port is in state 2 or 3 (the device delivers nothing, or the
//                driver uses no port at all), else 0.
//   get_error:   7 when get_failure is 1; else 2 when port 1 is used and not in state 2; else
//                4 when port 2 is used and not in state 2; else 0.
// Both fetch the states anew.
//
// Messages: every driver on a port hears once when the port goes ("malfunction", "Port <port>
// does not open (No such file or directory): polled once it opens; its values are unreliable
// meanwhile", or "... is lost (...)..." for an adapter unplugged while running) and once when it
// has been open again for the hold ("normal", "Port <port> is open again: ..."); meanwhile it is
// tried again every two seconds. The host callback hears once per port when the driver's device
// stops answering on that open port ("malfunction": no reply) and once when it has answered
// again for the hold ("normal"); the text names the device, the port and why. A driver hears
// once when its line starts to carry answers its device caused that fit no request, or stray
// bytes nobody can be told to have caused ("malfunction", "Answers on <port> do not fit their
// requests: ..."), and once when, after a whole round went by without one, it has carried only
// fitting ones for the hold ("normal"); another device's wrong answers are not its trouble. A read
// the device refuses with an exception is told once per block and port ("malfunction", "Device 3
// refused function 3 at address 10 (2 values) on <port> with exception 2; ...") and once when the
// device has answered that block for the hold ("normal"). Each of these ends adds ": N bad answers
// meanwhile", the failures since its beginning; a trouble that comes back within the hold tells
// nothing new (ZMTroubleHold), while the values stay unreliable after each failed read as before.
// While a trouble lasts, its first good answer after a bad one and a bad answer that breaks such a
// run are told for the operator's notice only ("notice", ZMTroubleHold::kNotice): the end's text
// with " since hh:mm:ss" in place of the count ("Device 1 answers again on <port> since 12:00:03"),
// or the fault's text again. A write the device refuses is told once ("malfunction", naming the
// device, the register and the device's exception) and once when the device takes that
// register's write again ("normal"); writeRefused says so from the exception answer on.
//
// A failed configuration affects only its own object: nothing of it reaches the store, its
// start answers false, its reads answer false, and the other drivers poll as usual. The host
// callback (set before init) hears why once ("malfunction", "The configuration is refused
// (<reason>): its values are unreliable"). A configured port that is missing or busy is no
// failure (see Messages); one that names no terminal, or refuses the line settings, is.
//
// Writes: write() answers true only once the device confirmed the value. The first call queues
// it on a port that is open and whose device answers; later calls for the same value answer
// false while it travels and true once it was taken, so the host, which keeps a value pending
// and asks again, counts it written only then. A value no port could take, or the device did
// not answer, goes out again at the next call; one the device refused, 10 s after. A driver
// without ports answers false; a write to a read-only table answers true (nothing to send).
//
// Thread: every interface call comes from the host's worker thread, and so does the callback of a
// refused init; the listener's calls (onPortFault, onDeviceAnswering, ...) and so the other
// callbacks from the port threads.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_types.h"
#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_singleton.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"

#include <QObject>

#include <boost/property_tree/ptree_fwd.hpp>

#include <atomic>
#include <map>
#include <set>
#include <string>

class ZMModbusRTUClntCore : public QObject,
                            public zmmodbusrtuclnt::IZMModbusRTUClnt,
                            private ZMDeviceListener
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
    void setCallback(zmmodbusrtuclnt::CallbackData* callback) override;
    // The moment the answer behind the copy of the register read gave last came in.
    bool answerStamp(std::string name, zmmodbusrtuclnt::ZM_IO io, std::uint64_t& stamp) override;
    bool writeUnconfirmed(std::string name, zmmodbusrtuclnt::ZM_IO io, double value,
                          unsigned short format, std::string& why) override;
    bool writeRefused(std::string name, zmmodbusrtuclnt::ZM_IO io, double value,
                      unsigned short format) override;

    std::string getLogFile1() const { return m_logFile1; }
    std::string getLogFile2() const { return m_logFile2; }
    // What the last configuration that passed every check took of the "Parameters" attributes.
    const ZMConnectionParameters& connectionParameters() const { return m_params; }

    // A port name that names a port: not empty and not "Not used".
    static bool isValidComPortName(const std::string& name);

private:
    // Configuration (zm_modbus_rtu_clnt_core_config.cpp).
    bool parseConnectionParams(const boost::property_tree::ptree& tree,
                               ZMConnectionParameters& params);
    bool parseRegistersSet(const boost::property_tree::ptree& tree, ZMConnectionParameters& params);
    bool parseAndCheckComPorts(const ZMConnectionParameters& params,
                               std::map<std::string, ZMSerialConfig>& ports);
    // Everything init does but the refusal's message.
    bool configure(const std::string& parameters);
    void logBoth(int level, const std::string& text) const;
    // Logs text as the refusal of the configuration (port 1 or 2: in that port's log only, else
    // in both, at level, an ERROR unless given) and keeps it for the host's message; false.
    bool refuse(const std::string& text, int port = 0, int level = 1);

    void onDeviceAnswering(const std::string& comPort, quint16 device, Tell tell,
                           const std::string& why, unsigned badAnswers) override;
    void onLineFault(const std::string& comPort, Tell tell, const std::string& why,
                     unsigned badAnswers) override;
    void onPortFault(const std::string& comPort, Tell tell, const std::string& why,
                     unsigned badAnswers) override;
    void onPortWithoutThread(const std::string& comPort) override;
    void onBlockRefused(const std::string& comPort, quint16 device, const QModbusDataUnit& block,
                        Tell tell, int exceptionCode, unsigned badAnswers) override;
    // Hands the callback what tell says of a trouble (ZMTroubleHold::Telling).
    void tellOperator(Tell tell, const std::string& fault, const std::string& back,
                      unsigned badAnswers) const;

    // The states (GetErrors) of the driver's device on its ports; kPortNotUsed for a port the
    // driver does not use.
    void fetchDeviceStates();
    bool deliversNothing() const;
    // One message when a register's write is first refused (with the device's exception), one
    // when it is taken again.
    void noteWriteOutcome(quint64 key, const zmmodbusrtuclnt::ZM_IO& io, ZMWriteOutcome outcome,
                          int exceptionCode);
    // Where a write of value goes: the driver's ports, the register's key and the unit (empty
    // for a value its format cannot hold); false when no port can carry it.
    struct WriteTarget
    {
        std::string port1;
        std::string port2;
        quint64 key = 0;
        QModbusDataUnit unit;
    };
    bool writeTarget(const zmmodbusrtuclnt::ZM_IO& io, double value, unsigned short format,
                     WriteTarget& target) const;
    // One lookup on a port: status NotRead when nothing is found.
    bool lookup(const std::string& comPort, quint64 key, RegValue& value) const;
    bool readPair(const zmmodbusrtuclnt::ZM_IO& io, quint64 firstKey, quint64 secondKey,
                  unsigned short format, double& value);
    // Whether entry, read on comPort, is no older than the copy given last of the register at key
    // (see Reads above); when so, it becomes the copy given last.
    bool giveCopy(quint64 key, const std::string& comPort, const RegValue& entry);

    std::string m_logDir;
    std::string m_logFile1;
    std::string m_logFile2;
    ZMConnectionParameters m_params;
    bool m_configured = false; // the last init succeeded
    std::string m_refusal;     // why the last init failed
    static constexpr int kPortNotUsed = -1;
    int m_deviceState1 = kPortNotUsed;
    int m_deviceState2 = kPortNotUsed;
    std::atomic<zmmodbusrtuclnt::CallbackData*> m_callback{nullptr};
    // The registers whose last write the device refused, as told to the host (worker thread).
    std::set<quint64> m_refusedWrites;
    // A value the register's format cannot hold is refused, never sent wrapped: true then, with
    // the host told once per register and reason (worker thread).
    bool refusedOutOfFormat(quint64 key, const zmmodbusrtuclnt::ZM_IO& io,
                            QModbusDataUnit::RegisterType type, double value,
                            unsigned short format);
    std::map<quint64, std::string> m_outOfFormat; // the reason told last, per refused register
    // Per register read: the port and answer time of the copy a read gave last (worker thread).
    struct GivenCopy
    {
        std::string comPort;
        std::chrono::steady_clock::time_point answered;
    };
    std::map<quint64, GivenCopy> m_given;
};
