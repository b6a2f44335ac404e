// What the runtime's FBD interpreter gives for the programs drawn from a seed
// (tests/fbd/model/zm_fs_program_cycle_cases.h), for the simulation's differential test: the two
// programs' builds of the FBD model never meet in one process, so the runtime's side runs here.
//
// The block libraries are looked for in the program folder of the build.
// Arguments: the seed and the number of programs, "table" for the programs of the shared table
// (Cases(), whose values are written out), or "case" for the one program standard input gives as
// CaseText writes it. Output, for each program: a line
// "program <number> <load result>", then a line per cycle with the watched outputs in watch order,
// each as a hexadecimal floating-point number, so that no digit is lost, each followed by a line
// "fault <text>" for every block that failed in that cycle.

#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_cycle_runner.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

namespace {

void print(std::uint32_t n, const zm_fs_cycle_test::CycleCase& c)
{
    const zm_fs_cycle_test::CycleRun run = zm_fs_cycle_test::RunInInterpreter(c);
    std::printf("program %u %u\n", n, unsigned(run.load.code));
    if (run.load.code != 0)
        std::fprintf(stderr, "program %u is refused: %s\n", n, run.load.text.c_str());
    for (std::size_t k = 0; k < run.outputs.size(); ++k) {
        const std::vector<double>& cycle = run.outputs[k];
        for (std::size_t w = 0; w < cycle.size(); ++w)
            std::printf("%s%a", w ? " " : "", cycle[w]);
        std::printf("\n");
        for (const std::string& fault : run.blockFaults[k])
            std::printf("fault %s\n", fault.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool table = argc == 2 && std::string(argv[1]) == "table";
    const bool one = argc == 2 && std::string(argv[1]) == "case";
    if (argc != 3 && !table && !one) {
        std::fprintf(stderr, "usage: %s <seed> <programs> | %s table | %s case\n", argv[0], argv[0],
                     argv[0]);
        return 2;
    }
    // The block libraries of the program folder, as the station finds them beside it.
    CZMFBDsList::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    if (zm_embedded_fbd::ClassIds().empty()) {
        std::fprintf(stderr, "the built-in blocks are not linked\n");
        return 1;
    }
    if (one) {
        const std::string text{std::istreambuf_iterator<char>(std::cin),
                               std::istreambuf_iterator<char>()};
        print(0, zm_fs_cycle_test::CaseOfText(text));
        return 0;
    }
    if (table) {
        const std::vector<zm_fs_cycle_test::CycleCase>& cases = zm_fs_cycle_test::Cases();
        for (std::size_t n = 0; n < cases.size(); ++n)
            print(std::uint32_t(n), cases[n]);
        return 0;
    }
    const auto seed = std::uint32_t(std::strtoul(argv[1], nullptr, 10));
    const auto programs = std::uint32_t(std::strtoul(argv[2], nullptr, 10));
    for (std::uint32_t n = 0; n < programs; ++n)
        print(n, zm_fs_cycle_test::RandomCase(seed, n));
    return 0;
}
