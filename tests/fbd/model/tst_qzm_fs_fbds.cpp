// Block instances and the block list: blocks made by class id from the built-in catalogue and
// from a block library found in a folder, pins declared by the block object, a simulation step,
// and breakpoints that hold the step until the debug controls release it.

#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <tuple>
#include <vector>

namespace {

namespace bl = qzm::breakpoint_lock;

// Counts destroyed Pass objects over the whole run, so a test that uses it must set it to zero
// first.
int g_Destroyed = 0;

// Built-in test classes: 1 passes its input on, 2 returns its input as the step's code.
class Pass final : public CZMExecuteFBDBase
{
public:
    // Static, so the catalogue can describe the class without making a block. The pin counts, two
    // in and one out, match what Init declares.
    static fbd_draw_info Info() { return {"PASS", fbd_draw_info::Pins(2, 1), {}}; }
    static std::string Comment(unsigned) { return "Passes X on."; }
    ~Pass() override { ++g_Destroyed; }
    // The order of the calls fixes the positions that Execute relies on: the untitled disable pin
    // is input 0, X is input 1 and Y is output 0.
    void Init(IZMFBD& fbd) override
    {
        fbd.ClearFBDParams();
        fbd.SetFBDCaption("PASS");
        fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
        fbd.CreateAndAddFBDValueEntry(tdIN, "X", dtLREAL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "Y", dtLREAL, 0, 0);
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        // A disabled block reports success and leaves its output as it was.
        if (fbd.GetValueFromDisableEntry(tdIN, 0, true))
            return 0;
        double x = 0;
        return fbd.GetValueFromEntryAsDouble(tdIN, 1, x) |
               fbd.SetValueToEntryAsDouble(tdOUT, 0, x + 1, false);
    }
};

class Code final : public CZMExecuteFBDBase
{
public:
    // There is no disable pin in this class, so C is input 0.
    void Init(IZMFBD& fbd) override
    {
        fbd.ClearFBDParams();
        fbd.CreateAndAddFBDValueEntry(tdIN, "C", dtUDINT, 0, 0);
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return {}; }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        // The read's own result is ignored: if the pin cannot be read, the code stays 0 and the
        // step counts as successful.
        unsigned code = 0;
        fbd.GetValueFromEntryAsDWord(tdIN, 0, code);
        return code;
    }
};

// Built at namespace scope, so the class id is known before the first test runs. The lambda makes
// a new object on each call, and the cast gives it the interface pointer as return type.
const ZMFBDEmbeddedRegistration passRegistration{
    1, [] { return static_cast<IZMExecuteFBD*>(new Pass); }, Pass::Info, Pass::Comment};
// Registered without a description or a comment; the factory alone is enough to make blocks.
const ZMFBDEmbeddedRegistration codeRegistration{
    2, [] { return static_cast<IZMExecuteFBD*>(new Code); }, nullptr, nullptr};

// Satisfies the lists' need for a diagram and keeps no modified state.
struct Diagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

// Receives what a step reports and keeps it for the test. The step runs on another thread, so the
// tests read these members after step() has returned.
struct Host : IZMFBDDebugSettings, IZMFBDBreakpointView, IZMFBDDebugMessenger
{
    void SetRunState(CZMDebugRunState s) override { state = s; }
    void SetBreakpointTriggered(CZMBreakpoint* b, bool on, bool, bool) override
    {
        // Passed on to the breakpoint, so that a test can ask it with IsTriggered.
        b->SetTriggered(on);
    }
    void sendMessage(const QString& text, int kind) override
    {
        // Text and kind are recorded together, one of each for a call, so their counts also show
        // how often the step spoke.
        messages << text;
        kinds.push_back(kind);
    }
    // Starts as Running, so a held state seen later must have come from the step.
    CZMDebugRunState state = CZMDebugRunState::Running;
    QStringList messages;
    std::vector<int> kinds;
};

// The least a record needs to make a block: the class id and the library name, where "Embedded"
// means the built-in catalogue.
Zm::CZMFBDSettings record(Zm::uint32_t classId, const std::string& library = "Embedded")
{
    Zm::CZMFBDSettings r;
    r.class_id = classId;
    r.lib_name = library;
    return r;
}

// Each test gets a new block list and breakpoint list, while the library folder and filter are
// static and set once for the suite.
class FBDBlocks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Drops descriptions that another suite in the same program may have left for a different
        // folder.
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(ZM_TEST_BLOCK_LIBRARY_DIR);
        // The folder holds only the test library; a program checks the file's exports.
        CZMFBDsList::SetLibraryFilter(
            [](const QString& path) { return path.endsWith("libzm_fs_test_blocks.so"); });
    }
    // The breakpoint lock is one object for the whole process. It is reset on both sides of a
    // test, so that a hold left behind by a failing test is not met by the next one.
    void SetUp() override { bl::ResetForRun(); }
    void TearDown() override { bl::ResetForRun(); }

    // Makes a block in the list, which owns it, and lets the block object declare its pins. The
    // result can be null after a recorded failure, so tests that go on to use it check it first.
    CZMFBD* add(Zm::uint32_t classId, const std::string& library = "Embedded")
    {
        int error = -1;
        CZMFBD* block = list->CreateFBD(record(classId, library), false, true, error);
        EXPECT_EQ(error, 0);
        // Init is also called on a block without a block object, as happens for class 99 of the
        // test library.
        if (block)
            block->Init(*block);
        return block;
    }

    // Runs one step to its end and returns its code. A breakpoint blocks the thread inside
    // Execute, so the step gets a thread of its own while this one watches for holds. onHold runs
    // at each hold; returning false lets the step go on, returning true ends it.
    Zm::uint32_t step(std::function<bool()> onHold = [] { return false; })
    {
        Zm::uint32_t flags = 0;
        // The async policy is required: a deferred task would not start until get(), wait_for
        // would never report ready, and the loop would not end. The lambda refers to locals, which
        // is sound because get() is reached before they go.
        auto result = std::async(std::launch::async,
                                 [&] { return list->Execute(&host, flags, &host, &host); });
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            bool held = false;
            {
                // The step's thread changes these fields, so they are read under their mutex. The
                // inner block ends the lock before onHold and Release run.
                std::lock_guard guard(bl::StopByBreakpointSettings.mutex);
                // Counts as held just while the hold is unanswered. Between a release and the
                // step's thread waking up the breakpoint may still be set, and without the resume
                // test onHold would be called twice for one hold.
                held =
                    bl::StopByBreakpointSettings.breakpoint && !bl::StopByBreakpointSettings.resume;
            }
            if (held)
                bl::Release(onHold());
        }
        // Waits for the thread to finish, after which what it wrote into host can be read here.
        return result.get();
    }

    // Reads output 0 as a double. It gives 0 if the pin cannot be read or still holds its starting
    // value, which the tests take as "this block has not run".
    double output(CZMFBD* block)
    {
        double y = 0;
        block->GetEntry(tdOUT, 0)->GetValueFromEntryAsDouble(y);
        return y;
    }

    QObject diagramObject;
    // Declared before the lists that keep its address, and therefore destroyed after them.
    Diagram diagram;
    // Held by pointer so that a test can destroy the list, and with it the blocks, before the test
    // ends.
    std::unique_ptr<CZMFBDsList> list = std::make_unique<CZMFBDsList>(&diagram);
    CZMBreakpointsList breakpoints{&diagram};
    Host host;
};

