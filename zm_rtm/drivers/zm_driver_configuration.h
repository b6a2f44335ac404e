#pragma once

// The parts of the configuration texts the driver interpreters hand to their plug-ins: the
// register type encodings, the "dataUnit" list of a Modbus
// driver and the XML writer with the indentation each plug-in family uses.

#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

class ZMCoreBaseElement;
class ZMProcessingDataSettings;

namespace zm_rtm {

// The configuration name of a stored register type, the kind of RegisterTypeCode: "Coils",
// "DiscreteInputs", "InputRegisters", else "HoldingRegisters".
std::string RegisterTypeName(const QString& storedType);
// The address record's type code of a stored register type, compared in upper case: 0 coils,
// 1 discrete inputs, 2 input registers, else 3.
unsigned RegisterTypeCode(const QString& storedType);
// One "dataUnit" child of units for every direct child of driver that is a Modbus register; with
// splitWide, a register of format 1 or 2 adds a second unit at the next address.
void AddDataUnits(boost::property_tree::ptree& units, ZMCoreBaseElement* driver, bool splitWide);
// The tree as XML, encoding "utf-8", indented by indentCount tab characters per level.
std::string WriteConfiguration(const boost::property_tree::ptree& tree, int indentCount);
// The processing settings of a tag that carries a process value (Modbus register, read/write tag,
// SQL query tag, generator); null for any other element.
ZMProcessingDataSettings* TagProcessingSettings(ZMCoreBaseElement* element);
// The program folder for a plug-in's Create: the program directory without its trailing
// separator. The directory must be set.
std::string PluginFolder();

} // namespace zm_rtm
