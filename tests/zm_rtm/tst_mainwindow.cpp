// The runtime's main window: opening, starting, stopping and closing a project with the title
// states, the command-line options with their reports, the enabled commands of the refresh and
// the rights their tooltips name, full screen with the strip that stands in for the status bar,
// the refused close told where the operator looks, whole and before the standing notices, a
// greyed command's key that says why, the recent-projects list as the settings store
// keeps it, and the help command's refusal shown as every other box of the runtime.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_main_thread.h"
#include "kit/zm_help_client.h"
#include "tests/core/base/zm_closed_port_test_support.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_file_chooser_answer.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/widgets/zm_elided_label.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/widgets/zm_operator_strip.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

// Drives one real MainWindow per test through its own commands and checks what follows: the load
// state in the settings singleton, the title, the enabled actions, the labels, the event log and
// the stored settings. Before each test init builds a temporary settings store, a folder, a
// recorder that answers message boxes and then the window; cleanup takes them down in the opposite
// order. A typical test writes a project file with project(), opens it, brings it to a running
// cycle with startAndWaitForCycles() and compares state() with what the window shows. The
// settings, the health notices and the templates path are process-wide, so what one test leaves
// there would reach the next.
Q_DECLARE_METATYPE(QList<QStringList>)

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each test function and around each row of its data, so
    // every row starts with a fresh window, store and folder.
    void init();
    void cleanup();

    void theTitleFollowsOpenStartStopAndClose();
    void openStartStopAndCloseAreLoggedInOrder();
    void openingASecondProjectClosesTheFirstOnesLog();
    void aProjectThatFailsToOpenIsReportedAndLeavesNoProject();
    void openingTheOpenProjectReportsAndChangesNothing();
    void openingAnotherProjectWhileRunningStopsTheCycleFirst();
    void closingWhileRunningStopsTheCycleFirst();
    void aCloseServedWhileAStopWaitsForTheRunEndsItFirst();
    void theProjectOptionAfterRunStopsTheRunningProjectFirst();
    void closingTheWindowWhileRunningIsIgnoredAndAfterAStopItAsks();
    void startStopWithoutAProjectDoesNothing();
    void theMainScreenIsShownAndTheStartPopUpsComeBackAfterAStop();
    void theStartPopUpsOfAProjectClosedAtOnceNeverComeIntoTheNextOne();
    void aRunThatEndsByItselfIsNoLongerShownAsRunning();
    void optionsAreCarriedOutInOrderWithTheirReports_data();
    void optionsAreCarriedOutInOrderWithTheirReports();
    void optionReportsAreInTheInterfacesLanguage();
    void allFourOptionsOpenStartAndSwitchToFullScreen();
    void hideMenuBeforeFullScreenOrAloneHidesOnlyTheOptionsMenuWindow();
    void theRefreshEnablesTheCommandsOfTheState();
    void theRefreshFollowsTheCurrentUsersRights_data();
    void theRefreshFollowsTheCurrentUsersRights();
    void aProjectWithoutADefaultUserSaysWhyItCannotStart();
    void fullScreenTwiceComesBackMaximised();
    void theMenusKeysWorkWindowedAndInFullScreen_data();
    void theMenusKeysWorkWindowedAndInFullScreen();
    void inFullScreenTheStripSaysWhatTheStatusBarWould();
    void aRefusedCloseSaysWhyWhereTheOperatorLooks_data();
    void aRefusedCloseSaysWhyWhereTheOperatorLooks();
    void aDriversRefusalFromTheWorkerIsToldOnTheStatusBar();
    void theOperatorsRefusalIsShownWholeBeforeTheStandingNotices();
    void aGreyedCommandsKeySaysWhyAsItsTooltipDoes_data();
    void aGreyedCommandsKeySaysWhyAsItsTooltipDoes();
    void theRecentListIsStoredNewestFirst();
    void theOpenCommandOpensTheChosenFile();
    void theThemeOptionChoosesTheStyleSheetAndTheFirstColour_data();
    void theThemeOptionChoosesTheStyleSheetAndTheFirstColour();
    void theRecentMenuShowsUpToTheMaximumAndAMissingFileIsDropped();
    void aRecentEntryMissingBehindALinkIsToldAsMissingWithTheLinksMend();
    void theArchiveStateIsLoggedOnceAndShownOnTheStatusBar_data();
    void theArchiveStateIsLoggedOnceAndShownOnTheStatusBar();
    void theHelpCommandsRefusalIsOneOfTheRuntimesBoxes();
    void aMissingSystemDictionaryIsToldUnderTheProgramsTitle();

private:
    // Gives the path of the written project file, or an empty string with the test already marked
    // as failed. The same name in one test means the same file in m_pDir.
    QString project(const QString& name, const zm_test::TestProject& shape = {});
    QAction* action(const char* name) const;
    // Asks the singleton anew on each call, because init, cleanup and some tests release it; a
    // pointer kept across such a release must not be used. It needs no window, so it also serves
    // after the project or the window has gone.
    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }
    // Needs a loaded project that is not running: the command it uses is a toggle and would stop a
    // running one.
    void startAndWaitForCycles();
    // The strip's lines while it is shown; none while hidden.
    QStringList stripLines() const;
    // The status bar's refusal message while it is shown; empty while hidden.
    QString statusBarMessage() const;

    // The order of these members matters: they are destroyed from the last to the first, so even
    // without cleanup the window would go before the recorder, the folder and the store it works
    // with.
    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
    zm_test::RuntimeProjectBuilder m_Builder;
};

QString MainWindowTest::project(const QString& name, const zm_test::TestProject& shape)
{
    const QString path = m_Builder.Write(*m_pDir, name, shape);
    // QVERIFY leaves the enclosing function with a plain return, which does not compile in a
    // function that returns a QString, so it sits in a lambda of its own. A failure marks the test
    // as failed but ends only the lambda; the caller goes on with an empty path.
    [&] { QVERIFY(!path.isEmpty()); }();
    return path;
}

QAction* MainWindowTest::action(const char* name) const
{
    // Looks the action up by its object name among the window's children. An unknown name gives
    // null, and the callers use the result without a check, so the names in the tests must match
    // those of the window exactly.
    return m_pWindow->findChild<QAction*>(QLatin1String(name));
}

void MainWindowTest::startAndWaitForCycles()
{
    m_pWindow->DoStartStop();
    // A failed check here returns from this helper only; the calling test goes on and reports its
    // own failures as well.
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QVERIFY(m_pWindow->MainThread());
    // QTRY_VERIFY serves the event loop while it waits, so what the worker posts to the window is
    // delivered meanwhile. The comparison relies on the order of the stage values: any stage from
    // ZMStageDriversRead on counts as a cycle under way.
    QTRY_VERIFY(m_pWindow->MainThread()->Stage() >= ZMStageDriversRead);
}

QStringList MainWindowTest::stripLines() const
{
    // isVisible() is true only when the window itself is shown, so a test that expects lines here
    // has to show the window first. A hidden strip gives an empty list, whatever text it still
    // holds.
    const ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
    return strip && strip->isVisible() ? strip->text().split(QLatin1Char('\n')) : QStringList();
}

QString MainWindowTest::statusBarMessage() const
{
    // Found by object name, and null until the window has such a label; both that and a hidden
    // label read as an empty message. As with the strip, the window must be shown for a message to
    // be seen here.
    auto* label =
        m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
    return label && label->isVisible() ? label->text() : QString();
}

