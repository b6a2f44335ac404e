#pragma once

// How long the tests' waits may last on this machine now: a limit set for an idle machine (a
// server's or a program's start, a value's arrival, a hang caught) times ZM_TIME_FACTOR, which
// scripts/test sets from the machine's load (1 when unset or not a number, never less). The same
// factor scales CTest's time-outs. Only limits that catch a hang grow: a period the code under
// test keeps is not a wait and is never scaled.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace zm_test {

inline double TimeFactor()
{
    static const double factor = [] {
        const char* text = std::getenv("ZM_TIME_FACTOR");
        if (text == nullptr || *text == '\0')
            return 1.0;
        char* end = nullptr;
        const double read = std::strtod(text, &end);
        if (end == text || *end != '\0' || !std::isfinite(read) || read < 1.0)
            return 1.0;
        return read;
    }();
    return factor;
}

// A limit in milliseconds (or seconds, or nanoseconds), for the waits of Qt
// (QTRY_*_WITH_TIMEOUT, waitForStarted, qWaitFor) and the tests' own; never past the type's
// largest value.
template <class Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
Number Scaled(Number limit)
{
    const long double scaled = static_cast<long double>(limit) * TimeFactor();
    if constexpr (std::is_integral_v<Number>) {
        if (scaled >= static_cast<long double>(std::numeric_limits<Number>::max()))
            return std::numeric_limits<Number>::max();
        return static_cast<Number>(std::llround(scaled));
    } else {
        return static_cast<Number>(scaled);
    }
}

template <class Rep, class Period>
std::chrono::milliseconds Scaled(std::chrono::duration<Rep, Period> limit)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
    return std::chrono::milliseconds(std::llround(double(ms) * TimeFactor()));
}

} // namespace zm_test
