#pragma once

// Reading the configuration both Modbus masters get from the host: whole-number attributes,
// register type names, and the entries of "ModbusDataUnits" with the refusal each bad one gets
// in the log.
//
// Thread: any; no state. Errors: answered as none (std::nullopt) with the refusal's text.

#include <QModbusDataUnit>

#include <boost/property_tree/ptree_fwd.hpp>

#include <optional>
#include <string>

namespace zm_modbus {

// The text without blanks, tabs and line ends at either end.
std::string Trimmed(const std::string& text);

// The attribute as a whole decimal number (blanks around it allowed); none when absent or not
// one.
std::optional<long long> IntegerAttribute(const boost::property_tree::ptree& attributes,
                                          const std::string& key);

// A configured time-out (not negative) as its field holds it: at most most milliseconds, the
// longest the field and the timer fed from it hold, for a longer one would wrap into another,
// shorter wait. Past that, most is taken and clamped holds the log line that says so; otherwise
// clamped is left empty.
long long BoundedTimeoutMs(long long configured, long long most, std::string& clamped);

// "HoldingRegisters", "InputRegisters", "Coils", "DiscreteInputs"; Invalid for anything else.
QModbusDataUnit::RegisterType RegisterTypeOf(const std::string& name);
// The register type of the host's type code of a tag: 0 coils, 1 discrete inputs, 2 input
// registers, 3 holding registers; Invalid for any other code.
QModbusDataUnit::RegisterType RegisterTypeOfCode(unsigned code);

// One configured register: format and direction 1 or 2 as configured, otherwise 0.
struct ConfiguredUnit
{
    int address = 0;
    QModbusDataUnit::RegisterType type = QModbusDataUnit::Invalid;
    int format = 0;
    int direction = 0;
};

// The entry of "ModbusDataUnits" with these attributes; none, with refusal set to the log line's
// text, when its address, format, direction or type is missing or out of range.
std::optional<ConfiguredUnit> ParseDataUnit(const boost::property_tree::ptree& attributes,
                                            std::string& refusal);

} // namespace zm_modbus