void MainWindowTest::initTestCase()
{
    // ZM_PROGRAM_DIR is a string macro set by the build and joined to the literal at compile time,
    // so the templates come from that folder and not from the one the test program lies in.
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void MainWindowTest::init()
{
    // The store comes before the window, and the settings instance left from earlier is released
    // in between: the instance the new window works with then starts from the temporary store. The
    // recorder also has to stand before the window, so that a box shown during construction is
    // answered and not waited on.
    m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
    zm_rtm::Settings::releaseInstance();
    m_pWindow = std::make_unique<MainWindow>();
    // Set again after the window is built, so each test starts from this folder whatever the
    // construction or an earlier test did to the path.
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void MainWindowTest::cleanup()
{
    // The keys are copied first because setting an empty notice removes its part, which would
    // change the container under the loop. The health singleton outlives the window, so a notice
    // left here would appear on the status bar of the next test.
    const QStringList parts = ZMRuntimeHealth::instance().Notices().keys();
    for (const QString& part : parts)
        ZMRuntimeHealth::instance().SetNotice(part, QString());
    // The window goes first, while the store, the folder and the recorder still stand: whatever it
    // saves or tells on its way out goes to the temporary ones. Only then is the settings instance
    // released, and the store last.
    m_pWindow.reset();
    zm_rtm::Settings::releaseInstance();
    m_pBoxes.reset();
    m_pDir.reset();
    m_pStore.reset();
}

void MainWindowTest::theTitleFollowsOpenStartStopAndClose()
{
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA"));
    const QString path = project(QStringLiteral("a.rtm"));
    m_pWindow->DoProjectOpen(path);
    // A box during the open would mean a complaint about the project file; its text is put into
    // the failure message, since the recorder shows nothing on the screen.
    QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA - ") + path);

    startAndWaitForCycles();
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA - ") + path + " - Started");
    // One action serves both commands, and its text follows the state: "Stop" while the project
    // runs, "Start" once it is stopped.
    QCOMPARE(action("actionStart_Stop")->text(), QStringLiteral("Stop"));

    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    // After a stop the window holds no thread at all, not a finished one, so MainThread() being
    // null is what "not running" means throughout these tests.
    QVERIFY(!m_pWindow->MainThread());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA - ") + path);
    QCOMPARE(action("actionStart_Stop")->text(), QStringLiteral("Start"));

    m_pWindow->OnProjectClose();
    QCOMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->Core());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA"));
    QVERIFY(zm_rtm::Settings::instance()->GetCurrentProjectFileName().isEmpty());
}

void MainWindowTest::openStartStopAndCloseAreLoggedInOrder()
{
    const QString path = project(QStringLiteral("a.rtm"));
    m_pWindow->DoProjectOpen(path);
    startAndWaitForCycles();
    m_pWindow->DoStartStop();
    m_pWindow->OnProjectClose();
    // The codes are those of the project's own log in the order written: 0 for the open, 1 for the
    // start, 2 for the stop and 3 for the close. The log is read after the close, so that the last
    // record is there.
    QCOMPARE(zm_test::LoggedCodes(path), (QList<int>{0, 1, 2, 3}));
}

void MainWindowTest::openingASecondProjectClosesTheFirstOnesLog()
{
    const QString first = project(QStringLiteral("a.rtm"));
    const QString second = project(QStringLiteral("b.rtm"));
    m_pWindow->DoProjectOpen(first);
    m_pWindow->DoProjectOpen(second);
    // Nothing but the second open has happened since the first, so the 3 in the first log shows
    // that opening a project closes the one before it. Codes 1 and 2 are missing because neither
    // project was started.
    QCOMPARE(zm_test::LoggedCodes(first), (QList<int>{0, 3}));
    m_pWindow->OnProjectClose();
    QCOMPARE(zm_test::LoggedCodes(second), (QList<int>{0, 3}));
}

void MainWindowTest::aProjectThatFailsToOpenIsReportedAndLeavesNoProject()
{
    // The name points into the test's folder but no file is written there, so the open fails on a
    // path that is surely missing.
    const QString path = m_pDir->filePath(QStringLiteral("missing.rtm"));
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(m_pBoxes->Boxes().size(), 1);
    const zm_test::ShownBox box = m_pBoxes->Boxes().first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Error: ")), qPrintable(box.text));
    QCOMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->Core());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA"));
    // A path that failed to open does not enter the recent list; only opened projects do.
    QVERIFY(zm_rtm::Settings::instance()->GetRecentFilesList().isEmpty());
}

void MainWindowTest::openingTheOpenProjectReportsAndChangesNothing()
{
    const QString path = project(QStringLiteral("a.rtm"));
    m_pWindow->DoProjectOpen(path);
    // Kept to compare by address: the same core after the second open shows that the project was
    // not loaded again, which the state and the title alone could not tell.
    ZMCore* core = m_pWindow->Core();
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(m_pBoxes->Boxes().size(), 1);
    QCOMPARE(m_pBoxes->Boxes().first().icon, QMessageBox::Information);
    QCOMPARE(m_pBoxes->Boxes().first().title, QStringLiteral("ZM SCADA"));
    QCOMPARE(m_pBoxes->Boxes().first().text,
             QStringLiteral("Project \"%1\" is already open.").arg(path));
    QCOMPARE(m_pWindow->Core(), core);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
}

void MainWindowTest::openingAnotherProjectWhileRunningStopsTheCycleFirst()
{
    const QString first = project(QStringLiteral("a.rtm"));
    const QString second = project(QStringLiteral("b.rtm"));
    m_pWindow->DoProjectOpen(first);
    startAndWaitForCycles();
    // A QPointer turns null when the thread object is deleted. The check below accepts both ends,
    // a deleted thread or one that has finished, and fails only if it is still running.
    QPointer<ZMMainThread> thread = m_pWindow->MainThread();

    m_pWindow->DoProjectOpen(second);
    // The project was running and no stop was asked for, so the empty thread and the state
    // "loaded" show that the open ended the first run and did not start the second project.
    QVERIFY(!m_pWindow->MainThread());
    QVERIFY(!thread || thread->isFinished());
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA - ") + second);
    QVERIFY(m_pBoxes->Boxes().isEmpty());
}

void MainWindowTest::closingWhileRunningStopsTheCycleFirst()
{
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    startAndWaitForCycles();
    // Taken before the close, since the window gives up its own pointer to the thread and could
    // not be asked afterwards whether the run had ended.
    QPointer<ZMMainThread> thread = m_pWindow->MainThread();
    m_pWindow->OnProjectClose();
    QVERIFY(!thread || thread->isFinished());
    QVERIFY(!m_pWindow->MainThread());
    QVERIFY(!m_pWindow->Core());
    QCOMPARE(state(), zm_rtm::NoProject);
}

// A stop serves the window's events while it waits for the worker (a screen the worker asked
// for, a command): a close served meanwhile waits for the same run to end before it releases what
// the run uses, and the stop it came from does not bring the closed project back as loaded.
void MainWindowTest::aCloseServedWhileAStopWaitsForTheRunEndsItFirst()
{
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    startAndWaitForCycles();
    QPointer<ZMMainThread> thread = m_pWindow->MainThread();
    MainWindow* window = m_pWindow.get();
    // Written by the window's thread and read in the worker's waiting loop, hence atomic. The flag
    // below is a plain bool because only the window's thread touches it.
    std::atomic<bool> closing{false};
    bool runEndedFirst = false;
    // The worker's stop stage holds it until the close is served, so the close comes while the
    // stop still waits.
    connect(
        thread, &ZMMainThread::send, thread,
        [&, window](ZMMainThreadStage stage, ZMMainThread*) {
            // With the direct connection this runs in the thread that emits the signal, the
            // worker, so waiting here holds the worker itself. The earlier stages pass through
            // untouched.
            if (stage != ZMStageStop)
                return;
            // The queued call is carried out in the window's thread, and only when that thread
            // serves its events. It is busy inside DoStartStop at this moment, so the close can
            // run only from within the waiting stop.
            QMetaObject::invokeMethod(
                window,
                [&, window] {
                    // Set before the close and not after it: the close waits for the run to end,
                    // and the run waits for this flag. The other way round both would stand still
                    // until the worker's wait ran out.
                    closing = true;
                    window->OnProjectClose();
                    runEndedFirst = !thread || thread->isFinished();
                },
                Qt::QueuedConnection);
            QElapsedTimer waited;
            waited.start();
            // The wait has a limit, so a stop that serves no events ends in the failed check of
            // closing below and not in a test that hangs.
            while (!closing && waited.elapsed() < zm_test::Scaled(30000))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        Qt::DirectConnection);
    m_pWindow->DoStartStop();
    // Shows that the close really came during the stop. Without it the other checks could pass
    // although the case was never reached.
    QVERIFY(closing);
    QVERIFY(runEndedFirst);
    QVERIFY(!m_pWindow->MainThread());
    QVERIFY(!m_pWindow->Core());
    QCOMPARE(state(), zm_rtm::NoProject);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA"));
}

void MainWindowTest::theProjectOptionAfterRunStopsTheRunningProjectFirst()
{
    // As "zm_rtm x /run /project b.rtm" after the hand-over file opened a.rtm.
    const QString first = project(QStringLiteral("a.rtm"));
    const QString second = project(QStringLiteral("b.rtm"));
    m_pWindow->DoProjectOpen(first);
    // The options are taken one after another: "/run" starts a.rtm, which is already open, and
    // "/project" then opens b.rtm, which stops that run. The earlier "/run" is not applied to
    // b.rtm, so the end state is loaded and not running.
    m_pWindow->DoProjectRun({"/run", "/project", second});
    QCOMPARE(m_pBoxes->Texts(), QStringList());
    QVERIFY(!m_pWindow->MainThread());
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA - ") + second);
}

void MainWindowTest::closingTheWindowWhileRunningIsIgnoredAndAfterAStopItAsks()
{
    m_pWindow->show();
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    startAndWaitForCycles();
    // close() returns false when the window ignores the close event. While the project runs this
    // happens without a question, so no box is expected and the window stays on the screen.
    QVERIFY(!m_pWindow->close());
    QVERIFY(m_pWindow->isVisible());
    QVERIFY(m_pBoxes->Boxes().isEmpty());
    QCOMPARE(state(), zm_rtm::ProjectRunning);

    m_pWindow->DoStartStop();
    // The recorder answers in place of the operator. "Cancel" must leave both the window and the
    // project as they were; "Yes", set further down, lets the close through and the project is
    // closed with it.
    m_pBoxes->SetAnswer([](const zm_rtm::MessageBoxRequest&) { return QMessageBox::Cancel; });
    QVERIFY(!m_pWindow->close());
    QCOMPARE(m_pBoxes->Texts(), QStringList{QStringLiteral("Close the program?")});
    QCOMPARE(m_pBoxes->Boxes().first().icon, QMessageBox::Question);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);

    m_pBoxes->SetAnswer([](const zm_rtm::MessageBoxRequest&) { return QMessageBox::Yes; });
    QVERIFY(m_pWindow->close());
    QCOMPARE(state(), zm_rtm::NoProject);
}

