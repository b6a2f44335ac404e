#!/usr/bin/env bash
# scripts/check-behaviour-tests, on a tree made here: the rules' notes name GoogleTest cases (TEST,
# TEST_F with its name on the next line, TEST_P) and QtTest private slots (also one after a slot
# whose body holds a lambda), which pass, and are refused for a case the named file does not hold, a
# case another file holds, a public slot, a helper function, a file outside tests/, a missing file,
# and a note not of the form; a note broken over two lines is read whole, and so are the tests of
# one file listed before it. The how-to tables' second column is looked up in all of tests/ (a case,
# a slot, a test target of the CMake files), a name shortened with "…" and a file name pass, and a
# column other than the second is not read. Then the source tree itself names only tests there are.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tests/core" "$tree/tests/widgets" "$tree/docs" "$tree/core"
cat >"$tree/tests/core/tst_values.cpp" <<'CODE'
TEST(ValuesTest, ReadIsFresh)
{
}
TEST_F(ValuesFixture,
       WriteIsTaken)
{
}
TEST_P(ValuesRows, EachRowLoads)
{
}
void helperFunction()
{
}
CODE
cat >"$tree/tests/core/tst_other.cpp" <<'CODE'
TEST(OtherTest, ElsewhereOnly)
{
}
CODE
cat >"$tree/tests/widgets/tst_sheet.cpp" <<'CODE'
class SheetTest : public QObject
{
    Q_OBJECT

private slots:
    void editIsStored()
    {
        const auto edit = [] {
            return 1;
        };
        edit();
    }
    void rangeIsOffered_data();
    void rangeIsOffered();

public slots:
    void notATest();
};
CODE
cat >"$tree/tests/CMakeLists.txt" <<'CODE'
set(ZM_SHEET_TESTS
    tst_sheet)
zm_add_tests(core TESTS tst_values tst_other)
zm_add_tests(widgets QTEST TESTS ${ZM_SHEET_TESTS})
CODE
touch "$tree/core/values.cpp"
cat >"$tree/docs/behaviour.md" <<'DOC'
# Behaviour

- A read is fresh (test: `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp).
- A write is taken (test: `ValuesFixture.WriteIsTaken` in tests/core/tst_values.cpp; `EachRowLoads`
  in nothing; `ValuesRows.EachRowLoads` in tests/core/tst_values.cpp).
- An edit is stored (test: `SheetTest::editIsStored` in
  tests/widgets/tst_sheet.cpp), its range offered (test: `SheetTest::rangeIsOffered` in tests/widgets/tst_sheet.cpp).
- Wrong ones (test: `ValuesTest.ReadIsStale` in tests/core/tst_values.cpp), (test:
  `OtherTest.ElsewhereOnly` in tests/core/tst_values.cpp), (test: `SheetTest::notATest` in
  tests/widgets/tst_sheet.cpp), (test: `ValuesTest::helperFunction` in tests/core/tst_values.cpp).
- Elsewhere (test: `ValuesTest.ReadIsFresh` in core/values.cpp), (test: `ValuesTest.ReadIsFresh`
  in tests/core/tst_gone.cpp), (test: ValuesTest.ReadIsFresh), (test: `ValuesTest.ReadIsFresh`).
- Grouped by file (test: `SheetTest::editIsStored`, `SheetTest::rangeIsOffered` in
  tests/widgets/tst_sheet.cpp; `ValuesTest.ReadIsFresh`, `ValuesTest.ReadIsLate` in tests/core/tst_values.cpp),
  (test: `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp, `OtherTest.ElsewhereOnly` in tests/core/tst_other.cpp).
- A rule no test pins yet (no test yet).
DOC
cat >"$tree/docs/howto-thing.md" <<'DOC'
# How to add a thing

| left out | fails |
|---|---|
| the row | `ValuesTest.ReadIsFresh` (`tst_values`) and `SheetTest::rangeIsOffered` (`tst_sheet`) |
| the case | `OtherTest.…` and `…ElsewhereOnly`, in `tst_other.cpp` |
| the slot | `SheetTest::notATest` and `ValuesTest.Gone` (`tst_gone`) |
| `Nowhere.Read` in the first column | `OtherTest.ElsewhereOnly` |

| setter | when |
|---|---|
| `.Range` | `Nowhere.Else` |
DOC

form="(test: \`Suite.Name\`, \`Class::function\` in tests/…/file.cpp; …)"
expected="docs/behaviour.md:4: \`EachRowLoads\` is neither a Suite.Name nor a Class::function
docs/behaviour.md:8: tests/core/tst_values.cpp holds no test \`ValuesTest.ReadIsStale\`
docs/behaviour.md:8: tests/core/tst_values.cpp holds no test \`OtherTest.ElsewhereOnly\`
docs/behaviour.md:9: tests/widgets/tst_sheet.cpp holds no test \`SheetTest::notATest\`
docs/behaviour.md:10: tests/core/tst_values.cpp holds no test \`ValuesTest::helperFunction\`
docs/behaviour.md:11: core/values.cpp is no test source in tests/
docs/behaviour.md:11: tests/core/tst_gone.cpp is no test source in tests/
docs/behaviour.md:12: \"(test: ValuesTest.ReadIsFresh)\" is not of the form \"$form\"
docs/behaviour.md:12: \"(test: \`ValuesTest.ReadIsFresh\`)\" is not of the form \"$form\"
docs/behaviour.md:13: tests/core/tst_values.cpp holds no test \`ValuesTest.ReadIsLate\`
docs/behaviour.md:15: \"(test: \`ValuesTest.ReadIsFresh\` in tests/core/tst_values.cpp, \`OtherTest.ElsewhereOnly\` in tests/core/tst_other.cpp)\" is not of the form \"$form\"
docs/howto-thing.md:7: no test in tests/ is \`SheetTest::notATest\`
docs/howto-thing.md:7: no test in tests/ is \`ValuesTest.Gone\`
docs/howto-thing.md:7: no test target of tests/ is \`tst_gone\`"
status=0
found=$("$root/scripts/check-behaviour-tests" "$tree" 2>/dev/null) || status=$?
if [ "$status" != 1 ] || [ "$found" != "$expected" ]; then
    echo "check-behaviour-tests found (exit $status):"
    echo "$found"
    echo "expected:"
    echo "$expected"
    exit 1
fi
# The source tree itself names only tests there are.
"$root/scripts/check-behaviour-tests" "$root"
