// The two modes of a failed assertion: Abort ends the process; Throw records the first failure of
// each place, throws a std::logic_error naming condition, file and line, and lets an entry point
// report the skipped call once per place. ZM_ASSERT_NOTHROW goes on past its failure.

#include "zm_common/process/zm_assert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Swaps the process-wide recorder and reporter for lambdas that append to the two vectors, so a
// test can count what was written. The mode is left alone here: a test that wants exceptions sets
// Throw itself, and TearDown puts Abort back.
class AssertionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Places that failed before are remembered outside the fixture. Without this, a place
        // another test had already used would not count as first and nothing would be recorded for
        // it.
        Zm::ForgetAssertionPlaces();
        Zm::SetAssertionRecorder([this](const std::string& text) { recorded.push_back(text); });
        Zm::SetAssertionReporter([this](const std::string& text, const std::string& skipped) {
            reported.push_back(text + " | " + skipped);
        });
    }
    void TearDown() override
    {
        // The hooks hold this fixture's address, so they must be gone before the vectors die with
        // it. Restoring Abort also keeps the mode check of the death test true in whatever order
        // the tests run.
        Zm::SetAssertionMode(Zm::AssertionMode::Abort);
        Zm::SetAssertionRecorder({});
        Zm::SetAssertionReporter({});
        Zm::ForgetAssertionPlaces();
    }

    std::vector<std::string> recorded;
    std::vector<std::string> reported;
};

// One place of failure, entered as often as the caller likes; the line stays the same.
int g_iFailLine = 0;
void failAtOnePlace(int value)
{
    // The assertion must stay on the very next line, because __LINE__ + 1 is what failure.line()
    // is compared with.
    g_iFailLine = __LINE__ + 1;
    ZM_ASSERT(value > 0);
}

int failingLine()
{
    try {
        failAtOnePlace(0);
    } catch (const Zm::AssertionFailure& failure) {
        return failure.line();
    }
    return -1;
}

TEST(AssertionDeathTest, AbortModeEndsTheProcessNamingConditionFileAndLine)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EQ(Zm::GetAssertionMode(), Zm::AssertionMode::Abort);
    EXPECT_DEATH(failAtOnePlace(0),
                 "ASSERT failure: \"value > 0\" in file .*tst_zm_assert.cpp, line [0-9]+");
    // The plus sign in the pattern is escaped because the pattern is a regular expression. The
    // block runs in a child process, so the mode set there does not reach other tests.
    EXPECT_DEATH(
        {
            Zm::SetAssertionMode(Zm::AssertionMode::Abort);
            ZM_ASSERT_NOTHROW(1 + 1 == 3);
        },
        "ASSERT failure: \"1 \\+ 1 == 3\"");
}

TEST_F(AssertionTest, ThrowModeThrowsALogicErrorAndRecordsEachPlaceOnce)
{
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
    std::vector<bool> firsts;
    for (int i = 0; i < 3; ++i) {
        try {
            // Passes 0, -1 and -2: the condition fails in each round at the same place, so
            // firstAtPlace() is true in round 0 only.
            failAtOnePlace(-i);
            ADD_FAILURE() << "no throw";
        } catch (const std::logic_error& error) {
            const auto* failure = dynamic_cast<const Zm::AssertionFailure*>(&error);
            ASSERT_NE(failure, nullptr);
            EXPECT_STREQ(failure->condition(), "value > 0");
            EXPECT_NE(std::string(failure->file()).find("tst_zm_assert.cpp"), std::string::npos);
            EXPECT_EQ(failure->line(), g_iFailLine);
            EXPECT_EQ(error.what(), std::string("ASSERT failure: \"value > 0\" in file ") +
                                        __FILE__ + ", line " + std::to_string(g_iFailLine));
            firsts.push_back(failure->firstAtPlace());
            Zm::ReportSkippedCall(*failure, "call " + std::to_string(i));
        }
    }
    EXPECT_EQ(firsts, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].rfind("ASSERT failure: \"value > 0\" in file ", 0), 0u) << recorded[0];
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], recorded[0] + " | call 0");

    // Another place is recorded and reported on its own.
    EXPECT_THROW(ZM_ASSERT(recorded.empty()), Zm::AssertionFailure);
    EXPECT_EQ(recorded.size(), 2u);
    // Once forgotten (between tests), a place counts as new again.
    Zm::ForgetAssertionPlaces();
    EXPECT_GT(failingLine(), 0);
    EXPECT_EQ(recorded.size(), 3u);
}

TEST_F(AssertionTest, PlacesFailingOnManyThreadsAtOnceAreRecordedOnce)
{
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
    std::vector<std::thread> threads;
    // 8 threads times 50 rounds make 400 failures of one place, yet one record is expected.
    // failingLine catches the exception, which would end the process if it left a thread.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 50; ++k)
                failingLine();
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(AssertionTest, NoThrowVariantRecordsReportsAndGoesOn)
{
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
    int reached = 0;
    // An exception leaving this noexcept body would call std::terminate, so reaching ++reached
    // twice shows that the failure was handled in place.
    const auto noexceptBody = [&]() noexcept {
        ZM_ASSERT_NOTHROW(reached < 0);
        ++reached;
    };
    noexceptBody();
    noexceptBody();
    EXPECT_EQ(reached, 2);
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], recorded[0] + " | ");
}

TEST_F(AssertionTest, HooksThatThrowLoseTheirRecordNotTheFailure)
{
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
    Zm::SetAssertionRecorder([](const std::string&) { throw std::runtime_error("disk full"); });
    Zm::SetAssertionReporter(
        [](const std::string&, const std::string&) { throw std::runtime_error("no log"); });
    try {
        failAtOnePlace(0);
        ADD_FAILURE() << "no throw";
    } catch (const Zm::AssertionFailure& failure) {
        // The reporter's runtime_error has to stay inside this call; if it got out of the handler,
        // the test would fail with it.
        Zm::ReportSkippedCall(failure, "the call");
    }
    int reached = 0;
    [&]() noexcept {
        ZM_ASSERT_NOTHROW(reached != 0);
        reached = 1;
    }();
    EXPECT_EQ(reached, 1);
}

} // namespace
