// The local simulation against the runtime: programs of transition gates, timers, filters,
// arithmetic, logic, comparisons, choices and feedback (a block's input reading its own output
// too, or an output variable it or another block writes), with constants and variables of every
// numeric type, output variables of both directions that blocks read back through links of both
// directions, infinities and NaN among the inputs' values, drawn from a few seeds, run in the
// simulation of the diagram host and in the runtime's FBD interpreter for the same inputs, and
// every watched output (all outputs of all blocks) must be equal in every cycle; the programs of
// the shared table must moreover give the values the table writes out on both paths. The runtime's
// side runs in zm_fbd_intrpr_cycles_helper, a process of its own, since the two programs' builds
// of the FBD model never meet in one process. ZM_FBD_DIFFERENTIAL_SEED and
// ZM_FBD_DIFFERENTIAL_PROGRAMS choose another seed (one) or number of programs per seed.

#include "tests/zm_ide/fbd/simulation/zm_simulation_cycle_runner.h"

#include <QProcess>

#include <cmath>
#include <cstdlib>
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

// What the runtime gave for one program: its load result and the outputs of each cycle.
struct RuntimeRun
{
    unsigned load = 0;
    std::vector<std::vector<double>> outputs;
};

// The helper's runs of the programs its arguments name; empty with a failure when it did not
// answer.
std::vector<RuntimeRun> runtimeRuns(const QStringList& arguments)
{
    QProcess helper;
    helper.start(QStringLiteral(ZM_FBD_CYCLES_HELPER), arguments);
    const bool finished = helper.waitForFinished(240000);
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
        } else if (!line.isEmpty() && !runs.empty()) {
            std::vector<double> values;
            for (const QByteArray& word : words)
                values.push_back(std::strtod(word.constData(), nullptr));
            runs.back().outputs.push_back(std::move(values));
        }
    }
    return runs;
}

// The first disagreement of the two runs, empty when there is none.
std::string disagreement(const CycleCase& c, const std::vector<std::vector<double>>& simulated,
                         const RuntimeRun& runtime)
{
    if (runtime.load != 0)
        return "the runtime refuses the program with code " + std::to_string(runtime.load);
    if (simulated.size() != runtime.outputs.size())
        return std::to_string(simulated.size()) + " cycles simulated, " +
               std::to_string(runtime.outputs.size()) + " run";
    const std::vector<CycleOutput> watched = Watched(c);
    for (std::size_t k = 0; k < simulated.size(); ++k) {
        if (simulated[k].size() != watched.size() || runtime.outputs[k].size() != watched.size())
            return "cycle " + std::to_string(k) + ": not every output was read";
        for (std::size_t w = 0; w < watched.size(); ++w)
            if (!same(simulated[k][w], runtime.outputs[k][w]))
                return "cycle " + std::to_string(k) + ", output " +
                       std::to_string(watched[w].output) + " of block " +
                       std::to_string(watched[w].block) + ": simulation " +
                       std::to_string(simulated[k][w]) + ", runtime " +
                       std::to_string(runtime.outputs[k][w]);
    }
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

// The programs of the shared table, among them loops behind a gate and two branches into one
// variable: the two paths agree on every output in every cycle, and both give the table's values.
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
        EXPECT_EQ(disagreement(c, simulated.outputs, runtime[n]), "");
        ASSERT_EQ(runtime[n].outputs.size(), c.cycles.size());
        ASSERT_EQ(simulated.outputs.size(), c.cycles.size());
        for (std::size_t k = 0; k < c.cycles.size(); ++k) {
            EXPECT_EQ(simulated.outputs[k].front(), c.cycles[k]) << "simulation, cycle " << k;
            EXPECT_EQ(runtime[n].outputs[k].front(), c.cycles[k]) << "runtime, cycle " << k;
        }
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
        ASSERT_EQ(simulated.outputs.size(), c.cycles.size());
        for (std::size_t k = 0; k < c.cycles.size(); ++k)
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

TEST_F(SimulationAgainstRuntime, DrawnProgramsGiveTheSameOutputsInEveryCycle)
{
    const std::uint32_t programs = setting("ZM_FBD_DIFFERENTIAL_PROGRAMS", 6);
    const std::uint32_t chosen = setting("ZM_FBD_DIFFERENTIAL_SEED", 0);
    const std::vector<std::uint32_t> seeds =
        chosen ? std::vector<std::uint32_t>{chosen} : std::vector<std::uint32_t>{11, 12, 13, 24};
    int gates = 0, feedback = 0, selfLinks = 0, typed = 0, notFinite = 0, readBack = 0;
    int twoBranches = 0, bothWays = 0, readBothWays = 0, disagreements = 0;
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
            for (const std::vector<double>& values : c.inputs)
                for (double v : values)
                    notFinite += !std::isfinite(v);
            // The simulation's second run, started again after a reset, starts as the station's.
            const Run simulated = runCase(c, 2);
            ASSERT_TRUE(simulated.ended) << c.what;
            const std::string differs = disagreement(c, simulated.outputs, runtime[n]);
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
    }
}

} // namespace