TEST_F(FBDBlocks, MadeByClassIdFromTheBuiltInCatalogue)
{
    CZMFBD* block = add(1);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->HasBlockObject());
    EXPECT_EQ(block->GetFBDCaption(), "PASS");
    EXPECT_EQ(block->GetEntryInCount(), 2);
    // Inputs and outputs are numbered separately, each from 0: X is the second input and Y the
    // first output.
    EXPECT_EQ(block->GetEntry(tdIN, 1)->GetNumber(), 1u);
    EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetNumber(), 0u);
    // Caption and comment come from the registration and need no block.
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(1).caption, "PASS");
    EXPECT_EQ(CZMFBDsList::GetFBDComment(1), "Passes X on.");
    // No class is registered under 0, and asking for it gives an empty description, not a stop.
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(0).caption, "");

    // An unknown class id, then names that differ in case or by a trailing space: the library name
    // has to match exactly.
    for (const auto& [id, library] :
         {std::pair<Zm::uint32_t, std::string>{9, "Embedded"}, {1, "embedded"}, {1, "Embedded "}}) {
        // Starts at 0 so that the 1 seen below must have been set by the call.
        int error = 0;
        EXPECT_EQ(list->CreateFBD(record(id, library), false, true, error), nullptr) << library;
        EXPECT_EQ(error, 1);
    }
    // Failed creations leave nothing in the list; the one block is that made at the start.
    EXPECT_EQ(list->GetCount(), 1);
}

TEST(FBDBlockLibraries, NothingIsLoadedWithoutAFilter)
{
    // A missing filter counts as refusing each file, just like the filter that answers false, so a
    // program must choose to admit libraries.
    EXPECT_TRUE(CZMFBDLibDescription::Scan(ZM_TEST_BLOCK_LIBRARY_DIR, nullptr).empty());
    EXPECT_TRUE(CZMFBDLibDescription::Scan(ZM_TEST_BLOCK_LIBRARY_DIR, [](const QString&) {
                    return false;
                }).empty());
}

// A block library an older install left behind is neither described nor loaded: the scan leaves
// it out and keeps the loader's text for the program to report, and loading it by path throws
// that text.
TEST(FBDBlockLibraries, AStaleLibraryIsRefusedWithItsVersionAndTheOneExpected)
{
    // Joined with the literal by the compiler, so the macro has to be a string literal.
    const std::string path = ZM_STALE_BLOCK_LIBRARY_DIR "/libzm_fs_stale_blocks.so";
    // The whole text is compared: it has to name the file, the version found, which is one below
    // the expected one, the build and the version wanted.
    const std::string text =
        "The plug-in \"" + path +
        "\" is refused: it is a \"FBD block library\" plug-in of interface version " +
        std::to_string(kZMFBDBlockLibraryPlugin.version - 1) +
        " (build 0.0+older-install); a \"FBD block library\" plug-in of interface version " +
        std::to_string(kZMFBDBlockLibraryPlugin.version) + " is expected.";
    QStringList refusals;
    // This filter admits everything, so the empty result comes from the version check and not from
    // the filter.
    EXPECT_TRUE(CZMFBDLibDescription::Scan(
                    ZM_STALE_BLOCK_LIBRARY_DIR, [](const QString&) { return true; }, &refusals)
                    .empty());
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0].toStdString(), text);

    // Constructing a description loads nothing; the refusal comes from Load.
    CZMFBDLibDescription stale(path);
    // Caught by hand because the text of the exception matters as well as its type.
    try {
        stale.Load();
        ADD_FAILURE() << "the stale library was loaded";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(error.what(), text);
    }
    // A refused load must not leave the description looking loaded.
    EXPECT_FALSE(stale.IsLoaded());
}

TEST_F(FBDBlocks, MadeFromABlockLibraryFoundInTheProgramFolder)
{
    const auto& libraries = CZMFBDsList::GetLibsDescriptionList();
    ASSERT_EQ(libraries.count("ZMTestBlocks"), 1u);
    const CZMFBDLibDescription& description = libraries.at("ZMTestBlocks");
    EXPECT_EQ(description.GetTabHeader(), "Test blocks");
    ASSERT_EQ(description.GetBlocks().size(), 1u);
    EXPECT_EQ(description.GetBlocks()[0].caption, "ADD");

    // Class 7 is the library's one block, ADD, which the description listed above without a block
    // being made.
    CZMFBD* adder = add(7, "ZMTestBlocks");
    ASSERT_NE(adder, nullptr);
    EXPECT_TRUE(adder->HasBlockObject());
    EXPECT_EQ(adder->GetFBDCaption(), "ADD");
    // Unlike the built-in catalogue, which gives null and error 1 for an unknown id, a library
    // that lacks the class still yields a block and error 0, so its place in the diagram is kept.
    CZMFBD* unknown = add(99, "ZMTestBlocks"); // placed, but computes nothing
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->HasBlockObject());

    // Asked directly, the description throws for the same id that CreateFBD tolerated. A copy is
    // used because the shared description is reached through a const reference.
    CZMFBDLibDescription copy(description);
    EXPECT_THROW(copy.GetIZMExecuteFBD(99), std::logic_error);
    CZMFBDLibDescription missing("/nonexistent/libnothing.so");
    EXPECT_THROW(missing.Load(), std::logic_error);
}

