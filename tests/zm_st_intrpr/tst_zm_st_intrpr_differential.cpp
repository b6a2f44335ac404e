// The compiler and the interpreter against an evaluator of their own: random typed programs
// (every integer width signed and unsigned, REAL, LREAL, BOOL, the operators in their
// precedence, IF, CASE, bounded FOR and WHILE loops, calls of functions and function blocks
// with values and references, recursion of bounded depth) are compiled, run once in each of the
// interpreter's three forms and must end with the values, or the failure, the evaluator gives.
// The seed is fixed, so a failure repeats; ZM_ST_DIFFERENTIAL_PROGRAMS and
// ZM_ST_DIFFERENTIAL_SEED choose another count or seed (bench_zm_st_differential runs many more).
// ZM_ST_DIFFERENTIAL_SHARD="k/n" checks only every n-th program from the k-th on, so that n runs
// side by side check a seed's programs between them; every run makes all of them, so the
// programs a shard checks are those the whole run would.

#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"
#include "tests/zm_st_intrpr/zm_st_program_evaluator_test_support.h"
#include "tests/zm_test_shard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifndef ZM_ST_DIFFERENTIAL_PROGRAMS
#define ZM_ST_DIFFERENTIAL_PROGRAMS 3000
#endif

using namespace zm_st_intrpr_test;
using zm_st_generator::Evaluator;
using zm_st_generator::Generator;
using zm_st_generator::Result;
using zm_st_generator::SourceOf;
using zm_st_generator::StProgram;
using zm_st_generator::Variable;

namespace {

int Setting(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// What went wrong with one program, empty when nothing did.
std::string Mismatch(const StProgram& program, const Result& expected,
                     const std::vector<RunOutcome>& outcomes)
{
    std::string report;
    for (std::size_t f = 0; f < outcomes.size(); ++f) {
        const RunOutcome& run = outcomes[f];
        if (run.code != expected.failure) {
            report += std::string(FormName(kEachForm[f])) + ": result " + std::to_string(run.code) +
                      ", expected " + std::to_string(expected.failure) + "\n";
            continue;
        }
        if (expected.failure != 0)
            continue;
        for (std::size_t i = 0; i < program.variables.size(); ++i) {
            const Variable& v = program.variables[i];
            const double got = run.outputs.value(QString::fromStdString(v.name).toUpper()).value;
            if (!Same(got, expected.values[i]))
                report += std::string(FormName(kEachForm[f])) + ": " + v.name + " = " +
                          QByteArray::number(got, 'g', 17).toStdString() + ", expected " +
                          QByteArray::number(expected.values[i], 'g', 17).toStdString() + "\n";
        }
    }
    return report;
}

TEST(StDifferential, CompiledProgramsComputeWhatTheirOperatorsDefine)
{
    const int count = Setting("ZM_ST_DIFFERENTIAL_PROGRAMS", ZM_ST_DIFFERENTIAL_PROGRAMS);
    const auto seed = static_cast<std::uint32_t>(Setting("ZM_ST_DIFFERENTIAL_SEED", 20261228));
    const auto [first, step] = zm_test::Shard("ZM_ST_DIFFERENTIAL_SHARD");
    Generator generator(seed);
    // One folder for all builds: the compiler writes its files anew each time.
    QTemporaryDir folder;
    int checked = 0;
    int failures = 0;
    int failedRuns = 0;
    for (int n = 0; n < count && failures < 5; ++n) {
        const StProgram program = generator.Make();
        if (n % step != first)
            continue;
        ++checked;
        const QByteArray source = SourceOf(program);
        const zm_st_test::CompileResult built = zm_st_test::CompileIn(folder.path(), source, {});
        if (built.exitCode != 0) {
            ADD_FAILURE() << "program " << n << " is refused:\n"
                          << built.console.constData() << source.constData();
            ++failures;
            continue;
        }
        const Result expected = Evaluator(program).Run();
        failedRuns += expected.failure != 0;
        const std::string report =
            Mismatch(program, expected, RunInEachForm(ExposeVariables(built.code)));
        if (!report.empty()) {
            ADD_FAILURE() << "program " << n << ":\n" << report << source.constData();
            ++failures;
        }
    }
    // Most programs run to their end, so that their values are compared.
    EXPECT_LT(failedRuns, checked / 4);
    std::printf("%d programs, %d of them stopped by a division by zero\n", checked, failedRuns);
}

} // namespace
