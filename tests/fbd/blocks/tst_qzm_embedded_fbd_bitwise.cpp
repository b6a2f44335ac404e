// The width-selected bitwise blocks: the width pin picks the pins' dimensions at reset and the
// arithmetic of each step, with the shift counts reduced as the primitives reduce them.

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"

namespace {

// A and B as constants of the width's dimension, SZ a USINT constant.
std::vector<std::tuple<int, CZMDataDimension, double>> ab(int sz, double a, double b)
{
    // Widths other than the four listed fall through to BIT, which is what the SZ 1 row relies on.
    // The 64-bit width maps to the signed LINT, so -8 can be passed as an operand and a right
    // shift of it keeps its sign.
    const CZMDataDimension d = sz == 8    ? dtUSINT
                               : sz == 16 ? dtUINT
                               : sz == 32 ? dtUDINT
                               : sz == 64 ? dtLINT
                                          : dtBIT;
    // A, B and SZ sit on pins 1, 2 and 3, because pin 0 is the enable input. SZ stays a USINT
    // whatever width it names.
    return {{1, d, a}, {2, d, b}, {3, dtUSINT, double(sz)}};
}

// The shift rows fix how a count is reduced. At 8 and 16 bits it is taken modulo 32, not modulo
// the width: 0x81 by 8 loses every bit and gives 0, by 32 becomes a shift by 0 and gives 0x81, by
// 33 becomes a shift by 1 and gives 0x02. At 64 bits it is taken modulo 64, so -8 by 64 stays -8.
// The rotations wrap at the width instead: 0x81 rotated by 9 equals a rotation by 1, 0x03.
TEST(EmbeddedFbdBitwise, EachBlockComputesItsTable)
{
    // Inputs are listed as pin, dimension and value, outputs as index and value. A width outside
    // the supported set behaves differently by block: the shifts give 0 for SZ 7 and SZ 2, while
    // ROL with SZ 100 passes A. In the last row pin 0 is TRUE, so the output stays 0 where 3 & 1
    // would have given 1.
    RunEmbeddedFBDCases({
        {"~A SZ 8", 101, {{1, dtUSINT, 1}, {2, dtUSINT, 8}}, {{0, 0xFE}}, 0, {{0, dtUSINT}}},
        {"~A SZ 1", 101, {{1, dtBIT, 1}, {2, dtUSINT, 1}}, {{0, 0}}, 0, {{0, dtBIT}}},
        {"~A SZ 64", 101, {{1, dtLINT, 0}, {2, dtUSINT, 64}}, {{0, -1}}, 0, {{0, dtLINT}}},
        {"~A unconnected SZ works on bytes",
         101,
         {{1, dtUSINT, 0x0F}},
         {{0, 0xF0}},
         0,
         {{0, dtUSINT}}},
        {"A&B", 102, ab(8, 0xF0, 0x3C), {{0, 0x30}}},
        {"A|B", 103, ab(16, 0xF000, 0x003C), {{0, 0xF03C}}, 0, {{0, dtUINT}}},
        {"A^B", 104, ab(32, 0xF0, 0x3C), {{0, 0xCC}}, 0, {{0, dtUDINT}}},
        {"A^B SZ 1", 104, ab(1, 1, 1), {{0, 0}}},
        {"A<<B by 1", 105, ab(8, 0x81, 1), {{0, 0x02}}},
        {"A<<B by 8", 105, ab(8, 0x81, 8), {{0, 0}}},
        {"A<<B by 32", 105, ab(8, 0x81, 32), {{0, 0x81}}},
        {"A<<B by 33", 105, ab(8, 0x81, 33), {{0, 0x02}}},
        {"A<<B SZ 7", 105, {{1, dtUSINT, 1}, {2, dtUSINT, 1}, {3, dtUSINT, 7}}, {{0, 0}}},
        {"A>>B SZ 16 by 15", 106, ab(16, 0x8000, 15), {{0, 1}}},
        {"A>>B SZ 16 by 16", 106, ab(16, 0x8000, 16), {{0, 0}}},
        {"A>>B SZ 16 by 32", 106, ab(16, 0x8000, 32), {{0, 0x8000}}},
        {"A>>B SZ 64 keeps the sign", 106, ab(64, -8, 1), {{0, -4}}},
        {"A>>B SZ 64 by 64", 106, ab(64, -8, 64), {{0, -8}}},
        {"A>>B SZ 2", 106, {{1, dtUSINT, 1}, {2, dtUSINT, 0}, {3, dtUSINT, 2}}, {{0, 0}}},
        {"ROL by 1", 107, ab(8, 0x81, 1), {{0, 0x03}}},
        {"ROL by 9", 107, ab(8, 0x81, 9), {{0, 0x03}}},
        {"ROL SZ 100 keeps A", 107, {{1, dtBIT, 1}, {2, dtBIT, 1}, {3, dtUSINT, 100}}, {{0, 1}}},
        {"ROR SZ 16", 108, ab(16, 1, 1), {{0, 0x8000}}},
        {"ROR SZ 32", 108, ab(32, 1, 33), {{0, 2147483648.0}}},
        {"disabled", 102, {{0, dtBOOL, 1}, {1, dtUSINT, 3}, {2, dtUSINT, 1}}, {{0, 0}}},
    });
}

TEST(EmbeddedFbdBitwise, TheWidthSetsTheDimensionsAtTheNextReset)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(105), nullptr);
    EXPECT_EQ(bench.InDimension(1), dtUSINT) << "an unconnected SZ holds 8";
    // Changing the SZ constant is followed by a reset before the dimensions are read, because the
    // pins are re-typed there and not when the constant is stored. A and B change together with
    // the output, from USINT to UINT for SZ 16.
    bench.In(3, dtUSINT, 16);
    bench.Reset(false);
    EXPECT_EQ(bench.InDimension(1), dtUINT);
    EXPECT_EQ(bench.InDimension(2), dtUINT);
    EXPECT_EQ(bench.OutDimension(0), dtUINT);
}