void MainWindowTest::startStopWithoutAProjectDoesNothing()
{
    // With nothing loaded the toggle has nothing to start: it gives no thread and no message, and
    // the state stays as it was.
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->MainThread());
    QVERIFY(m_pBoxes->Boxes().isEmpty());
}

void MainWindowTest::theMainScreenIsShownAndTheStartPopUpsComeBackAfterAStop()
{
    zm_test::TestProject shape;
    // Gives the project a second screen that pops up at the start; it stands at index 1 of the
    // screens, after "Main".
    shape.popupOnStart = true;
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm"), shape));
    ZMMainWidget* area = m_pWindow->MainWidget();
    QVERIFY(area);
    QVERIFY(area->CurrentScreen());
    QCOMPARE(area->CurrentScreen()->GetName(), QStringLiteral("Main"));
    auto* popup = dynamic_cast<ZMCoreScreenElement*>(m_pWindow->Core()->GetScreens()->at(1).data());
    QVERIFY(popup);
    // The pop-up is not there straight after the open but comes a little later from the event
    // loop. That is why the absence is checked at once and the presence with QTRY_VERIFY, here and
    // again after the stop.
    QVERIFY(!area->GetScreen(popup));
    QTRY_VERIFY(area->GetScreen(popup));

    startAndWaitForCycles();
    m_pWindow->DoStartStop();
    // The stop takes the pop-up away before it returns, and the start pop-ups are then scheduled
    // anew. Checking the absence first tells a pop-up that came back from one that was never
    // closed.
    QVERIFY(!area->GetScreen(popup));
    QTRY_VERIFY(area->GetScreen(popup));
    QCOMPARE(area->CurrentScreen()->GetName(), QStringLiteral("Main"));

    m_pWindow->OnProjectClose();
    QVERIFY(!area->CurrentScreen());
}

// A stop schedules the start pop-ups again; a project opened at once after it (the "/project"
// option after "/run") shows only its own screens, whatever the pop-ups of the one closed.
void MainWindowTest::theStartPopUpsOfAProjectClosedAtOnceNeverComeIntoTheNextOne()
{
    zm_test::TestProject withPopup;
    withPopup.popupOnStart = true;
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm"), withPopup));
    ZMMainWidget* area = m_pWindow->MainWidget();
    // A pop-up may be shown as a dialog or as a panel; the sum counts it either way. Waiting for 1
    // makes sure that the first project really brings one, or the 0 at the end would prove
    // nothing.
    QTRY_COMPARE(area->PopupDialogCount() + area->PopupPanelCount(), 1);
    startAndWaitForCycles();

    // Opened without a stop of its own, so the stop, the close of the first project and the open
    // follow each other with no return to the test's event loop in between.
    m_pWindow->DoProjectOpen(project(QStringLiteral("b.rtm")));
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    // A timer started now and due after the start pop-ups' delay fires after theirs.
    QTimer fence;
    fence.setSingleShot(true);
    QSignalSpy fired(&fence, &QTimer::timeout);
    fence.start(50);
    // The spy's wait serves events until the fence fires. The minute is only an upper limit for a
    // slow machine; normally the wait ends after about 50 ms.
    QVERIFY(fired.wait(60000));
    QCOMPARE(area->PopupDialogCount() + area->PopupPanelCount(), 0);
    QCOMPARE(area->CurrentScreen(), m_pWindow->Core()->GetScreens()->first().data());
}

void MainWindowTest::aRunThatEndsByItselfIsNoLongerShownAsRunning()
{
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    startAndWaitForCycles();
    // Ends the run from the worker's side, without the window's stop command. The window learns of
    // it through its event loop, so the state is awaited and not read at once.
    m_pWindow->MainThread()->RequestAbort(QStringLiteral("test"));
    QTRY_COMPARE(state(), zm_rtm::ProjectLoaded);
    QVERIFY(!m_pWindow->MainThread());
    QVERIFY(!m_pWindow->windowTitle().endsWith(QStringLiteral("Started")));
}

namespace {

// The expected texts are spelled out here a second time on purpose, so that a changed wording in
// the runtime shows as a failure.
QString repeatedOption(const char* option)
{
    return QStringLiteral("The option %1 is given more than once; it is carried out once.")
        .arg(QLatin1String(option));
}

QString unknownOption(const QString& option)
{
    return QStringLiteral("The option %1 is not known, and what follows it is not carried out: "
                          "the runtime takes a project file, /project followed by one, "
                          "/full_screen, /run and /hide_menu.")
        .arg(option);
}

const QString kNothingAfterProject =
    QStringLiteral("Nothing follows the option /project: give the project file after it.");
const QString kRunWithoutProject =
    QStringLiteral("The option /run has no project to start: give the project file, or /project "
                   "followed by it.");

} // namespace

void MainWindowTest::optionsAreCarriedOutInOrderWithTheirReports_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("reports");
    // The state travels as an int, because a column of the enumeration itself would need it to be
    // known to Qt's type system.
    QTest::addColumn<int>("state");
    // A placeholder, since the data function runs before init has made the folder for a row, and
    // the real path does not exist yet. The test puts the path in, both in the options and in the
    // expected reports.
    const QString p = QStringLiteral("<project>");
    const auto none = zm_rtm::NoProject;
    const auto loaded = zm_rtm::ProjectLoaded;
    const auto running = zm_rtm::ProjectRunning;

    // An option left out is reported only where something needs it: a run needs a project.
    QTest::newRow("nothing") << QStringList() << QStringList() << int(none);
    QTest::newRow("unknown option")
        << QStringList{"/x"} << QStringList{unknownOption(QStringLiteral("/x"))} << int(none);
    // The second "/run" is reported while the options are visited; the missing project is reported
    // only after the visit, as "/project" could still have followed. Hence the order of the two
    // reports.
    QTest::newRow("run twice without a project")
        << QStringList{"/run", "/run"} << QStringList{repeatedOption("/run"), kRunWithoutProject}
        << int(none);
    QTest::newRow("project without a path")
        << QStringList{"/project"} << QStringList{kNothingAfterProject} << int(none);
    // The first pair opens the project. The second "/project" is reported as repeated and does not
    // take the path after it, so that path is visited as an option of its own and reported as
    // unknown. The project stays loaded.
    QTest::newRow("project twice")
        << QStringList{"/project", p, "/project", p}
        << QStringList{repeatedOption("/project"), unknownOption(p)} << int(loaded);
    // "/RUN" has no project yet when it is visited, but one follows, so nothing is reported. The
    // project is then only loaded: the option acts on what is open at its place and not on what
    // comes later.
    QTest::newRow("any letter case, run before the project")
        << QStringList{"/RUN", "/Full_Screen", "/HIDE_MENU", "/Project", p} << QStringList()
        << int(loaded);
    // "/HIDE_menu" is recognised whatever its letter case, while the unknown "/X" is told with its
    // capital as typed. The "/run" behind it is not reached, so the state is loaded and not
    // running.
    QTest::newRow("an unknown option ends the visit, told as given")
        << QStringList{"/project", p, "/HIDE_menu", "/X", "/run"}
        << QStringList{unknownOption(QStringLiteral("/X"))} << int(loaded);
    QTest::newRow("run after the project")
        << QStringList{"/project", p, "/run"} << QStringList() << int(running);
}

