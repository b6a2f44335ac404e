// What moving a value along one FBD link costs the simulator: a block writes its output pin as
// a typed number and the next block reads its input pin, which pulls the value from that output
// through the block's pin lookup under the pins' locks; beside the yardstick of the same
// conversion on plain values without pins. Items per second are values moved. Each value read
// must be the one just written, else the benchmark fails.

#include "bench/zm_bench_main.h"
#include "tests/fbd/model/zm_fs_test_blocks.h"

namespace {

using namespace zm_fs_test;

void BM_PinLinkWriteAndRead(benchmark::State& state)
{
    Diagram diagram;
    Block& source = diagram.add();
    Block& target = diagram.add();
    CZMEntry& out = source.add(tdOUT, dtDINT);
    CZMEntry& in = target.add(tdIN, dtDINT);
    in.SetLink(&out, CZMLinkType::FBDOut, 0, 0);
    int i = 0;
    int read = 0;
    long wrong = 0;
    for (auto _ : state) {
        out.SetValueToEntryAsInt(++i, false);
        in.GetValueFromEntryAsInt(read);
        wrong += read != i;
    }
    zm_bench::Check(state, wrong == 0,
                    std::to_string(wrong) + " values read were not the ones written");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinLinkWriteAndRead);

void BM_PlainValueCopyAndRead(benchmark::State& state)
{
    CZMData out(dtDINT, zmdtValue, 0);
    CZMData in(dtDINT, zmdtValue, 0);
    int i = 0;
    long wrong = 0;
    for (auto _ : state) {
        out.init_from_double(++i);
        in.convert(out);
        wrong += in.to_int32() != i;
    }
    zm_bench::Check(state, wrong == 0,
                    std::to_string(wrong) + " values read were not the ones written");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainValueCopyAndRead);

} // namespace

ZM_BENCHMARK_MAIN()
