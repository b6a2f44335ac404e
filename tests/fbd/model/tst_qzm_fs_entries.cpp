// FBD pins: typed reads and writes with their status codes and conversions, values carried along
// links to other pins and to registers, constants, byte arrays, texts and forced debug values.

#include "tests/fbd/model/zm_fs_test_blocks.h"
#include "tests/zm_singleton_reset.h"
#include "fbd/model/qzm_fs_registers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace zm_fs_test;

CZMData scalar(CZMDataDimension dimension, double x)
{
    return CZMData(dimension, zmdtValue, x);
}

// The holder's guard is declared before the diagram, so C++ member order destroys it after the
// blocks and pins of the test.
class FBDPin : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMDebugElementsHolder> m_debugElements;

    // Block 0's output feeds block 1's input.
    void linkBlocks()
    {
        // Call this on an empty diagram: the link names its far end by block and pin index, 0 and
        // 0, which fits only if source is the first block added.
        source = &diagram.add();
        target = &diagram.add();
        out = &source->add(tdOUT, dtINT);
        in = &target->add(tdIN, dtINT);
        // ASSERT_TRUE in a helper leaves the helper but not the calling test, which goes on after
        // a failure here.
        ASSERT_TRUE(in->SetLink(out, CZMLinkType::FBDOut, 0, 0));
    }

    Diagram diagram;
    // These four point to blocks and pins added to the diagram. They are null until linkBlocks has
    // run, so a test that skips it must not use them.
    Block* source = nullptr;
    Block* target = nullptr;
    CZMEntry* out = nullptr;
    CZMEntry* in = nullptr;
};

TEST_F(FBDPin, TypedReadsConvertByThePinsDimension)
{
    Block& block = diagram.add();
    CZMEntry& intPin = block.add(tdIN, dtINT);
    intPin.SetConstant(scalar(dtINT, 300), true);
    unsigned char byte = 0;
    EXPECT_EQ(intPin.GetValueFromEntryAsByte(byte), kEntryDone);
    // An integer read into a narrower type keeps the low bits: 300 is 256 + 44, so the byte is 44
    // and the status is still kEntryDone.
    EXPECT_EQ(byte, 44);
    Zm::int64_t wide = 0;
    EXPECT_EQ(intPin.GetValueFromEntryAsInt64(wide), kEntryDone);
    EXPECT_EQ(wide, 300);

    CZMEntry& realPin = block.add(tdIN, dtREAL);
    realPin.SetConstant(scalar(dtREAL, -2.7), true);
    int integer = 0;
    EXPECT_EQ(realPin.GetValueFromEntryAsInt(integer), kEntryDone);
    // Reals are cut toward zero, not rounded: -2.7 gives -2, and 7.9 below gives 7.
    EXPECT_EQ(integer, -2);
    unsigned int dword = 0;
    realPin.SetConstant(scalar(dtREAL, 7.9), true);
    EXPECT_EQ(realPin.GetValueFromEntryAsDWord(dword), kEntryDone);
    EXPECT_EQ(dword, 7u);
    // A real the integer cannot hold has no low bits to keep, as an integer has: the read says so
    // and gives the last value the pin held, never 4294967295 for -1 or 0 for a NaN.
    for (const double beyond : {-1.0, 5e9, -3e9, double(NAN), double(INFINITY)}) {
        realPin.SetConstant(scalar(dtREAL, beyond), true);
        EXPECT_EQ(realPin.GetValueFromEntryAsDWord(dword), kEntryBeyondType) << beyond;
        EXPECT_EQ(dword, 7u) << beyond;
        // -1 does not fit an unsigned int but is a valid int, so the signed check is skipped for
        // it. The other values lie outside both ranges: 5e9 is above 2147483647 and -3e9 below
        // -2147483648.
        if (beyond == -1.0)
            continue;
        EXPECT_EQ(realPin.GetValueFromEntryAsInt(integer), kEntryBeyondType) << beyond;
        // The 7 is not a leftover in the variable, which held -2 until the first refused read. It
        // is the pin's last good value, 7.9 cut to 7, so a refused read does write its output.
        EXPECT_EQ(integer, 7) << beyond;
    }

    CZMEntry& boolPin = block.add(tdIN, dtBOOL);
    boolPin.SetConstant(scalar(dtBOOL, 1), true);
    // Inversion is applied on reading: the constant stays 1 and the read gives false.
    boolPin.SetEntryFlags(CZMEntry::FlagInverted);
    bool flag = true;
    EXPECT_EQ(boolPin.GetValueFromEntryAsBool(flag), kEntryDone);
    EXPECT_FALSE(flag);

    CZMEntry& arrayPin = block.add(tdIN, dtUSINT, zmdtArray);
    // The 99s are markers: a read refused for the wrong type leaves the output untouched, unlike
    // the out-of-range reads above.
    short s = 99;
    double d = 99;
    EXPECT_EQ(arrayPin.GetValueFromEntryAsShort(s), kEntryWrongType);
    EXPECT_EQ(arrayPin.GetValueFromEntryAsDouble(d), kEntryWrongType);
    EXPECT_EQ(s, 99);
    EXPECT_EQ(d, 99);
    // Forcing overrides a constant but not the kind of pin: an array pin refuses a single value
    // even so.
    EXPECT_EQ(arrayPin.SetValueToEntryAsInt(1, true), kEntryWrongType);
}

