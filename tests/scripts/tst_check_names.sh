#!/usr/bin/env bash
# scripts/check-names finds names built on "spec" or "piece" in a tree made here: a type, a
# variable after a digit separator, a member, a name in a raw string, a name in a block comment,
# references to the design documents in a comment, a CMake variable, a word in a script's
# comment, and two file names; and it lets pass the other words that hold the letters (special,
# timespec, aspect, unspecified, ...), Qt's QColor::Spec and spec(), and "piece" as a word in
# prose. The tree is made here rather than kept as a fixture, which the source tree's own check
# would find.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/scripts"

cat >"$tree/src/fine.cpp" <<'CODE'
// A piece of wall; the pieces of a curve. Specified, unspecified, an aspect, inspect, respect.
#include <ctime>
int SpecialId = 0; timespec t; const char* s = "special"; int n = 10'000;
QColor::Spec model = value.spec(); auto x = dt.timeSpec(); bool IsSpecial();
CODE
cat >"$tree/src/wrong.cpp" <<'CODE'
struct ZMFooSpec {};
int n = 10'000; int spec = 1;
class A { int m_Spec; };
// per spec, see Part 3.101 and piece-07
const char* s = R"(the Spec says)"; int piece = 2;
/* several
   specs */ int specTable;
CODE
touch "$tree/src/zm_piece_reader.cpp" "$tree/src/specs.h"
printf 'set(SPEC_FILES a.cpp)\n# pieces of the build are fine\n' >"$tree/CMakeLists.txt"
printf '#!/bin/sh\n# reads the spec\n' >"$tree/scripts/run"

expected='CMakeLists.txt:1: SPEC_FILES
scripts/run:2: spec
src/specs.h: file name
src/wrong.cpp:1: ZMFooSpec
src/wrong.cpp:2: spec
src/wrong.cpp:3: m_Spec
src/wrong.cpp:4: Part 3.101
src/wrong.cpp:4: piece-07
src/wrong.cpp:4: spec
src/wrong.cpp:5: Spec
src/wrong.cpp:5: piece
src/wrong.cpp:7: specs
src/wrong.cpp:7: specTable
src/zm_piece_reader.cpp: file name'

if found=$("$root/scripts/check-names" "$tree" 2>/dev/null); then
    echo "check-names passed a tree with violations"
    exit 1
fi
diff -u <(echo "$expected") <(echo "$found")

rm "$tree/src/wrong.cpp" "$tree/src/zm_piece_reader.cpp" "$tree/src/specs.h" \
    "$tree/CMakeLists.txt" "$tree/scripts/run"
"$root/scripts/check-names" "$tree"
