// Mouse events go through the window system's path (QWindow), so that a drag started by them is
// the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// An FBD program drawn in the development environment's real main window as an engineer draws
// it, on an X server of its own as a made-up user (zm_e2e_fresh_account.h): the first project's
// state (a password, the variable "Level" following a sine generator), a second variable and a
// program FBD added through the tree's menus, both named in Cyrillic ("Удвоенное", "Удвоение"),
// the program opened by a double-click. Its panels unfolded by a click on their strips, its input
// and output are added with the panels' Add buttons and named in the variable dialog in Cyrillic
// too ("вход", "выход"), each letter beyond ASCII a key event with its text as a Russian layout
// sends it; each is linked by a drag between the tree's panes (the input takes Level, the second
// variable the output). The palette's "<A+B> - Addition" is dragged onto the diagram, the input
// dragged from the tree onto both its inputs and the output onto its output, each pin bound
// through a register beside the block. F5 saves and exports the project without a fault; the
// project opened again holds the same program and its diagram opens as drawn; the runtime
// project file is the runtime half's input (tst_e2e_fbd_program_rtm), where the names must still
// find their variables.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/link_fields/zm_link_fields.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"
#include "tests/e2e/zm_e2e_fbd_program.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sstream>
#include <string>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;
using zm_e2e::outputDir;
using Variable = ZMCoreProgramFBDElement_Variable;

} // namespace

class FbdProgramIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    ZMCore& core() const { return *m_pWindow->Core(); }

    ZMProgramFBDEditorWidget* tab() const { return visible<ZMProgramFBDEditorWidget>(); }
    ZMDiagramWidget* diagram() const
    {
        ZMProgramFBDEditorWidget* shown = tab();
        return shown && shown->Diagram() ? shown->Diagram()->GetDiagramWidget() : nullptr;
    }
    QGraphicsView* view() const { return diagram() ? diagram()->GetView() : nullptr; }

    // Adds a variable of the program with the panel's Add button: the name typed over the one
    // the dialog proposes, OK clicked.
    Variable* addVariable(ZMProgramFBDEditorVariablesWidget* panel, const QString& name)
    {
        auto* add = panel->findChild<QToolButton*>(QStringLiteral("tbAdd"));
        if (!add)
            return nullptr;
        bool typed = false;
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, timer, [timer, &typed, name] {
            auto* dialog = qobject_cast<ZMEditVariableDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("leName"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("pbOK"));
            if (!field || !ok)
                return dialog->reject();
            field->selectAll();
            typeText(field, name);
            typed = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        timer->start();
        QTest::mouseClick(add, Qt::LeftButton);
        if (!typed)
            return nullptr;
        for (const auto& child : m_pProgram->GetChildren())
            if (auto* v = dynamic_cast<Variable*>(child.get()); v && v->GetName() == name)
                return v;
        return nullptr;
    }

    // Drags the upper pane's row of source onto the lower pane's row of taker: taker takes
    // source's value.
    bool linkByDrag(ZMCoreBaseElement* source, ZMCoreBaseElement* taker)
    {
        const QList<ZMProjectsTreeWidget*> trees = panes();
        for (ZMProjectsTreeWidget* tree : trees)
            tree->TreeView()->expandAll();
        auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(taker);
        if (!links)
            return false;
        const auto sourced = [&] {
            for (const LinkRecord& link : links->GetLinks().GetLinkRecords())
                if (link.external_id == source->GetID() && link.direction == tdIN)
                    return true;
            return false;
        };
        drag(inWindow(trees[0]->TreeView()->viewport(), rowOf(trees[0], source)),
             inWindow(trees[1]->TreeView()->viewport(), rowOf(trees[1], taker)));
        return QTest::qWaitFor(sourced, zm_test::Scaled(10000));
    }

    CZMFBD* block() const
    {
        CZMFBDsList* blocks = tab()->Diagram()->GetFBDsList();
        return blocks && blocks->GetCount() > 0 ? blocks->Get(0) : nullptr;
    }
    // A pin of the block in the diagram view's viewport, in window coordinates.
    QPoint pinInWindow(CZMDirection side, long index) const
    {
        auto* item = dynamic_cast<ZMDiagramFBDItem*>(
            block()->GetGraphicsItem(tab()->Diagram()->GetDiagramGUID()));
        const QPointF scene = item->pos() + item->GetCLinkPoint(side, index);
        return inWindow(view()->viewport(), view()->mapFromScene(scene));
    }
    // Drags the program's variable from the upper pane onto the block's pin, the diagram
    // scrolled first to show the block whole, as a hand scrolls it.
    void bindByDrag(Variable* variable, CZMDirection side, long index)
    {
        view()->ensureVisible(
            block()->GetGraphicsItem(tab()->Diagram()->GetDiagramGUID())->sceneBoundingRect());
        ZMProjectsTreeWidget* tree = panes().first();
        tree->TreeView()->expandAll();
        drag(inWindow(tree->TreeView()->viewport(), rowOf(tree, variable)),
             pinInWindow(side, index));
    }

    // The program as its elements store themselves, each element's record after its parent's;
    // the program's own record without the diagram's view (its zoom and scroll), which the tab
    // keeps as it shows it.
    static std::string stored(ZMCoreBaseElement& element)
    {
        boost::property_tree::ptree node;
        element.Save(node, std::string());
        for (auto& [key, child] : node) {
            if (key == "property" && child.get("<xmlattr>.name", "") == "diagram_params")
                child.put("<xmlattr>.value", "");
        }
        std::ostringstream text;
        boost::property_tree::write_xml(text, node);
        std::string all = text.str();
        for (const auto& child : std::as_const(element).GetChildren())
            all += stored(*child);
        return all;
    }

    QTemporaryDir m_Dir;
    QString m_sProjectFile;
    ZMCoreBaseElement* m_pLevel = nullptr;
    ZMCoreBaseElement* m_pDoubled = nullptr;
    ZMCoreProgramFBDElement* m_pProgram = nullptr;
    Variable* m_pX = nullptr;
    Variable* m_pY = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(outputDir()));
        QFile::remove(outputDir() + QLatin1Char('/') + zm_e2e::fbd::kRuntimeFile);
        m_sProjectFile = m_Dir.filePath(QStringLiteral("first.zm_scada_prj"));
        openEmptyProject(m_sProjectFile, 1580, 960);
    }

    void cleanupTestCase() { exitWithoutSaving(); }

    // The first project's password, its variable following a sine, and the variable the
    // program's output goes to.
    void theProjectsLevelFollowsASine()
    {
        openPage(firstOfType(core().GetCoreElements(), T::Default_User));
        QVERIFY(typeIntoField(QStringLiteral("lePassword"), QLatin1String(zm_e2e::kPassword)));
        ZMCoreBaseElement* variables = firstOfType(core().GetCoreElements(), T::Channels);
        m_pLevel = addThroughTheMenu(variables, {QStringLiteral("Variable")});
        QVERIFY(m_pLevel);
        rename(m_pLevel, QLatin1String(zm_e2e::kVariable));
        m_pDoubled = addThroughTheMenu(variables, {QStringLiteral("Variable")});
        QVERIFY(m_pDoubled);
        rename(m_pDoubled, QString::fromUtf8(zm_e2e::fbd::kOutputVariable));
        ZMCoreBaseElement* generators =
            addThroughTheMenu(firstOfType(core().GetCoreElements(), T::Sources_Destinations),
                              {QStringLiteral("Generators")});
        QVERIFY(generators);
        ZMCoreBaseElement* group = addThroughTheMenu(generators, {QStringLiteral("Group")});
        QVERIFY(group);
        ZMCoreBaseElement* sine = addThroughTheMenu(group, {QStringLiteral("Sine")});
        QVERIFY(sine);
        // As the first project's chapter links them: the variable dragged onto the generator.
        const QList<ZMProjectsTreeWidget*> trees = panes();
        for (ZMProjectsTreeWidget* tree : trees)
            tree->TreeView()->expandAll();
        drag(inWindow(trees[0]->TreeView()->viewport(), rowOf(trees[0], m_pLevel)),
             inWindow(trees[1]->TreeView()->viewport(), rowOf(trees[1], sine)));
        auto* level = dynamic_cast<IZMCoreElementLinksInterface*>(m_pLevel);
        QVERIFY(level);
        QTRY_COMPARE(level->GetLinks().GetLinkRecords().size(), 1);
    }

    // A program FBD through the tree's menu, opened by a double-click; its input and output,
    // named in Cyrillic, through the panels' Add buttons, each linked by a drag between the panes.
    void aProgramWithAnInputAndAnOutput()
    {
        m_pProgram = dynamic_cast<ZMCoreProgramFBDElement*>(addThroughTheMenu(
            firstOfType(core().GetCoreElements(), T::Programs), {QStringLiteral("Program FBD")}));
        QVERIFY(m_pProgram);
        rename(m_pProgram, QString::fromUtf8(zm_e2e::fbd::kProgram));
        openPage(m_pProgram);
        QTRY_VERIFY(tab() != nullptr && view() != nullptr);
        // The panels open folded: a click on each strip beside the diagram unfolds its panel.
        for (auto* strip : tab()->findChildren<ZMScreenDelimeterControlWidget*>()) {
            if (strip->isVisible() && strip->isCollapsed())
                QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                                  inWindow(strip, strip->rect().center()));
        }
        QTRY_VERIFY(tab()->InputPanel()->isVisible() && tab()->OutputPanel()->isVisible());
        m_pX = addVariable(tab()->InputPanel(), QString::fromUtf8("вход"));
        QVERIFY(m_pX);
        m_pY = addVariable(tab()->OutputPanel(), QString::fromUtf8("выход"));
        QVERIFY(m_pY);
        QCOMPARE(m_pX->GetSettings().Direction(), tdIN);
        QCOMPARE(m_pY->GetSettings().Direction(), tdOUT);
        QVERIFY(linkByDrag(m_pLevel, m_pX));
        QVERIFY(linkByDrag(m_pY, m_pDoubled));
        screenshot("fbd_01_variables");
    }

    // The palette's A+B dragged onto the diagram; the input onto both its pins, the output onto
    // its output.
    void anAdditionOfTheInputWithItselfIntoTheOutput()
    {
        QDockWidget* dock = m_pWindow->FBDContainerDock();
        QTRY_VERIFY(dock->isVisible());
        QTreeWidget* palette = dock->findChild<ZMProgramFBDBlocksContainerTreeWidget*>();
        QVERIFY(palette);
        const QPoint entry = paletteRow(palette, QStringLiteral("Arithmetic Functions"),
                                        QStringLiteral("<A+B> - Addition"));
        QVERIFY(!entry.isNull() && palette->viewport()->rect().contains(entry));
        drag(inWindow(palette->viewport(), entry),
             inWindow(view()->viewport(),
                      QPoint(view()->viewport()->width() / 3, view()->viewport()->height() / 3)));
        QTRY_VERIFY(block() != nullptr);
        QCOMPARE(block()->GetFBDClassID(), Zm::uint32_t(201));
        QCOMPARE(block()->GetEntryInCount(), 3);
        bindByDrag(m_pX, tdIN, 1);
        QTRY_COMPARE(block()->GetEntry(tdIN, 1)->GetEntryLinkType(), CZMLinkType::RegisterIn);
        bindByDrag(m_pX, tdIN, 2);
        QTRY_COMPARE(block()->GetEntry(tdIN, 2)->GetEntryLinkType(), CZMLinkType::RegisterIn);
        bindByDrag(m_pY, tdOUT, 0);
        QTRY_COMPARE(block()->GetEntry(tdOUT, 0)->GetEntryLinkType(), CZMLinkType::RegisterOut);
        screenshot("fbd_02_diagram");
    }

    // F5 saves (answered yes) and exports without a fault.
    void f5ExportsTheProgram()
    {
        auto save = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const ExportSeen exported = pressF5("fbd_03_f5");
        QVERIFY(save->shown);
        QVERIFY(!exported.shown.isEmpty());
        QVERIFY2(exported.errorsAlone.isEmpty(), qPrintable(exported.errorsAlone.join('\n')));
        QVERIFY2(exported.shown.last() == QLatin1String("The export completed successfully - OK."),
                 qPrintable(exported.shown.join('\n')));
        const QString file = m_Dir.filePath(QStringLiteral("first/Workstation/first.rtm"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(QFile::copy(file, outputDir() + QLatin1Char('/') + zm_e2e::fbd::kRuntimeFile));
    }

    // The project F5 saved, opened again, holds the same program, names and all, and its diagram
    // opens without a word of anything left out or moved.
    void theProjectOpenedAgainHoldsTheSameProgram()
    {
        QVERIFY(m_pProgram);
        const std::string before = stored(*m_pProgram);
        QVERIFY(before.find("\xd0\xb2\xd1\x85\xd0\xbe\xd0\xb4") != std::string::npos); // вход
        m_pProgram = nullptr;
        {
            WaitCursor guard;
            QVERIFY(m_pWindow->DoProjectClose(guard, false));
            QVERIFY(m_pWindow->DoProjectOpen(m_sProjectFile, guard, false));
        }
        m_pProgram =
            dynamic_cast<ZMCoreProgramFBDElement*>(named(QString::fromUtf8(zm_e2e::fbd::kProgram)));
        QVERIFY(m_pProgram);
        QCOMPARE(stored(*m_pProgram), before);
        openPage(m_pProgram);
        QTRY_VERIFY(tab() != nullptr && block() != nullptr);
        QCOMPARE(block()->GetFBDClassID(), Zm::uint32_t(201));
        QCOMPARE(block()->GetEntry(tdIN, 1)->GetEntryLinkType(), CZMLinkType::RegisterIn);
        QCOMPARE(block()->GetEntry(tdIN, 2)->GetEntryLinkType(), CZMLinkType::RegisterIn);
        QCOMPARE(block()->GetEntry(tdOUT, 0)->GetEntryLinkType(), CZMLinkType::RegisterOut);
        QCOMPARE(stored(*m_pProgram), before);
        screenshot("fbd_04_opened_again");
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    FbdProgramIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_fbd_program_ide.moc"
