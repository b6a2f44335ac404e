// The pin list of a block: index-based forwarding with the missing-pin answers, whole-list
// questions and removal.

#include "tests/fbd/model/zm_fs_test_blocks.h"
#include "tests/zm_singleton_reset.h"
#include "fbd/model/qzm_fs_entries_list.h"

#include <gtest/gtest.h>

namespace {

using namespace zm_fs_test;

// The guard for the debug holder is declared before the diagram, so it is destroyed after it.
class FBDPinList : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMDebugElementsHolder> m_debugElements;
    void SetUp() override
    {
        block = &diagram.add();
        list = new CZMEntriesList(block);
    }
    // The framework runs this before the fixture's members are destroyed, so the pins go while
    // their block still exists. Clear must come first, since the list may not be touched after
    // Release.
    void TearDown() override
    {
        list->Clear();
        list->Release();
    }

    // Title and index are taken from the count before the insertion, and -1 appends. The first pin
    // is therefore p0 at index 0, and a pin's index agrees with its place in the list.
    CZMEntry* add(CZMDataDimension dimension, CZMDataType type = zmdtValue)
    {
        Zm::CZMEntrySettings record("p" + std::to_string(list->GetCount()), type, tdIN, dimension,
                                    CZMLinkType::NoLink, 0, -1, -1, CZMRecordType::Entry);
        auto* pin = new CZMEntry(block, record, Zm::uint32_t(list->GetCount()), list);
        list->InsertAfter(-1, pin);
        return pin;
    }

    Diagram diagram;
    Block* block = nullptr;
    CZMEntriesList* list = nullptr;
};

TEST_F(FBDPinList, NoPinAtTheIndex)
{
    add(dtINT);
    add(dtINT);
    add(dtINT);
    // With three pins, 3 is the first index past the end and -1 the one before the start, so both
    // bounds are checked.
    for (int index : {3, -1}) {
        SCOPED_TRACE(index);
        int i = 0;
        double d = 0;
        std::string text;
        CZMDataDimension dimension = dtBIT;
        unsigned length = 0;
        CZMDataType type = zmdtValue;
        EXPECT_EQ(list->GetValueFromEntryAsInt(index, i), kEntryNoPin);
        EXPECT_EQ(list->GetValueFromEntryAnyDimensionAsDouble(index, d), kEntryNoPin);
        EXPECT_EQ(list->GetValueFromEntryAsString(index, text), kEntryNoPin);
        EXPECT_EQ(list->SetValueToEntryAsDouble(index, 1.0, false), kEntryNoPin);
        EXPECT_EQ(list->SetValueToEntryAsUInt64(index, 1, false), kEntryNoPin);
        EXPECT_EQ(list->SetDoubleValueToEntryByDimension(index, 1.0, dtINT, false), kEntryNoPin);
        EXPECT_EQ(list->GetArrayLengthFromEntryAsByteArray(index, length), kEntryNoPin);
        EXPECT_EQ(list->GetEntryDataTypeAndDataDimension(index, type, dimension, length),
                  kEntryNoPin);
        // A missing pin answers 0 here, the same as a pin without flags, so this call cannot be
        // used to test whether a pin exists.
        EXPECT_EQ(list->GetEntryFlags(index), 0u);
        Zm::CZMEntrySettings record;
        EXPECT_FALSE(list->GetEntrySettings(index, record));
        EXPECT_FALSE(list->SetEntrySettings(index, record));
        CZMLinkType link = CZMLinkType::NoLink;
        EXPECT_FALSE(list->SetEntryLinkType(index, link));
        EXPECT_FALSE(list->SetEntryTitle(index, "x"));
        // It starts as true, so a false afterwards was written by the call. The flag separates a
        // missing pin from one with an empty title, and callers that do not care may pass null.
        bool found = true;
        EXPECT_EQ(list->GetEntryTitle(index, &found), "");
        EXPECT_FALSE(found);
        EXPECT_EQ(list->GetEntryTitle(index, nullptr), "");
    }
}

TEST_F(FBDPinList, ForwardsToThePin)
{
    add(dtINT);
    CZMEntry* second = add(dtREAL);
    EXPECT_EQ(list->SetValueToEntryAsDouble(1, 2.5, false), kEntryDone);
    double d = 0;
    EXPECT_EQ(second->GetValueFromEntryAsDouble(d), kEntryDone);
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_EQ(list->GetEntryTitle(1, nullptr), "p1");
    list->ResetEntryTitle(1, "speed");
    bool found = false;
    EXPECT_EQ(list->GetEntryTitle(1, &found), "speed");
    EXPECT_TRUE(found);
    EXPECT_TRUE(list->SetEntryFlags(0, CZMEntry::FlagInverted));
    // The result reports a change: setting the same flags again answers false and leaves them as
    // they are.
    EXPECT_FALSE(list->SetEntryFlags(0, CZMEntry::FlagInverted));
    EXPECT_EQ(list->GetEntryFlags(0), Zm::uint32_t(CZMEntry::FlagInverted));
}

