// The export for the runtime where its threads meet, for the ThreadSanitizer build: the real main
// window's Save for EM (F5) on a project with a screen full of items, a Modbus driver, an ST and
// an FBD program, with the editors of all of them open. While the export's worker reads the
// project, stage after stage, the modal dialog runs the GUI thread's event loop: the main
// window's and the editors' refresh timers fire, the open editor is painted and the mouse moves
// over it, and the engineer switches between the tabs. The export ends with its file written.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_rtm/demo/zm_example_projects.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using T = ZMElementType;

// Every element of the tree below list, pre-order.
void walk(const ChildElements_sp_t& list, const std::function<void(ZMCoreBaseElement*)>& visit)
{
    for (const auto& element : list) {
        visit(element.data());
        walk(element->GetChildren(), visit);
    }
}

ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, T type)
{
    ZMCoreBaseElement* found = nullptr;
    walk(list, [&](ZMCoreBaseElement* element) {
        if (!found && element->GetType() == type)
            found = element;
    });
    return found;
}

ZMCoreBaseElement* addNew(ZMCoreBaseElement* parent, T type, const QString& name)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
    element->SetName(name);
    parent->Add(element);
    return element;
}

// Both halves of a link that gives to the value of from, as a drop in the project tree makes.
template <class To> void linkIn(To* to, ZMCoreVariableElement* from)
{
    to->AddLink(from->GetID(), ZMLinkType::property, tdIN, dtLREAL, false, QString(), QString(),
                true);
    from->AddLink(to->GetID(), ZMLinkType::property, tdOUT, dtLREAL, false, QString(), QString(),
                  true);
}

// The pump station example (its screen, Modbus driver, dictionaries and users) with an ST program
// and an FBD program, each with a variable "level" that follows the station's level, written to
// path as the editor saves it.
bool writeProject(const QString& path)
{
    ChildElements_sp_t top = zm_examples::BuildPumpStation();
    ZMCoreBaseElement* arm = firstOfType(top, T::ARM);
    auto* level = dynamic_cast<ZMCoreVariableElement*>(firstOfType(top, T::Channel));
    ZMCoreBaseElement* programs = firstOfType(top, T::Programs);
    if (!arm || !level)
        return false;
    if (!programs)
        programs = addNew(arm, T::Programs, QString());

    auto* st = dynamic_cast<ZMCoreProgramSTElement*>(
        addNew(programs, T::Program_ST, QStringLiteral("Watch")));
    st->GetSettings().SetCompiledCode(QStringLiteral("0 RET"));
    auto* stLevel = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
        addNew(st, T::Program_ST_Variable, QStringLiteral("level")));
    stLevel->GetSettings().setVariableName(QStringLiteral("level"));
    stLevel->GetSettings().setVariableText(QStringLiteral("level : LREAL;"));
    stLevel->GetSettings().setDirection(tdIN);
    linkIn(stLevel, level);

    auto* fbd = dynamic_cast<ZMCoreProgramFBDElement*>(
        addNew(programs, T::Program_FBD, QStringLiteral("Branch")));
    auto* fbdLevel = dynamic_cast<ZMCoreProgramFBDElement_Variable*>(
        addNew(fbd, T::Program_FBD_Variable, QStringLiteral("level")));
    fbdLevel->GetSettings().setVariableName(QStringLiteral("level"));
    fbdLevel->GetSettings().setDirection(tdIN);
    fbdLevel->GetSettings().setDimension(dtLREAL);
    linkIn(fbdLevel, level);
    dynamic_cast<ZMCoreProgramFBD_Element_Register*>(addNew(fbd, T::Register, QString()))
        ->m_Settings = zm_fbd_test::Register("level", tdIN);

    bool written = false;
    {
        ZMCore core;
        core.GetCoreElements() = std::move(top);
        written = core.ZMSave(ZMCore::kIDEVersion, path, false);
        if (!written)
            qWarning("%s", qPrintable(core.GetLastSError()));
        core.Clear();
    }
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    return written;
}

} // namespace

class ExportThreadsTest : public QObject
{
    Q_OBJECT

private:
    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        // The tests run as root; the export refuses the superuser.
        MainWindow::SetRealUserIdForTests(1000);
    }
    void cleanupTestCase()
    {
        MainWindow::SetRealUserIdForTests(-1);
        ZMExportThread::SetStageGateForTests({});
    }

    void theExportReadsTheProjectWhileTheWindowGoesOn()
    {
        const QString project = m_Dir.filePath(QStringLiteral("station.zm_scada_prj"));
        QVERIFY(writeProject(project));
        auto window = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        window->resize(1200, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        {
            WaitCursor guard;
            QVERIFY(window->DoProjectOpen(project, guard, false));
        }
        // The project is closed before the window goes, as the program's exit closes it.
        const auto closed = qScopeGuard([&window] {
            window->Core()->SetModified(false);
            window->DoExit(false);
        });
        // The editors of the screen, both programs, the driver and the workstation, open.
        ZMCore& core = *window->Core();
        for (T type : {T::ARM, T::Modbus, T::Program_ST, T::Program_FBD, T::Screen}) {
            ZMCoreBaseElement* element = firstOfType(core.GetCoreElements(), type);
            QVERIFY2(element, qPrintable(QString::number(int(type))));
            window->TabView()->OnWantEditElement(element, nullptr);
        }
        auto* tabs = window->TabView()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QVERIFY(tabs->count() >= 5);

        // Each stage starts a moment after the last, so the GUI thread's timers fire between.
        ZMExportThread::SetStageGateForTests([](ZMExportThreadStage) { QThread::msleep(250); });
        // Meanwhile the engineer's hand: the tabs in turn, each painted and moved over.
        int step = 0;
        QTimer hand;
        hand.setInterval(20);
        connect(&hand, &QTimer::timeout, this, [&] {
            if (++step % 10 == 0)
                tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count());
            QWidget* page = tabs->currentWidget();
            const QPoint at((step * 37) % qMax(1, page->width()),
                            (step * 23) % qMax(1, page->height()));
            QTest::mouseMove(page, at);
            page->repaint();
        });
        hand.start();

        QList<ZMExportFilterItem> lines;
        bool ended = false;
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->IsRunning())
                return;
            answer.stop();
            lines = dialog->Lines();
            ended = true;
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        });
        answer.start();
        window->Ui()->actionSave_for_RTM->trigger();
        QVERIFY(QTest::qWaitFor([&] { return ended; }, zm_test::Scaled(60000)));
        hand.stop();
        ZMExportThread::SetStageGateForTests({});
        QVERIFY(step > 20);

        QStringList errors;
        for (const ZMExportFilterItem& line : lines) {
            if (line.category == ZMExportMessageCategory::Error)
                errors << line.text;
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().text, QStringLiteral("The export completed successfully - OK."));
    }
};

QTEST_MAIN(ExportThreadsTest)
#include "tst_zm_export_to_rtm_dialog_threads.moc"
