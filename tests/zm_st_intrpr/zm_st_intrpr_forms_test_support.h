#pragma once

// The interpreter built into a test, running its program in one of its three forms, with a view
// of its machine: for tests that run one program three ways and compare.

#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"
#include "zm_st_intrpr/zm_st_intrpr.h"

#include <string>
#include <vector>

namespace zm_st_intrpr_test {

// How an interpreter runs its program.
enum class Form
{
    kWordByWord, // the execution form dropped after every load
    kDecoded,    // the execution form alone
    kTier,       // the register tier where it applies, as the plug-in runs
    kTierAlone   // the register tier without the machine code it makes of its loops
};

// Every form, in the order the tests run them: the word executor, the reference, first.
inline constexpr Form kEachForm[] = {Form::kWordByWord, Form::kDecoded, Form::kTier,
                                     Form::kTierAlone};

inline const char* FormName(Form form)
{
    static const char* const kNames[] = {"word by word", "execution form", "register tier",
                                         "register tier without native code"};
    return kNames[static_cast<int>(form)];
}

// The interpreter with a view of its machine, running in one form.
class Observed : public zm_st_interpretator::CZM_STInterpretator
{
public:
    explicit Observed(Form form) : form_(form)
    {
        tierEnabled_ = form == Form::kTier || form == Form::kTierAlone;
        nativeEnabled_ = form == Form::kTier;
    }
    Zm::uint32_t InitInterpretator(std::string code) override
    {
        const Zm::uint32_t result =
            zm_st_interpretator::CZM_STInterpretator::InitInterpretator(std::move(code));
        if (form_ == Form::kWordByWord)
            ForgetCode();
        return result;
    }
    std::vector<double> Machine() const
    {
        std::vector<double> state;
        for (int i = 0; i < 3; ++i) {
            state.push_back(registers_[i]);
            state.push_back(registerTypes_[i]);
        }
        state.push_back(flag_);
        state.push_back(static_cast<double>(callStack_.size()));
        state.push_back(static_cast<double>(activeCalls_));
        state.push_back(static_cast<double>(depth_));
        for (const auto& entry : stack_) {
            state.push_back(entry.value);
            state.push_back(entry.type);
        }
        return state;
    }
    // The values of the program's variables and of the local sets of the calls being run.
    std::vector<double> Variables() const
    {
        std::vector<double> values;
        for (std::size_t i = 0; i < globals_.size(); ++i)
            values.push_back(globals_.at(i)->Value());
        for (std::size_t d = 0; d < depth_; ++d)
            for (std::size_t i = 0; i < sets_[d]->size(); ++i)
                values.push_back(sets_[d]->at(i)->Value());
        return values;
    }

    std::size_t NativeRegions() const { return TierNativeRegions(); }

    // What the interpreter keeps for calls between runs: local sets, the call stack's places.
    std::size_t KeptLocalSets() const { return sets_.size(); }
    std::size_t KeptReturnPlaces() const { return callStack_.capacity(); }

private:
    Form form_;
};

// The result of one run and what the host received.
struct RunOutcome
{
    Zm::uint32_t code = 0;
    QMap<QString, Output> outputs;
};

// Loads the code into an interpreter of each form (kEachForm's order) and runs each once with the
// inputs.
inline std::vector<RunOutcome> RunInEachForm(const QByteArray& code,
                                             const QMap<QString, double>& inputs = {})
{
    std::vector<RunOutcome> outcomes;
    for (Form form : kEachForm) {
        Observed interpreter(form);
        interpreter.InitInterpretator(code.toStdString());
        TestHost host;
        host.inputs = inputs;
        RunOutcome outcome;
        outcome.code = interpreter.Execute(&host);
        outcome.outputs = host.outputs;
        outcomes.push_back(outcome);
    }
    return outcomes;
}

} // namespace zm_st_intrpr_test
