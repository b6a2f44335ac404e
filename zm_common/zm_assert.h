#pragma once

// Assertions guard what the program itself must never do wrong (a caller breaking a precondition).
// They stay active in release builds: a failed one names the source file and line and ends the
// program. Conditions that damaged input can cause are reported as errors, never asserted.

namespace Zm {
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);
} // namespace Zm

#define ZM_ASSERT(condition)                                                                       \
    ((condition) ? static_cast<void>(0) : ::Zm::assertionFailed(#condition, __FILE__, __LINE__))
