#pragma once

// Every test that links QtTest is compiled with this header first (zm_add_test): QtTest's
// QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE wait at most 5 s, a limit for an idle machine, and
// here that limit grows with the time factor like every other wait of the tests. A test that
// names its own limit (QTRY_*_WITH_TIMEOUT) scales it itself.

#include "tests/zm_time_factor.h"

#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), zm_test::Scaled(5000))
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), zm_test::Scaled(5000))
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT((expr), expected, zm_test::Scaled(5000))
