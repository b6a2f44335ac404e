// The register list of a diagram: the simulation stages and passes, with breakpoints that hold a
// pass until the debug controls release it, and register breakpoint evaluation.

#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace {

namespace bl = qzm::breakpoint_lock;

struct Diagram : IZMDiagram
{
    bool modified = false;
    bool IsModified(bool reset) override
    {
        // std::exchange hands back the old flag and clears it in one step, so a call with reset
        // reports a modification once.
        return reset ? std::exchange(modified, false) : modified;
    }
    void SetModified() override { modified = true; }
    bool ResetModified() override { return std::exchange(modified, false); }
};

// The editor's side of a pass: records what the pass shows and sends.
struct Host : IZMFBDDebugSettings, IZMFBDBreakpointView, IZMFBDDebugMessenger
{
    void SetRunState(CZMDebugRunState s) override { states.push_back(s); }
    void SetBreakpointTriggered(CZMBreakpoint* b, bool on, bool, bool) override
    {
        // Calls with on == false are ignored, so triggered lists the breakpoints in the order they
        // fired, without their release.
        if (on)
            triggered.push_back(b);
    }
    void sendMessage(const QString& text, int kind) override
    {
        messages << text;
        kinds.push_back(kind);
    }
    std::vector<CZMDebugRunState> states;
    std::vector<CZMBreakpoint*> triggered;
    QStringList messages;
    std::vector<int> kinds;
};

// Builds a register list with breakpoints and runs passes over it. add() and watch() fill the
// lists, pass() runs Execute on a second thread while the test thread plays the debug controls,
// and debugHost records what the pass reported. The hold and stop state lives in bl, outside the
// fixture, so it is reset around each test.
class FBDRegisterList : public ::testing::Test
{
protected:
    void SetUp() override { bl::ResetForRun(); }
    void TearDown() override
    {
        // The registers go while the list and the diagram they were given still exist, since
        // members are destroyed only after TearDown.
        for (CZMRegister* r : registers)
            delete r;
        bl::ResetForRun();
    }

    // Call order fixes the position: the second register added has index 1, and messages show it
    // as 2.
    CZMRegister* add(const std::string& title, CZMDirection direction, bool off = false)
    {
        Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
        record.title = title;
        record.direction = direction;
        if (off)
            record.flags |= Zm::CZMRegisterSettings::FlagOff;
        auto* reg = new CZMRegister(&host, &list, record);
        registers.push_back(reg);
        list.Add("v", reg, false, false);
        return reg;
    }

    // With the default arguments the breakpoint holds whenever a pass checks the register; main
    // condition 1 makes the condition text decide. The breakpoint goes both into the list and onto
    // the register.
    CZMBreakpoint* watch(CZMRegister* reg, Zm::uint8_t mainCondition = 0,
                         const std::string& condition = "")
    {
        Zm::CZMBreakpointSettings record;
        record.TargetType = CZMRecordType::Register;
        record.main_condition = mainCondition;
        record.condition = condition;
        auto* b = new CZMBreakpoint(&host, &breakpoints, record);
        breakpoints.Add("v", b, false, false);
        reg->AddBreakpoint(b);
        return b;
    }

    // Runs one pass on another thread; each time it holds, onHold decides whether the run stops
    // (after running, for example, an edit) and the pass is released.
    Zm::uint32_t pass(
        CZMDirection direction, std::function<bool()> onHold = [] { return false; })
    {
        unsigned flags = 0;
        // Execute blocks its thread while held, so it cannot run on the thread that must release
        // it. The captured references stay valid because the function does not return before the
        // result is ready.
        auto result = std::async(std::launch::async, [&] {
            return list.Execute(&debugHost, direction, flags, &debugHost, &debugHost);
        });
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            bool held = false;
            {
                std::lock_guard guard(bl::StopByBreakpointSettings.mutex);
                // A released hold may still show its breakpoint until the pass wakes up. Checking
                // resume as well keeps the loop from running onHold twice for one hold.
                held = bl::StopByBreakpointSettings.breakpoint != nullptr &&
                       !bl::StopByBreakpointSettings.resume;
            }
            // onHold runs before Release, as its argument, so an edit is complete while the pass
            // is still held. The guard above has gone out of scope, so neither call runs with the
            // mutex locked by this thread.
            if (held)
                bl::Release(onHold());
        }
        return result.get();
    }

    QObject host;
    // Declared before both lists, which keep working with its address, so that it is built before
    // them and destroyed after them.
    Diagram diagram;
    CZMRegistersList list{&diagram};
    CZMBreakpointsList breakpoints{&diagram};
    Host debugHost;
    std::vector<CZMRegister*> registers;
};