void MainWindowTest::optionsAreCarriedOutInOrderWithTheirReports()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, reports);
    QFETCH(int, state);
    // A path of capitals, as a user names one: told as it is.
    const QString path = project(QStringLiteral("Pump Station.rtm"));
    for (QString& option : options)
        option.replace(QStringLiteral("<project>"), path);
    for (QString& report : reports)
        report.replace(QStringLiteral("<project>"), path);
    m_pWindow->DoProjectRun(options);
    QCOMPARE(m_pBoxes->Texts(), reports);
    for (const zm_test::ShownBox& box : m_pBoxes->Boxes()) {
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, QMessageBox::Information);
    }
    // The fetched value hides the member function of the same name, so the function has to be
    // called through this.
    QCOMPARE(int(this->state()), state);
    QCOMPARE(bool(m_pWindow->MainThread()), state == zm_rtm::ProjectRunning);
}

// The reports are in the interface's language: English, with no Cyrillic letter, without a
// translation; with the runtime's Russian translation installed, the runtime's own Russian texts.
void MainWindowTest::optionReportsAreInTheInterfacesLanguage()
{
    const auto reportsOf = [this](const QStringList& options) {
        // The recorder gathers over the whole test; clearing it first leaves only the reports of
        // this one call.
        m_pBoxes->Clear();
        m_pWindow->DoProjectRun(options);
        return m_pBoxes->Texts();
    };
    // Each of these ends in a report and opens no project, so the same window can take them one
    // after another, and once more in Russian, from the same starting state.
    const QList<QStringList> runs{{"/x"}, {"/run", "/run"}, {"/project"}};
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const QStringList& options : runs)
        for (const QString& report : reportsOf(options))
            QVERIFY2(!report.contains(cyrillic), qPrintable(report));

    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(ZM_PROGRAM_DIR "/translations/ru/zm_rtm_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    const QStringList unknown = reportsOf({"/X"});
    const QStringList repeated = reportsOf({"/run", "/run"});
    const QStringList nothingAfter = reportsOf({"/project"});
    // The three lists are gathered while the translation is installed and compared after it is
    // gone, so a failed comparison does not leave the function with Russian texts still in use.
    QCoreApplication::removeTranslator(&russian);
    QCOMPARE(unknown, QStringList{QStringLiteral("Параметр :/X не найден")});
    QCOMPARE(repeated, (QStringList{QStringLiteral("Повторный ввод параметра :/run"),
                                    QStringLiteral("Нет параметра :/project")}));
    QCOMPARE(nothingAfter,
             QStringList{QStringLiteral("После параметра :/project ничего не следует")});
}

void MainWindowTest::allFourOptionsOpenStartAndSwitchToFullScreen()
{
    // Shown before the options are carried out, so that the switch to full screen starts from a
    // window on the screen, as it does in use.
    m_pWindow->showMaximized();
    const QString path = project(QStringLiteral("p.rtm"));
    m_pWindow->DoProjectRun({"/project", path, "/full_screen", "/run", "/hide_menu"});
    QVERIFY(m_pBoxes->Boxes().isEmpty());
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA - ") + path + " - Started");
    // The switch waits for the event loop.
    QVERIFY(!m_pWindow->menuBar()->isHidden());
    // The menu bar was still there just after the call; it goes only once events are served. A
    // check without waiting would read the state before the switch.
    QTRY_VERIFY(m_pWindow->menuBar()->isHidden());
    QVERIFY(m_pWindow->statusBar()->isHidden());
    // "/hide_menu" hides the menu window the switch made; Ctrl+T shows it.
    QPointer<QWidget> menu = m_pWindow->MenuWindow();
    QVERIFY(menu);
    QVERIFY(menu->isHidden());
    m_pWindow->OnShowSmallWindow();
    QVERIFY(menu->isVisible());
}

void MainWindowTest::hideMenuBeforeFullScreenOrAloneHidesOnlyTheOptionsMenuWindow()
{
    m_pWindow->showMaximized();
    // In the other order too.
    m_pWindow->DoProjectRun({"/hide_menu", "/full_screen"});
    // The first option comes before there is a menu window to hide, so it has to be remembered
    // until the queued switch has made one. The wait is for that window; it must then be hidden
    // from the start.
    QTRY_VERIFY(m_pWindow->MenuWindow());
    QVERIFY(m_pWindow->MenuWindow()->isHidden());
    // The same command switches back. The menu window goes with the full screen, but not at once,
    // hence the wait.
    m_pWindow->OnFullScreen();
    QTRY_VERIFY(!m_pWindow->MenuWindow());
    // Without the switch among the options, a later full screen shows its menu window.
    m_pBoxes->Clear();
    m_pWindow->DoProjectRun({"/hide_menu"});
    // Called directly, the switch takes place within the call, so the menu window can be checked
    // without waiting. It is visible: "/hide_menu" on its own left nothing behind for this later
    // switch.
    m_pWindow->OnFullScreen();
    QVERIFY(m_pWindow->MenuWindow());
    QVERIFY(m_pWindow->MenuWindow()->isVisible());
}

void MainWindowTest::theRefreshEnablesTheCommandsOfTheState()
{
    // The two lists describe the window with no project: what must be enabled, and what needs a
    // project, a run or a user and must be grey.
    const QStringList always{"actionOpen", "actionRecent_projects",
                             "actionExit", "actionFull_Screen",
                             "actionHelp", "actionAbout"};
    const QStringList never{"actionStart_Stop",  "actionClose",           "actionDebug",
                            "actionChange_user", "actionChange_Password", "actionChange_Name"};
    // The refresh is called by hand, so the checks depend neither on when it next comes round nor
    // on how long the test waits.
    m_pWindow->OnUpdateTimer();
    for (const QString& name : always)
        QVERIFY2(action(qPrintable(name))->isEnabled(), qPrintable(name));
    for (const QString& name : never)
        QVERIFY2(!action(qPrintable(name))->isEnabled(), qPrintable(name));
    QCOMPARE(action("actionStart_Stop")->text(), QStringLiteral("Start"));

    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    m_pWindow->OnUpdateTimer();
    QVERIFY(action("actionClose")->isEnabled());
    QVERIFY(action("actionOpen")->isEnabled());
    QVERIFY(!action("actionDebug")->isEnabled());
    QVERIFY(!action("actionChange_Name")->isEnabled());

    startAndWaitForCycles();
    m_pWindow->OnUpdateTimer();
    for (const char* name : {"actionOpen", "actionRecent_projects", "actionClose", "actionExit"})
        QVERIFY2(!action(name)->isEnabled(), name);
    // Changing the name is enabled only now: with the project merely loaded it was still grey.
    QVERIFY(action("actionChange_Name")->isEnabled());
    // The password system is off: nobody changes user or password.
    QVERIFY(!action("actionChange_user")->isEnabled());
    QVERIFY(!action("actionChange_Password")->isEnabled());
    const QList<QLabel*> labels = m_pWindow->statusBar()->findChildren<QLabel*>();
    bool startedShown = false;
    // The label is found by its text, spaces included. isHidden() is used and not isVisible(),
    // because this test never shows the window: every child then reads as not visible, while
    // isHidden() still tells which ones were hidden on purpose.
    for (QLabel* label : labels)
        startedShown |= label->text() == QStringLiteral(" Started ") && !label->isHidden();
    QVERIFY(startedShown);
}

void MainWindowTest::theRefreshFollowsTheCurrentUsersRights_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("startStopEnabled");
    QTest::addColumn<bool>("debugEnabled");
    // What the greyed commands say when hovered in a menu: the right they need.
    QTest::addColumn<QString>("startStopTip");
    QTest::addColumn<QString>("exitTip");
    QTest::addColumn<QString>("debugTip");
    // The right to debug is given here, yet the command stays grey because nothing runs. Its
    // tooltip names no right then, since a missing right is not what holds it back.
    QTest::newRow("loaded, no start right")
        << false << true << true << false << false << false
        << QStringLiteral("Needs the right \"Start EM\".") << QString() << QString();
    QTest::newRow("loaded, start right")
        << true << false << true << false << true << false << QString() << QString() << QString();
    QTest::newRow("running, stop right") << false << true << false << true << true << false
                                         << QString() << QStringLiteral("Stop the project first.")
                                         << QStringLiteral("Needs the right \"Debug\".");
    // The same right now counts, as the project runs. The exit command is grey for two reasons at
    // once, the run and the missing right to stop it, and its tooltip names both.
    QTest::newRow("running, no stop right")
        << true << false << true << true << false << true
        << QStringLiteral("Needs the right \"Stop RTM\".")
        << QStringLiteral("Stop the project first; stopping needs the right \"Stop RTM\".")
        << QString();
}

