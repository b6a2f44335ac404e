#pragma once

// Numbers in the test plug-ins' call records, "." decimal and shortest round-trip form.

#include <charconv>
#include <string>

inline std::string zmTestNumber(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