TEST_F(FBDRegisterList, EmptyListStagesSucceed)
{
    unsigned flags = 0;
    EXPECT_EQ(list.Start(), 0u);
    EXPECT_EQ(list.Reset(flags), 0u);
    EXPECT_EQ(list.Execute(&debugHost, tdIN, flags, &debugHost, &debugHost), 0u);
    EXPECT_EQ(list.Stop(), 0u);
    // -1 stands for no failing register, and an index beyond the list gives a null pointer.
    EXPECT_EQ(list.GetErrorRegisterIndex(), -1);
    EXPECT_EQ(list.GetRegister(0), nullptr);
}

TEST_F(FBDRegisterList, PassesCheckTheRegistersOfTheirDirection)
{
    for (auto [title, direction, off] : {std::tuple{"A", tdIN, false},
                                         {"B", tdOUT, false},
                                         {"C", tdINOUT, false},
                                         {"D", tdIN, true}})
        watch(add(title, direction, off));

    EXPECT_EQ(pass(tdIN), 0u);
    // The input pass stops at A and at C, which has both directions, and skips D because it is
    // off. Positions count the whole list, so C is 3 although it is the second one checked.
    EXPECT_EQ(debugHost.messages, (QStringList{"Stopped by breakpoint: Register: \"A\" (1)",
                                               "Stopped by breakpoint: Register: \"C\" (3)"}));
    EXPECT_EQ(debugHost.kinds, (std::vector<int>{kDebugMessageBreakpoint, 1}));
    // One state is recorded for each of the two holds and none for the releases.
    EXPECT_EQ(debugHost.states.size(), 2u);
    EXPECT_EQ(debugHost.states.front(), CZMDebugRunState::HeldAtBreakpoint);

    debugHost.messages.clear();
    EXPECT_EQ(pass(tdOUT), 0u); // the output pass names the position only
    EXPECT_EQ(debugHost.messages, (QStringList{"Stopped by breakpoint: Register: 2",
                                               "Stopped by breakpoint: Register: 3"}));

    debugHost.messages.clear();
    // As a pass direction tdINOUT selects no register, not even C, whose own direction it is.
    EXPECT_EQ(pass(tdINOUT), 0u);
    EXPECT_TRUE(debugHost.messages.isEmpty());
}

TEST_F(FBDRegisterList, StopWhileHeldEndsThePass)
{
    watch(add("A", tdIN));
    watch(add("B", tdIN));
    // Returning true releases the hold as a stop: B is never checked, yet the pass still returns
    // 0. The stopped state outlasts the pass until ResetForRun.
    EXPECT_EQ(pass(tdIN, [] { return true; }), 0u);
    EXPECT_EQ(debugHost.messages.size(), 1);
    EXPECT_TRUE(bl::IsStopped());
}

TEST_F(FBDRegisterList, BreakpointsEditedWhileHeldEndTheRegistersCheck)
{
    CZMRegister* a = add("A", tdIN);
    watch(a);
    CZMBreakpoint* second = watch(a);
    watch(add("B", tdIN));
    EXPECT_EQ(pass(tdIN,
                   [&] {
                       // Only the first hold, on A, has sent exactly one message, so the edit runs
                       // once and not again when B holds.
                       if (debugHost.messages.size() == 1)
                           a->RemoveBreakpoint(second);
                       return false;
                   }),
              0u);
    // A's second breakpoint is never reached; B is checked as usual.
    EXPECT_EQ(debugHost.messages.size(), 2);
    EXPECT_TRUE(debugHost.messages.last().contains("\"B\""));
}

