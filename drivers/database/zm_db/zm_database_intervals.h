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
    // Between two polls while the connection cannot be opened (20 s with the defaults): a server
    // that is away is asked less often, and polled every period again once it opens.
    std::chrono::milliseconds unreachablePoll{poll * 20};
    // After a poll that could not read (the server away, the session ended by the server or cut
    // off unanswered, also at the start), the values read again are given only once the reads
    // have held this long, from the first poll that reached the server again: the newest row of a
    // table that other writers kept their rows of through the same outage (a station's value
    // archive tries again every 2 s, and sends what it kept oldest first) is no current value
    // until those rows are in. The poll period plus the answer time-out (1 s + 5 s), as long as a
    // value is current anyway.
    std::chrono::milliseconds settle{poll + connectTimeout};
    // The clock settle is measured on; tests step one of their own.
    std::chrono::steady_clock::time_point (*now)() = &std::chrono::steady_clock::now;
};

} // namespace zmdatabase
