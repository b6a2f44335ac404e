#!/usr/bin/env bash
# scripts/check-flavour-ifs finds, in a tree made here, a test of a program's flavour inside a
# function body: a function of a .cpp, an inline member of a class in a header, a lambda at
# namespace scope, a block nested in a body, an #ifdef and an #elif, each after braces in a
# string, a character, a comment and a digit separator that a careless reader would take for
# code. It lets pass the same tests in a class body, around whole definitions, in a table's
# initializer at namespace scope, tests of other macros in a body, and the tests' own code.
# Then the source tree itself has none.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/tests"
cat >"$tree/core/item.cpp" <<'CODE'
namespace {
const char* kOpen = "{"; // }
constexpr int kCount = 10'000;
#if defined(ZM_RTM)
constexpr int kMode = 1;
#endif
const int kTable[] = {
#if defined(ZM_RTM)
    1,
#endif
    2};
const auto kHook = [] {
    log("}", '}'); // }
#if defined(ZM_IDE)
    return 1;
#endif
};
} // namespace

#if defined(ZM_RTM)
void Item::Stopped()
{
}
#endif

Item::~Item()
{
    /* } */ if (m_bReady) {
#ifdef ZM_RTM
        Forget();
#endif
    }
#if defined(QT_DEBUG)
    check();
#elif defined(ZM_IDE)
    other();
#endif
}
CODE
cat >"$tree/core/item.h" <<'CODE'
class Item
{
public:
    /* a { in a comment */
    void Paint()
    {
#if !defined(ZM_RTM)
        plain();
#endif
    }
#if defined(ZM_RTM)
    void Stopped();
#endif
};
CODE
cat >"$tree/tests/tst_item.cpp" <<'CODE'
void f()
{
#if defined(ZM_RTM)
    g();
#endif
}
CODE
git -C "$tree" init -q
git -C "$tree" add .

hint="inside a function body: move what the program does differently into its own file (*_rtm.cpp, *_ide.cpp)"
expected="core/item.cpp:14: #if defined(ZM_IDE) $hint
core/item.cpp:29: #ifdef ZM_RTM $hint
core/item.cpp:35: #elif defined(ZM_IDE) $hint
core/item.h:7: #if !defined(ZM_RTM) $hint"
status=0
found=$("$root/scripts/check-flavour-ifs" "$tree" 2>/dev/null) || status=$?
if [ "$status" != 1 ] || [ "$found" != "$expected" ]; then
    echo "check-flavour-ifs found (exit $status):"
    echo "$found"
    echo "expected:"
    echo "$expected"
    exit 1
fi
# The source tree itself has none.
"$root/scripts/check-flavour-ifs" "$root"
