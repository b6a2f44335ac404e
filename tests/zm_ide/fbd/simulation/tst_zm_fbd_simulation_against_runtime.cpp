// The local simulation against the runtime: programs of transition gates, timers, filters,
// arithmetic, logic, comparisons, choices and feedback (a block's input reading its own output
// too, or an output variable it or another block writes), with constants and variables of every
// numeric type, output variables of both directions that blocks read back through links of both
// directions, infinities and NaN among the inputs' values, drawn from a few seeds, run in the
// simulation of the diagram host and in the runtime's FBD interpreter for the same inputs, and
// every watched output (all outputs of all blocks) must be equal in every cycle the simulation
// runs (a failing block ends it, the station goes on); the programs of the shared table must
// moreover give the values the table writes out on both paths. The runtime's side runs in
// zm_fbd_intrpr_cycles_helper, a process of its own, since the two programs' builds of the FBD
// model never meet in one process; what the diagram stores of a program (after a change of the
// order of recalculation too) reaches it as text. ZM_FBD_DIFFERENTIAL_SEED and
// ZM_FBD_DIFFERENTIAL_PROGRAMS choose another seed (one) or number of programs per seed. The
// fire-alarm block library's blocks, found in the program folder by both, run on a table of
// state words and commands, values a lost device leaves among them.

#include "tests/zm_ide/fbd/simulation/zm_simulation_cycle_runner.h"
#include "tests/zm_time_factor.h"

#include "fbd/model/qzm_fs_program_cycle.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>

using namespace zm_fbd_test;
using namespace zm_fs_cycle_test;

namespace {

std::uint32_t setting(const char* name, std::uint32_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::uint32_t(std::strtoul(text, nullptr, 10)) : fallback;
}

// Equal by value, as the simulation's registers compare what they are given (-0 is 0).
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// What the runtime gave for one program: its load result, the outputs of each cycle and the
// texts of the blocks that failed in it.
struct RuntimeRun
{
    unsigned load = 0;
    std::vector<std::vector<double>> outputs;
    std::vector<std::vector<std::string>> faults;
};

// The helper's runs of the programs its arguments name; empty with a failure when it did not
// answer.
std::vector<RuntimeRun> runtimeRuns(const QStringList& arguments, const std::string& input = {})
{
    QProcess helper;
    helper.start(QStringLiteral(ZM_FBD_CYCLES_HELPER), arguments);
    helper.write(input.data(), qint64(input.size()));
    helper.closeWriteChannel();
    const bool finished = helper.waitForFinished(zm_test::Scaled(240000));
    EXPECT_TRUE(finished && helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0)
        << "the runtime's helper failed: " << helper.readAllStandardError().toStdString();
    if (!finished)
        helper.kill();
    std::vector<RuntimeRun> runs;
    for (const QByteArray& line : helper.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (line.startsWith("program ") && words.size() == 3) {
            runs.emplace_back();
            runs.back().load = words[2].toUInt();
        } else if (line.startsWith("fault ") && !runs.empty() && !runs.back().faults.empty()) {
            runs.back().faults.back().push_back(line.mid(6).toStdString());
        } else if (!line.isEmpty() && !runs.empty()) {
            std::vector<double> values;
            for (const QByteArray& word : words)
                values.push_back(std::strtod(word.constData(), nullptr));
            runs.back().outputs.push_back(std::move(values));
            runs.back().faults.emplace_back();
        }
    }
    return runs;
}

using Run = CycleSimulation::Run;

// The first disagreement of the two runs, empty when there is none: over every cycle, or, where a
// failing block ended the simulation, over the cycles before it, the station failing in that one.
std::string disagreement(const CycleCase& c, const Run& simulated, const RuntimeRun& runtime)
{
    if (runtime.load != 0)
        return "the runtime refuses the program with code " + std::to_string(runtime.load);
    const std::size_t passes =
        simulated.failedIn < 0 ? runtime.outputs.size() : std::size_t(simulated.failedIn);
    if (simulated.outputs.size() != passes || runtime.outputs.size() < passes)
        return std::to_string(simulated.outputs.size()) + " cycles simulated, " +
               std::to_string(runtime.outputs.size()) + " run";
    if (simulated.failedIn >= 0 &&
        (runtime.faults.size() <= passes || runtime.faults[passes].empty()))
        return "the simulation ended at a failing block in cycle " + std::to_string(passes) +
               ", where the runtime fails none";
    const std::vector<CycleOutput> watched = Watched(c);
    for (std::size_t k = 0; k < passes; ++k) {
        const std::vector<double>& s = simulated.outputs[k];
        if (s.size() != watched.size() || runtime.outputs[k].size() != watched.size())
            return "cycle " + std::to_string(k) + ": not every output was read";
        for (std::size_t w = 0; w < watched.size(); ++w)
            if (!same(s[w], runtime.outputs[k][w]))
                return "cycle " + std::to_string(k) + ", output " +
                       std::to_string(watched[w].output) + " of block " +
                       std::to_string(watched[w].block) + ": simulation " + std::to_string(s[w]) +
                       ", runtime " + std::to_string(runtime.outputs[k][w]);
    }
    return {};
}

// The first block failure one path tells and the other does not, empty when both tell the same:
// the runtime fails no block in the cycles the simulation ran through, and the block that ended
// the simulation is the first one the runtime fails in that cycle (the runtime goes on and fails
// it, and the blocks after it, in every cycle it fails in).
std::string faultDisagreement(const Run& simulated, const RuntimeRun& runtime)
{
    const std::size_t passes =
        simulated.failedIn < 0 ? runtime.faults.size() : std::size_t(simulated.failedIn);
    for (std::size_t k = 0; k < passes && k < runtime.faults.size(); ++k)
        if (!runtime.faults[k].empty())
            return "the runtime fails in cycle " + std::to_string(k) +
                   ", the simulation does not: " + runtime.faults[k].front();
    const std::string failed =
        simulated.failedIn >= 0 && passes < runtime.faults.size() && !runtime.faults[passes].empty()
            ? runtime.faults[passes].front()
            : std::string();
    for (const QString& message : simulated.messages)
        if (message.contains(QStringLiteral("failed with code")) &&
            (failed.empty() || !message.contains(QString::fromStdString(failed))))
            return "the simulation fails, the runtime does not: " + message.toStdString();
    if (!failed.empty() &&
        std::none_of(simulated.messages.begin(), simulated.messages.end(),
                     [&](const QString& m) { return m.contains(QString::fromStdString(failed)); }))
        return "the runtime fails, the simulation does not tell it: " + failed;
    return {};
}

// What the program's blocks store of their pins, as an edit writes it into the project and an
// export hands it to the station: a line per pin with its stored value's type, dimension and
// value.
std::vector<std::string> storedPins(const ZMCoreProgramFBDElement& program)
{
    std::vector<std::string> pins;
    for (const auto& child : program.GetChildren()) {
        const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(child.data());
        Zm::CZMFBDSettings record;
        if (block)
            block->GetFBDSettings(record);
        for (int n = 0; block && n < block->EntryInCount() + block->EntryOutCount(); ++n) {
            Zm::CZMEntrySettings pin;
            const bool in = n < block->EntryInCount();
            if (in ? block->GetEntryInSettings(n, pin)
                   : block->GetEntryOutSettings(n - block->EntryInCount(), pin))
                pins.push_back(record.title + (in ? " in " : " out ") + std::to_string(n) + ": " +
                               std::to_string(int(pin.value.type)) + "/" +
                               std::to_string(int(pin.value.dimension)) + " " +
                               std::to_string(pin.value.to_double()));
        }
    }
    return pins;
}

// The case as the program's stored records hold it, as the station gets them: the blocks in the
// program's child order with their pins' links and constants; the watched outputs, and those into
// "q" too, the outputs linked to the case's output registers. The registers are the case's.
CycleCase storedCase(const CycleCase& c, const ZMCoreProgramFBDElement& program)
{
    CycleCase stored = c;
    stored.blocks.clear();
    std::vector<CycleOutput> watched(Watched(c).size() + c.intoFirst.size(), CycleOutput{-1, -1});
    for (const auto& child : program.GetChildren()) {
        const auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(child.data());
        if (!block)
            continue;
        Zm::CZMFBDSettings record;
        block->GetFBDSettings(record);
        CycleBlock b{
            record.title, record.class_id, {}, unsigned(block->EntryOutCount()), record.lib_name};
        for (int n = 0; n < block->EntryInCount(); ++n) {
            Zm::CZMEntrySettings pin;
            block->GetEntryInSettings(n, pin);
            b.inputs.push_back({pin.EntryLinkType, pin.value.to_double(), pin.index_0, pin.index_1,
                                pin.value.dimension});
        }
        for (int n = 0; n < block->EntryOutCount(); ++n) {
            Zm::CZMEntrySettings pin;
            block->GetEntryOutSettings(n, pin);
            b.outputType = pin.value.dimension;
            const long w = pin.index_0 - long(c.inputs.size());
            if (pin.EntryLinkType == OutputLink(c) && w >= 0 && w < long(watched.size()))
                watched[std::size_t(w)] = {long(stored.blocks.size()), n};
        }
        stored.blocks.push_back(std::move(b));
    }
    const auto intoFirst = watched.begin() + long(Watched(c).size());
    stored.block = watched.front().block;
    stored.output = watched.front().output;
    stored.alsoWatched.assign(watched.begin() + 1, intoFirst);
    stored.intoFirst.assign(intoFirst, watched.end());
    return stored;
}

const CycleCase& tableCase(const std::string& what)
{
    for (const CycleCase& c : Cases())
        if (c.what == what)
            return c;
    throw std::logic_error("no such case: " + what);
}

class SimulationAgainstRuntime : public CycleSimulation
{
};

// The passes a run of a case of the shared table gives: a failing block (the table's faults come
// in every cycle) ends it in the first.
std::size_t SimulatedPasses(const CycleCase& c)
{
    return c.fault ? 0 : c.cycles.size();
}

// The programs of the shared table, among them loops behind a gate and two branches into one
// variable: the two paths agree on every output in every cycle the simulation runs (a failing
// block ends it, where the runtime goes on), and both give the table's values.
TEST_F(SimulationAgainstRuntime, TheTablesProgramsGiveTheirWrittenValuesOnBothPaths)
{
    const std::vector<CycleCase>& cases = Cases();
    const std::vector<RuntimeRun> runtime = runtimeRuns({QStringLiteral("table")});
    ASSERT_EQ(runtime.size(), cases.size());
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const CycleCase& c = cases[n];
        SCOPED_TRACE(c.what);
        const Run simulated = runCase(c);
        ASSERT_TRUE(simulated.ended);
        EXPECT_EQ(disagreement(c, simulated, runtime[n]), "");
        EXPECT_EQ(faultDisagreement(simulated, runtime[n]), "");
        ASSERT_EQ(runtime[n].outputs.size(), c.cycles.size());
        ASSERT_EQ(simulated.outputs.size(), SimulatedPasses(c));
        EXPECT_EQ(simulated.failedIn, c.fault ? 0 : -1);
        for (std::size_t k = 0; k < c.cycles.size(); ++k) {
            if (k < simulated.outputs.size()) {
                EXPECT_EQ(simulated.outputs[k].front(), c.cycles[k]) << "simulation, cycle " << k;
            }
            EXPECT_EQ(runtime[n].outputs[k].front(), c.cycles[k]) << "runtime, cycle " << k;
        }
    }
}

