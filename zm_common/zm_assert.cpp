/*
 * Prints the failed condition with its place, flushes the stream and aborts the process.
 */
#include "zm_common/zm_assert.h"

#include <cstdio>
#include <cstdlib>

namespace Zm {

void assertionFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "ASSERT failure: \"%s\" in file %s, line %d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace Zm