TEST_F(FBDPin, WritesChangeConstantsOnlyWhenForced)
{
    Block& block = diagram.add();
    CZMEntry& pin = block.add(tdIN, dtUSINT);
    EXPECT_EQ(pin.SetValueToEntryAsInt(7, false), kEntryDone);
    CZMData stored;
    pin.GetSafeEntryConstant(stored);
    // The pin takes the dimension of the written type instead of converting to its own, so USINT
    // becomes DINT. With no link and no fixed constant, the write reaches both the fallback and
    // the current value.
    EXPECT_EQ(stored.dimension, dtDINT);
    EXPECT_EQ(stored.to_double(), 7);
    EXPECT_EQ(pin.Data()->dimension, dtDINT);

    CZMEntry& constant = block.add(tdIN, dtINT);
    constant.SetConstant(scalar(dtINT, 3), true);
    // An unforced write to a constant still answers kEntryDone, so the status does not tell
    // whether the value changed. The forced write below replaces the value and also turns INT into
    // DINT.
    EXPECT_EQ(constant.SetValueToEntryAsInt(7, false), kEntryDone);
    constant.GetConstant(stored);
    EXPECT_EQ(stored.to_double(), 3);
    EXPECT_EQ(constant.SetValueToEntryAsInt(7, true), kEntryDone);
    constant.GetConstant(stored);
    EXPECT_EQ(stored.dimension, dtDINT);
    EXPECT_EQ(stored.to_double(), 7);

    CZMEntry& real = block.add(tdIN, dtREAL);
    // 1e39 is beyond the largest REAL, so a write that names REAL is clamped to 3.4028235e38. The
    // plain double write turns the pin into LREAL, where 1e39 fits.
    real.SetDoubleValueToEntryByDimension(1e39, dtREAL, false);
    EXPECT_EQ(real.Data()->to_double(), double(3.4028235e38f));
    real.SetValueToEntryAsDouble(1e39, false);
    EXPECT_EQ(real.Data()->dimension, dtLREAL);
    EXPECT_EQ(real.Data()->to_double(), 1e39);
}

TEST_F(FBDPin, BlockLinksCarryValuesAndFallBackWhenTheFarBlockIsOff)
{
    linkBlocks();
    out->SetValueToEntryAsShort(1234, false);
    int value = 0;
    EXPECT_EQ(in->GetValueFromEntryAsInt(value), kEntryDone);
    EXPECT_EQ(value, 1234);

    // Disabled and off differ for the reader. A disabled far block leaves the last value carried,
    // 1234, while one that is off makes the pin use its own fallback, -5 below.
    source->disabled = true;
    out->SetValueToEntryAsShort(99, false);
    EXPECT_EQ(in->GetValueFromEntryAsInt(value), kEntryDone);
    EXPECT_EQ(value, 1234); // a disabled far block: the last value stays

    source->disabled = false;
    source->off = true;
    // The second argument decides what happens to the link: false stores a fallback beside it,
    // whereas true makes the pin a constant.
    in->SetConstant(scalar(dtINT, -5), false); // the fallback, the link stays
    EXPECT_TRUE(in->IsLink());
    EXPECT_EQ(in->GetValueFromEntryAsInt(value), kEntryDone);
    EXPECT_EQ(value, -5);

    // A write to the linked pin pushes into the far pin, with this pin's dimension.
    source->off = false;
    in->SetValueToEntryAsInt(42, false);
    EXPECT_EQ(out->Data()->to_double(), 42);
    // The far pin was INT and becomes DINT: between pins the dimension travels with the value,
    // while a register converts the value to its own.
    EXPECT_EQ(out->GetEntryDimension(), dtDINT);
}

