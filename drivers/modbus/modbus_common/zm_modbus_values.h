#pragma once

// How both Modbus masters turn register contents into the host's numbers and back: a value of
// format 1 (32-bit unsigned integer) or 2 (float) spans two registers in the byte order of its
// code (zm_modbus_byte_order.h); any other format is one 16-bit register; coils are 0 or 1.

#include <QModbusDataUnit>
#include <QString>

#include <cstdint>

namespace zmmodbus {

// Formats of a register value as the host gives them.
constexpr int kFormatInt32 = 1;
constexpr int kFormatFloat = 2;

inline bool IsWideFormat(int format)
{
    return format == kFormatInt32 || format == kFormatFloat;
}

// For the request planner: a register entry (anything with a format) that begins a 32-bit value.
struct BeginsPair
{
    template <class Entry> bool operator()(const Entry& entry) const
    {
        return IsWideFormat(entry.format);
    }
};

// value cut toward zero into 64 bits, saturated at the limits; not-a-number gives 0.
std::int64_t Truncated(double value);

// The number of a register pair: the unsigned 32-bit integer or the float of its bits.
double PairValue(quint16 first, quint16 second, int format, int intOrder, int floatOrder);

// Why value cannot go to the register (any type but holding registers is a coil), as a clause
// such as "-1 is outside the 16-bit unsigned range 0 to 65535"; empty when its format holds it
// (zm_register_format::OutOfFormat, the rule every writer of a Modbus item judges by).
QString OutOfFormat(QModbusDataUnit::RegisterType type, double value, int format);

// The unit that writes value to one coil (any type but holding registers: 1 when value > 0) or
// to holding registers (16 bits of the truncated value, or a pair for formats 1 and 2). Only for
// a value OutOfFormat passes: another would be wrapped.
QModbusDataUnit WriteUnit(QModbusDataUnit::RegisterType type, int address, double value, int format,
                          int intOrder, int floatOrder);

} // namespace zmmodbus