// Whether the library at path is mapped, without mapping it.
bool isMapped(const std::string& path)
{
    // RTLD_NOLOAD returns a handle only if the library is already mapped. That handle adds a
    // reference, so it must be closed again, or the check itself would keep the library loaded.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The descriptions may be released (a rescan, a closed project) while blocks made by a library
// still live: the block's code must stay mapped until the last of them is destroyed, or running
// or destroying the block jumps into an unloaded library.
TEST_F(FBDBlocks, ALibraryStaysLoadedWhileABlockMadeFromItLives)
{
    // The path is needed after the descriptions are gone, so it is kept in a string of its own.
    const std::string path = CZMFBDsList::GetLibsDescriptionList().at("ZMTestBlocks").GetLibPath();
    CZMFBD* adder = add(7, "ZMTestBlocks");
    ASSERT_NE(adder, nullptr);
    ASSERT_TRUE(adder->HasBlockObject());
    adder->GetEntry(tdIN, 1)->SetConstant(CZMData(dtLREAL, zmdtValue, 2), true);
    adder->GetEntry(tdIN, 2)->SetConstant(CZMData(dtLREAL, zmdtValue, 3), true);
    int error = -1;
    // With the third argument false the block stays out of the list and the caller owns it, hence
    // the unique_ptr.
    std::unique_ptr<CZMFBD> lone(
        list->CreateFBD(record(7, "ZMTestBlocks"), false, false, error)); // held outside the list
    ASSERT_NE(lone, nullptr);

    // From here on nothing but the two blocks can keep the library mapped.
    CZMFBDsList::ReleaseLibsDescriptionList();
    EXPECT_TRUE(CZMFBDsList::GetLibsDescriptionList().empty());
    EXPECT_TRUE(isMapped(path));
    Zm::uint32_t flags = 0;
    ASSERT_EQ(list->Start(), 0u);
    ASSERT_EQ(list->Reset(false, flags), 0u);
    // Runs the library's code after its description was released; 2 + 3 must still give 5.
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(output(adder), 5);

    lone.reset(); // the list's block still holds the library
    EXPECT_TRUE(isMapped(path));
    // Destroys the last block made by the library, after which it has to be unmapped, so no
    // reference was leaked.
    list.reset();
    EXPECT_FALSE(isMapped(path));
}

TEST_F(FBDBlocks, AStepRunsTheBlocksInOrderThroughTheirLinks)
{
    // Blocks run in list order, so first has its output ready when adder reads it through the
    // link.
    CZMFBD* first = add(1);
    CZMFBD* adder = add(7, "ZMTestBlocks");
    first->GetEntry(tdIN, 1)->SetConstant(CZMData(dtLREAL, zmdtValue, 4), true);
    // Input 1 of the adder now takes its value from the output of first; input 2 stays a constant.
    adder->GetEntry(tdIN, 1)->SetLink(first->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 0, 0);
    adder->GetEntry(tdIN, 2)->SetConstant(CZMData(dtLREAL, zmdtValue, 10), true);
    Zm::uint32_t flags = 0;
    ASSERT_EQ(list->Start(), 0u);
    ASSERT_EQ(list->Reset(false, flags), 0u);
    EXPECT_EQ(step(), 0u);
    // The constant 4 gives 5 on first, and the adder makes 5 + 10 = 15 of it in the same step.
    EXPECT_EQ(output(first), 5);
    EXPECT_EQ(output(adder), 15);

    first->SetOff(true); // an input fed by a switched-off block reads its own stored value
    EXPECT_EQ(step(), 0u);
    // The linked input falls back to its stored 0, so the sum is 0 + 10; the 5 still held by the
    // output of first is not used.
    EXPECT_EQ(output(adder), 10);
}

// An exit ends the step's blocks without a fault; a failing block ends the step too, as its fault:
// the blocks after it do not run, and the block is told once, the system's line first and the
// station's text of it on the next.
TEST_F(FBDBlocks, AnExitEndsTheStepAndAFailureEndsItTold)
{
    CZMFBD* exit = add(2);
    CZMFBD* after = add(1);
    // The caption differs from the default so that it can be recognised in the failure text below.
    exit->SetFBDCaption("CODE");
    exit->GetEntry(tdIN, 0)->SetConstant(CZMData(dtUDINT, zmdtValue, kFBDLeaveStep), true);
    // The caller gets the leave code back unchanged, yet no message is recorded for it.
    EXPECT_EQ(step(), kFBDLeaveStep);
    EXPECT_EQ(output(after), 0); // not run
    EXPECT_TRUE(list->GetLastDebugThreadMessageText().isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());

    exit->GetEntry(tdIN, 0)->SetConstant(CZMData(dtUDINT, zmdtValue, 5), true);
    EXPECT_EQ(step(), 5u);
    // The index counts from 0, while the message texts count blocks from 1: index 0 is "FBD: 1"
    // and "block 1".
    EXPECT_EQ(list->GetErrorFBDIndex(), 0);
    EXPECT_EQ(list->GetLastDebugThreadMessageText(), "(5): Operation \"Execute FBD\", FBD: 1.");
    EXPECT_EQ(output(after), 0); // not run
    // One message holding two lines; the earlier exit contributed nothing to this list.
    EXPECT_EQ(host.messages, QStringList{"(5): Operation \"Execute FBD\", FBD: 1.\n"
                                         "Error: block 1 \"CODE\" failed with code 5."});
    EXPECT_EQ(host.kinds, std::vector<int>{kDebugMessageError});
}

TEST_F(FBDBlocks, ABreakpointHoldsTheStepUntilReleased)
{
    CZMFBD* first = add(1);
    CZMFBD* second = add(1);
    Zm::CZMBreakpointSettings r;
    auto* b = new CZMBreakpoint(&diagramObject, &breakpoints, r);
    first->AddBreakpoint(b);
    // Starts as true, so the test also fails if the hold never happens and the callback is not
    // called.
    bool secondRanWhileHeld = true;
    // The callback looks at the second block while the step is held at the first: its output must
    // still be 0, and it becomes 1 once the step is released.
    EXPECT_EQ(step([&] {
                  secondRanWhileHeld = output(second) != 0;
                  return false;
              }),
              0u);
    EXPECT_FALSE(secondRanWhileHeld);
    EXPECT_EQ(output(second), 1); // ran after the release
    EXPECT_EQ(host.messages, QStringList{"Stopped by breakpoint: FBD: \"PASS\" (1)"});
    // This is the last run state reported; the host keeps it after the step has ended.
    EXPECT_EQ(host.state, CZMDebugRunState::HeldAtBreakpoint);
    EXPECT_TRUE(b->IsTriggered());

    host.messages.clear();
    // Ending a held step is not a fault, so the code is 0 here too.
    EXPECT_EQ(step([] { return true; }), 0u); // stopped while held: the step ends
    EXPECT_EQ(output(second), 1);
}

// A breakpoint deleted and another added while the step is held: the held step goes on over the
// block's breakpoints as they are now, and holds at the added one, never at the deleted one.
TEST_F(FBDBlocks, ABreakpointDeletedAndOneAddedWhileHeld)
{
    CZMFBD* block = add(1);
    Zm::CZMBreakpointSettings r;
    auto* first = new CZMBreakpoint(&diagramObject, &breakpoints, r);
    auto* second = new CZMBreakpoint(&diagramObject, &breakpoints, r);
    block->AddBreakpoint(first);
    block->AddBreakpoint(second);
    CZMBreakpoint* added = nullptr;
    // Collects the breakpoint of each hold in order, which is the path the step took through the
    // block's breakpoints.
    std::vector<CZMBreakpoint*> held;
    EXPECT_EQ(step([&] {
                  held.push_back(bl::StopByBreakpointSettings.breakpoint);
                  // The edit is made at the first hold only; the later hold is just recorded.
                  if (held.size() == 1) {
                      // BreakpointCS guards the block's breakpoints against the step's thread. The
                      // held step must not own it while it waits, or this line would block for
                      // good.
                      std::lock_guard edit(bl::BreakpointCS);
                      // Made before the other goes, so that it cannot take its address.
                      added = new CZMBreakpoint(&diagramObject, &breakpoints, r);
                      // Taken off the block before it is deleted, so the block does not keep a
                      // pointer to a dead breakpoint.
                      block->RemoveBreakpoint(second);
                      delete second;
                      block->AddBreakpoint(added);
                  }
                  return false;
              }),
              0u);
    // Exactly two holds: second was never reached, and added was found although it joined the
    // block after the step had begun to hold.
    EXPECT_EQ(held, (std::vector<CZMBreakpoint*>{first, added}));
}

TEST_F(FBDBlocks, BlockConditionsAndDamagedRecords)
{
    CZMFBD* block = add(1);
    block->GetEntry(tdIN, 1)->SetConstant(CZMData(dtLREAL, zmdtValue, 12), true);
    Zm::CZMBreakpointSettings r;
    r.main_condition = 1;
    // Fields are closed by bars, and the first is the pin, counted from 0 through the inputs and
    // then the outputs. With two inputs, pin 1 is X and pin 2 is Y.
    r.condition = "1|2|10|";
    CZMBreakpoint b(nullptr, &breakpoints, r);
    QString text;
    // Returns the breakpoint if its condition is met and null if not, and describes the place in
    // text.
    EXPECT_EQ(ExecuteStopByBreakpoint(&b, block, text), &b);
    // The text counts from 1 within each side: input position 1 is shown as (2) and output
    // position 0 as (1).
    EXPECT_EQ(text, "\"PASS\" (1), Input \"X\" (2).");
    r.condition = "2|4|0|"; // pin 2 is the first output
    // The changed record must be handed over again before the breakpoint follows it.
    b.SetBreakpointSettings(r);
    EXPECT_EQ(ExecuteStopByBreakpoint(&b, block, text), &b);
    EXPECT_EQ(text, "\"PASS\" (1), Output \"Y\" (1).");

    struct Case
    {
        std::string condition;
        CZMRecordType target;
    };
    // An empty condition, one cut short, pin 9 of a block with three pins, a negative pin, and a
    // well-formed condition whose target is not a block. None of them may stop the step or read
    // outside the pins.
    for (const Case& c : {Case{"", CZMRecordType::FBD}, Case{"1|2", CZMRecordType::FBD},
                          Case{"9|2|0|", CZMRecordType::FBD}, Case{"-1|2|0|", CZMRecordType::FBD},
                          Case{"1|2|0|", CZMRecordType::Register}}) {
        r.condition = c.condition;
        r.TargetType = c.target;
        b.SetBreakpointSettings(r);
        EXPECT_EQ(ExecuteStopByBreakpoint(&b, block, text), nullptr) << c.condition;
    }
}

TEST_F(FBDBlocks, TheListReleasesItsBlocks)
{
    // Other tests destroy Pass blocks as well, so the count starts afresh here.
    g_Destroyed = 0;
    add(1);
    add(1);
    // Destroying the list must destroy both blocks, and each block its block object.
    list.reset();
    EXPECT_EQ(g_Destroyed, 2);
}

TEST_F(FBDBlocks, PinsAndPorts)
{
    CZMFBD* block = add(1);
    // The block has two inputs, so position 5 does not exist. The two kinds of reset report that
    // with different codes, which callers can tell apart.
    EXPECT_EQ(block->ResetValueEntryAsByte(tdIN, 5, 1), kFBDNoPin);
    EXPECT_EQ(block->ResetArrayEntryAsArray(tdIN, 5, dtUSINT, nullptr, 0), kFBDNoPinToReset);
    // Direction 2 is neither side and is refused before a pin is looked for.
    EXPECT_EQ(block->SetValueToEntryAsInt(CZMDirection(2), 0, 1, false), kFBDBadDirection);
    EXPECT_EQ(block->DeleteFBDValueEntries(CZMDirection(2), 0, true), kFBDBadDirection);

    // Adds three numbered inputs at positions 2, 3 and 4 with titles from IN1 on, so position 4
    // carries IN3.
    block->CreateAndAddFBDValuesEntry(tdIN, "IN", dtBOOL, 0, 3, 0);
    EXPECT_EQ(block->GetEntryTitle(tdIN, 4, nullptr), "IN3");
    // Deletes from position 2 onwards: the three added pins go in one call and the original two
    // stay.
    EXPECT_EQ(block->DeleteFBDValueEntries(tdIN, 2, true), kFBDDone);
    EXPECT_EQ(block->GetEntryInCount(), 2);
    long width = 0, height = 0;
    block->GetFBDSize(width, height);
    EXPECT_EQ(height, 90);

    // Filled with a non-zero pattern so that the zeros written by the call can be seen. The typed
    // single reads, by contrast, leave the caller's variable alone when there is no device.
    unsigned char bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(block->GetArrayFromPortAsByteArray(nullptr, bytes, 4, 0), 0u);
    EXPECT_EQ(bytes[3], 0); // not left as scratch memory

    EXPECT_TRUE(block->SetFBDEntriesAlignment(tdOUT, 2));
    // Only the low four bits are compared, as the word may carry other flags too.
    EXPECT_EQ(block->GetFlags() & 0xF, 0x6u);
    EXPECT_FALSE(block->SetFBDEntriesAlignment(tdIN, 1));
}

// Pins made and found through the host's pin interface: default pins (USINT zero, no link),
// numbered by the side's counter wherever they are placed.
TEST_F(FBDBlocks, PinsThroughThePinInterface)
{
    CZMFBD* block = add(1); // inputs "" and X, output Y
    IZMFBD& host = *block;
    // The ways of making or finding a pin answer null for a direction that is neither side.
    EXPECT_EQ(host.CreateEntry(CZMDirection(2), "Z"), nullptr);
    EXPECT_EQ(host.GetOrAddEntry(0, CZMDirection(2), "Z"), nullptr);
    EXPECT_EQ(host.InsertEntry(0, CZMDirection(2), "Z"), nullptr);
    EXPECT_EQ(host.Entry(CZMDirection(2), 0), nullptr);
    // The valid input positions are 0 and 1, so the first position past the end and -1 both give
    // null.
    EXPECT_EQ(host.Entry(tdIN, 2), nullptr);
    EXPECT_EQ(host.Entry(tdIN, -1), nullptr);

    // Appended behind the untitled pin and X, hence position 2.
    IEntry* created = host.CreateEntry(tdIN, "C");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(host.Entry(tdIN, 2), created);
    Zm::CZMEntrySettings r;
    created->GetEntrySettings(r);
    EXPECT_EQ(r.title, "C");
    EXPECT_EQ(r.direction, tdIN);
    EXPECT_EQ(r.value.type, zmdtValue);
    EXPECT_EQ(r.value.dimension, dtUSINT);
    EXPECT_EQ(r.EntryLinkType, CZMLinkType::NoLink);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(created->GetParentFBD(), &host);

    // An existing pin whatever its title; past the end a new pin appended, not placed at i.
    EXPECT_EQ(host.GetOrAddEntry(1, tdIN, "other"), host.Entry(tdIN, 1));
    // Three inputs exist by now, so asking for position 9 appends G at position 3.
    IEntry* added = host.GetOrAddEntry(9, tdIN, "G");
    EXPECT_EQ(host.Entry(tdIN, 3), added);
    EXPECT_EQ(host.GetEntryInCount(), 4);

    // Placed in front, which pushes Y from position 0 to 1, though Y keeps the number it was given
    // first.
    IEntry* inserted = host.InsertEntry(0, tdOUT, "FIRST");
    EXPECT_EQ(host.Entry(tdOUT, 0), inserted);
    EXPECT_EQ(host.GetEntryTitle(tdOUT, 1, nullptr), "Y");
    // Number 0 was already taken by Y, so the pin inserted at position 0 gets number 1.
    EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetNumber(), 1u);
    // A position past the end is treated as the end, so LAST lands at 2.
    IEntry* last = host.InsertEntry(7, tdOUT, "LAST");
    EXPECT_EQ(host.Entry(tdOUT, 2), last);
    Zm::CZMFBDSettings s;
    host.GetFBDSettings(s);
    // The saved counts follow the pins: two original inputs with C and G make 4, and FIRST, Y and
    // LAST make 3.
    EXPECT_EQ(s.in_count, 4u);
    EXPECT_EQ(s.out_count, 3u);

    // The pin's values through the interface: a stored constant only on a constant pin.
    CZMData kept(dtINT, zmdtValue, 5);
    EXPECT_FALSE(created->GetConstant(kept));
    // A refused GetConstant must leave the caller's value as it was.
    EXPECT_EQ(kept.to_double(), 5);
    created->SetConstant(CZMData(dtUSINT, zmdtValue, 9), true);
    EXPECT_TRUE(created->GetConstant(kept));
    EXPECT_EQ(created->Constant()->to_double(), 9);
    // Update hands back a pin, so updating and reading can be chained in one expression.
    EXPECT_EQ(created->Update().Data()->to_double(), 9);
    EXPECT_EQ(created->GetEntryDataAsStr(zmdcDec, false), "9");
}

