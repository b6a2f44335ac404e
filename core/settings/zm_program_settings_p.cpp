/*
 * Converts unsigned 32-bit settings to and from text by way of a wider signed number.
 */
#include "core/settings/zm_program_settings_p.h"

#include "core/link_fields/zm_link_fields.h"

#include <QCoreApplication>

#include <limits>

namespace zm_program_settings {

using namespace zm_ptree;

bool ReadUInt32(const std::string& text, Zm::uint32_t& out)
{
    long value = 0;
    // The range is tested before narrowing, so "-1" and "4294967296" are refused instead of
    // wrapping to 4294967295 and 0.
    if (!ReadInt64(text, value) || value < 0 ||
        value > static_cast<long>(std::numeric_limits<Zm::uint32_t>::max()))
        return false;
    out = static_cast<Zm::uint32_t>(value);
    return true;
}

std::string UInt32Text(const Zm::uint32_t& value)
{
    return NumberText(static_cast<long>(value));
}

bool ReadUInt32Value(const ptree& property, Zm::uint32_t& out)
{
    const auto value = Attribute(property, kValue);
    return value && ReadUInt32(*value, out);
}

} // namespace zm_program_settings
