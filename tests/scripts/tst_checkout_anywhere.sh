#!/usr/bin/env bash
# A checkout anywhere runs the test command: a clone of this checkout (with the edits not yet
# committed) under /tmp, in a folder whose name has blanks, passes each test of the scripts that
# needs no build, and CMake configures it with the tests and benchmarks. A test may
# skip there only where it skips in this checkout too (with its reason: no root, no private mount
# namespace): one that passes here but skips or fails there depends on where the checkout lies.
# The clone's folders are open to every user, as a clone in /tmp is, so the tests that run the
# scripts as another user have them. 77 (skipped) without git or outside a git checkout.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if ! command -v git >/dev/null || ! git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    echo "not a git checkout: no list of the checkout's files to copy"
    exit 77
fi
work=$(mktemp -d /tmp/zm_checkout_anywhere.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
copy="$work/zm clone"
# A clone, its work tree and index then made as this checkout's work tree stands (edits and new
# files not yet committed included, deleted ones left out), so the checks that ask git for the
# tree's files see the same files.
git clone -q "$root" "$copy"
(cd "$copy" && git ls-files -z | xargs -0 rm -f)
# shellcheck disable=SC2016
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _ |
    tar --null -T - -cf -) | (cd "$copy" && tar -xf -)
git -C "$copy" add -A
find "$copy" -type d -exec chmod 755 {} +

status=0
# The tests of the scripts that take no build folder, as tests/CMakeLists.txt registers them.
for name in tst_check_names tst_check_self_compare tst_check_flavour_ifs tst_check_behaviour_tests \
    tst_find_unused tst_build_folder_not_writable tst_run_hand_over_other_user; do
    got=0
    output=$(cd "$copy" && "$copy/tests/scripts/$name.sh" 2>&1) || got=$?
    if [ "$got" -eq 77 ]; then
        here=0
        (cd "$root" && "$root/tests/scripts/$name.sh" >/dev/null 2>&1) || here=$?
        if [ "$here" -ne 77 ]; then
            echo "$name skips in $copy (status $here in $root): $output"
            status=1
        else
            echo "$name skipped in both checkouts: $output"
        fi
    elif [ "$got" -ne 0 ]; then
        echo "$name failed in $copy (status $got):"
        echo "$output"
        status=1
    fi
done

# CMake configures the copy with its tests and benchmarks (never builds it).
got=0
output=$("${CMAKE:-cmake}" -S "$copy" -B "$copy/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZM_BUILD_TESTS=ON -DZM_BUILD_BENCHMARKS=ON 2>&1) || got=$?
if [ "$got" -ne 0 ] || [[ "$output" == *"CMake Warning"* ]]; then
    echo "CMake configures $copy with status $got:"
    echo "$output" | tail -n 40
    status=1
fi
exit "$status"
