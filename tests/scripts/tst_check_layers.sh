#!/usr/bin/env bash
# scripts/check-layers finds each kind of include against the layers in a fixture tree (a level
# reaching up, the two programs including each other, a private header used outside its folder
# or its tests' folder, the shared program kit reaching into either program, the runtime reaching
# past the kit into the development environment), lets the allowed ones pass, and finds none in
# the source tree itself.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixture="$root/tests/data/check_layers"

if found=$("$root/scripts/check-layers" "$fixture" 2>/dev/null); then
    echo "check-layers passed a tree with violations"
    exit 1
fi
diff -u "$fixture/expected.txt" - <<<"$found"

"$root/scripts/check-layers" "$root"
