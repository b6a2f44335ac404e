#pragma once

// Included by the tests of code that stores user passwords: every verifier Make gives without a
// count uses few iterations while the test program runs, so those tests stay quick, also under
// the sanitizers. The count itself and its default are tested in tst_zm_password_verifier.

#include "zm_common/passwords/zm_password_verifier.h"

#include <gtest/gtest.h>

namespace zm_test {

class FastPasswordVerifiers : public ::testing::Environment
{
public:
    static constexpr int kIterations = 1000;
    void SetUp() override { ZMPasswordVerifier::SetDefaultIterationsForTests(kIterations); }
    void TearDown() override { ZMPasswordVerifier::SetDefaultIterationsForTests(0); }
};

inline ::testing::Environment* const kFastPasswordVerifiers =
    ::testing::AddGlobalTestEnvironment(new FastPasswordVerifiers);

} // namespace zm_test