TEST_F(FBDBlocks, PinsBySideAndIndex)
{
    CZMFBD* block = add(1); // inputs "" and X, output Y
    CZMFBD* other = add(1);
    // The link type selects the side here; a constant belongs to neither side and gives null.
    EXPECT_EQ(block->GetEntry(1, CZMLinkType::FBDIn), block->GetEntry(tdIN, 1));
    EXPECT_EQ(block->GetEntry(0, CZMLinkType::FBDOut), block->GetEntry(tdOUT, 0));
    EXPECT_EQ(block->GetEntry(0, CZMLinkType::Constant), nullptr);
    bool found = true;
    // Works back from a pin list to its side. A list of this block gives the side, here 1 for the
    // outputs, and sets found; a list of another block gives 2, which is no side, and clears it.
    EXPECT_EQ(block->GetAboutEntryList(block->GetEntriesList(tdOUT), &found), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(block->GetAboutEntryList(other->GetEntriesList(tdIN), &found), 2);
    EXPECT_FALSE(found);
    EXPECT_EQ(block->GetEntriesCount(tdIN), 2);
    EXPECT_EQ(block->GetEntriesCount(CZMDirection(2)), 0);

    Zm::CZMEntrySettings r;
    EXPECT_FALSE(block->GetEntrySettings(CZMDirection(2), 0, r));
    EXPECT_FALSE(block->GetEntrySettings(tdIN, 2, r));
    ASSERT_TRUE(block->GetEntrySettings(tdIN, 1, r));
    EXPECT_EQ(r.title, "X");
    // Settings are changed by reading the record, altering it and writing it back, which keeps the
    // other fields.
    r.flags = 0x40;
    EXPECT_TRUE(block->SetEntrySettings(tdIN, 1, r));
    EXPECT_EQ(block->GetEntryFlags(tdIN, 1), 0x40u);
    EXPECT_TRUE(block->SetEntryLinkType(tdIN, 1, CZMLinkType::Constant));
    CZMLinkType type = CZMLinkType::NoLink;
    EXPECT_TRUE(block->GetEntryLinkType(tdIN, 1, type));
    EXPECT_EQ(type, CZMLinkType::Constant);
    // Starts as a dimension the pin does not have, so the check cannot pass on a value left
    // untouched.
    CZMDataDimension dimension = dtBIT;
    EXPECT_TRUE(block->GetEntryDimensionAnyDataType(tdOUT, 0, dimension));
    EXPECT_EQ(dimension, dtLREAL);
    block->ResetEntryTitle(tdOUT, 0, "Z");
    EXPECT_EQ(block->GetEntryTitle(tdOUT, 0, nullptr), "Z");
    // Starts at -1 so that the 0 expected below must come from the insertion.
    int code = -1;
    Zm::CZMEntrySettings front("F", tdOUT, 0);
    CZMEntry* inserted = block->InsertFBDEntry_(0, front, code);
    EXPECT_EQ(block->GetEntry(tdOUT, 0), inserted);
    EXPECT_EQ(code, 0);
}

// A block's drawn item as the model sees it: pin i of side s at (100 s, 10 i), the item at (5, 7).
struct LinkPointsItem : IZMDiagramGraphicsItem, IZMFBDLinkPointsItem
{
    void Update() override {}
    QGraphicsItem* GetQGraphicsItem() override { return nullptr; }
    QPointF GetCLinkPoint(CZMDirection side, long i) const override
    {
        // Side and index can be read back from the point, so a mixed-up side or pin shows in the
        // numbers.
        return QPointF(100.0 * side, 10.0 * i);
    }
    QPointF GetItemPos() const override { return QPointF(5, 7); }
};

TEST_F(FBDBlocks, PinLinkPointsComeFromTheBlocksItemInThatView)
{
    CZMFBD* block = add(1); // inputs "" and X, output Y
    // Lives on the stack, so it has to be taken off the block before the test returns.
    LinkPointsItem item;
    block->SetGraphicsItem("v", &item);
    using P = QPointF;
    // Three points: the pin within the item, the same pin moved by the item's position, and that
    // position. For input 1 it is (0, 10), then (0 + 5, 10 + 7) = (5, 17), then (5, 7).
    EXPECT_EQ(block->GetEntry(tdIN, 1)->GetCLinkPoint("v"),
              ZMLinkPoints(P(0, 10), P(5, 17), P(5, 7)));
    EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetCLinkPoint("v"),
              ZMLinkPoints(P(100, 0), P(105, 7), P(5, 7)));
    // Not drawn in that view, or a list of another block: no point rather than a stop.
    EXPECT_EQ(block->GetEntry(tdIN, 1)->GetCLinkPoint("w"), ZMLinkPoints());
    CZMFBD* other = add(1);
    EXPECT_EQ(block->GetCLinkPoint("v", other->GetEntriesList(tdIN), 0), ZMLinkPoints());
    // Ends the block's use of the local item, since the block lives on in the list after the item
    // is gone.
    block->SetGraphicsItem("v", nullptr);
}

