// Every golden program of the compiler, compiled again and run through the plug-in.

#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace zm_st_intrpr_test;

namespace {

struct GoldenCase
{
    const char* folder;
    std::vector<std::pair<const char*, double>> expected; // variable, value after one run
};

const double kX1 = std::sin(2.0) + std::cos(2.0) * std::pow(2.0, 2) + std::sqrt(2.0);
const double kR =
    static_cast<float>(std::fabs(-kX1) + std::log(kX1) + std::log10(kX1) + std::exp(1) +
                       std::tan(kX1) + std::atan(std::acos(std::asin(0.5))));

const GoldenCase kGoldens[] = {
    {"assignments",
     {{"Count", 9}, {"Limit", -5}, {"Mask", 60}, {"Flag", 1}, {"Alarm", 1}, {"Max", 10}}},
    {"builtins", {{"N", std::round(kX1) + 2 + std::floor(kX1)}, {"R", kR}, {"X", kR}}},
    {"case", {{"X", 0}, {"A", 11}}},
    {"empty_program", {}},
    {"for_loops", {{"I", 255}, {"J", 0}, {"Sum", 32640}}},
    {"function_block", {{"C", 0}}},
    // Swap leaves its loop with EXIT, which returns from the function before RESULT is set.
    {"functions", {{"V", 16}, {"W", 1}, {"Ok", 0}}},
    {"goto", {{"N", 0}}},
    {"if_elsif", {{"X", 1}, {"Y", 1}, {"A", 1}, {"B", 0}}},
    {"text_after_end", {{"x", 1}}},
    {"warnings", {{"Target", 0}, {"Forgotten", 0}}},
    {"while_repeat", {{"I", 0}, {"Go", 0}}},
};

class GoldenRun : public testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenRun, GivesTheExpectedValues)
{
    ASSERT_TRUE(Plugin::Instance().Loaded()) << dlerror();
    const GoldenCase& golden = GetParam();
    const QByteArray source =
        zm_st_test::ReadAll(QString(ZM_TEST_DATA_DIR "/st/") + golden.folder + "/st_in");
    ASSERT_FALSE(source.isEmpty());
    const QByteArray code = Compile(source);
    ASSERT_FALSE(code.isEmpty());
    // The compiler's own golden code is what runs.
    EXPECT_EQ(code,
              zm_st_test::ReadAll(QString(ZM_TEST_DATA_DIR "/st/") + golden.folder + "/st_out"));

    Interpreter interpreter;
    ASSERT_EQ(interpreter.Load(ExposeVariables(code)), 0u);
    TestHost host;
    host.inputs.insert("START", 0);
    ASSERT_EQ(interpreter->Execute(&host), 0u);
    for (const auto& [name, value] : golden.expected) {
        ASSERT_TRUE(host.outputs.contains(QString(name).toUpper())) << name;
        EXPECT_DOUBLE_EQ(host.Value(name), value) << name;
    }
    // A second run of the unchanged program succeeds as well.
    EXPECT_EQ(interpreter.Load(code), 0u);
    EXPECT_EQ(interpreter->Execute(&host), 0u);
    EXPECT_EQ(interpreter->Execute(&host), 0u);
}

INSTANTIATE_TEST_SUITE_P(St, GoldenRun, testing::ValuesIn(kGoldens),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.folder);
                         });

} // namespace