void MainWindowTest::theRefreshFollowsTheCurrentUsersRights()
{
    QFETCH(bool, start);
    QFETCH(bool, stop);
    QFETCH(bool, debug);
    QFETCH(bool, running);
    QFETCH(bool, startStopEnabled);
    QFETCH(bool, debugEnabled);
    QFETCH(QString, startStopTip);
    QFETCH(QString, exitTip);
    QFETCH(QString, debugTip);
    zm_test::TestProject shape;
    shape.defaultUser.start = start;
    shape.defaultUser.stop = stop;
    shape.defaultUser.debug = debug;
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm"), shape));
    // With the password system off the command itself asks for no right.
    if (running)
        startAndWaitForCycles();
    // The rights reach the actions only with a refresh, so it comes after the open and the start
    // and before anything is read.
    m_pWindow->OnUpdateTimer();
    QCOMPARE(action("actionStart_Stop")->isEnabled(), startStopEnabled);
    QCOMPARE(action("actionStart_Stop")->text(), running ? QStringLiteral("Stop") : "Start");
    QCOMPARE(action("actionDebug")->isEnabled(), debugEnabled);
    QCOMPARE(action("actionClose")->isEnabled(), !running);
    // A tooltip never set reads back as the command's text.
    const auto tip = [this](const char* name) {
        QAction* command = action(name);
        return command->toolTip() == command->iconText() ? QString() : command->toolTip();
    };
    QCOMPARE(tip("actionStart_Stop"), startStopTip);
    QCOMPARE(tip("actionExit"), exitTip);
    QCOMPARE(tip("actionDebug"), debugTip);
    // A QMenu does not show the tooltips of its actions unless told to, so without this property
    // the texts checked above would never be seen.
    for (const char* name : {"menuFile", "menuView", "menuActions"})
        QVERIFY2(m_pWindow->findChild<QMenu*>(QLatin1String(name))->toolTipsVisible(), name);
    // A loaded project that cannot be started says why on the status bar, and only then.
    auto* reason = m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("startReasonLabel"));
    // The label may be absent, hidden or empty when there is nothing to explain; only a label with
    // text that is not hidden counts as an explanation.
    const bool explained = reason && !reason->isHidden() && !reason->text().isEmpty();
    QCOMPARE(explained, !running && !startStopEnabled);
    if (explained)
        QVERIFY2(reason->text().startsWith(QStringLiteral("Start is disabled: the default user's "
                                                          "group has no right \"Start EM\"")),
                 qPrintable(reason->text()));
    if (!running && !startStopEnabled) {
        // Given the right (another project opened), the note goes with the next refresh.
        shape.defaultUser.start = true;
        // The same window opens the second project, so the label found earlier is still the one in
        // use and can be checked again after the refresh.
        m_pWindow->DoProjectOpen(project(QStringLiteral("b.rtm"), shape));
        m_pWindow->OnUpdateTimer();
        QVERIFY(action("actionStart_Stop")->isEnabled());
        QVERIFY(reason->isHidden());
    }
}

// The export only warns of a project without a default user: with the password system off
// nobody is at the controls, and the status bar names the missing user, not a missing right.
void MainWindowTest::aProjectWithoutADefaultUserSaysWhyItCannotStart()
{
    zm_test::TestProject shape;
    shape.hasDefaultUser = false;
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm"), shape));
    m_pWindow->OnUpdateTimer();
    QVERIFY(!action("actionStart_Stop")->isEnabled());
    auto* reason = m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("startReasonLabel"));
    QVERIFY(reason && !reason->isHidden());
    QCOMPARE(reason->text(), QStringLiteral("Start is disabled: the project has no default user "
                                            "(add one to \"Default Users\" in the project's users "
                                            "and export it again)."));
}

void MainWindowTest::fullScreenTwiceComesBackMaximised()
{
    m_pWindow->showMaximized();
    // The window system carries out such a change in its own time, so the maximised state is
    // awaited. It must be reached before the switch, since it is the state to come back to.
    QTRY_VERIFY(m_pWindow->isMaximized());
    m_pWindow->OnFullScreen();
    QVERIFY(m_pWindow->menuBar()->isHidden());
    QVERIFY(m_pWindow->statusBar()->isHidden());
    QVERIFY(m_pWindow->isFullScreen());
    QPointer<QWidget> menu = m_pWindow->MenuWindow();
    QVERIFY(menu && menu->isVisible());
    // Ctrl+T hides and shows the floating menu window.
    m_pWindow->OnShowSmallWindow();
    QVERIFY(menu->isHidden());
    m_pWindow->OnShowSmallWindow();
    QVERIFY(menu->isVisible());
    m_pWindow->OnFullScreen();
    // The pointer turns null when the menu window is deleted, so this waits for it to be gone and
    // not merely hidden.
    QTRY_VERIFY(!menu);
    QVERIFY(!m_pWindow->menuBar()->isHidden());
    QVERIFY(!m_pWindow->statusBar()->isHidden());
    QTRY_VERIFY(m_pWindow->isMaximized());
    QVERIFY(!m_pWindow->MenuWindow());
    // Outside full screen the floating menu window's key changes nothing.
    m_pWindow->OnShowSmallWindow();
    QVERIFY(!m_pWindow->MenuWindow());
}

void MainWindowTest::theMenusKeysWorkWindowedAndInFullScreen_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("intoMenuWindow");
    QTest::newRow("windowed") << false << false;
    // Here the keys go to the main window, whose menu bar is hidden; in the next row they go to
    // the separate menu window, which has the keyboard focus of its own.
    QTest::newRow("full screen, the menu bar hidden") << true << false;
    QTest::newRow("full screen, typed into the floating menu window") << true << true;
}

// Every key of a command in the menus reaches its command, also in full screen, where the menu
// bar that holds the commands is hidden, whether the screens or the floating menu window have
// the keyboard.
void MainWindowTest::theMenusKeysWorkWindowedAndInFullScreen()
{
    QFETCH(bool, fullScreen);
    QFETCH(bool, intoMenuWindow);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    // The commands are collected from the menus and not listed by name, so a key given to a new
    // command is tried without a change here. Only the entries directly in a menu are looked at.
    QList<QAction*> keyed;
    for (QAction* entry : m_pWindow->menuBar()->actions()) {
        if (!entry->menu())
            continue;
        for (QAction* command : entry->menu()->actions()) {
            if (!command->shortcut().isEmpty())
                keyed << command;
        }
    }
    // Makes sure the search found at least one known command; an empty list would let all the
    // loops below pass without a single key pressed.
    QVERIFY(keyed.contains(action("actionStart_Stop")));
    m_pWindow->DoProjectOpen(project(QStringLiteral("keys.rtm")));
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    if (fullScreen) {
        m_pWindow->OnFullScreen();
        QTRY_VERIFY(m_pWindow->isFullScreen());
        QVERIFY(m_pWindow->menuBar()->isHidden());
    }
    QWidget* typedInto = intoMenuWindow ? m_pWindow->MenuWindow() : m_pWindow.get();
    QVERIFY(typedInto && typedInto->isVisible());
    // Each command is tried in a state that enables it: stopped, then running.
    QList<QAction*> tried;
    // In the first pass the project is only loaded, in the second it runs. A command enabled in
    // both is tried once, in the first.
    for (const bool running : {false, true}) {
        if (running)
            startAndWaitForCycles();
        m_pWindow->OnUpdateTimer();
        for (QAction* command : keyed) {
            if (!command->isEnabled() || tried.contains(command))
                continue;
            tried << command;
            const QString what = command->objectName() + QLatin1Char(' ') +
                                 command->shortcut().toString(QKeySequence::PortableText);
            // What the command does (a file dialog, a stop, the debug window) is no matter here.
            QObject::disconnect(command, &QAction::triggered, nullptr, nullptr);
            // The spy is connected after the disconnect, which drops every receiver of the signal
            // and would drop the spy too. From here on Start/Stop no longer acts through its
            // action, which is why the test starts and stops by calling the window directly.
            QSignalSpy triggered(command, &QAction::triggered);
            // A shortcut is carried out only for the active window, so the one typed into is
            // activated and awaited before the key is sent.
            typedInto->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(typedInto));
            // A key of a sequence is one number, with the modifiers in its high bits. For Ctrl+R
            // it is 0x04000052: masking the modifiers out leaves 0x52, the key R, and masking the
            // rest out leaves 0x04000000, the Ctrl modifier.
            const int key = command->shortcut()[0];
            QTest::keyClick(typedInto, Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
            QVERIFY2(triggered.count() == 1, qPrintable(what));
        }
    }
    // A command that was grey in both passes was never tried and fails here under its name, so it
    // cannot slip through untested.
    for (QAction* command : keyed)
        QVERIFY2(tried.contains(command), qPrintable(command->objectName()));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
}