TEST_F(FBDPin, RegisterLinksCarryValuesAndMarkOnlyChanges)
{
    Block& block = diagram.add();
    CZMEntry& pin = block.add(tdOUT, dtINT);
    Zm::CZMRegisterSettings record(CZMLinkType::GlobalVariable);
    record.RegisterConstant = scalar(dtINT, 0);
    CZMRegister reg(record);
    ASSERT_TRUE(pin.SetLink(&reg, CZMLinkType::RegisterOut, 0, 0));
    // Setting the same link again changes nothing and answers false, so the result reports a
    // change and not whether the pin is linked.
    EXPECT_FALSE(pin.SetLink(&reg, CZMLinkType::RegisterOut, 0, 0));

    pin.SetValueToEntryAsShort(300, false);
    CZMData held;
    reg.GetSafeRegisterData(held);
    EXPECT_EQ(held.dimension, dtUSINT); // the register keeps its dimension: 300 lands as 44
    EXPECT_EQ(held.to_double(), 44);
    EXPECT_TRUE(reg.IsRegisterDataChanged());

    // The mark stays until someone clears it. The second 300 lands as 44 again, equal to what the
    // register holds, so it must be compared after conversion; 300 against 44 would look like a
    // change.
    reg.SetRegisterDataChanged(false);
    pin.SetValueToEntryAsShort(300, false);
    EXPECT_FALSE(reg.IsRegisterDataChanged());

    // An input pin reads the register; one that is off gives the pin's fallback.
    CZMEntry& input = block.add(tdIN, dtINT);
    input.SetLink(&reg, CZMLinkType::RegisterIn, 0, 0);
    int value = 0;
    EXPECT_EQ(input.GetValueFromEntryAsInt(value), kEntryDone);
    EXPECT_EQ(value, 44);
    reg.SetOff(true);
    input.SetConstant(scalar(dtINT, 8), false);
    EXPECT_EQ(input.GetValueFromEntryAsInt(value), kEntryDone);
    EXPECT_EQ(value, 8);
}

TEST_F(FBDPin, ByteArrays)
{
    Block& block = diagram.add();
    CZMEntry& pin = block.add(tdIN, dtUSINT, zmdtArray);
    const double values[] = {1.9, 256, -1, 4, 5};
    // Array pins take bytes only. INT elements are refused by their dimension, even those that
    // would fit a byte.
    EXPECT_EQ(pin.SetDoubleArrayToEntryByDimension(values, 5, dtINT, false), kEntryArrayNotBytes);
    // Each element is cut to a whole number and then to its low eight bits: 1.9 gives 1, 256 gives
    // 0 and -1 gives 255.
    EXPECT_EQ(pin.SetDoubleArrayToEntryByDimension(values, 5, dtUSINT, false), kEntryDone);
    unsigned length = 0;
    EXPECT_EQ(pin.GetArrayLengthFromEntryAsByteArray(length), kEntryDone);
    EXPECT_EQ(length, 5u);
    unsigned char bytes[10] = {};
    length = 10;
    // The length passed in is the number of bytes wanted. Asking for 10 when the pin holds 5 is
    // refused rather than partly filled, so callers ask for the length first.
    EXPECT_EQ(pin.GetArrayFromEntryAsByteArray(bytes, length), kEntryArrayTooShort);
    length = 5;
    EXPECT_EQ(pin.GetArrayFromEntryAsByteArray(bytes, length), kEntryDone);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 255);

    // More bytes than the default array length are taken whole.
    std::vector<unsigned char> big(7000, 0xAB);
    EXPECT_EQ(pin.SetArrayToEntryAsByteArray(big.data(), unsigned(big.size()), false), kEntryDone);
    EXPECT_EQ(pin.GetArrayLengthFromEntryAsByteArray(length), kEntryDone);
    EXPECT_EQ(length, 7000u);
    EXPECT_EQ(pin.Data()->data.array[6999], 0xAB);

    CZMEntry& scalarPin = block.add(tdIN, dtINT);
    EXPECT_EQ(scalarPin.SetArrayToEntryAsByteArray(big.data(), 3, false), kEntryWrongType);
    EXPECT_EQ(scalarPin.GetArrayLengthFromEntryAsByteArray(length), kEntryWrongType);
    // The question about the default array length is answered even by a scalar pin, with 5000,
    // although the array calls above refuse it.
    EXPECT_EQ(scalarPin.GetEntryArrayLengthForDataTypeArray(), 5000);

    CZMData constant;
    constant.Resize(3);
    constant.data.array[1] = 9;
    pin.SetConstant(constant, true);
    // Deleting a constant clears its contents, so byte 1 goes from 9 to 0. The second call finds
    // no constant and answers false.
    EXPECT_TRUE(pin.DeleteConstant());
    EXPECT_FALSE(pin.IsLink());
    pin.GetSafeEntryConstant(constant);
    EXPECT_EQ(constant.data.array[1], 0);
    EXPECT_FALSE(pin.DeleteConstant());
}

