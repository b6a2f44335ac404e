// The records of a source's trouble on a stepped clock: one when it begins, one once the source
// has been good for the hold, with the bad answers between, however the source flaps; and what
// its notice hears meanwhile, in the one wording every source uses.

#include "zm_common/process/zm_trouble_hold.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// One answer of the source: when (ms after the first) and whether it was bad.
struct Answer
{
    // Absolute on the stepped clock, not a delta from the answer before; rows may step backwards
    // to play a clock that was set back.
    int atMs;
    bool bad;
};

constexpr bool kBad = true;
constexpr bool kGood = false;

// Every record the answers make, as "begins at T" and "ends at T: text".
std::vector<std::string> RecordsOf(const std::vector<Answer>& answers, milliseconds hold)
{
    // The hold's clock reads this variable by reference, so assigning it in the loop moves time
    // for the hold without any waiting. It has to be declared before the hold that reads it.
    ZMTroubleHold::Clock::time_point now{};
    ZMTroubleHold trouble(hold, [&now] { return now; });
    std::vector<std::string> records;
    for (const Answer& answer : answers) {
        now = ZMTroubleHold::Clock::time_point{} + milliseconds(answer.atMs);
        const std::string at = " at " + std::to_string(answer.atMs);
        // Each answer reaches exactly one of bad() and good(): when bad() returns false, the
        // second condition fails on answer.bad before good() is called. The count is read after
        // good() has ended the trouble, so it must still be that trouble's count then.
        if (answer.bad && trouble.bad())
            records.push_back("begins" + at);
        else if (!answer.bad && trouble.good())
            records.push_back("ends" + at + ": " + ZMTroubleHold::Meanwhile(trouble.badAnswers()));
    }
    return records;
}

// A source polled every 100 ms from from to to, bad where bad says.
std::vector<Answer> Polls(int fromMs, int toMs, bool (*bad)(int atMs))
{
    // Both ends are included: 0 to 20000 gives 201 answers.
    std::vector<Answer> answers;
    for (int at = fromMs; at <= toMs; at += 100)
        answers.push_back({at, bad(at)});
    return answers;
}

TEST(TroubleHold, RecordsTable)
{
    // The end is due 5000 ms after the first good answer of an unbroken run. The glitch at 1000 is
    // followed by a good poll at 1100, hence 6100. The flapping source is bad at 0, 300 and so on
    // up to 9900, which is 34 answers, and its last good run starts at 10000, hence 15000.
    const struct
    {
        const char* name;
        std::vector<Answer> answers;
        std::vector<std::string> records;
    } cases[] = {
        {"good from the start tells nothing", Polls(0, 20000, [](int) { return false; }), {}},
        {"a single glitch: its end once the hold is over",
         Polls(0, 8000, [](int at) { return at == 1000; }),
         {"begins at 1000", "ends at 6100: 1 bad answer meanwhile"}},
        {"flapping: every third poll bad for ten seconds, then good",
         Polls(0, 20000, [](int at) { return at < 10000 && at % 300 == 0; }),
         {"begins at 0", "ends at 15000: 34 bad answers meanwhile"}},
        {"a long outage with a retry every two seconds",
         {{0, kBad},
          {2000, kBad},
          {4000, kBad},
          {6000, kBad},
          {8000, kBad},
          {10000, kGood},
          {12000, kGood},
          {14000, kGood},
          {16000, kGood}},
         {"begins at 0", "ends at 16000: 5 bad answers meanwhile"}},
        {"good runs shorter than the hold tell nothing new",
         {{0, kBad},
          {100, kGood},
          {4900, kGood},
          {5000, kBad},
          {5100, kGood},
          {9900, kGood},
          {10000, kBad},
          {10100, kGood},
          {15099, kGood},
          {15100, kGood}},
         {"begins at 0", "ends at 15100: 3 bad answers meanwhile"}},
        {"the hold counts from the first good answer, not from the last bad one",
         {{0, kBad}, {3000, kGood}, {7999, kGood}, {8000, kGood}},
         {"begins at 0", "ends at 8000: 1 bad answer meanwhile"}},
        {"a trouble after the end is a new one, counted from one",
         {{0, kBad},
          {100, kGood},
          {5100, kGood},
          {5200, kBad},
          {5300, kBad},
          {5400, kGood},
          {10400, kGood}},
         {"begins at 0", "ends at 5100: 1 bad answer meanwhile", "begins at 5200",
          "ends at 10400: 2 bad answers meanwhile"}},
        {"a clock that goes back starts the good run again",
         {{10000, kBad}, {10100, kGood}, {2000, kGood}, {6999, kGood}, {7000, kGood}},
         {"begins at 10000", "ends at 7000: 1 bad answer meanwhile"}},
    };
    // In the row whose clock goes back, the good run that began at 10100 starts over at 2000: at
    // 6999 only 4999 ms have passed, and 7000 ends the trouble.
    for (const auto& c : cases)
        EXPECT_EQ(RecordsOf(c.answers, milliseconds(5000)), c.records) << c.name;
}

// What each answer has to tell, as "begins/ends/good again/bad again at T", on the hold's clock.
std::vector<std::string> TellsOf(const std::vector<Answer>& answers, milliseconds hold)
{
    ZMTroubleHold::Clock::time_point now{};
    // Built before the first answer, while the clock still stands at its zero point, even for a
    // row that starts at 10000.
    ZMTroubleHold trouble(hold, [&now] { return now; });
    std::vector<std::string> tells;
    for (const Answer& answer : answers) {
        now = ZMTroubleHold::Clock::time_point{} + milliseconds(answer.atMs);
        const std::string at = " at " + std::to_string(answer.atMs);
        // One call for each answer, as each call moves the hold's state on.
        switch (answer.bad ? trouble.tellBad() : trouble.tellGood()) {
        case ZMTroubleHold::Tell::Begins:
            tells.push_back("begins" + at);
            break;
        case ZMTroubleHold::Tell::Ends:
            tells.push_back("ends" + at);
            break;
        case ZMTroubleHold::Tell::GoodAgain:
            tells.push_back("good again" + at);
            break;
        case ZMTroubleHold::Tell::BadAgain:
            tells.push_back("bad again" + at);
            break;
        // Leaves no entry, so a repeated turn would show up as an extra string in the comparison.
        case ZMTroubleHold::Tell::Nothing:
            break;
        }
    }
    return tells;
}

