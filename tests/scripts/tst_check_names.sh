#!/usr/bin/env bash
# scripts/check-names finds names built on the words it refuses in a tree made here: a type, a
# variable after a digit separator, a member, a name in a raw string, a name in a block comment,
# references to numbered document sections in a comment, a CMake variable, a word in a script's
# comment, two file names and one outside ASCII; and it lets pass the other words that hold the letters (special,
# timespec, aspect, unspecified, ...), Qt's colour model names, and the second word as plain
# English in prose. The words are joined from halves here, as the script does, and the tree is
# made here rather than kept as a fixture, which the source tree's own check would find.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/scripts"

w=sp
w+=ec    # the first refused word
W=${w^}
WU=${w^^}
p=pi
p+=ece   # the second
s=Pa
s+=rt    # the section word of a reference

cat >"$tree/src/fine.cpp" <<CODE
// A $p of wall; the ${p}s of a curve. Specified, unspecified, an aspect, inspect, respect.
#include <ctime>
int SpecialId = 0; timespec t; const char* s = "special"; int n = 10'000;
QColor::$W model = value.$w(); auto x = dt.timeSpec(); bool IsSpecial();
CODE
cat >"$tree/src/wrong.cpp" <<CODE
struct ZMFoo$W {};
int n = 10'000; int $w = 1;
class A { int m_$W; };
// per $w, see $s 3.101 and $p-07
const char* s = R"(the $W says)"; int $p = 2;
/* several
   ${w}s */ int ${w}Table;
CODE
touch "$tree/src/zm_${p}_reader.cpp" "$tree/src/${w}s.h" "$tree/src/кдрн.svg"
printf 'set(%s_FILES a.cpp)\n# %ss of the build are fine\n' "$WU" "$p" >"$tree/CMakeLists.txt"
printf '#!/bin/sh\n# reads the %s\n' "$w" >"$tree/scripts/run"

expected="CMakeLists.txt:1: ${WU}_FILES
scripts/run:2: $w
src/${w}s.h: file name
src/wrong.cpp:1: ZMFoo$W
src/wrong.cpp:2: $w
src/wrong.cpp:3: m_$W
src/wrong.cpp:4: $s 3.101
src/wrong.cpp:4: $p-07
src/wrong.cpp:4: $w
src/wrong.cpp:5: $W
src/wrong.cpp:5: $p
src/wrong.cpp:7: ${w}s
src/wrong.cpp:7: ${w}Table
src/zm_${p}_reader.cpp: file name
src/кдрн.svg: file name outside ASCII"

if found=$("$root/scripts/check-names" "$tree" 2>/dev/null); then
    echo "check-names passed a tree with violations"
    exit 1
fi
diff -u <(echo "$expected") <(echo "$found")

rm "$tree/src/wrong.cpp" "$tree/src/zm_${p}_reader.cpp" "$tree/src/${w}s.h" "$tree/src/кдрн.svg" \
    "$tree/CMakeLists.txt" "$tree/scripts/run"
"$root/scripts/check-names" "$tree"
