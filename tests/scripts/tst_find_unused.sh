#!/usr/bin/env bash
# scripts/find-unused on a tree made here: it lists a function nothing calls (declared and
# defined, or inline), one only a test calls, a signal nothing emits, a slot named after an
# object that no longer exists, one named like Qt's virtual in a class with no base, and a
# declaration nothing defines; it keeps what is used, named in a Qt string, an override (marked
# or not), a virtual, a slot connected by name, an extern "C" entry point, a name another class
# shares and uses, a function a macro call defines, and the names the documents show in
# backticks. A comment that names a function is no use of it. Its --check fails on the unused and
# undefined ones alone, saying what to do, and passes once the tree's own allow list names them;
# it fails again on a listed name the list no longer keeps.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
command -v ctags >/dev/null || { echo "find-unused needs Universal Ctags (ctags)"; exit 77; }
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/tests" "$tree/docs"

cat >"$tree/src/widget.h" <<'CODE'
#pragma once
#include <QWidget>
class Widget : public QWidget
{
    Q_OBJECT
public:
    Widget();
    ~Widget() override;
    void Used();
    void Unused();
    int UnusedInline() const { return 1; }
    void OnlyTests();
    void Documented();
    void Designed();
    void Undefined();
    void ByMacro();
    void Shared();
    void FromString();
protected:
    void paintEvent(QPaintEvent* event);
    void resizeEvent(QResizeEvent* event) override;
    virtual void Hook();
private slots:
    void on_okButton_clicked();
    void on_goneButton_clicked();
signals:
    void Changed();
    void NeverEmitted();
};
class Other
{
public:
    void Shared();
};
struct Plain
{
    void paintEvent(QPaintEvent*) {}
};
CODE
cat >"$tree/src/widget.cpp" <<'CODE'
#include "widget.h"
#define ZM_DEFINE(Name) void Widget::Name() {}
ZM_DEFINE(ByMacro)
// Unused() stays out of the count: a comment calls nothing.
Widget::Widget()
{
    setObjectName("okButton");
    connect(this, SIGNAL(destroyed()), this, SLOT(FromString()));
    Used();
    Other().Shared();
    emit Changed();
}
Widget::~Widget() = default;
void Widget::Used() {}
void Widget::Unused() {}
void Widget::OnlyTests() {}
void Widget::Documented() {}
void Widget::Designed() {}
void Widget::Shared() {}
void Widget::FromString() {}
void Widget::paintEvent(QPaintEvent*) {}
void Widget::resizeEvent(QResizeEvent*) {}
void Widget::Hook() {}
void Widget::on_okButton_clicked() {}
void Widget::on_goneButton_clicked() {}
void Other::Shared() {}
extern "C" int Create()
{
    return 0;
}
CODE
printf '#include "../src/widget.h"\nvoid test(Widget& w) { w.OnlyTests(); }\n' >"$tree/tests/tst_widget.cpp"
printf 'The widget offers `Documented()`.\n' >"$tree/docs/notes.md"
printf 'An interface: `Widget::Designed()`.\n' >"$tree/design.md"
git -C "$tree" init -q
git -C "$tree" add src tests docs

expected="src/widget.cpp:15: unused Widget::Unused
src/widget.cpp:16: test-only Widget::OnlyTests
src/widget.cpp:17: kept(named in docs) Widget::Documented
src/widget.cpp:18: kept(interface named in the design) Widget::Designed
src/widget.cpp:21: kept(virtual) Widget::paintEvent
src/widget.cpp:22: kept(virtual) Widget::resizeEvent
src/widget.cpp:23: kept(virtual) Widget::Hook
src/widget.cpp:24: kept(Qt by name) Widget::on_okButton_clicked
src/widget.cpp:25: unused Widget::on_goneButton_clicked
src/widget.cpp:27: kept(extern C entry point) Create
src/widget.h:10: unused Widget::Unused
src/widget.h:11: unused Widget::UnusedInline
src/widget.h:12: test-only Widget::OnlyTests
src/widget.h:13: kept(named in docs) Widget::Documented
src/widget.h:14: kept(interface named in the design) Widget::Designed
src/widget.h:15: undefined Widget::Undefined
src/widget.h:20: kept(virtual) Widget::paintEvent
src/widget.h:21: kept(virtual) Widget::resizeEvent
src/widget.h:22: kept(virtual) Widget::Hook
src/widget.h:24: kept(Qt by name) Widget::on_okButton_clicked
src/widget.h:25: unused Widget::on_goneButton_clicked
src/widget.h:28: unused Widget::NeverEmitted
src/widget.h:37: unused Plain::paintEvent"

found=$("$root/scripts/find-unused" "$tree" --kept --interfaces "$tree/design.md")
if [[ "$found" != "$expected" ]]; then
    echo "scripts/find-unused's findings differ from those expected (- expected, + found);"
    echo "mend the script's rules in scripts/find-unused:"
    diff <(echo "$expected") <(echo "$found") || true
    exit 1
fi

# --check, as the test script runs it: prints only what nothing uses or defines, fails and says
# what to do; then, with those listed in the tree's own allow list (read without being named)
# and the undefined declaration gone, it passes silently.
check() {
    set +e
    checked=$("$root/scripts/find-unused" "$tree" --check "$@" 2>"$tree/check.err")
    status=$?
    set -e
}
check --interfaces "$tree/design.md"
expected_check=$(grep -E ': (unused|undefined) ' <<<"$expected")
if [[ $status != 1 || "$checked" != "$expected_check" ]] ||
    ! grep -q "Remove each unused function.*design.md" "$tree/check.err"; then
    echo "find-unused --check must list only the unused and undefined rows, exit 1 (it gave"
    echo "$status) and say what to do, naming the allow list; mend main() and check() in"
    echo "scripts/find-unused. It printed:"
    echo "$checked"
    cat "$tree/check.err"
    exit 1
fi
mkdir -p "$tree/scripts"
printf '%s\n' 'Kept: `Unused` `UnusedInline` `on_goneButton_clicked` `NeverEmitted`' \
    'and `paintEvent` `Designed`' >"$tree/scripts/find-unused-kept.md"
sed -i '/void Undefined();/d' "$tree/src/widget.h"
check
if [[ $status != 0 || -n "$checked" ]]; then
    echo "find-unused --check must pass silently once each unused function stands in the tree's"
    echo "scripts/find-unused-kept.md; it exited $status with:"
    echo "$checked"
    cat "$tree/check.err"
    exit 1
fi
# A name the list keeps though it is called (or gone) is taken out again: its row would keep a
# later unused function of that name unseen.
printf '%s\n' 'Also: `Used` `Gone`' >>"$tree/scripts/find-unused-kept.md"
check
if [[ $status != 1 ]] || [[ "$checked" != *"no unused function of that name: Gone"* ]] ||
    [[ "$checked" != *"no unused function of that name: Used"* ]] ||
    ! grep -q "take them out of scripts/find-unused-kept.md" "$tree/check.err"; then
    echo "find-unused --check must fail on a listed name the list no longer keeps, naming it;"
    echo "mend check() in scripts/find-unused. It exited $status with:"
    echo "$checked"
    cat "$tree/check.err"
    exit 1
fi
echo "find-unused: every finding as expected"