// What the diagram stores of each program of the table, once opened and run in the simulation, is
// what the station gets: run by the runtime's interpreter it gives the simulation's outputs (in
// the cycles before a failing block ended the simulation) and the table's values.
TEST_F(SimulationAgainstRuntime, TheStoredProgramsOfTheTableRunAsSimulated)
{
    for (const CycleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        openCase(c);
        const Run simulated = runOnce(c, true);
        ASSERT_TRUE(simulated.ended);
        host->SetModified();
        const CycleCase stored = storedCase(c, *program);
        const std::vector<RuntimeRun> runtime =
            runtimeRuns({QStringLiteral("case")}, CaseText(stored));
        ASSERT_EQ(runtime.size(), 1u);
        EXPECT_EQ(disagreement(stored, simulated, runtime[0]), "") << Describe(stored);
        ASSERT_EQ(runtime[0].outputs.size(), c.cycles.size());
        for (std::size_t k = 0; k < c.cycles.size(); ++k)
            EXPECT_EQ(runtime[0].outputs[k].front(), c.cycles[k]) << "cycle " << k;
    }
}

// Started again after a reset, as the engineer does, each program of the table starts as the
// station's newly loaded program: the second run gives the table's values too, whatever the first
// one left in the blocks' pins and flags.
TEST_F(SimulationAgainstRuntime, TheTablesProgramsStartedAgainGiveTheirWrittenValues)
{
    for (const CycleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const Run simulated = runCase(c, 2);
        ASSERT_TRUE(simulated.ended);
        ASSERT_EQ(simulated.outputs.size(), SimulatedPasses(c));
        for (std::size_t k = 0; k < simulated.outputs.size(); ++k)
            EXPECT_EQ(simulated.outputs[k].front(), c.cycles[k]) << "cycle " << k;
    }
}

// A run's resets give the pins the types the run's values carry (the flip-flop's, the gate's fed
// by it); none of that stays in what the diagram stores, so an edit after the run writes, and an
// export hands the station, what the diagram held before it.
TEST_F(SimulationAgainstRuntime, ARunLeavesThePinsStoredAsTheyWere)
{
    const CycleCase& c = tableCase("a copy of a flip-flop set in the second cycle");
    openCase(c);
    host->SetModified();
    const std::vector<std::string> before = storedPins(*program);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(runOnce(c, true).ended);
    host->SetModified();
    EXPECT_EQ(storedPins(*program), before);
    // The second run starts from them as the first did.
    const Run again = runOnce(c, false);
    EXPECT_EQ(again.outputs.size(), c.cycles.size());
    host->SetModified();
    EXPECT_EQ(storedPins(*program), before);
}

