// Editing the ST editor control through its keys and commands: typing, undo and redo, overwrite
// mode, read-only lines, the clipboard, go-to, find and replace, and code templates.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_templates.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Puts one editor control into a shown window with the two scroll bars it works with, and gives
// the tests short calls for keys, typing, caret and text. A test builds its own Host, so text,
// caret, undo history and overwrite mode start afresh, while the clipboard and
// editorst::Parameters are shared by the whole process. Columns and lines passed to it count from
// zero.
struct Host
{
    // Held by value and parent of the control and both bars, so destroying the Host deletes them
    // too.
    QWidget frame;
    // Owned by frame through Qt's parent-child rule; never delete it separately.
    QProgramSTEditorCtrl* ctrl;

    // readOnly lists zero-based line indexes: {0, 2} on a three-line text protects the first and
    // the last line. The text goes in last, when the bars are attached and the window has its
    // size.
    explicit Host(const QString& text, const QList<int>& readOnly = {})
    {
        auto* grid = new QGridLayout(&frame);
        ctrl = new QProgramSTEditorCtrl(&frame);
        auto* vertical = new QScrollBar(Qt::Vertical, &frame);
        auto* horizontal = new QScrollBar(Qt::Horizontal, &frame);
        grid->addWidget(ctrl, 0, 0);
        grid->addWidget(vertical, 0, 1);
        grid->addWidget(horizontal, 1, 0);
        // The control does not create its bars: they are assigned from outside, and tests read
        // m_pHScrollBar later to turn a text column into a window position.
        ctrl->m_pVScrollBar = vertical;
        ctrl->m_pHScrollBar = horizontal;
        frame.resize(640, 420);
        frame.show();
        // A window not exposed in time logs a warning and the test goes on; the tests then depend
        // on their own checks.
        if (!QTest::qWaitForWindowExposed(&frame))
            qWarning("the editor's frame was not exposed");
        QList<int> lines = readOnly;
        ctrl->SetText(text, lines);
    }