void MainWindowTest::inFullScreenTheStripSaysWhatTheStatusBarWould()
{
    ZMRuntimeHealth& health = ZMRuntimeHealth::instance();
    const QString first = QStringLiteral("PLC, connection 1");
    const QString second = QStringLiteral("PLC, connection 2");
    // The notice of connection 2 is set before that of connection 1, yet the strip lists
    // connection 1 first: the lines are ordered by the name of the part and not by the time they
    // came.
    health.SetNotice(second, QStringLiteral("Modbus TCP connection 2 (127.0.0.1:502) has no data"));
    m_pWindow->resize(900, 700);
    m_pWindow->show();
    // Windowed, the status bar says it and the strip stays hidden.
    QVERIFY(stripLines().isEmpty());
    m_pWindow->OnFullScreen();
    QTRY_VERIFY(m_pWindow->isFullScreen());
    health.SetNotice(first, QStringLiteral("Modbus TCP connection 1 (127.0.0.1:502) has no data"));
    QCOMPARE(
        stripLines(),
        (QStringList{"PLC, connection 1: Modbus TCP connection 1 (127.0.0.1:502) has no data",
                     "PLC, connection 2: Modbus TCP connection 2 (127.0.0.1:502) has no data"}));
    // Along the bottom of the screen area, and every press goes through to the controls below.
    ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
    const QRect area = m_pWindow->centralWidget()->geometry();
    // The strip's place follows the layout of the window, which settles only after the switch, so
    // its lower edge is awaited. The checks after it then work on the final geometry.
    QTRY_COMPARE(strip->geometry().bottom(), area.bottom());
    QVERIFY(area.contains(strip->geometry()));
    QVERIFY(strip->height() < area.height() / 4);
    QVERIFY(strip->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A refusal told meanwhile comes after the notices; a connection that reads again goes.
    m_pWindow->TellOperator(QStringLiteral("Refused."));
    // The empty text takes this notice away. The refusal told just before stays, now as the second
    // line behind the one notice left.
    health.SetNotice(second, QString());
    QCOMPARE(stripLines(),
             (QStringList{"PLC, connection 1: Modbus TCP connection 1 (127.0.0.1:502) has no data",
                          "Refused."}));
    // The refusal is cleared with an empty text as well. Once the last notice is gone too, the
    // strip has nothing to say and hides, although the window is still in full screen.
    m_pWindow->TellOperator(QString());
    health.SetNotice(first, QString());
    QVERIFY(strip->isHidden());

    health.SetNotice(first, QStringLiteral("lost"));
    QCOMPARE(stripLines(), QStringList{"PLC, connection 1: lost"});
    // Leaving full screen moves the same notice from the strip to the status bar, where it must
    // read word for word as the strip showed it.
    m_pWindow->OnFullScreen();
    QVERIFY(strip->isHidden());
    auto* label = m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("healthLabel"));
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("PLC, connection 1: lost"));
}

// At 1600 x 1000 two long standing notices fill the status bar; the refusal of the window's
// close, told meanwhile, is shown whole and before them, and they are cut short in the room
// left, still in view.
void MainWindowTest::theOperatorsRefusalIsShownWholeBeforeTheStandingNotices()
{
    ZMRuntimeHealth& health = ZMRuntimeHealth::instance();
    const QString held = QStringLiteral("PLC, write of \"Pressure setpoint\"");
    const QString sound = QStringLiteral("Sound");
    health.SetNotice(held, QStringLiteral("The write of \"Pressure setpoint\" (id 1021) is held: "
                                          "its value is unreliable, and it goes out once its "
                                          "sources are current again."));
    health.SetNotice(sound, QStringLiteral("no sound output: the alarm sounds of the project "
                                           "play into nothing; connect a sound device and "
                                           "restart the runtime."));
    // Runs on every way out of the test, also when a failed check returns early, so the two
    // notices do not stay in the process-wide health object.
    const auto clear = qScopeGuard([&] {
        health.SetNotice(held, QString());
        health.SetNotice(sound, QString());
    });
    m_pWindow->resize(1600, 1000);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    startAndWaitForCycles();
    // The refused close is what puts the refusal on the status bar; both notices are already
    // standing there by then.
    QVERIFY(!m_pWindow->close());
    QStatusBar* bar = m_pWindow->statusBar();
    auto* refusal = bar->findChild<ZMElidedLabel*>(QStringLiteral("operatorMessageLabel"));
    auto* notices = bar->findChild<ZMElidedLabel*>(QStringLiteral("healthLabel"));
    QVERIFY(refusal && notices);
    QCOMPARE(refusal->text(), QStringLiteral("The program cannot be closed while the project "
                                             "runs: stop it first (File > Stop)."));
    // ShownText() is what fits into the label's width and text() is the whole message, so the two
    // being equal means that nothing was cut. The widths settle with the next layout, hence the
    // wait.
    QTRY_COMPARE(refusal->ShownText(), refusal->text());
    QVERIFY(notices->isVisible());
    // The notices must be cut but still readable: at least 20 characters are shown, and the next
    // check makes sure that it is not the whole text.
    QVERIFY2(notices->ShownText().size() >= 20, qPrintable(notices->ShownText()));
    QVERIFY(notices->ShownText() != notices->text());
    // Both positions are taken in the status bar's own coordinates, since the labels need not
    // share a direct parent.
    QVERIFY(refusal->mapTo(bar, QPoint()).x() < notices->mapTo(bar, QPoint()).x());
    // The notices are whole again once the refusal has gone.
    m_pWindow->TellOperator(QString());
    QVERIFY(refusal->isHidden());
    QTRY_VERIFY(notices->ShownText().size() > 100);
    m_pWindow->DoStartStop();
}

void MainWindowTest::aGreyedCommandsKeySaysWhyAsItsTooltipDoes_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("windowed") << false;
    QTest::newRow("full screen") << true;
}

