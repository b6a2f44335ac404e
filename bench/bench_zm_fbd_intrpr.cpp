// What one run of an FBD program costs the cycle: a chain of adding blocks (each adds 1 to the
// previous block's output, the first takes an input variable, the last gives an output
// variable) run by the FBD interpreter against a host that serves the variables from memory,
// beside the yardstick of the same additions on the same values written directly in C++. Items
// per second are blocks run. Both must hand the output variable the input plus one per block,
// else the benchmark fails.

#include "bench/zm_bench_main.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr.h"

#include <string>
#include <vector>

namespace {

using namespace zm_fbd_interpretator;
using namespace zm_fbd_test;
using LT = CZMLinkType;

class ChainHost : public IZMExecuteInterface
{
public:
    explicit ChainHost(int blocks)
    {
        registers = {Register("in", tdIN), Register("out", tdOUT)};
        for (int i = 0; i < blocks; ++i) {
            const Zm::CZMEntrySettings first =
                i == 0 ? Pin(tdIN, LT::RegisterIn, 0) : Pin(tdIN, LT::FBDOut, i - 1, 0);
            const Zm::CZMEntrySettings out =
                i + 1 == blocks ? Pin(tdOUT, LT::RegisterOut, 1) : Pin(tdOUT, LT::NoLink);
            inputs.push_back({first, Pin(tdIN, LT::Constant, 0, 0, 1)});
            outputs.push_back({out});
        }
    }

    long GetRegistersCount() override { return long(registers.size()); }
    long GetFBDsCount() override { return long(inputs.size()); }
    void GetRegisterSettings(long index, Zm::CZMRegisterSettings& out) override
    {
        out = registers[std::size_t(index)];
    }
    void GetFBDSettings(long, Zm::CZMFBDSettings& out) override { out = Block("add", kAdd, 2, 1); }
    void GetFBDEntrySettings(long fbd, unsigned entry, CZMDirection direction,
                             Zm::CZMEntrySettings& out) override
    {
        out = (direction == tdIN ? inputs : outputs)[std::size_t(fbd)][entry];
    }
    Zm::bool_t GetFromVariable(CZMDirection, QString, CZMData& out) override
    {
        out = in;
        return true;
    }
    Zm::bool_t SetToVariable(CZMDirection, QString, const CZMData& value, Zm::bool_t) override
    {
        result = value;
        return true;
    }
    void SetSpecialData(QStringList&) override {}
    void SetSpecialButtonData(QStringList&) override {}
    Zm::bool_t isValideId() override { return true; }
    void UpdateData(QStringList, QList<double>) override {}
    void UpdateDataforNotifier(QStringList, int) override {}
    QList<double> GetSpecialData() override { return {}; }
    QString GetProgramName() override { return QStringLiteral("Measured"); }

    std::vector<Zm::CZMRegisterSettings> registers;
    std::vector<std::vector<Zm::CZMEntrySettings>> inputs;
    std::vector<std::vector<Zm::CZMEntrySettings>> outputs;
    CZMData in{dtLREAL, zmdtValue, 1.0};
    CZMData result;
};

// The chain's output must be its input plus one per block.
void checkResult(benchmark::State& state, const ChainHost& host, int blocks)
{
    const double expected = host.in.to_double() + blocks;
    zm_bench::Check(state, host.result.to_double() == expected,
                    "the chain gave " + std::to_string(host.result.to_double()) + ", not " +
                        std::to_string(expected));
}

void BM_Interpreter(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    ChainHost host(blocks);
    auto* interpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
    if (interpreter->InitInterpretator(&host) != kResultOk) {
        interpreter->Destroy();
        return zm_bench::Fail(state, "the diagram was refused");
    }
    long failed = 0;
    for (auto _ : state) {
        failed += interpreter->Execute(&host) != kResultOk;
        benchmark::DoNotOptimize(host.result);
    }
    interpreter->Destroy();
    if (zm_bench::Check(state, failed == 0, std::to_string(failed) + " runs failed"))
        checkResult(state, host, blocks);
    state.SetItemsProcessed(state.iterations() * blocks);
}

// The same values through the same value type, without the interpreter: input copied in, each
// block's two inputs added into its output, the last output copied out.
void BM_Yardstick(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    ChainHost host(blocks);
    std::vector<CZMData> outputs(std::size_t(blocks), CZMData(dtLREAL, zmdtValue, 0.0));
    const CZMData one(dtLREAL, zmdtValue, 1.0);
    for (auto _ : state) {
        CZMData in;
        host.GetFromVariable(tdIN, QString(), in);
        const CZMData* previous = &in;
        for (CZMData& output : outputs) {
            output.init_from_double(previous->to_double() + one.to_double());
            previous = &output;
        }
        host.SetToVariable(tdOUT, QString(), *previous, true);
        benchmark::DoNotOptimize(host.result);
    }
    checkResult(state, host, blocks);
    state.SetItemsProcessed(state.iterations() * blocks);
}

BENCHMARK(BM_Interpreter)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Yardstick)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

ZM_BENCHMARK_MAIN()