    // QTest::keyClick delivers press and release straight to the control, so a test using this
    // helper need not give it the focus first.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(ctrl, key, modifiers);
    }
    // Sends one key click per character, so "abc" reaches the control as three separate edits, not
    // as one insertion.
    void Type(const QString& text) { QTest::keyClicks(ctrl, text); }
    // Turns zero-based column and line into GoTo's one-based line and column, in that order: At(4,
    // 1) calls GoTo(2, 5, 0). A failing QVERIFY returns from this helper, not from the test, which
    // is marked failed but still runs on. GoTo clamps a column beyond the line's end, so a test
    // for which the exact column matters has to check the caret itself.
    void At(int column, int line) { QVERIFY(ctrl->GoTo(line + 1, column + 1, 0)); }
    QString Text() { return ctrl->GetText(); }
};

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending runs once per row, fetching the columns by name.
class TestProgramSTEditorEdit : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each data row.
    void init()
    {
        // The parameters live in one process-wide instance, so a value set by one test would still
        // hold in the next; setting it here gives them the same start.
        editorst::Parameters::instance().set<bool>("editor", "mouse-cursor-while-typing:show",
                                                   true);
    }

    // Each typed character is an undo step of its own: "xabc" goes back to "xab" with one Ctrl+Z
    // and to "x" after three.
    void typingIsUndoneCharByCharAndRedoneAgain()
    {
        Host h(QStringLiteral("x"));
        h.At(1, 0);
        h.Type(QStringLiteral("abc"));
        QCOMPARE(h.Text(), QStringLiteral("xabc"));
        QVERIFY(h.ctrl->IsChanged());
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("xab"));
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("x"));
        // With the three characters undone nothing is left, so loading the text through SetText is
        // not an undo step itself.
        QVERIFY(!h.ctrl->CanUndo());
        QVERIFY(h.ctrl->CanRedo());
        h.Key(Qt::Key_Y, Qt::ControlModifier);
        h.Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("xab"));
        // Redo also places the caret, behind the character it brought back: x, a and b put it at
        // column 3.
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(3, 0));
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("xa"));
        // A new edit drops what was undone.
        h.Type(QStringLiteral("q"));
        QVERIFY(!h.ctrl->CanRedo());
        QCOMPARE(h.Text(), QStringLiteral("xaq"));
    }

    // Unlike typed characters, backspaces in a row are merged: three presses turn "abcdef" into
    // "abc" and a single undo returns all three letters. The second round calls Redo and Undo
    // directly, so both the key and the method are exercised.
    void backspacesAreUndoneAndRedoneAsOneStep()
    {
        Host h(QStringLiteral("abcdef"));
        h.At(6, 0);
        h.Key(Qt::Key_Backspace);
        h.Key(Qt::Key_Backspace);
        h.Key(Qt::Key_Backspace);
        QCOMPARE(h.Text(), QStringLiteral("abc"));
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("abcdef"));
        QVERIFY(!h.ctrl->CanUndo());
        h.ctrl->Redo();
        QCOMPARE(h.Text(), QStringLiteral("abc"));
        h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("abcdef"));
    }

    // Splitting and joining are two separate steps that mirror each other, so undo and redo
    // alternate between the same two texts. Undoing the join gives the split text, undoing the
    // split gives the single line again.
    void returnSplitsAndJoinsLines()
    {
        Host h(QStringLiteral("  abcd"));
        h.At(4, 0);
        h.Key(Qt::Key_Return);
        QCOMPARE(h.Text(), QStringLiteral("  ab\ncd"));
        // The new line starts at column 0 although the line that was split begins with two blanks:
        // Return carries no indentation over.
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(0, 1));
        // At column 0 Backspace removes the line break, which makes it the exact reverse of the
        // Return before it.
        h.Key(Qt::Key_Backspace);
        QCOMPARE(h.Text(), QStringLiteral("  abcd"));
        h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("  ab\ncd"));
        h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("  abcd"));
        h.ctrl->Redo();
        QCOMPARE(h.Text(), QStringLiteral("  ab\ncd"));
        h.ctrl->Redo();
        QCOMPARE(h.Text(), QStringLiteral("  abcd"));
    }

    // Tab is stored as blanks, four at column 0 with this setting, and Delete at a line's end
    // pulls the next line up without adding a blank between the two.
    void tabInsertsSpacesAndDeleteJoinsTheNextLine()
    {
        // Set before the control is built. The value goes into the shared parameters and init()
        // does not reset it, so a test that depends on the tab size has to set its own.
        editorst::Parameters::instance().set<int>("editor", "code-tab:size", 4);
        Host h(QStringLiteral("ab\ncd"));
        h.At(0, 0);
        h.Key(Qt::Key_Tab);
        QCOMPARE(h.Text(), QStringLiteral("    ab\ncd"));
        h.Key(Qt::Key_End);
        h.Key(Qt::Key_Delete);
        QCOMPARE(h.Text(), QStringLiteral("    abcd"));
        // At the end of the last line there is nothing to delete.
        h.Key(Qt::Key_End);
        h.Key(Qt::Key_Delete);
        QCOMPARE(h.Text(), QStringLiteral("    abcd"));
        // One undo already brings the line break back, so the Delete that found nothing to remove
        // left no step in the history.
        h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("    ab\ncd"));
    }

    // What keys without a command of their own put into a line: the keypad's Enter breaks it as
    // Return does, and a key whose text is a control character (Shift+Tab's tab, Ctrl-less
    // controls) types nothing, since such a character would stand invisible in the program.
    void keysTypeOnlyWhatCanBeSeen_data()
    {
        // Column names and types must match the QFETCH calls of the test. Key and modifiers travel
        // as plain int and are turned back into Qt types there, and string literals streamed into
        // a row are stored as QString.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QPoint>("caret");
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                                      << "ab\ncd" << QPoint(0, 1);
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "\r"
                                << "ab\ncd" << QPoint(0, 1);
        // The key event carries a tab as its text, yet neither text nor caret may change: "abcd"
        // stays and the caret remains at column 2.
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "\t"
                                   << "abcd" << QPoint(2, 0);
        QTest::newRow("a vertical tab") << int(Qt::Key_Backtab) << 0 << "\v"
                                        << "abcd" << QPoint(2, 0);
        QTest::newRow("a letter") << int(Qt::Key_Q) << 0 << "q"
                                  << "abqcd" << QPoint(3, 0);
    }

    // Key code and event text come separately from the row, so the event is built by hand;
    // QTest::keyClick would derive the text from the key.
    void keysTypeOnlyWhatCanBeSeen()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(QPoint, caret);
        Host h(QStringLiteral("abcd"));
        // Another field to take the focus, were the key to leave the editor.
        QLineEdit other(&h.frame);
        other.show();
        QApplication::setActiveWindow(&h.frame);
        h.ctrl->setFocus();
        // Activating a window and moving the focus can take a few turns of the event loop, which
        // QTRY_VERIFY keeps running while it waits. Without a confirmed focus here the final
        // hasFocus() check would say nothing about the key.
        QTRY_VERIFY(h.ctrl->hasFocus());
        h.At(2, 0);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        // sendEvent returns after the control has handled the key, so the results can be compared
        // at once.
        QApplication::sendEvent(h.ctrl, &press);
        QCOMPARE(h.Text(), result);
        QCOMPARE(h.ctrl->GetCaretPos(), caret);
        // The changed flag has to follow the text exactly: a key that types nothing must not mark
        // the program as changed.
        QCOMPARE(h.ctrl->IsChanged(), result != QStringLiteral("abcd"));
        QVERIFY(h.ctrl->hasFocus());
    }

    // Shift with the arrows grows a selection from the caret once the one before it is gone,
    // and moves a selection at the end where the caret is.
    void shiftArrowsMoveTheSelectionAtTheCaret_data()
    {
        // A key and its modifiers are packed into one int, as Qt keeps the modifier bits apart
        // from the key code; the test separates them again with Qt::KeyboardModifierMask.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected");
        const int shiftRight = int(Qt::Key_Right) | int(Qt::ShiftModifier);
        const int shiftDown = int(Qt::Key_Down) | int(Qt::ShiftModifier);
        const int escape = int(Qt::Key_Escape);
        // The caret starts at column 1. Shift+Right selects "b" and moves it to 2, Escape drops
        // the selection but leaves the caret there, and the next Shift+Right selects "c". An
        // anchor surviving from the first selection would give "bc".
        QTest::newRow("after Escape") << QList<int>{shiftRight, escape, shiftRight} << "c";
        QTest::newRow("after Up on the first line")
            << QList<int>{shiftRight, int(Qt::Key_Up), shiftRight} << "c";
        // The new selection runs from (2, 0) to (2, 1), the same column one line down: "cdef", the
        // line break and "gh".
        QTest::newRow("down after Escape")
            << QList<int>{shiftRight, escape, shiftDown} << "cdef\ngh";
        // Home puts the caret at the very start and Ctrl+A leaves it at that end of the selection.
        // Shift+Right therefore moves the selection's start from column 0 to 1, and just the "a"
        // drops out.
        QTest::newRow("after select all")
            << QList<int>{int(Qt::Key_Home), int(Qt::Key_A) | int(Qt::ControlModifier), shiftRight}
            << "bcdef\nghijkl";
        QTest::newRow("on and on") << QList<int>{shiftRight, shiftRight} << "bc";
    }

    // Plays the row's keys from column 1 of the first line, then deletes, so the selection is
    // checked both as reported and as the edit uses it.
    void shiftArrowsMoveTheSelectionAtTheCaret()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        Host h(QStringLiteral("abcdef\nghijkl"));
        h.At(1, 0);
        for (int key : keys)
            h.Key(Qt::Key(key & ~Qt::KeyboardModifierMask),
                  Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        QCOMPARE(h.ctrl->GetSelText(), selected);
        // What is deleted is what was selected, nothing that was dropped before.
        h.Key(Qt::Key_Backspace);
        // Lengths count a line break as one character: of 13, deleting "c" leaves 12 and deleting
        // "cdef\ngh" leaves 6.
        QCOMPARE(h.Text().size(), QStringLiteral("abcdef\nghijkl").size() - selected.size());
    }

    // In overwrite mode a typed or pasted character takes the place of the one under the caret, so
    // the undo step has to keep the replaced text as well as the new one.
    void overwriteModeReplacesAndUndoRestoresEveryCharacter()
    {
        Host h(QStringLiteral("abc"));
        h.Key(Qt::Key_Insert);
        QVERIFY(h.ctrl->IsOverwriteMode());
        h.At(1, 0);
        h.Type(QStringLiteral("X"));
        QCOMPARE(h.Text(), QStringLiteral("aXc"));
        h.Key(Qt::Key_End);
        h.Type(QStringLiteral("Y"));
        // Typing at the end of the line has nothing to replace: "aXc" becomes "aXcY " with a blank
        // behind the Y, and the caret stands at column 4, before that blank.
        QCOMPARE(h.Text(), QStringLiteral("aXcY "));
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(4, 0));
        h.ctrl->Undo();
        h.ctrl->Undo();
        // Compared trimmed, so blanks at the line's ends do not count, just the three restored
        // letters.
        QCOMPARE(h.Text().trimmed(), QStringLiteral("abc"));

        // A paste over several characters keeps all of them for undo.
        Host p(QStringLiteral("abcdef"));
        // Insert is pressed again because this is a second control with a mode of its own.
        p.Key(Qt::Key_Insert);
        p.At(1, 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
        p.ctrl->Paste();
        // Three pasted characters replace three, "bcd", starting at column 1. The paste is one
        // step, so a single Undo brings "bcd" back.
        QCOMPARE(p.Text(), QStringLiteral("aXYZef"));
        p.ctrl->Undo();
        QCOMPARE(p.Text(), QStringLiteral("abcdef"));
        p.ctrl->Redo();
        QCOMPARE(p.Text(), QStringLiteral("aXYZef"));
    }

    // Follows one history through refused edits, a line opened below the read-only block, and
    // insertions and removals by the owner. The blocks build on one another: text, marks and undo
    // steps left by one are the start of the next, so their order matters.
    void readOnlyLinesRefuseEditsButOpenLinesBeside()
    {
        Host h(QStringLiteral("r0\nr1\nr2\nr3\ne4"), {0, 1, 2, 3});
        h.At(1, 3);
        h.Type(QStringLiteral("z"));
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\ne4"));
        QGuiApplication::clipboard()->setText(QStringLiteral("p"));
        h.ctrl->Paste();
        h.Key(Qt::Key_Tab);
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\ne4"));
        // This line is editable, but Backspace at its start would join it onto the read-only "r3",
        // so it is refused.
        h.At(0, 4);
        h.Key(Qt::Key_Backspace);
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\ne4"));
        // At the end of a read-only line Return opens an empty line below it. The marks stay {0,
        // 1, 2, 3}, so the new line at index 4 is editable and takes the typed "ok".
        h.At(2, 3);
        h.Key(Qt::Key_Return);
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\n\ne4"));
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{0, 1, 2, 3}));
        h.Type(QStringLiteral("ok"));
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\nok\ne4"));
        // The result is a line number counted from one: "r2" has index 2 and is reported as 3.
        // GetReadOnlyIndexes, by contrast, counts from zero.
        QCOMPARE(h.ctrl->GetReadOnlyStringIndex(QStringLiteral("R2"), Qt::CaseInsensitive), 3);

        // The owner's line insertion passes between read-only lines, protected, and so does its
        // forced removal; neither is a step of the engineer's, whose steps stay undoable where
        // they were typed.
        h.ctrl->InsertString(2, QStringLiteral("ins"), true);
        // InsertString also counts from one, so 2 makes "ins" the second line. It becomes
        // read-only itself, and the marks below move down by one, giving five marks instead of
        // four.
        QCOMPARE(h.Text(), QStringLiteral("r0\nins\nr1\nr2\nr3\nok\ne4"));
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(h.ctrl->CanUndo());
        // "ok" was typed at index 4 and now stands at index 5. Undo takes the "k" from the right
        // line, so the stored steps have to move along with the lines inserted above them.
        h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("r0\nins\nr1\nr2\nr3\no\ne4"));
        h.ctrl->Redo();
        QCOMPARE(h.Text(), QStringLiteral("r0\nins\nr1\nr2\nr3\nok\ne4"));
        h.ctrl->DeleteString(2, true);
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\nok\ne4"));
        h.ctrl->DeleteString(6, true);
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\nok\ne4"));
        // The count limits the loop, so an undo that never ran out would fail the comparison below
        // instead of hanging the test.
        for (int i = 0; i < 10 && h.ctrl->CanUndo(); ++i)
            h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\ne4"));
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{0, 1, 2, 3}));

        // A line the owner removes takes the steps typed on it with it, and those before them,
        // which no longer find the text they were made on.
        for (int i = 0; i < 10 && h.ctrl->CanRedo(); ++i)
            h.ctrl->Redo();
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\nok\ne4"));
        h.ctrl->DeleteString(5, true);
        QCOMPARE(h.Text(), QStringLiteral("r0\nr1\nr2\nr3\ne4"));
        QVERIFY(!h.ctrl->CanUndo());
        QVERIFY(!h.ctrl->CanRedo());
    }

    // The body's lines run from index 0 to 4, with the first and the last read-only.
    void theFrameOfReadOnlyLinesKeepsItsShape()
    {
        // A selection that reaches a read-only line is not replaced by Return.
        const QString body = QStringLiteral("Program P\na\nb\nc\nend_program");
        Host h(body, {0, 4});
        h.At(0, 2);
        h.Key(Qt::Key_Down, Qt::ShiftModifier);
        h.Key(Qt::Key_Down, Qt::ShiftModifier);
        h.Key(Qt::Key_Return);
        QCOMPARE(h.Text(), body);
        // Extends the same selection over the whole of end_program, so now it also contains
        // read-only characters.
        h.Key(Qt::Key_End, Qt::ShiftModifier);
        h.Key(Qt::Key_Return);
        QCOMPARE(h.Text(), body);
    }

    // At a bare caret a key beside the frame's read-only lines may open or remove an editable
    // line next to them and changes no read-only line: text typed or pasted at the start of one
    // is refused like anywhere on it. Backspace never joins a read-only line onto the code above
    // it nor removes a read-only line of blanks above the caret: the joined code would take the
    // read-only mark, and undo could give back neither the code nor the mark. Every edit made is
    // undone with the read-only lines where they were.
    void bareCaretKeysBesideReadOnlyLines_data()
    {
        // Each row gives the text and marks before, the caret, one key, and the text and marks
        // expected after it. A refused key is written by repeating the starting text and marks as
        // the result.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("readOnly");
        QTest::addColumn<QPoint>("caret"); // column, line
        QTest::addColumn<int>("key");      // 0: "x" typed, -1: Ctrl+V of "p := 1;"
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("readOnlyAfter");
        const QString frame = QStringLiteral("Program P\nx := 1;\nend_program");
        const QList<int> ends{0, 2};
        QTest::newRow("typed at the start of the header")
            << frame << ends << QPoint(0, 0) << 0 << frame << ends;
        QTest::newRow("pasted at the start of the header")
            << frame << ends << QPoint(0, 0) << -1 << frame << ends;
        QTest::newRow("typed at the start of end_program below code")
            << frame << ends << QPoint(0, 2) << 0 << frame << ends;
        QTest::newRow("pasted at the start of end_program below code")
            << frame << ends << QPoint(0, 2) << -1 << frame << ends;
        // Opening a line above the header is allowed. Both marks move down with their lines, {0,
        // 2} to {1, 3}, and the new first line is editable.
        QTest::newRow("Return at the start of the header")
            << frame << ends << QPoint(0, 0) << int(Qt::Key_Return) << "\n" + frame
            << QList<int>{1, 3};
        // Column 11 is the end of "end_program". The added line lies below both marks, so they
        // stay as they were and the last line is now an editable one.
        QTest::newRow("Return at the end of a read-only last line")
            << frame << ends << QPoint(11, 2) << int(Qt::Key_Return) << frame + "\n"
            << ends;
        // Column 9 is the end of "Program P": the header keeps its mark at 0 and end_program moves
        // from 2 to 3.
        QTest::newRow("Return at the end of the header above code")
            << frame << ends << QPoint(9, 0) << int(Qt::Key_Return)
            << QStringLiteral("Program P\n\nx := 1;\nend_program") << QList<int>{0, 3};
        // The line above holds "x := 1;", so this is a join and is refused, unlike the row further
        // down where the line above is empty and editable.
        QTest::newRow("Backspace joining end_program onto code")
            << QStringLiteral("Program P\n\nx := 1;\nend_program") << QList<int>{0, 3}
            << QPoint(0, 3) << int(Qt::Key_Backspace)
            << QStringLiteral("Program P\n\nx := 1;\nend_program") << QList<int>{0, 3};
        const QString function = QStringLiteral("FUNCTION F\nEND_FUNCTION\nProgram P\nend_program");
        QTest::newRow("Backspace joining the header onto a function above it")
            << function << QList<int>{2, 3} << QPoint(0, 2) << int(Qt::Key_Backspace) << function
            << QList<int>{2, 3};
        QTest::newRow("typed at the start of a declaration below the header")
            << QStringLiteral("Program P\nvar_input a:INT:=0; end_var\n\nend_program")
            << QList<int>{0, 1, 3} << QPoint(0, 1) << 0
            << QStringLiteral("Program P\nvar_input a:INT:=0; end_var\n\nend_program")
            << QList<int>{0, 1, 3};
        // The empty line carries no text and no mark, so removing it loses nothing: end_program
        // moves up from index 3 to 2 and keeps its mark.
        QTest::newRow("Backspace removing an empty line above end_program")
            << QStringLiteral("Program P\nx := 1;\n\nend_program") << QList<int>{0, 3}
            << QPoint(0, 3) << int(Qt::Key_Backspace) << frame << ends;
        QTest::newRow("Backspace into a read-only line of blanks")
            << QStringLiteral("Program P\n   \nx := 1;\nend_program") << QList<int>{0, 1, 3}
            << QPoint(0, 2) << int(Qt::Key_Backspace)
            << QStringLiteral("Program P\n   \nx := 1;\nend_program") << QList<int>{0, 1, 3};
    }

    // Runs one key on the row's text, checks text, marks and history, then presses Ctrl+Z and
    // expects the start again. For a refused key that last part shows that Ctrl+Z has nothing to
    // take back.
    void bareCaretKeysBesideReadOnlyLines()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, readOnly);
        QFETCH(QPoint, caret);
        QFETCH(int, key);
        QFETCH(QString, after);
        QFETCH(QList<int>, readOnlyAfter);
        Host h(text, readOnly);
        h.At(caret.x(), caret.y());
        // GoTo clamps a column that is too large, so a mistyped row would otherwise test another
        // position without notice.
        QCOMPARE(h.ctrl->GetCaretPos(), caret);
        QGuiApplication::clipboard()->setText(QStringLiteral("p := 1;"));
        if (key == 0)
            h.Type(QStringLiteral("x"));
        else if (key == -1)
            h.Key(Qt::Key_V, Qt::ControlModifier);
        else
            h.Key(Qt::Key(key));
        QCOMPARE(h.Text(), after);
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), readOnlyAfter);
        // The history must hold a step exactly when the text was changed; a refused key may not
        // leave an empty one.
        QCOMPARE(h.ctrl->CanUndo(), after != text);
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), text);
        // Undo has to restore the marks as well as the text: after Return at the header's start
        // they go from {1, 3} back to {0, 2}.
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), readOnly);
    }

    // No key changes a selection that reaches read-only lines, whatever it holds of the other
    // lines: the text, its read-only lines, the selection and the history stay as they were.
    // Ctrl+X still copies the selection. Return and Backspace keep their grants beside read-only
    // lines at a bare caret only: over a selection the edit would take read-only lines, or their
    // marks, with it, or leave an undo step that could not pass the guard again (the selection
    // up to the header's start).
    void keysOverASelectionThatReachesReadOnlyLinesChangeNothing_data()
    {
        // A selection is described by its start and the Shift+arrow presses that follow, first
        // vertical and then horizontal, so it is made with the keyboard and the caret ends up at
        // its moving end.
        QTest::addColumn<QPoint>("from");   // column, line; (-1, -1): Ctrl+A
        QTest::addColumn<int>("linesDown"); // negative: up
        QTest::addColumn<int>("across");    // columns then, negative: left
        QTest::addColumn<int>("key");       // 0: "z" typed, -1: Ctrl+V, -2: Ctrl+X
        // A local type for the table below; name becomes the first half of the row's title.
        struct Selection
        {
            const char* name;
            QPoint from;
            int linesDown;
            int across;
        };
        const Selection selections[] = {
            {"Ctrl+A", {-1, -1}, 0, 0},
            {"from inside the body into end_program", {2, 5}, 2, 1},
            {"from the header into the body", {3, 3}, 2, 1},
            {"read-only lines only", {0, 3}, 1, 1},
            {"from the body up into the declarations", {3, 5}, -1, -1},
            {"from the function up to the header's start", {0, 1}, 2, 0},
        };
        // Qt's key codes are positive, so 0, -1 and -2 are free to stand for typing, pasting and
        // cutting.
        const QPair<const char*, int> keys[] = {
            {"Delete", Qt::Key_Delete},
            {"Backspace", Qt::Key_Backspace},
            {"typed", 0},
            {"Ctrl+V", -1},
            {"Ctrl+X", -2},
            {"Tab", Qt::Key_Tab},
            {"Return", Qt::Key_Return},
        };
        // Every selection is combined with every key, 6 by 7, which gives 42 rows with titles such
        // as "Ctrl+A, Delete".
        for (const Selection& selection : selections)
            for (const auto& key : keys)
                QTest::addRow("%s, %s", selection.name, key.first)
                    << selection.from << selection.linesDown << selection.across << key.second;
    }

    // Makes the selection, remembers it together with the caret, sends one key and compares
    // everything with the state before.
    void keysOverASelectionThatReachesReadOnlyLinesChangeNothing()
    {
        QFETCH(QPoint, from);
        QFETCH(int, linesDown);
        QFETCH(int, across);
        QFETCH(int, key);
        const QString text = QStringLiteral("FUNCTION F\nx;\nEND_FUNCTION\nProgram P\n"
                                            "var_input a:INT:=0; end_var\nb := a;\nc := 1;\n"
                                            "end_program");
        Host h(text, {3, 4, 7});
        // A negative line is no position but the sign for selecting with Ctrl+A.
        if (from.y() < 0) {
            h.Key(Qt::Key_A, Qt::ControlModifier);
        } else {
            h.At(from.x(), from.y());
            for (int i = 0; i < qAbs(linesDown); ++i)
                h.Key(linesDown > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
            for (int i = 0; i < qAbs(across); ++i)
                h.Key(across > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        }
        const QString selected = h.ctrl->GetSelectedText();
        // With nothing selected the keys would act at a bare caret, where other rules hold, and
        // the row would prove nothing about selections.
        QVERIFY(!selected.isEmpty());
        const QPoint caret = h.ctrl->GetCaretPos();
        // Known content put there beforehand shows which keys write to the clipboard, and gives
        // Ctrl+V two lines to paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("q\r\nr"));
        if (key == 0)
            h.Type(QStringLiteral("z"));
        else if (key == -1)
            h.Key(Qt::Key_V, Qt::ControlModifier);
        else if (key == -2)
            h.Key(Qt::Key_X, Qt::ControlModifier);
        else
            h.Key(Qt::Key(key));
        QCOMPARE(h.Text(), text);
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{3, 4, 7}));
        QCOMPARE(h.ctrl->GetSelectedText(), selected);
        QCOMPARE(h.ctrl->GetCaretPos(), caret);
        QVERIFY(!h.ctrl->CanUndo());
        QVERIFY(!h.ctrl->IsChanged());
        // Ctrl+X replaces the clipboard with the selection, its line breaks turned into CR LF; the
        // other keys leave the content set above. The selection is copied first because
        // QString::replace changes the string it is called on.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 key == -2 ? QString(selected).replace("\n", "\r\n") : QStringLiteral("q\r\nr"));
    }

    // A selection of editable lines whose caret stands at the start of the line below a
    // read-only one reaches that line for Backspace, which is refused; Delete takes it.
    void backspaceOverASelectionStartingBelowAReadOnlyLineIsRefused()
    {
        const QString text = QStringLiteral("Program P\nvar_input a:INT:=0; end_var\nb := a;\n"
                                            "c := 1;\nend_program");
        Host h(text, {0, 1, 4});
        h.At(1, 3);
        h.Key(Qt::Key_Up, Qt::ShiftModifier);
        h.Key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(0, 2));
        QCOMPARE(h.ctrl->GetSelectedText(), QStringLiteral("b := a;\nc"));
        h.Key(Qt::Key_Backspace);
        QCOMPARE(h.Text(), text);
        QVERIFY(!h.ctrl->CanUndo());
        // The refused Backspace left the selection standing, so Delete works on the same text. It
        // removes "b := a;", the line break and "c", leaving " := 1;", and end_program moves from
        // index 4 to 3.
        h.Key(Qt::Key_Delete);
        QCOMPARE(h.Text(),
                 QStringLiteral("Program P\nvar_input a:INT:=0; end_var\n := 1;\nend_program"));
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{0, 1, 3}));
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), text);
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{0, 1, 4}));
    }

    // Inside the editor lines are separated by "\n", on the clipboard by "\r\n"; the conversion
    // happens in both directions.
    void clipboardUsesCrLf()
    {
        Host h(QStringLiteral("ab\ncd"));
        h.ctrl->SelectAll();
        h.ctrl->Copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\r\ncd"));
        h.ctrl->Cut();
        QCOMPARE(h.Text(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny\rz"));
        h.ctrl->Paste();
        // Just the pair "\r\n" turns into a line break. The lone "\r" stays as a character inside
        // the second line, so the text has two lines, not three.
        QCOMPARE(h.Text(), QStringLiteral("x\ny\rz"));
        // Cut and paste are one step each: the first Undo removes the pasted text, the second
        // returns what was cut.
        h.ctrl->Undo();
        h.ctrl->Undo();
        QCOMPARE(h.Text(), QStringLiteral("ab\ncd"));
    }

    // A bookmark belongs to its line, not to a number: an edit above moves it, and undoing that
    // edit moves it back.
    void bookmarksFollowTheirLines()
    {
        Host h(QStringLiteral("a\nb\nc"));
        // Counts lines from zero, so this marks "c". The Return at the start of the text then
        // pushes it from 2 to 3.
        h.ctrl->AddBookmark(2);
        h.At(0, 0);
        h.Key(Qt::Key_Return);
        QCOMPARE(h.ctrl->GetBookmark(0), 3);
        h.ctrl->Undo();
        QCOMPARE(h.ctrl->GetBookmark(0), 2);
        h.Key(Qt::Key_B, Qt::ControlModifier);
        h.Key(Qt::Key_N);
        QCOMPARE(h.ctrl->GetCaretPos().y(), 2);
        h.Key(Qt::Key_B, Qt::ControlModifier);
        h.Key(Qt::Key_B);
        QVERIFY(!h.ctrl->IsBookmarks());
    }

    void aPendingChordSurvivesEscapeAndTheMenuNeedsAText()
    {
        Host h(QStringLiteral("a\nb\nc"));
        h.ctrl->AddBookmark(2);
        // The arguments are start, end and caret, here with the caret at the end of the selected
        // "a".
        h.ctrl->SafeSetSelection(QPoint(0, 0), QPoint(1, 0), QPoint(1, 0));
        h.Key(Qt::Key_B, Qt::ControlModifier);
        h.Key(Qt::Key_Escape);
        QVERIFY(h.ctrl->IsSelEmpty());
        // Escape cleared the selection but did not end the command begun with Ctrl+B, so N still
        // jumps to the bookmark instead of being typed.
        h.Key(Qt::Key_N);
        QCOMPARE(h.ctrl->GetCaretPos().y(), 2);
        QCOMPARE(h.Text(), QStringLiteral("a\nb\nc"));
        // Redo with nothing undone changes nothing.
        h.Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("a\nb\nc"));

        // After this call the control has no text to edit and typing is ignored, which differs
        // from a control given an empty text: that one opens its first line on the first key.
        h.ctrl->ClearStrings();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                h.ctrl->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(h.ctrl, &event);
        // findChildren sees a menu whose parent is the control or lies below it, so an empty list
        // means none was created there.
        QVERIFY(h.ctrl->findChildren<QMenu*>().isEmpty());
        // Keys on a control without a text change nothing.
        h.Type(QStringLiteral("x"));
        QCOMPARE(h.Text(), QString());
    }

    // Lines and columns count from one here and the text has three lines. A rejected position
    // returns false and leaves the caret at (0, 0).
    void goToChecksItsRange_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QPoint>("caret");
        QTest::newRow("line 0") << 0 << 1 << 0 << false << QPoint(0, 0);
        QTest::newRow("column 0") << 1 << 0 << 0 << false << QPoint(0, 0);
        QTest::newRow("past the end") << 4 << 1 << 0 << false << QPoint(0, 0);
        QTest::newRow("plain") << 2 << 3 << 0 << true << QPoint(2, 1);
        QTest::newRow("clamped column") << 3 << 50 << 0 << true << QPoint(1, 2);
        QTest::newRow("keep line") << 3 << 2 << int(gtKeepLine) << true << QPoint(1, 0);
    }

    void goToChecksItsRange()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, flags);
        QFETCH(bool, moved);
        QFETCH(QPoint, caret);
        Host h(QStringLiteral("abc\ndefg\nh"));
        QCOMPARE(h.ctrl->GoTo(line, column, static_cast<unsigned short>(flags)), moved);
        QCOMPARE(h.ctrl->GetCaretPos(), caret);
    }

    // Find selects the hit and returns 0. Negative results tell why nothing was found: -5 when no
    // hit is left, -1 for an empty search text, -2 for a search in the selection when there is
    // none.
    void findHonoursCaseWordsAndWraps()
    {
        Host h(QStringLiteral("xab ab\nab_c AB\nAb"));
        // The "ab" inside "xab" is no whole word, so the first hit is at column 4. On the next
        // line "ab_c" is passed over as well, since the underscore counts as part of a word, and
        // "AB" at column 5 matches because case is ignored.
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfWholeWord), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(4, 0));
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfWholeWord), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(5, 1));
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfWholeWord), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(0, 2));
        // Past the last hit the search reports -5 once instead of jumping silently; the call after
        // it starts over from the top.
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfWholeWord), -5);
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfWholeWord), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(4, 0));

        QCOMPARE(h.ctrl->Find(QStringLiteral("Ab"), sfMatchCase), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(0, 2));
        QCOMPARE(h.ctrl->Find(QStringLiteral(""), 0), -1);
        // Going to a position drops the selection the last hit left, so the search in a selection
        // has none to work on.
        h.At(0, 0);
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfInSelection), -2);
        // Backward from a hit finds the one before it.
        h.At(6, 0);
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfBackward), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(4, 0));
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfBackward), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(1, 0));
    }

    void findInCollapsedSectionsOnlyWhenAsked()
    {
        Host h(QStringLiteral("IF a THEN\n    x := 1;\nEND_IF;\ny"));
        ZMST_Section* section = h.ctrl->GetDisplayStrings()->GetSection(1);
        // The root section would mean that the line has no block of its own to collapse, and the
        // rest would test nothing.
        QVERIFY(section && section != h.ctrl->GetSections()->GetRootSection());
        h.ctrl->GetSections()->Collapse(h.ctrl->GetDisplayStrings(), section, false);
        h.ctrl->SectionCollapsed(section);
        QCOMPARE(h.ctrl->GetDisplayStrings()->GetVisibleIndex(1), -1);
        QCOMPARE(h.ctrl->Find(QStringLiteral("x"), 0), -5);
        QCOMPARE(h.ctrl->Find(QStringLiteral("x"), sfInCollapsed), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(4, 1));
        // A hit in a collapsed block opens it, so the selected text can be seen.
        QVERIFY(h.ctrl->GetDisplayStrings()->GetVisibleIndex(1) >= 0);
    }

    // A hit replaces the selection, so the control has to remember the original range between
    // calls to stay inside it.
    void findInSelectionStaysInside()
    {
        Host h(QStringLiteral("ab\nab ab\nab\nab"));
        h.ctrl->SafeSetSelection(QPoint(1, 1), QPoint(2, 2), QPoint(2, 2));
        // The range runs from (1, 1) to (2, 2). The "ab" at (0, 1) begins before it and is
        // skipped, leaving the hits at (3, 1) and (0, 2); the second ends exactly at the range's
        // end and still counts.
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfInSelection), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(3, 1));
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfInSelection), 0);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(0, 2));
        // When the range is used up the result is -4 rather than -5, and the original selection is
        // put back.
        QCOMPARE(h.ctrl->Find(QStringLiteral("ab"), sfInSelection), -4);
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(1, 1));
        QCOMPARE(h.ctrl->GetSelEnd(), QPoint(2, 2));
    }

    // Compares the three ways to replace on a text whose middle line is read-only; each starts
    // from what the one before it left.
    void replaceSkipsReadOnlyLinesUnlessAsked()
    {
        Host h(QStringLiteral("x := x;\nx\nxx"), {1});
        // The first call just finds and selects the hit, returning 0 with the text unchanged. The
        // second replaces the selected hit and returns -1.
        QCOMPARE(h.ctrl->Replace(QStringLiteral("x"), QStringLiteral("y"), 0), 0);
        QCOMPARE(h.Text(), QStringLiteral("x := x;\nx\nxx"));
        QCOMPARE(h.ctrl->Replace(QStringLiteral("x"), QStringLiteral("y"), 0), -1);
        QCOMPARE(h.Text(), QStringLiteral("y := x;\nx\nxx"));
        // Replacing by a longer text ends and never touches what it inserted.
        QCOMPARE(h.ctrl->ReplaceAll(QStringLiteral("x"), QStringLiteral("xx"), sfFromStart, false),
                 3);
        // Three hits: the one left in the first line and two in the last. The read-only "x"
        // between them is not counted and not changed.
        QCOMPARE(h.Text(), QStringLiteral("y := xx;\nx\nxxxx"));
        QVERIFY(h.ctrl->CanUndo());
        QCOMPARE(
            h.ctrl->ReplaceReadOnly(QStringLiteral("x"), QStringLiteral("z"), sfFromStart, true),
            7);
        QCOMPARE(h.Text(), QStringLiteral("y := zz;\nz\nzzzz"));
        // ReplaceReadOnly also changes the protected line, 2 + 1 + 4 = 7 hits, and leaves nothing
        // to undo, although there were steps before it.
        QVERIFY(!h.ctrl->CanUndo());
        QCOMPARE(h.ctrl->ReplaceAll(QStringLiteral("q"), QStringLiteral("w"), 0, false), -5);
    }

    // Types a blank, then runs two replace-alls, so the history holds three steps of different
    // sizes: one character, four hits and one hit.
    void replaceAllIsOneUndoStep()
    {
        Host h(QStringLiteral("a := b;\nb := b + 1;\nc := b;"));
        // Column 7 is the end of "c := b;", so the blank goes behind the last statement, where
        // neither replacement touches it.
        h.At(7, 2);
        h.Type(QStringLiteral(" "));
        QCOMPARE(
            h.ctrl->ReplaceAll(QStringLiteral("b"), QStringLiteral("speed"), sfFromStart, false),
            4);
        QCOMPARE(h.ctrl->ReplaceAll(QStringLiteral("a"), QStringLiteral("x"), sfFromStart, false),
                 1);
        const QString replaced = QStringLiteral("x := speed;\nspeed := speed + 1;\nc := speed; ");
        QCOMPARE(h.Text(), replaced);
        // Each replace-all goes back whole, and the typed blank before them stays.
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("a := speed;\nspeed := speed + 1;\nc := speed; "));
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), QStringLiteral("a := b;\nb := b + 1;\nc := b; "));
        QVERIFY(h.ctrl->CanUndo());
        h.Key(Qt::Key_Y, Qt::ControlModifier);
        h.Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(h.Text(), replaced);
        QVERIFY(!h.ctrl->CanRedo());
    }

    // However many hits a replace-all has, it is one step of the history's limit of 200: undone
    // and redone whole, also once the history is full of typing, with the typing behind it
    // kept to the limit.
    void replaceAllOfAThousandHitsIsOneStepOfTheLimit_data()
    {
        // The limit of 200 holds the replace-all and the latest 199 typed characters. Of 250 typed
        // ones 250 - 199 = 51 can no longer be undone and stay in the text.
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("typedLeft");
        QTest::newRow("nothing typed before") << 0 << 0;
        QTest::newRow("history full of typing") << 250 << 51;
    }
    void replaceAllOfAThousandHitsIsOneStepOfTheLimit()
    {
        QFETCH(int, typed);
        QFETCH(int, typedLeft);
        // Two hits on each of 500 lines make 1000. Neither the tail "z" nor the typed "q" contains
        // the searched letter, so the typing is left alone.
        const QString lines = QStringLiteral("a := a;\n").repeated(500);
        const QString replacedLines = QStringLiteral("speed := speed;\n").repeated(500);
        const QString tail = QStringLiteral("z");
        Host h(lines + tail);
        // Index 500 is the line after the 500 repeated ones, and column 1 is behind its "z".
        h.At(1, 500);
        h.Type(QStringLiteral("q").repeated(typed));
        const QString before = lines + tail + QStringLiteral("q").repeated(typed);
        QCOMPARE(h.Text(), before);
        QCOMPARE(
            h.ctrl->ReplaceAll(QStringLiteral("a"), QStringLiteral("speed"), sfFromStart, false),
            1000);
        const QString after = replacedLines + tail + QStringLiteral("q").repeated(typed);
        QCOMPARE(h.Text(), after);
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), before);
        h.Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(h.Text(), after);
        QVERIFY(!h.ctrl->CanRedo());
        h.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Text(), before);
        // The typing is undone key by key up to the limit, which the replace-all took one of.
        for (int i = typed; i > typedLeft; --i)
            h.Key(Qt::Key_Z, Qt::ControlModifier);
        // The replace-all is already undone at this point, so the loop takes back just typing: 199
        // keys in the full case, none when nothing was typed.
        QCOMPARE(h.Text(), lines + tail + QStringLiteral("q").repeated(typedLeft));
        QVERIFY(!h.ctrl->CanUndo());
    }

    // The return value counts hits, the bookmarks count lines: "b a a" has two hits but gets one
    // bookmark, so four hits give three.
    void findAndBookmarkMarksEveryHitLine()
    {
        Host h(QStringLiteral("a\nb a a\nc\na"));
        QCOMPARE(h.ctrl->FindAndBookmark(QStringLiteral("a"), 0), 4);
        QCOMPARE(h.ctrl->GetBookmarksCount(), 3);
    }

    // Names are read from the read-only declarations; "speed" and "out" are reported, "x" behind
    // the upper-case VAR_INPUT is not in the list.
    void readOnlyNamesAndRename()
    {
        Host h(QStringLiteral("program Main\nvar_input speed : REAL;\nVAR_INPUT x : INT;\n"
                              "var_output out : BOOL;\nbody"),
               {0, 1, 2, 3});
        QCOMPARE(h.ctrl->GetReadOnlyVarNames(), (QList<QString>{"speed", "out"}));
        h.ctrl->ChangeProgramName(QStringLiteral("My Unit"));
        // The blank in the new name becomes an underscore, and the word "program" keeps the
        // spelling it had.
        QCOMPARE(h.ctrl->GetText().section('\n', 0, 0), QStringLiteral("program My_Unit"));
        // The header is the read-only line, not a comment of a function written above it.
        Host above(QStringLiteral("(* for the program below *)\nProgram Main\n\nend_program"),
                   {1, 3});
        above.ctrl->ChangeProgramName(QStringLiteral("Pump"));
        QCOMPARE(above.Text(),
                 QStringLiteral("(* for the program below *)\nProgram Pump\n\nend_program"));
    }

    // Renaming the program rewrites its header and nothing else: the old header's words met in a
    // string, a comment or a longer name are the engineer's text.
    void renamingTheProgramChangesOnlyItsHeader_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("a string") << "s := 'see program mainly';";
        QTest::newRow("a line comment") << "x := 1; // PROGRAM Main";
        QTest::newRow("a block comment") << "(* program main *)";
        QTest::newRow("the header's text again") << "(*\nPROGRAM Main\n*)";
    }

    // Places each body between a read-only header and a read-only end line and renames the program
    // while the caret is in the body.
    void renamingTheProgramChangesOnlyItsHeader()
    {
        QFETCH(QString, body);
        // The end line's index depends on the body: it is 2 for a body of one line and 4 for the
        // comment of three lines.
        const int bodyLines = body.count('\n') + 1;
        Host h(QStringLiteral("PROGRAM Main\n%1\nEND_PROGRAM").arg(body), {0, bodyLines + 1});
        h.At(2, 1);
        h.ctrl->ChangeProgramName(QStringLiteral("B"));
        QCOMPARE(h.Text(), QStringLiteral("PROGRAM B\n%1\nEND_PROGRAM").arg(body));
        QCOMPARE(h.ctrl->GetReadOnlyIndexes(), (QList<int>{0, bodyLines + 1}));
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(2, 1));
        // Renaming leaves no step, so the user's undo cannot bring the old name back.
        QVERIFY(!h.ctrl->CanUndo());
    }

    // Writes template files into a temporary directory, which is removed with its content when dir
    // goes out of scope, and checks how the list reads them and how the editor inserts an entry.
    void templatesAreReadSortedAndInserted()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("codetemplates.st"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<templates>\n"
                   "\t<template name=\"beta\" description=\"b\" text=\"B\"/>\n"
                   "\t<template name=\"\" description=\"none\" text=\"N\"/>\n"
                   "\t<template name=\"IF\" description=\"condition\" "
                   "text=\"IF | THEN;r;END_IF;\"/>\n"
                   "\t<template name=\"alpha\" description=\"a\" text=\"A\"/>\n</templates>\n");
        // Closing flushes the written text to disk; the list opens the file by name and needs it
        // complete.
        file.close();
        ZMCodeTemlatesFrame frame(file.fileName(), nullptr);
        // Four templates are in the file, but the one with the empty name is left out.
        QCOMPARE(frame.count(), 3);
        // Upper case sorts before lower case, so "IF" comes ahead of "alpha" and "beta".
        QCOMPARE(frame.item(0)->text(), QStringLiteral("IF   (condition)"));
        QCOMPARE(frame.item(1)->text(), QStringLiteral("alpha   (a)"));
        // Typing in the list searches it: "ET" finds "beta", ignoring case and not just at the
        // start of a name.
        QTest::keyClicks(&frame, QStringLiteral("ET"));
        QCOMPARE(frame.currentRow(), 2);

        Host h(QStringLiteral("\nend"));
        // The root path is passed with backslashes, and the path that comes back has forward
        // slashes again.
        h.ctrl->SetRootPath(dir.path().replace('/', '\\'));
        QCOMPARE(h.ctrl->GetTemplatesPath(), file.fileName());
        h.At(0, 0);
        h.ctrl->InsertTemplate(frame.item(0)->data(Qt::UserRole).toString());
        // In a template ";r;" stands for a line break and "|" for the place of the caret. "IF |
        // THEN;r;END_IF;" becomes two lines, the bar is gone, and the caret is at column 3, where
        // it stood.
        QCOMPARE(h.Text(), QStringLiteral("IF  THEN\nEND_IF;\nend"));
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(3, 0));

        // On a read-only line nothing goes in and the caret stays where it was.
        Host ro(QStringLiteral("keep this\nfree"), {0});
        ro.At(9, 0);
        ro.ctrl->InsertTemplate(QStringLiteral("IF | THEN"));
        QCOMPARE(ro.Text(), QStringLiteral("keep this\nfree"));
        QCOMPARE(ro.ctrl->GetCaretPos(), QPoint(9, 0));

        QFile broken(dir.filePath("broken.st"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The XML stops in the middle of an attribute; the list stays empty instead of failing.
        broken.write("<templates><template name=");
        broken.close();
        ZMCodeTemlatesFrame empty(broken.fileName(), nullptr);
        QCOMPARE(empty.count(), 0);

        // A file nested deeper than any templates document, and a pipe planted at the name,
        // show no templates: neither takes the editor down nor waits for a writer.
        QFile deep(dir.filePath("deep.st"));
        QVERIFY(deep.open(QIODevice::WriteOnly));
        deep.write("<templates>" + QByteArray("<a>").repeated(10000) +
                   QByteArray("</a>").repeated(10000) + "</templates>");
        deep.close();
        ZMCodeTemlatesFrame deepFrame(deep.fileName(), nullptr);
        QCOMPARE(deepFrame.count(), 0);
        const QString pipe = dir.filePath("pipe.st");
        // Opening a named pipe for reading normally blocks until something opens it for writing,
        // and nothing does here, so a list that simply opened it would hang the test. mkfifo is a
        // POSIX call.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ZMCodeTemlatesFrame pipeFrame(pipe, nullptr);
        QCOMPARE(pipeFrame.count(), 0);
    }

    // The popup is a child of the control, so it is found there, and Escape is sent to it and not
    // to the editor. m_bPopupShown has to follow in both directions.
    void ctrlJOpensThePopupAndEscapeClosesIt()
    {
        Host h(QStringLiteral("abc"));
        h.Key(Qt::Key_J, Qt::ControlModifier);
        QVERIFY(h.ctrl->m_bPopupShown);
        auto* popup = h.ctrl->findChild<ZMCodeTemlatesFrame*>();
        QVERIFY(popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!h.ctrl->m_bPopupShown);
        QCOMPARE(h.Text(), QStringLiteral("abc"));
    }

    // Covers the remembered column, Home, moving across line ends, and selecting with Shift.
    void navigationKeepsColumnAndSmartHome()
    {
        Host h(QStringLiteral("0123456789abcd\nxyz\n0123456789abcdefgh\n    IF a THEN"));
        h.At(12, 0);
        // "xyz" is too short for column 12, so the caret goes to 3, but the wanted column is kept
        // and the next Down returns to 12. Right makes 13 the new wanted column.
        h.Key(Qt::Key_Down);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(3, 1));
        h.Key(Qt::Key_Down);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(12, 2));
        h.Key(Qt::Key_Right);
        h.Key(Qt::Key_Down);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(13, 3));
        // Home alternates between the first character that is not a blank, column 4, and column 0.
        h.At(9, 3);
        h.Key(Qt::Key_Home);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(4, 3));
        h.Key(Qt::Key_Home);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(0, 3));
        h.Key(Qt::Key_Home);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(4, 3));
        h.At(0, 1);
        h.Key(Qt::Key_Left);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(14, 0));
        h.Key(Qt::Key_Right);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(0, 1));
        h.At(5, 2);
        h.Key(Qt::Key_Down, Qt::ShiftModifier);
        h.Key(Qt::Key_Up, Qt::ShiftModifier);
        h.Key(Qt::Key_Up, Qt::ShiftModifier);
        // Down and Up cancel out and the second Up reaches the line above. With Shift the column
        // is not reduced to the line's length: the start is column 5 on "xyz", which has three
        // characters.
        QCOMPARE(h.ctrl->GetSelStart(), QPoint(5, 1));
        QCOMPARE(h.ctrl->GetSelEnd(), QPoint(5, 2));
    }

    // Ctrl+Right stops at the start of the next word, columns 6 and 11. Ctrl+Left stops on the
    // blank in front of the word it passes, columns 10 and 5, and from the first word goes to the
    // end of the line above.
    void wordJumps()
    {
        Host h(QStringLiteral("x\nalpha beta gamma"));
        h.At(0, 1);
        h.Key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(6, 1));
        h.Key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(11, 1));
        h.Key(Qt::Key_End);
        h.Key(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(10, 1));
        h.Key(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(5, 1));
        h.Key(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(1, 0));
    }

    // On a line far longer than the window a click lands on the column whose glyphs are drawn
    // under the mouse, and what is typed goes there, at every column of the line.
    void ctrlLeftWalksBackThroughCodeWithoutBlanks()
    {
        // Without blanks each name and operator is a stop of its own. ":=" is taken as one, so the
        // caret goes from 3 straight to 1 and never between its two characters.
        Host h(QStringLiteral("a:=b+c;"));
        h.At(7, 0);
        QList<int> stops;
        for (int i = 0; i < 5; ++i) {
            h.Key(Qt::Key_Left, Qt::ControlModifier);
            stops << h.ctrl->GetCaretPos().x();
        }
        QCOMPARE(stops, (QList<int>{6, 5, 4, 3, 1}));
    }

    void aClickOnALongLinePlacesTheCaretUnderTheMouse_data()
    {
        // The line has 1500 characters, so 1499 is in front of the last one and 1500 is the end,
        // where the caret stands behind all text.
        QTest::addColumn<int>("column");
        QTest::newRow("near the start") << 7;
        QTest::newRow("one before the thousandth and twenty-third") << 1021;
        QTest::newRow("the thousandth and twenty-third") << 1022;
        QTest::newRow("past it") << 1023;
        QTest::newRow("far past it") << 1317;
        QTest::newRow("the last character") << 1499;
        QTest::newRow("the end of the line") << 1500;
    }

    // Computes where the column is drawn, clicks there, and types a letter to show that the caret
    // shown and the place of insertion agree.
    void aClickOnALongLinePlacesTheCaretUnderTheMouse()
    {
        QFETCH(int, column);
        QString line;
        while (line.size() < 1500)
            line += QStringLiteral("abc de ");
        line.truncate(1500);
        Host h(line);
        // Besides placing the caret this scrolls the column into view; the bar's value read below
        // depends on it.
        h.At(column, 0);
        const QFontMetrics font(editorst::Parameters::instance().getFont());
        int left = 0;
        // Widths are added up character by character; measuring the string as a whole could give
        // another sum through kerning or rounding.
        for (int i = 0; i < column; ++i)
            left += font.horizontalAdvance(line.at(i));
        // Window position is the text area's left edge plus the text width before the column, less
        // what is scrolled away. The extra quarter of a character's width keeps the click in the
        // left part of the glyph, so the caret goes in front of it, not behind.
        const int x = h.ctrl->GetDrawRect(-1, gdrText).left() + left -
                      h.ctrl->m_pHScrollBar->value() + font.horizontalAdvance(QLatin1Char('a')) / 4;
        QVERIFY2(x < h.ctrl->width(), "the column is scrolled into the window");
        QTest::mouseClick(h.ctrl, Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, h.ctrl->GetDrawRect(0, gdrLineText).center().y()));
        QCOMPARE(h.ctrl->GetCaretPos(), QPoint(column, 0));
        h.Type(QStringLiteral("Z"));
        QCOMPARE(h.Text(), QString(line).insert(column, QLatin1Char('Z')));
    }

    void editingAnEmptyTextOpensItsFirstLine()
    {
        // The braces matter: with round brackets the line would declare a function named h instead
        // of creating a Host.
        Host h{QString()};
        h.Type(QStringLiteral("ab"));
        QCOMPARE(h.Text(), QStringLiteral("ab"));
        h.Key(Qt::Key_Return);
        h.Type(QStringLiteral("c"));
        QCOMPARE(h.Text(), QStringLiteral("ab\nc"));
    }
};

// Supplies main(), with a QApplication as the widgets need, and runs the slots of the class. The
// generated moc file has to be included below because the class with Q_OBJECT is declared in a
// source file, not in a header.
QTEST_MAIN(TestProgramSTEditorEdit)
#include "tst_qzm_programsteditorctrl_edit.moc"
