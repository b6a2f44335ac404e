// Number texts of stored settings: what reads, and what keeps the value it had.

#include "core/base/zm_core_property_tree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StoredNumberTest, FiniteDecimalsReadAndEverythingElseKeepsTheValue)
{
    struct Case
    {
        const char* text;
        bool reads;
        double value;
    };
    // Where reads is false the value column is not used.
    const Case cases[] = {
        {"1.5", true, 1.5}, {"+2", true, 2.0},      {"-0.25", true, -0.25}, {"1e3", true, 1000.0},
        {" 7 ", true, 7.0}, {"nan", false, 0},      {"NaN", false, 0},      {"inf", false, 0},
        {"-inf", false, 0}, {"infinity", false, 0}, {"nan(7)", false, 0},   {"1e999", false, 0},
        {"", false, 0},     {"1,5", false, 0},      {"abc", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 42, so a failed read that still wrote to out would show. "1e999", too
        // large for a double, must return false and leave 42 rather than infinity.
        double out = 42.0;
        EXPECT_EQ(zm_ptree::ReadDouble(c.text, out), c.reads);
        EXPECT_EQ(out, c.reads ? c.value : 42.0);
    }
}

} // namespace
