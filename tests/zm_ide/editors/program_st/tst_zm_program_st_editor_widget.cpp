// The ST program tab over a real project opened in the main tab view: the program frame, the
// text kept in the program's settings, compiling with the program's own qzmstcmp (code stored,
// error line marked), the variables panels' requests changing the declaration lines and the
// project tree together, the search results and the tool bar's commands.

#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/zm_ide/editors/program_st/zm_program_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_tab_panel_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget_item.h"
#include "zm_ide/editors/program_st/zm_program_st_editors_registration.h"
#include "core/settings/zm_arm_settings.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/dialogs/zm_program_st_dialogs.h"
#include "zm_ide/main_window/mainwindow_program_st_commands.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QAction>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <limits>

using Variable = ZMCoreProgramSTElement_Variable;

// Drives the ST program tab from outside, through panel signals, line inserts, tool bar actions
// and command names, then reads back the editor's text, the program's settings and the project
// tree. init() builds a fresh core, project and tab view for each test or data row, and cleanup()
// takes them down. open() adds a program and leaves its element in m_pProgram, so text and tree
// can be compared side by side. Text changes reach the settings through the event loop, so tests
// run pending events between an edit and a read of the settings. Modal dialogs and message boxes
// are answered by something armed before the call that opens them.
class ProgramSTEditorWidgetTest : public QObject
{
    Q_OBJECT

private:
    ZMCoreBaseElement* byName(const QString& name)
    {
        return zm_program_tab_test::ElementNamed(name, 200);
    }

    // A new ST program of the pump station, opened in its tab.
    ZMProgramSTEditorWidget* open(const QString& name)
    {
        // Overwrites m_pProgram on each call, so a test that opens several programs sees the
        // settings of the latest one there.
        return zm_program_tab_test::OpenNewProgramST(m_pView, byName("Pump station"), name,
                                                     &m_pProgram);
    }

    QStringList lines(ZMProgramSTEditorWidget* editor)
    {
        // Empty lines are kept, so entry i is line i + 1 of the editor. GetReadOnlyIndexes()
        // counts from 0 like this list, while InsertString() and DeleteString() count from 1:
        // InsertString(3, ...) gives the entry at index 2.
        return editor->SourceEditor()->GetEditorText().split('\n');
    }

    zm_ide_test::SettingsStore m_Store;
    // Lives as long as the test object, so every init() opens its project in this one directory,
    // which goes when the object is destroyed.
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMMainTabViewWidget* m_pView = nullptr;
    // Points into the project tree and is set by open() alone. Do not read it before open() has
    // run in the current test: after cleanup() it still holds the address from the test before.
    ZMCoreProgramSTElement* m_pProgram = nullptr;

private slots:
    void initTestCase() { zm_program_tab_test::UseProgramDir(); }

    void init()
    {
        m_pCore = new ZMCore;
        QVERIFY2(zm_program_tab_test::OpenPumpStation(m_pCore, m_Dir.path()),
                 qPrintable(m_pCore->GetLastSError()));
        zm_ide::RegisterProgramSTEditors();
        m_pView = zm_program_tab_test::ShownTabView(m_pCore, 900, 700);
    }

    void cleanup()
    {
        // The view goes first because its tabs and rows point at elements of the core's project.
        // Qt Test also runs cleanup() after a test that stopped at a failed check, so tests need
        // no teardown of their own for these two.
        delete m_pView;
        zm_program_tab_test::ReleaseCore(m_pCore);
    }

    void aNewProgramOpensWithItsFrame()
    {
        ZMProgramSTEditorWidget* editor = open("Tank level");
        QVERIFY(editor);
        // The space in "Tank level" becomes an underscore, as a space would end the identifier in
        // the program line.
        QCOMPARE(editor->SourceEditor()->GetEditorText(),
                 QString("Program Tank_level\n\nend_program"));
        QCOMPARE(editor->SourceEditor()->GetReadOnlyIndexes(), QList<int>({0, 2}));
        // Actions are addressed by position, here and in toolBarCommandsGoToTheMainWindow(), so
        // adding or moving one shifts the indexes both tests use.
        QCOMPARE(editor->ToolBarActions().size(), 17);
        QVERIFY(!editor->ToolBarActions()[7]->isEnabled());
    }

