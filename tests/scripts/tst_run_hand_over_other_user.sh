#!/usr/bin/env bash
# The main job started by one user while the hand-over file /tmp/zm_rtm.txt of another is left
# behind: the runtime is not started, the message names the file's owner and how to clear it, and
# the other user's file (or the file its link points to) is left as it was; a file or link of the
# caller's own is replaced by the new hand-over. The script runs as nobody on a build folder it
# may not write, holding a stand-in runtime, in a /tmp of the test's own (a private mount), so the
# machine's hand-over file is never touched. Only root can run it (77: skipped otherwise).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! command -v unshare >/dev/null; then
    echo "only root can run the script as another user"
    exit 77
fi
if [ -z "${ZM_PRIVATE_TMP:-}" ]; then
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "no private mount namespace here (unshare -m)"
        exit 77
    fi
    # A checkout under /tmp (a clone in /tmp/...) would be hidden by the private /tmp: it is
    # opened first and mounted again at its own path inside, so the script and scripts/run are
    # found where they were.
    # shellcheck disable=SC2016
    exec env ZM_PRIVATE_TMP=1 unshare -m --propagation private sh -c '
        exec 3<"$1" && mount -t tmpfs -o mode=1777 zm_tmp /tmp || exit 1
        case "$1/" in
        /tmp/*) mkdir -p "$1" && mount --no-canonicalize --bind /proc/self/fd/3 "$1" || exit 1 ;;
        esac
        exec 3<&-
        shift
        exec "$0" "$@"' "$root/tests/scripts/$(basename "$0")" "$root" "$@"
fi
if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$root/scripts/run"; then
    echo "nobody cannot start the scripts of $root"
    exit 77
fi
handover=/tmp/zm_rtm.txt
work=$(mktemp -d /tmp/zm_run_users.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/built/bin" "$work/built/demo"
# The stand-in runtime tells its argument and what the hand-over file held when it started.
# shellcheck disable=SC2016
printf '#!/bin/sh\necho "runtime started with $1, hand-over: $(cat %s)"\n' "$handover" \
    >"$work/built/bin/zm_rtm"
chmod 755 "$work/built/bin/zm_rtm"
project="$work/plant.rtm"
echo project >"$project"
chmod 644 "$project"
echo "kept" >"$work/target"
chmod 666 "$work/target"

message="The file \"$handover\" belongs to the user \"@owner\", so this user cannot replace it. Ask that user or an administrator to remove it (for example: sudo rm $handover), then start again."
status=0
# case | what stands at the name (file or link) | its owner | expected status
while IFS='|' read -r what kind owner expected; do
    [ -n "$what" ] || continue
    rm -f "$handover"
    echo "earlier" >"$work/target"
    case "$kind" in
    file) echo "/elsewhere/other.rtm" >"$handover" ;;
    link) ln -s "$work/target" "$handover" ;;
    esac
    [ "$kind" = none ] || chown -h "$owner" "$handover"
    set +e
    output=$(cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$work" DISPLAY=:99 ZM_BUILD_DIR="$work/built" \
        "$root/scripts/run" "$project" 2>&1)
    got=$?
    set -e
    name=$(getent passwd "$owner" | cut -d: -f1) || true
    text=${message//@owner/${name:-uid $owner}}
    fault=""
    [ "$got" -eq "$expected" ] || fault="status $got (expected $expected)"
    if [ "$expected" -ne 0 ]; then
        [[ "$output" == *"$text"* ]] || fault="$fault; the message does not name the owner"
        [[ "$output" != *"runtime started"* ]] || fault="$fault; the runtime was started"
        [[ "$output" != *"Operation not permitted"* ]] || fault="$fault; a bare system error"
        if [ "$kind" = file ] && [ "$(cat "$handover")" != /elsewhere/other.rtm ]; then
            fault="$fault; the other user's file was changed"
        fi
        if [ "$kind" = link ] && [ ! -L "$handover" ]; then
            fault="$fault; the other user's link was removed"
        fi
    else
        [[ "$output" == *"runtime started with \"$project\", hand-over: $project"* ]] ||
            fault="the runtime was not handed the project"
        if [ -L "$handover" ] || [ "$(stat -c '%u %a' "$handover")" != "65534 600" ]; then
            fault="$fault; the hand-over file is not nobody's own with mode 600"
        fi
    fi
    [ "$(cat "$work/target")" = earlier ] || fault="$fault; written through a link"
    if [ -n "$fault" ]; then
        echo "$what: $fault; output:"
        echo "$output"
        status=1
    fi
done <<'EOF_CASES'
another user's file left behind|file|0|4
the file of a user without a name left behind|file|65533|4
another user's link left behind|link|0|4
no hand-over file|none|0|0
this user's own file left behind|file|65534|0
this user's own link left behind|link|65534|0
EOF_CASES
exit "$status"
