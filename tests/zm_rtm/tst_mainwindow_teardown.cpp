// The runtime's real main window destroyed with its project still open, as a program that ends
// without the exit command destroys it: with the project running (with the debug window open or
// not), or just after its stop, while the stop's last calls are still queued. The project: the
// variable "Input" (1) and the ST program "PlusOne", which computes "Computed" as Input + 1 at
// every cycle, and the start screen with a two-state button showing the program's output "c".
// Nothing the window, the project or the program owned is read after it is freed (the sanitizer
// build tells).

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using T = ZMElementType;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);

// The project file in dir, and the id of "Computed"; empty when it cannot be written.
QString writeProject(const QTemporaryDir& dir, long& computedId)
{
    zm_test::RuntimeProjectBuilder keepsHashingCheap;
    zm_test::RuntimeProjectTree tree;
    ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
    ZMCoreBaseElement* channels = tree.Add(arm, T::Channels);
    const auto variable = [&](const char* name, const char* initial) {
        auto* made = dynamic_cast<ZMCoreVariableElement*>(
            tree.Add(channels, T::Channel, QLatin1String(name)));
        made->GetSettings().setDimension(dtINT);
        made->GetSettings().setInitialValue(QLatin1String(initial));
        return made;
    };
    ZMCoreVariableElement* input = variable("Input", "1");
    ZMCoreVariableElement* computed = variable("Computed", "0");
    computedId = computed->GetID();

    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
        tree.Add(tree.Add(arm, T::Programs), T::Program_ST, QStringLiteral("PlusOne")));
    const zm_st_test::CompileResult compiled =
        zm_st_test::CompileIn(dir.path(),
                              "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
                              "c := a + 1; END_PROGRAM\n",
                              {});
    if (compiled.code.isEmpty())
        return QString();
    program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
    const auto programVariable = [&](const char* name, CZMDirection direction) {
        auto* made = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
            tree.Add(program, T::Program_ST_Variable, QLatin1String(name)));
        made->GetSettings().setVariableName(QLatin1String(name));
        made->GetSettings().setVariableText(QLatin1String(name) + QStringLiteral(" : INT;"));
        made->GetSettings().setDirection(direction);
        return made;
    };
    zm_test::LinkIn(programVariable("a", tdIN), input);
    ZMCoreProgramSTElement_Variable* c = programVariable("c", tdOUT);
    zm_test::LinkIn(computed, c);
    auto* main = dynamic_cast<ZMCoreScreenElement*>(
        tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
    main->GetSettings().setSetAsStart(true);
    main->GetSettings().setSize(QSize(400, 300));
    auto* shows =
        zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, "Shows c", {20, 20, 200, 50});
    shows->GetSettings().m_bTwoState = true;
    zm_test::BindField(shows->GetSettings().m_Down, shows, "Button pressed", dtBOOL, c,
                       zm_test::AsIsParams(dtBOOL));
    zm_test::AddNobody(tree, tree.Add(arm, T::Users));
    const QString path = dir.filePath(QStringLiteral("teardown.rtm"));
    return tree.Write(path) ? path : QString();
}

// The value of the element id holds now; -1 without it.
double valueOf(long id)
{
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = reading.Find(id);
    if (!element || !element->AsDatable())
        return -1;
    return element->AsDatable()->valueNumber();
}

} // namespace

class MainWindowTeardownTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    bool debugDialogShown() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != m_pWindow.get() && qobject_cast<QDialog*>(top))
                return true;
        return false;
    }

private slots:
    void cleanup()
    {
        m_pWindow.reset();
        zm_rtm::Settings::releaseInstance();
        m_pBoxes.reset();
        m_pStore.reset();
    }

    void aWindowDestroyedWithItsProjectOpenReadsNothingFreed_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<bool>("debugWindow");
        QTest::newRow("the project running") << false << false;
        QTest::newRow("the project running, the debug window open") << false << true;
        QTest::newRow("the project just stopped") << true << false;
    }
    // The program has run; the window goes (after a stop, if the row says so) without the exit
    // command, and the events queued meanwhile are delivered.
    void aWindowDestroyedWithItsProjectOpenReadsNothingFreed()
    {
        QFETCH(bool, stopFirst);
        QFETCH(bool, debugWindow);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        long computedId = 0;
        const QString project = writeProject(dir, computedId);
        QVERIFY(!project.isEmpty());
        openWindow(800, 600);
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(computedId), 2.0, kBoundMs);
        if (debugWindow) {
            auto* debug = m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"));
            QVERIFY(debug && debug->isEnabled());
            debug->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(debugDialogShown(), kBoundMs);
        }
        if (stopFirst) {
            m_pWindow->DoStartStop();
            QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        }
        m_pWindow.reset();
        QTest::qWait(100);
        QCOMPARE(valueOf(computedId), -1.0);
    }
};

QTEST_MAIN(MainWindowTeardownTest)
#include "tst_mainwindow_teardown.moc"