    // A new variable's dimension stored past the twelve types (a damaged or foreign options
    // record) still gives the panel's new variable a type: OK in the dialog it opens declares one
    // the compiler reads, where a declaration without its type would go into the program.
    void aStoredDimensionOfNoTypeStillDeclaresANewVariablesType()
    {
        // The twelve types are 0 to 11, so these are one below the range, the first value past it,
        // one further out and the largest the field can hold.
        const std::int32_t stored[] = {-1, 12, 99, std::numeric_limits<std::int32_t>::max()};
        int program = 0;
        for (const std::int32_t dimension : stored) {
            zm_ide::ProgramSettings options;
            options.SetDefault();
            QByteArray image = options.Image();
            // A byte offset into the settings image, tied to the layout Image() writes: a field
            // added before this one moves it. The replacement is as long as what it replaces, so
            // the image keeps its size and later fields keep their places.
            constexpr int kLastVariableDimension = 78;
            image.replace(kLastVariableDimension, int(sizeof dimension),
                          QByteArray(reinterpret_cast<const char*>(&dimension), sizeof dimension));
            // The damaged record is stored and loaded again, so the value takes the path it would
            // take at start-up and does not pass through SetLastVariableDimension().
            QSettings("Virelo", "zm_ide").setValue("ProgramSettings129", image);
            zm_ide::Settings::instance()->LoadProgramSettings();
            ZMProgramSTEditorWidget* editor = open(QStringLiteral("P%1").arg(++program));
            // OnAdd() does not return until its dialog closes, so the click has to be queued
            // first; the timer fires inside the dialog's own event loop. A QVERIFY that fails in
            // the lambda leaves only the lambda, not the test.
            QTimer::singleShot(20, [] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            });
            editor->InputPanel()->OnAdd();
            const QStringList declared = lines(editor).filter(QStringLiteral("var_input"));
            QCOMPARE(declared.size(), 1);
            // All four stored values end in the same declared type, REAL, with the start value 0.
            QVERIFY2(declared.first().contains(QStringLiteral(":REAL:=0;")),
                     qPrintable(declared.first()));
        }
        // The settings object is shared by all tests in the process, so a valid dimension is put
        // back for the dialogs that later tests open.
        zm_ide::Settings::instance()->m_ProgramSettings.SetLastVariableDimension(10);
    }

    // A new program compiled before it has a variable fails at its end_program, a line the
    // engineer cannot type into: the build log says where the declarations come from. Once the
    // panel gave it one, the program compiles and the log says no more of it.
    void aProgramWithoutVariablesIsToldWhereTheyAreAdded()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QWidget* text = editor->SourceEditor();
        const QString mend = QStringLiteral(
            "The declarations come from the variables panels: open one with the arrow beside the "
            "text, add an input or output with +, then compile again.");
        // A key event finds its shortcut only in the active window, so the test waits for
        // activation before it sends Ctrl+F5.
        text->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(text->window()));
        // The first pass builds the bare frame and must fail with the advice; the second adds an
        // output and must build without it. One editor serves both, so advice left over from the
        // first build would be caught.
        for (const bool declared : {false, true}) {
            if (declared)
                emit editor->OutputPanel()->onAddVariable("var_output b:INT:=0; end_var");
            text->setFocus();
            QTest::keyClick(text, Qt::Key_F5, Qt::ControlModifier);
            const QString log = editor->BottomPanel()->BuildLog()->toPlainText();
            // The two checks are mirror images: with declared false the log lacks "Build
            // successful" and holds the advice, with declared true it is the other way round.
            QVERIFY2(log.contains(QStringLiteral("Build successful")) == declared, qPrintable(log));
            QVERIFY2(log.contains(mend) != declared, qPrintable(log));
        }
    }

    void typingDropsTheCompiledCode()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        ZMProgramSTSettings& settings = m_pProgram->GetSettings();
        // Placeholder code, so that there is something for the edit to drop. The modified flag is
        // cleared after it, so that the check at the end can only be met by the edit.
        settings.SetCompiledCode("code");
        m_pCore->SetModified(false);
        editor->SourceEditor()->InsertString(2, "x := 1;", false);
        // The settings follow the text through the event loop, hence a check that retries. Once
        // the code is gone the text has been stored too, and the next line can compare it at once.
        QTRY_VERIFY(settings.m_sCode.isEmpty());
        QCOMPARE(settings.m_sText, editor->SourceEditor()->GetEditorText());
        QVERIFY(settings.m_sText.contains("x := 1;"));
        QCOMPARE(settings.m_uFlags & ZMProgramSTSettings::FlagCompiled, 0u);
        QVERIFY(settings.m_uFlags & ZMProgramSTSettings::FlagTextOrCompile);
        QVERIFY(m_pCore->IsModified());
    }

    void compilingStoresTheCodeAndShowsTheResult()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        // Emitting the panel's signal stands for a confirmed dialog: the editor gets the same
        // request without a modal window to answer.
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        emit editor->OutputPanel()->onAddVariable("var_output b:INT:=0; end_var");
        editor->SourceEditor()->InsertString(4, "IF a > 1 THEN", false);
        editor->SourceEditor()->InsertString(5, "  b := a;", false);
        editor->SourceEditor()->InsertString(6, "END_IF", false);
        QCoreApplication::processEvents();
        // Taken before the build, so the comparisons below would show any change the build makes
        // to the text.
        const QString text = editor->SourceEditor()->GetEditorText();
        m_pCore->SetModified(false);
        editor->OnCompile();
        ZMProgramSTSettings& settings = m_pProgram->GetSettings();
        QVERIFY2(!settings.m_sCode.isEmpty(),
                 qPrintable(text + "|" + editor->BottomPanel()->BuildLog()->toPlainText()));
        QVERIFY(settings.m_uFlags & ZMProgramSTSettings::FlagCompiled);
        // The code as the compiler wrote it, and beside it its places, which the runtime tells
        // faults by.
        QVERIFY2(settings.m_sCode.startsWith("PROG: P VAR: "), qPrintable(settings.m_sCode));
        QVERIFY2(settings.CodePlaces().startsWith("LINES 1 P0.0.0,"),
                 qPrintable(settings.CodePlaces()));
        QVERIFY(m_pCore->IsModified());
        QVERIFY(!editor->BottomPanel()->BuildLog()->toPlainText().isEmpty());
        QVERIFY(editor->MessagesWidget()->isVisible());
        // The semicolon the compiler needed never reaches the text.
        QCOMPARE(editor->SourceEditor()->GetEditorText(), text);
        // Runs whatever the build may have queued, so that a late store of an altered text would
        // show up in the settings here.
        QCoreApplication::processEvents();
        QCOMPARE(settings.m_sText, text);
    }

    // A name and a comment holding a block end go to the compiler as typed: the build command
    // makes code of them.
    void aNameOrCommentHoldingABlockEndBuildsAsTyped()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input send_for:INT:=0; end_var");
        emit editor->OutputPanel()->onAddVariable("var_output b:INT:=0; end_var");
        // "send_for" contains "end_for", and the comment contains "end_if". Block ends get a
        // semicolon on their way to the compiler, so a plain substring search would split the name
        // or change the comment.
        editor->SourceEditor()->InsertString(4, "IF send_for > 1 THEN (* up to end_if *)", false);
        editor->SourceEditor()->InsertString(5, "  b := send_for;", false);
        editor->SourceEditor()->InsertString(6, "END_IF", false);
        QCoreApplication::processEvents();
        const QString text = editor->SourceEditor()->GetEditorText();
        editor->OnCompile();
        ZMProgramSTSettings& settings = m_pProgram->GetSettings();
        QVERIFY2(!settings.m_sCode.isEmpty(),
                 qPrintable(text + "|" + editor->BottomPanel()->BuildLog()->toPlainText()));
        QVERIFY(settings.m_uFlags & ZMProgramSTSettings::FlagCompiled);
    }

    // The copies of a template named "T" (and of one named "a") declare their own names and
    // keep the type and keywords whole.
    void createByTemplateRenamesOnlyTheName()
    {
        // Both names also occur inside the rest of their line. Replacing every "T" would turn INT
        // into INT_1, and replacing every "a" would turn var_output into va_1r_output; the
        // expected copies change only the name.
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input T:INT:=0; end_var");
        emit editor->OutputPanel()->onAddVariable("var_output a:INT:=0; end_var");
        const struct
        {
            ZMProgramSTEditorVariablesWidget* panel;
            QString copy;
        } cases[] = {{editor->InputPanel(), "var_input T_1:INT:=0; end_var"},
                     {editor->OutputPanel(), "var_output a_1:INT:=0; end_var"}};
        for (const auto& c : cases) {
            QVERIFY(!c.panel->Rows().isEmpty());
            // The template is the selected row, so the selection has to be made before
            // OnCreateByTemplate().
            c.panel->selectVariable(c.panel->Rows().value(0)->getHolder());
            QTimer::singleShot(20, [] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            });
            c.panel->OnCreateByTemplate();
            QVERIFY2(lines(editor).contains(c.copy), qPrintable(lines(editor).join('\n')));
        }
        // Compiling afterwards shows that the originals and their copies are declarations the
        // compiler accepts together, not just lines that look right.
        editor->OnCompile();
        QVERIFY2(!m_pProgram->GetSettings().m_sCode.isEmpty(),
                 qPrintable(editor->BottomPanel()->BuildLog()->toPlainText()));
    }

    // The tab refuses a name declared in any case, so the copies are named past such names too:
    // template "T", three copies, with "t_1" declared gives T_1_1, T_2 and T_3 without a word.
    void createByTemplateNamesPastADeclarationInAnotherCase()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input T:INT:=0; end_var");
        // The clashing name sits in the other panel on purpose: names are unique across the whole
        // program, not per panel.
        emit editor->OutputPanel()->onAddVariable("var_output t_1:INT:=0; end_var");
        ZMProgramSTEditorVariablesWidget* panel = editor->InputPanel();
        panel->selectVariable(panel->Rows().value(0)->getHolder());
        // Armed as a trap: a copy whose name is refused would raise a message box, and the check
        // after the dialog requires that none was shown.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTimer::singleShot(20, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* count = dialog->findChild<QSpinBox*>(QStringLiteral("sbCount"));
            QVERIFY(count);
            // The spin box already holds a number; selecting it first makes the typed 3 replace it
            // instead of joining its digits.
            count->selectAll();
            QTest::keyClicks(count, QStringLiteral("3"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbOK")),
                              Qt::LeftButton);
        });
        panel->OnCreateByTemplate();
        QCoreApplication::processEvents();
        QVERIFY2(!box->shown, qPrintable(box->text));
        const QStringList text = lines(editor);
        for (const char* copy : {"var_input T_1_1:INT:=0; end_var", "var_input T_2:INT:=0; end_var",
                                 "var_input T_3:INT:=0; end_var"})
            QVERIFY2(text.contains(QString::fromLatin1(copy)), qPrintable(text.join('\n')));
        // T, t_1 and the three copies.
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(5));
    }

    void aCompileErrorMarksItsLine()
    {
        // A compiler that reports line 3, column 11 in its error file.
        QTemporaryDir program;
        // Stands in for the compiler: a shell script under the same file name in a directory of
        // its own. It writes the log text to "$2.res" and the error place to "$2.err", then exits
        // with 1 as a failed build does.
        QFile script(program.filePath("qzmstcmp"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'Error: Line 3, Column 11: bad' > \"$2.res\"\n"
                     "printf 'e:3,11\\n' > \"$2.err\"\nexit 1\n");
        // The file has to be closed before it is run: closing writes out the buffered text, and
        // Linux refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        zm_ide::Settings::instance()->SetProgramDirPath(program.path());
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        editor->SourceEditor()->InsertString(3, "  a := a + 1;", false);
        QCoreApplication::processEvents();
        // Gives the failing build earlier code to remove, since a program without code would pass
        // the emptiness check by itself.
        m_pProgram->GetSettings().SetCompiledCode("old");
        editor->OnCompile();
        // Restored straight after the build and ahead of the first check: a failed check returns
        // at once, and the shared settings would keep pointing later tests at a directory that no
        // longer exists.
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        QVERIFY(m_pProgram->GetSettings().m_sCode.isEmpty());
        QCOMPARE(m_pProgram->GetSettings().m_uFlags & ZMProgramSTSettings::FlagCompiled, 0u);
        // The log is the .res file word for word, including the line break that echo adds.
        QCOMPARE(editor->BottomPanel()->BuildLog()->toPlainText(),
                 QString("Error: Line 3, Column 11: bad\n"));
        const QPoint marked = editor->SourceEditor()->GetEditor()->GetCaretPos();
        editor->DoGoTo(1, 1, 0);
        editor->DoGoTo(3, 11, 0);
        QCOMPARE(editor->SourceEditor()->GetEditor()->GetCaretPos(), marked);
    }

    // A build error leads to the place the compiler found it at in the text the editor shows,
    // also after a block end on the same line (it reaches the compiler with a semicolon of its
    // own, which once put every later column of the line one further) and after lines added
    // above it: the build log's line and the caret the build leaves name the one character
    // the compiler complains of.
    void aBuildErrorLeadsToThePlaceInTheEditorsText_data()
    {
        QTest::addColumn<QString>("faulty");
        QTest::addColumn<QStringList>("above"); // lines added above it before a second build
        QTest::newRow("plain") << "  a := a +;" << QStringList{"  a := a + 1;"};
        QTest::newRow("after a block end")
            << "  if a > 0 then a := 1; end_if a := a +;" << QStringList{"  a := 2;", "  a := 3;"};
        QTest::newRow("after two block ends")
            << "  if a > 0 then a := 1; end_if  while a > 5 do a := a - 1; end_while a := a +;"
            << QStringList{"  if a > 0 then a := 1; end_if"};
    }
    void aBuildErrorLeadsToThePlaceInTheEditorsText()
    {
        QFETCH(QString, faulty);
        QFETCH(QStringList, above);
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        editor->SourceEditor()->InsertString(3, faulty, false);
        QCoreApplication::processEvents();
        for (int build = 0; build < 2; ++build) {
            if (build == 1) {
                for (const QString& line : above)
                    editor->SourceEditor()->InsertString(3, line, false);
                QCoreApplication::processEvents();
            }
            editor->OnCompile();
            const QString log = editor->BottomPanel()->BuildLog()->toPlainText();
            // The multiline option lets ^ match at the start of any line, as the error need not be
            // the first line of the log.
            const QRegularExpressionMatch error =
                QRegularExpression("^Error: Line (\\d+), Column (\\d+): Number expected but "
                                   "\";\" found",
                                   QRegularExpression::MultilineOption)
                    .match(log);
            QVERIFY2(error.hasMatch(), qPrintable(log));
            const int line = error.captured(1).toInt();
            const int column = error.captured(2).toInt();
            const QStringList text = lines(editor);
            // Keeps a wrong line number a failed check with the log printed, as at() on an index
            // out of range would abort the run.
            QVERIFY2(line >= 1 && line <= text.size(), qPrintable(log));
            QCOMPARE(text.at(line - 1), faulty);
            // Each faulty line ends in the only semicolon that follows a plus, so the rest of the
            // line from the reported column must be exactly that character. A column one too far
            // gives an empty string.
            QCOMPARE(faulty.mid(column - 1), QStringLiteral(";"));
            // The log counts from 1 and the caret from 0, hence the two subtractions.
            QCOMPARE(editor->SourceEditor()->GetEditor()->GetCaretPos(),
                     QPoint(column - 1, line - 1));
        }
    }

    // A build error inside a folded block leads to its line with the fold open, from the build
    // and from its line in the build log: the caret once stood on the hidden line, nowhere to be
    // seen, and what was typed went there.
    void aBuildErrorInAFoldedBlockOpensTheFold()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        for (const char* line : {"  end_if", "    a := a +;", "  if a > 0 then"})
            editor->SourceEditor()->InsertString(3, QString::fromLatin1(line), false);
        QCoreApplication::processEvents();
        QProgramSTEditorCtrl* ctrl = editor->SourceEditor()->GetEditor();
        const int faulty = lines(editor).indexOf(QStringLiteral("    a := a +;"));
        QVERIFY(faulty > 0);
        const QString place =
            QStringLiteral("Line %1, Column 13: Number expected but \";\" found").arg(faulty + 1);
        // GetVisibleIndex() is negative for a line hidden in a fold, so this tells whether the
        // caret stands on a line that can be seen.
        const auto shown = [ctrl] {
            return ctrl->GetDisplayStrings()->GetVisibleIndex(ctrl->GetCaretPos().y()) >= 0;
        };
        ctrl->CollapseAll();
        // Makes sure the fold really hides the faulty line; otherwise the later checks would pass
        // without any fold being opened.
        QVERIFY(ctrl->GetDisplayStrings()->GetVisibleIndex(faulty) < 0);
        editor->OnCompile();
        const QString log = editor->BottomPanel()->BuildLog()->toPlainText();
        QVERIFY2(log.contains(place), qPrintable(log));
        QCOMPARE(ctrl->GetCaretPos(), QPoint(12, faulty));
        QVERIFY(shown());
        // The second way to the error: fold again, move the caret away, then follow the log line.
        // Without both steps the state the build left would satisfy the checks.
        ctrl->CollapseAll();
        editor->DoGoTo(1, 1, 0);
        editor->BottomPanel()->BuildLog()->doGoTo(QStringLiteral("Error: ") + place);
        QCOMPARE(ctrl->GetCaretPos(), QPoint(12, faulty));
        QVERIFY(shown());
    }

    // The export for the runtime tells the first error of a build that failed, with the place to
    // mend, as the build log showed it; once the text changes, that error no longer stands.
    void theExportTellsTheErrorOfTheLastBuild()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        editor->SourceEditor()->InsertString(3, "  a := a +;", false);
        QCoreApplication::processEvents();
        editor->OnCompile();
        QVERIFY(m_pProgram->GetSettings().m_sCode.isEmpty());
        const QStringList log = editor->BottomPanel()->BuildLog()->toPlainText().split('\n');
        // Exactly one log line has to match, because its full text is expected again inside the
        // export's message.
        const QStringList errors = log.filter(
            QRegularExpression("^Error: Line 3, Column 11: Number expected but \";\" found"));
        QVERIFY2(errors.size() == 1, qPrintable(log.join('\n')));
        // Each call makes new checks and a new list, so the two calls below cannot mix their
        // messages.
        const auto exported = [this] {
            QStringList lines;
            const ZMARMSettings arm;
            ZMExportChecks checks(
                arm, QString(),
                [&lines](ZMExportMessageCategory, const QString& text) { lines << text; });
            checks.Record(*m_pProgram);
            return lines;
        };
        // Both values go into one arg() call, which fills the places in a single pass; a percent
        // sign within the error text is then not taken for a marker.
        QCOMPARE(exported(),
                 QStringList(QString("ERROR: The program \"%1\" has wrong code buffer. It did not "
                                     "build: %2. Open it (double-click this line), mend that "
                                     "place and build it again with \"Compile\" (Ctrl+F5).")
                                 .arg(m_pProgram->GetName(), errors.first())));
        // The faulty line stays in the text: any edit is enough to end the stored error, and the
        // program then counts as not built. value(0) yields an empty string if nothing was told,
        // which fails the check without a crash.
        editor->SourceEditor()->InsertString(4, "  a := 1;", false);
        QCoreApplication::processEvents();
        QVERIFY(exported().value(0).contains("is not built yet"));
    }

    // F5's advice for an input the text declares but the program lacks, followed either way,
    // gives a program that builds and that F5 passes: the panel takes the text's own
    // declaration over with its type, value and comment (a whole section on its line, or a line
    // of a section, whose other lines stay), or the declaration goes with what uses it.
    void followingTheExportsAdviceForADeclaredInputBuilds_data()
    {
        // "own" is what the engineer typed, "left" is what remains of it after the panel takes the
        // input over, and "declared" is the read-only line the panel writes.
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("declared");
        QTest::newRow("section on one line")
            << QStringList{"VAR_INPUT inLevel : REAL; END_VAR // from the panel?"} << QStringList()
            << "var_input inLevel:REAL:=0; end_var // from the panel?";
        QTest::newRow("line of a section")
            << QStringList{"VAR_INPUT", "  inLevel : REAL;", "  inMode : INT;", "END_VAR"}
            << QStringList{"VAR_INPUT", "  inMode : INT;", "END_VAR"}
            << "var_input inLevel:REAL:=0; end_var";
        // The text's spelling and value win over the request: the panel is asked for inLevel with
        // 0.0, and the line becomes INLEVEL with 2.5. The emptied section stays and must still
        // compile.
        QTest::newRow("section of its own")
            << QStringList{"var_input", "  INLEVEL: REAL := 2.5;", "end_var;"}
            << QStringList{"var_input", "end_var;"} << "var_input INLEVEL:REAL:=2.5; end_var";
    }
    void followingTheExportsAdviceForADeclaredInputBuilds()
    {
        QFETCH(QStringList, own);
        QFETCH(QStringList, left);
        QFETCH(QString, declared);
        const QStringList body = {"VAR r : REAL; END_VAR", "r := inLevel * 2.0;"};
        const auto exported = [this] {
            QStringList told;
            const ZMARMSettings arm;
            ZMExportChecks checks(
                arm, QString(),
                [&told](ZMExportMessageCategory, const QString& text) { told << text; });
            checks.Record(*m_pProgram);
            return told;
        };
        // Each way gets a program of its own, since both begin from the same unmended text.
        for (const bool panel : {true, false}) {
            ZMProgramSTEditorWidget* editor = open(panel ? "ByPanel" : "ByRemoval");
            int at = 2;
            for (const QString& line : own + body)
                editor->SourceEditor()->InsertString(at++, line, false);
            QCoreApplication::processEvents();
            editor->OnCompile();
            ZMProgramSTSettings& settings = m_pProgram->GetSettings();
            QVERIFY2(!settings.m_sCode.isEmpty(),
                     qPrintable(editor->BottomPanel()->BuildLog()->toPlainText()));
            // The warning about the input, with its advice (another input of a section may have
            // its own).
            const QStringList advice =
                exported().filter(QStringLiteral("\"inLevel\""), Qt::CaseInsensitive);
            QVERIFY2(advice.size() == 1 &&
                         advice[0].contains(QStringLiteral("in its variables panel, which takes "
                                                           "over the declaration"),
                                            Qt::CaseInsensitive),
                     qPrintable(advice.join('\n')));
            if (panel) {
                emit editor->InputPanel()->onAddVariable("var_input inLevel:REAL:=0.0; end_var");
                // For the section row this gives the program line, the new declaration, VAR_INPUT,
                // inMode, END_VAR, the two body lines, the empty line and end_program. Comparing
                // the whole text shows that nothing else moved.
                const QStringList expected =
                    QStringList{"Program " + m_pProgram->GetName(), declared} + left + body +
                    QStringList{"", "end_program"};
                QCOMPARE(lines(editor), expected);
            } else {
                // The declaration and what uses it go.
                for (int i = 0; i < own.size(); ++i)
                    editor->SourceEditor()->DeleteString(2, false);
                editor->SourceEditor()->DeleteString(3, false);
                editor->SourceEditor()->InsertString(3, "r := 2.0;", false);
            }
            QCoreApplication::processEvents();
            editor->OnCompile();
            QVERIFY2(!settings.m_sCode.isEmpty(),
                     qPrintable(editor->SourceEditor()->GetEditorText() + "\n" +
                                editor->BottomPanel()->BuildLog()->toPlainText()));
            // After either way, not one message about the input may remain, in whatever category.
            QCOMPARE(exported().filter(QStringLiteral("\"inLevel\""), Qt::CaseInsensitive),
                     QStringList());
        }
    }

    // A build the compiler warns will fail every run that reaches a place (here a loop that
    // never ends) is kept with its warning, which the export tells among its warnings; the
    // next edit drops both.
    void aBuildsForeseenFailureIsKeptForTheExport()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        editor->SourceEditor()->InsertString(2, "VAR x : INT := 0; END_VAR", false);
        editor->SourceEditor()->InsertString(3, "WHILE TRUE DO x := x + 1; END_WHILE;", false);
        QCoreApplication::processEvents();
        editor->OnCompile();
        ZMProgramSTSettings& settings = m_pProgram->GetSettings();
        QVERIFY2(!settings.m_sCode.isEmpty(),
                 qPrintable(editor->BottomPanel()->BuildLog()->toPlainText()));
        const QString warning = QStringLiteral(
            "Warning: Line 3, Column 1: The WHILE loop never ends: its condition is the constant "
            "TRUE and nothing in it leaves it (BREAK, EXIT or GOTO), so every run that reaches "
            "it is stopped by its budget; the program runs once per cycle, so let each run do "
            "one step");
        QCOMPARE(settings.BuildWarnings(), QStringList{warning});
        QVERIFY(editor->BottomPanel()->BuildLog()->toPlainText().contains(warning));
        QStringList warnings;
        QStringList errors;
        const ZMARMSettings arm;
        ZMExportChecks checks(
            arm, QString(), [&](ZMExportMessageCategory category, const QString& text) {
                (category == ZMExportMessageCategory::Error ? errors : warnings) << text;
            });
        checks.Record(*m_pProgram);
        QCOMPARE(errors, QStringList());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(warning), qPrintable(warnings[0]));
        editor->SourceEditor()->InsertString(4, "x := 1;", false);
        QCoreApplication::processEvents();
        QVERIFY(settings.BuildWarnings().isEmpty());
    }

    // A name longer than the runtime reads builds with a warning, which the export tells among
    // its warnings: the runtime refuses the code.
    void aNameTheRuntimeCannotReadIsWarnedOfByTheExport()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        const QString name(255, QLatin1Char('a'));
        // The name is declared and used, so the long identifier reaches the compiled code and not
        // just the declaration.
        editor->SourceEditor()->InsertString(2, "VAR " + name + " : INT := 0; END_VAR", false);
        editor->SourceEditor()->InsertString(3, name + " := 1;", false);
        QCoreApplication::processEvents();
        editor->OnCompile();
        ZMProgramSTSettings& settings = m_pProgram->GetSettings();
        QVERIFY2(!settings.m_sCode.isEmpty(),
                 qPrintable(editor->BottomPanel()->BuildLog()->toPlainText()));
        QCOMPARE(settings.BuildWarnings().size(), 1);
        QVERIFY2(settings.BuildWarnings()[0].contains("so it refuses the code when it loads it"),
                 qPrintable(settings.BuildWarnings()[0]));
        QStringList warnings;
        const ZMARMSettings arm;
        ZMExportChecks checks(arm, QString(),
                              [&](ZMExportMessageCategory category, const QString& text) {
                                  // Here messages of other categories are dropped, so the count
                                  // below speaks of warnings only.
                                  if (category == ZMExportMessageCategory::Warning)
                                      warnings << text;
                              });
        checks.Record(*m_pProgram);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(settings.BuildWarnings()[0]), qPrintable(warnings[0]));
    }

    void variableRequestsChangeTextAndTree()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        ZMProgramSTEditorVariablesWidget* input = editor->InputPanel();
        ZMProgramSTEditorVariablesWidget* output = editor->OutputPanel();
        emit input->onAddVariable("var_input Speed:INT:=0; end_var");
        emit output->onAddVariable("var_output Alarm:BOOL:=0; end_var");
        // Declarations go directly below the program line in the order they were added, and the
        // empty line stays above end_program as the place to type.
        QCOMPARE(lines(editor),
                 QStringList({"Program P", "var_input Speed:INT:=0; end_var",
                              "var_output Alarm:BOOL:=0; end_var", "", "end_program"}));
        // Index 3, the empty line, is missing from the list and is therefore the only editable
        // one.
        QCOMPARE(editor->SourceEditor()->GetReadOnlyIndexes(), QList<int>({0, 1, 2, 4}));
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(2));
        auto* speed = dynamic_cast<Variable*>(m_pProgram->GetChildren()[0].get());
        QCOMPARE(speed->GetName(), QString("Speed"));
        QCOMPARE(speed->GetSettings().Direction(), tdIN);
        QVERIFY(input->isVariable(speed));
        QVERIFY(!output->isVariable(speed));

        // A name taken in another letter case is refused, and nothing changes.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        // The name was taken by an input and is asked for by an output panel, so one check covers
        // both the letter case and the uniqueness across panels.
        emit output->onAddVariable("var_output SPEED:INT:=0; end_var");
        QVERIFY(box->shown);
        QCOMPARE(box->text,
                 QString("Sorry, but variable with that name \"SPEED\" already exists!"));
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(2));

        // Editing keeps the own name in another case; the line and the element change together.
        emit input->onEditVariable(speed, "var_input Speed:INT:=0; end_var",
                                   "var_input SPEED:DINT:=5; end_var");
        // The new text is checked in three places, the editor line, the element's name and its
        // stored declaration, because a rename that misses one of them would leave text and tree
        // apart.
        QCOMPARE(lines(editor)[1], QString("var_input SPEED:DINT:=5; end_var"));
        QCOMPARE(speed->GetName(), QString("SPEED"));
        QCOMPARE(speed->GetSettings().VariableText(), QString("var_input SPEED:DINT:=5; end_var"));

        auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
        // From here on speed is no longer among the program's children, and the test does not use
        // the pointer again.
        emit input->onDeleteVariables({speed});
        QVERIFY(yes->shown);
        QCOMPARE(lines(editor), QStringList({"Program P", "var_output Alarm:BOOL:=0; end_var", "",
                                             "end_program"}));
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, editor->SourceEditor()->GetEditorText());
    }

    // The engineer's own text that happens to hold the old declaration (a comment, a string, in
    // another letter case) is not the declaration: only the read-only line is rewritten.
    void editingAVariableRewritesOnlyItsDeclaration()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        ZMProgramSTEditorVariablesWidget* input = editor->InputPanel();
        emit input->onAddVariable("var_input Speed:INT:=0; end_var");
        auto* speed = dynamic_cast<Variable*>(m_pProgram->GetChildren()[0].get());
        const QString comment = "(* was var_input Speed:INT:=0; end_var *)";
        const QString other = "s := 'VAR_INPUT SPEED:INT:=0; END_VAR';";
        editor->SourceEditor()->InsertString(3, comment, false);
        editor->SourceEditor()->InsertString(4, other, false);
        QCOMPARE(lines(editor), QStringList({"Program P", "var_input Speed:INT:=0; end_var",
                                             comment, other, "", "end_program"}));

        emit input->onEditVariable(speed, "var_input Speed:INT:=0; end_var",
                                   "var_input Speed:DINT:=7; end_var");
        QCOMPARE(lines(editor), QStringList({"Program P", "var_input Speed:DINT:=7; end_var",
                                             comment, other, "", "end_program"}));
        // The edited line stays read-only and the last line has moved to index 5; the engineer's
        // two lines must not have become read-only by resembling a declaration.
        QCOMPARE(editor->SourceEditor()->GetReadOnlyIndexes(), QList<int>({0, 1, 5}));
        QCOMPARE(speed->GetSettings().VariableText(), QString("var_input Speed:DINT:=7; end_var"));
        QCoreApplication::processEvents();
        QCOMPARE(m_pProgram->GetSettings().m_sText, editor->SourceEditor()->GetEditorText());
    }

    void cancellingADeletionKeepsEverything()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input A:INT:=0; end_var");
        auto* a = dynamic_cast<Variable*>(m_pProgram->GetChildren()[0].get());
        auto cancel = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        emit editor->InputPanel()->onDeleteVariables({a});
        QVERIFY(cancel->shown);
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(1));
        // Program line, declaration, empty line and end_program: the refused deletion left the
        // text whole as well as the tree.
        QCOMPARE(lines(editor).size(), 4);
    }

    // A positive result is a count, worded by the kind of search. Zero gives "Ready", and the
    // negative values tested stand for an outcome instead of a number: -2 and -6 have texts of
    // their own, while -7 leaves the text empty.
    void findResultTexts()
    {
        using W = ZMProgramSTEditorWidget;
        QCOMPARE(W::FindResultText(3, W::Find), QString("Records found: 3"));
        QCOMPARE(W::FindResultText(3, W::Replace), QString("Replacements performed: 3"));
        QCOMPARE(W::FindResultText(0, W::Find), QString("Ready"));
        QCOMPARE(W::FindResultText(-2, W::Replace), QString("Text not found"));
        QCOMPARE(W::FindResultText(-6, W::Find),
                 QString("Text not found, start of document reached"));
        QCOMPARE(W::FindResultText(-7, W::Find), QString());
    }

    void toolBarCommandsGoToTheMainWindow()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        QSignalSpy spy(m_pView, &ZMMainTabViewWidget::onWantExecuteCommand);
        editor->ToolBarActions()[8]->trigger();
        editor->ToolBarActions()[9]->trigger();
        editor->ToolBarActions()[10]->trigger();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy[0][0].value<QVariant>().toString(), QString("program_st_go"));
        QCOMPARE(spy[1][0].value<QVariant>().toString(), QString("program_st_search"));
        QCOMPARE(spy[2][0].value<QVariant>().toString(), QString("program_st_replace"));
    }

    void zoomOutStopsAtFourPoints()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        // Many more steps than it takes to reach the floor. The stored size has to stop at 4 along
        // with the font: had it gone on falling unseen, one step up would not give 5.
        for (int i = 0; i < 40; ++i)
            editor->OnFontMinus();
        QCOMPARE(editor->SourceEditor()->GetEditorFont().pointSize(), 4);
        QCOMPARE(zm_ide::Settings::instance()->m_ProgramSettings.GetEditorSTFontSize(), 4.0);
        editor->OnFontPlus();
        QCOMPARE(zm_ide::Settings::instance()->m_ProgramSettings.GetEditorSTFontSize(), 5.0);
    }

    void buildLogLinesMoveTheCaret()
    {
        // The panel is made on its own here, so the reading of log lines is tested by its signal
        // alone, without an editor or a project behind it.
        ZMProgramSTEditorTabPanelWidget panel;
        QSignalSpy spy(&panel, &ZMProgramSTEditorTabPanelWidget::onGoTo);
        panel.BuildLog()->doGoTo("Error: Line 12, Column 5: unknown name");
        panel.BuildLog()->doGoTo("Error: Line x, Column 5: bad");
        panel.BuildLog()->doGoTo("Column 7: before Line 3, the line");
        panel.BuildLog()->doGoTo("Line 3, no column");
        panel.BuildLog()->doGoTo(QString());
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy[0], QVariantList({12, 5}));
        QCOMPARE(spy[1], QVariantList({0, 5}));
        QCOMPARE(spy[2], QVariantList({3, 7}));
        panel.SetDebugMode(true);
        QVERIFY(!panel.Tabs()->isTabVisible(0));
        QCOMPARE(panel.Tabs()->currentIndex(), 1);
        panel.SetDebugMode(false);
        QVERIFY(panel.Tabs()->isTabVisible(0) && !panel.Tabs()->isTabVisible(2));
    }

    void panelRulesForAddEditAndTemplates()
    {
        using P = ZMProgramSTEditorVariablesWidget;
        // Starts as a type none of the accepted declarations yields, so the comparison shows that
        // the parser wrote it.
        CZMDataDimension dimension = dtBIT;
        QString value;
        QVERIFY(P::ParseDeclaration("var_input X:int:=5; end_var", dimension, value));
        QCOMPARE(int(dimension), int(dtINT));
        QCOMPARE(value, QString("5"));
        // A type word the variables panel does not offer need not fail the parse: WORD is accepted
        // and comes back as dtLREAL.
        QVERIFY(P::ParseDeclaration("var_input X:WORD:=1; end_var", dimension, value));
        QCOMPARE(int(dimension), int(dtLREAL));
        // Both refused forms lack a value in the right place: the first has no := at all, the
        // second has a semicolon before it.
        QVERIFY(!P::ParseDeclaration("var_input X:INT; end_var", dimension, value));
        QVERIFY(!P::ParseDeclaration("var_input X:INT;:=1 end_var", dimension, value));
        // The copy is the template's name with its number. If that is taken, in any letter case, a
        // further number follows: T_1 is taken, so T_1_1. With T_1_1 taken as well, copy 2 is
        // still simply T_2.
        QCOMPARE(P::TemplateCopyName("T", 1, {"T", "T_1"}), QString("T_1_1"));
        QCOMPARE(P::TemplateCopyName("T", 2, {"T", "T_1", "T_1_1"}), QString("T_2"));
        QCOMPARE(P::TemplateCopyName("T", 1, {"T", "t_1"}), QString("T_1_1"));

        ZMProgramSTEditorWidget* editor = open("P");
        for (const char* name : {"Input_1", "Input_7", "x"})
            emit editor->InputPanel()->onAddVariable(
                QString("var_input %1:INT:=0; end_var").arg(name));
        // The proposal goes one past the highest number in use, 7, and does not fill the gap from
        // 2 on; "x" has no such number and plays no part. The output panel counts separately and
        // starts at 1.
        QCOMPARE(editor->InputPanel()->ProposedName(), QString("Input_8"));
        QCOMPARE(editor->OutputPanel()->ProposedName(), QString("Output_1"));
    }
    void aDroppedVariableIsLinkedAtBothEndsAndUnlinkedAgain()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input In1:INT:=0; end_var");
        emit editor->OutputPanel()->onAddVariable("var_output Out1:INT:=0; end_var");
        ZMProgramSTEditorVariablesWidgetItem* from = editor->InputPanel()->Rows().value(0);
        ZMProgramSTEditorVariablesWidgetItem* to = editor->OutputPanel()->Rows().value(0);
        // value(0) gives a null pointer for an empty list, so this check has to come before the
        // rows are used.
        QVERIFY(from && to);
        QMimeData data;
        data.setData("zmmimedata/programstvariable", from->DragRecord());
        // A drag from another process is refused; a row is not linked to itself.
        QVERIFY(!to->enableDragEnterEvent(&data, false));
        QVERIFY(!from->enableDragEnterEvent(&data, true));
        QVERIFY(to->enableDragEnterEvent(&data, true));
        m_pCore->SetModified(false);
        // A link is kept in two records, one in each variable's settings, and a single drop has to
        // write both; the checks below read them one by one.
        QVERIFY(to->LinkKeptRecord(&data));
        Variable* in = from->getHolder();
        Variable* out = to->getHolder();
        const QList<LinkRecord> outLinks = out->GetSettings().GetLinks().GetLinkRecords();
        const QList<LinkRecord> inLinks = in->GetSettings().GetLinks().GetLinkRecords();
        QCOMPARE(outLinks.size(), 1);
        QCOMPARE(inLinks.size(), 1);
        // Dropped on an output row, the dragged variable gives its value to the target.
        QCOMPARE(outLinks[0].direction, tdIN);
        QCOMPARE(inLinks[0].direction, tdOUT);
        QCOMPARE(int(outLinks[0].link_type), 3);
        // Both records carry the name of the source variable, In1, the source's own record
        // included.
        QCOMPARE(outLinks[0].subname, QString("In1"));
        QCOMPARE(inLinks[0].subname, QString("In1"));
        QVERIFY(m_pCore->IsModified());

        // The source shows its IN link, the target its OUT link where the IN icon would stand;
        // hovering an icon shows the links of its direction, the rest of the row nothing.
        QImage image(600, 40, QImage::Format_ARGB32);
        for (ZMProgramSTEditorVariablesWidgetItem* row : {from, to}) {
            // The painter is local to the loop body so that it ends before the next one starts, as
            // an image takes one active painter at a time. paint() gets neither style option nor
            // widget here, so it must not rely on them.
            QPainter painter(&image);
            row->paint(&painter, nullptr, nullptr);
        }
        QVERIFY(to->LinkInRect().width() > 0);
        QVERIFY(to->LinkOutRect().isEmpty());
        QVERIFY(from->LinkInRect().isEmpty());
        QVERIFY(from->LinkOutRect().width() > 0);
        const QFontMetrics metrics(QApplication::font());
        // The icon follows the name: its left edge is 40, plus the width of the text, plus 5. Both
        // rows are checked because their names differ in width.
        QCOMPARE(from->LinkOutRect().left(), 40.0 + metrics.horizontalAdvance("In1") + 5);
        QCOMPARE(to->LinkInRect().left(), 40.0 + metrics.horizontalAdvance("Out1") + 5);
        QCOMPARE(to->ToolTipAt(to->LinkInRect().center()),
                 out->GetSettings().GetLinksToolTip(true, tdIN));
        QVERIFY(!to->ToolTipAt(to->LinkInRect().center()).isEmpty());
        // A point left of the name and away from the icon, so no link text may come up.
        QVERIFY(to->ToolTipAt(QPointF(10, 16)).isEmpty());

        // Deleting all links of the target drops both halves.
        m_pCore->SetModified(false);
        // Sent from the target only, yet the source's record has to go as well; half a link left
        // behind would name a partner that no longer knows of it.
        emit editor->OutputPanel()->onDeleteLink(out, -1);
        QVERIFY(out->GetSettings().GetLinks().GetLinkRecords().isEmpty());
        QVERIFY(in->GetSettings().GetLinks().GetLinkRecords().isEmpty());
        QVERIFY(m_pCore->IsModified());
        // Nothing left to delete: the project is not marked again.
        m_pCore->SetModified(false);
        emit editor->OutputPanel()->onDeleteLink(out, -1);
        // Index 0 asks for one particular link in a list that is now empty, so the request must be
        // ignored like the one for all links.
        emit editor->OutputPanel()->onDeleteLink(out, 0);
        QVERIFY(!m_pCore->IsModified());
    }

    void aTemplateWithATakenNameAddsNothing()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        emit editor->InputPanel()->onAddVariable("var_input T:INT:=0; end_var");
        ZMProgramSTVariableSettings copy;
        copy.setVariableName("t");
        copy.setVariableText("var_input t:INT:=0; end_var");
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        // Copies made from a template come by a signal of their own, so the refusal of taken names
        // has to hold on this path too, again without regard to case.
        emit editor->InputPanel()->onAddTemlateVariable(copy);
        QVERIFY(box->shown);
        QCOMPARE(box->text, QString("Sorry, but variable with that name \"t\" already exists!"));
        copy.setVariableName("T_1");
        copy.setVariableText("var_input T_1:INT:=0; end_var");
        emit editor->InputPanel()->onAddTemlateVariable(copy);
        // The template T and the accepted T_1; the refused t is in neither the tree nor the text.
        QCOMPARE(m_pProgram->GetChildren().size(), std::size_t(2));
        QCOMPARE(lines(editor)[2], QString("var_input T_1:INT:=0; end_var"));
    }
    void theGoToCommandMovesTheCaretOfTheCurrentTab()
    {
        ZMProgramSTEditorWidget* editor = open("P");
        for (int i = 0; i < 14; ++i)
            editor->SourceEditor()->InsertString(2, "x := 1;", false);
        // Has to be called before the command, which blocks in its modal dialog until the timer
        // answers it. A null line cancels, any other text is entered and confirmed.
        auto answer = [](const char* line) {
            QTimer::singleShot(20, [line] {
                auto* dialog =
                    qobject_cast<ZMProgramSTGoToDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                if (line) {
                    dialog->LineEdit()->setText(line);
                    dialog->on_pbOK_clicked();
                } else {
                    dialog->on_pbCancel_clicked();
                }
            });
        };
        editor->DoGoTo(1, 1, 0);
        const QPoint start = editor->SourceEditor()->GetEditor()->GetCaretPos();
        answer(nullptr);
        // A cancelled dialog still counts as a command carried out: the call returns true and the
        // caret stays where it was.
        QVERIFY(zm_ide::ExecuteProgramSTCommand(m_pView, m_pView, "program_st_go"));
        QCOMPARE(editor->SourceEditor()->GetEditor()->GetCaretPos(), start);
        answer("12");
        QVERIFY(zm_ide::ExecuteProgramSTCommand(m_pView, m_pView, "program_st_go"));
        const QPoint moved = editor->SourceEditor()->GetEditor()->GetCaretPos();
        // The command has to land where DoGoTo() puts the caret for the same line, so the test
        // depends on no coordinates of its own.
        editor->DoGoTo(12, 1, 0);
        QCOMPARE(editor->SourceEditor()->GetEditor()->GetCaretPos(), moved);
        QVERIFY(moved != start);
        // Command names are matched with their letter case; an unknown one returns false, which
        // tells the caller it was not handled here.
        QVERIFY(!zm_ide::ExecuteProgramSTCommand(m_pView, m_pView, "PROGRAM_ST_GO"));
    }
    void aStoredTextOpensAsStoredAndAVariableIsRevealed()
    {
        ZMCoreBaseElement* station = byName("Pump station");
        // Built with the factory and not with open(), because the text has to be stored before the
        // tab is opened for the first time. m_pProgram is not set in this test.
        auto* element =
            static_cast<ZMCoreProgramSTElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                station, ZMElementType::Program_ST, -1, QString(), -1));
        station->Add(element);
        element->GetSettings().m_sText = "Program Q\nx := 1;\nend_program";
        element->GetSettings().m_sROIndexes.clear();
        auto* variable = static_cast<Variable*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            element, ZMElementType::Program_ST_Variable, -1, QString(), -1));
        // The direction decides which panel the variable belongs to, here the output panel.
        variable->GetSettings().setDirection(tdOUT);
        variable->GetSettings().setVariableName("Y");
        element->Add(variable);
        m_pView->OnWantEditElement(element, nullptr);
        auto* editor =
            qobject_cast<ZMProgramSTEditorWidget*>(m_pView->HolderOf(element)->GetEditor());
        QVERIFY(editor);
        // An empty list reads as line 0.
        QCOMPARE(editor->SourceEditor()->GetReadOnlyIndexes(), QList<int>({0}));
        QVERIFY(editor->OutputPanel()->isHidden());
        // The variant is made with the base element pointer as its type, since a QVariant is read
        // back by the type it was stored with. Updating the tab with a variable opens the panel of
        // its direction, selects its row and leaves the other panel hidden.
        editor->Update(QVariant::fromValue<ZMCoreBaseElement*>(variable));
        QVERIFY(!editor->OutputPanel()->isHidden());
        QCOMPARE(editor->OutputPanel()->SelectedVariables(), QList<Variable*>({variable}));
        QVERIFY(editor->InputPanel()->isHidden());

        editor->ReleaseAll();
        QVERIFY(variable->Handler() == nullptr);
        // The variable is still in the project tree, so rebuilding the panel could bring its row
        // back; after ReleaseAll() the panel has to stay empty.
        editor->OutputPanel()->updateVariablesPanel(false);
        QVERIFY(editor->OutputPanel()->Rows().isEmpty());
    }
};

// Provides main() with a QApplication, which the widgets and modal dialogs need, and runs the
// private slots as tests. The moc output is included below it because the Q_OBJECT class is
// declared in this source and not in a header; without it the class would not link.
QTEST_MAIN(ProgramSTEditorWidgetTest)
#include "tst_zm_program_st_editor_widget.moc"