// The drawing's pin counts are those the blocks declare, so its programs link pins that exist.
TEST_F(SimulationAgainstRuntime, TheDrawnClassesHaveThePinsTheirBlocksDeclare)
{
    for (const CycleClass& k : RandomClasses()) {
        const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(k.classId);
        EXPECT_EQ(info.Inputs(), k.inputs) << k.title;
        EXPECT_EQ(info.Outputs(), k.outputs) << k.title;
    }
}

// "FIRST" adds 1 to "SECOND"'s copy of "x0" into "q". In the drawn order FIRST reads the copy of
// the cycle before; the engineer clicks SECOND to the first place of the order of recalculation,
// and from then on FIRST reads this cycle's copy, in the simulation and in what the station runs
// of the stored program alike.
TEST_F(SimulationAgainstRuntime, TheOrderOfRecalculationSetIsTheOrderBothPathsRun)
{
    const CycleCase c{"a sum of a copy made after it",
                      {{"FIRST", 201, {Const(0), From(1, 0), Const(1)}, 1},
                       {"SECOND", 201, {Const(0), Input(0), Const(0)}, 1}},
                      0,
                      0,
                      {1, 11, 21},
                      nullptr,
                      {{1, 0}},
                      {{10, 20, 30}}};
    openCase(c);
    const auto firstOf = [](const std::vector<std::vector<double>>& outputs) {
        std::vector<double> q;
        for (const std::vector<double>& cycle : outputs)
            q.push_back(cycle.front());
        return q;
    };
    const Run drawn = runOnce(c, true);
    ASSERT_TRUE(drawn.ended);
    EXPECT_EQ(firstOf(drawn.outputs), c.cycles);
    std::vector<RuntimeRun> runtime = runtimeRuns({QStringLiteral("case")}, CaseText(c));
    ASSERT_EQ(runtime.size(), 1u);
    EXPECT_EQ(disagreement(c, drawn, runtime[0]), "");

    host->SetDiagramMode(zmfdmRecalcIndexes);
    host->SetRecalcPositionAsker([](long, long, long& chosen) {
        chosen = 0;
        return true;
    });
    CZMFBD* second = host->GetFBDsList()->Get(1);
    ASSERT_EQ(second->GetFBDCaption(), "SECOND");
    host->OnRecalcBoxClick(widget(), second->GetGraphicsItem(guid()));
    host->SetDiagramMode(zmfdmEdit);
    const CycleCase stored = storedCase(c, *program);
    ASSERT_EQ(stored.blocks.size(), 2u);
    EXPECT_EQ(stored.blocks[0].title, "SECOND");
    EXPECT_EQ(stored.block, 1);

    const Run reordered = runOnce(c, false);
    ASSERT_TRUE(reordered.ended);
    EXPECT_EQ(firstOf(reordered.outputs), (std::vector<double>{11, 21, 31}));
    runtime = runtimeRuns({QStringLiteral("case")}, CaseText(stored));
    ASSERT_EQ(runtime.size(), 1u);
    EXPECT_EQ(disagreement(stored, reordered, runtime[0]), "") << Describe(stored);
}

TEST_F(SimulationAgainstRuntime, DrawnProgramsGiveTheSameOutputsInEveryCycle)
{
    const std::uint32_t programs = setting("ZM_FBD_DIFFERENTIAL_PROGRAMS", 6);
    const std::uint32_t chosen = setting("ZM_FBD_DIFFERENTIAL_SEED", 0);
    const std::vector<std::uint32_t> seeds =
        chosen ? std::vector<std::uint32_t>{chosen} : std::vector<std::uint32_t>{11, 12, 13, 24};
    int gates = 0, feedback = 0, selfLinks = 0, typed = 0, notFinite = 0, readBack = 0;
    int twoBranches = 0, bothWays = 0, readBothWays = 0, restarted = 0, disagreements = 0;
    int failing = 0;
    for (std::uint32_t seed : seeds) {
        const std::vector<RuntimeRun> runtime =
            runtimeRuns({QString::number(seed), QString::number(programs)});
        ASSERT_EQ(runtime.size(), programs) << "seed " << seed;
        for (std::uint32_t n = 0; n < programs && disagreements < 3; ++n) {
            const CycleCase c = RandomCase(seed, n);
            for (std::size_t b = 0; b < c.blocks.size(); ++b) {
                gates += c.blocks[b].classId >= 901 && c.blocks[b].classId <= 908;
                for (const CyclePin& p : c.blocks[b].inputs) {
                    typed += p.link == CZMLinkType::Constant && p.type != dtLREAL;
                    readBack +=
                        p.link == CZMLinkType::RegisterIn && p.block >= long(c.inputs.size());
                    feedback += p.link == CZMLinkType::FBDOut && p.block >= long(b);
                    selfLinks += p.link == CZMLinkType::FBDOut && p.block == long(b);
                    readBothWays += p.link == CZMLinkType::RegisterInOut;
                }
            }
            twoBranches += !c.intoFirst.empty();
            bothWays += c.inOut;
            restarted += c.restartAfter > 0;
            for (const std::vector<double>& values : c.inputs)
                for (double v : values)
                    notFinite += !std::isfinite(v);
            for (const std::vector<std::string>& cycle : runtime[n].faults)
                failing += !cycle.empty();
            // The simulation's second run, started again after a reset, starts as the station's.
            const Run simulated = runCase(c, 2);
            ASSERT_TRUE(simulated.ended) << c.what;
            std::string differs = disagreement(c, simulated, runtime[n]);
            if (differs.empty())
                differs = faultDisagreement(simulated, runtime[n]);
            if (!differs.empty()) {
                ++disagreements;
                ADD_FAILURE() << c.what << ": " << differs << "\n" << Describe(c);
            }
        }
    }
    // The seeds draw what the test is about.
    if (!chosen) {
        EXPECT_GT(gates, 0);
        EXPECT_GT(feedback, 0);
        EXPECT_GT(selfLinks, 0);
        EXPECT_GT(typed, 0);
        EXPECT_GT(notFinite, 0);
        EXPECT_GT(readBack, 0);
        EXPECT_GT(twoBranches, 0);
        EXPECT_GT(bothWays, 0);
        EXPECT_GT(readBothWays, 0);
        EXPECT_GT(restarted, 0);
        EXPECT_GT(failing, 0);
    }
}

// Blocks of every family whose input is a variable at the ends of its pin's type and beyond:
// each row one block, its tested input linked to a variable of its own that holds the row's
// good value, then its edge value, then the good value again. Both paths give every output
// alike in every cycle the simulation runs and fail the same blocks in the same cycles (the
// simulation ends at its failing block, the station goes on). A real that the integer a
// block reads cannot hold (not a number, an infinity, beyond the range) fails the block's step
// with code 97, in the edge cycle only, and the block works on the last value its pin held,
// where the pin's conversion kept the real's low bits, another number (a delay of NaN ms ended
// at once, one of 2^32 + 2 ms after 2 ms; a sawtooth's 257 was 1, a word's -1 every bit). What
// the blocks' own rules state stays: an integer into a narrower pin keeps its low bits, a number
// is true when it is not 0 (a NaN too), a comparison with a NaN is false, a selector of NaN is
// out of range, a sum beyond an INT output is the host's conversion, a delay of the largest
// UDINT never ends and a sawtooth at its maximum starts again from 0. An output into a variable
// whose integer type cannot hold the number fails the step with 97 too and the variable keeps its
// value, where it took the number's low bits.
class PinEndsAgainstRuntime : public CycleSimulation
{
};

