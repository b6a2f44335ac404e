#!/usr/bin/env bash
# scripts/check-self-compare finds the assertions that compare an expression with itself in a
# tree made here (GoogleTest's and QtTest's forms, white space and nested calls apart), and lets
# pass a comparison of two different values and the inequality of a NaN with itself.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tests" "$tree/bench"
cat >"$tree/tests/t.cpp" <<'CODE'
EXPECT_EQ(bench.Out(0), bench.Out( 0 ));
QVERIFY(x.size() == x.size());
EXPECT_NE(Point(std::nan(""), 0), Point(std::nan(""), 0));
QCOMPARE(f(g(1), 2),
         f(g(1), 2));
EXPECT_EQ(a.Out(0), b.Out(0));
ASSERT_DOUBLE_EQ(v, 2.5) << "v";
CODE
printf 'ASSERT_GE(n, n);\n' >"$tree/bench/b.cpp"
git -C "$tree" init -q
git -C "$tree" add .

expected="bench/b.cpp:1: compares n with itself
tests/t.cpp:1: compares bench.Out(0) with itself
tests/t.cpp:2: compares x.size() with itself
tests/t.cpp:4: compares f(g(1),2) with itself"
status=0
found=$("$root/scripts/check-self-compare" "$tree" 2>/dev/null) || status=$?
if [ "$status" != 1 ] || [ "$found" != "$expected" ]; then
    echo "check-self-compare found (exit $status):"
    echo "$found"
    echo "expected:"
    echo "$expected"
    exit 1
fi
# The source tree itself has none.
"$root/scripts/check-self-compare" "$root"
