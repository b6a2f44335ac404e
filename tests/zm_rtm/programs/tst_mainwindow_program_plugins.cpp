// The runtime's main window over projects whose FBD program runs built-in blocks through the
// interpreter plug-in: the operator stops and starts the run again, opens another project over
// the open one and opens the first one again. Closing a project unloads the interpreter and
// opening one loads it again; each load runs the blocks as the first did. The addresses of a
// closed load are kept unusable, so that a call into it faults rather than finding the same code
// at the same place again.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_library_element.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_closed_library_range.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QTest>

#include <deque>
#include <memory>

namespace {

using T = ZMElementType;
using LT = CZMLinkType;

// The workstation's FBD program "Adder": a built-in A+B of 2 and addend into its output "y",
// which the project variable "Sum" follows.
zm_test::TestProject adderProject(double addend)
{
    zm_test::TestProject shape;
    shape.variables = QStringList{QStringLiteral("Sum")};
    shape.elements = [addend](zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* arm,
                              const std::function<ZMCoreVariableElement*(const QString&)>& named) {
        ZMCoreBaseElement* program =
            tree.Add(tree.Add(arm, T::Programs), T::Program_FBD, QStringLiteral("Adder"));
        auto* y = dynamic_cast<ZMCoreProgramFBDElement_Variable*>(
            tree.Add(program, T::Program_FBD_Variable, QStringLiteral("y")));
        y->GetSettings().setVariableName(QStringLiteral("y"));
        y->GetSettings().setDirection(tdOUT);
        y->GetSettings().setDimension(dtLREAL);
        dynamic_cast<ZMCoreProgramFBD_Element_Register*>(tree.Add(program, T::Register))
            ->m_Settings = zm_fbd_test::Register("y", tdOUT);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(tree.Add(program, T::FBD));
        block->SetFBDSettings(zm_fbd_test::Block("A+B", 201, 3, 1, "Embedded"));
        using zm_fbd_test::Pin;
        block->SetEntryInSettings(Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL));
        block->SetEntryInSettings(Pin(tdIN, LT::Constant, 0, 0, 2));
        block->SetEntryInSettings(Pin(tdIN, LT::Constant, 0, 0, addend));
        block->SetEntryOutSettings(Pin(tdOUT, LT::RegisterOut, 0));
        zm_test::LinkIn(named(QStringLiteral("Sum")), y);
    };
    return shape;
}

} // namespace

class MainWindowProgramPluginsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtInBlocksRunInEveryProjectOpenedAgainOrAfterAnother();

private:
    // The interpreter the open project's program was given.
    void* interpreter() const;
    double sum() const;
    void runUntilTheSumIs(double expected);

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
    zm_test::RuntimeProjectBuilder m_Builder;
};

void MainWindowProgramPluginsTest::initTestCase()
{
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void MainWindowProgramPluginsTest::init()
{
    m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
    zm_rtm::Settings::releaseInstance();
    m_pWindow = std::make_unique<MainWindow>();
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    // The plug-ins the build made, where the window looks for them beside the program.
    ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
}

void MainWindowProgramPluginsTest::cleanup()
{
    m_pWindow.reset();
    zm_rtm::Settings::releaseInstance();
    m_pBoxes.reset();
    m_pDir.reset();
    m_pStore.reset();
}

void* MainWindowProgramPluginsTest::interpreter() const
{
    ZMCore* core = m_pWindow->Core();
    if (!core || core->GetPrograms()->isEmpty())
        return nullptr;
    auto* program = dynamic_cast<ZMCoreLibraryElement*>(core->GetPrograms()->first().data());
    return program ? program->m_hModuleDll : nullptr;
}

double MainWindowProgramPluginsTest::sum() const
{
    ZMCoreBaseElement* variable =
        zm_test::CoreElementNamed(m_pWindow->Core(), QStringLiteral("Sum"));
    return variable ? zm_test::NumberOf(variable) : -1;
}

void MainWindowProgramPluginsTest::runUntilTheSumIs(double expected)
{
    m_pWindow->DoStartStop();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
    QTRY_COMPARE_WITH_TIMEOUT(sum(), expected, 20000);
    m_pWindow->DoStartStop();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
}

void MainWindowProgramPluginsTest::builtInBlocksRunInEveryProjectOpenedAgainOrAfterAnother()
{
    const QString first = m_Builder.Write(*m_pDir, QStringLiteral("a.rtm"), adderProject(3));
    const QString second = m_Builder.Write(*m_pDir, QStringLiteral("b.rtm"), adderProject(10));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const struct
    {
        const QString& path;
        double sum;
    } opens[] = {{first, 5}, {second, 12}, {first, 5}, {second, 12}};
    std::deque<zm_test::ClosedLibraryRange> closed;
    for (const auto& open : opens) {
        const QByteArray where = open.path.toLocal8Bit();
        m_pWindow->DoProjectOpen(open.path);
        QVERIFY2(m_pBoxes->Texts().isEmpty(), qPrintable(m_pBoxes->Texts().join('\n')));
        void* library = interpreter();
        QVERIFY2(library, where.constData());
        closed.emplace_back();
        QVERIFY(closed.back().TakeFrom(library));
        runUntilTheSumIs(open.sum);
        // Stopped and started again, the program computes anew.
        runUntilTheSumIs(open.sum);
        WaitCursor cursor;
        QVERIFY(m_pWindow->DoProjectClose(cursor));
        QVERIFY(!m_pWindow->Core());
        const std::string barred = closed.back().Bar();
        QVERIFY2(barred.empty(), barred.c_str());
    }
    // Opened over the open one, without a close in between.
    m_pWindow->DoProjectOpen(first);
    runUntilTheSumIs(5);
    m_pWindow->DoProjectOpen(second);
    runUntilTheSumIs(12);
    QVERIFY2(m_pBoxes->Texts().isEmpty(), qPrintable(m_pBoxes->Texts().join('\n')));
}

QTEST_MAIN(MainWindowProgramPluginsTest)
#include "tst_mainwindow_program_plugins.moc"
