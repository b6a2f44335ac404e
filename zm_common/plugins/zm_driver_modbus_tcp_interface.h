#pragma once

// The Modbus TCP master plug-in (libzm_modbus_clnt.so). One object per Modbus TCP driver and run:
// the host creates it in stage 0, configures it with addConnection, starts and stops it with the
// cycle and destroys it when the run ends.
//
// Thread: every operation is called from the host's worker thread, one call at a time; the
// plug-in runs its polling threads itself and copies values in and out under its own locks.
// Errors: operations report by their results; connection problems show through get_error and
// get_failure, and are told to the host's callback once when they start and once when they end.
// The plug-in never calls into the host's element tree.

#include "zm_common/plugins/zm_plugin_export.h"

#include <cstdint>
#include <string>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMModbusTCPClientPlugin{"Modbus TCP client", 3};

namespace zmmodbusclnt {

// The address of one register, passed by value with every read and write.
struct ZM_IO
{
    std::uint32_t address; // register address
    std::uint32_t type;    // 0 coils, 1 discrete inputs, 2 input registers, 3 holding registers
};

// The host's callback: the plug-in hands its texts to it (from any of its threads). A text for
// the operator's event log begins with its category and ": " ("malfunction: ", "normal: ");
// the others (they begin with "zm_modbus_clnt: ") are traces.
class CallbackData
{
public:
    virtual void onMessage(std::string text) = 0;

protected:
    ~CallbackData() = default;
};

class IZMModbusClnt
{
public:
    // Passes text to the registered callback.
    virtual void onMessage(std::string text) = 0;
    // Remembers the host callback (not owned).
    virtual void setCallback(CallbackData* callback) = 0;
    // The configuration XML: the "Parameters" attributes and the top-level "ModbusDataUnits"
    // list of "dataUnit" children; true when both parts were read.
    virtual bool addConnection(std::string configuration) = 0;
    virtual bool start() = 0;
    virtual void stop() = 0;
    // format: 0 one 16-bit register, 1 a 32-bit integer, 2 a 32-bit float in two registers.
    // Overwrites value when the plug-in has a fresh one from the device; true when it did.
    virtual bool read(std::string name, ZM_IO io, double& value, int format) = 0;
    // Sends the value to a holding register or a coil; true once the device took it, false
    // while it is on its way, was refused (the host asks again) or went out without an answer
    // (writeUnconfirmed; it is not sent again, however often the host asks).
    virtual bool write(std::string name, ZM_IO io, double value, int format) = 0;
    // The driver's status code; remembered for get_failure.
    virtual bool get_error(std::string name, double& value) = 0;
    // The lowest bit of the status code get_error last computed.
    virtual bool get_failure(std::string name, double& value) = 0;
    // Deletes the object.
    virtual void destroy() = 0;
    // A number that changes with every answer of the device: the one behind the value the last
    // read of the register answered true with. False while no read of it answered true yet.
    // Appended to the slots above.
    virtual bool answerStamp(std::string name, ZM_IO io, std::uint64_t& stamp) = 0;
    // Whether the device answered the write of this value to the register, as write() last
    // queued it, with an exception (the operator is told its code once): it is not taken, and
    // is sent again only after its rest. False while it is on its way or lost, once it is taken,
    // and for a value write() was not asked for last. Appended to the slots above.
    virtual bool writeRefused(std::string name, ZM_IO io, double value, int format) = 0;
    // Whether the write of this value to the register, as write() last queued it, went out and
    // got no answer the device meant (none within the time-out, retries included, a wrong one,
    // or the connection closed before it): the device may hold it or not, and it is not sent
    // again by itself, as a command repeated may do more harm than one lost. why says what
    // happened. Told once: after it, a write() of that value is a new command and goes out.
    // False while it is on its way, once it is taken or refused, and for a value write() was not
    // asked for last. Appended to the slots above.
    virtual bool writeUnconfirmed(std::string name, ZM_IO io, double value, int format,
                                  std::string& why) = 0;

protected:
    ~IZMModbusClnt() = default;
};

} // namespace zmmodbusclnt

// Entry point: a new master object that keeps its log files under programFolder (the program
// directory without its trailing "/").
extern "C" typedef zmmodbusclnt::IZMModbusClnt*
ZMModbusClntCreate(const std::string& programFolder);