// Fixed-width metrics: every character 10 wide, lines 14 high.
struct Metrics
{
    // These two functions are what the sizing code asks of a font metrics type, so the results do
    // not depend on the fonts installed.
    int height() const { return 14; }
    int horizontalAdvance(const QString& text) const { return 10 * text.size(); }
};

// Byte-array and text pins declared by a block, read and written through the host.
TEST_F(FBDBlocks, ByteArrayAndTextPins)
{
    CZMFBD* block = add(1); // inputs 0 and 1
    // The value 250 is above 127 and would show a byte that was treated as signed.
    const unsigned char bytes[3] = {1, 2, 250};
    // B becomes input 2 and K input 3; the text pin T becomes output 1, after Y.
    ASSERT_EQ(block->CreateAndAddFBDByteArrayEntry(tdIN, "B", bytes, 3, 0), kFBDDone);
    ASSERT_EQ(block->CreateAndAddFBDByteArrayConstantEntry(tdIN, "K", bytes, 3, 0), kFBDDone);
    ASSERT_EQ(block->CreateAndAddFBDStringEntry(tdOUT, "T", "text", 0), kFBDDone);
    // A bad direction is reported as done here, yet nothing is added: the count below has room for
    // B and K but not for this pin.
    EXPECT_EQ(block->CreateAndAddFBDByteArrayEntry(CZMDirection(2), "X", bytes, 3, 0), kFBDDone);
    EXPECT_EQ(block->GetEntryInCount(), 4);

    CZMDataType type = zmdtValue;
    CZMDataDimension dimension = dtBIT;
    unsigned count = 0;
    ASSERT_EQ(block->GetEntryDataTypeAndDataDimension(tdIN, 2, type, dimension, count), kFBDDone);
    EXPECT_EQ(type, zmdtArray);
    EXPECT_EQ(dimension, dtUSINT);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(block->GetArrayLengthFromEntryAsByteArray(tdIN, 2, count), kFBDDone);
    EXPECT_EQ(count, 3u);

    const unsigned char written[3] = {7, 8, 9};
    unsigned char out[3] = {};
    unsigned length = 3;
    // A write to a constant pin is reported as done but takes effect only when forced. Pin 3
    // therefore keeps its bytes in the second case and changes in the third, which has to come
    // last because it overwrites them.
    for (const auto& [pin, force, expected] :
         {std::tuple{2, false, written}, {3, false, bytes}, {3, true, written}}) {
        EXPECT_EQ(block->SetArrayToEntryAsByteArray(tdIN, pin, written, 3, force), kFBDDone);
        // The length goes in as the room in the buffer and can be changed by the read, so it is
        // set again in each round.
        length = 3;
        ASSERT_EQ(block->GetArrayFromEntryAsByteArray(tdIN, pin, out, length), kFBDDone);
        // The expected bytes are reached through a pointer, so both sides are copied into vectors
        // to compare contents and not addresses.
        EXPECT_EQ(std::vector<unsigned char>(out, out + 3),
                  std::vector<unsigned char>(expected, expected + 3))
            << pin << force;
    }

    std::string text;
    EXPECT_EQ(block->GetValueFromEntryAsString(tdOUT, 1, text), kFBDDone);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(block->GetArrayEntryDataDimension(tdOUT, 1, dimension, length), 10u);
    // A missing pin and a bad direction are told apart by their codes.
    EXPECT_EQ(block->GetValueFromEntryAsString(tdIN, 9, text), kFBDNoPin);
    EXPECT_EQ(block->GetValueFromEntryAsString(CZMDirection(2), 0, text), kFBDBadDirection);
    EXPECT_TRUE(block->GetFBD_STProgramText(0).empty());
}

