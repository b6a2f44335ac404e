// The ST program tab's variables panels beside what the engineer typed, driven with keys and clicks
// as the engineer drives them: an Add of a name that only a comment or a function above the header
// names, an Edit of a variable (a new value or name, a name the text declares itself, a line
// changed in the text by a replace), a Delete of variables whose lines hold what the engineer
// wrote, and a rename of the program with its tab open and closed. Whatever the command, every line
// the engineer typed stays as typed, and their steps stay undoable.

#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/zm_ide/editors/program_st/zm_program_st_tab_test.h"
#include "tests/zm_ide/editors/program_st/zm_program_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editors/program_st/zm_program_st_compile.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_tab_panel_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget_item.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

using Variable = ZMCoreProgramSTElement_Variable;

// verifyPanelAgrees and verifyBuilds, the test ending at the first failure.
#define AGREES(...)                                                                                \
    do {                                                                                           \
        verifyPanelAgrees(__VA_ARGS__);                                                            \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)
#define BUILDS(editor)                                                                             \
    do {                                                                                           \
        verifyBuilds(editor);                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

// The keys the engineer types last into the program's body, each test's latest step.
const char kLastKeys[] = "// checked!";

} // namespace

class ProgramSTVariablesTest : public zm_program_tab_test::STTabTest
{
    Q_OBJECT

private:
    // The tab's program with its input panel shown.
    ZMProgramSTEditorWidget* open(const QString& name)
    {
        ZMProgramSTEditorWidget* editor = STTabTest::open(name);
        if (editor)
            editor->OnSetVisibleInputVariablesPanel(true, nullptr);
        return editor;
    }
    // The caret to the body, from wherever the focus went (a panel's button).
    void toBody()
    {
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        STTabTest::toBody();
    }
    QStringList lines() const { return text().split('\n'); }
    // Adds a variable of that name with the input panel's Add button.
    Variable* add(ZMProgramSTEditorWidget* editor, const QString& name)
    {
        zm_program_tab_test::FillNextVariableDialog(name);
        QTest::mouseClick(editor->InputPanel()->AddButton(), Qt::LeftButton);
        for (const auto& child : m_pProgram->GetChildren())
            if (child->GetName() == name)
                return dynamic_cast<Variable*>(child.get());
        return nullptr;
    }
    // The point of the variable's row in the panel's view.
    QPoint rowOf(ZMProgramSTEditorWidget* editor, Variable* variable) const
    {
        ZMProgramSTEditorVariablesWidget* panel = editor->InputPanel();
        for (ZMProgramSTEditorVariablesWidgetItem* row : panel->Rows())
            if (row->getHolder() == variable)
                return panel->View()->mapFromScene(row->sceneBoundingRect().center());
        return QPoint();
    }
    // Edits the variable by a double click on its row, the dialog filled with keys.
    void edit(ZMProgramSTEditorWidget* editor, Variable* variable, const QString& name,
              const QString& value)
    {
        zm_program_tab_test::FillNextVariableDialog(name, value);
        QTest::mouseDClick(editor->InputPanel()->View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           rowOf(editor, variable));
    }
    // Ctrl+Z takes back the last key typed into the text, the last of kLastKeys; Ctrl+Y types
    // it again.
    void verifyTheLastKeyUndoes()
    {
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        const QString typed = text();
        QVERIFY(m_pCtrl->CanUndo());
        key(Qt::Key_Z, Qt::ControlModifier);
        QString undone = typed;
        undone.remove(typed.lastIndexOf(QLatin1Char('!')), 1);
        QCOMPARE(text(), undone);
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text(), typed);
    }
    // Deletes the variables with the panel's Delete button, all selected (a click, then Ctrl
    // clicks), answered "Yes".
    void deleteWithTheButton(ZMProgramSTEditorWidget* editor, const QList<Variable*>& variables)
    {
        ZMProgramSTEditorVariablesWidget* panel = editor->InputPanel();
        QTest::mouseClick(panel->View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rowOf(editor, variables.first()));
        for (Variable* also : variables.mid(1))
            QTest::mouseClick(panel->View()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              rowOf(editor, also));
        QToolButton* remove = nullptr;
        for (QToolButton* button : panel->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Delete"))
                remove = button;
        QVERIFY(remove);
        QTRY_VERIFY(remove->isEnabled());
        zm_ide_test::BoxAnswerer yes(QMessageBox::Yes, zm_ide_test::BoxAnswerer::Boxes::First);
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_VERIFY(yes.shown());
        QTRY_COMPARE(m_pProgram->GetChildren().size(), std::size_t(0));
    }
    // The text reads expected; the input panel's rows and the program's variables are Level,
    // declared on the text's one read-only line between the header and "end_program", holding
    // typedLine as the engineer's own, when typedLine is given, and none when it is empty; the
    // program keeps the text and its read-only lines.
    void verifyPanelAgrees(ZMProgramSTEditorWidget* editor, const QStringList& expected,
                           const QString& typedLine)
    {
        QCOMPARE(lines(), expected);
        QStringList rows;
        for (ZMProgramSTEditorVariablesWidgetItem* row : editor->InputPanel()->Rows())
            rows << row->getHolder()->GetName();
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, text());
        const QList<int> readOnly = m_pCtrl->GetReadOnlyIndexes();
        QCOMPARE(m_pProgram->GetSettings().m_sROIndexes, zm_st_compile::JoinReadOnlyList(readOnly));
        if (typedLine.isEmpty()) {
            QCOMPARE(rows, QStringList());
            QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(0));
            QCOMPARE(readOnly, (QList<int>{0, int(expected.size()) - 1}));
            return;
        }
        QCOMPARE(rows, QStringList{"Level"});
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        auto* level = dynamic_cast<Variable*>(m_pProgram->GetChildren()[0].get());
        QVERIFY(level);
        QCOMPARE(readOnly, (QList<int>{0, 1, int(expected.size()) - 1}));
        QCOMPARE(expected.value(1), level->GetSettings().VariableText());
        QCOMPARE(level->GetSettings().TypedLine(), typedLine);
    }
    void verifyBuilds(ZMProgramSTEditorWidget* editor)
    {
        editor->OnCompile();
        QVERIFY2(!m_pProgram->GetSettings().m_sCode.isEmpty(),
                 qPrintable(text() + "\n" + editor->BottomPanel()->BuildLog()->toPlainText()));
    }
    // The line in which the panel declares the variable, taken as the engineer changes it with
    // the replace command in read-only lines.
    void replaceInReadOnlyLines(ZMProgramSTEditorWidget* editor, const QString& what,
                                const QString& by)
    {
        editor->DoReplaceReadOnly(what, by, 0);
    }

    // A main window around a tab view of the open project, whose status bar the tab speaks on.
    void showHost()
    {
        m_pView = new ZMMainTabViewWidget;
        m_pView->SetCore(m_pCore);
        m_pHost = new QMainWindow;
        m_pHost->setCentralWidget(m_pView);
        m_pHost->resize(1000, 700);
        m_pHost->show();
    }

