#!/usr/bin/env bash
# scripts/check-behaviour-tests, on a tree made here: the rules' lists of tests name GoogleTest cases
# (TEST, TEST_F with its name on the next line, TEST_P) and QtTest private slots (also one after a
# slot whose body holds a lambda), which pass, and are refused for a case the named file does not
# hold, a case another file holds, a public slot, a helper function, a file outside tests/, a
# missing file, and a line not of the form; a line that goes on on the next is read whole, and so
# are the tests of one file listed before it. A test named outside a rule's list (a note in its
# text, a case, a test file, a test target, a heading) is refused, and so are a rule with no list,
# a second list, a list outside a rule and text after a rule's tests; a name of the form that is no
# test passes. The how-to tables' second column is looked up in all of tests/ (a case, a slot, a
# test target of the CMake files), a name shortened with "…" and a file name pass, and a column
# other than the second is not read. Then the source tree itself names only tests there are.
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

A rule lists its tests as `Suite.Name` in tests/…/tst_file.cpp.

## Values

### A read is fresh

A read is fresh.

Tests:
- `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp

### A write is taken

A write is taken.

Tests:
- `ValuesFixture.WriteIsTaken` in tests/core/tst_values.cpp
- `EachRowLoads` in nothing
- `ValuesRows.EachRowLoads` in
  tests/core/tst_values.cpp

### An edit is stored

An edit is stored, its range offered.

Tests:
- `SheetTest::editIsStored`, `SheetTest::rangeIsOffered` (its ends) in tests/widgets/tst_sheet.cpp

### Wrong ones

Wrong ones.

Tests:
- `ValuesTest.ReadIsStale` in tests/core/tst_values.cpp
- `OtherTest.ElsewhereOnly` in tests/core/tst_values.cpp
- `SheetTest::notATest` in tests/widgets/tst_sheet.cpp
- `ValuesTest::helperFunction` in tests/core/tst_values.cpp
- `ValuesTest.ReadIsFresh` in core/values.cpp
- `ValuesTest.ReadIsFresh` in tests/core/tst_gone.cpp
- ValuesTest.ReadIsFresh in tests/core/tst_values.cpp
- `ValuesTest.ReadIsFresh`
- `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp, `OtherTest.ElsewhereOnly` in tests/core/tst_other.cpp

### Named in the text

A read is fresh (test: `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp), and
so is the other one; `tst_other` holds `OtherTest.ElsewhereOnly`, tst_values the rest.
A `Suite.Name` of no test, `ZMValues::Read` and tests/core/values.cpp pass.

Tests: none yet.

### Text after the tests

A rule.

Tests:
- `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp

More text of it.

### A rule that lists none

Its text.

### Named in the heading: `SheetTest::editIsStored`

Its text.

Tests: none yet.

Tests:
- `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp

## Outside the rules

Tests:
- `ValuesTest.ReadIsFresh` in tests/core/tst_values.cpp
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

form="- \`Suite.Name\`, \`Class::function\` in tests/…/file.cpp"
where="list it under the rule's \"Tests:\""
expected="docs/behaviour.md:20: \`EachRowLoads\` is neither a Suite.Name nor a Class::function
docs/behaviour.md:36: tests/core/tst_values.cpp holds no test \`ValuesTest.ReadIsStale\`
docs/behaviour.md:37: tests/core/tst_values.cpp holds no test \`OtherTest.ElsewhereOnly\`
docs/behaviour.md:38: tests/widgets/tst_sheet.cpp holds no test \`SheetTest::notATest\`
docs/behaviour.md:39: tests/core/tst_values.cpp holds no test \`ValuesTest::helperFunction\`
docs/behaviour.md:40: core/values.cpp is no test source in tests/
docs/behaviour.md:41: tests/core/tst_gone.cpp is no test source in tests/
docs/behaviour.md:42: \"- ValuesTest.ReadIsFresh in tests/core/tst_values.cpp\" is not of the form \"$form\"
docs/behaviour.md:43: \"- \`ValuesTest.ReadIsFresh\`\" is not of the form \"$form\"
docs/behaviour.md:44: \"- \`ValuesTest.ReadIsFresh\` in tests/core/tst_values.cpp, \`OtherTest.ElsewhereOnly\` in tests/core/tst_other.cpp\" is not of the form \"$form\"
docs/behaviour.md:48: a test note in the text (\"(test:\"): $where
docs/behaviour.md:48: the test file tests/core/tst_values.cpp is named in the text: $where
docs/behaviour.md:48: the test \`ValuesTest.ReadIsFresh\` is named in the text: $where
docs/behaviour.md:49: the test \`tst_other\` is named in the text: $where
docs/behaviour.md:49: the test \`tst_values\` is named in the text: $where
docs/behaviour.md:49: the test \`OtherTest.ElsewhereOnly\` is named in the text: $where
docs/behaviour.md:61: text after the tests of the rule \"Text after the tests\": a rule is its heading, its statement, then its tests
docs/behaviour.md:63: the rule \"A rule that lists none\" lists no tests: end it with \"Tests:\" and its tests, or \"Tests: none yet.\"
docs/behaviour.md:67: the test \`SheetTest::editIsStored\` is named in the text: $where
docs/behaviour.md:73: a second list of tests for the rule \"Named in the heading: \`SheetTest::editIsStored\`\"
docs/behaviour.md:78: a list of tests outside a rule: tests follow the rule's \"### \" heading and statement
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