// Deleting one breakpoint and adding another while the pass is held keeps their number: the
// held pass goes on over the register's breakpoints as they are now, never the deleted one.
TEST_F(FBDRegisterList, ABreakpointDeletedAndOneAddedWhileHeld)
{
    CZMRegister* a = add("A", tdIN);
    CZMBreakpoint* first = watch(a);
    CZMBreakpoint* second = watch(a);
    CZMBreakpoint* added = nullptr;
    EXPECT_EQ(pass(tdIN,
                   [&] {
                       if (debugHost.triggered.size() == 1) {
                           // The pass must wait without owning BreakpointCS, otherwise this lock
                           // would never be granted and the test would hang.
                           std::lock_guard edit(bl::BreakpointCS);
                           // Made before the other goes, so that it cannot take its address.
                           added = watch(a);
                           // The register goes from first, second to first, second, added and then
                           // to first, added. The count is 2 before and after, so comparing counts
                           // alone would miss the edit.
                           a->RemoveBreakpoint(second);
                           delete second; // the editor's deletion, as far as the pass sees it
                       }
                       return false;
                   }),
              0u);
    EXPECT_EQ(debugHost.triggered, (std::vector<CZMBreakpoint*>{first, added}));
}

TEST_F(FBDRegisterList, DisabledBreakpointsDoNotHold)
{
    watch(add("A", tdIN))->Disable(true);
    EXPECT_TRUE(diagram.modified);
    EXPECT_EQ(pass(tdIN), 0u);
    // A hold would have sent a message, so the empty list shows that the pass ran through although
    // the breakpoint is still on the register.
    EXPECT_TRUE(debugHost.messages.isEmpty());
}

TEST_F(FBDRegisterList, RegisterConditions)
{
    CZMRegister* reg = add("T", tdIN);
    CZMBreakpoint* b = watch(reg, 1, "7|4|0.5|");
    QString text;
    // Returns the breakpoint if it fires and null if not. Value 0 does not meet the condition and
    // 1.0 does, one on each side of the 0.5 in the text; on firing, text receives the quoted title
    // and the one-based position.
    EXPECT_EQ(ExecuteStopByBreakpoint(b, reg, text), nullptr); // value 0
    reg->SetRegisterDataByDimension(CZMData(dtLREAL, zmdtValue, 1.0), zmdtValue);
    EXPECT_EQ(ExecuteStopByBreakpoint(b, reg, text), b);
    EXPECT_EQ(text, "\"T\" (1)");

    struct Case
    {
        std::string condition;
        CZMRecordType target;
    };
    // Damaged records never fire: an empty condition, too few fields, a block's record.
    for (const Case& c : {Case{"", CZMRecordType::Register}, Case{"1|4", CZMRecordType::Register},
                          Case{"0|4|0|", CZMRecordType::FBD}}) {
        Zm::CZMBreakpointSettings record;
        // Starting from the current record keeps main condition 1, and the register still holds
        // the value that fired above, so a null result comes from the damaged field alone.
        b->GetBreakpointSettings(record);
        record.condition = c.condition;
        record.TargetType = c.target;
        b->SetBreakpointSettings(record);
        EXPECT_EQ(ExecuteStopByBreakpoint(b, reg, text), nullptr) << c.condition;
    }
}

TEST(FBDBreakpointCondition, NotANumberIsOnlyUnequal)
{
    const double nan = std::nan("");
    // A comparison with NaN is false except for unequal, which is operator 1. The range includes
    // 6, an unknown operator, which must give false too.
    for (int op = 0; op <= 6; ++op)
        EXPECT_EQ(zm_fs::BreakpointConditionHolds(op, nan, 1.0), op == 1) << op;
    EXPECT_TRUE(zm_fs::BreakpointConditionHolds(2, 11, 10));
    EXPECT_FALSE(zm_fs::BreakpointConditionHolds(6, 1, 1)); // unknown operator
}

TEST_F(FBDRegisterList, SelectionKeepsTheListSummary)
{
    add("A", tdIN);
    CZMRegister* b = add("B", tdIN);
    // Select reports whether the selection changed, so the repeat below returns false. The summary
    // is kept per key: "v" counts one selected register while "w" has none.
    EXPECT_TRUE(b->Select("v", true));
    EXPECT_EQ(list.GetSelectedInfo("v"), ZMSelectedInfo(1, false, true));
    EXPECT_FALSE(b->Select("v", true));
    EXPECT_EQ(list.GetSelectedInfo("w"), ZMSelectedInfo(0, false, false));
    EXPECT_EQ(b->GetIndex(), 1);
    b->SetModified();
    EXPECT_TRUE(diagram.modified);
}

} // namespace
