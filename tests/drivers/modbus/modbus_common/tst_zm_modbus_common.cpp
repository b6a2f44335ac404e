// What both Modbus masters share: the byte and word orders of two-register values, the
// grouping of addresses into read requests, the conversion of written values and the register
// types of the host's type codes and of the configured names.

#include "drivers/modbus/modbus_common/zm_modbus_byte_order.h"
#include "drivers/modbus/modbus_common/zm_modbus_config.h"
#include "drivers/modbus/modbus_common/zm_modbus_request_plan.h"
#include "drivers/modbus/modbus_common/zm_modbus_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace zmmodbus;

// With W X the high and low byte of the first register and Y Z those of the second, the value's
// bytes from the top are W X Y Z for order 0, Y Z W X for 1, Z Y X W for 2 and X W Z Y for 3.
// Codes 4 and 9 stand for unknown ones, which behave like order 0.
TEST(ModbusByteOrder, EachCodeArrangesTheFourBytes)
{
    // First register W X = 0x1122, second Y Z = 0x3344.
    const std::pair<int, std::uint32_t> cases[] = {{0, 0x11223344u}, {1, 0x33441122u},
                                                   {2, 0x44332211u}, {3, 0x22114433u},
                                                   {4, 0x11223344u}, {9, 0x11223344u}};
    for (const auto& [order, bits] : cases) {
        EXPECT_EQ(JoinWords(0x1122, 0x3344, order), bits) << order;
        // Both start at zero, which no expected half equals, so a split that leaves one unwritten
        // fails. Splitting the very bits that were joined proves the two functions inverse for
        // each order.
        quint16 first = 0;
        quint16 second = 0;
        SplitWords(bits, order, first, second);
        EXPECT_EQ(first, 0x1122) << order;
        EXPECT_EQ(second, 0x3344) << order;
    }
}

// 70000 is 0x00011170, whose four bytes all differ, so each order gives another register pair:
// order 2 takes 00 01 11 70 as Z Y X W, which makes the first register 0x7011 and the second
// 0x0100. The all-ones row looks the same in any order and checks only that no bit is lost.
TEST(ModbusByteOrder, IntegersSplitAsTheDeviceExpects)
{
    const struct
    {
        std::uint32_t bits;
        int order;
        quint16 first;
        quint16 second;
    } cases[] = {{0xFFFFFFFFu, 0, 0xFFFF, 0xFFFF},
                 {70000u, 0, 0x0001, 0x1170},
                 {70000u, 1, 0x1170, 0x0001},
                 {70000u, 2, 0x7011, 0x0100},
                 {70000u, 3, 0x0100, 0x7011}};
    for (const auto& c : cases) {
        quint16 first = 0;
        quint16 second = 0;
        SplitWords(c.bits, c.order, first, second);
        EXPECT_EQ(first, c.first) << c.bits << " order " << c.order;
        EXPECT_EQ(second, c.second) << c.bits << " order " << c.order;
    }
    // Both numbers have exact float patterns, so plain equality is right here: 1.5 has exponent
    // field 127 and fraction 0.5, and -100 is -1.5625 times 2 to the 6th.
    EXPECT_EQ(FloatBits(1.5f), 0x3FC00000u);
    EXPECT_EQ(BitsFloat(0xC2C80000u), -100.0f);
}

namespace {

std::vector<std::pair<int, int>> plan(const std::vector<int>& addresses)
{
    // The map sorts the addresses and drops duplicates, so the order of the argument has no effect
    // on the plan. The mapped zeros are fillers; only the keys count here.
    std::map<int, int> table;
    for (int address : addresses)
        table[address] = 0;
    QList<QModbusDataUnit> requests;
    // 125 is the most registers one request may ask for, 3 the most unused addresses read along to
    // avoid a second request. Without a pair rule as last argument every entry counts as one
    // register.
    AddRequests(table, QModbusDataUnit::HoldingRegisters, 125, 3, requests);
    std::vector<std::pair<int, int>> blocks;
    for (const QModbusDataUnit& unit : requests) {
        EXPECT_EQ(unit.registerType(), QModbusDataUnit::HoldingRegisters);
        blocks.emplace_back(unit.startAddress(), static_cast<int>(unit.valueCount()));
    }
    return blocks;
}

// Both ends are included, so range(0, 124) has 125 addresses; a last below first gives none.
std::vector<int> range(int first, int last)
{
    std::vector<int> addresses;
    for (int a = first; a <= last; ++a)
        addresses.push_back(a);
    return addresses;
}

// A table of register entries with formats, planned with its 32-bit values kept whole.
std::vector<std::pair<int, int>> planWithPairs(const std::map<int, int>& formats)
{
    struct Entry
    {
        int format;
    };
    std::map<int, Entry> table;
    for (const auto& [address, format] : formats)
        table[address] = {format};
    QList<QModbusDataUnit> requests;
    // BeginsPair lets an entry of format 1 or 2 take up two registers, so a lone float at 7 is
    // planned as the block {7, 2}.
    AddRequests(table, QModbusDataUnit::InputRegisters, 125, 3, requests, BeginsPair());
    std::vector<std::pair<int, int>> blocks;
    for (const QModbusDataUnit& unit : requests)
        blocks.emplace_back(unit.startAddress(), static_cast<int>(unit.valueCount()));
    return blocks;
}

// emplace leaves a key that is already there alone, so the formats in wide win and only the other
// addresses become 16-bit entries. Entries of wide beyond last stay too: dense(0, 123, {{124, 2}})
// covers 0 to 124.
std::map<int, int> dense(int first, int last, std::map<int, int> wide)
{
    for (int a = first; a <= last; ++a)
        wide.emplace(a, 0);
    return wide;
}

} // namespace

