/*
 * Turns a failed assertion into an abort or, in Throw mode, into an exception or a report, with
 * one process-wide mode deciding. Both assertionFailed functions build the same text. In Throw
 * mode they enter the place in a set, so the recorder runs for its first failure there. An entry
 * point that catches the exception passes it to ReportSkippedCall, which uses a second set for the
 * reporter. One mutex guards the hooks and both sets.
 */
#include "zm_common/process/zm_assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace Zm {

namespace {

std::atomic<AssertionMode> g_mode{AssertionMode::Abort};

struct Hooks
{
    std::mutex mutex;
    AssertionRecorder recorder;
    AssertionReporter reporter;
    // Kept apart from reportedPlaces: the throw enters a place here before ReportSkippedCall sees
    // it, so with a single set the reporter would take it for a repeat and stay silent.
    std::set<std::pair<std::string, int>> thrownPlaces;   // recorded at the throw
    std::set<std::pair<std::string, int>> reportedPlaces; // reported by an entry point
};

Hooks& hooks()
{
    // Built at the first call, so an assertion that fails during static initialization finds it
    // ready.
    static Hooks instance;
    return instance;
}

// True the first time the place is entered into places.
bool firstAt(std::set<std::pair<std::string, int>>& places, const char* file, int line)
{
    std::lock_guard<std::mutex> lock(hooks().mutex);
    // For "a.cpp", 10 the first call gives true and a second false; "a.cpp", 11 is a new place and
    // gives true.
    return places.emplace(file, line).second;
}

void record(const std::string& text) noexcept
{
    AssertionRecorder recorder;
    {
        // The lock covers the copy alone. The mutex is not recursive, so a recorder that asserts
        // or sets a hook would deadlock if called under it.
        std::lock_guard<std::mutex> lock(hooks().mutex);
        recorder = hooks().recorder;
    }
    try {
        if (recorder)
            recorder(text);
    } catch (...) {
        // A recorder that fails loses the record, not the program.
    }
}

void report(const std::string& text, const std::string& skipped) noexcept
{
    AssertionReporter reporter;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        reporter = hooks().reporter;
    }
    try {
        if (reporter)
            reporter(text, skipped);
    } catch (...) {
    }
}

[[noreturn]] void abortWith(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

void SetAssertionMode(AssertionMode mode)
{
    g_mode.store(mode);
}

AssertionMode GetAssertionMode()
{
    return g_mode.load();
}

AssertionFailure::AssertionFailure(const char* condition, const char* file, int line,
                                   bool firstAtPlace)
    : std::logic_error(AssertionText(condition, file, line)), m_pCondition(condition),
      m_pFile(file), m_iLine(line), m_bFirstAtPlace(firstAtPlace)
{
}

AssertionFailure::~AssertionFailure() = default;

std::string AssertionText(const char* condition, const char* file, int line)
{
    return "ASSERT failure: \"" + std::string(condition) + "\" in file " + file + ", line " +
           std::to_string(line);
}

void SetAssertionRecorder(AssertionRecorder recorder)
{
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().recorder = std::move(recorder);
}

void SetAssertionReporter(AssertionReporter reporter)
{
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().reporter = std::move(reporter);
}

void ReportSkippedCall(const AssertionFailure& failure, const std::string& skipped) noexcept
{
    try {
        if (firstAt(hooks().reportedPlaces, failure.file(), failure.line()))
            report(failure.what(), skipped);
    } catch (...) {
    }
}

void ForgetAssertionPlaces()
{
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().thrownPlaces.clear();
    hooks().reportedPlaces.clear();
}

void assertionFailed(const char* condition, const char* file, int line)
{
    const std::string text = AssertionText(condition, file, line);
    if (g_mode.load() == AssertionMode::Abort)
        abortWith(text);
    // Entered before the recorder runs, so a recorder failing at this same place is not called
    // again without end.
    const bool first = firstAt(hooks().thrownPlaces, file, line);
    if (first)
        record(text);
    throw AssertionFailure(condition, file, line, first);
}

void assertionFailedNoThrow(const char* condition, const char* file, int line) noexcept
{
    try {
        const std::string text = AssertionText(condition, file, line);
        if (g_mode.load() == AssertionMode::Abort)
            abortWith(text);
        if (!firstAt(hooks().thrownPlaces, file, line))
            return;
        record(text);
        // No exception reaches an entry point from here, so the report is made at once, under the
        // same once-per-place rule.
        if (firstAt(hooks().reportedPlaces, file, line))
            report(text, std::string());
    } catch (...) {
    }
}

} // namespace Zm
