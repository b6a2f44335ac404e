// The casts by interface name of the live diagram objects, and the slot layout that block libraries
// are built against: every operation of the block host, the pin interface and the block object sits
// in the slot of the hand-written layout (zm_fs_library_layout.h), and a block library built only
// from that layout runs in a block list: its pins, a step and its values.

#include "tests/fbd/model/zm_fs_library_layout.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_element_casts.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using namespace zm_layout;

// The slot a pointer to a virtual operation calls through (the Itanium form: one plus the byte
// offset in the table); -1 for an operation that is not virtual.
template <class Pointer> long SlotOf(Pointer p)
{
    // An Itanium member pointer is two words, the function word and an adjustment of the object's
    // address. On a platform where it has another size the build stops here, before the words
    // could be misread.
    static_assert(sizeof(Pointer) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    // A member pointer cannot be cast to an integer, so its bytes are copied out.
    std::memcpy(words, &p, sizeof words);
    // An odd first word marks a virtual operation. With 8-byte pointers the third slot lies at
    // byte offset 16 and is stored as 17, so (17 - 1) / 8 gives slot 2. An even word is the plain
    // address of a function that has no slot.
    return (words[0] & 1) ? long((words[0] - 1) / std::ptrdiff_t(sizeof(void*))) : -1;
}

// One row of a layout table: the same operation looked up in the hand-written layout and in the
// program's interface.
struct Slot
{
    // Points to the literal made by the macro's #name, so it stays valid however the row is
    // copied.
    const char* name;
    long layout;
    long program;
};

// Takes the address of the operation in both types, so a name absent from either side fails to
// compile. If the operation is inherited, its pointer has the type of the base that declares it,
// and the slot is then counted in that base's table. It cannot take an overloaded name.
#define ZM_SLOT_IN(Layout, Program, name)                                                          \
    Slot                                                                                           \
    {                                                                                              \
#name, SlotOf(&Layout::name), SlotOf(&Program::name)                                       \
    }
// The short form for the block host, whose table is by far the longest.
#define ZM_SLOT(name) ZM_SLOT_IN(Host, IZMFBD, name)
// For overloaded names: &Host::SetData alone does not say which overload is meant, so the cast
// picks one by its full signature. The same return type and parameters must therefore exist in
// both types, and a changed parameter stops the build.
#define ZM_SLOT_AS(name, R, ...)                                                                   \
    Slot                                                                                           \
    {                                                                                              \
#name, SlotOf(static_cast <R (Host::*)(__VA_ARGS__)>(&Host::name)),                        \
            SlotOf(static_cast <R (IZMFBD::*)(__VA_ARGS__)>(&IZMFBD::name))                        \
    }

// Each table lists its interface's operations in slot order after the two destructor table.
void ExpectLayout(const std::vector<Slot>& table)
{
    // Row i belongs in slot i + 2, because slots 0 and 1 hold the two destructor entries: the
    // first row is expected in slot 2 and the second in slot 3. A row left out in the middle
    // shifts those after it, and they fail. A non-virtual operation gives -1 and can never match.
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Puts the operation's name into a failure, which would otherwise show just two slot
        // numbers.
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(table[i].layout, long(i) + 2); // the table itself is complete and in order
        EXPECT_EQ(table[i].program, table[i].layout);
    }
}