TEST_F(FBDBlocks, ResetShorthandsForValueAndArrayPins)
{
    CZMFBD* block = add(1);
    CZMDataType type = zmdtValue;
    CZMDataDimension dimension = dtBIT;
    unsigned count = 0;
    // An array pin made by a zero reset is the default byte array, whatever the count asked.
    ASSERT_EQ(block->ResetArrayEntryAsDataDimensionWithZeroData(tdIN, 1, dtREAL, 4), kFBDDone);
    block->GetEntryDataTypeAndDataDimension(tdIN, 1, type, dimension, count);
    // Neither the dtREAL nor the count of 4 asked for survives: the pin has byte elements and the
    // default length.
    EXPECT_EQ(std::tuple(type, dimension, count),
              std::tuple(zmdtArray, dtUSINT, unsigned(CZMEntry::kDefaultArrayLength)));
    // A value pin, unlike the array pin above, does take the dimension asked for, and the same pin
    // turns from an array back into a value.
    ASSERT_EQ(block->ResetValueEntryAsDataDimensionWithZeroData(tdIN, 1, dtDINT), kFBDDone);
    block->GetEntryDataTypeAndDataDimension(tdIN, 1, type, dimension, count);
    EXPECT_EQ(std::tuple(type, dimension), std::tuple(zmdtValue, dtDINT));
    // Starts at 1 so that the zero read from the reset pin can be seen.
    double number = 1;
    EXPECT_EQ(block->GetValueFromEntryAnyDimensionAsDouble(tdIN, 1, number), kFBDDone);
    EXPECT_EQ(number, 0);
    CZMDataDimension valueDimension = dtBIT;
    EXPECT_EQ(block->GetValueFromEntryAsDimension(tdIN, 1, valueDimension), kFBDDone);
    EXPECT_EQ(valueDimension, dtDINT);

    // Each lambda has a type of its own; the unary plus turns them into plain function pointers of
    // one type, which the braced list needs. Position 7 does not exist on this block.
    for (auto reset :
         {+[](CZMFBD& b) { return b.ResetValueEntryAsLinkDimension(tdIN, 7, dtINT); },
          +[](CZMFBD& b) { return b.ResetArrayEntryAsLinkDimension(tdIN, 7, dtINT, 2); },
          +[](CZMFBD& b) { return b.ResetValueEntryAsDataDimensionWithZeroData(tdIN, 7, dtINT); }})
        EXPECT_EQ(reset(*block), kFBDNoPinToReset);
}

