// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// An ST program written in the real main window of the pump station example, on an X server of
// its own: its text declares inputs and outputs, it builds with Ctrl+F5, and F5 warns of it while
// the program has no variables of those names, naming each with a line that leads to it.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "core/elements/zm_core_program_st_element.h"

#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

using T = ZMElementType;

const int kBoundMs = zm_test::Scaled(20000);

} // namespace

class MainWindowSTExportTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;

    ZMCore* core() const { return m_pWindow->Core(); }

    // The text control of element's tab, opened by a double-click on its tree row.
    QProgramSTEditorCtrl* openProgram(ZMCoreBaseElement* element)
    {
        openPage(element);
        ZMProgramSTEditorWidget* editor = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(element);
                for (auto* found : holder ? holder->findChildren<ZMProgramSTEditorWidget*>()
                                          : QList<ZMProgramSTEditorWidget*>())
                    if (found->isVisible())
                        editor = found;
                return editor != nullptr;
            },
            kBoundMs);
        return shown ? editor->SourceEditor()->GetEditor() : nullptr;
    }

    // Lines typed above the program's read-only last line, each ended with Return.
    void typeLines(QProgramSTEditorCtrl* text, const QStringList& lines)
    {
        activate();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          inWindow(text, text->rect().center()));
        QVERIFY(QTest::qWaitFor([&] { return text->hasFocus(); }, kBoundMs));
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Up);
        QTest::keyClick(text, Qt::Key_End);
        for (const QString& line : lines) {
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClick(text, Qt::Key_Home);
            QTest::keyClicks(text, line);
        }
        QApplication::processEvents();
    }

private slots:
    void init()
    {
        m_Store.clear();
        // The boxes the commands ask on the way (save before the export and the like) are
        // answered yes, each named in the log.
        auto* answerer = new QTimer(this);
        connect(answerer, &QTimer::timeout, this, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            qInfo() << "answered:" << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            if (!yes)
                yes = box->button(QMessageBox::Ok);
            if (yes)
                yes->click();
            else
                box->reject();
        });
        answerer->start(50);
        openPumpStationCopy(m_Dir.path());
    }

    void cleanup() { closePumpStationCopy(); }

    void aBuiltProgramWhoseDeclaredVariablesTheElementLacksIsWarnedOfByName()
    {
        ZMCoreBaseElement* program =
            addThroughTheMenu(zm_e2e::firstOfType(core()->GetCoreElements(), T::Programs),
                              {QStringLiteral("Program ST")});
        QVERIFY(program);
        QProgramSTEditorCtrl* text = openProgram(program);
        QVERIFY(text);
        typeLines(text, {QStringLiteral("VAR_INPUT"), QStringLiteral("Level : REAL;"),
                         QStringLiteral("END_VAR"), QStringLiteral("VAR_OUTPUT"),
                         QStringLiteral("Mode : INT;"), QStringLiteral("Steps : INT;"),
                         QStringLiteral("END_VAR"), QStringLiteral("Mode := 1;"),
                         QStringLiteral("Steps := Steps + 1;")});
        auto* st = dynamic_cast<ZMCoreProgramSTElement*>(program);
        QVERIFY(st);
        activate();
        QTest::keyClick(text, Qt::Key_F5, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!st->GetSettings().CodeStr().isEmpty(), kBoundMs);
        QVERIFY2(st->GetSettings().CodeStr().contains(QStringLiteral("Level VI")),
                 qPrintable(st->GetSettings().CodeStr()));

        const ExportSeen seen = pressF5("st_program_declared_variables");
        QStringList names;
        for (const ZMCoreBaseElement* at = program; at; at = at->GetParent())
            names.prepend(QLatin1Char('"') + at->GetName() + QLatin1Char('"'));
        const QString path = names.join(QStringLiteral(" -> "));
        const auto line = [&path](const char* kind, const char* name) {
            return QStringLiteral("WARNING: The program %1 declares the %2 \"%3\", but the program "
                                  "has no %2 variable of that name, so the program fails in every "
                                  "run. Open the program (double-click this line) and add the %2 "
                                  "variable \"%3\" in its variables panel, which takes over "
                                  "the declaration, or remove the declaration and what uses "
                                  "it; then build the program again.")
                .arg(path, QString::fromLatin1(kind), QString::fromLatin1(name));
        };
        for (const QString& expected :
             {line("input", "Level"), line("output", "Mode"), line("output", "Steps")})
            QVERIFY2(seen.shown.contains(expected), qPrintable(seen.shown.join('\n')));
    }

    // The line of a program that is not built says "double-click this line and build it with
    // Compile (Ctrl+F5)": done as said, the program's text has the keys, so Ctrl+F5 builds it
    // where the keys once stayed in the pane the F5 was pressed in and did nothing.
    void aLineDoubleClickedLeadsToATextThatCtrlF5Builds()
    {
        ZMCoreBaseElement* program =
            addThroughTheMenu(zm_e2e::firstOfType(core()->GetCoreElements(), T::Programs),
                              {QStringLiteral("Program ST")});
        auto* st = dynamic_cast<ZMCoreProgramSTElement*>(program);
        QVERIFY(st);
        QProgramSTEditorCtrl* text = openProgram(program);
        QVERIFY(text);
        typeLines(text, {QStringLiteral("VAR X : INT; END_VAR"), QStringLiteral("X := X + 1;")});
        QVERIFY(st->GetSettings().CodeStr().isEmpty());
        // Another page is opened meanwhile, by a double-click on its row: the program's tab stays
        // open behind it and the keys are in the project tree.
        openPage(zm_e2e::firstOfType(core()->GetCoreElements(), T::Screen));
        QTRY_VERIFY_WITH_TIMEOUT(!text->isVisible(), kBoundMs);
        QTreeView* tree = m_pWindow->findChild<QTreeView*>();
        QVERIFY(tree);
        bool opened = false;
        whenExportEnds([&opened](ZMExportToRTMDialog* dialog) {
            auto* list = dialog->findChild<QListView*>(QStringLiteral("lvMessages"));
            for (int row = 0; list && row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                if (!index.data().toString().contains(QStringLiteral("is not built yet")))
                    continue;
                list->scrollTo(index);
                const QPoint at = list->visualRect(index).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                opened = true;
                return;
            }
            dialog->reject();
        });
        QTest::keyClick(tree, Qt::Key_F5);
        QVERIFY2(opened, "no line said the program is not built");
        QTRY_VERIFY_WITH_TIMEOUT(m_pWindow->TabView()->HolderOf(program), kBoundMs);
        // A key goes to the focused widget, or to the window when none has the focus.
        activate();
        QWidget* keys = QApplication::focusWidget();
        if (!keys)
            keys = m_pWindow.get();
        QTest::keyClick(keys, Qt::Key_F5, Qt::ControlModifier);
        QTRY_VERIFY2_WITH_TIMEOUT(
            !st->GetSettings().CodeStr().isEmpty(),
            qPrintable(QStringLiteral("Ctrl+F5 went to %1").arg(keys->metaObject()->className())),
            kBoundMs);
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindowSTExportTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_mainwindow_st_export.moc"