TEST_F(FBDPinList, DataTypeAnswers)
{
    add(dtINT);
    const double bytes[] = {1, 2, 3, 4};
    ASSERT_EQ(add(dtUSINT, zmdtArray)->SetDoubleArrayToEntryByDimension(bytes, 4, dtUSINT, false),
              kEntryDone);
    CZMDataDimension dimension = dtBIT;
    unsigned length = 0;
    // Starts as the wrong type, so the zmdtValue expected below must come from the call.
    CZMDataType type = zmdtArray;
    EXPECT_EQ(list->GetEntryDataTypeAndDataDimension(0, type, dimension, length), kEntryDone);
    EXPECT_EQ(type, zmdtValue);
    EXPECT_EQ(dimension, dtINT);
    // A value pin has no array, yet the length is still filled in, with the default.
    EXPECT_EQ(length, CZMEntry::kDefaultArrayLength);
    // The two narrower questions each refuse the other kind of pin: a value question to the array
    // at 1, an array question to the value at 0.
    EXPECT_EQ(list->GetValueEntryDataDimension(1, dimension), kEntryWrongType);
    EXPECT_EQ(list->GetArrayEntryDataDimension(0, dimension, length), kEntryWrongType);
    EXPECT_EQ(list->GetArrayEntryDataDimension(1, dimension, length), kEntryDone);
    EXPECT_EQ(dimension, dtUSINT);
    EXPECT_EQ(length, 4u);
}

// The feeder is block 1; the pins' block asks from its place in the run. Only a feeder that has
// run before it in this cycle counts: the state of itself or of a later block is the last
// cycle's.
TEST_F(FBDPinList, DisabledByTheBlockThatFeedsAPinBeforeIt)
{
    // The argument is the asking block's place in the run. With no pins there is no feeder, so the
    // answer is false at once.
    EXPECT_FALSE(list->IsDisabledByCondition(2));
    Block& feeder = diagram.add();
    CZMEntry& out = feeder.add(tdOUT, dtINT);
    add(dtINT);
    CZMEntry* fed = add(dtINT);
    // The link records block index 1, and that index is compared with the place asked from: 1 is
    // before 2 and counts, but not before 1 or 0.
    ASSERT_TRUE(fed->SetLink(&out, CZMLinkType::FBDOut, 1, 0));
    EXPECT_FALSE(list->IsDisabledByCondition(2));
    feeder.disabledByLink = true;
    EXPECT_TRUE(list->IsDisabledByCondition(2));
    EXPECT_FALSE(list->IsDisabledByCondition(1));
    EXPECT_FALSE(list->IsDisabledByCondition(0));
    feeder.disabledByLink = false;
    // Either flag on the feeder is enough, by link or by condition, and the same rule on order
    // applies to both.
    feeder.disabledByCondition = true;
    EXPECT_TRUE(list->IsDisabledByCondition(2));
    EXPECT_FALSE(list->IsDisabledByCondition(1));
}

TEST_F(FBDPinList, ResetDebugModeRestoresOnlyForcedPins)
{
    CZMEntry* first = add(dtINT);
    CZMEntry* second = add(dtINT);
    ASSERT_EQ(second->SetValueToEntryAsInt(7, false), kEntryDone);
    const CZMData forced(dtINT, zmdtValue, 99);
    ASSERT_EQ(first->SetDebugDataDirectToEntry(&forced, zmdtValue, dtINT), kEntryDone);
    // The result tells whether a pin was released. The first pin returns to 0, its value before
    // the forcing, the second keeps its ordinary 7, and a repeated call finds nothing to do.
    EXPECT_TRUE(list->ResetDebugMode());
    int value = -1;
    first->GetValueFromEntryAsInt(value);
    EXPECT_EQ(value, 0);
    second->GetValueFromEntryAsInt(value);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(list->ResetDebugMode());
}

TEST_F(FBDPinList, RemoveAtDeletesAndMovesTheRestDown)
{
    add(dtINT);
    CZMEntry* middle = add(dtINT);
    CZMEntry* last = add(dtINT);
    EXPECT_EQ(last->GetEntryIndex(), 2);
    // RemoveAt sets the caller's pointer to null, so a copy is passed. The variable middle still
    // holds the old address and must not be used afterwards.
    CZMEntry* gone = middle;
    EXPECT_TRUE(list->RemoveAt(&gone));
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(list->GetEntry(1), last);
    EXPECT_EQ(last->GetEntryIndex(), 1);
    // The number counts from one while the index counts from zero, so index 1 goes with number 2.
    // Both must follow when an earlier pin is removed.
    EXPECT_EQ(last->GetNumber(), 2u);
    CZMEntry* none = nullptr;
    EXPECT_FALSE(list->RemoveAt(&none));
    // A null pin and a null address are both refused without touching the list.
    EXPECT_FALSE(list->RemoveAt(nullptr));
}

TEST_F(FBDPinList, ModifiedStateBelongsToTheBlock)
{
    list->SetModified();
    EXPECT_TRUE(block->modified);
    // Passing true reads the state and clears it in one call, so the block's flag is down
    // afterwards.
    EXPECT_TRUE(list->IsModified(true));
    EXPECT_FALSE(block->modified);
}

} // namespace
