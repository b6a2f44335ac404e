// Damaged compiled code: the compiler's code of every golden program, cut, flipped and with words
// swapped for others (jump targets and calls to nowhere, numbers of every size, the table of
// places and the frame words out of bounds), loaded and run in each of the interpreter's three
// forms. A load or a run may refuse the code, never read or write memory it does not own (the
// sanitizer build watches) nor run without end. ZM_FUZZ_CASES sets the number of cases (a few
// minutes' run by hand: ZM_FUZZ_CASES=200000), ZM_FUZZ_SEED the seed.

#include "tests/zm_fuzz_mutations.h"
#include "tests/zm_st_intrpr/zm_st_intrpr_forms_test_support.h"

#include <QDir>

#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

using namespace zm_st_intrpr_test;

namespace {

constexpr Zm::uint32_t kBudget = 20000;

// The case under way and its code, told when a sanitizer ends the process, which a trace of the
// test would not outlive.
std::string g_case;

#if defined(__SANITIZE_ADDRESS__)
void TellCase()
{
    std::fprintf(stderr, "The damaged code ended the test: %s\n", g_case.c_str());
}
#endif

// Words that stand in compiled code, and words of the forms the loader reads, at their bounds.
const QList<QByteArray> kWords =
    QByteArray(
        "PROG: VAR: MAIN: BODY: RET LINES CAL JMP JMPT JMPF TST MOV MOVA ADD SUB MUL DIV MOD EQ "
        "NE GT GE LT LE AND OR XOR NOT NEG EXEC $POP $PUSH #A0 #R0 #NIL ^x ^RESULT @x @RESULT V "
        "VA VR VI VO KVR INT DINT BOOL REAL LREAL 0 -1 1 2147483647 4294967296 -2147483649 "
        "99999999999999999999 1e308 16#FFFFFFFFFFFFFFFF 2#1 P0.0.0 P999999999999.1.1 P1.2 P, "
        "P-1.-1.-1 MAIN L1: L1 L999999 Twice Swap Reset x RESULT")
        .split(' ');

// One word of the code, picked at random, replaced, removed, doubled, or moved elsewhere.
class WordMutator
{
public:
    explicit WordMutator(quint32 seed) : random_(seed), bytes_(seed ^ 0x5bd1e995u) {}

    QByteArray Mutate(const QByteArray& code, std::string& what)
    {
        if (random_.bounded(4) == 0)
            return bytes_.Mutate(code, what);
        QList<QByteArray> words = code.split(' ');
        const int count = random_.bounded(1, 4);
        for (int i = 0; i < count && !words.isEmpty(); ++i)
            mutateOnce(words, what);
        return words.join(' ');
    }

private:
    void mutateOnce(QList<QByteArray>& words, std::string& what)
    {
        const int at = random_.bounded(words.size());
        switch (random_.bounded(5)) {
        case 0:
            words[at] = kWords[random_.bounded(kWords.size())];
            break;
        case 1:
            words[at] = words[random_.bounded(words.size())];
            break;
        case 2:
            words.removeAt(at);
            break;
        case 3:
            words.insert(at, words[at]);
            break;
        default:
            words.swapItemsAt(at, random_.bounded(words.size()));
            break;
        }
        what += "word " + std::to_string(at) + " changed; ";
    }