TEST_F(FBDPin, TextsAreAlwaysTerminated)
{
    Block& block = diagram.add();
    CZMEntry& number = block.add(tdIN, dtINT);
    char buffer[8];
    EXPECT_EQ(number.GetValueFromEntryAsString(buffer, 8), kEntryWrongType);

    CZMEntry& text = block.add(tdIN, dtINT, zmdtString);
    Zm::CZMEntrySettings record;
    text.GetEntrySettings(record);
    // The record is first filled from the pin, so InitCZMData works on the settings of a string
    // pin; the value it makes is then handed back as the constant.
    record.InitCZMData(std::string("abcde"));
    text.SetConstant(record.value, true);
    std::memset(buffer, 'x', sizeof(buffer));
    // The size counts the terminator: 4 leaves room for three characters and the zero. The byte at
    // index 4 keeps its x, so nothing is written past the given size.
    EXPECT_EQ(text.GetValueFromEntryAsString(buffer, 4), kEntryDone);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_EQ(text.GetValueFromEntryAsString(buffer, 8), kEntryDone);
    EXPECT_STREQ(buffer, "abcde");
    std::string whole;
    EXPECT_EQ(text.GetValueFromEntryAsString(whole), kEntryDone);
    EXPECT_EQ(whole, "abcde");
}

TEST_F(FBDPin, ForcedValuesFreezeThePinAndAreReleasedByTheHolder)
{
    Block& block = diagram.add();
    CZMEntry& pin = block.add(tdOUT, dtINT);
    Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
    record.RegisterConstant = scalar(dtINT, 0);
    CZMRegister reg(record);
    pin.SetLink(&reg, CZMLinkType::RegisterOut, 0, 0);
    // This 5 is the value the pin must return to once the forcing ends.
    pin.SetValueToEntryAsShort(5, false);

    const CZMData forced = scalar(dtINT, 77);
    // Forcing does three things at once: it freezes the pin, enters it in the holder and pushes 77
    // over the link without waiting for an ordinary write.
    EXPECT_EQ(pin.SetDebugDataDirectToEntry(&forced, zmdtValue, dtINT), kEntryDone);
    EXPECT_TRUE(ZMDebugElementsHolder::instance()->isElement(&pin));
    CZMData held;
    reg.GetSafeRegisterData(held);
    EXPECT_EQ(held.to_double(), 77);

    // An ordinary write leaves the forced value but pushes it again.
    reg.SetRegisterDataByDimension(scalar(dtINT, 1), zmdtValue);
    // The register was set to 1 just before, so finding 77 there again proves the push. The 9 goes
    // nowhere.
    pin.SetValueToEntryAsShort(9, false);
    short value = 0;
    pin.GetValueFromEntryAsShort(value);
    EXPECT_EQ(value, 77);
    reg.GetSafeRegisterData(held);
    EXPECT_EQ(held.to_double(), 77);

    // Clearing the holder ends debug mode on its pins and gives back the value from before the
    // forcing. That is 5, not the 9 written in between.
    ZMDebugElementsHolder::instance()->clear();
    EXPECT_FALSE(pin.IsDebugMode());
    EXPECT_FALSE(ZMDebugElementsHolder::instance()->isElements());
    pin.GetSafeEntryData(held); // a read would pull the register's 77 again
    EXPECT_EQ(held.to_double(), 5);

    CZMEntry& arrayPin = block.add(tdIN, dtUSINT, zmdtArray);
    EXPECT_EQ(arrayPin.SetDebugDataDirectToEntry(&forced, zmdtValue, dtINT), kEntryWrongType);
    // Refused, but in debug mode: the holder still ends it.
    EXPECT_TRUE(arrayPin.IsDebugMode());
    ZMDebugElementsHolder::instance()->clear();
    EXPECT_FALSE(arrayPin.IsDebugMode());
}

