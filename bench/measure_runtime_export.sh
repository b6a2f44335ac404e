#!/usr/bin/env bash
# The export of a plant (generator tags and variables in pairs) for the runtime beside its
# yardstick, the development project's own save of the same project, one process per operation,
# in one run: each process's wall time and peak resident size (GNU time's %e and %M, the model
# included), what the benchmark reports of the operation itself, and the two ratios the export
# is held to: its peak over the runtime file's size, and its time over the save's.
#
#   bench/measure_runtime_export.sh [BUILD_DIR [PAIRS ...]]   (defaults: build, 50000)
#
# ROUNDS (default 3) sets how often each operation runs; every run is printed. Each operation
# must succeed and write its file anew, and the runtime's project core must open every exported
# file with the plant's variables (bench_zm_runtime_file_opens, not timed); otherwise the script
# says why and exits 1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(50000)
bench="$build/bench/bench_zm_core_project_file"
opens="$build/bench/bench_zm_runtime_file_opens"
rounds=${ROUNDS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# fail WHAT: says what failed and what it printed, and ends the script.
fail() {
    echo "measure_runtime_export: $1 failed:" >&2
    cat "$dir/out" >&2
    exit 1
}

# measure LABEL FILE: runs the benchmark's --once LABEL form; sets seconds, kilobytes, operation.
measure() {
    rm -f "$2"
    /usr/bin/time -f "%e %M" -o "$dir/time" "$bench" --once "$1" "$count" "$2" > "$dir/out" 2>&1 ||
        fail "$1 of $count pairs"
    [ -s "$2" ] || fail "$1 of $count pairs (no file written)"
    read -r seconds kilobytes < "$dir/time"
    operation=$(sed -n 's/.*: \([0-9]*\) ms,.*/\1/p' "$dir/out")
    printf '%-8s %-13s %6s s %6d MB   %s\n' "$count" "$1" "$seconds" $((kilobytes / 1024)) \
        "$(head -1 "$dir/out")"
}

for count in "${counts[@]}"; do
    for ((round = 1; round <= rounds; ++round)); do
        measure save-plant "$dir/plant.zm_scada_prj"
        saved=$operation
        measure export-plant "$dir/plant.rtm"
        file=$(stat -c %s "$dir/plant.rtm")
        "$opens" "$dir/plant.rtm" "$count" > "$dir/out" 2>&1 ||
            fail "the runtime's open of the exported $count pairs"
        awk -v n="$count" -v peak="$kilobytes" -v file="$file" -v e="$operation" -v s="$saved" \
            'BEGIN { printf "%-8s ratios: peak / runtime file %.2f, export / save %.2f (%d ms / %d ms)\n", n, peak * 1024 / file, e / s, e, s }' 
    done
done