    QRandomGenerator random_;
    zm_test::ZMFileMutator bytes_;
};

QList<QByteArray> GoldenCodes()
{
    QList<QByteArray> codes;
    const QDir folder(ZM_TEST_DATA_DIR "/st");
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray code = zm_st_test::ReadAll(folder.filePath(name + "/st_out"));
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

// Runs damaged code as the runtime does: a load, then runs (a failed load included, whose runs
// must refuse), each form with the host's inputs and outputs and a place asked after a fault.
void LoadAndRun(Form form, const QByteArray& code)
{
    Observed interpreter(form);
    interpreter.SetRunBudget(kBudget);
    interpreter.InitInterpretator(code.toStdString());
    TestHost host;
    host.inputs.insert("X", 3);
    host.inputs.insert("START", 1);
    for (int run = 0; run < 3; ++run) {
        if (interpreter.Execute(&host) != 0) {
            Zm::uint32_t line = 0;
            Zm::uint32_t column = 0;
            interpreter.FaultPlace(line, column);
        }
    }
    // A load after a damaged one starts afresh.
    interpreter.InitInterpretator("PROG: T VAR: MAIN: RET ");
    EXPECT_EQ(interpreter.Execute(&host), 0u);
}

TEST(StInterpreterMutatedCode, DamagedCodeIsRefusedOrRunsWithinItsMemory)
{
    const QList<QByteArray> codes = GoldenCodes();
    ASSERT_FALSE(codes.isEmpty());
    const quint32 seed = zm_test::fuzzSeed();
    WordMutator mutator(seed);
    QRandomGenerator pick(seed);
    const int cases = zm_test::fuzzCases(600);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(TellCase);
#endif
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const int which = pick.bounded(codes.size());
        const QByteArray code = mutator.Mutate(codes[which], what);
        const std::string trace =
            zm_test::fuzzTrace(seed, i, "code " + std::to_string(which) + ": " + what);
        SCOPED_TRACE(trace);
        g_case = trace + "\n" + code.toStdString();
        for (Form form : kEachForm)
            LoadAndRun(form, code);
        if (testing::Test::HasFailure())
            return;
    }
}

// Damaged code that once ran into memory the interpreter does not own, each found by the
// mutations above: every form refuses it or runs it as the word executor does.
struct DamagedRow
{
    const char* name;
    QByteArray code;
    Zm::uint32_t result; // of the word executor's run
};

const DamagedRow kDamagedRows[] = {
    // A reference argument stored as a value (MOVA made MOV): the call must not take the value
    // as the place its reference names.
    {"ValueStoredIntoAReferenceArgument",
     "Reset: counter VR DINT 0 BODY: MOV $POP #A0 MOV #A0 @counter MOV 0 #A0 MOV #A0 ^counter "
     "RET PROG: Blocks VAR: C VO DINT 5 MAIN: MOVA @C #A0 MOV #A0 $PUSH CAL Reset RET ",
     0},
    {"NumberStoredIntoAReferenceArgument",
     "Reset: counter VR DINT 0 BODY: MOV $POP #A0 MOV #A0 @counter MOV 7 #A0 MOV #A0 ^counter "
     "RET PROG: Blocks VAR: C VO DINT 5 MAIN: MOV 123456789 #A0 MOV #A0 $PUSH CAL Reset RET ",
     zm_st_interpretator::kResultBadReference},
    // The lowest 64-bit number, whose sign a product would overflow.
    {"LowestWholeNumber",
     "PROG: T VAR: r VO LREAL 0 MAIN: MOV -9223372036854775808 #A0 "
     "MOV #A0 @r ADD -16#8000000000000000 #A0 MOV #A0 @r RET ",
     0},
};

class DamagedCode : public testing::TestWithParam<DamagedRow>
{
};

TEST_P(DamagedCode, RunsInEachFormAsTheWordExecutorDoes)
{
    const std::vector<RunOutcome> outcomes = RunInEachForm(GetParam().code);
    EXPECT_EQ(outcomes[0].code, GetParam().result);
    for (std::size_t form = 1; form < outcomes.size(); ++form) {
        EXPECT_EQ(outcomes[form].code, outcomes[0].code) << "form " << form;
        EXPECT_EQ(outcomes[form].outputs.keys(), outcomes[0].outputs.keys()) << "form " << form;
        for (const QString& name : outcomes[0].outputs.keys())
            EXPECT_EQ(outcomes[form].outputs.value(name).value,
                      outcomes[0].outputs.value(name).value)
                << "form " << form << ": " << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(St, DamagedCode, testing::ValuesIn(kDamagedRows),
                         [](const testing::TestParamInfo<DamagedRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
