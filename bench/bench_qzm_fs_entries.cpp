// What moving a value along one FBD link costs the simulator: a block writes its output pin as
// a typed number and the next block reads its input pin, which pulls the value from that output
// through the block's pin lookup under the pins' locks; beside the yardstick of the same
// conversion on plain values without pins. Items per second are values moved.

#include "tests/fbd/model/zm_fs_test_blocks.h"

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        out.SetValueToEntryAsInt(++i, false);
        in.GetValueFromEntryAsInt(read);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinLinkWriteAndRead);

void BM_PlainValueCopyAndRead(benchmark::State& state)
{
    CZMData out(dtDINT, zmdtValue, 0);
    CZMData in(dtDINT, zmdtValue, 0);
    int i = 0;
    for (auto _ : state) {
        out.init_from_double(++i);
        in.convert(out);
        benchmark::DoNotOptimize(in.to_int32());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainValueCopyAndRead);

} // namespace

BENCHMARK_MAIN();
