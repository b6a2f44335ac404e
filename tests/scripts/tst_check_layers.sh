#!/usr/bin/env bash
# scripts/check-layers finds each kind of include and link against the layers in a fixture tree
# and lets the allowed ones pass, then finds none in the source tree itself. Includes: a level
# reaching up, written with "…" or, naming a file of the tree, with <…> (a <…> path that is not in
# the tree, like Qt's or the system's, passes); the two programs including each other; a private
# header used outside its folder or its tests' folder; the shared program kit reaching into either
# program, the runtime reaching past the kit into the development environment; a level-3 module
# including another's header (what one family's plug-ins share passes). Links, in the product's
# CMakeLists.txt files (each helper's LINKS and FLAVOURED_LINKS, target_link_libraries, over line
# breaks and past comments): a target linking a higher level, one level-3 module linking another;
# the tests', benchmarks' and build folders' files and targets outside the layers are not judged.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixture="$root/tests/data/check_layers"

if found=$("$root/scripts/check-layers" "$fixture" 2>/dev/null); then
    echo "check-layers passed a tree with violations"
    exit 1
fi
diff -u "$fixture/expected.txt" - <<<"$found"

"$root/scripts/check-layers" "$root"