// A library calls the host by slot number and not by name, so an operation inserted or moved in
// IZMFBD would make a built library call its neighbour. A new operation needs a row here at the
// place of its slot.
TEST(FBDLayout, TheBlockHostKeepsTheLibrarySlotOrder)
{
    // Each overload takes a slot of its own and so has its own row. The two SetData rows stand at
    // positions 22 and 23 and are expected in slots 24 and 25; exchanging them would compile but
    // fail.
    ExpectLayout({
        ZM_SLOT(IsSelected),
        ZM_SLOT(Select),
        ZM_SLOT(GetParentList),
        ZM_SLOT(IsDisabled),
        ZM_SLOT(IsDisabledByCondition),
        ZM_SLOT(IsDisabledByLink),
        ZM_SLOT(IsOff),
        ZM_SLOT(GetDiagram),
        ZM_SLOT(GetFBDClassID),
        ZM_SLOT(ClearFBDParams),
        ZM_SLOT(GetFBDSize),
        ZM_SLOT(SetFBDCaption),
        ZM_SLOT(GetFBDCaption),
        ZM_SLOT(SetSpecialParams),
        ZM_SLOT(SetSpecialID),
        ZM_SLOT(GetSpecialParams),
        ZM_SLOT(GetSpecialID),
        ZM_SLOT(GetNotifierNumber),
        ZM_SLOT(SetNotifierNumber),
        ZM_SLOT(SetValidId),
        ZM_SLOT(GetValidId),
        ZM_SLOT(GetData),
        ZM_SLOT_AS(SetData, void, const QList<double>&),
        ZM_SLOT_AS(SetData, void, const double&),
        ZM_SLOT(isNeedUpdateData),
        ZM_SLOT(NeedUpdateData),
        ZM_SLOT(SetFBDEntriesAlignment),
        ZM_SLOT(GetEntryInCount),
        ZM_SLOT(GetEntryOutCount),
        ZM_SLOT(GetEntriesList),
        ZM_SLOT(SetEntryFlags),
        ZM_SLOT(SetEntryTitle),
        ZM_SLOT(GetEntryTitle),
        ZM_SLOT(SetFBDDrawType),
        ZM_SLOT(GetFBDIndex),
        ZM_SLOT(GetFBD_STProgramText),
        ZM_SLOT(GetFBD_STProgramDescription),
        ZM_SLOT(GetFBD_STProgramCode),
        ZM_SLOT(DeleteFBDValueEntries),
        ZM_SLOT_AS(CreateAndAddFBDValueEntry, U, D, S, unsigned),
        ZM_SLOT_AS(CreateAndAddFBDValueEntry, U, D, S, Dim, double, unsigned),
        ZM_SLOT(CreateAndAddFBDValuesEntry),
        ZM_SLOT(CreateAndAddFBDValueConstantEntry),
        ZM_SLOT(ReplaceOrAddFBDValueEntry),
        ZM_SLOT_AS(CreateAndAddFBDArrayEntry, U, D, S, unsigned),
        ZM_SLOT_AS(CreateAndAddFBDArrayEntry, U, D, S, Dim, const double*, unsigned, unsigned),
        ZM_SLOT(CreateAndAddFBDByteArrayEntry),
        ZM_SLOT(CreateAndAddFBDArrayConstantEntry),
        ZM_SLOT(CreateAndAddFBDByteArrayConstantEntry),
        ZM_SLOT_AS(CreateAndAddFBDStringEntry, U, D, S, unsigned),
        ZM_SLOT_AS(CreateAndAddFBDStringEntry, U, D, S, S, unsigned),
        ZM_SLOT(CreateAndAddFBDStringConstantEntry),
        ZM_SLOT(CreateAndAddFBDDimensionConstantEntry),
        ZM_SLOT(ResetValueEntryAsBit),
        ZM_SLOT(ResetValueEntryAsBool),
        ZM_SLOT(ResetValueEntryAsByte),
        ZM_SLOT(ResetValueEntryAsChar),
        ZM_SLOT(ResetValueEntryAsWord),
        ZM_SLOT(ResetValueEntryAsShort),
        ZM_SLOT(ResetValueEntryAsDWord),
        ZM_SLOT(ResetValueEntryAsInt),
        ZM_SLOT(ResetValueEntryAsInt64),
        ZM_SLOT(ResetValueEntryAsUInt64),
        ZM_SLOT(ResetValueEntryAsFloat),
        ZM_SLOT(ResetValueEntryAsDouble),
        ZM_SLOT(ResetValueEntryAsDataDimensionAndInitialValue),
        ZM_SLOT(ResetArrayEntryAsArray),
        ZM_SLOT(ResetValueEntriesAsDataDimension),
        ZM_SLOT(ResetEntryAsLinkDimension),
        ZM_SLOT(ResetValueEntryAsLinkDimension),
        ZM_SLOT(ResetArrayEntryAsLinkDimension),
        ZM_SLOT(ResetEntryAsDataTypeAndDataDimensionWithZeroData),
        ZM_SLOT(ResetValueEntryAsDataDimensionWithZeroData),
        ZM_SLOT(ResetArrayEntryAsDataDimensionWithZeroData),
        ZM_SLOT(ResetValueEntryAsConstant),
        ZM_SLOT(ResetValueEntryAsEntriesDimension_01),
        ZM_SLOT(ResetValueEntryAsEntriesDimension_11),
        ZM_SLOT(ResetValueEntryAsEntriesDimension_21),
        ZM_SLOT(GetValueFromDisableEntry),
        ZM_SLOT(GetEntryDataTypeAndDataDimension),
        ZM_SLOT(GetValueEntryDataDimension),
        ZM_SLOT(GetArrayEntryDataDimension),
        ZM_SLOT(GetValueFromEntryAsBit),
        ZM_SLOT(SetValueToEntryAsBit),
        ZM_SLOT(GetValueFromEntryAsBool),
        ZM_SLOT(SetValueToEntryAsBool),
        ZM_SLOT(GetValueFromEntryAsByte),
        ZM_SLOT(SetValueToEntryAsByte),
        ZM_SLOT(GetValueFromEntryAsChar),
        ZM_SLOT(SetValueToEntryAsChar),
        ZM_SLOT(GetValueFromEntryAsWord),
        ZM_SLOT(SetValueToEntryAsWord),
        ZM_SLOT(GetValueFromEntryAsShort),
        ZM_SLOT(SetValueToEntryAsShort),
        ZM_SLOT(GetValueFromEntryAsDWord),
        ZM_SLOT(SetValueToEntryAsDWord),
        ZM_SLOT(GetValueFromEntryAsInt),
        ZM_SLOT(SetValueToEntryAsInt),
        ZM_SLOT(GetValueFromEntryAsInt64),
        ZM_SLOT(SetValueToEntryAsInt64),
        ZM_SLOT(GetValueFromEntryAsFloat),
        ZM_SLOT(SetValueToEntryAsFloat),
        ZM_SLOT(GetValueFromEntryAsDouble),
        ZM_SLOT(SetValueToEntryAsDouble),
        ZM_SLOT(GetArrayLengthFromEntryAsByteArray),
        ZM_SLOT(GetArrayFromEntryAsByteArray),
        ZM_SLOT(SetArrayToEntryAsByteArray),
        ZM_SLOT(GetValueFromEntryAsDimension),
        ZM_SLOT(GetValueFromEntryAsString),
        ZM_SLOT(GetValueFromEntryAnyDimensionAsDouble),
        ZM_SLOT(SetDoubleValueToEntryByDimension),
        ZM_SLOT(SetDoubleArrayToEntryByDimension),
        ZM_SLOT(SetValueToPortAsBit),
        ZM_SLOT(SetValueToPortAsBool),
        ZM_SLOT(SetValueToPortAsChar),
        ZM_SLOT(SetValueToPortAsByte),
        ZM_SLOT(GetValueFromPortAsByte),
        ZM_SLOT(SetValueToPortAsShort),
        ZM_SLOT(SetValueToPortAsWord),
        ZM_SLOT(GetValueFromPortAsWord),
        ZM_SLOT(SetValueToPortAsInt),
        ZM_SLOT(SetValueToPortAsDWord),
        ZM_SLOT(GetValueFromPortAsDWord),
        ZM_SLOT(SetValueToPortAsInt64),
        ZM_SLOT(SetValueToPortAsFloat),
        ZM_SLOT(GetValueFromPortAsFloat),
        ZM_SLOT(SetValueToPortAsDouble),
        ZM_SLOT(GetValueFromPortAsDouble),
        ZM_SLOT(SetArrayToPortAsByteArray),
        ZM_SLOT(GetArrayFromPortAsByteArray),
        ZM_SLOT(GetValueFromPortByDimensionAsDouble),
        ZM_SLOT(SetDoubleValueToPortByDimension),
        ZM_SLOT(GetDoubleArrayFromPortByDimension),
        ZM_SLOT(SetDoubleArrayToPortByDimension),
        ZM_SLOT(SetCmdToPort),
        ZM_SLOT(SetCmdToPort2),
        ZM_SLOT(GetBufFromPort),
        ZM_SLOT(DisabledByCondition),
        ZM_SLOT(ResetAllEntry),
        ZM_SLOT(CreateEntry),
        ZM_SLOT(GetOrAddEntry),
        ZM_SLOT(InsertEntry),
        ZM_SLOT(Entry),
        ZM_SLOT(GetFBDSettings),
        ZM_SLOT(SetFBDSettings),
        ZM_SLOT(GetDrawType),
        ZM_SLOT(GetDrawInfo),
        ZM_SLOT(GetCommentText),
        ZM_SLOT(IsEditor),
        ZM_SLOT(ShowEditor),
    });
}

