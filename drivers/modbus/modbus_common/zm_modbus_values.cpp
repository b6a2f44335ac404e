/*
 * Converts between the numbers the program works with and the registers a device holds. PairValue
 * reads two registers as one number, and WriteUnit goes the other way, choosing a coil, one
 * register or a pair. Both take separate word orders for integers and floats, and these must match
 * between reading and writing for a value to come back unchanged.
 */
#include "drivers/modbus/modbus_common/zm_modbus_values.h"

#include "drivers/modbus/modbus_common/zm_modbus_byte_order.h"
#include "zm_common/values/zm_register_format.h"

#include <cstdint>

namespace zmmodbus {

std::int64_t Truncated(double value)
{
    // Only NaN differs from itself; it becomes 0.
    if (!(value == value))
        return 0;
    // The limit is 2 to the power 63, the first double too large for the type; casting it or
    // anything above would be undefined.
    if (value >= 9.2233720368547758e18)
        return INT64_MAX;
    if (value <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

double PairValue(quint16 first, quint16 second, int format, int intOrder, int floatOrder)
{
    if (format == kFormatFloat)
        return static_cast<double>(BitsFloat(JoinWords(first, second, floatOrder)));
    // The pattern is taken as unsigned: 0xFFFFFFFF reads as 4294967295.
    return static_cast<double>(JoinWords(first, second, intOrder));
}

QString OutOfFormat(QModbusDataUnit::RegisterType type, double value, int format)
{
    return zm_register_format::OutOfFormat(type == QModbusDataUnit::HoldingRegisters, value,
                                           format);
}

QModbusDataUnit WriteUnit(QModbusDataUnit::RegisterType type, int address, double value, int format,
                          int intOrder, int floatOrder)
{
    if (type != QModbusDataUnit::HoldingRegisters) {
        QModbusDataUnit coil(QModbusDataUnit::Coils, address, 1);
        // Zero, negative values and NaN all switch the coil off.
        coil.setValue(0, value > 0.0 ? 1 : 0);
        return coil;
    }
    if (!IsWideFormat(format)) {
        QModbusDataUnit reg(QModbusDataUnit::HoldingRegisters, address, 1);
        // Keeps the low 16 bits, so -1 is sent as 0xFFFF and 65541 as 5.
        reg.setValue(0, static_cast<quint16>(Truncated(value) & 0xFFFF));
        return reg;
    }
    // A float pair carries the value's single-precision bits, any other wide format the low 32
    // bits of the truncated integer.
    const std::uint32_t bits = format == kFormatFloat
                                   ? FloatBits(static_cast<float>(value))
                                   : static_cast<std::uint32_t>(Truncated(value) & 0xFFFFFFFF);
    quint16 first = 0;
    quint16 second = 0;
    SplitWords(bits, format == kFormatFloat ? floatOrder : intOrder, first, second);
    QModbusDataUnit pair(QModbusDataUnit::HoldingRegisters, address, 2);
    pair.setValue(0, first);
    pair.setValue(1, second);
    return pair;
}

} // namespace zmmodbus