private slots:
    void initTestCase() { zm_program_tab_test::UseProgramDir(); }

    void init()
    {
        QVERIFY2(openPumpStation(), qPrintable(m_pCore->GetLastSError()));
        showHost();
        m_pHost->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pHost));
    }

    void cleanup()
    {
        delete m_pHost;
        m_pHost = nullptr;
        zm_program_tab_test::ReleaseCore(m_pCore);
    }

    // A name only a comment, or a function written above the header, declares is none the
    // program declares: the panel puts its own line in and leaves those lines as typed.
    void addingANameTheProgramDoesNotDeclareLeavesTheLinesThatNameIt_data()
    {
        QTest::addColumn<bool>("aboveTheHeader");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("builds");
        QTest::newRow("a comment block")
            << false << QStringList{"(*", "VAR_INPUT", "  Speed : INT;", "END_VAR", "*)"} << true;
        QTest::newRow("a function's argument")
            << true
            << QStringList{"FUNCTION Twice : INT", "VAR_ARG",     "  Speed : INT;", "END_VAR",
                           "RESULT := Speed * 2;", "END_FUNCTION"}
            << true;
        QTest::newRow("a function's input section")
            << true << QStringList{"FUNCTION Twice : INT", "VAR_INPUT", "  Speed : INT;", "END_VAR"}
            << false;
    }
    void addingANameTheProgramDoesNotDeclareLeavesTheLinesThatNameIt()
    {
        QFETCH(bool, aboveTheHeader);
        QFETCH(QStringList, typed);
        QFETCH(bool, builds);
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        if (aboveTheHeader) {
            key(Qt::Key_Home, Qt::ControlModifier);
            key(Qt::Key_Return);
            key(Qt::Key_Up);
        } else {
            toBody();
        }
        typeLines(typed);
        toBody();
        QTest::keyClicks(m_pCtrl, kLastKeys);
        QStringList expected = lines();
        const int header = expected.indexOf(QStringLiteral("Program P"));

        zm_ide_test::BoxAnswerer box(QMessageBox::Ok, zm_ide_test::BoxAnswerer::Boxes::First);
        Variable* speed = add(editor, QStringLiteral("Speed"));
        QVERIFY2(!box.shown(), qPrintable(box.texts().join('|')));
        QVERIFY(speed);
        QVERIFY2(speed->GetSettings().VariableText().startsWith(QStringLiteral("var_input Speed:")),
                 qPrintable(speed->GetSettings().VariableText()));
        expected.insert(header + 1, speed->GetSettings().VariableText());
        QCOMPARE(lines(), expected);
        verifyTheLastKeyUndoes();
        if (builds) {
            editor->OnCompile();
            QVERIFY2(!m_pProgram->GetSettings().m_sCode.isEmpty(),
                     qPrintable(text() + "\n" + editor->BottomPanel()->BuildLog()->toPlainText()));
        }
    }

    // An Edit changes the panel's line alone and keeps the engineer's steps undoable. It is
    // refused, saying which line and what to change, when it would declare a name the text
    // declares itself, or take away what a replace changed in the variable's line: nothing
    // changes then, not the text, not the variable.
    void editingAVariableKeepsWhatTheEngineerTyped_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("replaced"); // "what|by" in the read-only lines, or none
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("told"); // %1: the variable's line, %2: its declaration
        QTest::newRow("a new value") << QStringList{"// set by hand"} << ""
                                     << "Level"
                                     << "7"
                                     << "";
        QTest::newRow("a new name") << QStringList{"// set by hand"} << ""
                                    << "Flow"
                                    << ""
                                    << "";
        QTest::newRow("a name a comment holds") << QStringList{"(* Speed : INT; *)"} << ""
                                                << "Speed"
                                                << ""
                                                << "";
        QTest::newRow("a name the text declares")
            << QStringList{"VAR_INPUT", "  Speed : INT; // mine", "END_VAR"} << ""
            << "Speed"
            << ""
            << "The program's text declares \"Speed\" itself, in line 4: \"Speed : INT; // mine\". "
               "Renaming \"Level\" to it would declare the name twice: choose another name, or "
               "remove that declaration from the text, then edit the variable again. Nothing was "
               "changed.";
        QTest::newRow("a line changed by a replace")
            << QStringList{"// set by hand"} << "end_var|end_var // tuned"
            << "Level"
            << "7"
            << "The declaration line of \"Level\" was changed in the text, line 2: \"%1\", and is "
               "no longer the one the variable holds, \"%2\": the panel's Edit would take that "
               "change away. Nothing was changed. Change the declaration in the text, or delete "
               "the variable and add it again to take the line over as it stands.";
    }
    void editingAVariableKeepsWhatTheEngineerTyped()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, replaced);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, told);
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        Variable* level = add(editor, QStringLiteral("Level"));
        QVERIFY(level);
        if (!replaced.isEmpty())
            replaceInReadOnlyLines(editor, replaced.section('|', 0, 0), replaced.section('|', 1));
        toBody();
        typeLines(typed);
        QTest::keyClicks(m_pCtrl, kLastKeys);
        const QStringList before = lines();
        const QString declaration = level->GetSettings().VariableText();
        zm_ide_test::BoxAnswerer box(QMessageBox::Ok, zm_ide_test::BoxAnswerer::Boxes::First);
        edit(editor, level, name, value);
        if (told.isEmpty()) {
            QVERIFY2(!box.shown(), qPrintable(box.texts().join('|')));
            QCOMPARE(level->GetName(), name);
            QVERIFY(level->GetSettings().VariableText() != declaration);
            QStringList expected = before;
            expected[1] = level->GetSettings().VariableText();
            QCOMPARE(lines(), expected);
            QCOMPARE(m_pCtrl->GetReadOnlyStrings().value(1), expected[1]);
        } else {
            QTRY_VERIFY(box.shown());
            QCOMPARE(box.texts().value(0),
                     told.contains("%1") ? told.arg(before[1], declaration) : told);
            QCOMPARE(lines(), before);
            QCOMPARE(level->GetName(), QStringLiteral("Level"));
            QCOMPARE(level->GetSettings().VariableText(), declaration);
        }
        verifyTheLastKeyUndoes();
    }

    // A Delete takes out the lines the panel wrote, and leaves what the engineer wrote: a line a
    // replace changed stays as it stands, a comment the panel took over with a typed declaration
    // (in a project of before the panel kept the typed line) stays on its line; both are the
    // engineer's to edit, the status line says so, and an Add of the name takes a changed line over
    // again. The engineer's steps stay undoable.
    void deletingVariablesLeavesWhatTheEngineerWrote()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        Variable* level = add(editor, QStringLiteral("Level"));
        QVERIFY(level);
        toBody();
        typeLines({"VAR_INPUT Flow : INT; END_VAR // pump 2"});
        Variable* flow = add(editor, QStringLiteral("Flow"));
        QVERIFY(flow);
        QCOMPARE(flow->GetSettings().VariableText(),
                 QStringLiteral("var_input Flow:INT:=0; end_var // pump 2"));
        // As a project saved before the panel kept the lines it took over: only the comment
        // tells the line was typed.
        QCOMPARE(flow->GetSettings().TypedLine(),
                 QStringLiteral("VAR_INPUT Flow : INT; END_VAR // pump 2"));
        flow->GetSettings().setTypedLine(QString());
        Variable* gate = add(editor, QStringLiteral("Gate"));
        QVERIFY(gate);
        replaceInReadOnlyLines(editor, QStringLiteral("Level:"), QStringLiteral("Level :"));
        toBody();
        QTest::keyClicks(m_pCtrl, kLastKeys);
        QStringList expected = lines();
        const QString changed = expected.value(1);
        QVERIFY2(changed.startsWith(QStringLiteral("var_input Level :")), qPrintable(changed));
        QCOMPARE(expected.value(3), gate->GetSettings().VariableText());
        expected[2] = QStringLiteral("// pump 2");
        expected.removeAt(3);

        deleteWithTheButton(editor, {gate, level, flow});
        QCOMPARE(lines(), expected);
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), (QList<int>{0, int(expected.size()) - 1}));
        QCOMPARE(m_pHost->statusBar()->currentMessage(),
                 QStringLiteral("The declaration line of \"Level\", line 2: \"%1\", was changed "
                                "in the text and stays as it stands, now a line of your own: "
                                "remove it there, or add the variable again to take it over. The "
                                "comment on the declaration line of \"Flow\" stays in line 3, "
                                "now a line of your own: \"// pump 2\".")
                     .arg(changed));
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, text());
        QCOMPARE(m_pProgram->GetSettings().m_sROIndexes,
                 QStringLiteral("0,%1").arg(expected.size() - 1));
        verifyTheLastKeyUndoes();

        // The lines take keys now; an Add of the name takes the changed line over.
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Down);
        key(Qt::Key_End);
        QTest::keyClicks(m_pCtrl, "!");
        QCOMPARE(lines().value(1), changed + QStringLiteral("!"));
        key(Qt::Key_Backspace);
        QCOMPARE(lines().value(1), changed);
        Variable* again = add(editor, QStringLiteral("Level"));
        QVERIFY(again);
        QCOMPARE(m_pCtrl->GetReadOnlyStrings().value(1), again->GetSettings().VariableText());
        QVERIFY(!lines().contains(changed));
        QCOMPARE(lines().value(2), QStringLiteral("// pump 2"));
    }

    // A declaration the engineer typed and the panel took over with an Add is theirs: a Delete
    // gives it back to the text as they typed it, an editable line of theirs, where it declares
    // what it did (its own section on its line stays in the declarations' place, a line of a
    // section goes back into that section), and the program still builds. A declaration the
    // panel's Edit changed stays as the Edit left it.
    void deletingATakenDeclarationGivesItBackAsTyped_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("value");    // an Edit's new value before the Delete, or none
        QTest::addColumn<QStringList>("back"); // the program's lines after; none: as before Add
        QTest::addColumn<bool>("sectionGone"); // the emptied section taken out by keys
        QTest::newRow("its own section")
            << QStringList{"VAR_INPUT Level : REAL; END_VAR"} << "" << QStringList() << false;
        QTest::newRow("its own section with a value")
            << QStringList{"VAR_INPUT Level : REAL := 1.5; END_VAR"} << "" << QStringList()
            << false;
        QTest::newRow("its own section in lower case")
            << QStringList{"var_input Level : bool; end_var;"} << "" << QStringList() << false;
        QTest::newRow("a line of a section")
            << QStringList{"VAR_INPUT", "  Level : REAL := 1.5;", "END_VAR"} << "" << QStringList()
            << false;
        QTest::newRow("a line of a section with a comment")
            << QStringList{"VAR_INPUT", "\tLevel : REAL; // set by hand", "END_VAR"} << ""
            << QStringList() << false;
        QTest::newRow("a line of a section of others")
            << QStringList{"VAR_INPUT", "  Level : INT;", "  Flow : INT;", "END_VAR"} << ""
            << QStringList{"Program P", "VAR_INPUT", "  Flow : INT;", "  Level : INT;",
                           "END_VAR",   "",          "end_program"}
            << false;
        QTest::newRow("edited by the panel")
            << QStringList{"VAR_INPUT", "  Level : REAL := 1.5;", "END_VAR"} << "7"
            << QStringList{"Program P", "var_input Level:REAL:=7; end_var",
                           "VAR_INPUT", "END_VAR",
                           "",          "end_program"}
            << false;
        QTest::newRow("a line of a section taken out since")
            << QStringList{"VAR_INPUT", "  Level : REAL := 1.5;", "END_VAR"} << "" << QStringList()
            << true;
    }

    void deletingATakenDeclarationGivesItBackAsTyped()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, value);
        QFETCH(QStringList, back);
        QFETCH(bool, sectionGone);
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        toBody();
        typeLines(typed);
        QTest::keyClicks(m_pCtrl, kLastKeys);
        const QStringList before = lines();
        back.replaceInStrings(QRegularExpression(QStringLiteral("^$")), kLastKeys);
        Variable* level = nullptr;
        {
            zm_ide_test::BoxAnswerer box(QMessageBox::Ok, zm_ide_test::BoxAnswerer::Boxes::First);
            level = add(editor, QStringLiteral("Level"));
            QVERIFY2(!box.shown(), qPrintable(box.texts().join('|')));
        }
        QVERIFY(level);
        QCOMPARE(m_pCtrl->GetReadOnlyStrings().value(1), level->GetSettings().VariableText());
        if (!value.isEmpty()) {
            edit(editor, level, QStringLiteral("Level"), value);
            QTRY_COMPARE(level->GetSettings().InitialValue(), value);
        }
        if (sectionGone) {
            m_pCtrl->setFocus(Qt::OtherFocusReason);
            key(Qt::Key_Home, Qt::ControlModifier);
            key(Qt::Key_Down);
            key(Qt::Key_Down);
            key(Qt::Key_Home);
            key(Qt::Key_Down, Qt::ShiftModifier);
            key(Qt::Key_Down, Qt::ShiftModifier);
            key(Qt::Key_Delete);
            QCOMPARE(lines(), (QStringList{"Program P", level->GetSettings().VariableText(),
                                           kLastKeys, "end_program"}));
        }

        const QString givenBack = value.isEmpty() ? typed.filter("Level").value(0).trimmed()
                                                  : level->GetSettings().VariableText();

        deleteWithTheButton(editor, {level});
        QCOMPARE(lines(), back.isEmpty() ? before : back);
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), (QList<int>{0, int(lines().size()) - 1}));
        QCOMPARE(m_pHost->statusBar()->currentMessage(),
                 QStringLiteral("\"Level\" left the variables panel; its declaration stays in the "
                                "text as you typed it, now a line of your own: \"%1\".")
                     .arg(givenBack));
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, text());
        if (!sectionGone)
            verifyTheLastKeyUndoes();
        editor->OnCompile();
        QVERIFY2(!m_pProgram->GetSettings().m_sCode.isEmpty(),
                 qPrintable(text() + "\n" + editor->BottomPanel()->BuildLog()->toPlainText()));
    }

    // An Add that took over a declaration the engineer typed is a step of the text's history:
    // Ctrl+Z gives the line back as typed, editable, and takes the variable out of the panel;
    // further Ctrl+Z take back the typing before it; Ctrl+Y makes them again in order, the
    // takeover included. The panel and the text agree at every step, and the program builds at
    // each end. Keys typed into the line given back make a new step the panel takes over anew.
    void undoingATakeoverGivesTheLineBackAndKeepsTheHistory_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("retyped"); // typed at the end of the line given back, or none
        QTest::newRow("its own section")
            << QStringList{"VAR_INPUT Level : REAL := 1.5; END_VAR"} << "";
        QTest::newRow("a line of a section of others")
            << QStringList{"VAR_INPUT", "  Level : INT;", "  Flow : INT;", "END_VAR"} << "";
        QTest::newRow("a line of a section with a comment")
            << QStringList{"VAR_INPUT", "\tLevel : REAL; // set by hand", "END_VAR"} << "";
        QTest::newRow("its own section, typed into and taken again")
            << QStringList{"VAR_INPUT Level : REAL; END_VAR"} << " // by hand";
        QTest::newRow("a line of a section, typed into and taken again")
            << QStringList{"VAR_INPUT", "  Level : REAL := 1.5;", "  Flow : INT;", "END_VAR"}
            << " // by hand";
    }

    void undoingATakeoverGivesTheLineBackAndKeepsTheHistory()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, retyped);
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        const QStringList frame = lines();
        toBody();
        typeLines(typed);
        QTest::keyClicks(m_pCtrl, kLastKeys);
        const QStringList before = lines();
        const QString typedLine = before.filter("Level").value(0); // as the editor holds it
        QVERIFY(add(editor, QStringLiteral("Level")));
        const QStringList taken = lines();
        QVERIFY(!taken.contains(typedLine));
        AGREES(editor, taken, typedLine);

        m_pCtrl->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Z, Qt::ControlModifier);
        AGREES(editor, before, QString());
        BUILDS(editor);
        if (!retyped.isEmpty()) {
            // The line given back is the engineer's to type into; the panel takes it over anew.
            m_pCtrl->setFocus(Qt::OtherFocusReason);
            key(Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < before.indexOf(typedLine); ++i)
                key(Qt::Key_Down);
            key(Qt::Key_End);
            QTest::keyClicks(m_pCtrl, retyped);
            QStringList changed = before;
            changed[before.indexOf(typedLine)] += retyped;
            QCOMPARE(lines(), changed);
            QVERIFY(!m_pCtrl->CanRedo());
            QVERIFY(add(editor, QStringLiteral("Level")));
            AGREES(editor, lines(), typedLine + retyped);
            QVERIFY(m_pCtrl->GetReadOnlyStrings().value(1).endsWith(retyped));
            BUILDS(editor);
            m_pCtrl->setFocus(Qt::OtherFocusReason);
            key(Qt::Key_Z, Qt::ControlModifier);
            AGREES(editor, changed, QString());
            key(Qt::Key_Z, Qt::ControlModifier);
            changed[before.indexOf(typedLine)].chop(1);
            QCOMPARE(lines(), changed);
            return;
        }

        // Back to the program's frame, one typed step at a time, and forward again.
        QStringList last = before;
        last[before.indexOf(QString(kLastKeys))].chop(1);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(lines(), last);
        while (m_pCtrl->CanUndo()) {
            key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), (QList<int>{0, int(lines().size()) - 1}));
        }
        QCOMPARE(lines(), frame);
        key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(lines() != frame);
        while (m_pCtrl->CanRedo()) {
            AGREES(editor, lines(), QString());
            key(Qt::Key_Y, Qt::ControlModifier);
        }
        AGREES(editor, taken, typedLine);
        BUILDS(editor);
        // And back once more: the line the redo put in goes as the first one did.
        key(Qt::Key_Z, Qt::ControlModifier);
        AGREES(editor, before, QString());
    }

    // A plain Add after a takeover leaves the takeover undoable. A variable the engineer has linked
    // since is not taken out by Ctrl+Z, since its links would go with it and a redo could not
    // bring them back: the status bar says so and what to do, and nothing changes; once its links
    // are removed, Ctrl+Z takes the takeover back.
    void undoingATakeoverOfALinkedVariableWaitsForItsLinksToGo()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        toBody();
        typeLines({"VAR_INPUT", "  Level : REAL := 1.5;", "END_VAR"});
        QStringList before = lines();
        Variable* level = add(editor, QStringLiteral("Level"));
        QVERIFY(level);
        emit editor->OutputPanel()->onAddVariable("var_output Out1:REAL:=0; end_var");
        ZMProgramSTEditorVariablesWidgetItem* to = editor->OutputPanel()->Rows().value(0);
        QVERIFY(to);
        before.insert(1, QStringLiteral("var_output Out1:REAL:=0; end_var"));
        QMimeData data;
        data.setData("zmmimedata/programstvariable",
                     editor->InputPanel()->Rows().value(0)->DragRecord());
        QVERIFY(to->enableDragEnterEvent(&data, true));
        QVERIFY(to->LinkKeptRecord(&data));
        QCOMPARE(level->GetSettings().GetLinks().GetLinkRecords().size(), 1);
        const QStringList taken = lines();

        m_pCtrl->setFocus(Qt::OtherFocusReason);
        m_pHost->statusBar()->clearMessage();
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(lines(), taken);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(2));
        QCOMPARE(level->GetSettings().GetLinks().GetLinkRecords().size(), 1);
        QCOMPARE(m_pHost->statusBar()->currentMessage(),
                 QStringLiteral("Undo would take \"Level\" out of the variables panel and its "
                                "links with it, which a redo cannot bring back: remove its links "
                                "first (Delete connections in the panel), then undo again. Nothing "
                                "was undone."));

        emit editor->InputPanel()->onDeleteLink(level, -1);
        QVERIFY(level->GetSettings().GetLinks().GetLinkRecords().isEmpty());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(lines(), before);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        QCOMPARE(m_pProgram->GetChildren()[0]->GetName(), QStringLiteral("Out1"));
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), (QList<int>{0, 1, int(before.size()) - 1}));
        BUILDS(editor);
    }

    // The panel keeps knowing which of its declarations the engineer typed over a closed tab and
    // a project saved and opened again: a Delete then gives the line back as typed.
    void aTakenDeclarationStaysTheEngineersInTheSavedProject()
    {
        ZMProgramSTEditorWidget* editor = open("Feed");
        QVERIFY(editor);
        toBody();
        typeLines({"VAR_INPUT", "  Level : REAL := 1.5;", "END_VAR"});
        const QStringList before = lines();
        QVERIFY(add(editor, QStringLiteral("Level")));
        QCoreApplication::processEvents();
        m_pView->OnCloseTab(m_pProgram);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString saved = m_Dir.filePath(QStringLiteral("saved.zm_scada_prj"));
        QVERIFY2(m_pCore->ZMSave(ZMCore::kIDEVersion, saved, false),
                 qPrintable(m_pCore->GetLastSError()));

        delete m_pHost;
        m_pHost = nullptr;
        zm_program_tab_test::ReleaseCore(m_pCore);
        m_pCore = new ZMCore;
        QVERIFY2(m_pCore->ZMOpen(saved, false, nullptr), qPrintable(m_pCore->GetLastSError()));
        zm_ide::RegisterProgramSTEditors();
        showHost();
        ZMCoreBaseElement* station = zm_program_tab_test::ElementNamed("Pump station", 400);
        QVERIFY(station);
        m_pProgram = nullptr;
        for (const auto& child : station->GetChildren())
            if (child->GetName() == QStringLiteral("Feed"))
                m_pProgram = dynamic_cast<ZMCoreProgramSTElement*>(child.get());
        QVERIFY(m_pProgram);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        auto* level = dynamic_cast<Variable*>(m_pProgram->GetChildren()[0].get());
        QVERIFY(level);
        m_pView->OnWantEditElement(m_pProgram, nullptr);
        editor = zm_program_tab_test::EditorOf<ZMProgramSTEditorWidget>(m_pView, m_pProgram);
        QVERIFY(editor);
        editor->OnSetVisibleInputVariablesPanel(true, nullptr);
        m_pCtrl = editor->SourceEditor()->GetEditor();

        deleteWithTheButton(editor, {level});
        QCOMPARE(lines(), before);
    }

    // A rename of the program rewrites its header and nothing the engineer typed: not a comment
    // above the header that begins like one, with the tab open or closed, and with the tab open
    // the engineer's steps stay undoable.
    void renamingTheProgramKeepsWhatTheEngineerTyped()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Return);
        key(Qt::Key_Up);
        typeLines({"(*", "Program notes: the pumps start first", "*)"});
        toBody();
        QTest::keyClicks(m_pCtrl, kLastKeys);
        QStringList expected = lines();
        const int header = expected.indexOf(QStringLiteral("Program P"));
        QCOMPARE(header, 4);

        m_pProgram->SetName(QStringLiteral("Main pump"));
        m_pView->OnElementNameChanged(m_pProgram);
        expected[header] = QStringLiteral("Program Main_pump");
        QCOMPARE(lines(), expected);
        verifyTheLastKeyUndoes();

        QCoreApplication::processEvents();
        m_pView->OnCloseTab(m_pProgram);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pProgram->SetName(QStringLiteral("Fan"));
        m_pView->OnElementNameChanged(m_pProgram);
        expected[header] = QStringLiteral("Program Fan");
        QCOMPARE(m_pProgram->GetSettings().m_sText.split('\n'), expected);
        m_pView->OnWantEditElement(m_pProgram, nullptr);
        auto* reopened =
            zm_program_tab_test::EditorOf<ZMProgramSTEditorWidget>(m_pView, m_pProgram);
        QVERIFY(reopened);
        m_pCtrl = reopened->SourceEditor()->GetEditor();
        QCOMPARE(lines(), expected);
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), (QList<int>{header, header + 2}));
    }
};

QTEST_MAIN(ProgramSTVariablesTest)
#include "tst_zm_program_st_editor_widget_variables.moc"