TEST(ModbusRequestPlan, GapsAndLengthSplitTheRequests)
{
    using Blocks = std::vector<std::pair<int, int>>;
    // A gap of three is read along, one of four splits.
    EXPECT_EQ(plan({0, 1, 5, 10}), (Blocks{{0, 6}, {10, 1}}));
    // Here the 124 unused addresses between the two force the split, whereas in range(0, 125)
    // below it is the length: 126 registers are one too many.
    EXPECT_EQ(plan({0, 125}), (Blocks{{0, 1}, {125, 1}}));
    EXPECT_EQ(plan(range(0, 124)), (Blocks{{0, 125}}));
    EXPECT_EQ(plan(range(0, 125)), (Blocks{{0, 125}, {125, 1}}));
    EXPECT_EQ(plan({65535}), (Blocks{{65535, 1}}));
    EXPECT_EQ(plan({}), Blocks{});
    // 10 000 consecutive registers: 80 requests, the last one short.
    const Blocks many = plan(range(0, 9999));
    // 10 000 divided by 125 is exactly 80, so the last block starts at 79 * 125 = 9875. The
    // assertion must stop the test on a wrong size, since back() on an empty list is undefined.
    ASSERT_EQ(many.size(), 80u);
    EXPECT_EQ(many.back(), (std::pair<int, int>{9875, 125}));
}

// What each register format holds; anything else would be sent wrapped into another value.
TEST(ModbusWriteUnit, AValueOutsideItsRegisterFormatIsNamedWithTheRange)
{
    const auto holding = QModbusDataUnit::HoldingRegisters;
    // NaN has its own text for registers and coils alike, because it compares false with every
    // bound and a plain range check could let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        QModbusDataUnit::RegisterType type;
        double value;
        int format;
        const char* why; // empty: it fits
    } cases[] = {
        {holding, 0.0, 0, ""},
        {holding, 65535.0, 0, ""},
        {holding, 65535.9, 0, ""},
        {holding, -0.5, 0, ""},
        {holding, -1.0, 0, "-1 is outside the 16-bit unsigned range 0 to 65535"},
        {holding, 65536.0, 0, "65536 is outside the 16-bit unsigned range 0 to 65535"},
        {holding, 4294967295.0, 1, ""},
        {holding, -1.0, 1, "-1 is outside the 32-bit unsigned range 0 to 4294967295"},
        {holding, 4294967296.0, 1,
         "4294967296 is outside the 32-bit unsigned range 0 to 4294967295"},
        {holding, -3.5e38, 2, "-3.5e+38 is outside the float range"},
        {holding, 3.0e38, 2, ""},
        {holding, inf, 2, "inf is outside the float range"},
        {holding, nan, 0, "the value is not a number"},
        {QModbusDataUnit::Coils, 0.0, 0, ""},
        {QModbusDataUnit::Coils, 1.0, 2, ""},
        {QModbusDataUnit::Coils, -3.0, 0, "-3 is neither 0 (off) nor 1 (on)"},
        {QModbusDataUnit::Coils, 0.5, 0, "0.5 is neither 0 (off) nor 1 (on)"},
        {QModbusDataUnit::Coils, 2.0, 1, "2 is neither 0 (off) nor 1 (on)"},
        {QModbusDataUnit::Coils, inf, 0, "inf is neither 0 (off) nor 1 (on)"},
        {QModbusDataUnit::Coils, nan, 0, "the value is not a number"},
    };
    // The integer formats judge the value after its fraction is cut off: 65535.9 counts as 65535
    // and -0.5 as 0, so both fit. A coil gets no such cut, so 0.5 is refused, and its format plays
    // no part. The texts are compared whole, so a change of wording in OutOfFormat fails here.
    for (const auto& c : cases)
        EXPECT_EQ(zmmodbus::OutOfFormat(c.type, c.value, c.format).toStdString(),
                  std::string(c.why))
            << c.value << " format " << c.format;
}

