// What the runtime's FBD interpreter gives for the programs drawn from a seed
// (tests/fbd/model/zm_fs_program_cycle_cases.h), for the simulation's differential test: the two
// programs' builds of the FBD model never meet in one process, so the runtime's side runs here.
//
// Arguments: the seed and the number of programs. Output, for each program: a line
// "program <number> <load result>", then a line per cycle with the watched outputs in watch order,
// each as a hexadecimal floating-point number, so that no digit is lost.

#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_cycle_runner.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed> <programs>\n", argv[0]);
        return 2;
    }
    const auto seed = std::uint32_t(std::strtoul(argv[1], nullptr, 10));
    const auto programs = std::uint32_t(std::strtoul(argv[2], nullptr, 10));
    if (zm_embedded_fbd::ClassIds().empty()) {
        std::fprintf(stderr, "the built-in blocks are not linked\n");
        return 1;
    }
    for (std::uint32_t n = 0; n < programs; ++n) {
        using namespace zm_fs_cycle_test;
        const CycleRun run = RunInInterpreter(RandomCase(seed, n));
        std::printf("program %u %u\n", n, unsigned(run.load.code));
        for (const std::vector<double>& cycle : run.outputs) {
            for (std::size_t w = 0; w < cycle.size(); ++w)
                std::printf("%s%a", w ? " " : "", cycle[w]);
            std::printf("\n");
        }
    }
    return 0;
}