// Calls cross the boundary both ways: a library calls pins that the program made, while the
// program calls block objects that the library made. Both interfaces must therefore agree with the
// layout.
TEST(FBDLayout, ThePinInterfaceAndTheBlockObjectKeepTheLibrarySlotOrder)
{
    // Counting starts again at slot 2 for each interface, so Data is expected in slot 2 and
    // GetEntryDataAsStr, the tenth row, in slot 11.
    ExpectLayout({
        ZM_SLOT_IN(Pin, IEntry, Data),
        ZM_SLOT_IN(Pin, IEntry, Constant),
        ZM_SLOT_IN(Pin, IEntry, Update),
        ZM_SLOT_IN(Pin, IEntry, SetData),
        ZM_SLOT_IN(Pin, IEntry, SetConstant),
        ZM_SLOT_IN(Pin, IEntry, GetConstant),
        ZM_SLOT_IN(Pin, IEntry, GetParentFBD),
        ZM_SLOT_IN(Pin, IEntry, GetEntrySettings),
        ZM_SLOT_IN(Pin, IEntry, SetEntrySettings),
        ZM_SLOT_IN(Pin, IEntry, GetEntryDataAsStr),
    });
    // Eleven rows, from GetCommentText in slot 2 to ShowEditor in slot 12.
    ExpectLayout({
        ZM_SLOT_IN(Block, IZMExecuteFBD, GetCommentText),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Init),
        ZM_SLOT_IN(Block, IZMExecuteFBD, GetDrawInfo),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Update),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Start),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Stop),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Execute),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Reset),
        ZM_SLOT_IN(Block, IZMExecuteFBD, Destroy),
        ZM_SLOT_IN(Block, IZMExecuteFBD, IsEditor),
        ZM_SLOT_IN(Block, IZMExecuteFBD, ShowEditor),
    });
}

