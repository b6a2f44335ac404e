// The runtime's cycle over many variables: stages 2 to 10 of one cycle over 10,000 and 100,000
// variables linked in chains of ten (each chain's head follows the system cycle counter, every
// other variable the one before it), the stage walk alone (stage 8, where variables do nothing),
// and a flat loop doing the same copying over plain numbers, all in one run. The per-element
// figures (items per second) set the walk's cost beside the work it carries.

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kChainLength = 10;

// A project core holding count variables in chains and the cycle counter.
struct ChainProject
{
    explicit ChainProject(int count)
    {
        ZMCoreArmSettingsContainer::instance(ZMARMSettings());
        auto* counter = dynamic_cast<ZMCoreSystemVariableSystemElement*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Sys_Var_System,
                                                             -1, QString()));
        counter->Parameter() = 2;
        core.GetSysVariables()->append(QSharedPointer<ZMCoreBaseElement>(counter));
        long previous = counter->GetID();
        for (int i = 0; i < count; ++i) {
            auto* variable = dynamic_cast<ZMCoreVariableElement*>(
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Channel,
                                                                 -1, QString()));
            variable->GetSettings().setDimension(dtLINT);
            const long from = i % kChainLength == 0 ? counter->GetID() : previous;
            variable->AddLink(from, ZMLinkType::property, tdIN, dtLINT, false, QString(), QString(),
                              true);
            core.GetVariables()->append(QSharedPointer<ZMCoreBaseElement>(variable));
            previous = variable->GetID();
        }
        for (int stage = ZMStageInit; stage <= ZMStageStart; ++stage)
            core.ExecuteThread(ZMMainThreadStage(stage), nullptr);
        ZMCoreArmSettingsContainer::getInstance()->Init();
    }
    ~ChainProject()
    {
        core.Clear();
        ZMCoreArmSettingsContainer::releaseInstance();
        ZMCoreDateTimeKeeper::releaseInstance();
        ZMCoreIDContainer::releaseInstance();
        ZMIDCountContainer::releaseInstance();
    }
    void cycle()
    {
        for (int stage = ZMStageDriversRead; stage <= ZMStageStatistics; ++stage)
            core.ExecuteThread(ZMMainThreadStage(stage), nullptr);
    }

    ZMCore core;
};

void BM_CycleStages2To10(benchmark::State& state)
{
    ChainProject project(int(state.range(0)));
    for (auto _ : state)
        project.cycle();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The share of the default 200 ms period one cycle takes, in per cent.
    // (seconds per cycle / 0.2 s) x 100 = elapsed / (iterations / 500).
    state.counters["share_of_200ms_%"] =
        benchmark::Counter(double(state.iterations()) / 500.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StageWalkOnly(benchmark::State& state)
{
    ChainProject project(int(state.range(0)));
    for (auto _ : state)
        project.core.ExecuteThread(ZMStageVariablesWrite, nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same copying over plain numbers: each value follows the one before it in its chain when
// they differ, each chain's head the counter.
void BM_FlatChainLoop(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<double> values(std::size_t(count), 0.0);
    double counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const double from = i % kChainLength == 0 ? counter : values[std::size_t(i - 1)];
            if (values[std::size_t(i)] != from)
                values[std::size_t(i)] = from;
        }
        counter += 1;
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_CycleStages2To10)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageWalkOnly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatChainLoop)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
