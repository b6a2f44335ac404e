// FBD registers: computed values, constants and forced debug values with the holder that
// releases them.

#include "fbd/model/qzm_fs_registers.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

namespace {

// Each test runs on its own fixture object, and so with its own m_debugElements guard around the
// shared ZMDebugElementsHolder that the forced-value test fills and empties. record() gives the
// registers a common start with an INT constant of 3, the value that must come back once forcing
// ends.
class FBDRegister : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMDebugElementsHolder> m_debugElements;

    static Zm::CZMRegisterSettings record(CZMLinkType type)
    {
        Zm::CZMRegisterSettings r(type);
        r.RegisterConstant = CZMData(dtINT, zmdtValue, 3);
        return r;
    }
};

TEST_F(FBDRegister, ComputedValuesMarkOnlyChanges)
{
    CZMRegister reg(record(CZMLinkType::GlobalVariable));
    EXPECT_EQ(reg.SetRegisterDataByDimension(CZMData(dtLREAL, zmdtValue, 0.0), zmdtValue), 0u);
    EXPECT_FALSE(reg.IsRegisterDataChanged()); // 0 into the USINT 0 it holds
    // The value is converted to the type the register holds, so 2.9 arrives as USINT 2. That
    // differs from the held 0 and marks a change, while the LREAL type is not taken over.
    reg.SetRegisterDataByDimension(CZMData(dtLREAL, zmdtValue, 2.9), zmdtValue);
    EXPECT_TRUE(reg.IsRegisterDataChanged());
    CZMData held;
    reg.GetSafeRegisterData(held);
    EXPECT_EQ(held.dimension, dtUSINT);
    EXPECT_EQ(held.to_double(), 2);
}

TEST_F(FBDRegister, ConstantsAndFlags)
{
    CZMRegister reg(record(CZMLinkType::RWDriver));
    // False although record() filled in RegisterConstant; for this link type there is something to
    // delete only after SetConstant.
    EXPECT_FALSE(reg.DeleteConstant());
    EXPECT_TRUE(reg.SetConstant(CZMData(dtDINT, zmdtValue, 12)));
    CZMData constant;
    EXPECT_TRUE(reg.GetConstant(constant));
    EXPECT_EQ(constant.to_double(), 12);
    EXPECT_TRUE(reg.DeleteConstant());
    EXPECT_EQ(reg.GetRegisterLinkType(), CZMLinkType::RWDriver);

    EXPECT_TRUE(reg.SetOff(true));
    // SetOff reports whether the state changed, so repeating it returns false.
    EXPECT_FALSE(reg.SetOff(true));
    Zm::CZMRegisterSettings changed = record(CZMLinkType::RWDriver);
    changed.flags = 0x02;
    // The second argument names the flags the register keeps: FlagOff, set above, survives new
    // settings that lack it, and 0x20 joined with the new 0x02 gives 0x22.
    reg.SetRegisterSettings(changed, Zm::CZMRegisterSettings::FlagOff);
    EXPECT_EQ(reg.GetFlags(), 0x22u);
}

TEST_F(FBDRegister, ForcedValuesAreHeldOnceAndRestored)
{
    CZMRegister tag(record(CZMLinkType::RWDriver));
    CZMRegister constant(record(CZMLinkType::Constant));
    const CZMData forced(dtINT, zmdtValue, 500);
    for (int i = 0; i < 3; ++i)
        tag.SetDebugDataDirectToRegister(&forced, zmdtValue, dtINT);
    // With a Constant link the forced value lands in the register's constant, not in its data,
    // hence the different getter below.
    constant.SetDebugDataDirectToRegister(&forced, zmdtValue, dtINT);
    CZMData value;
    tag.GetSafeRegisterData(value);
    EXPECT_EQ(value.data.bytes[1], 0x01); // 500 = 0x1F4, both bytes copied
    constant.GetSafeRegisterConstant(value);
    EXPECT_EQ(value.to_double(), 500);

    // Computed values do not overwrite a forced one.
    tag.SetRegisterDataByDimension(CZMData(dtINT, zmdtValue, 1), zmdtValue);
    tag.GetSafeRegisterData(value);
    EXPECT_EQ(value.data.bytes[0], 0xF4);

    ZMDebugElementsHolder* holder = ZMDebugElementsHolder::instance();
    CZMRegister notHeld(record(CZMLinkType::RWDriver));
    notHeld.SetDebugMode(true);
    // Debug mode alone does not enter a register in the holder, and removing one that is not held
    // must leave its mode untouched.
    holder->remove(&notHeld);
    EXPECT_TRUE(notHeld.IsDebugMode());

    // One remove is enough after three forced writes, because the tag was entered once. The
    // constant is still held, so the holder is not empty yet.
    holder->remove(&tag);
    EXPECT_FALSE(tag.IsDebugMode());
    EXPECT_FALSE(holder->isElement(&tag));
    EXPECT_TRUE(holder->isElements());
    holder->clear();
    EXPECT_FALSE(holder->isElements());
    constant.GetSafeRegisterConstant(value);
    EXPECT_EQ(value.to_double(), 3);
    // The tag returns to the 0 it had before forcing, neither 500 nor the computed 1 that came in
    // meanwhile.
    tag.GetSafeRegisterData(value);
    EXPECT_EQ(value.to_double(), 0);
}

} // namespace