// A host that reaches devices sees every typed port write as one write by dimension.
class PortRecorder : public CZMFBD
{
public:
    using CZMFBD::CZMFBD;
    Zm::uint32_t SetDoubleValueToPortByDimension(const ZMDataParams*, double value,
                                                 CZMDataDimension dimension, int n) override
    {
        // The typed writes of the base class end up here, with the value already turned into a
        // double and paired with its dimension.
        writes.emplace_back(value, dimension, n);
        // A non-zero code, so the test can see that the typed writes hand it back unchanged.
        return 3;
    }
    std::vector<std::tuple<double, CZMDataDimension, int>> writes;
};

TEST_F(FBDBlocks, TypedPortWritesGoThroughTheWriteByDimension)
{
    // Built directly and never added to the list, without a block object, as the port calls do not
    // need one.
    PortRecorder port(&diagramObject, list.get(), record(1), false, nullptr);
    using W = std::tuple<double, CZMDataDimension, int>;
    // Values are chosen at the edges of their types: 200, 60000 and 4000000000 would turn negative
    // if taken as signed, and -(1 << 40) does not fit in 32 bits but is exact as a double. The bit
    // write turns 5 into 1, and n is passed through.
    const std::vector<std::pair<std::function<Zm::uint32_t()>, W>> cases = {
        {[&] { return port.SetValueToPortAsBit(nullptr, 5, 1); }, W{1, dtBIT, 1}},
        {[&] { return port.SetValueToPortAsBool(nullptr, false, 2); }, W{0, dtBOOL, 2}},
        {[&] { return port.SetValueToPortAsChar(nullptr, -3, 0); }, W{-3, dtSINT, 0}},
        {[&] { return port.SetValueToPortAsByte(nullptr, 200, 0); }, W{200, dtUSINT, 0}},
        {[&] { return port.SetValueToPortAsShort(nullptr, -300, 0); }, W{-300, dtINT, 0}},
        {[&] { return port.SetValueToPortAsWord(nullptr, 60000, 0); }, W{60000, dtUINT, 0}},
        {[&] { return port.SetValueToPortAsInt(nullptr, -70000, 0); }, W{-70000, dtDINT, 0}},
        {[&] { return port.SetValueToPortAsDWord(nullptr, 4000000000u, 0); },
         W{4000000000.0, dtUDINT, 0}},
        {[&] { return port.SetValueToPortAsInt64(nullptr, -(Zm::int64_t(1) << 40), 0); },
         W{-1099511627776.0, dtLINT, 0}},
        {[&] { return port.SetValueToPortAsFloat(nullptr, 0.5f, 0); }, W{0.5, dtREAL, 0}},
        {[&] { return port.SetValueToPortAsDouble(nullptr, 1e300, 0); }, W{1e300, dtLREAL, 0}},
    };
    for (const auto& [write, expected] : cases) {
        // Emptied for each case, so that exactly one write can be required of it.
        port.writes.clear();
        EXPECT_EQ(write(), 3u);
        ASSERT_EQ(port.writes.size(), 1u);
        EXPECT_EQ(port.writes[0], expected) << std::get<1>(expected);
    }

    // Without a device the reads and commands leave the caller's variables as they are.
    unsigned char byte = 7;
    // The starting values are all non-zero, so a read that cleared them would be noticed.
    double value = 2.5;
    bool done = true;
    unsigned char buffer[2] = {4, 5};
    EXPECT_EQ(port.GetValueFromPortAsByte(nullptr, byte, 0), 0u);
    EXPECT_EQ(port.GetValueFromPortAsDouble(nullptr, value, 0), 0u);
    EXPECT_EQ(port.GetValueFromPortByDimensionAsDouble(nullptr, value, dtLREAL, 0), 0u);
    EXPECT_EQ(port.SetCmdToPort(1, 2, 3, 4, 5, 6, done), 0u);
    EXPECT_EQ(port.GetBufFromPort(1, 2, 3, buffer, done), 0u);
    EXPECT_EQ(std::tuple(byte, value, done, buffer[0]), std::tuple(7, 2.5, true, 4));
}