// The project runs for a user without the right "Stop RTM": Ctrl+R stops nothing and says why,
// in the words of File > Stop's tooltip, where the operator looks.
void MainWindowTest::aGreyedCommandsKeySaysWhyAsItsTooltipDoes()
{
    QFETCH(bool, fullScreen);
    zm_test::TestProject shape;
    // Only the right to stop is taken away. The project can therefore still be started, and the
    // stop command is grey for this one reason.
    shape.defaultUser.stop = false;
    m_pWindow->resize(1600, 1000);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm"), shape));
    startAndWaitForCycles();
    if (fullScreen) {
        m_pWindow->OnFullScreen();
        QTRY_VERIFY(m_pWindow->isFullScreen());
    }
    m_pWindow->OnUpdateTimer();
    QAction* stop = action("actionStart_Stop");
    QVERIFY(!stop->isEnabled());
    // The expected message is built from the command's name and its tooltip, so the two places
    // cannot drift apart; the next check then fixes the full wording.
    const QString told = QStringLiteral("Stop: ") + stop->toolTip();
    QCOMPARE(told, QStringLiteral("Stop: Needs the right \"Stop RTM\"."));
    // Qt does not trigger a disabled action by its shortcut, so the message has to come from the
    // window taking note of the key itself. The state checked next shows that the run went on.
    QTest::keyClick(m_pWindow.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    if (fullScreen)
        QCOMPARE(stripLines(), QStringList{told});
    else
        QCOMPARE(statusBarMessage(), told);
}

void MainWindowTest::aRefusedCloseSaysWhyWhereTheOperatorLooks_data()
{
    QTest::addColumn<bool>("stopRight");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("told");
    QTest::newRow("with the stop right, windowed")
        << true << false
        << QStringLiteral("The program cannot be closed while the project runs: stop it first "
                          "(File > Stop).");
    QTest::newRow("without the stop right, full screen")
        << false << true
        << QStringLiteral("The program cannot be closed while the project runs, and the default "
                          "user's group has no right \"Stop RTM\" to stop it (set it in the "
                          "project's users and export it again).");
}

void MainWindowTest::aRefusedCloseSaysWhyWhereTheOperatorLooks()
{
    QFETCH(bool, stopRight);
    QFETCH(bool, fullScreen);
    QFETCH(QString, told);
    zm_test::TestProject shape;
    shape.defaultUser.stop = stopRight;
    m_pWindow->show();
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm"), shape));
    if (fullScreen)
        m_pWindow->OnFullScreen();
    startAndWaitForCycles();
    // Nothing may be told before the close, so that the text found after it can only come from the
    // refusal.
    QVERIFY(statusBarMessage().isEmpty());
    QVERIFY(stripLines().isEmpty());
    QVERIFY(!m_pWindow->close());
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    // The refusal does not use a box: it appears on the status bar, or on the strip in full
    // screen, and the operator has nothing to confirm.
    QVERIFY(m_pBoxes->Boxes().isEmpty());
    if (fullScreen)
        QCOMPARE(stripLines(), QStringList{told});
    else
        QCOMPARE(statusBarMessage(), told);
}

// A write another station refused is told by the R5 driver from the worker thread.
void MainWindowTest::aDriversRefusalFromTheWorkerIsToldOnTheStatusBar()
{
    m_pWindow->show();
    const QString text = QStringLiteral("R5 station 127.0.0.1:9090 refused the write of \"Out\".");
    // A thread of its own stands for the driver's worker. The join makes sure the call has
    // returned, but the text reaches the label only through the window's event loop, so it is
    // awaited.
    std::thread([&] { zm_rtm::GetDriverServices().tellOperator(text); }).join();
    QTRY_COMPARE(statusBarMessage(), text);
    // Told after the window has gone, it reaches nothing.
    m_pWindow.reset();
    // The service must cope with a window that no longer exists. The events are served afterwards
    // so that anything still queued for the old window would be delivered now and not in a later
    // test.
    std::thread([] { zm_rtm::GetDriverServices().tellOperator(QStringLiteral("late")); }).join();
    QCoreApplication::processEvents();
}

void MainWindowTest::theRecentListIsStoredNewestFirst()
{
    const QString first = project(QStringLiteral("a.rtm"));
    const QString second = project(QStringLiteral("b.rtm"));
    m_pWindow->DoProjectOpen(first);
    m_pWindow->DoProjectOpen(second);
    {
        // This object lives only in the inner block, so it is closed before the window goes and
        // the store is opened afresh below to read what stands there then.
        QSettings store = zm_test::TemporarySettingsStore::Store();
        store.beginGroup(QStringLiteral("Recent"));
        QCOMPARE(store.value(QStringLiteral("Recent_1")).toString(), second);
        QCOMPARE(store.value(QStringLiteral("Recent_2")).toString(), first);
        // The second open added one entry and moved the first down; a third key would mean that
        // one of the paths had been stored twice.
        QVERIFY(!store.contains(QStringLiteral("Recent_3")));
    }
    m_pWindow.reset();
    QSettings store = zm_test::TemporarySettingsStore::Store();
    QCOMPARE(store.value(QStringLiteral("LastRTMProjectFileName")).toString(), second);
    // Fixes the length of the stored options at 41 bytes: a change to what is written under this
    // key shows here.
    QCOMPARE(store.value(QStringLiteral("ProgramRTMSettings102")).toByteArray().size(), 41);
}

void MainWindowTest::theOpenCommandOpensTheChosenFile()
{
    const QString path = project(QStringLiteral("chosen.rtm"));
    QTimer answer;
    // OnProjectOpen() does not return while its dialog is open, so the answer has to come from a
    // timer that the dialog's own event loop serves. Until the dialog is the active modal widget
    // the cast gives null and the tick does nothing.
    connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Open"));
            zm_test::ChooseInFileDialog(*dialog, path);
        }
    });
    // Must run before the command is called, since nothing after that call is reached until the
    // dialog has closed.
    answer.start(10);
    m_pWindow->OnProjectOpen();
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QCOMPARE(zm_rtm::Settings::instance()->GetCurrentProjectFileName(), path);
}

void MainWindowTest::theThemeOptionChoosesTheStyleSheetAndTheFirstColour_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("sheetMark");
    QTest::addColumn<QColor>("firstColour");
    QTest::newRow("dark") << 0 << QStringLiteral("#1e1d23") << QColor(0x23, 0x1D, 0x1E);
    QTest::newRow("light") << 1 << QStringLiteral("#808000") << QColor(Qt::white);
    QTest::newRow("any other value is dark")
        << 7 << QStringLiteral("#1e1d23") << QColor(0x23, 0x1D, 0x1E);
}

void MainWindowTest::theThemeOptionChoosesTheStyleSheetAndTheFirstColour()
{
    QFETCH(int, theme);
    QFETCH(QString, sheetMark);
    QFETCH(QColor, firstColour);
    // Dropped before the options are written, so that nothing the old window saves on its way out
    // can replace them.
    m_pWindow.reset();
    zm_rtm::ProgramSettings options;
    options.SetThemeInTheProgram(theme);
    zm_test::TemporarySettingsStore::Store().setValue(QStringLiteral("ProgramRTMSettings102"),
                                                      options.ToBytes());
    // The options are read when the settings instance is made. Without the release the new window
    // would work with the instance of the old one and not see the theme put into the store.
    zm_rtm::Settings::releaseInstance();
    m_pWindow = std::make_unique<MainWindow>();
    QVERIFY(qApp->styleSheet().contains(sheetMark));
    QCOMPARE(zm_rtm::Settings::instance()->GetProgramSettings().FirstColor(), firstColour);
}

// A recent entry whose name is a link leading nowhere is told as a file that is not there,
// followed by what stands there and the mend, and is dropped as a missing file is.
void MainWindowTest::aRecentEntryMissingBehindALinkIsToldAsMissingWithTheLinksMend()
{
    zm_rtm::Settings* settings = zm_rtm::Settings::instance();
    const QString gone = m_pDir->filePath(QStringLiteral("gone.rtm"));
    // The link's target is a relative name that no file in the folder bears, so the entry exists
    // as a link while opening it finds nothing.
    QVERIFY(QFile::link(QStringLiteral("moved.rtm"), gone));
    // The getter gives access to the list itself, so the assignment changes the settings directly;
    // the menu learns of it only through the update called next.
    settings->GetRecentFilesList() = QStringList{gone, QStringLiteral("/b.rtm")};
    m_pWindow->OnNeedUpdateRecentList();
    action("actionRecent_projects")->menu()->actions().first()->trigger();
    QCOMPARE(m_pBoxes->Texts(),
             QStringList{QStringLiteral("File opening error: \"%1\". File not exists. %1 is a "
                                        "symbolic link to moved.rtm, which does not exist: mend "
                                        "the link, or name the file itself.")
                             .arg(gone)});
    QCOMPARE(settings->GetRecentFilesList(), QStringList{"/b.rtm"});
}

void MainWindowTest::theRecentMenuShowsUpToTheMaximumAndAMissingFileIsDropped()
{
    zm_rtm::Settings* settings = zm_rtm::Settings::instance();
    // Three entries against a maximum of 2: the menu shows the first two, then the separator and
    // "Clear all". The third is left out of the menu but stays in the list.
    settings->GetProgramSettings().SetRecentMaximum(2);
    const QString missing = m_pDir->filePath(QStringLiteral("gone.rtm"));
    settings->GetRecentFilesList() =
        QStringList{missing, QStringLiteral("/b.rtm"), QStringLiteral("/c.rtm")};
    m_pWindow->OnNeedUpdateRecentList();
    QMenu* menu = action("actionRecent_projects")->menu();
    QVERIFY(menu);
    QStringList texts;
    for (QAction* entry : menu->actions())
        texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(texts, (QStringList{missing, "/b.rtm", "-", "Clear all"}));

    menu->actions().first()->trigger();
    QCOMPARE(
        m_pBoxes->Texts(),
        QStringList{QStringLiteral("File opening error: \"%1\". File not exists.").arg(missing)});
    QCOMPARE(m_pBoxes->Boxes().first().icon, QMessageBox::Critical);
    // Only the missing file is gone. "/c.rtm", which the menu had not shown, is still there and
    // moves up, and the store already has the new first entry.
    QCOMPARE(settings->GetRecentFilesList(), (QStringList{"/b.rtm", "/c.rtm"}));
    QSettings store = zm_test::TemporarySettingsStore::Store();
    QCOMPARE(store.value(QStringLiteral("Recent/Recent_1")).toString(), QStringLiteral("/b.rtm"));

    m_pBoxes->Clear();
    m_pWindow->OnNeedUpdateRecentList();
    // The update has rebuilt the menu, and "Clear all" stands last in it. No answer is set in this
    // test, so the recorder's own answer is the one that lets the list be emptied.
    action("actionRecent_projects")->menu()->actions().last()->trigger();
    QCOMPARE(m_pBoxes->Texts(), QStringList{QStringLiteral("Clear all?")});
    QVERIFY(settings->GetRecentFilesList().isEmpty());
}