TEST_F(PinEndsAgainstRuntime, BlocksAtTheEndsOfTheirPinsTypesGiveTheSameOnBothPaths)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Row
    {
        CycleBlock block; // its tested input reads register 0, renumbered to the row's
        CZMDataDimension type;
        double good, edge;
        long output;   // the output the row looks at
        double atEdge; // its value after the edge cycle
        bool refused;  // the edge value fails the step with code 97
        // The type of the variables the block's outputs write.
        CZMDataDimension into = dtLREAL;
    };
    const CyclePin x = Input(0);
    const auto udint = [](double v) { return Const(v, dtUDINT); };
    const Row rows[] = {
        // Delays: "T" is read as a UDINT; the delay starts in the first cycle.
        {{"tOn NaN", 709, {Const(0), Const(1), x}, 2}, dtLREAL, 1e6, nan, 0, 0, true},
        {{"tOn 2^32+2", 709, {Const(0), Const(1), x}, 2}, dtLREAL, 1e6, 4294967298.0, 0, 0, true},
        {{"tOn -1", 709, {Const(0), Const(1), x}, 2}, dtLREAL, 1e6, -1, 1, 5, true},
        {{"tOn inf", 709, {Const(0), Const(1), x}, 2}, dtLREAL, 1e6, inf, 1, 5, true},
        {{"tOn 2", 709, {Const(0), Const(1), x}, 2}, dtLREAL, 1e6, 2, 0, 1, false},
        {{"tOn max", 709, {Const(0), Const(1), x}, 2},
         dtUDINT,
         4294967295.0,
         4294967295.0,
         0,
         0,
         false},
        {{"tOn sec 1e10", 714, {Const(0), Const(1), x}, 2}, dtLREAL, 1e3, 1e10, 1, 0, true},
        // Sawtooths of 8 and 16 bits: "PV" is read in the width.
        {{"PILA 257", 804, {Const(0), x, Const(8)}, 1}, dtLREAL, 255, 257, 0, 2, true},
        {{"PILA16 -1", 804, {Const(0), x, Const(16)}, 1}, dtLREAL, 100, -1, 0, 2, true},
        {{"PILA at max", 804, {Const(0), x, Const(8)}, 1}, dtUSINT, 1, 1, 0, 0, false},
        {{"PILA INT 257", 804, {Const(0), x, Const(8)}, 1}, dtINT, 255, 257, 0, 0, false},
        // Bit blocks of 16 bits.
        {{"A&B -1", 102, {Const(0), x, Const(0xFFFF), Const(16)}, 1},
         dtLREAL,
         0x0F0F,
         -1,
         0,
         0x0F0F,
         true},
        {{"A&B 70000", 102, {Const(0), x, Const(0xFFFF), Const(16)}, 1},
         dtLREAL,
         0x0F0F,
         70000,
         0,
         0x0F0F,
         true},
        {{"A&B INT -1", 102, {Const(0), x, Const(0xFFFF), Const(16)}, 1},
         dtINT,
         0x0F0F,
         -1,
         0,
         0xFFFF,
         false},
        {{"WHL 256", 111, {Const(0), x, Const(0)}, 1}, dtLREAL, 5, 256, 0, 5, true},
        {{"WHL 0.5", 111, {Const(0), x, Const(0)}, 1}, dtLREAL, 5, 0.5, 0, 0, false},
        {{"WHL INT 300", 111, {Const(0), x, Const(0)}, 1}, dtINT, 5, 300, 0, 44, false},
        {{"HLD NaN", 114, {Const(0), x}, 2}, dtLREAL, 0x00020001, nan, 1, 2, true},
        // Arithmetic, comparison, choice and logic read doubles.
        {{"A+B INT", 201, {Const(0), x, Const(30000, dtINT)}, 1}, dtINT, 1, 30000, 0, -5536, false},
        {{"A+B NaN", 201, {Const(0), x, Const(30000, dtINT)}, 1}, dtLREAL, 1, nan, 0, nan, false},
        {{"A*B inf", 204, {Const(0), x, udint(2)}, 1}, dtLREAL, 1, -inf, 0, -inf, false},
        {{"== NaN", 501, {Const(0), x, Const(1)}, 1}, dtLREAL, 1, nan, 0, 0, false},
        {{"SEL2 NaN", 601, {Const(0), x, Const(5), Const(7)}, 2}, dtLREAL, 0, nan, 0, 1, false},
        {{"!X 0.5", 2, {Const(0), x}, 1}, dtLREAL, 0, 0.5, 0, 0, false},
        {{"!X NaN", 2, {Const(0), x}, 1}, dtLREAL, 0, nan, 0, 0, false},
        // Outputs into variables of narrower types: one that cannot hold the number keeps its
        // value; a REAL takes the float range's end, as its conversion states.
        {{"A+B into INT", 201, {Const(0), x, Const(0)}, 1}, dtLREAL, 5, 70000, 0, 5, true, dtINT},
        {{"A+B into DINT", 201, {Const(0), x, Const(0)}, 1}, dtLREAL, 5, nan, 0, 5, true, dtDINT},
        {{"A+B into UDINT", 201, {Const(0), x, Const(0)}, 1}, dtLREAL, 5, -1, 0, 5, true, dtUDINT},
        {{"WHL into SINT", 111, {Const(0), x, Const(0)}, 1}, dtLREAL, 5, 200, 0, 5, true, dtSINT},
        // "MOVE" passes its value without looking at what the write answers.
        {{"MOVE into INT", 1, {Const(0), x}, 1}, dtLREAL, 5, 70000, 0, 5, true, dtINT},
        {{"MOVE DINT into USINT", 1, {Const(0), x}, 1}, dtDINT, 5, -1, 0, 5, true, dtUSINT},
        {{"A+B into REAL", 201, {Const(0), x, Const(0)}, 1},
         dtLREAL,
         5,
         1e39,
         0,
         double(std::numeric_limits<float>::max()),
         false,
         dtREAL},
    };
    // The rows as one program; at: each row's output in watch order.
    const auto programOf = [](const std::vector<Row>& of, std::vector<std::size_t>& at) {
        CycleCase c{"blocks at the ends of their pins' types", {}, -1, -1, {}, nullptr};
        for (const Row& row : of) {
            const long r = long(c.blocks.size());
            CycleBlock block = row.block;
            for (CyclePin& p : block.inputs)
                if (p.link == CZMLinkType::RegisterIn)
                    p.block = r;
            c.blocks.push_back(block);
            c.inputs.push_back({row.good, row.edge, row.good});
            c.inputTypes.push_back(row.type);
            for (long k = 0; k < long(block.outputs); ++k) {
                c.watchedTypes.push_back(row.into);
                if (k == row.output)
                    at.push_back(Watched(c).size() - (c.block < 0 ? 1 : 0));
                if (c.block < 0) {
                    c.block = r;
                    c.output = k;
                } else {
                    c.alsoWatched.push_back({r, k});
                }
            }
        }
        c.cycles.assign(3, 0);
        return c;
    };

    // The station goes on after a failing block: all rows in one program.
    std::vector<std::size_t> at;
    const CycleCase c = programOf(std::vector<Row>(std::begin(rows), std::end(rows)), at);
    const std::vector<RuntimeRun> runtime = runtimeRuns({QStringLiteral("case")}, CaseText(c));
    ASSERT_EQ(runtime.size(), 1u);
    ASSERT_EQ(runtime[0].load, 0u);
    ASSERT_EQ(runtime[0].outputs.size(), 3u);
    ASSERT_EQ(runtime[0].faults.size(), 3u);
    EXPECT_TRUE(runtime[0].faults[0].empty()) << runtime[0].faults[0].front();
    EXPECT_TRUE(runtime[0].faults[2].empty()) << runtime[0].faults[2].front();
    std::size_t refused = 0;
    for (std::size_t n = 0; n < std::size(rows); ++n) {
        const Row& row = rows[n];
        SCOPED_TRACE(row.block.title);
        refused += row.refused;
        const double edge = runtime[0].outputs[1][at[n]];
        EXPECT_TRUE(same(edge, row.atEdge))
            << "after the edge value: " << edge << ", not " << row.atEdge;
        const std::string failed = zm_fs_cycle::BlockFailureText(row.block.title, long(n), 97);
        const std::vector<std::string>& faults = runtime[0].faults[1];
        EXPECT_EQ(std::count(faults.begin(), faults.end(), failed), row.refused ? 1 : 0);
    }
    // No other block failed.
    EXPECT_EQ(runtime[0].faults[1].size(), refused);

    // The simulation ends at a failing block: each row a program of its own, which gives the
    // station's values up to its edge cycle and there ends, told, where its edge value is refused,
    // and goes on with the station's values where it is not.
    for (std::size_t n = 0; n < std::size(rows); ++n) {
        const Row& row = rows[n];
        SCOPED_TRACE(row.block.title);
        std::vector<std::size_t> own;
        const CycleCase alone = programOf({row}, own);
        openCase(alone);
        const Run simulated = runOnce(alone, true);
        ASSERT_TRUE(simulated.ended);
        EXPECT_EQ(simulated.failedIn, row.refused ? 1 : -1);
        ASSERT_EQ(simulated.outputs.size(), row.refused ? 1u : 3u);
        const std::size_t first = at[n] - own.front(); // the row's first output at the station
        for (std::size_t k = 0; k < simulated.outputs.size(); ++k)
            for (std::size_t w = 0; w < simulated.outputs[k].size(); ++w)
                EXPECT_TRUE(same(simulated.outputs[k][w], runtime[0].outputs[k][first + w]))
                    << "cycle " << k << ", output " << w << ": simulation "
                    << simulated.outputs[k][w] << ", runtime " << runtime[0].outputs[k][first + w];
        const std::string failed = zm_fs_cycle::BlockFailureText(row.block.title, 0, 97);
        const QString system = QStringLiteral("(97): Operation \"Execute FBD\", FBD: 1.");
        QStringList expected;
        if (row.refused)
            expected << system + QStringLiteral("\nError: %1.").arg(QString::fromStdString(failed))
                     << QStringLiteral("Error: %1.").arg(system);
        EXPECT_EQ(simulated.messages, expected) << simulated.messages.join('\n').toStdString();
    }
}