TEST_F(FBDPin, ResetsSetTheFallbackAndTheStartValue)
{
    Block& block = diagram.add();
    CZMEntry& pin = block.add(tdIN, dtINT);
    // This reset sets the current value to 5 but the fallback to 0, and moves both to the new
    // dimension.
    EXPECT_EQ(pin.ResetValueEntryAsUInt64(5), kEntryDone);
    CZMData stored;
    pin.GetSafeEntryConstant(stored);
    EXPECT_EQ(stored.dimension, dtULINT);
    EXPECT_EQ(stored.to_double(), 0);
    EXPECT_EQ(pin.Data()->dimension, dtULINT);
    EXPECT_EQ(pin.Data()->to_double(), 5);

    // The counterpart to the reset above: it changes the fallback, cutting -7.9 to -7, and leaves
    // the current value at 5.
    pin.ResetValueEntryAsConstant(dtDINT, -7.9);
    pin.GetSafeEntryConstant(stored);
    EXPECT_EQ(stored.dimension, dtDINT);
    EXPECT_EQ(stored.to_double(), -7);
    EXPECT_EQ(pin.Data()->to_double(), 5); // the current value follows at the next refresh

    CZMEntry& bytes = block.add(tdIN, dtUSINT, zmdtArray);
    const double values[] = {1, 2, 3};
    // The refused call still shapes the pin: it has three bytes afterwards, all zero, because the
    // INT values were not taken.
    EXPECT_EQ(bytes.ResetArrayEntryAsArray(dtINT, values, 3), kEntryArrayNotBytes);
    EXPECT_EQ(bytes.Data()->count, 3u);
    EXPECT_EQ(bytes.Data()->data.array[0], 0);
    EXPECT_EQ(bytes.ResetArrayEntryAsArray(dtUSINT, values, 3), kEntryDone);
    EXPECT_EQ(bytes.Data()->data.array[2], 3);
    bytes.GetSafeEntryConstant(stored);
    // The values went to the current buffer; the fallback has the same length but holds zeros.
    EXPECT_EQ(stored.data.array[2], 0);

    // A length of 0 asks for the default array length and not for an empty array.
    bytes.ResetEntryAsDataTypeAndDataDimensionWithZeroData(zmdtArray, dtUSINT, 0);
    EXPECT_EQ(bytes.Data()->count, CZMEntry::kDefaultArrayLength);

    bytes.SetConstant(stored, true);
    // A pin with a fixed constant refuses the reset with the same code as a wrong dimension, so
    // the code alone does not tell the cause. The current buffer keeps its length.
    EXPECT_EQ(bytes.ResetArrayEntryAsArray(dtUSINT, values, 3), kEntryArrayNotBytes);
    EXPECT_EQ(bytes.Data()->count, CZMEntry::kDefaultArrayLength);
}

TEST_F(FBDPin, LinksAndClones)
{
    linkBlocks();
    in->SetEntryFlags(CZMEntry::FlagLinkedOutside);
    CZMEntry& other = source->add(tdOUT, dtINT);
    // Linking to another pin clears the flags, so FlagLinkedOutside from the old link does not
    // carry over. The indices name block 0 and its second pin.
    EXPECT_TRUE(in->SetLink(&other, CZMLinkType::FBDOut, 0, 1));
    EXPECT_EQ(in->GetEntryFlags(), 0u);
    EXPECT_FALSE(in->SetLink(&other, CZMLinkType::FBDOut, 0, 1));

    // The clone copies the link's type and indices but not the pointer to the far pin, so it must
    // be linked again before values can flow.
    std::unique_ptr<CZMEntry> clone(in->Clone(target));
    Zm::CZMEntrySettings record;
    clone->GetEntrySettings(record);
    EXPECT_EQ(record.EntryLinkType, CZMLinkType::FBDOut);
    EXPECT_EQ(record.index_1, 1);
    EXPECT_EQ(clone->GetLinkToEntry(), nullptr);

    // This overload records type and indices without an object, and must drop the old pointer so
    // that the pin no longer reaches the previous far end.
    in->SetLink(CZMLinkType::RegisterIn, 2, 0);
    EXPECT_EQ(in->GetLinkToEntry(), nullptr);
    in->ClearLink();
    in->GetEntrySettings(record);
    EXPECT_EQ(record.EntryLinkType, CZMLinkType::NoLink);
    // -1 marks an unset index, since 0 is a valid block.
    EXPECT_EQ(record.index_0, -1);
    EXPECT_FALSE(in->IsLink());
}