// WriteUnit itself refuses nothing, so range checks belong before it: 70000 in a 16-bit register
// wraps to 70000 - 65536 = 4464, and -1 becomes 65535. For coils 0.5 gives 1 and -3 gives 0.
TEST(ModbusWriteUnit, ValuesBecomeTheRegistersTheDeviceExpects)
{
    const struct
    {
        QModbusDataUnit::RegisterType type;
        double value;
        int format;
        int order;
        // Kept apart from the type passed in, because an Invalid type comes back as a coil write.
        QModbusDataUnit::RegisterType unitType;
        QVector<quint16> registers;
    } cases[] = {
        {QModbusDataUnit::HoldingRegisters,
         70000.0,
         0,
         0,
         QModbusDataUnit::HoldingRegisters,
         {4464}},
        {QModbusDataUnit::HoldingRegisters, -1.0, 0, 0, QModbusDataUnit::HoldingRegisters, {65535}},
        {QModbusDataUnit::HoldingRegisters,
         -1.0,
         1,
         0,
         QModbusDataUnit::HoldingRegisters,
         {0xFFFF, 0xFFFF}},
        {QModbusDataUnit::HoldingRegisters,
         1.0,
         2,
         0,
         QModbusDataUnit::HoldingRegisters,
         {0x3F80, 0x0000}},
        {QModbusDataUnit::HoldingRegisters,
         1.0,
         2,
         1,
         QModbusDataUnit::HoldingRegisters,
         {0x0000, 0x3F80}},
        {QModbusDataUnit::HoldingRegisters,
         1.0,
         2,
         2,
         QModbusDataUnit::HoldingRegisters,
         {0x0000, 0x803F}},
        {QModbusDataUnit::HoldingRegisters,
         1.0,
         2,
         3,
         QModbusDataUnit::HoldingRegisters,
         {0x803F, 0x0000}},
        {QModbusDataUnit::Coils, 0.5, 0, 0, QModbusDataUnit::Coils, {1}},
        {QModbusDataUnit::Coils, -3.0, 0, 0, QModbusDataUnit::Coils, {0}},
        {QModbusDataUnit::Invalid, 1.0, 0, 0, QModbusDataUnit::Coils, {1}},
    };
    for (const auto& c : cases) {
        // The integer order is c.order for format 1 and the float order for format 2.
        const QModbusDataUnit unit = WriteUnit(c.type, 7, c.value, c.format, c.order, c.order);
        EXPECT_EQ(unit.registerType(), c.unitType) << c.value;
        EXPECT_EQ(unit.startAddress(), 7);
        EXPECT_EQ(unit.values(), c.registers) << c.value << " format " << c.format;
    }
    // Format 1 reads back unsigned, so the registers written for -1 return as 4294967295.
    EXPECT_EQ(PairValue(0xFFFF, 0xFFFF, 1, 0, 0), 4294967295.0);
    // The last argument is the float order: only with order 1 do 0x0000 and 0x3F80 swap into
    // 0x3F800000, which is 1.0. Exchanging the two orders in the call would fail here.
    EXPECT_EQ(PairValue(0x0000, 0x3F80, 2, 0, 1), 1.0);
    // Converting NaN to an integer is undefined in C++, so Truncated has to catch it and give 0.
    EXPECT_EQ(Truncated(std::nan("")), 0);
}