// The fire-alarm blocks as an engineer tries them before the devices are there: a detector and a
// loop block bound to no device, their "Значение" fed with state words and values that are none
// (beyond the word, negative, infinite, not a number, a fraction), which are no reading, and the
// detector's commands with none, one or two at once. Both paths give every output alike in every
// cycle the simulation runs (it ends at the first value that is no state word, the station goes
// on), and the detector's "Норма" and command code are the table's.
class FireBlocksAgainstRuntime : public CycleSimulation
{
protected:
    void SetUp() override
    {
        CycleSimulation::SetUp();
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetLibraryFilter(&CZMFBDLibDescription::ExportsDescription);
        CZMFBDsList::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    }
    void TearDown() override
    {
        CycleSimulation::TearDown();
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(QString());
        CZMFBDsList::SetLibraryFilter(nullptr);
    }
};

TEST_F(FireBlocksAgainstRuntime, TheFamilysBlocksGiveTheSameOutputsOnBothPaths)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Step
    {
        double value, reset, lock, unlock;
        // The detector's "Норма" and "Команда управления".
        double normal, command;
    };
    // A value that is no state word is no reading: every output but the commands keeps what the
    // step before it showed, where the pin's word conversion gave -1, an infinity and a NaN the
    // word 65535, every alarm at once.
    const std::size_t kLastGood = 6;
    const Step steps[] = {
        {0x41, 0, 0, 0, 1, 0},  {0x42, 1, 0, 0, 0, 3},  {0x42, 1, 0, 0, 0, 3},
        {0x400, 0, 1, 0, 0, 4}, {0x41, 1, 1, 0, 1, 0},  {0xFFFF, 0, 0, 1, 1, 5},
        {0x41, 0, 0, 0, 1, 0},  {70000, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, 1, 0},
        {nan, 1, 0, 0, 1, 3},   {inf, 0, 0, 0, 1, 0},   {-inf, 0, 0, 0, 1, 0},
        {0.5, 0, 0, 0, 1, 0},   {65536, 0, 0, 0, 1, 0}, {0x42, 0, 0, 0, 0, 0},
    };
    CycleCase c{"fire-alarm blocks on their own inputs", {}, 0, 1, {}, nullptr};
    c.inputs.resize(4);
    c.inputTypes = {dtLREAL, dtUINT, dtUINT, dtUINT};
    for (const Step& s : steps) {
        c.inputs[0].push_back(s.value);
        c.inputs[1].push_back(s.reset);
        c.inputs[2].push_back(s.lock);
        c.inputs[3].push_back(s.unlock);
        c.cycles.push_back(s.normal);
    }
    const auto word = [](long reg) { return CyclePin{CZMLinkType::RegisterIn, 0, reg, 0, dtUINT}; };
    const std::string library = "zmdezedo_a_fbd.dll";
    c.blocks = {
        {"IP", 1, {Const(0, dtUINT), word(0), word(1), word(2), word(3)}, 12, library, dtUINT},
        {"Loop", 14, {Const(0, dtUINT), word(0), word(1), word(2), word(3)}, 11, library, dtUINT}};
    // Every output of both, the detector's command code second.
    c.alsoWatched.push_back({0, 11});
    for (long k = 0; k < 12; ++k)
        if (k != 1 && k != 11)
            c.alsoWatched.push_back({0, k});
    for (long k = 0; k < 11; ++k)
        c.alsoWatched.push_back({1, k});
    c.watchedTypes.assign(Watched(c).size(), dtUINT);

    openCase(c);
    const Run simulated = runOnce(c, true);
    ASSERT_TRUE(simulated.ended);
    // The detector is told in the first cycle whose value is no state word, and the run ends
    // there, before the loop block runs.
    const QString told = QStringLiteral(
        "failed with code 96: its input \"Значение\" holds no state word (a whole number from 0 "
        "to 65535), so the block shows no state from it and its outputs keep the last one; see "
        "what feeds that input");
    EXPECT_EQ(simulated.failedIn, int(kLastGood + 1));
    ASSERT_EQ(simulated.messages.size(), 2) << simulated.messages.join('\n').toStdString();
    EXPECT_TRUE(simulated.messages[0].contains(QStringLiteral("block 1 \"IP\" ") + told))
        << simulated.messages[0].toStdString();
    EXPECT_EQ(simulated.messages[1], "Error: (96): Operation \"Execute FBD\", FBD: 1..");
    // What the diagram stores is what the station runs.
    const CycleCase stored = storedCase(c, *program);
    ASSERT_EQ(stored.blocks.size(), 2u);
    EXPECT_EQ(stored.blocks[0].library, library);
    const std::vector<RuntimeRun> runtime = runtimeRuns({QStringLiteral("case")}, CaseText(stored));
    ASSERT_EQ(runtime.size(), 1u);
    EXPECT_EQ(disagreement(stored, simulated, runtime[0]), "") << Describe(stored);
    ASSERT_EQ(runtime[0].outputs.size(), std::size(steps));
    // Both paths agree while the simulation runs (above); the station, which goes on after the
    // failing blocks, gives the table's values in every cycle and keeps the last state shown
    // while the value is no state word, each block told in each such cycle.
    const std::vector<std::vector<double>>& outputs = runtime[0].outputs;
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        EXPECT_EQ(outputs[k][0], steps[k].normal) << "cycle " << k;
        EXPECT_EQ(outputs[k][1], steps[k].command) << "cycle " << k;
        const double v = steps[k].value;
        if (v >= 0 && v <= 0xFFFF && std::trunc(v) == v)
            continue;
        EXPECT_EQ(runtime[0].faults[k].size(), 2u) << "cycle " << k;
        // The states, without the two blocks' command codes (second and last).
        std::vector<double> shown = outputs[k];
        std::vector<double> before = outputs[kLastGood];
        for (std::vector<double>* state : {&shown, &before}) {
            state->pop_back();
            state->erase(state->begin() + 1);
        }
        EXPECT_EQ(shown, before) << "cycle " << k << ": the last state stays shown";
    }
}

