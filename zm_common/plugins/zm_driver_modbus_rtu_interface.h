#pragma once

// The Modbus RTU master plug-in (libzm_modbus_rtu_clnt.so). Each RTU driver has its own object,
// attached to one process-wide engine with a thread per serial port, shared by all RTU drivers:
// every driver hands its configuration with init, then the engine is started once and stopped
// once per run (by whichever object the host chooses), and every object is destroyed.
//
// Thread: every operation is called from the host's worker thread, one call at a time; the
// callback is called from the plug-in's port threads.
// Errors: operations report by their results; start and stop do nothing after a failed init,
// which tells its reason through the callback first. A port that is missing or busy fails no
// init: it is polled once it opens.
// A read answers false while the plug-in holds no fresh answer of the device for the register.

#include "zm_common/plugins/zm_plugin_export.h"

#include <cstdint>
#include <string>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMModbusRTUClientPlugin{"Modbus RTU client", 3};

namespace zmmodbusrtuclnt {

// The address of one register with its device and ports, built for every call and passed by
// value.
struct ZM_IO
{
    std::uint16_t address;          // register address, low 16 bits
    std::uint16_t type;             // 0 coils, 1 discrete inputs, 2 input, 3 holding registers
    std::uint16_t device;           // device address
    std::uint16_t permutation;      // integer byte order
    std::uint16_t permutationFloat; // float byte order
    std::string comPort1;           // first serial port (UTF-8)
    std::string comPort2;           // second serial port (UTF-8)
};

// The host's callback: the plug-in tells it once when a port of the driver goes (does not open,
// is lost) and once when it has been open again for a while, once when the driver's device stops
// answering on a port and once when it has answered again for a while, with the count of
// failures between, and once why a configuration is refused. category is "malfunction" or
// "normal"; text is English. While such a trouble waits for its end, "notice" texts tell what it
// does meanwhile (answers again since hh:mm:ss, fails again), for the operator's notice only.
class CallbackData
{
public:
    virtual void onMessage(std::string category, std::string text) = 0;

protected:
    ~CallbackData() = default;
};

class IZMModbusRTUClnt
{
public:
    // Detaches the object from the engine and deletes it.
    virtual void destroy() = 0;
    // The configuration XML: "Parameters" attributes with "ModbusDataUnits" inside.
    virtual bool init(std::string configuration) = 0;
    // Start and stop the shared engine.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Overwrites value and answers true only with a fresh answer of the device; false leaves
    // value as passed.
    virtual bool read(std::string name, ZM_IO io, double& value, unsigned short format) = 0;
    virtual bool write(std::string name, ZM_IO io, double value, unsigned short format) = 0;
    // The status code of the object's own device: 7 it answers on none of its ports, 2 port 1
    // does not deliver all of it, 4 port 2 does not, 0 every port used delivers everything.
    virtual bool get_error(std::string name, double& value) = 0;
    // 1 when the object's device answers on none of its ports, else 0.
    virtual bool get_failure(std::string name, double& value) = 0;
    // Remembers the host callback (not owned); null: no messages. Appended to the slots above.
    virtual void setCallback(CallbackData* callback) = 0;
    // A number that changes with every answer of the device: the one behind the value the last
    // read of the register answered true with. False while no read of it answered true yet.
    // Appended to the slots above.
    virtual bool answerStamp(std::string name, ZM_IO io, std::uint64_t& stamp) = 0;
    // Whether the device answered the write of this value to the register, as write() last
    // queued it, with an exception (the operator is told its code once): it is not taken, and
    // is sent again only after its rest. False while it is on its way or not delivered, once it
    // is taken, and for a value write() was not asked for last. Appended to the slots above.
    virtual bool writeRefused(std::string name, ZM_IO io, double value, unsigned short format) = 0;
    // Whether the write of this value, as write() last queued it, went out and got no answer the
    // device meant (none within the time-out, repeats included, a wrong one, or the port closed
    // before it): the device may hold it or not, and it is not sent again by itself, as a
    // command repeated may do more harm than one lost. why says what happened. Told once: after
    // it, a write() of that value is a new command and goes out. Appended to the slots above.
    virtual bool writeUnconfirmed(std::string name, ZM_IO io, double value, unsigned short format,
                                  std::string& why) = 0;

protected:
    ~IZMModbusRTUClnt() = default;
};

} // namespace zmmodbusrtuclnt

extern "C" typedef zmmodbusrtuclnt::IZMModbusRTUClnt*
ZMModbusRTUClntCreate(const std::string& programFolder);
