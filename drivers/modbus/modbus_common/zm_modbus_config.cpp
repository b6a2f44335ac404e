/*
 * Turns configuration text into checked numbers, register types and register entries. Numbers pass
 * through IntegerAttribute, which trims the text and then demands that all of it is a number;
 * ParseDataUnit builds on that and on the type table, and stops at the first attribute that fails.
 * The functions share only a constant table, which serves lookups both by name and by code.
 */
#include "drivers/modbus/modbus_common/zm_modbus_config.h"

#include <boost/property_tree/ptree.hpp>

#include <charconv>
#include <iterator>

using boost::property_tree::ptree;

namespace zm_modbus {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Empty or all-blank text ends here, so the search from the end below always finds a
    // character.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<long long> IntegerAttribute(const ptree& attributes, const std::string& key)
{
    const auto text = attributes.get_optional<std::string>(key);
    if (!text)
        return std::nullopt;
    const std::string number = Trimmed(*text);
    long long value = 0;
    const char* end = number.data() + number.size();
    // Neither leading blanks nor a plus sign are accepted by from_chars, hence the trimming before
    // it; "+5" is still refused.
    const auto result = std::from_chars(number.data(), end, value);
    // A number must use up the whole text: "12ab" stops at the "a" and is refused, as is a value
    // too large for long long, which comes back as an error code.
    if (number.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

long long BoundedTimeoutMs(long long configured, long long most, std::string& clamped)
{
    // Cleared first, so a message left from an earlier call cannot be taken for this one's.
    clamped.clear();
    if (configured <= most)
        return configured;
    clamped = "timeout " + std::to_string(configured) + " ms is longer than the " +
              std::to_string(most) + " ms a wait can be: " + std::to_string(most) + " ms is taken";
    return most;
}

namespace {

// The register types in the order of the host's type codes, with their configured names.
const struct
{
    // The position in this table is the type code RegisterTypeOfCode looks up, so reordering the
    // entries would change what the codes mean.
    QModbusDataUnit::RegisterType type;
    const char* name;
} kRegisterTypes[] = {{QModbusDataUnit::Coils, "Coils"},
                      {QModbusDataUnit::DiscreteInputs, "DiscreteInputs"},
                      {QModbusDataUnit::InputRegisters, "InputRegisters"},
                      {QModbusDataUnit::HoldingRegisters, "HoldingRegisters"}};

} // namespace

QModbusDataUnit::RegisterType RegisterTypeOf(const std::string& name)
{
    for (const auto& entry : kRegisterTypes)
        if (name == entry.name)
            return entry.type;
    return QModbusDataUnit::Invalid;
}

QModbusDataUnit::RegisterType RegisterTypeOfCode(unsigned code)
{
    return code < std::size(kRegisterTypes) ? kRegisterTypes[code].type : QModbusDataUnit::Invalid;
}

std::optional<ConfiguredUnit> ParseDataUnit(const ptree& attributes, std::string& refusal)
{
    const auto address = IntegerAttribute(attributes, "address");
    // Checked while still a long long: 65536 is refused here, not narrowed into some other
    // address.
    if (!address || *address < 0 || *address > 0xFFFF) {
        refusal = "Failed to read config xml with parsing ModbusDataUnits.address";
        return std::nullopt;
    }
    const auto format = IntegerAttribute(attributes, "format");
    if (!format || *format < 0) {
        refusal = "Failed to read config xml with parsing ModbusDataUnits.format";
        return std::nullopt;
    }
    const auto direction = IntegerAttribute(attributes, "direction");
    if (!direction || *direction < 0) {
        refusal = "Failed to read config xml with parsing ModbusDataUnits.direction";
        return std::nullopt;
    }
    // An absent type reads as an empty name, which matches no entry and is refused like an unknown
    // one.
    const QModbusDataUnit::RegisterType type =
        RegisterTypeOf(attributes.get<std::string>("type", ""));
    if (type == QModbusDataUnit::Invalid) {
        refusal = "Failed to read config xml with parsing ModbusDataUnits: Value is "
                  "ModbusDataUnit::RegisterType::Invalid";
        return std::nullopt;
    }
    ConfiguredUnit unit;
    unit.address = static_cast<int>(*address);
    unit.type = type;
    // Unlike a negative number, an unknown format is not refused but falls back to 0: 7 gives 0.
    // Direction below follows the same rule.
    unit.format = (*format == 1 || *format == 2) ? static_cast<int>(*format) : 0;
    unit.direction = (*direction == 1 || *direction == 2) ? static_cast<int>(*direction) : 0;
    return unit;
}

} // namespace zm_modbus