TEST_F(FBDPin, ResetsByDimensionAndStartValue)
{
    Block& block = diagram.add();
    CZMEntry& bytes = block.add(tdIN, dtUSINT, zmdtArray);
    bytes.ResetEntryAsDataTypeAndDataDimensionWithZeroData(zmdtArray, dtUSINT, 0);
    // A scalar reset is accepted by an array pin and turns it into a value pin, here from a byte
    // array to DINT 5.
    EXPECT_EQ(bytes.ResetValueEntryAsDimension(dtDINT, 5), kEntryDone);
    CZMData stored;
    bytes.GetSafeEntryConstant(stored);
    EXPECT_EQ(stored.type, zmdtValue); // the buffer is gone
    EXPECT_EQ(stored.dimension, dtDINT);
    EXPECT_EQ(stored.to_double(), 5);
    bytes.ResetValueEntryAsDimension(dtREAL, 1e39);
    bytes.GetSafeEntryConstant(stored);
    EXPECT_FLOAT_EQ(stored.to_float(), 3.4028235e38f); // clamped, not infinite

    CZMEntry& pin = block.add(tdIN, dtINT);
    const double start[] = {-7.9};
    // Unlike ResetValueEntryAsConstant, this sets the fallback and the current value together,
    // both -7.9 cut to -7. The start value comes as an array with a length, but the array type
    // itself is refused below.
    EXPECT_EQ(pin.ResetValueEntryAsDataDimensionAndInitialValue(zmdtValue, dtDINT, start, 1),
              kEntryDone);
    pin.GetSafeEntryConstant(stored);
    EXPECT_EQ(stored.to_int32(), -7);
    pin.GetSafeEntryData(stored);
    EXPECT_EQ(stored.to_int32(), -7);
    EXPECT_EQ(pin.ResetValueEntryAsDataDimensionAndInitialValue(zmdtArray, dtUSINT, start, 1),
              kEntryWrongType);
}

TEST_F(FBDPin, ResetToTheFarEndsShape)
{
    linkBlocks(); // in <- out (INT)
    in->ResetEntryAsLinkDimension(zmdtValue, dtLREAL, 0);
    // The far end's INT wins over the LREAL passed in, which serves only a pin without a link.
    EXPECT_EQ(in->GetEntryDimension(), dtINT);
    source->off = true; // a far end switched off leaves the pin alone
    out->ResetEntryAsLinkDimension(zmdtValue, dtBOOL, 0); // unlinked: the given shape
    // The far pin is BOOL by now and the argument says LREAL, so a pin still INT shows that
    // neither was used while the far block is off.
    in->ResetEntryAsLinkDimension(zmdtValue, dtLREAL, 0);
    EXPECT_EQ(in->GetEntryDimension(), dtINT);
    EXPECT_EQ(out->GetEntryDimension(), dtBOOL);

    Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
    record.RegisterConstant = CZMData(dtUINT, zmdtValue, 0);
    CZMRegister reg(record);
    Block& block = diagram.add();
    CZMEntry& fromRegister = block.add(tdIN, dtBOOL);
    fromRegister.SetLink(&reg, CZMLinkType::RegisterIn, 0, 0);
    fromRegister.ResetEntryAsLinkDimension(zmdtValue, dtLREAL, 0);
    // An input link takes the register's UINT over the given LREAL.
    EXPECT_EQ(fromRegister.GetEntryDimension(), dtUINT);
    CZMEntry& inOut = block.add(tdIN, dtBOOL);
    inOut.SetLink(&reg, CZMLinkType::RegisterInOut, 0, 0);
    inOut.ResetEntryAsLinkDimension(zmdtValue, dtLREAL, 0);
    // With an in-out link the pin keeps its own BOOL: neither the register's UINT nor the given
    // LREAL is applied.
    EXPECT_EQ(inOut.GetEntryDimension(), dtBOOL);
}

} // namespace
