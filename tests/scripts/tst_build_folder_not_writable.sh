#!/usr/bin/env bash
# The main job started by a user who may not write the build folder (built by root, or installed
# read-only): scripts/build leaves a folder holding the programs as it stands and says so, and
# refuses one without them, or a folder it cannot make, saying why and where to build instead;
# scripts/test, which must build and run the tests there, refuses before it starts anything.
# CMake is never started on a folder it would only fail in. Runs the scripts as nobody, so only
# root can run it (77: skipped otherwise).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "only root can run the script as another user"
    exit 77
fi
# A checkout under a folder only its owner may enter (a home of mode 700) has scripts nobody can
# start: nothing to learn of them here.
if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$root/scripts/build"; then
    echo "nobody cannot start the scripts of $root"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A cmake that tells it was started: the script must not reach it.
mkdir -p "$work/tools"
printf '#!/bin/sh\necho "cmake was started: $*"\nexit 9\n' >"$work/tools/cmake"
chmod 755 "$work/tools/cmake"
mkdir -p "$work/built/bin" "$work/empty" "$work/closed"
touch "$work/built/bin/zm_rtm"
chmod 755 "$work/built/bin/zm_rtm"
chmod 555 "$work/closed"

status=0
# case | script | build folder | expected status | expected text on standard error
while IFS='|' read -r what script folder expected text; do
    [ -n "$what" ] || continue
    set +e
    output=$(cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
        env PATH="$work/tools:$PATH" ZM_BUILD_DIR="$work/$folder" \
        ZM_SANITIZE_BUILD_DIR="$work/$folder-asan" ZM_TSAN_BUILD_DIR="$work/$folder-tsan" \
        "$root/scripts/$script" 2>&1)
    got=$?
    set -e
    text=${text//@/$work}
    if [ "$got" -ne "$expected" ] || [[ "$output" != *"$text"* ]] ||
        [[ "$output" == *"cmake was started"* ]]; then
        echo "$what: status $got (expected $expected), output:"
        echo "$output"
        echo "expected to contain: $text"
        status=1
    fi
done <<'EOF'
a build folder holding the programs|build|built|0|Note: @/built is not writable by nobody, so @/built is not rebuilt; the programs built there are used as they stand. To rebuild, run this as root, or set ZM_BUILD_DIR to a folder of your own.
a build folder without programs|build|empty|1|Cannot build into @/empty: @/empty is not writable by nobody. Build as root, or set ZM_BUILD_DIR to a folder of your own
a build folder that cannot be made|build|closed/build|1|Cannot build into @/closed/build: @/closed is not writable by nobody.
the tests in a build folder holding the programs|test|built|1|The tests are built and run in @/built, but @/built is not writable by nobody: run this as root, or set ZM_BUILD_DIR, ZM_SANITIZE_BUILD_DIR and ZM_TSAN_BUILD_DIR to folders of your own.
EOF
exit "$status"
