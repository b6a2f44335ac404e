// The ST program tab driven as the engineer drives it, with keys and clicks into the text: every
// shortcut of the tab's tool bar from the text, a FUNCTION written above the program header and
// the frame's read-only lines around it, the shipped code templates (Ctrl+J), the rule that
// VAR starts every run afresh while VAR_OUTPUT keeps its value, and the build's warning of a
// constant its output cannot hold beside what the run stores. Programs are built by the
// program's own qzmstcmp and run by the ST interpreter plug-in.

#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/zm_ide/editors/program_st/zm_program_st_tab_test.h"
#include "tests/zm_ide/editors/program_st/zm_program_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_tab_panel_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_templates.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <dlfcn.h>

#include <functional>
#include <string>

namespace {

// The ST interpreter plug-in, loaded by file name as the runtime loads it, and a host that
// offers inputs and records outputs.
class Interpreter : public zm_st_interpretator::IZMExecuteInterface
{
public:
    Interpreter()
    {
        void* handle = dlopen(ZM_PROGRAM_DIR "/libzm_st_intrpr.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        auto create =
            reinterpret_cast<zm_st_interpretator::CreateFunction>(dlsym(handle, "Create"));
        std::string unused;
        m_pObject = create ? create(&unused) : nullptr;
    }
    ~Interpreter()
    {
        if (m_pObject)
            m_pObject->Destroy();
    }
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    bool Load(const QString& code)
    {
        return m_pObject && m_pObject->InitInterpretator(code.toStdString()) == 0;
    }
    bool Run() { return m_pObject && m_pObject->Execute(this) == 0; }

    Zm::bool_t GetValueFrom(CZMDirection, QString name, double& value) override
    {
        if (!inputs.contains(name.toUpper()))
            return false;
        value = inputs.value(name.toUpper());
        return true;
    }
    Zm::bool_t SetValueTo(CZMDirection, QString name, double value, CZMDataDimension,
                          Zm::bool_t) override
    {
        outputs.insert(name.toUpper(), value);
        return true;
    }

    QMap<QString, double> inputs;  // by upper-case name
    QMap<QString, double> outputs; // by upper-case name

private:
    zm_st_interpretator::IZMSTInterpretator* m_pObject = nullptr;
};

// What the window's status bar says of a key refused for the program's read-only lines: at a bare
// caret, over a selection, and for a cut, which has copied the selection all the same.
const char kCaretRefusal[] =
    "That would change a read-only line of the program (its header, its declarations or its "
    "end_program), which typing, pasting and deleting leave as they are: put the caret on a line "
    "of your own code and write there.";
const char kSelectionRefusal[] =
    "The selection reaches a read-only line of the program (its header, its declarations or its "
    "end_program), so typing, pasting and deleting leave it all as it is: select lines of your "
    "own code only.";
const char kCutRefusal[] =
    "The selection was copied but stays: it reaches a read-only line of the program (its header, "
    "its declarations or its end_program), which cutting leaves as it is. Select lines of your "
    "own code only to cut them.";

// Each row of the code templates popup as the shipped file lists them (sorted by label).
const char* const kShippedTemplates[] = {"CASE",   "EDGE",   "FOR",   "FUNCTION", "IF",
                                         "IFELSE", "REPEAT", "TIMER", "WHILE"};

// The names the templates leave for the engineer to declare, declared as the variables panels
// declare them.
const char* const kTemplateDeclarations[] = {
    "var_input condition:BOOL:=FALSE; end_var", "var_input condition2:BOOL:=FALSE; end_var",
    "var_input selector:INT:=0; end_var",       "var_input Start:BOOL:=FALSE; end_var",
    "var_input Input:BOOL:=FALSE; end_var",     "var_output i:INT:=0; end_var",
    "var_output Done:BOOL:=FALSE; end_var",     "var_output Running:BOOL:=FALSE; end_var",
    "var_output StartMs:UDINT:=0; end_var",     "var_output Pulse:BOOL:=FALSE; end_var",
    "var_output InputWas:BOOL:=FALSE; end_var",
};

} // namespace

class ProgramSTTypingTest : public zm_program_tab_test::STTabTest
{
    Q_OBJECT

private:
    // The caret onto a new empty line opened above the program header.
    void aboveTheHeader()
    {
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Return);
        key(Qt::Key_Up);
    }
    QString buildLog(ZMProgramSTEditorWidget* editor) const
    {
        return editor->BottomPanel()->BuildLog()->toPlainText();
    }

private slots:
    void initTestCase() { zm_program_tab_test::UseProgramDir(); }

    void init()
    {
        QVERIFY2(openPumpStation(), qPrintable(m_pCore->GetLastSError()));
        m_pView = zm_program_tab_test::ShownTabView(m_pCore, 900, 700);
        m_pView->activateWindow();
        // Shortcuts answer only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_pView));
    }