// Blocks at their extremes, each program a few cycles run on both paths: sums, products and
// sign changes past the end of every integer type, division and remainder by zero, infinities
// and NaN, a square root and logarithms of negative numbers, shifts by the width and beyond it,
// delays and edges over several cycles, one output feeding many inputs and a block feeding
// itself. Every output agrees in every cycle the simulation runs (it ends at a failing block, the
// station goes on), the same blocks fail in the same cycles, and the first output is what the
// blocks' rules give (kAny: only that both agree). With
// ZM_FBD_EXTREMES_TABLE set the test prints each program's cycles: simulation, runtime, should.
class ExtremesAgainstRuntime : public CycleSimulation
{
};

TEST_F(ExtremesAgainstRuntime, BlocksAtTheirExtremesGiveTheSameOnBothPathsEveryCycle)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const double kAny = -7.25e77;
    struct Row
    {
        CycleCase program;
        std::vector<Zm::uint32_t> codes; // per cycle: the code the failing block fails with, or 0
        long failing = 0;                // that block
    };
    const double floatMax = double(std::numeric_limits<float>::max());
    const auto in = [](long reg) { return Input(reg); };
    const auto sum = [&](CZMDataDimension type, std::vector<double> a, std::vector<double> b,
                         std::vector<double> q, const char* what) {
        CycleCase c{what, {{"A+B", 201, {Const(0), in(0), in(1)}, 1}}, 0, 0, std::move(q), nullptr};
        c.inputs = {std::move(a), std::move(b)};
        c.inputTypes = {type, type};
        c.watchedTypes = {type};
        return Row{c, {}};
    };
    const auto one = [&](const char* what, CycleBlock block, CZMDataDimension inType,
                         std::vector<std::vector<double>> inputs, CZMDataDimension outType,
                         std::vector<double> q, std::vector<Zm::uint32_t> codes = {}) {
        CycleCase c{what, {std::move(block)}, 0, 0, std::move(q), nullptr};
        c.inputs = std::move(inputs);
        c.inputTypes.assign(c.inputs.size(), inType);
        c.watchedTypes = {outType};
        return Row{c, std::move(codes)};
    };
    std::vector<Row> rows = {
        sum(dtSINT, {127, -128, 1}, {1, -1, 1}, {-128, 127, 2}, "SINT sum past both ends"),
        sum(dtUSINT, {255, 0}, {1, 0}, {0, 0}, "USINT sum past the top"),
        sum(dtINT, {32767, -32768, 100}, {1, -1, 1}, {-32768, 32767, 101},
            "INT sum past both ends"),
        sum(dtUINT, {65535, 1}, {1, 1}, {0, 2}, "UINT sum past the top"),
        sum(dtDINT, {2147483647, -2147483648.0}, {1, -1}, {-2147483648.0, 2147483647},
            "DINT sum past both ends"),
        sum(dtUDINT, {4294967295.0, 7}, {1, 1}, {0, 8}, "UDINT sum past the top"),
        sum(dtLINT, {9223372036854775807.0, 5}, {1, 1}, {kAny, 6}, "LINT sum past the top"),
        sum(dtULINT, {18446744073709551615.0, 5}, {1, 1}, {kAny, 6}, "ULINT sum past the top"),
        // A REAL holds the float range's end for a number beyond it, an infinity too.
        sum(dtREAL, {3.4e38, inf, -inf}, {3.4e38, -inf, -1}, {floatMax, 0, -floatMax},
            "REAL sum past the float range, infinities"),
        sum(dtLREAL, {1e308, nan, 1}, {1e308, 1, 2}, {inf, nan, 3}, "LREAL sum, NaN"),
        one("UINT difference below 0", {"A-B", 203, {Const(0), in(0), in(1)}, 1}, dtUINT,
            {{0, 5}, {1, 3}}, dtUINT, {65535, 2}),
        one("DINT product past the top", {"A*B", 204, {Const(0), in(0), in(1)}, 1}, dtDINT,
            {{65536, 46341, 3}, {65536, 46341, -3}}, dtDINT, {0, -2147479015.0, -9}),
        one("INT sign change and absolute value of the lowest", {"-A", 209, {Const(0), in(0)}, 1},
            dtINT, {{-32768, 5}}, dtINT, {-32768, -5}),
        one("INT quotient by 0 keeps the output", {"A/B", 205, {Const(0), in(0), in(1)}, 1}, dtINT,
            {{7, 7, -7}, {2, 0, 2}}, dtINT, {3, 3, -3}, {0, 15, 0}),
        one("REAL quotient by -0", {"A/B", 205, {Const(0), in(0), in(1)}, 1}, dtREAL,
            {{1, 1, 1}, {4, -0.0, nan}}, dtREAL, {0.25, 0.25, nan}, {0, 15, 0}),
        one("DINT remainder by 0", {"A%B", 206, {Const(0), in(0), in(1)}, 1}, dtDINT,
            {{-7, -7}, {3, 0}}, dtDINT, {-1, -1}, {0, 15}),
        one("reciprocal of 0", {"1/A", 211, {Const(0), in(0)}, 1}, dtLREAL, {{4, 0, -0.0}}, dtLREAL,
            {0.25, 0.25, 0.25}, {0, 15, 15}),
        one("power to infinity", {"A**B", 207, {Const(0), in(0), in(1)}, 1}, dtLREAL,
            {{2, 2, -8, 0}, {10, 1024, 0.5, -1}}, dtLREAL, {1024, 1024, nan, nan}, {0, 16, 0, 16}),
        one("square root of a negative", {"sqrt(A)", 214, {Const(0), in(0)}, 1}, dtLREAL,
            {{4, -1, 0, nan}}, dtLREAL, {2, 2, 0, nan}, {0, 15, 0, 0}),
        one("natural logarithm of negatives and 0", {"LN", 402, {Const(0), in(0)}, 1}, dtLREAL,
            {{1, -1, 0, inf}}, dtLREAL, {0, nan, nan, nan}, {0, 0, 16, 16}),
        one("decimal logarithm of a negative", {"LOG", 403, {Const(0), in(0)}, 1}, dtLREAL,
            {{1000, -10}}, dtLREAL, {3, nan}),
        one("exponent past the range", {"EXP", 401, {Const(0), in(0)}, 1}, dtLREAL,
            {{0, 710, -inf}}, dtLREAL, {1, 1, 0}, {0, 16, 0}),
        one("left shift of a byte by 8 and beyond",
            {"A<<B", 105, {Const(0), in(0), in(1), Const(8)}, 1}, dtUSINT,
            {{0x81, 0x81, 0x81, 0x81}, {1, 8, 32, 33}}, dtUSINT, {2, 0, 0x81, 2}),
        one("right shift of a word by 16 and beyond",
            {"A>>B", 106, {Const(0), in(0), in(1), Const(16)}, 1}, dtUINT,
            {{0x8000, 0x8000, 0x8000}, {15, 16, 32}}, dtUINT, {1, 0, 0x8000}),
        one("left shift of a double word by 32 and beyond",
            {"A<<B", 105, {Const(0), in(0), in(1), Const(32)}, 1}, dtUDINT,
            {{1, 1, 1}, {31, 32, 40}}, dtUDINT, {2147483648.0, 1, 256}),
        one("right shift of a 64-bit number by 64",
            {"A>>B", 106, {Const(0), in(0), in(1), Const(64)}, 1}, dtLINT, {{-8, -8}, {1, 64}},
            dtLINT, {-4, -8}),
        one("rotation of a byte", {"ROL", 107, {Const(0), in(0), in(1), Const(8)}, 1}, dtUSINT,
            {{0x81, 0x81}, {1, 9}}, dtUSINT, {3, 3}),
        // The comparisons round to millionths: 1e308 so becomes an infinity equal to the other.
        one("comparison with NaN and infinities", {">", 503, {Const(0), in(0), in(1)}, 1}, dtLREAL,
            {{nan, 1, inf, inf}, {0, nan, 1e308, 1e300}}, dtBOOL, {0, 0, 0, 1}),
        one("turn-on delay of 10 ms over cycles of 5 ms",
            {"tOn", 709, {Const(0), in(0), Const(10, dtUDINT)}, 2}, dtBOOL, {{1, 1, 1, 1, 0, 1}},
            dtBOOL, {0, 0, kAny, 1, 0, 0}),
        one("leading edge over cycles", {"rIMP", 718, {Const(0), in(0)}, 2}, dtBOOL,
            {{0, 1, 1, 0, 1}}, dtBOOL, {0, 1, 0, 0, 1}),
    };
    {
        // A counter: the sum reads its own output, a real, from 32766 up to the end of the INT
        // variable it writes, which keeps its value there while the step fails.
        CycleCase c{"an INT counter feeding itself",
                    {{"A+B", 201, {Const(0), From(0, 0), in(0)}, 1}},
                    0,
                    0,
                    {32766, 32767, 32767, 32767},
                    nullptr};
        c.inputs = {{32766, 1, 1, 1}};
        c.inputTypes = {dtINT};
        c.watchedTypes = {dtINT};
        rows.push_back({c, {0, 0, 97, 97}});
    }
    {
        // "SZ" read from a variable: the blocks' start reads it as the station's newly loaded
        // program does, at the register's initial value, in the first run and after a restart
        // alike, whatever the debug panel or the run before left in the register: its initial
        // value 0 is a width of one bit, and 0x0F0F OR 0xF000 is the bit 1.
        CycleCase c{"a width linked to a variable, started again",
                    {{"A|B", 103, {Const(0), in(0), in(1), in(2)}, 1}},
                    0,
                    0,
                    {1, 1, 1, 1},
                    nullptr};
        c.inputs = {
            {0x0F0F, 0x0F0F, 0x0F0F, 0x0F0F}, {0xF000, 0xF000, 0xF000, 0xF000}, {16, 16, 16, 16}};
        c.inputTypes = {dtUINT, dtUINT, dtUINT};
        c.watchedTypes = {dtUINT};
        c.restartAfter = 2;
        rows.push_back({c, {}});
    }
    {
        // A constant the INT variable cannot hold fails the step in every run.
        CycleCase c{"a constant 70000 moved into an INT variable",
                    {{"MOVE", 1, {Const(0), Const(70000)}, 1}},
                    0,
                    0,
                    {0, 0},
                    nullptr};
        c.watchedTypes = {dtINT};
        rows.push_back({c, {97, 97}});
    }
    {
        // One DINT output into an INT sum, a 16-bit AND, a comparison and a REAL product.
        CycleCase c{"a DINT output fanned out into inputs of other types",
                    {{"MOVE", 1, {Const(0), in(0)}, 1, "Embedded", dtDINT},
                     {"A+B", 201, {Const(0), From(0, 0), in(1)}, 1},
                     {"A&B", 102, {Const(0), From(0, 0), Const(0xFFFF, dtUINT), Const(16)}, 1},
                     {">", 503, {Const(0), From(0, 0), in(1)}, 1},
                     {"A*B", 204, {Const(0), From(0, 0), Const(0.5, dtREAL)}, 1}},
                    1,
                    0,
                    {0, 0, 15},
                    nullptr,
                    {{0, 0}, {2, 0}, {3, 0}, {4, 0}}};
        c.inputs = {{70000, -1, 5}, {1, 1, 10}};
        c.inputTypes = {dtDINT, dtINT};
        c.watchedTypes = {dtINT, dtDINT, dtUINT, dtBOOL, dtREAL};
        // The INT variable cannot hold 70001.
        rows.push_back({c, {97, 0, 0}, 1});
    }

    const bool table = std::getenv("ZM_FBD_EXTREMES_TABLE") != nullptr;
    const auto text = [&](double v) {
        return v == kAny ? std::string("(agree)") : QString::number(v, 'g', 17).toStdString();
    };
    if (table)
        std::printf("%-58s %5s %22s %22s %22s  %s\n", "program", "cycle", "simulation", "runtime",
                    "should be", "failed (runtime)");
    for (const Row& row : rows) {
        const CycleCase& c = row.program;
        SCOPED_TRACE(c.what);
        openCase(c);
        const Run simulated = runOnce(c, true);
        ASSERT_TRUE(simulated.ended);
        const std::vector<RuntimeRun> runtime = runtimeRuns({QStringLiteral("case")}, CaseText(c));
        ASSERT_EQ(runtime.size(), 1u);
        const RuntimeRun& r = runtime[0];
        for (std::size_t k = 0; table && k < c.cycles.size(); ++k) {
            std::string failed;
            for (const std::string& f :
                 k < r.faults.size() ? r.faults[k] : std::vector<std::string>{})
                failed += f.substr(0, f.find(':')) + "; ";
            std::printf("%-58s %5zu %22s %22s %22s  %s\n", c.what.c_str(), k,
                        k < simulated.outputs.size() ? text(simulated.outputs[k][0]).c_str() : "-",
                        k < r.outputs.size() ? text(r.outputs[k][0]).c_str() : "-",
                        text(c.cycles[k]).c_str(), failed.c_str());
        }
        EXPECT_EQ(disagreement(c, simulated, r), "") << Describe(c);
        EXPECT_EQ(faultDisagreement(simulated, r), "");
        // The simulation ends in the first cycle with a failing block.
        std::size_t passes = 0;
        while (passes < c.cycles.size() && (passes >= row.codes.size() || !row.codes[passes]))
            ++passes;
        ASSERT_EQ(simulated.outputs.size(), passes);
        EXPECT_EQ(simulated.failedIn, passes < c.cycles.size() ? int(passes) : -1);
        ASSERT_EQ(r.faults.size(), c.cycles.size());
        for (std::size_t k = 0; k < c.cycles.size(); ++k) {
            if (c.cycles[k] != kAny) {
                EXPECT_TRUE(same(r.outputs[k][0], c.cycles[k]))
                    << "cycle " << k << ": " << r.outputs[k][0] << ", not " << c.cycles[k];
            }
            const Zm::uint32_t code = k < row.codes.size() ? row.codes[k] : 0;
            const std::vector<std::string> expected =
                code ? std::vector<std::string>{zm_fs_cycle::BlockFailureText(
                           c.blocks[std::size_t(row.failing)].title, row.failing, code)}
                     : std::vector<std::string>{};
            EXPECT_EQ(r.faults[k], expected) << "cycle " << k;
        }
    }
}

