// Value-holding elements at run time: when a store counts as a change, which slot it goes to and
// how the test slot and the changed flag follow.

#include "core/base/zm_core_datable_element.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The number goes in as a double for every dimension, so the cases can vary number and dimension
// independently.
CZMData scalar(CZMDataDimension dimension, double value)
{
    return CZMData(dimension, zmdtValue, value);
}

// The dimension can be chosen because a text may carry another one than dtSTRING, which one of the
// comparison cases relies on.
CZMData text(const char16_t* units, CZMDataDimension dimension = dtSTRING)
{
    CZMData data;
    data.init_from_string(QString::fromUtf16(units).toStdString(), zmdtString, dimension, zmdcDec);
    return data;
}

CZMData bytes(std::size_t n, Zm::uint8_t fill, CZMDataDimension dimension = dtUSINT)
{
    CZMData data;
    // Makes room first: the memset below writes n bytes into the array.
    data.Resize(n);
    data.dimension = dimension;
    std::memset(data.data.array, fill, n);
    return data;
}

// Has a dimension but no value of its own; its type, zmdtDimension, sets it apart from a scalar 0.
CZMData typed(CZMDataDimension dimension)
{
    return CZMData(dimension, zmdtDimension, 0);
}

class DatableElementTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer> m_singletons;
    // True reads the value slot, false the output slot. Each call fills a new CZMData, so nothing
    // from an earlier read can show through.
    static CZMData slot(ZMCoreDatableElement& element, bool valueSlot)
    {
        CZMData data;
        element.getData(data, valueSlot);
        return data;
    }
    static CZMData testSlot(ZMCoreDatableElement& element)
    {
        CZMData data;
        element.getTestData(data);
        return data;
    }
};

TEST_F(DatableElementTest, AFreshElementReadsUsint0FromEverySlot)
{
    ZMCoreDatableElement element(nullptr, ZMElementType::Channel, 1, QStringLiteral("V"));
    for (const CZMData& data : {slot(element, true), slot(element, false), testSlot(element)}) {
        EXPECT_EQ(data.type, zmdtValue);
        EXPECT_EQ(data.dimension, dtUSINT);
        EXPECT_EQ(data.to_double(), 0.0);
    }
    EXPECT_FALSE(element.dataChanged());
}