TEST(ModbusRequestPlan, BothHalvesOfEvery32BitValueGoIntoOneRequest)
{
    using Blocks = std::vector<std::pair<int, int>>;
    // A block is cut before a pair that would not fit whole: with a float at 124 the first block
    // stops at 123 with 124 registers and the next begins at 124. A float at 123 ends on 124, the
    // 125th register, and needs no early cut. In a row of format 2 entries from 122, 123 is the
    // second half of 122 and starts no pair of its own.
    const struct
    {
        const char* name;
        std::map<int, int> formats; // address: format
        Blocks blocks;
    } cases[] = {
        // A float at 124/125 of a dense map would straddle the 125-register limit.
        {"float at the limit, both halves configured",
         dense(0, 130, {{124, 2}, {125, 2}}),
         {{0, 124}, {124, 7}}},
        {"32-bit integer at the limit", dense(0, 130, {{124, 1}, {125, 1}}), {{0, 124}, {124, 7}}},
        {"float at the limit, second half a 16-bit entry",
         dense(0, 130, {{124, 2}}),
         {{0, 124}, {124, 7}}},
        {"pair that ends inside the limit",
         dense(0, 130, {{123, 2}, {124, 2}}),
         {{0, 125}, {125, 6}}},
        {"pairs in a row pair up from the first",
         dense(0, 130, {{122, 2}, {123, 2}, {124, 2}, {125, 2}}),
         {{0, 124}, {124, 7}}},
        // Only the first half configured: the second is read along.
        {"first half alone", {{7, 2}}, {{7, 2}}},
        {"first half alone at the limit", dense(0, 123, {{124, 2}}), {{0, 124}, {124, 2}}},
        {"a gap counts from the second half", {{0, 2}, {5, 0}}, {{0, 6}}},
        {"a longer gap splits", {{0, 2}, {6, 0}}, {{0, 2}, {6, 1}}},
        {"no second register beyond 65535", {{65535, 2}}, {{65535, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planWithPairs(c.formats), c.blocks) << c.name;
}

// A register only written (direction 1) is never asked for, nor read along: it ends the run of
// polled registers before it. Both masters plan with this one rule.
TEST(ModbusRequestPlan, ARegisterOnlyWrittenIsInNoRequest)
{
    using Blocks = std::vector<std::pair<int, int>>;
    // BeginsPair reads the format and AddPolledRequests also the direction, so this entry needs
    // both members.
    struct Entry
    {
        int format;
        int direction;
    };
    constexpr int kRead = 0;
    constexpr int kWritten = 1;
    constexpr int kBoth = 2;
    // An output does more than leave a hole: 0 and 4 alone would share one block of five
    // registers, as the gap is three, but the output at 2 splits them. With nothing but outputs
    // the list stays empty.
    const struct
    {
        const char* name;
        std::map<int, Entry> table;
        Blocks blocks;
    } cases[] = {
        {"an output between reads",
         {{0, {0, kRead}}, {1, {0, kWritten}}, {2, {0, kRead}}},
         {{0, 1}, {2, 1}}},
        {"an output inside a gap that would be read along",
         {{0, {0, kRead}}, {2, {0, kWritten}}, {4, {0, kRead}}},
         {{0, 1}, {4, 1}}},
        {"an output first", {{8, {0, kWritten}}, {10, {0, kRead}}}, {{10, 1}}},
        {"a 32-bit output beside a read",
         {{20, {1, kWritten}}, {21, {1, kWritten}}, {23, {0, kRead}}},
         {{23, 1}}},
        {"a 32-bit read keeps its second half", {{30, {2, kRead}}, {32, {0, kWritten}}}, {{30, 2}}},
        {"read and written is polled", {{0, {0, kBoth}}, {1, {0, kBoth}}}, {{0, 2}}},
        {"only outputs", {{0, {0, kWritten}}, {5, {1, kWritten}}}, {}},
    };
    for (const auto& c : cases) {
        QList<QModbusDataUnit> requests;
        AddPolledRequests(c.table, QModbusDataUnit::HoldingRegisters, 125, 3, requests,
                          BeginsPair());
        Blocks blocks;
        for (const QModbusDataUnit& unit : requests)
            blocks.emplace_back(unit.startAddress(), static_cast<int>(unit.valueCount()));
        EXPECT_EQ(blocks, c.blocks) << c.name;
    }
}

// Both masters take a tag's type by its code and the configured registers by name: the code and
// the name of each type give the same one, and anything else none.
TEST(ModbusRegisterTypes, EachTypeCodeAndItsConfiguredNameGiveTheSameType)
{
    // The codes are not the numbers of Qt's RegisterType, where 0 is Invalid and 4 is
    // HoldingRegisters, so a cast in place of the lookup fails here. Names are matched with their
    // case: "holdingregisters" gives Invalid. In the Invalid rows code and name are two separate
    // bad inputs that merely share a row.
    const struct
    {
        unsigned code;
        const char* name;
        QModbusDataUnit::RegisterType type;
    } cases[] = {{0, "Coils", QModbusDataUnit::Coils},
                 {1, "DiscreteInputs", QModbusDataUnit::DiscreteInputs},
                 {2, "InputRegisters", QModbusDataUnit::InputRegisters},
                 {3, "HoldingRegisters", QModbusDataUnit::HoldingRegisters},
                 {4, "holdingregisters", QModbusDataUnit::Invalid},
                 {~0u, "", QModbusDataUnit::Invalid}};
    for (const auto& c : cases) {
        EXPECT_EQ(zm_modbus::RegisterTypeOfCode(c.code), c.type) << c.code;
        EXPECT_EQ(zm_modbus::RegisterTypeOf(c.name), c.type) << c.name;
    }
}
