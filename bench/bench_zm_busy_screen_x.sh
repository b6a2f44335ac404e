#!/usr/bin/env bash
# A busy screen in the runtime's own window on a real X server, beside a plain Qt program drawing
# the same texts in the same run. The runtime runs the project `bench_zm_busy_screen_x
# --write-project` writes (1,000 heading-and-value texts on its start screen, every one changing
# in every 200 ms cycle) full screen; the yardstick is `bench_zm_busy_screen_x --plain`, a
# QGraphicsView of the same size, flags and texts set anew every 200 ms. In each round the two run
# one after the other on the same X server; after SETTLE_SECONDS the CPU time of each one's GUI
# thread (its main thread, from /proc/PID/task/PID/schedstat) is read over WINDOW_SECONDS. Prints
# per round the GUI thread's ms per 200 ms cycle of each and their ratio, then the medians.
#
#   bench/bench_zm_busy_screen_x.sh [BUILD_DIR]      ROUNDS (default 3), SETTLE_SECONDS (8),
#                                                    WINDOW_SECONDS (10)
# Without DISPLAY it starts its own Xvfb (1600x1200x24) and skips, saying so, when Xvfb is
# missing. A round fails the script (it says why and exits 1) when a program does not start or
# ends early, the runtime does not run the project (no ZMMainThread thread), two pictures of the
# display taken a second apart show the same texts (the screen did not change), or the plain
# program painted in fewer than nine cycles of ten.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${ROUNDS:-3}
settle_seconds=${SETTLE_SECONDS:-8}
window_seconds=${WINDOW_SECONDS:-10}
helper="$build/bench/bench_zm_busy_screen_x"
dir=$(mktemp -d)
# The runtime's single-instance lock lies in XDG_RUNTIME_DIR: a private one keeps other runtimes
# on this machine out of the measurement.
export TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" QT_QPA_PLATFORM=xcb
chmod 700 "$dir"
pid=""
server=""
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

fail() {
    echo "$1" >&2
    [ ! -f "$dir/out" ] || cat "$dir/out" >&2
    exit 1
}

if [ -z "${DISPLAY:-}" ]; then
    if ! command -v Xvfb >/dev/null; then
        echo "skipped: no DISPLAY and no Xvfb to start one (apt-get install xvfb)"
        exit 0
    fi
    for n in $(seq 120 160); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1600x1200x24 -noreset -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.05
    done
    [ -e "/tmp/.X11-unix/X$n" ] || fail "Xvfb did not start on :$n: $(cat "$dir/xvfb.log")"
    export DISPLAY=":$n"
fi

"$helper" --write-project "$dir/busy.rtm" || fail "the project was not written"

# CPU nanoseconds of the main thread of PID.
gui_ns() {
    cut -d' ' -f1 "/proc/$1/task/$1/schedstat" 2>/dev/null || echo 0
}

# measure LABEL: the GUI thread's ms per cycle of the running program pid over the window, after
# checking that its screen changes.
measure() {
    "$helper" --grab "$dir/one.png" 2>/dev/null || fail "$1: no picture of the display"
    sleep 1
    "$helper" --grab "$dir/two.png" 2>/dev/null || fail "$1: no picture of the display"
    if "$helper" --compare "$dir/one.png" "$dir/two.png" >/dev/null 2>&1; then
        fail "$1: the screen shows the same texts a second later: the values do not change"
    fi
    local before after
    before=$(gui_ns "$pid")
    sleep "$window_seconds"
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended during the window"
    after=$(gui_ns "$pid")
    echo "($after - $before) / 1000000 / ($window_seconds * 5)" | bc -l
}

: >"$dir/figures"
for round in $(seq 1 "$rounds"); do
    "$build/bin/zm_rtm" /project "$dir/busy.rtm" /full_screen /run /hide_menu >"$dir/out" 2>&1 &
    pid=$!
    sleep "$settle_seconds"
    kill -0 "$pid" 2>/dev/null || fail "runtime: it ended before the window"
    grep -qx ZMMainThread /proc/"$pid"/task/*/comm 2>/dev/null ||
        fail "runtime: it does not run the project (no ZMMainThread thread)"
    runtime=$(measure runtime)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""

    "$helper" --plain $((settle_seconds + window_seconds + 4)) >"$dir/out" 2>&1 &
    pid=$!
    sleep "$settle_seconds"
    kill -0 "$pid" 2>/dev/null || fail "plain: it ended before the window"
    plain=$(measure plain)
    wait "$pid" || fail "plain: the view did not paint in nine cycles of ten"
    pid=""

    ratio=$(echo "$runtime / $plain" | bc -l)
    printf 'round %d: runtime %6.1f ms, plain %6.1f ms per cycle, ratio %5.2f (load %s)\n' \
        "$round" "$runtime" "$plain" "$ratio" "$(cut -d' ' -f1 /proc/loadavg)"
    echo "$runtime $plain $ratio" >>"$dir/figures"
done

median() {
    sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
printf 'median: runtime %.1f ms, plain %.1f ms per 200 ms cycle, ratio %.2f (GUI thread)\n' \
    "$(cut -d' ' -f1 "$dir/figures" | median)" "$(cut -d' ' -f2 "$dir/figures" | median)" \
    "$(cut -d' ' -f3 "$dir/figures" | median)"