TEST_F(DatableElementTest, AStoreCountsAsAChangeExactlyWhenTheValuesDiffer)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        CZMData stored;
        CZMData incoming;
        bool changes;
    };
    // Scalars, typed slots and bytes differ when their dimensions differ, even with equal
    // contents; texts compare by their characters alone. NaN never equals itself, so storing it
    // again counts as a change each time. For BIT, 1 and 3 are equal because both have the lowest
    // bit set.
    const Case cases[] = {
        {"same scalar", scalar(dtINT, 5), scalar(dtINT, 5), false},
        {"other number", scalar(dtINT, 5), scalar(dtINT, 6), true},
        {"1 as BOOL over 1 as INT", scalar(dtINT, 1), scalar(dtBOOL, 1), true},
        {"NaN over NaN", scalar(dtLREAL, nan), scalar(dtLREAL, nan), true},
        {"BIT compares its lowest bit", scalar(dtBIT, 1), scalar(dtBIT, 3), false},
        {"the same float widened", scalar(dtREAL, 0.1), scalar(dtREAL, 0.1), false},
        {"typed slot of the same dimension", typed(dtDINT), typed(dtDINT), false},
        {"typed slot of another dimension", typed(dtDINT), typed(dtUDINT), true},
        {"scalar over typed slot", typed(dtINT), scalar(dtINT, 0), true},
        {"same bytes", bytes(3, 7), bytes(3, 7), false},
        {"other bytes", bytes(3, 7), bytes(3, 8), true},
        {"bytes of another count", bytes(3, 7), bytes(4, 7), true},
        {"bytes of another dimension", bytes(3, 7), bytes(3, 7, dtSINT), true},
        {"same text", text(u"Pump"), text(u"Pump"), false},
        {"same text, other dimension", text(u"Pump"), text(u"Pump", dtUSINT), false},
        {"other text", text(u"Pump"), text(u"Pumps"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new element per case, so that no changed flag or slot content comes from the case
        // before.
        ZMCoreDatableElement element(nullptr, ZMElementType::Channel, 1, QStringLiteral("V"));
        // The three switches are: raise the changed flag, store without comparing, use the value
        // slot. This store prepares the slot and must leave the flag down, or the check after the
        // next store would prove nothing.
        ASSERT_TRUE(element.setData(c.stored, false, true, true));
        EXPECT_FALSE(element.dataChanged());
        // Compares first; the returned value and the changed flag must agree.
        EXPECT_EQ(element.setData(c.incoming, true, false, true), c.changes);
        EXPECT_EQ(element.dataChanged(), c.changes);
        // A forced store always stores.
        EXPECT_TRUE(element.setData(c.incoming, false, true, true));
        // Counts most where the store before found no change: the text with dtUSINT over the one
        // with dtSTRING is equal, so only the forced store is sure to bring the new dimension into
        // the slot.
        EXPECT_EQ(slot(element, true).type, c.incoming.type);
        EXPECT_EQ(slot(element, true).dimension, c.incoming.dimension);
    }
}

TEST_F(DatableElementTest, StoresIntoTheOutputSlotLeaveTheValueAndCopyItIntoTheTestSlot)
{
    ZMCoreDatableElement element(nullptr, ZMElementType::Modbus_Register, 1, QStringLiteral("R"));
    // A plain store into the value slot takes the test slot along: both now hold 10.
    ASSERT_TRUE(element.setData(scalar(dtINT, 10), false, false, true));
    EXPECT_EQ(testSlot(element).to_double(), 10.0);

    // Goes to the output slot only. The test slot then reads 10, the number in the value slot, and
    // not the 20 just stored.
    ASSERT_TRUE(element.setData(scalar(dtINT, 20), true, false, false));
    EXPECT_EQ(slot(element, false).to_double(), 20.0);
    EXPECT_EQ(slot(element, true).to_double(), 10.0);
    EXPECT_EQ(testSlot(element).to_double(), 10.0);
    EXPECT_TRUE(element.dataChanged());

    // The test slot is the manual control's own until the next store refreshes it.
    element.setDataChanged(false);
    // Puts a text over a number, so the test slot need not match the value's type. The flag was
    // lowered just before, which shows that this call does not raise it.
    element.setTestData(text(u"manual"));
    EXPECT_EQ(testSlot(element).type, zmdtString);
    EXPECT_FALSE(element.dataChanged());
    ASSERT_TRUE(element.setData(scalar(dtINT, 11), false, false, true));
    EXPECT_EQ(testSlot(element).to_double(), 11.0);
}

TEST_F(DatableElementTest, OldDataIsTheValueSlotWithoutComparisonFlagOrTestSlot)
{
    ZMCoreDatableElement element(nullptr, ZMElementType::Channel, 1, QStringLiteral("V"));
    CZMData value = scalar(dtDINT, 3);
    // The false does not choose the output slot: the value slot reads 3 straight afterwards.
    // Unlike setData(), the call leaves the test slot at its initial 0.
    element.setOldData(value, false);
    EXPECT_EQ(slot(element, true).to_double(), 3.0);
    EXPECT_EQ(testSlot(element).to_double(), 0.0);
    EXPECT_FALSE(element.dataChanged());
    CZMData copy;
    element.getOldData(copy, true);
    EXPECT_EQ(copy.dimension, dtDINT);
}

TEST_F(DatableElementTest, CopiesOfTextsAndBytesAreDeep)
{
    ZMCoreDatableElement element(nullptr, ZMElementType::Channel, 1, QStringLiteral("V"));
    {
        // The inner block destroys this text before the slot is read, so a slot that shared its
        // buffer would be left pointing at freed memory.
        CZMData incoming = text(u"Level");
        ASSERT_TRUE(element.setData(incoming, false, false, true));
    } // the caller's buffer is gone; the slot keeps its own
    // Two reads of one slot must give two buffers, so that a reader can change or free its copy
    // without touching the other's.
    CZMData first = slot(element, true);
    CZMData second = slot(element, true);
    // The count is in UTF-16 units without a terminator, 5 for "Level"; the string below is built
    // from exactly that many.
    ASSERT_EQ(first.count, 5u);
    EXPECT_NE(first.data.text, second.data.text);
    EXPECT_EQ(std::u16string(first.data.text, first.count), u"Level");
}

TEST_F(DatableElementTest, StageZeroClearsTheChangedFlag)
{
    ZMCoreDatableElement element(nullptr, ZMElementType::Channel, 1, QStringLiteral("V"));
    // Raises the flag through the second argument, and the check after it makes sure that there is
    // something for the init stage to clear.
    ASSERT_TRUE(element.setData(scalar(dtINT, 1), true, false, true));
    ASSERT_TRUE(element.dataChanged());
    element.ExecuteThread(ZMStageInit, nullptr, -1, -1);
    EXPECT_FALSE(element.dataChanged());
}

TEST_F(DatableElementTest, ElementsWithoutValuesHaveNoValueInterface)
{
    ZMCoreBaseElement folder(nullptr, ZMElementType::Group, 1, QStringLiteral("G"));
    ZMCoreDriverTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 2,
                               QStringLiteral("T"));
    // The cast has to start from the base pointer to be decided at run time. From the tag's own
    // type it would be a conversion to a base class, settled by the compiler and unable to fail.
    ZMCoreBaseElement* element = &folder;
    EXPECT_EQ(dynamic_cast<IZMCoreDatableElement*>(element), nullptr);
    element = &tag;
    EXPECT_NE(dynamic_cast<IZMCoreDatableElement*>(element), nullptr);
}

} // namespace