    void cleanup()
    {
        if (m_pHost)
            delete m_pHost;
        else
            delete m_pView;
        m_pHost = nullptr;
        zm_program_tab_test::ReleaseCore(m_pCore);
    }

    // A program opened from the tree takes the keys at once: the text has the keyboard focus,
    // and a new program's first keys go into its body, below the read-only header.
    void aNewProgramTakesTheFirstKeysInItsBody()
    {
        ZMProgramSTEditorWidget* editor = zm_program_tab_test::OpenNewProgramST(
            m_pView, zm_program_tab_test::ElementNamed("Pump station", 400), "Fresh", &m_pProgram);
        QVERIFY(editor);
        m_pCtrl = editor->SourceEditor()->GetEditor();
        const QStringList before = text().split('\n');
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_pCtrl));
        QCOMPARE(m_pCtrl->GetCaretPos(), QPoint(0, 1));
        QTest::keyClicks(QApplication::focusWidget(), "x := 1;");
        const QStringList after = text().split('\n');
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.first(), before.first());
        QCOMPARE(after[1], QStringLiteral("x := 1;") + before[1]);
    }

    void everyToolBarShortcutWorksFromTheText()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        QSignalSpy commands(m_pView, &ZMMainTabViewWidget::onWantExecuteCommand);
        const auto lastCommand = [&commands] {
            return commands.isEmpty() ? QString() : commands.last()[0].value<QVariant>().toString();
        };
        // A new last line of the body, holding "abc", selected.
        const auto selectBodyWord = [this] {
            toBody();
            key(Qt::Key_End);
            key(Qt::Key_Return);
            QTest::keyClicks(m_pCtrl, "abc");
            key(Qt::Key_Home, Qt::ShiftModifier);
        };
        const auto lastBodyLine = [this] { return text().section('\n', -2, -2); };
        const auto font = [editor] { return editor->SourceEditor()->GetEditorFont().pointSize(); };
        int fontBefore = 0;
        struct Row
        {
            const char* caption; // the tool bar's caption of the action
            std::function<void()> prepare;
            std::function<bool()> done;
        };
        const QList<Row> rows = {
            {"Paste    Ctrl+V",
             [&] {
                 QGuiApplication::clipboard()->setText("q := 1;");
                 toBody();
             },
             [&] { return lastBodyLine() == "q := 1;"; }},
            {"Copy    Ctrl+C", [&] { selectBodyWord(); },
             [&] { return QGuiApplication::clipboard()->text() == "abc"; }},
            {"Cut    Ctrl+X", [&] { selectBodyWord(); },
             [&] {
                 return QGuiApplication::clipboard()->text() == "abc" && lastBodyLine().isEmpty();
             }},
            {"Undo    Ctrl+Z",
             [&] {
                 toBody();
                 QTest::keyClicks(m_pCtrl, "u");
             },
             [&] { return lastBodyLine().isEmpty(); }},
            {"Redo    Ctrl+Y", [] {}, [&] { return lastBodyLine() == "u"; }},
            {"Delete selected   DEL", [&] { selectBodyWord(); },
             [&] { return lastBodyLine().isEmpty(); }},
            {"Compile  Ctrl+F5", [] {},
             // The body holds the other rows' leftovers: the compiler's verdict is enough.
             [&] { return buildLog(editor).contains("ST compiler"); }},
            {"Go to    Ctrl+G", [] {}, [&] { return lastCommand() == "program_st_go"; }},
            {"Search    Ctrl+F", [] {}, [&] { return lastCommand() == "program_st_search"; }},
            {"Replace    Ctrl+H", [] {}, [&] { return lastCommand() == "program_st_replace"; }},
            {"Zoom In   Ctrl+Shift++", [&] { fontBefore = font(); },
             [&] { return font() == fontBefore + 1; }},
            {"Zoom Out  Ctrl+Shift+-", [&] { fontBefore = font(); },
             [&] { return font() == fontBefore - 1; }},
            {"Add or Delete  Ctrl+M",
             [&] {
                 editor->DoGoTo(1, 1, 0);
                 m_pCtrl->setFocus(Qt::OtherFocusReason);
             },
             [&] { return m_pCtrl->GetBookmarksCount() == 1 && m_pCtrl->GetBookmark(0) == 0; }},
            {"Next  Ctrl+,",
             [&] {
                 editor->DoGoTo(3, 1, 0);
                 m_pCtrl->setFocus(Qt::OtherFocusReason);
             },
             [&] { return m_pCtrl->GetCaretPos().y() == 0; }},
            {"Previous  Ctrl+.",
             [&] {
                 editor->DoGoTo(3, 1, 0);
                 m_pCtrl->setFocus(Qt::OtherFocusReason);
             },
             [&] { return m_pCtrl->GetCaretPos().y() == 0; }},
            {"Delete All  Ctrl+B", [] {}, [&] { return m_pCtrl->GetBookmarksCount() == 0; }},
        };
        int checked = 0;
        for (QAction* action : editor->ToolBarActions()) {
            // The debugging mode stays disabled in this tab: its F9 has nothing to run.
            if (action->text() == "Debugging mode F9")
                continue;
            const Row* row = nullptr;
            for (const Row& candidate : rows)
                if (action->text() == candidate.caption)
                    row = &candidate;
            QVERIFY2(row, qPrintable("no case for " + action->text()));
            row->prepare();
            // The tool bar's enabled states follow the text on the tab's timer.
            QTRY_VERIFY2(action->isEnabled(), qPrintable(action->text()));
            const int combination = action->shortcut()[0];
            QVERIFY2(QApplication::focusWidget() == m_pCtrl, qPrintable(action->text()));
            key(Qt::Key(combination & ~Qt::KeyboardModifierMask),
                Qt::KeyboardModifiers(combination & Qt::KeyboardModifierMask));
            QVERIFY2(row->done(), qPrintable(action->text() + " did nothing:\n" + text()));
            ++checked;
        }
        QCOMPARE(checked, rows.size());

        // A disabled tool-bar key does nothing: Ctrl+B without bookmarks starts no chord of the
        // control's that would swallow the next key.
        QTRY_VERIFY(!editor->ToolBarActions()[16]->isEnabled());
        toBody();
        key(Qt::Key_End);
        key(Qt::Key_Return);
        key(Qt::Key_B, Qt::ControlModifier);
        key(Qt::Key_Comma, Qt::ControlModifier);
        QTest::keyClicks(m_pCtrl, "t");
        QCOMPARE(lastBodyLine(), QString("t"));
        QCOMPARE(m_pCtrl->GetBookmarksCount(), 0);

        // The editor's own Ctrl keys still reach the text.
        toBody();
        QTest::keyClicks(m_pCtrl, "xy");
        key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_pCtrl->GetSelectedText(), text());
        key(Qt::Key_Escape);
        QVERIFY(m_pCtrl->GetSelectedText().isEmpty());
    }

    void aFunctionTypedAboveTheHeaderBuildsAndRuns()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        emit editor->OutputPanel()->onAddVariable("var_output b:INT:=0; end_var");
        const QStringList frame = m_pCtrl->GetReadOnlyStrings();

        // Return at the very start of the text opens a line above the header for the function.
        aboveTheHeader();
        typeLines({"FUNCTION Twice : INT", "VAR_ARG x : INT; END_VAR", "RESULT := x * 2;"});
        QTest::keyClicks(m_pCtrl, "END_FUNCTION");
        toBody();
        QTest::keyClicks(m_pCtrl, "b := Twice(a) + 1;");
        QCOMPARE(text(), QString("FUNCTION Twice : INT\nVAR_ARG x : INT; END_VAR\n"
                                 "RESULT := x * 2;\nEND_FUNCTION\nProgram P\n"
                                 "var_input a:INT:=0; end_var\nvar_output b:INT:=0; end_var\n"
                                 "b := Twice(a) + 1;\nend_program"));
        QCOMPARE(m_pCtrl->GetReadOnlyStrings(), frame);
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), QList<int>({4, 5, 6, 8}));

        // The frame's lines stay as they are: the header is not joined onto the function.
        // Behind "end_program" a line opens, also when the click lands below the text; undo
        // takes it away again.
        const QString written = text();
        editor->DoGoTo(5, 1, 0);
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Backspace);
        QCOMPARE(text(), written);
        const QRect textArea = m_pCtrl->GetDrawRect(-1, gdrText);
        QTest::mouseClick(m_pCtrl, Qt::LeftButton, Qt::NoModifier,
                          QPoint(textArea.left() + 40, textArea.bottom() - 5));
        QCOMPARE(m_pCtrl->GetCaretPos().y(), 8);
        key(Qt::Key_End);
        key(Qt::Key_Return);
        QTest::keyClicks(m_pCtrl, "x");
        QCOMPARE(text(), written + "\nx");
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), QList<int>({4, 5, 6, 8}));
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(text().endsWith("\nRESULT := x * 2;\nEND_FUNCTION\nProgram P\n"
                                "var_input a:INT:=0; end_var\nvar_output b:INT:=0; end_var\n"
                                "b := Twice(a) + 1;\nend_program"));
        // The stored text and its read-only lines follow the tab.
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, text());
        QCOMPARE(m_pProgram->GetSettings().m_sROIndexes, QString("4,5,6,8"));

        key(Qt::Key_F5, Qt::ControlModifier);
        const QString code = m_pProgram->GetSettings().m_sCode;
        QVERIFY2(!code.isEmpty(), qPrintable(buildLog(editor)));
        Interpreter interpreter;
        QVERIFY(interpreter.Load(code));
        interpreter.inputs.insert("A", 20);
        QVERIFY(interpreter.Run());
        QCOMPARE(interpreter.outputs.value("B"), 41.0);

        // Undo takes the function away again step by step, down to the bare frame.
        for (int i = 0; i < 200 && m_pCtrl->CanUndo(); ++i)
            key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), QString("Program P\nvar_input a:INT:=0; end_var\n"
                                 "var_output b:INT:=0; end_var\n\nend_program"));
        QCOMPARE(m_pCtrl->GetReadOnlyIndexes(), QList<int>({0, 1, 2, 4}));
    }

    // Ctrl+A over a program reaches its read-only frame, so Delete, Backspace, a click on the
    // tool bar's "Delete selected", Ctrl+X, a typed character or Ctrl+V changes nothing: not the
    // text, not the stored text, not the history; the window's status bar says why. Ctrl+X
    // still copies the whole text.
    void selectAllThenDeletingTypingOrPastingChangesNothingAndSaysWhy_data()
    {
        QTest::addColumn<int>("key"); // 0: the tool bar's button, -1: "x" typed, -2: Ctrl+V
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << false << QString();
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << QString();
        QTest::newRow("Delete selected") << 0 << false << QString();
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << true << QString();
        QTest::newRow("a character typed") << -1 << false << QString();
        QTest::newRow("a line pasted") << -2 << false << "y := 1;";
        QTest::newRow("two lines pasted") << -2 << false << "y := 1;\r\nz := 2;";
    }

    void selectAllThenDeletingTypingOrPastingChangesNothingAndSaysWhy()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(QString, pasted);
        m_pHost = new QMainWindow;
        m_pHost->setCentralWidget(m_pView);
        m_pHost->resize(900, 700);
        m_pHost->show();
        m_pHost->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pHost));
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        aboveTheHeader();
        typeLines({"FUNCTION Twice : INT", "VAR_ARG x : INT; END_VAR", "RESULT := x * 2;"});
        QTest::keyClicks(m_pCtrl, "END_FUNCTION");
        toBody();
        typeLines({"VAR b : INT; END_VAR"});
        QTest::keyClicks(m_pCtrl, "b := Twice(a);");
        const QString written = text();
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, written);
        this->key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_pCtrl->GetSelectedText(), written);
        QGuiApplication::clipboard()->setText(pasted.isEmpty() ? QString("kept") : pasted);
        m_pHost->statusBar()->clearMessage();
        if (key == -1) {
            QTest::keyClicks(m_pCtrl, "x");
        } else if (key == -2) {
            this->key(Qt::Key_V, Qt::ControlModifier);
        } else if (key) {
            this->key(Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            QAction* remove = nullptr;
            for (QAction* action : editor->ToolBarActions())
                if (action->text() == "Delete selected   DEL")
                    remove = action;
            QVERIFY(remove);
            QTRY_VERIFY(remove->isEnabled());
            QToolButton* button = nullptr;
            for (QWidget* widget : remove->associatedWidgets())
                button = button ? button : qobject_cast<QToolButton*>(widget);
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(text(), written);
        QCOMPARE(m_pCtrl->GetSelectedText(), written);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 ctrl ? QString(written).replace("\n", "\r\n")
                      : (pasted.isEmpty() ? QString("kept") : pasted));
        QCOMPARE(m_pHost->statusBar()->currentMessage(),
                 ctrl ? QString(kCutRefusal) : QString(kSelectionRefusal));
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, written);
        QCOMPARE(m_pProgram->GetSettings().m_sROIndexes, QString("4,5,8"));
        // The key left no step: Ctrl+Z takes back the last character typed before it.
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        this->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), QString(written).replace("b := Twice(a);", "b := Twice(a)"));
    }

    // Each key that would change one of the frame's read-only lines, at a bare caret or over a
    // selection that reaches them, changes nothing and the window's status bar says why; a key
    // in the program's own code says nothing there.
    void keysThatWouldChangeAReadOnlyLineSayWhy_data()
    {
        QTest::addColumn<int>("line"); // where the caret stands: line and column
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");     // 0: "x" typed, -1: Ctrl+V, -2: Ctrl+X
        QTest::addColumn<bool>("header"); // the header and the line after it selected first
        QTest::addColumn<QString>("message");
        const QString caret = kCaretRefusal;
        const QString selection = kSelectionRefusal;
        QTest::newRow("typing in the header") << 0 << 3 << 0 << false << caret;
        QTest::newRow("typing at the start of the header") << 0 << 0 << 0 << false << caret;
        QTest::newRow("pasting at the start of the header") << 0 << 0 << -1 << false << caret;
        QTest::newRow("typing at the start of end_program") << 2 << 0 << 0 << false << caret;
        QTest::newRow("pasting at the start of end_program") << 2 << 0 << -1 << false << caret;
        QTest::newRow("pasting in the header") << 0 << 3 << -1 << false << caret;
        QTest::newRow("Delete in the header") << 0 << 3 << int(Qt::Key_Delete) << false << caret;
        QTest::newRow("Backspace in the header")
            << 0 << 3 << int(Qt::Key_Backspace) << false << caret;
        QTest::newRow("Return in the header") << 0 << 3 << int(Qt::Key_Return) << false << caret;
        QTest::newRow("Tab in end_program") << 2 << 3 << int(Qt::Key_Tab) << false << caret;
        QTest::newRow("Backspace joining the body to the header")
            << 1 << 0 << int(Qt::Key_Backspace) << false << caret;
        QTest::newRow("Delete joining end_program to the body")
            << 1 << 0 << int(Qt::Key_Delete) << false << caret;
        QTest::newRow("typing over the header alone") << 0 << 0 << 0 << true << selection;
        QTest::newRow("pasting over the header alone") << 0 << 0 << -1 << true << selection;
        QTest::newRow("Delete over the header alone")
            << 0 << 0 << int(Qt::Key_Delete) << true << selection;
        QTest::newRow("Backspace over the header alone")
            << 0 << 0 << int(Qt::Key_Backspace) << true << selection;
        QTest::newRow("Ctrl+X over the header alone")
            << 0 << 0 << -2 << true << QString(kCutRefusal);
        QTest::newRow("Return over the header alone")
            << 0 << 0 << int(Qt::Key_Return) << true << selection;
    }
    void keysThatWouldChangeAReadOnlyLineSayWhy()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(bool, header);
        QFETCH(QString, message);
        m_pHost = new QMainWindow;
        m_pHost->setCentralWidget(m_pView);
        m_pHost->resize(900, 700);
        m_pHost->show();
        m_pHost->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pHost));
        QVERIFY(open("P"));
        const QString frame = text();
        QCOMPARE(frame, QString("Program P\n\nend_program"));
        QGuiApplication::clipboard()->setText("y := 1;");
        auto press = [this](int which) {
            if (which == 0)
                QTest::keyClicks(m_pCtrl, "x");
            else if (which == -1)
                this->key(Qt::Key_V, Qt::ControlModifier);
            else if (which == -2)
                this->key(Qt::Key_X, Qt::ControlModifier);
            else
                this->key(Qt::Key(which));
        };
        this->key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < line; ++i)
            this->key(Qt::Key_Down);
        this->key(Qt::Key_Home);
        for (int i = 0; i < column; ++i)
            this->key(Qt::Key_Right);
        if (header)
            this->key(Qt::Key_Down, Qt::ShiftModifier);
        m_pHost->statusBar()->clearMessage();
        press(key);
        QCOMPARE(text(), frame);
        QCOMPARE(m_pHost->statusBar()->currentMessage(), message);
        QVERIFY(!m_pCtrl->CanUndo());

        // In the body the same key edits and the status bar stays quiet. A selection there keeps
        // off the body's first column, where Backspace would reach the header above it.
        toBody();
        QTest::keyClicks(m_pCtrl, "abc");
        this->key(Qt::Key_Left);
        if (header)
            this->key(Qt::Key_Left, Qt::ShiftModifier);
        const QString before = text();
        m_pHost->statusBar()->clearMessage();
        press(key);
        QVERIFY(text() != before);
        QVERIFY2(m_pHost->statusBar()->currentMessage().isEmpty(),
                 qPrintable(m_pHost->statusBar()->currentMessage()));
    }

    // Undoing back to the text as saved leaves nothing to save (no "Modified", Exit does not ask)
    // and brings back the code the typing dropped; a change made elsewhere meanwhile still does.
    // Add in the variables panel of a name the engineer declared in the text: the variable takes
    // the text's type, initial value and comment, the declaration becomes the variable's line
    // (its section's other lines stay as typed), Edit keeps the comment, and the engineer's
    // other steps stay undoable, each where it was typed, after the takeover, which Ctrl+Z takes
    // back first. An Add of a name the text does not declare keeps the history too.
    void addingANameTheTextDeclaresTakesItsDeclarationAndKeepsTheHistory()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        editor->OnSetVisibleInputVariablesPanel(true, nullptr);
        toBody();
        typeLines({"VAR_INPUT", "  Speed : DINT := 100; // calibrated 2026", "END_VAR",
                   "VAR r : DINT; END_VAR"});
        QTest::keyClicks(m_pCtrl, "r := Speed * 2;");
        const QStringList typed = text().split('\n');
        QStringList expected = typed;
        const int own =
            expected.indexOf(QStringLiteral("  Speed : DINT := 100; // calibrated 2026"));
        QVERIFY2(own > 0, qPrintable(text()));
        const QString declaration =
            QStringLiteral("var_input Speed:DINT:=100; end_var // calibrated 2026");
        expected.removeAt(own);
        expected.insert(1, declaration);

        ZMProgramSTEditorVariablesWidget* panel = editor->InputPanel();
        QCOMPARE(panel->AddButton()->toolTip(), QStringLiteral("Add"));
        zm_program_tab_test::FillNextVariableDialog(QStringLiteral("Speed"));
        QTest::mouseClick(panel->AddButton(), Qt::LeftButton);
        QCOMPARE(text().split('\n'), expected);
        QCOMPARE(m_pCtrl->GetReadOnlyStrings().value(1), declaration);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        auto* speed =
            dynamic_cast<ZMCoreProgramSTElement_Variable*>(m_pProgram->GetChildren()[0].get());
        QVERIFY(speed);
        QCOMPARE(speed->GetName(), QStringLiteral("Speed"));
        QCOMPARE(speed->GetSettings().VariableText(), declaration);
        QCOMPARE(int(speed->GetSettings().Dimension()), int(dtDINT));
        QCOMPARE(speed->GetSettings().InitialValue(), QStringLiteral("100"));
        editor->OnCompile();
        QVERIFY2(!m_pProgram->GetSettings().m_sCode.isEmpty(),
                 qPrintable(text() + "\n" + buildLog(editor)));

        // The takeover is taken back first, then the last key typed, on its line as typed; both
        // are made again in order.
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        QVERIFY(m_pCtrl->CanUndo());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text().split('\n'), typed);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(0));
        key(Qt::Key_Z, Qt::ControlModifier);
        QStringList undone = typed;
        const int body = undone.indexOf(QStringLiteral("r := Speed * 2;"));
        undone[body].chop(1);
        QCOMPARE(text().split('\n'), undone);
        key(Qt::Key_Y, Qt::ControlModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text().split('\n'), expected);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        speed = dynamic_cast<ZMCoreProgramSTElement_Variable*>(m_pProgram->GetChildren()[0].get());
        QVERIFY(speed);
        QCOMPARE(speed->GetSettings().VariableText(), declaration);

        // Edit through the panel: the new value, the comment kept.
        panel->selectVariable(speed);
        zm_program_tab_test::FillNextVariableDialog(QStringLiteral("Speed"), QStringLiteral("5"));
        panel->OnEdit();
        const QString edited =
            QStringLiteral("var_input Speed:DINT:=5; end_var // calibrated 2026");
        QCOMPARE(m_pCtrl->GetReadOnlyStrings().value(1), edited);
        QCOMPARE(speed->GetSettings().VariableText(), edited);

        // A name the text does not declare: its line comes in, the history stays.
        m_pCtrl->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Up);
        key(Qt::Key_End);
        QTest::keyClicks(m_pCtrl, " r := r;");
        const QStringList retyped = text().split('\n');
        zm_program_tab_test::FillNextVariableDialog(QStringLiteral("Level"));
        QTest::mouseClick(panel->AddButton(), Qt::LeftButton);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(2));
        auto* level =
            dynamic_cast<ZMCoreProgramSTElement_Variable*>(m_pProgram->GetChildren()[1].get());
        QVERIFY(level);
        QVERIFY(m_pCtrl->CanUndo());
        key(Qt::Key_Z, Qt::ControlModifier);
        QStringList withLevel = retyped;
        withLevel.insert(2, level->GetSettings().VariableText());
        for (QString& line : withLevel)
            if (line.endsWith(QStringLiteral(" r := r;")))
                line.chop(1);
        QCOMPARE(text().split('\n'), withLevel);
    }

    // A declaration of the name the panel cannot take over (a local VAR, several names or
    // declarations to a line, a RETAIN section) is refused with a word, and nothing changes: not
    // the text, not the project, not the history.
    void addingANameTheTextDeclaresOtherwiseIsRefusedAndChangesNothing_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("told");
        const QString cannot =
            "The variables panel takes over a declaration of one name on its line in a VAR_INPUT "
            "... END_VAR section, and only when the text declares the name once: change that "
            "declaration so, or remove it, then add the variable again. Nothing was changed.";
        QTest::newRow("local")
            << QStringList{"VAR", "  Speed : INT := 3;", "END_VAR"}
            << "The program's text declares \"Speed\" itself, in line 3: \"Speed : INT := 3;\". " +
                   cannot;
        QTest::newRow("two names")
            << QStringList{"VAR_INPUT Speed, Level : INT; END_VAR"}
            << "The program's text declares \"Speed\" itself, in line 2: \"VAR_INPUT Speed, "
               "Level : INT; END_VAR\". " +
                   cannot;
        QTest::newRow("twice")
            << QStringList{"VAR_INPUT", "  Speed : INT;", "END_VAR", "VAR Speed : INT; END_VAR"}
            << "The program's text declares \"Speed\" itself, in line 3: \"Speed : INT;\". " +
                   cannot;
        QTest::newRow("a qualified section") << QStringList{"VAR_INPUT RETAIN Speed : INT; END_VAR"}
                                             << "The program's text declares \"Speed\" itself, in "
                                                "line 2: \"VAR_INPUT RETAIN Speed : "
                                                "INT; END_VAR\". " +
                                                    cannot;
        QTest::newRow("after another declaration")
            << QStringList{"VAR_INPUT Level : INT; Speed : INT; END_VAR"}
            << "The program's text declares \"Speed\" itself, in line 2: \"VAR_INPUT Level : INT; "
               "Speed : INT; END_VAR\". " +
                   cannot;
        QTest::newRow("a type of no panel")
            << QStringList{"VAR_INPUT Speed : TIME; END_VAR"}
            << "The program's text declares \"Speed\" itself, in line 2: \"VAR_INPUT Speed : "
               "TIME; END_VAR\". A variable of the panel cannot be of the type TIME (it takes "
               "BOOL, BIT, REAL, LREAL and the whole-number types): change the declaration's "
               "type, or remove the declaration, then add the variable again. Nothing was "
               "changed.";
    }
    void addingANameTheTextDeclaresOtherwiseIsRefusedAndChangesNothing()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, told);
        ZMProgramSTEditorWidget* editor = open("P");
        QVERIFY(editor);
        editor->OnSetVisibleInputVariablesPanel(true, nullptr);
        toBody();
        typeLines(typed);
        const QString before = text();
        zm_program_tab_test::FillNextVariableDialog(QStringLiteral("Speed"));
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTest::mouseClick(editor->InputPanel()->AddButton(), Qt::LeftButton);
        QTRY_VERIFY(box->shown);
        QCOMPARE(box->text, told);
        QCOMPARE(text(), before);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(0));
        QVERIFY(m_pCtrl->CanUndo());
    }

    void undoBackToTheSavedTextLeavesNothingToSave()
    {
        QVERIFY(open("P"));
        ZMProgramSTSettings& settings = m_pProgram->GetSettings();
        settings.SetCompiledCode("code");
        const QString saved = text();
        m_pCore->SetModified(false);
        toBody();
        QTest::keyClicks(m_pCtrl, "ab");
        QTRY_VERIFY(m_pCore->IsModified());
        for (int i = 0; i < 10 && text() != saved; ++i)
            key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), saved);
        QTRY_VERIFY(!m_pCore->IsModified());
        QCOMPARE(settings.m_sCode, QString("code"));
        QVERIFY(settings.m_uFlags & ZMProgramSTSettings::FlagCompiled);

        QTest::keyClicks(m_pCtrl, "c");
        QTRY_VERIFY(m_pCore->IsModified());
        m_pCore->SetModified(true); // another element renamed meanwhile
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), saved);
        QTRY_COMPARE(settings.m_sText, saved);
        QVERIFY(m_pCore->IsModified());
    }

    void varStartsEveryRunAfreshAndAnOutputKeepsItsValue()
    {
        ZMProgramSTEditorWidget* editor = open("Counter");
        QVERIFY(editor);
        emit editor->OutputPanel()->onAddVariable("var_output Runs:INT:=0; end_var");
        emit editor->OutputPanel()->onAddVariable("var_output LocalCount:INT:=0; end_var");
        toBody();
        typeLines({"VAR local : INT; END_VAR", "local := local + 1;", "Runs := Runs + 1;"});
        QTest::keyClicks(m_pCtrl, "LocalCount := local;");
        key(Qt::Key_F5, Qt::ControlModifier);
        const QString code = m_pProgram->GetSettings().m_sCode;
        QVERIFY2(!code.isEmpty(), qPrintable(buildLog(editor)));
        Interpreter interpreter;
        QVERIFY(interpreter.Load(code));
        for (int run = 0; run < 3; ++run)
            QVERIFY(interpreter.Run());
        QCOMPARE(interpreter.outputs.value("RUNS"), 3.0);
        QCOMPARE(interpreter.outputs.value("LOCALCOUNT"), 1.0);
    }

    // A constant stored into an output whose type cannot hold it builds with the warning in the
    // build log that names it, literal or declared, and what the output holds, which is what
    // the run stores.
    void aConstantPastItsOutputsTypeIsWarnedOfWithWhatTheRunStores_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<double>("held");
        const auto past = [](int column, const char* constant, const char* type, const char* range,
                             const char* stored) {
            return QString("Warning: Line 3, Column %1: The constant %2 is out of the range of "
                           "\"%3\" (%4) and is stored as %5")
                .arg(column)
                .arg(constant, type, range, stored);
        };
        QTest::newRow("real literal")
            << "INT"
            << "Out1 := 70000.0;" << past(9, "70000.0", "INT", "-32768..32767", "4464") << 4464.0;
        QTest::newRow("named LREAL constant")
            << "INT"
            << "VAR CONSTANT big : LREAL := 70000.0; END_VAR Out1 := big;"
            << past(54, "\"big\"", "INT", "-32768..32767", "4464") << 4464.0;
        QTest::newRow("named whole-number constant, negated")
            << "UINT"
            << "VAR CONSTANT k : DINT := 1; END_VAR Out1 := -k;"
            << past(45, "-\"k\"", "UINT", "0..65535", "65535") << 65535.0;
        QTest::newRow("named REAL constant held as its float")
            << "DINT"
            << "VAR CONSTANT f : REAL := 2147483647.0; END_VAR Out1 := f;"
            << past(56, "\"f\"", "DINT", "-2147483648..2147483647", "-2147483648") << -2147483648.0;
    }
    void aConstantPastItsOutputsTypeIsWarnedOfWithWhatTheRunStores()
    {
        QFETCH(QString, type);
        QFETCH(QString, line);
        QFETCH(QString, warning);
        QFETCH(double, held);
        ZMProgramSTEditorWidget* editor = open("Wrapped");
        QVERIFY(editor);
        emit editor->OutputPanel()->onAddVariable(
            QString("var_output Out1:%1:=0; end_var").arg(type));
        toBody();
        QTest::keyClicks(m_pCtrl, line);
        key(Qt::Key_F5, Qt::ControlModifier);
        const QString code = m_pProgram->GetSettings().m_sCode;
        QVERIFY2(!code.isEmpty(), qPrintable(buildLog(editor)));
        QVERIFY2(buildLog(editor).split('\n').contains(warning),
                 qPrintable(text() + "\n" + buildLog(editor)));
        Interpreter interpreter;
        QVERIFY(interpreter.Load(code));
        QVERIFY(interpreter.Run());
        QCOMPARE(interpreter.outputs.value("OUT1"), held);
    }

    void ctrlJOffersTheShippedTemplatesAndEachBuilds()
    {
        const int count = int(sizeof(kShippedTemplates) / sizeof(kShippedTemplates[0]));
        // The settings' template dialog reads the shipped file as the popup does.
        QList<ZMCodeTemplate> stored;
        QVERIFY(zm_ide::ReadCodeTemplates(
            zm_ide::CodeTemplatesFilePath(zm_ide::Settings::instance()->GetTemplatesDirPath()),
            stored));
        QCOMPARE(stored.size(), count);
        for (int row = 0; row < count; ++row) {
            const QString name = kShippedTemplates[row];
            ZMProgramSTEditorWidget* editor = open("T " + name);
            QVERIFY(editor);
            for (const QString declaration : kTemplateDeclarations)
                emit(declaration.startsWith("var_input") ? editor->InputPanel()
                                                         : editor->OutputPanel())
                    ->onAddVariable(declaration);
            // A function goes above the program header, everything else into the body.
            if (name == "FUNCTION")
                aboveTheHeader();
            else
                toBody();
            key(Qt::Key_J, Qt::ControlModifier);
            auto* popup = m_pCtrl->findChild<ZMCodeTemlatesFrame*>();
            QVERIFY(popup);
            QCOMPARE(popup->count(), count);
            QStringList names;
            for (int i = 0; i < popup->count(); ++i)
                names << popup->item(i)->text().section(' ', 0, 0);
            QCOMPARE(
                names.join(' '),
                QStringList(std::begin(kShippedTemplates), std::end(kShippedTemplates)).join(' '));
            for (const ZMCodeTemplate& shipped : stored)
                if (shipped.name == name)
                    QCOMPARE(popup->item(row)->data(Qt::UserRole).toString(), shipped.code);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            QVERIFY(!m_pCtrl->m_bPopupShown);
            QVERIFY2(!text().contains('|'), qPrintable(text()));
            QCOMPARE(m_pCtrl->GetReadOnlyStrings().first(), "Program T_" + name);
            m_pCtrl->setFocus(Qt::OtherFocusReason);
            key(Qt::Key_F5, Qt::ControlModifier);
            QVERIFY2(!m_pProgram->GetSettings().m_sCode.isEmpty(),
                     qPrintable(name + ":\n" + text() + "\n" + buildLog(editor)));
        }
    }
};

QTEST_MAIN(ProgramSTTypingTest)
#include "tst_zm_program_st_editor_widget_typing.moc"
