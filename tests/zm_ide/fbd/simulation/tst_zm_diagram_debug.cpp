// The local simulation of an FBD program in the diagram host: the paced thread, the run states
// that decide what a step does, breakpoints that hold a step, and a run that ends by being asked
// to stop, whatever it is waiting for.

#include "tests/zm_ide/fbd/simulation/zm_simulation_cycle_runner.h"

#include <QRegularExpression>

using namespace zm_fbd_test;
namespace sim = zm_fbd_simulation;

namespace {

class DiagramDebug : public Simulation
{
protected:
    void SetUp() override
    {
        Simulation::SetUp();
        // The built-in blocks register themselves when their library is loaded.
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
    }

    // The debug panel's Start: a held step goes on.
    void run()
    {
        if (CZMBreakpoint* b = sim::ReleaseHeldStep(false))
            widget()->SetBreakpointTriggered(b, false, false, false);
        settings.SetRunState(CZMDebugRunState::Running);
    }
    // The debug panel's Pause: a held step ends.
    void pauseRun()
    {
        if (CZMBreakpoint* b = sim::ReleaseHeldStep(true))
            widget()->SetBreakpointTriggered(b, false, false, false);
        settings.SetRunState(CZMDebugRunState::Stopped);
    }
    bool ended()
    {
        return waitUntil([this] { return !host->IsDebug(); });
    }
};

TEST(DiagramDebugThread, StepPauseFollowsTheSpeed)
{
    struct Case
    {
        int speed, ms;
    };
    for (const Case& c : {Case{0, 1000}, Case{40, 600}, Case{50, 500}, Case{90, 100}, Case{100, 0},
                          Case{130, 0}, Case{-5, 1000}})
        EXPECT_EQ(ZMDiagramDebugThread::StepPause(c.speed), c.ms) << c.speed;
}

TEST_F(DiagramDebug, AndOfTwoInputsBecomesTrueOnlyWhileRunning)
{
    buildAnd();
    open();
    ASSERT_EQ(host->GetFBDsList()->GetCount(), 2);
    force(0, true);
    start();
    ASSERT_TRUE(host->IsDebug());
    EXPECT_TRUE(widget()->IsRun());
    // A run begins paused: after the start stage's one pass the steps execute nothing.
    spin(50);
    const int started = CountingBlock::executes;
    force(1, true);
    spin(150);
    EXPECT_EQ(CountingBlock::executes, started);
    EXPECT_FALSE(value(2));

    run();
    EXPECT_TRUE(waitUntil([this] { return value(2); }));
    force(1, false);
    EXPECT_TRUE(waitUntil([this] { return !value(2); }));

    // Paused again: the thread goes on pacing, the diagram stands still.
    pauseRun();
    spin(30);
    const int executed = CountingBlock::executes;
    force(1, true);
    spin(150);
    EXPECT_EQ(CountingBlock::executes, executed);
    EXPECT_FALSE(value(2));
    EXPECT_TRUE(host->IsDebug());

    host->DoResetDebug();
    EXPECT_TRUE(ended());
    EXPECT_FALSE(widget()->IsRun());
    EXPECT_EQ(CountingBlock::starts, 1);
    EXPECT_EQ(CountingBlock::stops, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(DiagramDebug, AVariableWrittenByTheProgramIsReadBackByItsOtherUses)
{
    buildAnd();
    // Q is also read where the diagram takes it as an input.
    addRegister("Q", tdIN, 6, 1);
    open();
    CZMRegister* readBack = reg(3);
    ASSERT_EQ(readBack->GetTitle(), "Q");
    ASSERT_EQ(readBack->GetRegisterDirection(), tdIN);
    const auto readValue = [&] {
        CZMData v;
        readBack->GetSafeRegisterData(v);
        return v.to_double() != 0;
    };
    force(0, true);
    force(1, true);
    start();
    run();
    EXPECT_TRUE(waitUntil([&] { return value(2) && readValue(); }));
    force(1, false);
    EXPECT_TRUE(waitUntil([&] { return !value(2) && !readValue(); }));

    // A use set by hand keeps the engineer's value.
    CZMData on(dtBOOL, zmdtValue, 1.0);
    readBack->SetDebugDataDirectToRegister(&on, zmdtValue, dtBOOL);
    spin(100);
    EXPECT_TRUE(readValue());
    EXPECT_FALSE(value(2));
    host->DoResetDebug();
    EXPECT_TRUE(ended());
}

TEST_F(DiagramDebug, ABreakpointHoldsTheStepAfterItsBlockAndResumes)
{
    buildAnd();
    addBreakpointOnAnd();
    open();
    CZMBreakpoint* breakpoint = host->GetBreakpointsList()->Get(0);
    ASSERT_TRUE(breakpoint);
    force(0, true);
    force(1, true);
    start();
    run();
    ASSERT_TRUE(waitUntil([this] { return held(); }));
    // Held after the AND, before the counting block.
    EXPECT_TRUE(value(2));
    EXPECT_EQ(CountingBlock::executes, 0);
    EXPECT_TRUE(breakpoint->IsTriggered());
    ASSERT_TRUE(waitUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.first(), "Stopped by breakpoint: FBD: \"&&\" (1)");
    EXPECT_EQ(types.first(), int(zmttmBreakpoint));

    // Start goes on with the next block; the next step holds again.
    run();
    EXPECT_FALSE(breakpoint->IsTriggered());
    EXPECT_TRUE(waitUntil([] { return CountingBlock::executes == 1; }));
    ASSERT_TRUE(waitUntil([this] { return held(); }));
    EXPECT_EQ(CountingBlock::executes, 1);

    // Pause ends the held step: the blocks after the AND do not run.
    pauseRun();
    spin(100);
    EXPECT_EQ(CountingBlock::executes, 1);
    EXPECT_FALSE(breakpoint->IsTriggered());

    // Leaving debugging while held ends the step, runs the stop stage and ends the thread.
    run();
    ASSERT_TRUE(waitUntil([this] { return held(); }));
    host->DoResetDebug();
    EXPECT_TRUE(ended());
    EXPECT_EQ(CountingBlock::executes, 1);
    EXPECT_EQ(CountingBlock::stops, 1);
    EXPECT_EQ(settings.GetRunState(), CZMDebugRunState::Stopped);
    EXPECT_FALSE(breakpoint->IsTriggered());
}

TEST_F(DiagramDebug, ClosingTheDiagramEndsARunWhateverItWaitsFor)
{
    buildAnd();
    addBreakpointOnAnd();
    open();
    struct Case
    {
        const char* what;
        int speed;
        bool hold;
    };
    // Held at a breakpoint, in a long step pause, between fast steps.
    for (const Case& c :
         {Case{"held", 100, true}, Case{"pause", 0, false}, Case{"fast", 100, false}}) {
        CountingBlock::clear();
        if (!host)
            open();
        settings.SetRunState(CZMDebugRunState::Stopped);
        start(c.speed);
        if (c.hold) {
            run();
            ASSERT_TRUE(waitUntil([this] { return held(); })) << c.what;
        } else {
            spin(50);
        }
        QElapsedTimer clock;
        clock.start();
        host.reset();
        // Far below the pause at speed 0 on an idle machine, the wait cut short, not sat out: a
        // figure for the benchmarks.
        RecordProperty(std::string("closed_after_ms_") + c.what, static_cast<int>(clock.elapsed()));
        EXPECT_FALSE(sim::IsStepHeld()) << c.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The start names the first block that failed as the station's log does, and still starts the
// blocks after it.
TEST_F(DiagramDebug, AFailingStartEndsTheRunWithoutAStopStage)
{
    buildAnd(4);
    open();
    CountingBlock::startResult = 3;
    start();
    EXPECT_TRUE(ended());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), "Error: (3): Operation \"Start\", FBD 2..\n"
                               "block 2 \"CNT\" failed with code 3.");
    EXPECT_EQ(types.last(), int(zmttmError));
    EXPECT_EQ(CountingBlock::starts, 4);
    EXPECT_EQ(CountingBlock::stops, 0);
    EXPECT_FALSE(widget()->IsRun());
}

// What the panel tells of a block's fault as the station tells it ("block n ... failed with
// code c"): the block list's line, the system's line with the code and the block's number and
// the station's text on the next, then the run's end, the system's line whole.
QStringList toldInThePanel(const QString& fault)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^block (\\d+) .* failed with code (\\d+)")).match(fault);
    EXPECT_TRUE(m.hasMatch()) << fault.toStdString();
    const QString system = QStringLiteral("(%1): Operation \"Execute FBD\", FBD: %2.")
                               .arg(m.captured(2), m.captured(1));
    return {system + QStringLiteral("\nError: %1.").arg(fault),
            QStringLiteral("Error: %1.").arg(system)};
}

class SimulatedCycles : public CycleSimulation
{
protected:
    // A run of a case of the shared table as the table writes it out: a program that does not fail
    // gives the table's value after every pass and tells nothing; one whose block fails (the
    // table's faults come in every cycle) ends in its first pass, told once, before any pass has
    // completed.
    void expectTheTablesRun(const zm_fs_cycle_test::CycleCase& c, const Run& run)
    {
        const std::size_t passes = c.fault ? 0 : c.cycles.size();
        ASSERT_EQ(run.outputs.size(), passes);
        for (std::size_t k = 0; k < passes; ++k)
            EXPECT_EQ(run.outputs[k].front(), c.cycles[k]) << "cycle " << k;
        EXPECT_EQ(run.failedIn, c.fault ? 0 : -1);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.messages,
                  c.fault ? toldInThePanel(QString::fromUtf8(c.fault)) : QStringList{});
    }
};

// The programs of the shared table, one pass per Start of an "On call" program: "q" after every
// pass is the value the station gives in that cycle, and a failing block ends the run, told.
TEST_F(SimulatedCycles, EveryPassGivesTheStationsValue)
{
    using namespace zm_fs_cycle_test;
    for (const CycleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        expectTheTablesRun(c, runCase(c));
    }
}

// A run started again after a reset starts as the station does: the outputs its blocks have
// not written yet hold their initial values, and no gate shut at the end of the last run cuts
// anything off; a program that failed the last run fails again in its first pass.
TEST_F(SimulatedCycles, ARestartedRunGivesTheStationsValuesAgain)
{
    using namespace zm_fs_cycle_test;
    for (const CycleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        expectTheTablesRun(c, runCase(c, 2));
    }
}

TEST_F(DiagramDebug, AnOnCallProgramRunsOnePassPerStart)
{
    buildAnd();
    program->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    open();
    start();
    for (int pass = 1; pass <= 2; ++pass) {
        run();
        ASSERT_TRUE(waitUntil([this] {
            return settings.GetRunState() == CZMDebugRunState::Stopped;
        })) << pass;
        spin(50);
        EXPECT_EQ(CountingBlock::executes, pass);
    }
    host->DoResetDebug();
    EXPECT_TRUE(ended());
    EXPECT_EQ(CountingBlock::stops, 0);
}

TEST_F(DiagramDebug, ARestartRightAfterAResetRunsOnAlone)
{
    buildAnd();
    open();
    start();
    spin(30);
    host->DoResetDebug();
    // The old run has not reported its end yet; its late report must not end the new run.
    host->DoStartDebug(&settings, 100);
    run();
    spin(200);
    EXPECT_TRUE(host->IsDebug());
    const int executed = CountingBlock::executes;
    EXPECT_TRUE(waitUntil([&] { return CountingBlock::executes > executed + 2; }));
    host->DoResetDebug();
    EXPECT_TRUE(ended());
    EXPECT_EQ(CountingBlock::starts, 2);
    EXPECT_EQ(CountingBlock::stops, 2);
}

TEST_F(DiagramDebug, SpeedAndResetWithoutARunDoNothing)
{
    buildAnd();
    open();
    EXPECT_FALSE(host->IsDebug());
    host->SetDebugSpeed(80);
    host->DoResetDebug();
    host->doStopDebug();
    EXPECT_FALSE(host->IsDebug());
    start(40);
    host->SetDebugSpeed(100);
    run();
    // At 40 a step would come only every 600 ms; the new speed applies from the next pause.
    EXPECT_TRUE(waitUntil([] { return CountingBlock::executes >= 3; }, 2000));
    host->DoResetDebug();
    EXPECT_TRUE(ended());
}

} // namespace
