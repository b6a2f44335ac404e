#pragma once

// Assertions guard what the program itself must never do wrong (a caller breaking a precondition,
// a broken invariant). Conditions that damaged input can cause are reported as errors, never
// asserted. A failed assertion names its condition, source file and line, and then, by mode:
//   Abort (the default: tests, debug builds): the text goes to standard error and the program
//         aborts, so the crash trace reports the stack.
//   Throw (the release builds of the runtime and the development environment): the first
//         failure at each place (file and line) goes to the recorder (the crash trace writes the
//         text and the stack to its folder), then Zm::AssertionFailure, a std::logic_error, is
//         thrown. The programs' entry points (the stage loop, the event dispatch, plug-in
//         boundaries) catch it, pass it to ReportSkippedCall and go on without the call, so a
//         broken invariant costs one call, not the supervision of the plant or the engineer's
//         unsaved work.
// ZM_ASSERT_NOTHROW is for code that must not throw (destructors, noexcept functions, C
// callbacks): in Throw mode it records and reports the failure, and the code goes on past it.
//
// Thread: a failure may happen on any thread. The mode and the hooks are set at start (or by a
// test) while no other thread asserts; the places already reported are guarded by a lock.
// Errors: the hooks must not throw; what they throw is dropped.

#include <functional>
#include <stdexcept>
#include <string>

namespace Zm {

enum class AssertionMode
{
    Abort,
    Throw
};

void SetAssertionMode(AssertionMode mode);
AssertionMode GetAssertionMode();

// A failed assertion in Throw mode. what() is the text the Abort mode writes to standard error.
class AssertionFailure : public std::logic_error
{
public:
    AssertionFailure(const char* condition, const char* file, int line, bool firstAtPlace);
    ~AssertionFailure() override;

    const char* condition() const noexcept { return m_pCondition; }
    const char* file() const noexcept { return m_pFile; }
    int line() const noexcept { return m_iLine; }
    // True for the first failure at its file and line in this process: only that one is
    // recorded and reported, so a failure in every cycle makes one record, not thousands.
    bool firstAtPlace() const noexcept { return m_bFirstAtPlace; }

private:
    const char* m_pCondition; // string literals of the macro: static storage
    const char* m_pFile;
    int m_iLine;
    bool m_bFirstAtPlace;
};

// The text of a failure: ASSERT failure: "condition" in file F, line N
std::string AssertionText(const char* condition, const char* file, int line);

// Called on the failing thread, before the throw, with the failure's text; the stack there is the
// one that failed. Empty: nothing is recorded.
using AssertionRecorder = std::function<void(const std::string& text)>;
void SetAssertionRecorder(AssertionRecorder recorder);

// Called by ReportSkippedCall with the failure's text and what was skipped (empty for
// ZM_ASSERT_NOTHROW, which skips nothing).
using AssertionReporter = std::function<void(const std::string& text, const std::string& skipped)>;
void SetAssertionReporter(AssertionReporter reporter);

// An entry point caught failure and skipped the call it describes in skipped ("stage 5 of
// element Pump1"): the reporter hears of it once per place.
void ReportSkippedCall(const AssertionFailure& failure, const std::string& skipped) noexcept;

// The places reported so far are forgotten (tests).
void ForgetAssertionPlaces();

[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);
void assertionFailedNoThrow(const char* condition, const char* file, int line) noexcept;

} // namespace Zm

#define ZM_ASSERT(condition)                                                                       \
    ((condition) ? static_cast<void>(0) : ::Zm::assertionFailed(#condition, __FILE__, __LINE__))

#define ZM_ASSERT_NOTHROW(condition)                                                               \
    ((condition) ? static_cast<void>(0)                                                            \
                 : ::Zm::assertionFailedNoThrow(#condition, __FILE__, __LINE__))