TEST_F(FBDBlocks, SizeFitsCaptionAndPins)
{
    CZMFBD* block = add(1); // caption PASS, inputs "" and X, output Y
    // The height is 20 * (2 + 3) = 100, where the longer side counts; the width is four characters
    // of 10 plus 16.
    block->RecalcFBDSize(Metrics());
    long width = 0, height = 0;
    block->GetFBDSize(width, height);
    EXPECT_EQ(height, 100); // rows of 20 for max(2, 1) + 3 pins
    EXPECT_EQ(width, 56);   // caption 40 + 16
    // A constant is drawn beside its pin, so from now on there is a text to measure.
    block->GetEntry(tdIN, 1)->SetConstant(CZMData(dtLREAL, zmdtValue, 2), true);
    EXPECT_GT(block->GetMaxConstantWidth(Metrics(), zmdcDec, false), 0.0);

    // The caller owns the clone: it is given the list, but the list's count stays at 1.
    std::unique_ptr<CZMFBD> copy(block->Clone(&diagramObject, list.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEntryInCount(), 2);
    EXPECT_EQ(copy->GetEntryOutCount(), 1);
    // The clone copies the pins as they are now, including the constant set after Init.
    EXPECT_TRUE(copy->GetEntry(tdIN, 1)->IsConstant());
    EXPECT_EQ(copy->GetQParent(), &diagramObject);
    EXPECT_EQ(list->GetCount(), 1); // not added
}

TEST_F(FBDBlocks, WidthSelectedPins)
{
    CZMFBD* block = add(1); // inputs 0 and 1, output 0
    block->CreateAndAddFBDValueEntry(tdIN, "B", 0);
    // This constant input carries the width in bits that the resets below read.
    block->CreateAndAddFBDValueConstantEntry(tdIN, "W", dtUSINT, 16, 0); // input 3
    // The arguments are the width pin, two inputs and one output. A width of 16 makes the three
    // pins dtUINT.
    EXPECT_EQ(block->ResetValueEntryAsEntriesDimension_21(3, 1, 2, 0), kFBDDone);
    for (CZMEntry* pin :
         {block->GetEntry(tdIN, 1), block->GetEntry(tdIN, 2), block->GetEntry(tdOUT, 0)})
        EXPECT_EQ(pin->GetEntryDimension(), dtUINT);

    Zm::CZMEntrySettings width;
    block->GetEntry(tdIN, 3)->GetEntrySettings(width);
    // Twelve bits match no data type, which brings out the fallback of each reset.
    width.value = CZMData(dtUSINT, zmdtValue, 12); // no width of its own
    block->GetEntry(tdIN, 3)->SetEntrySettings(width);
    block->ResetValueEntryAsEntriesDimension_21(3, 1, 2, 0);
    // The reset over two inputs and an output falls back to dtBIT for such a width.
    EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetEntryDimension(), dtBIT);
    block->ResetValueEntryAsEntriesDimension_01(3, 0);
    // The reset of a single output answers the same width of 12 with dtUSINT, so the two fallbacks
    // must not be merged.
    EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetEntryDimension(), dtUSINT);
}

TEST_F(FBDBlocks, ResetsOverSeveralPinsAndReplacements)
{
    CZMFBD* block = add(1);
    block->CreateAndAddFBDValuesEntry(tdIN, "P", dtINT, 0, 3, 0); // inputs 2, 3, 4
    block->ResetValueEntryAsDWord(tdIN, 3, 0);                    // the second differs
    int index = 2;
    // Checks three inputs from position 2 on. Input 2 has the dimension, input 3 was just made a
    // double word, and the call stops there; index is left at 4, one past the pin that differed.
    EXPECT_EQ(block->ResetValueEntriesAsDataDimension(tdIN, index, 3, dtINT, 5),
              kFBDWrongDimension);
    EXPECT_EQ(index, 4);

    block->CreateAndAddFBDValueConstantEntry(tdIN, "K", dtREAL, 2.5, 0); // input 5
    // Replacing a constant pin changes its title but not its dimension.
    EXPECT_EQ(block->ReplaceOrAddFBDValueEntry(tdIN, 5, "K2", zmdtValue, dtINT, 7, false),
              kFBDDone);
    EXPECT_EQ(block->GetEntryTitle(tdIN, 5, nullptr), "K2");
    EXPECT_EQ(block->GetEntry(tdIN, 5)->GetEntryDimension(), dtREAL); // a constant keeps it
    // Position 9 does not exist, so a pin is added: 2 original inputs, 3 from the group and K make
    // 6, and this one makes 7.
    EXPECT_EQ(block->ReplaceOrAddFBDValueEntry(tdIN, 9, "new", zmdtValue, dtINT, 7, true),
              kFBDDone);
    EXPECT_EQ(block->GetEntryInCount(), 7);
    // The direction is checked before the position, even though this call would be able to add a
    // pin.
    EXPECT_EQ(block->ReplaceOrAddFBDValueEntry(CZMDirection(3), 0, "x", zmdtValue, dtINT, 0, false),
              kFBDBadDirection);
}

} // namespace