// Every built-in class, each of its inputs but the disable one read from a
// variable of its own, all of them taking the ends of the types and beyond (0, 1, a byte's and a
// word's ends, counts past every width, -1, a fraction, NaN, the infinities) in turn, the
// variables of several types by turns, the outputs into variables of those types, the program
// started again halfway: both paths give every output alike in every cycle the simulation runs
// and fail the same blocks (the station goes on after a failing block, the simulation ends at it,
// so each class is a program of its own). A random value and the wall clock's time and
// date are left out.
TEST_F(ExtremesAgainstRuntime, EveryBuiltInClassAtItsExtremesGivesTheSameOnBothPaths)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const std::vector<double> values = {0,   1,   8,   16,   33, 255, 65536,      -1,
                                        nan, inf, 0.5, -inf, 64, 7,   4294967296, 32};
    const CZMDataDimension types[] = {dtLREAL, dtUSINT, dtINT, dtUDINT, dtREAL, dtBOOL, dtSINT};
    CycleCase c{"every built-in class at its extremes", {}, -1, -1, {}, nullptr};
    const int cycles = int(values.size());
    c.cycleCount = cycles;
    for (Zm::uint32_t classId : zm_embedded_fbd::ClassIds()) {
        const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(classId);
        const bool ownValues = classId == 803 || classId == 806 || classId == 807;
        if (info.Inputs() == 0 || zm_embedded_fbd::ComputesNothing(classId) || ownValues)
            continue;
        const long b = long(c.blocks.size());
        CycleBlock block{
            "B" + std::to_string(classId), classId, {Const(0)}, unsigned(info.Outputs())};
        for (unsigned i = 1; i < info.Inputs(); ++i) {
            const long reg = long(c.inputs.size());
            block.inputs.push_back(Input(reg));
            std::vector<double> taken;
            for (int k = 0; k < cycles; ++k)
                taken.push_back(values[std::size_t(k + int(i) * 3 + int(b)) % values.size()]);
            c.inputs.push_back(std::move(taken));
            c.inputTypes.push_back(types[std::size_t(reg) % std::size(types)]);
        }
        for (long k = 0; k < long(info.Outputs()); ++k) {
            if (c.block < 0) {
                c.block = b;
                c.output = k;
            } else {
                c.alsoWatched.push_back({b, k});
            }
        }
        c.blocks.push_back(std::move(block));
    }
    ASSERT_GT(c.blocks.size(), 50u);
    // The outputs write variables of the types by turns too; the program is started again
    // halfway.
    for (std::size_t w = 0; w < Watched(c).size(); ++w)
        c.watchedTypes.push_back(types[(w + 2) % std::size(types)]);
    c.restartAfter = cycles / 2;
    // The simulation ends at a failing block, the station goes on: each class is a program of its
    // own, on the same variables, so that every class is simulated up to its own first failure.
    long input = 0;
    std::size_t first = 0; // the block's first output among all of them
    for (const CycleBlock& block : c.blocks) {
        SCOPED_TRACE(block.title);
        CycleCase alone{c.what + " " + block.title, {block}, 0, 0, {}, nullptr};
        alone.cycleCount = cycles;
        alone.restartAfter = c.restartAfter;
        for (CyclePin& p : alone.blocks[0].inputs)
            if (p.link == CZMLinkType::RegisterIn) {
                alone.inputs.push_back(c.inputs[std::size_t(input)]);
                alone.inputTypes.push_back(c.inputTypes[std::size_t(input++)]);
                p.block = long(alone.inputs.size()) - 1;
            }
        for (long k = 1; k < long(block.outputs); ++k)
            alone.alsoWatched.push_back({0, k});
        alone.watchedTypes.assign(c.watchedTypes.begin() + long(first),
                                  c.watchedTypes.begin() + long(first + block.outputs));
        first += block.outputs;
        if (block.outputs == 0)
            continue; // nothing to compare
        openCase(alone);
        const Run simulated = runOnce(alone, true);
        ASSERT_TRUE(simulated.ended);
        const std::vector<RuntimeRun> runtime =
            runtimeRuns({QStringLiteral("case")}, CaseText(alone));
        ASSERT_EQ(runtime.size(), 1u);
        EXPECT_EQ(disagreement(alone, simulated, runtime[0]), "") << Describe(alone);
        EXPECT_EQ(faultDisagreement(simulated, runtime[0]), "");
        // With ZM_FBD_EXTREMES_TABLE set: the failures both paths told.
        for (const QString& told : simulated.messages)
            if (std::getenv("ZM_FBD_EXTREMES_TABLE"))
                std::printf("%s\n", told.left(120).toStdString().c_str());
    }
}

} // namespace
