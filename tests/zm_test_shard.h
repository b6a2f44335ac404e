#pragma once

// A test's share of a long list of cases, so that n runs side by side go through it between
// them: the environment variable named holds "k/n", and that run takes every n-th case from the
// k-th on. Every run builds the whole list, so the cases a shard takes are those the whole run
// would.

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zm_test {

// The shard the variable names as a first case (from 0) and a step; every case when it is unset
// or not of the form "k/n" with 1 <= k <= n.
inline std::pair<int, int> Shard(const char* variable)
{
    const char* text = std::getenv(variable);
    int shard = 0;
    int shards = 0;
    char end = 0;
    if (!text || std::sscanf(text, "%d/%d%c", &shard, &shards, &end) != 2 || shard < 1 ||
        shard > shards)
        return {0, 1};
    return {shard - 1, shards};
}

} // namespace zm_test