// Two ways of numbering bits meet here. TEST counts from 0, so bit 7 of 0x80 is set, while SB and
// RB count from 1: NB 8 sets 0x80, and NB 16 clears 0x8000 from 0xFFFF to leave 0x7FFF. A number
// outside the width leaves the output at its earlier 0, even when A is 5 or 0xFF. With SZ 1 the
// number is ignored, so TEST with 9 still reads the single bit.
TEST(EmbeddedFbdPacking, EachBlockComputesItsTable)
{
    // NaN compares unequal to zero, so a NaN on pin 4 counts as a set bit and PB gives 1 << 3 =
    // 0x08.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // PB maps pins 1 to 8 onto bits 0 to 7 and sets a bit for a non-zero value of any sign or
    // fraction: 1 on pin 1, 2.5 on pin 3 and -1 on pin 8 give 0x01 + 0x04 + 0x80 = 0x85. The
    // joining blocks take the low half first, so DHL of 2 and 1 is 1 * 65536 + 2 = 65538, and HLD
    // splits it back in the same order.
    RunEmbeddedFBDCases({
        {"PB",
         109,
         {{1, dtBOOL, 1}, {2, dtSINT, 0}, {3, dtLREAL, 2.5}, {8, dtINT, -1}},
         {{0, 0x85}},
         0,
         {{0, dtUSINT}}},
        {"PB NaN is set", 109, {{4, dtLREAL, kNaN}}, {{0, 0x08}}},
        {"UPB",
         110,
         {{1, dtUSINT, 0x08}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
         0,
         {{3, dtBIT}}},
        {"UPB cuts a wider value", 110, {{1, dtUINT, 0xFF08}}, {{3, 1}, {7, 0}}},
        {"WHL", 111, {{1, dtUSINT, 0x34}, {2, dtUSINT, 0x12}}, {{0, 0x1234}}, 0, {{0, dtUINT}}},
        {"HLW", 112, {{1, dtUINT, 0x1234}}, {{0, 0x34}, {1, 0x12}}, 0, {{1, dtUSINT}}},
        {"DHL", 113, {{1, dtUINT, 2}, {2, dtUINT, 1}}, {{0, 65538}}, 0, {{0, dtUDINT}}},
        {"HLD", 114, {{1, dtUDINT, 65538}}, {{0, 2}, {1, 1}}, 0, {{0, dtUINT}}},
        {"TEST bit 7", 115, {{1, dtUSINT, 0x80}, {2, dtUSINT, 7}}, {{0, 1}}, 0, {{0, dtBOOL}}},
        {"TEST bit 0", 115, {{1, dtUSINT, 0x80}, {2, dtUSINT, 0}}, {{0, 0}}},
        {"TEST bit 8 writes nothing", 115, {{1, dtUSINT, 0xFF}, {2, dtUSINT, 8}}, {{0, 0}}},
        {"TEST SZ 64 bit 63", 115, {{1, dtLINT, -1}, {2, dtUSINT, 63}, {3, dtUSINT, 64}}, {{0, 1}}},
        {"TEST SZ 1", 115, {{1, dtBIT, 1}, {2, dtUSINT, 9}, {3, dtUSINT, 1}}, {{0, 1}}},
        {"SB NB 1", 117, {{1, dtUSINT, 0}, {2, dtUSINT, 1}}, {{0, 0x01}}},
        {"SB NB 8", 117, {{1, dtUSINT, 0}, {2, dtUSINT, 8}}, {{0, 0x80}}},
        {"SB NB 0 writes nothing", 117, {{1, dtUSINT, 5}, {2, dtUSINT, 0}}, {{0, 0}}},
        {"SB NB 9 writes nothing", 117, {{1, dtUSINT, 5}, {2, dtUSINT, 9}}, {{0, 0}}},
        {"SB SZ 1", 117, {{1, dtBIT, 0}, {2, dtUSINT, 0}, {3, dtUSINT, 1}}, {{0, 1}}},
        {"SB SZ 5 reads bytes", 117, {{1, dtBIT, 0}, {2, dtBIT, 1}, {3, dtUSINT, 5}}, {{0, 1}}},
        {"RB SZ 16 NB 16",
         116,
         {{1, dtUINT, 0xFFFF}, {2, dtUSINT, 16}, {3, dtUSINT, 16}},
         {{0, 0x7FFF}}},
        {"RB SZ 1", 116, {{1, dtBIT, 1}, {3, dtUSINT, 1}}, {{0, 0}}},
        {"SB8",
         118,
         {{1, dtUSINT, 0xF0}, {2, dtUSINT, 0x0F}, {3, dtBIT, 1}},
         {{0, 0xF1}},
         0,
         {{0, dtUSINT}}},
        {"SB8 without mask",
         118,
         {{1, dtUSINT, 0xA5}, {2, dtUSINT, 0}, {3, dtBIT, 1}},
         {{0, 0xA5}}},
    });
}

TEST(EmbeddedFbdPacking, PackBitsDeclaresItsPinsAndLeavesAHostWithPinsAsItIs)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(109);
    ASSERT_NE(block, nullptr);
    // Nine inputs are the enable pin at index 0 and the eight bits at 1 to 8, which is why index 8
    // carries the title B8. The catalogue's own count must agree with the pins the block really
    // creates.
    EXPECT_EQ(block->GetEntryInCount(), 9);
    EXPECT_EQ(block->GetEntryOutCount(), 1);
    bool ok = false;
    EXPECT_EQ(block->GetEntryTitle(tdIN, 8, &ok), "B8");
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(109).Inputs(), 9u);
    // What the program file keeps of each new pin: a zero of its type, no link, link indexes 0.
    for (const auto& [side, i, dimension] : {std::tuple{tdIN, 0, dtBOOL},
                                             {tdIN, 1, dtUSINT},
                                             {tdIN, 8, dtUSINT},
                                             {tdOUT, 0, dtUSINT}}) {
        // A fresh record for each pin keeps values read for the previous pin from satisfying the
        // checks.
        Zm::CZMEntrySettings r;
        ASSERT_TRUE(block->GetEntrySettings(side, i, r));
        EXPECT_EQ(std::tuple(r.value.type, r.value.dimension, r.value.to_double()),
                  std::tuple(zmdtValue, dimension, 0.0))
            << side << i;
        EXPECT_EQ(std::tuple(r.EntryLinkType, r.index_0, r.index_1, r.flags),
                  std::tuple(CZMLinkType::NoLink, 0, 0, 0u))
            << side << i;
    }
    // Init appends its pins without looking for existing ones, so a second call turns 9 inputs
    // into 18. Code that loads a block with stored pins therefore must not run it again.
    block->Init(*block);
    EXPECT_EQ(block->GetEntryInCount(), 18) << "a second set behind the first";
}

} // namespace
