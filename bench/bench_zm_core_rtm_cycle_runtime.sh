#!/usr/bin/env bash
# The runtime's own cycle over a plant of N sine generators and N variables in chains (the
# project bench_zm_core_rtm_cycle --write-plant writes): the runtime runs it off screen, and
# after it has settled the CPU time of each of its threads is read from /proc/PID/task/*/stat
# over a window. Prints the share of one core per thread name and, for the worker thread
# (ZMMainThread), the CPU time per cycle of the project's 200 ms period.
#
#   bench/bench_zm_core_rtm_cycle_runtime.sh N [BUILD_DIR]
#       SETTLE_SECONDS (default 25)  from the start until the window opens (the project loads)
#       WINDOW_SECONDS (default 10)  the window
#       PERF_FILE                    when set, `perf record -g` of the runtime over the window
# The runtime must run the plant over the whole window (its worker thread, ZMMainThread, there at
# the start, the process alive at the end); otherwise the script says why and exits 1.
set -euo pipefail
count=${1:?usage: $0 N [BUILD_DIR]}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
settle_seconds=${SETTLE_SECONDS:-25}
window_seconds=${WINDOW_SECONDS:-10}
ticks_per_second=$(getconf CLK_TCK)
dir=$(mktemp -d)
# The runtime's single-instance lock lies in XDG_RUNTIME_DIR: a private one keeps other runtimes
# on this machine out of the measurement.
export TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" QT_QPA_PLATFORM=offscreen
pid=""
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

"$build/bench/bench_zm_core_rtm_cycle" --write-plant "$count" "$dir/plant.zmrp"

# "name ticks" per thread, the name taken between the parentheses of stat.
thread_ticks() {
    local stat line rest name
    for stat in /proc/"$1"/task/*/stat; do
        line=$(cat "$stat" 2>/dev/null) || continue
        rest=${line##*) }
        name=${line#*(}
        name=${name%)*}
        read -r -a fields <<<"$rest"
        # Fields after the name: state is 0, utime 11, stime 12.
        echo "${name// /_} $((fields[11] + fields[12]))"
    done | sort
}

"$build/bin/zm_rtm" /project "$dir/plant.zmrp" /full_screen /run /hide_menu >"$dir/out" 2>&1 &
pid=$!
sleep "$settle_seconds"
kill -0 "$pid" || { echo "the runtime ended early" >&2; cat "$dir/out" >&2; exit 1; }
thread_ticks "$pid" >"$dir/before"
# A plant that did not start (its generators' plug-in not built, say) would be measured as an
# idle runtime.
grep -q '^ZMMainThread ' "$dir/before" || {
    echo "the runtime does not run the plant (no ZMMainThread thread)" >&2
    cat "$dir/out" >&2
    exit 1
}
if [ -n "${PERF_FILE:-}" ]; then
    perf record -g -o "$PERF_FILE" -p "$pid" -- sleep "$window_seconds" 2>/dev/null
else
    sleep "$window_seconds"
fi
kill -0 "$pid" || { echo "the runtime ended during the window" >&2; cat "$dir/out" >&2; exit 1; }
thread_ticks "$pid" >"$dir/after"

# Threads of one name are summed; the share is of one core over the window.
awk -v seconds="$window_seconds" -v hz="$ticks_per_second" '
    NR == FNR { before[$1] += $2; next }
    { after[$1] += $2 }
    END {
        for (name in after) {
            share = 100 * (after[name] - before[name]) / hz / seconds
            if (share < 0.05)
                continue
            printf "%-24s %6.1f %% of a core", name, share
            if (name == "ZMMainThread")
                printf "   %.1f ms per 200 ms cycle", share * 2
            printf "\n"
        }
    }' "$dir/before" "$dir/after" | sort
