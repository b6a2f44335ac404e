#pragma once

#include "zm_common/plugins/zm_driver_database_interface.h"

#include <chrono>

namespace zmdatabase {

// How often a database object polls, how long it waits before it tries again and how long a
// PostgreSQL login or any statement may go without an answer. The plug-in always runs with these
// defaults; tests build the objects with short ones, so that a few periods pass in a fraction of
// a second.
struct Intervals
{
    std::chrono::milliseconds poll{kReadPollMs}; // between two polls of the read queries
    std::chrono::milliseconds retry{1000};       // before a failed write or open is tried again
    // A server that does not answer must not hold a thread for the system's TCP time-out, nor
    // leave the last values standing as if they were fresh: a login or a statement without an
    // answer this long is given up (the answer time-out).
    std::chrono::milliseconds connectTimeout{kAnswerTimeoutMs};
};

} // namespace zmdatabase
