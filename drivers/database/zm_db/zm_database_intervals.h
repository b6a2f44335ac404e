#pragma once

#include <chrono>

namespace zmdatabase {

// How often a database object polls, how long it waits before it tries again and how long a
// PostgreSQL connection attempt may take. The plug-in
// always runs with these defaults; tests build the objects with short ones, so that a few
// periods pass in a fraction of a second.
struct Intervals
{
    std::chrono::milliseconds poll{1000};  // between two polls of the read queries
    std::chrono::milliseconds retry{1000}; // before a failed write or open is tried again
    // An unreachable PostgreSQL host must not hold a thread (and so stop()) for the system's
    // TCP time-out. The server counts whole seconds, and takes less than 2 as 2.
    std::chrono::seconds connectTimeout{5};
};

} // namespace zmdatabase
