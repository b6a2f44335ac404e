#!/usr/bin/env bash
# A copy of a build's program folder, as an installed copy is made, loads the project's libraries
# beside it: every program, library and plug-in of the copy resolves each libzm_* it needs inside
# the copy, none in the build folder it came from (an absolute search path would load whatever
# that folder holds now, and nothing once it is gone).
set -euo pipefail
bin="$1/bin"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -a "$bin/." "$copy/"
status=0
checked=0
for file in "$copy"/*; do
    [ -f "$file" ] && head -c 4 "$file" | grep -q $'\x7fELF' || continue
    checked=$((checked + 1))
    while read -r name _ path _; do
        case "$name" in libzm_*) ;; *) continue ;; esac
        case "$path" in
            "$copy"/*) ;;
            *)
                echo "$(basename "$file") loads $name from ${path:-nowhere}, not from the copy"
                status=1
                ;;
        esac
    done < <(ldd "$file" 2>/dev/null)
done
if [ "$checked" -eq 0 ]; then
    echo "no program found in $bin"
    exit 1
fi
exit "$status"
