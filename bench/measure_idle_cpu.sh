#!/usr/bin/env bash
# The CPU the runtime takes while little or nothing happens, per thread, on a virtual X display
# (xvfb-run), so that painting and the display's round trips are real:
#   idle-window   a plain idle Qt window (bench/bench_idle_qt_window), the yardstick
#   splash        the runtime started without arguments, during the splash's one-second wait
#   opened        the runtime with the demo project opened, not running
#   running       the demo project running (full screen, as the operator's start options give)
#   ide-splash    the development environment's first three seconds (its splash wait among them)
# Each long phase lets the program settle, then reads utime + stime of every thread from
# /proc/PID/task/*/stat at the start and the end of the window and prints the share of one core
# per thread (threads of one name summed), and the X server's share beside it.
#
#   bench/measure_idle_cpu.sh [BUILD_DIR]     PHASE_SECONDS (default 20), SETTLE_SECONDS (5),
#                                             PHASES (default: all five, in the order above)
# A phase whose program does not start, does not reach the state it is named for (the splash's
# "Project: " line, the demo's project taken, the demo running) or ends before its window does
# fails the script: it says why and exits 1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
window_seconds=${PHASE_SECONDS:-20}
settle_seconds=${SETTLE_SECONDS:-5}
phases=${PHASES:-idle-window splash opened running ide-splash}
project="$build/demo/zm_demo.rtm"
ticks_per_second=$(getconf CLK_TCK)
dir=$(mktemp -d)
# The runtime's single-instance lock lies in XDG_RUNTIME_DIR: a private one keeps other runtimes
# on this machine out of the measurement.
export TMPDIR="$dir" XDG_RUNTIME_DIR="$dir"
pid_of_run=""
cleanup() {
    [ -z "$pid_of_run" ] || kill -- "-$pid_of_run" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

# "name ticks" per thread of PID, the name taken between the parentheses of stat.
thread_ticks() {
    local stat line rest
    for stat in /proc/"$1"/task/*/stat; do
        line=$(cat "$stat" 2>/dev/null) || continue
        rest=${line##*) }
        local name=${line#*(}
        name=${name%)*}
        read -r -a fields <<<"$rest"
        # Fields after the name: state is 0, utime 11, stime 12.
        echo "${name// /_} $((fields[11] + fields[12]))"
    done
}

main_thread_ticks() {
    local line rest
    line=$(cat /proc/"$1"/task/"$1"/stat 2>/dev/null) || { echo 0; return; }
    rest=${line##*) }
    read -r -a fields <<<"$rest"
    echo $((fields[11] + fields[12]))
}

process_ticks() {
    local line rest
    line=$(cat /proc/"$1"/stat 2>/dev/null) || { echo 0; return; }
    rest=${line##*) }
    read -r -a fields <<<"$rest"
    echo $((fields[11] + fields[12]))
}

# Starts the command in its own process group under xvfb-run; sets pid_of_run, program_pid and
# server_pid.
start() {
    setsid xvfb-run -a -s "-screen 0 1920x1080x24" "$@" >"$dir/out" 2>&1 &
    pid_of_run=$!
    local name
    name=$(basename "$1")
    program_pid=""
    server_pid=""
    for _ in $(seq 1 200); do
        program_pid=$(pgrep -s "$pid_of_run" -x "${name:0:15}" || true)
        server_pid=$(pgrep -s "$pid_of_run" -x Xvfb || true)
        [ -n "$program_pid" ] && [ -n "$server_pid" ] && return 0
        sleep 0.01
    done
    echo "$name did not start" >&2
    cat "$dir/out" >&2
    exit 1
}

stop() {
    kill -- "-$pid_of_run" 2>/dev/null || true
    wait "$pid_of_run" 2>/dev/null || true
    pid_of_run=""
}

# fail TEXT: says why the phase failed, with what the program printed, and ends the script.
fail() {
    echo "$1" >&2
    cat "$dir/out" >&2
    exit 1
}

# Prints the share of a core of every thread of program_pid, and of the X server, over the window.
measure_window() {
    local label=$1 seconds=$2
    thread_ticks "$program_pid" | sort >"$dir/before"
    local server_before
    server_before=$(process_ticks "$server_pid")
    local began
    began=$(date +%s.%N)
    sleep "$seconds"
    kill -0 "$program_pid" 2>/dev/null || fail "$label: the program ended during the window"
    thread_ticks "$program_pid" | sort >"$dir/after"
    local server_after elapsed
    server_after=$(process_ticks "$server_pid")
    elapsed=$(echo "$(date +%s.%N) - $began" | bc -l)
    join -a 2 -e 0 -o 0,1.2,2.2 <(awk '{t[$1]+=$2} END {for (n in t) print n, t[n]}' \
        "$dir/before" | sort) <(awk '{t[$1]+=$2} END {for (n in t) print n, t[n]}' \
        "$dir/after" | sort) | while read -r name before after; do
        printf '%-12s %-16s %6.2f %%\n' "$label" "$name" \
            "$(echo "100 * ($after - $before) / $ticks_per_second / $elapsed" | bc -l)"
    done
    printf '%-12s %-16s %6.2f %%\n' "$label" "(X server)" \
        "$(echo "100 * ($server_after - $server_before) / $ticks_per_second / $elapsed" | bc -l)"
}

for phase in $phases; do
    case $phase in
    idle-window)
        start "$build/bench/bench_idle_qt_window"
        sleep "$settle_seconds"
        measure_window "$phase" "$window_seconds"
        stop
        ;;
    splash)
        # The wait ends when the runtime writes its "Project: " line; the window measured is the
        # wait's middle 0.8 s (it lasts one second from the splash's show).
        start "$build/bin/zm_rtm"
        : >"$dir/samples"
        for _ in $(seq 1 400); do
            echo "$(date +%s.%N) $(main_thread_ticks "$program_pid")" >>"$dir/samples"
            grep -q '^Project: ' "$dir/out" && break
            sleep 0.02
        done
        grep -q '^Project: ' "$dir/out" || fail "splash: the runtime's splash did not end in 8 s"
        ended=$(date +%s.%N)
        awk -v end="$ended" -v hz="$ticks_per_second" -v label="$phase" '
            $1 >= end - 0.9 && first == "" {first = $1; firstTicks = $2}
            $1 <= end - 0.1 {last = $1; lastTicks = $2}
            END {printf "%-12s %-16s %6.2f %%\n", label, "main thread",
                 100 * (lastTicks - firstTicks) / hz / (last - first)}' "$dir/samples"
        stop
        ;;
    opened)
        # Handed over as the development environment hands it (scripts/run).
        rm -f /tmp/zm_rtm.txt
        (umask 077 && printf '%s\n' "$project" >/tmp/zm_rtm.txt)
        start "$build/bin/zm_rtm" "\"$project\""
        sleep "$settle_seconds"
        grep -qF "Project: $project" "$dir/out" || fail "opened: the runtime did not take $project"
        measure_window "$phase" "$window_seconds"
        stop
        ;;
    running)
        start "$build/bin/zm_rtm" /project "$project" /full_screen /run /hide_menu
        sleep "$settle_seconds"
        # A demo that did not start (its generators' plug-in not built, say) would be measured
        # as an opened project under this phase's name.
        thread_ticks "$program_pid" | grep -q '^ZMMainThread ' ||
            fail "running: the demo does not run (no ZMMainThread thread); is zm_generators built?"
        measure_window "$phase" "$window_seconds"
        stop
        ;;
    ide-splash)
        [ -x "$build/bin/zm_ide" ] || { echo "ide-splash: no $build/bin/zm_ide" >&2; exit 1; }
        start "$build/bin/zm_ide"
        sleep 3
        kill -0 "$program_pid" 2>/dev/null || fail "ide-splash: zm_ide ended in its first 3 s"
        printf '%-12s %-16s %6.2f s of CPU in its first 3 s\n' "$phase" "main thread" \
            "$(echo "$(main_thread_ticks "$program_pid") / $ticks_per_second" | bc -l)"
        stop
        ;;
    esac
done