// The least a list needs as its diagram: it is never modified and ignores being told so.
struct Diagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

// Plays the three debug roles that Execute takes, so one object can be passed for each of them. It
// keeps just the messages; run states and breakpoints are ignored, as the test sets no breakpoint.
struct Messenger : IZMFBDDebugSettings, IZMFBDBreakpointView, IZMFBDDebugMessenger
{
    void SetRunState(CZMDebugRunState) override {}
    void SetBreakpointTriggered(CZMBreakpoint*, bool, bool, bool) override {}
    void sendMessage(const QString& text, int) override { messages << text; }
    // Printed when the step fails, to show the reason along with the code.
    QStringList messages;
};

// Collects the pin titles of one side in list order. The list and its pins are used without a null
// check, so side must be tdIN or tdOUT.
std::vector<std::string> Titles(CZMFBD& block, CZMDirection side)
{
    std::vector<std::string> titles;
    for (long i = 0; i < block.GetEntriesList(side)->GetCount(); ++i)
        titles.push_back(block.GetEntry(side, i)->GetEntryTitle());
    return titles;
}

TEST(FBDLayout, ABlockLibraryBuiltFromTheHandWrittenLayoutRuns)
{
    // Descriptions, folder and filter are static and shared by the whole process. What an earlier
    // test left is dropped first, and the new folder and filter are set before the list is made.
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(ZM_LAYOUT_BLOCK_LIBRARY_DIR);
    // Picks the library by the end of its file name, so that other files in the build folder are
    // left alone.
    CZMFBDsList::SetLibraryFilter(
        [](const QString& path) { return path.endsWith("libzm_fs_layout_blocks.so"); });
    Diagram diagram;
    CZMFBDsList list(&diagram);
    // The descriptions are keyed by library name. The test stops here if the library was not
    // found, as nothing below could work without it.
    ASSERT_EQ(CZMFBDsList::GetLibsDescriptionList().count("ZMLayoutBlocks"), 1u);

    Zm::CZMFBDSettings record;
    // The pair of class id and library name chooses the block; the name has to equal the key
    // checked above.
    record.class_id = 3;
    record.lib_name = "ZMLayoutBlocks";
    int error = -1;
    // The third argument puts the block into the list, which then owns it, so the test does not
    // delete it.
    CZMFBD* block = list.CreateFBD(record, false, true, error);
    ASSERT_NE(block, nullptr);
    // A non-null block is not enough: a library that does not know the class id still yields a
    // block, but one without a block object.
    ASSERT_TRUE(block->HasBlockObject());
    // The block is its own host. During this call the library declares its pins through the host's
    // slots, so the checks that follow already depend on calls in both directions.
    block->Init(*block);
    EXPECT_EQ(block->GetFBDCaption(), "MIX");
    EXPECT_EQ(block->GetCommentText(), "Mixes its inputs.");
    EXPECT_EQ(block->GetDrawInfo().Outputs(), 3u);
    // These positions are the indices used below: X1 is input 1, X2 is input 2 and E is input 4.
    EXPECT_EQ(Titles(*block, tdIN), (std::vector<std::string>{"", "X1", "X2", "T", "E", "EXTRA"}));
    EXPECT_EQ(Titles(*block, tdOUT), (std::vector<std::string>{"HEAD", "S", "N"}));
    // HEAD stands first but carries number 2, since S and N had taken 0 and 1 before it was placed
    // in front of them. A pin's position and its number are separate things.
    EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetNumber(), 2u); // numbered in order of creation

    // Constants take the place of links, so the outputs can be foretold: 2 on X1 and 3.5 on X2
    // must give 5.5 on S.
    block->GetEntry(tdIN, 1)->SetConstant(CZMData(dtLREAL, zmdtValue, 2), true);
    block->GetEntry(tdIN, 2)->SetConstant(CZMData(dtLREAL, zmdtValue, 3.5), true);
    block->GetEntry(tdIN, 4)->SetConstant(CZMData(dtUSINT, zmdtValue, 41), true);
    Zm::uint32_t flags = 0;
    // Start and Reset come before the first step, and each must report 0, or the step's result
    // would say nothing about the library.
    ASSERT_EQ(list.Start(), 0u);
    ASSERT_EQ(list.Reset(false, flags), 0u);
    Messenger host;
    // The same object is passed for its three interfaces. If the step fails, its messages are
    // joined into the output.
    ASSERT_EQ(list.Execute(&host, flags, &host, &host), 0u)
        << host.messages.join("; ").toStdString();

    // Filled through references; the starting zeros differ from each expected value, so a read
    // that wrote nothing would be noticed.
    double head = 0, sum = 0;
    int n = 0;
    EXPECT_EQ(block->GetValueFromEntryAsDouble(tdOUT, 0, head), 0u);
    EXPECT_EQ(block->GetValueFromEntryAsDouble(tdOUT, 1, sum), 0u);
    EXPECT_EQ(block->GetValueFromEntryAsInt(tdOUT, 2, n), 0u);
    // Exact comparison is fine here, as 42, 2, 3.5 and 5.5 have exact binary forms.
    EXPECT_EQ(head, 42);
    EXPECT_EQ(sum, 5.5);
    EXPECT_EQ(n, 603);
}

