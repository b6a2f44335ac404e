/*
 * Turns the two registers of a 32-bit value into one bit pattern and back, and moves a float's
 * bits to and from an integer. JoinWords and SplitWords mirror each other case by case, so a
 * change to an order in one needs the same change in the other.
 */
#include "drivers/modbus/modbus_common/zm_modbus_byte_order.h"

#include <cstring>

namespace zmmodbus {

namespace {

quint16 swapped(quint16 word)
{
    // The shift is done in int, so the cast drops the old high byte: 0x1234 becomes 0x123412, cut
    // to 0x3412.
    return static_cast<quint16>((word << 8) | (word >> 8));
}

} // namespace

std::uint32_t JoinWords(quint16 first, quint16 second, int order)
{
    quint16 high = first;
    quint16 low = second;
    switch (order) {
    case 1:
        high = second;
        low = first;
        break;
    // Registers 0x1234 and 0x5678 give high 0x7856 and low 0x3412, joined as 0x78563412.
    case 2:
        high = swapped(second);
        low = swapped(first);
        break;
    case 3:
        high = swapped(first);
        low = swapped(second);
        break;
    default:
        break;
    }
    // Widened before the shift, since a quint16 would promote to signed int and overflow from
    // 0x8000 up.
    return (static_cast<std::uint32_t>(high) << 16) | low;
}

void SplitWords(std::uint32_t pattern, int order, quint16& first, quint16& second)
{
    const auto high = static_cast<quint16>(pattern >> 16);
    const auto low = static_cast<quint16>(pattern & 0xFFFFu);
    switch (order) {
    case 1:
        first = low;
        second = high;
        break;
    case 2:
        first = swapped(low);
        second = swapped(high);
        break;
    case 3:
        first = swapped(high);
        second = swapped(low);
        break;
    default:
        first = high;
        second = low;
        break;
    }
}

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace zmmodbus