// While a trouble lasts, the notice hears each turn of its source at once: the first good answer
// after bad ones, and the bad answer that breaks a run of good ones, never a repeat.
TEST(TroubleHold, TellsTable)
{
    // In the row that is lost again, the bad answer at 300 breaks the run begun at 100, so the
    // hold counts anew from 500 and ends at 5500. The bad answer at 400 and the good one at 200
    // repeat the state before them and tell nothing.
    const struct
    {
        const char* name;
        std::vector<Answer> answers;
        std::vector<std::string> tells;
    } cases[] = {
        {"good from the start tells nothing", {{0, kGood}, {100, kGood}}, {}},
        {"one outage: back at the first good answer, ended after the hold",
         {{0, kBad}, {100, kBad}, {200, kGood}, {300, kGood}, {5200, kGood}, {5300, kGood}},
         {"begins at 0", "good again at 200", "ends at 5200"}},
        {"lost again within the hold, then back again",
         {{0, kBad},
          {100, kGood},
          {200, kGood},
          {300, kBad},
          {400, kBad},
          {500, kGood},
          {5500, kGood}},
         {"begins at 0", "good again at 100", "bad again at 300", "good again at 500",
          "ends at 5500"}},
        {"a bad answer after the end begins a new trouble, not a turn of the old one",
         {{0, kBad}, {100, kGood}, {5100, kGood}, {5200, kBad}, {5300, kGood}},
         {"begins at 0", "good again at 100", "ends at 5100", "begins at 5200",
          "good again at 5300"}},
        {"a clock that goes back keeps the run it is in",
         {{10000, kBad}, {10100, kGood}, {2000, kGood}, {7000, kGood}},
         {"begins at 10000", "good again at 10100", "ends at 7000"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TellsOf(c.answers, milliseconds(5000)), c.tells) << c.name;
    // The records they make are those bad() and good() make.
    const std::vector<Answer> flapping =
        Polls(0, 20000, [](int at) { return at < 10000 && at % 300 == 0; });
    // Only the begin and the end count as records. rfind with position 0 matches at the start of
    // the string alone, so "good again" and "bad again" drop out.
    std::vector<std::string> records;
    for (const std::string& tell : TellsOf(flapping, milliseconds(5000)))
        if (tell.rfind("begins", 0) == 0 || tell.rfind("ends", 0) == 0)
            records.push_back(tell);
    // The same polls as the flapping row of RecordsTable, with the same two times: the last good
    // run starts at 10000 and lasts the 5000 ms hold.
    EXPECT_EQ(records, (std::vector<std::string>{"begins at 0", "ends at 15000"}));
}

TEST(TroubleHold, TellingTable)
{
    using Tell = ZMTroubleHold::Tell;
    const std::string fault = "Device 1 does not answer on /dev/ttyS0: no reply";
    const std::string back = "Device 1 answers again on /dev/ttyS0";
    // Begins and BadAgain share the fault text and differ only in category. The count passed in,
    // 3, shows up only in the text of Ends.
    const struct
    {
        Tell tell;
        const char* category;
        std::string text;
    } cases[] = {
        {Tell::Begins, "malfunction", fault},
        {Tell::BadAgain, "notice", fault},
        {Tell::Ends, "normal", back + ": 3 bad answers meanwhile"},
        {Tell::Nothing, "", ""},
    };
    for (const auto& c : cases) {
        const ZMTroubleHold::Told told = ZMTroubleHold::Telling(c.tell, fault, back, 3);
        // Compares characters, not pointers. For Nothing the category has to be an empty string; a
        // null pointer would fail here.
        EXPECT_STREQ(told.category, c.category) << c.text;
        EXPECT_EQ(told.text, c.text);
    }
    // The optional last argument takes the place of "malfunction", the category that the table
    // gets for Begins without it.
    EXPECT_STREQ(ZMTroubleHold::Telling(Tell::Begins, fault, back, 1, "unreliable").category,
                 "unreliable");
    // Kept out of the table because its text carries a time of day, which an exact comparison
    // cannot foresee.
    const ZMTroubleHold::Told again = ZMTroubleHold::Telling(Tell::GoodAgain, fault, back, 3);
    EXPECT_STREQ(again.category, "notice");
    // The whole text has to match, not a part of it. The back text serves as a pattern here and
    // holds no characters special to a regular expression, so it stands for itself; a changed
    // wording must keep that or be escaped.
    EXPECT_THAT(again.text,
                ::testing::MatchesRegex(back + " since [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
}

TEST(TroubleHold, TheDefaultHoldIsFiveSeconds)
{
    // The first good answer comes at 100, so 5099 is one millisecond short of the hold and 5100
    // meets it exactly. The other tests pass 5000 themselves; this one passes kHold, so a changed
    // default fails here and leaves them untouched.
    const std::vector<Answer> answers{{0, kBad}, {100, kGood}, {5099, kGood}, {5100, kGood}};
    EXPECT_EQ(RecordsOf(answers, ZMTroubleHold::kHold),
              (std::vector<std::string>{"begins at 0", "ends at 5100: 1 bad answer meanwhile"}));
}

} // namespace
