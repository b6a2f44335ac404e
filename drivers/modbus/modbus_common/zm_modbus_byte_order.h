#pragma once

// Byte and word order of values that span two registers. With W X the high and low byte of the
// first register (at the value's address) and Y Z those of the second, the order codes give the
// 32 bits from most to least significant byte:
//     0  W X Y Z   first register holds the high word
//     1  Y Z W X   first register holds the low word
//     2  Z Y X W   low word first, each register's bytes swapped
//     3  X W Z Y   high word first, each register's bytes swapped
// Any other code is taken as 0. Splitting is the exact inverse of joining.

#include <QtGlobal>

#include <cstdint>

namespace zmmodbus {

std::uint32_t JoinWords(quint16 first, quint16 second, int order);
void SplitWords(std::uint32_t pattern, int order, quint16& first, quint16& second);

// The 32 bits of a single-precision float and back.
std::uint32_t FloatBits(float value);
float BitsFloat(std::uint32_t bits);

} // namespace zmmodbus
