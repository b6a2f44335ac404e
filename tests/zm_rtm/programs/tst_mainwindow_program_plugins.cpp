// The runtime's main window over projects whose FBD program runs built-in blocks and whose ST
// program runs compiled code, each through its interpreter plug-in: the operator stops and starts
// the run again, opens another project over the open one and opens the first one again. Closing a
// project unloads the interpreter and opening one loads it again; each load runs the programs as
// the first did, also with the debug window open. The addresses of a closed load are kept unusable,
// so that a call into it faults rather than finding the same code at the same place again.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_library_element.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_closed_library_range.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/debug_window/zm_rtm_debug_container.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QAction>
#include <QTest>

#include <deque>
#include <memory>

namespace {

using T = ZMElementType;
using LT = CZMLinkType;

// The workstation's FBD program "Adder": a built-in A+B of 2 and addend into its output "y",
// which the project variable "Sum" follows; and its ST program "Times", compiled from code,
// whose output "c" the project variable "Product" follows.
zm_test::TestProject adderProject(double addend, const QByteArray& code)
{
    zm_test::TestProject shape;
    shape.variables = QStringList{QStringLiteral("Sum"), QStringLiteral("Product")};
    shape.elements = [addend,
                      code](zm_test::RuntimeProjectTree& tree, ZMCoreBaseElement* arm,
                            const std::function<ZMCoreVariableElement*(const QString&)>& named) {
        ZMCoreBaseElement* programs = tree.Add(arm, T::Programs);
        ZMCoreBaseElement* program = tree.Add(programs, T::Program_FBD, QStringLiteral("Adder"));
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

        auto* st = dynamic_cast<ZMCoreProgramSTElement*>(
            tree.Add(programs, T::Program_ST, QStringLiteral("Times")));
        st->GetSettings().SetCompiledCode(QString::fromLocal8Bit(code));
        auto* c = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
            tree.Add(st, T::Program_ST_Variable, QStringLiteral("c")));
        c->GetSettings().setVariableName(QStringLiteral("c"));
        c->GetSettings().setVariableText(QStringLiteral("c : DINT;"));
        c->GetSettings().setDirection(tdOUT);
        zm_test::LinkIn(named(QStringLiteral("Product")), c);
    };
    return shape;
}

// c := 6 * factor.
QByteArray timesCode(int factor)
{
    QTemporaryDir folder;
    const zm_st_test::CompileResult compiled =
        zm_st_test::CompileIn(folder.path(),
                              "PROGRAM Times VAR_OUTPUT c : DINT; END_VAR c := 6 * " +
                                  QByteArray::number(factor) + "; END_PROGRAM\n",
                              {});
    return compiled.exitCode == 0 ? compiled.code : QByteArray();
}

} // namespace

class MainWindowProgramPluginsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void programsRunInEveryProjectOpenedAgainOrAfterAnother();

private:
    // The interpreter the open project's program of that name was given.
    void* interpreter(const QString& program) const;
    double valueOf(const QString& variable) const;
    // Starts the run (and opens the debug window in it when asked), waits for the values, stops.
    void runUntil(double sum, double product, bool debugWindow = false);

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

void* MainWindowProgramPluginsTest::interpreter(const QString& name) const
{
    ZMCore* core = m_pWindow->Core();
    if (!core)
        return nullptr;
    for (const auto& program : std::as_const(*core->GetPrograms()))
        if (program->GetName() == name)
            if (auto* element = dynamic_cast<ZMCoreLibraryElement*>(program.data()))
                return element->m_hModuleDll;
    return nullptr;
}

double MainWindowProgramPluginsTest::valueOf(const QString& name) const
{
    ZMCoreBaseElement* variable = zm_test::CoreElementNamed(m_pWindow->Core(), name);
    return variable ? zm_test::NumberOf(variable) : -1;
}

void MainWindowProgramPluginsTest::runUntil(double sum, double product, bool debugWindow)
{
    m_pWindow->DoStartStop();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
    if (debugWindow) {
        m_pWindow->OnUpdateTimer();
        m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"))->trigger();
        QVERIFY(ZMRTMDebugContainer::instance()->IsWindowOpen());
    }
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(QStringLiteral("Sum")), sum, zm_test::Scaled(20000));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(QStringLiteral("Product")), product, zm_test::Scaled(20000));
    m_pWindow->DoStartStop();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
}

void MainWindowProgramPluginsTest::programsRunInEveryProjectOpenedAgainOrAfterAnother()
{
    const QByteArray twice = timesCode(2);
    const QByteArray thrice = timesCode(3);
    QVERIFY(!twice.isEmpty() && !thrice.isEmpty());
    const QString first = m_Builder.Write(*m_pDir, QStringLiteral("a.rtm"), adderProject(3, twice));
    const QString second =
        m_Builder.Write(*m_pDir, QStringLiteral("b.rtm"), adderProject(10, thrice));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const struct
    {
        const QString& path;
        double sum;
        double product;
    } opens[] = {{first, 5, 12}, {second, 12, 18}, {first, 5, 12}, {second, 12, 18}};
    std::deque<zm_test::ClosedLibraryRange> closed;
    for (const auto& open : opens) {
        m_pWindow->DoProjectOpen(open.path);
        QVERIFY2(m_pBoxes->Texts().isEmpty(), qPrintable(m_pBoxes->Texts().join('\n')));
        for (const QString& program : {QStringLiteral("Adder"), QStringLiteral("Times")}) {
            closed.emplace_back();
            QVERIFY2(closed.back().TakeFrom(interpreter(program)), qPrintable(program));
        }
        runUntil(open.sum, open.product, true);
        // Stopped and started again, the programs compute anew.
        runUntil(open.sum, open.product);
        WaitCursor cursor;
        QVERIFY(m_pWindow->DoProjectClose(cursor));
        QVERIFY(!m_pWindow->Core());
        for (std::size_t i = closed.size() - 2; i < closed.size(); ++i) {
            const std::string barred = closed[i].Bar();
            QVERIFY2(barred.empty(), barred.c_str());
        }
    }
    // Opened over the open one, without a close in between.
    m_pWindow->DoProjectOpen(first);
    runUntil(5, 12);
    m_pWindow->DoProjectOpen(second);
    runUntil(12, 18);
    QVERIFY2(m_pBoxes->Texts().isEmpty(), qPrintable(m_pBoxes->Texts().join('\n')));
}

QTEST_MAIN(MainWindowProgramPluginsTest)
#include "tst_mainwindow_program_plugins.moc"