// Every live object answers its own interface, the element interface ("IZMModified") and the
// graphics interface by name, and no other kind's interface; the interfaces act on the object.
TEST(FBDLayout, LiveObjectsAnswerTheirInterfacesByName)
{
    // Declared ahead of the lists, so that diagram and host are destroyed after the lists and
    // objects that were given their addresses.
    Diagram diagram;
    QObject host;
    CZMHeadersList headers(&diagram);
    CZMBookmarksList bookmarks(&diagram);
    CZMBreakpointsList breakpoints(&diagram);
    CZMCommentsList comments(&diagram);
    CZMRegistersList registers(&diagram);
    CZMFBDsList blocks(&diagram);
    // Being given a list does not put an object into it. The header is never added, which is why
    // its index is -1 further down.
    auto* header = new CZMHeader(&host, &headers, Zm::CZMHeaderSettings("a", 0, 0));
    auto* bookmark = new CZMBookmark(&host, &bookmarks, Zm::CZMBookmarkSettings(1, 0, 0));
    auto* breakpoint = new CZMBreakpoint(&host, &breakpoints, Zm::CZMBreakpointSettings());
    auto* comment = new CZMComment(&host, &comments, Zm::CZMCommentSettings());
    auto* reg = new CZMRegister(&host, &registers, Zm::CZMRegisterSettings());
    // The typed null stands for "no block object", which is enough when just the interfaces are
    // asked. The block is declared after its list and so is destroyed before it.
    auto block = std::make_unique<CZMFBD>(&host, &blocks, Zm::CZMFBDSettings(), false,
                                          static_cast<IZMExecuteFBD*>(nullptr));
    // The one object here that is added to its list, so that its index and its selection under "g"
    // can be checked.
    breakpoints.Add("g", breakpoint, false, false);

    struct Row
    {
        QObject* object;
        // Holds the address of the object's own interface part. With several bases that part can
        // lie at another address than the QObject, so the pointer is cast to the interface before
        // it becomes a void pointer.
        void* own;
        IZMDiagramElement* element;
        IZMGraphicsElement* graphics;
    };
    // The compiler makes the conversions in this table, and they are the reference for the casts
    // by name made at run time in the loop.
    for (const Row& r :
         {Row{header, static_cast<IZMHeader*>(header), header, header},
          Row{bookmark, static_cast<IZMBookmark*>(bookmark), bookmark, bookmark},
          Row{breakpoint, static_cast<IZMBreakpoint*>(breakpoint), breakpoint, breakpoint},
          Row{comment, static_cast<IZMComment*>(comment), comment, comment},
          Row{reg, static_cast<IZMRegister*>(reg), reg, reg},
          Row{block.get(), static_cast<IZMFBD*>(block.get()), block.get(), block.get()}}) {
        // Asks the object for each of the six interfaces through a plain QObject pointer, which
        // leaves the lookup by name to do the work.
        const void* answers[] = {
            qobject_cast<IZMHeader*>(r.object),     qobject_cast<IZMBookmark*>(r.object),
            qobject_cast<IZMBreakpoint*>(r.object), qobject_cast<IZMComment*>(r.object),
            qobject_cast<IZMRegister*>(r.object),   qobject_cast<IZMFBD*>(r.object)};
        int found = 0;
        for (const void* a : answers)
            if (a) {
                ++found;
                // An answer must be the interface part itself; returning the object's address
                // unadjusted would lead to calls through a wrong table.
                EXPECT_EQ(a, r.own);
            }
        // Together with the address check, this proves that the object's own interface answered
        // and the other five gave null.
        EXPECT_EQ(found, 1);
        EXPECT_EQ(qobject_cast<IZMDiagramElement*>(r.object), r.element);
        EXPECT_EQ(qobject_cast<IZMGraphicsElement*>(r.object), r.graphics);
        // Answering interface names must not hide the ordinary class names, which still have to
        // resolve down to QObject.
        EXPECT_NE(r.object->qt_metacast("QObject"), nullptr);
    }

    IZMBreakpoint* b = qobject_cast<IZMBreakpoint*>(static_cast<QObject*>(breakpoint));
    // Disable tells whether the state changed, so repeating the same call gives false.
    EXPECT_TRUE(b->Disable(true));
    EXPECT_FALSE(b->Disable(true));
    EXPECT_TRUE(breakpoint->IsDisabled());
    EXPECT_EQ(b->GetIndex(), 0);
    // GetDiagram gives back the QObject passed at construction, not the IZMDiagram of the list.
    EXPECT_EQ(b->GetDiagram(), &host);
    EXPECT_TRUE(b->Select("g", true));
    EXPECT_TRUE(breakpoint->IsSelected("g"));
    // Written through the interface and read back from the object, which shows that both are the
    // same header and not a copy.
    qobject_cast<IZMHeader*>(static_cast<QObject*>(header))->SetHeaderText("b");
    EXPECT_EQ(header->GetHeaderText(), "b");
    EXPECT_EQ(qobject_cast<IZMHeader*>(static_cast<QObject*>(header))->GetIndex(), -1);
    // A register of no list answers -1 rather than stopping the program.
    CZMRegister lone{Zm::CZMRegisterSettings()};
    EXPECT_EQ(static_cast<IZMRegister&>(lone).GetIndex(), -1);
}

} // namespace
