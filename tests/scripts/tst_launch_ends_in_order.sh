#!/usr/bin/env bash
# The part of the main job that starts the runtime (scripts/launch, run by scripts/run after the
# build), without an X display: the runtime runs the demo project on the virtual display the
# script starts. Ended as an operator ends it, with Ctrl+C (SIGINT to the terminal's foreground
# process group, here the script's own group), with SIGTERM to the script alone, or by a closed
# terminal (SIGHUP to the group), the runtime
# must stop first and in order: the script ends with status 0, the project's event log holds the
# signal's record and the stop and close that follow it, and no process the script started (the
# runtime, Xvfb, jwm) is left. The script runs in a session of its own with SIGINT's default
# action, as from a terminal; its processes are found by a mark in their environment.
# Usage: tst_launch_ends_in_order.sh ZM_RTM DEMO_PROJECT.rtm
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runtime=$(realpath -- "$1") demo=$(realpath -- "$2")
for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "no $tool here (apt xvfb xauth)"
        exit 77
    fi
done
# Bounds far beyond what a loaded machine takes: the start, and the stop with the sanitizer
# build's leak scan at the exit.
start_bound=120 end_bound=90

work=$(mktemp -d /tmp/zm_launch_end.XXXXXX)
trap 'rm -rf -- "$work"' EXIT

# The processes whose environment holds the mark.
marked() {
    local file
    for file in /proc/[0-9]*/environ; do
        if { tr '\0' '\n' <"$file"; } 2>/dev/null | grep -qxF "ZM_LAUNCH_MARK=$1"; then
            file=${file#/proc/}
            echo "${file%/environ}"
        fi
    done
}

# Whether the runtime has taken the stop signals over from its start watch: until its window is
# shown a signal ends it at once (and SIGQUIT is caught); from then on SIGINT stops it in order.
takes_the_stop() {
    local pid caught
    for pid in $(marked "$1"); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$runtime" ] || continue
        caught=$(sed -n 's/^SigCgt:\t//p' "/proc/$pid/status" 2>/dev/null) || continue
        [ -n "$caught" ] || continue
        (((0x$caught & 0x2) && !(0x$caught & 0x4))) && return 0
    done
    return 1
}

events() {
    base64 -d "$1" 2>/dev/null | grep -o 'message="[^"]*"' || true
}

status=0
# case | signal | sent to (group: the script's process group; script: the script alone)
while IFS='|' read -r what signal target; do
    [ -n "$what" ] || continue
    case_dir="$work/${signal}_$target"
    mkdir -p "$case_dir/home" "$case_dir/run" "$case_dir/tmp" "$case_dir/project"
    chmod 700 "$case_dir/run"
    project="$case_dir/project/demo.rtm"
    cp "$demo" "$project"
    mark="$$-$signal-$target-$RANDOM"
    (cd "$case_dir" && exec env -u DISPLAY -u XAUTHORITY -u XDG_CONFIG_HOME -u XDG_STATE_HOME \
        HOME="$case_dir/home" XDG_RUNTIME_DIR="$case_dir/run" TMPDIR="$case_dir/tmp" \
        ZM_LAUNCH_MARK="$mark" \
        setsid env --default-signal=INT "$root/scripts/launch" "$runtime" /project "$project" \
        /full_screen /run /hide_menu >"$case_dir/output" 2>&1) &
    script=$!
    fault=""
    for _ in $(seq $((start_bound * 10))); do
        takes_the_stop "$mark" && break
        kill -0 "$script" 2>/dev/null || break
        sleep 0.1
    done
    if ! takes_the_stop "$mark"; then
        fault="the runtime did not start within ${start_bound} s"
    else
        if [ "$target" = group ]; then
            kill -"$signal" -- "-$script"
        else
            kill -"$signal" "$script"
        fi
        for _ in $(seq $((end_bound * 10))); do
            kill -0 "$script" 2>/dev/null || break
            sleep 0.1
        done
    fi
    if kill -0 "$script" 2>/dev/null; then
        fault="${fault:+$fault; }the script did not end within ${end_bound} s"
        kill -KILL -- "-$script" 2>/dev/null || true
    fi
    set +e
    wait "$script"
    got=$?
    set -e
    [ -n "$fault" ] || [ "$got" -eq 0 ] || fault="status $got (expected 0)"
    log=$(events "$case_dir/project/demo.zmptk")
    for record in "The runtime was stopped by signal SIG$signal." "The project is stopped" \
        "The project is closed"; do
        [[ "$log" == *"\"$record\""* ]] || fault="${fault:+$fault; }no \"$record\" in the event log"
    done
    grep -qF "ZM SCADA, RTM Module finished." "$case_dir/output" ||
        fault="${fault:+$fault; }the runtime did not end in order"
    left=$(marked "$mark" | paste -sd, -)
    if [ -n "$left" ]; then
        fault="${fault:+$fault; }left running: $(ps -o pid=,args= -p "$left" | tr '\n' ';')"
        # shellcheck disable=SC2086 # one process id a word
        kill -KILL ${left//,/ } 2>/dev/null || true
    fi
    if [ -n "$fault" ]; then
        echo "$what: $fault"
        echo "--- event log:"
        echo "$log"
        echo "--- output:"
        grep -v "^This plugin does not support" "$case_dir/output" | tail -20
        status=1
    else
        echo "$what: ended in order"
    fi
done <<'EOF_CASES'
Ctrl+C at the terminal|INT|group
SIGTERM to the script, from a shutdown|TERM|script
the terminal closed|HUP|group
EOF_CASES
exit "$status"
