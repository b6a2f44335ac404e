#pragma once

// One row of a computing block's table of cases: the inputs as constants of their dimensions,
// the code the cycle answers, and the first output's value and dimension. A row with a code of
// the block's own checks that nothing was written: the output keeps a marker set before the step.

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fbd_embedded.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

// Names the block library, so that a test program that makes its blocks only by class id links it.
inline const bool kZMCalcBlocksLinked = !zm_embedded_fbd::ClassIds().empty();

struct ZMCalcIn
{
    CZMDataDimension dimension;
    double value;
};

struct ZMCalcCase
{
    Zm::uint32_t classId;
    std::vector<ZMCalcIn> inputs; // inputs 1, 2, ...; missing ones stay unconnected
    Zm::uint32_t code;
    double out;
    CZMDataDimension dimension;
    int output = 0;
    bool kept = false; // the output keeps what it held although the cycle succeeded
};

inline std::ostream& operator<<(std::ostream& os, const ZMCalcCase& c)
{
    os << "class " << c.classId << " (";
    for (const ZMCalcIn& in : c.inputs)
        os << " " << in.value << "/" << in.dimension;
    return os << " ) output " << c.output;
}

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kMarker = 77.0;

// Same value (NaN matching NaN, an infinity only the same infinity); 1e-9 relative tolerance for
// computed doubles.
inline bool ZMCalcSame(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

inline void ZMCalcRun(const ZMCalcCase& c)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(c.classId), nullptr) << c;
    // Rows may share an input list with a variant that has one input more (CLR).
    const std::size_t n =
        std::min(c.inputs.size(), std::size_t(bench.Block()->GetEntryInCount() - 1));
    for (std::size_t i = 0; i < n; ++i)
        bench.In(int(i) + 1, c.inputs[i].dimension, c.inputs[i].value);
    bench.Reset();
    bench.Block()->SetDoubleValueToEntryByDimension(tdOUT, c.output, kMarker, dtLREAL, false);
    EXPECT_EQ(bench.Step(), c.code) << c;
    if (c.code != 0 || c.kept) {
        EXPECT_EQ(bench.Out(c.output), kMarker) << c << ": written despite the code";
        return;
    }
    EXPECT_TRUE(ZMCalcSame(bench.Out(c.output), c.out)) << c << ": " << bench.Out(c.output);
    EXPECT_EQ(bench.OutDimension(c.output), c.dimension) << c;
}

// Every class id from first to last that the palette offers has a row in cases, or stands in
// apart with the name of the test whose cycles pin its outputs: a block that no row computes
// passes the suite with a wrong formula.
inline void ZMCalcExpectARowForEveryOfferedId(const std::vector<ZMCalcCase>& cases,
                                              Zm::uint32_t first, Zm::uint32_t last,
                                              const std::map<Zm::uint32_t, const char*>& apart = {})
{
    bool offered = false;
    for (const auto& group : zm_fbd_embedded::Groups) {
        for (const ZMFBDEmbeddedBlock& block : group.second.blocks) {
            if (!block.enabled || block.classId < first || block.classId > last)
                continue;
            offered = true;
            const bool computed = std::any_of(cases.begin(), cases.end(), [&](const ZMCalcCase& c) {
                return c.classId == block.classId;
            });
            EXPECT_TRUE(computed || apart.count(block.classId))
                << "class id " << block.classId << " (\"" << block.name
                << "\") is offered by the palette and has no row in kCases: add a row of its "
                   "expected outputs";
        }
    }
    EXPECT_TRUE(offered) << "the palette offers no class id from " << first << " to " << last;
}
