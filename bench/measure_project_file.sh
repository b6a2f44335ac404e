#!/usr/bin/env bash
# Opening and saving a project file beside `base64 -d FILE | xmllint --noout -` (a full parse) and
# `base64 -d FILE | xmllint --stream --noout -` (a streaming parse) on the same file, one process
# per operation, in one run: the process's wall time and peak resident size (GNU time's %e and %M;
# for the xmllint pipelines the peak of their largest process, xmllint's), then what the
# benchmark reports of the operation itself (for open also what the opened model holds).
#
#   bench/measure_project_file.sh [BUILD_DIR [COUNT ...]]   (defaults: build, 10000 100000)
#
# ROUNDS (default 3) sets how often each operation runs; every run is printed. Each operation
# must succeed (a pipeline in every one of its commands), the open must find every element and
# the save must write its file anew; otherwise the script says why and exits 1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000)
bench="$build/bench/bench_zm_core_project_file"
rounds=${ROUNDS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "measure_project_file: $1 failed:" >&2
    cat "$dir/out" >&2
    exit 1
}

measure() {
    local label=$1 seconds kilobytes
    shift
    /usr/bin/time -f "%e %M" -o "$dir/time" "$@" > "$dir/out" 2>&1 || fail "$label of $count"
    read -r seconds kilobytes < "$dir/time"
    printf '%-8s %-8s %6s s %6d MB   %s\n' "$count" "$label" "$seconds" $((kilobytes / 1024)) \
        "$(head -1 "$dir/out")"
}

for count in "${counts[@]}"; do
    file="$dir/p$count.zm_scada_prj"
    "$bench" --once make "$count" "$file" > "$dir/out" 2>&1 || fail "making $count elements"
    printf '%s elements: %d bytes on disk, %d bytes of XML\n' "$count" "$(stat -c %s "$file")" \
        "$(base64 -d "$file" | wc -c)"
    for ((round = 1; round <= rounds; ++round)); do
        measure xmllint bash -o pipefail -c "base64 -d '$file' | xmllint --noout -"
        measure stream bash -o pipefail -c "base64 -d '$file' | xmllint --stream --noout -"
        measure open "$bench" --once open "$count" "$file"
        grep -q "^open $count elements:" "$dir/out" || fail "the open's count of $count elements"
        rm -f "$dir/saved.zm_scada_prj"
        measure save "$bench" --once save "$count" "$dir/saved.zm_scada_prj"
    done
done