namespace {

// What the screen's look of a value that is not current reads of the slots, step by step: since
// when (the clock's reading at the turn, kept while it stays unreliable) and whether the run has
// delivered a value at all.
struct TrustStep
{
    const char* what;
    // What the replaced clock reads during this step.
    qint64 clock;
    bool restart; // a run starts (restartValueTrust) rather than setValueUnreliable
    // Both input and expectation: it is passed to the call and then compared with
    // valueUnreliable().
    bool unreliable;
    bool neverDelivered;
    // The clock's reading when the value turned unreliable, or 0 while it is reliable.
    qint64 since;
};

TEST_F(DatableElementTest, UnreliableSinceAndNeverDeliveredFollowTheRunAndTheTurns)
{
    qint64 clock = 0;
    // The function refers to the local variable, so setting clock in the loop moves the time the
    // element sees.
    ZMCoreDateTimeKeeper::SetClock([&clock] { return clock; });
    ZMCoreDriverTagElement tag(nullptr, ZMElementType::Read_Write_Driver_Tag, 2,
                               QStringLiteral("T"));
    // The order matters, as one tag goes through all steps. The failure at 2000 keeps 1000 as its
    // start; the value at 3000 resets it to 0, so the loss at 4000 counts from 4000. Having
    // delivered once, the tag stays "delivered" through that loss, until the run starting at 7000
    // resets it. A start without failure, at 8000, clears both marks at once.
    const std::vector<TrustStep> steps = {
        {"run starts", 1000, true, true, true, 1000},
        {"read fails again", 2000, false, true, true, 1000},
        {"first value", 3000, false, false, false, 0},
        {"source lost", 4000, false, true, false, 4000},
        {"still lost", 5000, false, true, false, 4000},
        {"back", 6000, false, false, false, 0},
        {"next run starts", 7000, true, true, true, 7000},
        {"run starts without a source", 8000, true, false, false, 0},
    };
    for (const TrustStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Set before the call, which takes the time of a turn from the clock.
        clock = step.clock;
        const bool failed = step.unreliable;
        if (step.restart)
            tag.restartValueTrust(failed);
        else
            tag.setValueUnreliable(failed);
        EXPECT_EQ(tag.valueUnreliable(), step.unreliable);
        EXPECT_EQ(tag.valueNeverDelivered(), step.neverDelivered);
        EXPECT_EQ(tag.valueUnreliableSince(), step.since);
    }
    // The clock function would otherwise outlive the variable it refers to. The checks in the loop
    // do not end the test on failure, so this line is still reached.
    ZMCoreDateTimeKeeper::SetClock({});
}

} // namespace
