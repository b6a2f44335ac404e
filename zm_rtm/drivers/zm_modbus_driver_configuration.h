#pragma once

// The "Parameters" attributes that the Modbus TCP and RTU clients both take from the driver
// values their settings share, in the order both expect (the RTU settings repair values as they
// are read, hence no const). Only the two interpreters include it.

#include "zm_rtm/drivers/zm_driver_configuration.h"

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace zm_rtm {

// The two client libraries spell the keys of a port's line settings differently: the RTU client
// puts the port number after "com_port" ("com_port1_speed"), the TCP client at the end
// ("com_port_speed1").
enum class ModbusPortKeys
{
    NumberAfterPort,
    NumberAtEnd
};

template <class Settings>
void AddModbusParameters(boost::property_tree::ptree& parameters, Settings& s, ModbusPortKeys keys)
{
    const auto attr = [&parameters](const std::string& name, const auto& value) {
        parameters.put("<xmlattr>." + name, value);
    };
    const auto portKey = [keys](const char* what, int port) {
        const std::string number = std::to_string(port);
        return keys == ModbusPortKeys::NumberAfterPort ? "com_port" + number + "_" + what
                                                       : std::string("com_port_") + what + number;
    };
    attr("device_id", s.DeviceID());
    attr("timeout", TimeoutText(s.TimeOut()));
    attr("poll_cycle", PollCycleText(s.PollSycle()));
    attr("permutation_of_float", s.PermutationOfFLOAT());
    attr("permutation", s.Permutation());
    attr("com_port1", s.ComPort1().toStdString());
    attr("com_port2", s.ComPort2().toStdString());
    attr(portKey("speed", 1), s.Speed1().toStdString());
    attr(portKey("speed", 2), s.Speed2().toStdString());
    attr(portKey("parity", 1), s.ParityBit1().toStdString());
    attr(portKey("parity", 2), s.ParityBit2().toStdString());
    attr(portKey("bit_in_frame", 1), s.CountBitFrame1());
    attr(portKey("bit_in_frame", 2), s.CountBitFrame2());
    attr(portKey("stop_bit", 1), s.CountStopBit1());
    attr(portKey("stop_bit", 2), s.CountStopBit2());
    attr("four_bytes_register", s.FourBytesRegister());
}

} // namespace zm_rtm