namespace {

// The event log's records of the value archive.
QList<ZMProtocolMessageItem> archiveRecords()
{
    QList<ZMProtocolMessageItem> records;
    // Where no event log exists there are no records, and the log is not asked for. The empty
    // result also lets the caller's wait go round again until a log is there.
    if (!ZMProtocolSystem::isInstance())
        return records;
    // Reads a snapshot, so records written while the loop runs do not disturb it.
    for (const ZMProtocolMessageItem& record :
         ZMProtocolSystem::instance()->GetListSnapshot().records) {
        if (record.getSender() == QLatin1String("Value archive"))
            records << record;
    }
    return records;
}

} // namespace

// Why an archive does not write is never silent: with the archive on, its state at the open is
// written to the event log once, and the status bar shows it.
void MainWindowTest::theArchiveStateIsLoggedOnceAndShownOnTheStatusBar_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("keyFileOfAnotherStation");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("text");
    QTest::newRow("a new workstation's empty connection")
        << QString() << QString() << false << "malfunction"
        << "refused: the archive connection is not set; 0 samples kept";
    QTest::newRow("a driver this station lacks")
        << "QNOSUCHDRIVER" << QString() << false << "malfunction"
        << "refused: the database driver \"QNOSUCHDRIVER\" is not available; 0 samples kept";
    QTest::newRow("a password stored with another station's key")
        << "QPSQL" << zm_archive_test::PortWithoutServer() << true << "malfunction"
        << "refused: the archive password cannot be read with this station's key file";
    // The expected text ends at the opening bracket because the reason that follows comes from the
    // database driver and may differ from one machine to another; the test compares only the
    // beginning.
    QTest::newRow("no server") << "QPSQL" << zm_archive_test::PortWithoutServer() << false
                               << "malfunction"
                               << "queueing 0 samples: not connected (";
}

void MainWindowTest::theArchiveStateIsLoggedOnceAndShownOnTheStatusBar()
{
    QFETCH(QString, connection);
    QFETCH(QString, port);
    QFETCH(bool, keyFileOfAnotherStation);
    QFETCH(QString, category);
    QFETCH(QString, text);
    // The project file is written while this key file is in force, so its archive password is
    // protected with that key.
    ZMProtectedPassword::SetKeyFilePath(m_pDir->filePath(QStringLiteral("engineer.key")));
    ZMProtectedPassword::ReleaseKey();
    zm_test::TestProject shape;
    shape.workstation = [&](ZMARMSettings& arm) {
        arm.setUseArchive(true);
        arm.setArchiveConnectionString(connection);
        arm.setArchiveServer(QStringLiteral("127.0.0.1"));
        arm.setArchivePort(port);
        arm.setArchiveDatabaseName(QStringLiteral("history"));
        arm.setArchiveUserName(QStringLiteral("historian"));
        arm.setArchivePassword(QStringLiteral("s3cret"));
    };
    const QString path = project(QStringLiteral("a.rtm"), shape);
    // For this row the path now names a different key file before the project is opened, so the
    // password written with the first one cannot be read. In the other rows the key stays the
    // same.
    if (keyFileOfAnotherStation)
        ZMProtectedPassword::SetKeyFilePath(m_pDir->filePath(QStringLiteral("station.key")));
    // Drops the key held in memory, so the open takes it from the file named now; a changed path
    // alone would leave the old key in use.
    ZMProtectedPassword::ReleaseKey();
    m_pWindow->DoProjectOpen(path);
    // Put back before the first check, so a failed one cannot leave later tests with a key file in
    // this test's folder.
    ZMProtectedPassword::SetKeyFilePath(QString());
    ZMProtectedPassword::ReleaseKey();
    QCOMPARE(state(), zm_rtm::ProjectLoaded);

    QTRY_COMPARE(archiveRecords().size(), 1);
    QTest::qWait(500); // a few retries and refreshes later: still told once
    const QList<ZMProtocolMessageItem> records = archiveRecords();
    // Counted again after the wait: reaching 1 shows that the state was logged, staying at 1 shows
    // that the retries did not log it again.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].getCategory(), category);
    QVERIFY2(records[0].getMessage().startsWith(text), qPrintable(records[0].getMessage()));

    const auto* label = m_pWindow->findChild<QLabel*>(QStringLiteral("archiveStatusLabel"));
    QVERIFY(label);
    // The label is filled by a later refresh and not by the open itself, so it is awaited. The
    // window is not shown in this test, hence isHidden().
    QTRY_VERIFY(!label->isHidden());
    QVERIFY2(label->toolTip().startsWith(QStringLiteral("Archive: ") + text),
             qPrintable(label->toolTip()));
    // The spill file lies beside the project.
    const ZMCoreValueArchive* archive = ZMCoreArmSettingsContainer::getInstance()->ValueArchive();
    QVERIFY(archive);
    // The name is taken from the project file with its ending replaced: a.rtm gives a.zmspill in
    // the same folder.
    QCOMPARE(archive->Status().spillFile, m_pDir->filePath(QStringLiteral("a.zmspill")));

    m_pWindow->OnProjectClose();
    // The close alone need not touch the label; the refresh after it finds no project and hides
    // it.
    m_pWindow->OnUpdateTimer();
    QVERIFY(label->isHidden());
}

void MainWindowTest::theHelpCommandsRefusalIsOneOfTheRuntimesBoxes()
{
    // The test program's folder holds no documentation, so the help command is refused. A box
    // shown past the runtime's runner would wait for a user: it is closed here and counted.
    int boxesPastTheRunner = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&boxesPastTheRunner] {
        // The trigger below would not return while such a box is open, so the timer is served by
        // the box's own event loop and rejects it. The count then tells that the box did not go
        // through the recorder.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxesPastTheRunner;
            box->reject();
        }
    });
    closer.start(10);
    action("actionHelp")->trigger();
    closer.stop();
    // The help client is a singleton that the command may have made; it is released so that the
    // next test does not find it in the state left here.
    ZMHelpClient::releaseInstance();

    QCOMPARE(boxesPastTheRunner, 0);
    QCOMPARE(m_pBoxes->Boxes().size(), 1);
    QCOMPARE(m_pBoxes->Boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(m_pBoxes->Boxes().first().title, QStringLiteral("Error"));
    QCOMPARE(m_pBoxes->Boxes().first().text,
             QStringLiteral("The documentation directory cannot be found."));
}

// A data file of the program folder that does not open is told in a box without a parent,
// captioned with the program's title like the runtime's other boxes without a window; the
// project opens all the same.
void MainWindowTest::aMissingSystemDictionaryIsToldUnderTheProgramsTitle()
{
    QTemporaryDir templates;
    QVERIFY(templates.isValid());
    // An existing but empty folder: the path itself is valid, and it is the dictionary file in it
    // that cannot be opened.
    ZMCoreProgramFiles::SetTemplatesDirPath(templates.path());
    m_pWindow->DoProjectOpen(project(QStringLiteral("a.rtm")));
    // Put back straight after the open and before any check, so a failed one cannot leave the path
    // on a folder that is deleted with this test.
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    const QString missing = QDir(templates.path()).filePath(QStringLiteral("system.zmdic"));
    // The boxes are picked by the path of the dictionary, so other boxes caused by the empty
    // folder do not count. This file must be told exactly once.
    QList<zm_test::ShownBox> told;
    for (const zm_test::ShownBox& box : m_pBoxes->Boxes())
        if (box.text.contains(missing))
            told << box;
    QVERIFY2(told.size() == 1, qPrintable(m_pBoxes->Texts().join('|')));
    QCOMPARE(told.first().icon, QMessageBox::Critical);
    QCOMPARE(told.first().title, zm_rtm::Settings::instance()->GetProgramTitle());
    QCOMPARE(told.first().title, QStringLiteral("ZM SCADA"));
    QCOMPARE(told.first().text, QStringLiteral("Error opening file \"%1\"!").arg(missing));
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
}

// Makes the QApplication that the widgets need and runs the private slots. The generated .moc file
// is included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
