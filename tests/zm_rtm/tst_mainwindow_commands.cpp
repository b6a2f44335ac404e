// The main window with its command handlers: the bus reaches them once the window is built, a
// linked value opens its pop-up while the cycle runs, and a stop that meets the worker waiting
// for that pop-up ends the run within a second, every time.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_main_thread.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_popup_dialog.h"
#include "zm_rtm/widgets/zm_main_widget.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

class MainWindowCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theBusReachesTheHandlersOnceTheWindowIsBuilt();
    void aStopWhileTheCycleWaitsForAPopUpEndsWithoutTerminatingTheWorker();

private:
    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }
    // The pop-up the window shows, by screen name; null when there is none.
    ZMMainPopupDialog* popup(const QString& name) const;
    // Whether the worker sits in the screens' read stage without moving on for a while, as it
    // does while it waits for the GUI thread to open a screen.
    bool workerWaitsInScreensRead() const;

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
    zm_test::RuntimeProjectBuilder m_Builder;
};

void MainWindowCommandsTest::init()
{
    m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
    zm_rtm::Settings::releaseInstance();
    m_pWindow = std::make_unique<MainWindow>();
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void MainWindowCommandsTest::cleanup()
{
    m_pWindow.reset();
    zm_rtm::Settings::releaseInstance();
    m_pBoxes.reset();
    m_pDir.reset();
    m_pStore.reset();
}

ZMMainPopupDialog* MainWindowCommandsTest::popup(const QString& name) const
{
    ZMMainWidget* area = m_pWindow->MainWidget();
    for (int i = 0; i < area->PopupDialogCount(); ++i) {
        if (area->PopupDialog(i)->getScreenElement()->GetName() == name)
            return area->PopupDialog(i);
    }
    return nullptr;
}

bool MainWindowCommandsTest::workerWaitsInScreensRead() const
{
    ZMMainThread* thread = m_pWindow->MainThread();
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer still;
    still.start();
    while (clock.elapsed() < 5000) {
        if (thread->Stage() != ZMStageScreensRead)
            still.restart();
        else if (still.elapsed() > 100)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void MainWindowCommandsTest::theBusReachesTheHandlersOnceTheWindowIsBuilt()
{
    ZMCoreRTMCommandContainer::instance()->ShowMessage(0, QStringLiteral("Pump 3 stopped"),
                                                       QStringLiteral("warning"), 1, false, true);
    // The box goes through the runtime's runner, which the recorder stands in for.
    QCOMPARE(m_pBoxes->Boxes().size(), 1);
    const zm_test::ShownBox& box = m_pBoxes->Boxes().first();
    QCOMPARE(box.text, QStringLiteral("Pump 3 stopped"));
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.icon, QMessageBox::Warning);
}

void MainWindowCommandsTest::aStopWhileTheCycleWaitsForAPopUpEndsWithoutTerminatingTheWorker()
{
    zm_test::TestProject shape;
    shape.popupOpenedByLink = true;
    const QString path = m_Builder.Write(*m_pDir, QStringLiteral("linked.rtm"), shape);
    QVERIFY(!path.isEmpty());
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);

    // Served: the linked value opens the pop-up.
    m_pWindow->DoStartStop();
    QTRY_VERIFY(popup(QStringLiteral("Linked")));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QVERIFY(!popup(QStringLiteral("Linked")));

    for (int attempt = 0; attempt < 10; ++attempt) {
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        // Events are not served here, so the worker's request to open the pop-up stays pending.
        QVERIFY2(workerWaitsInScreensRead(), qPrintable(QString::number(attempt)));
        zm_test::PrintedLines::Install();
        m_pWindow->DoStartStop();
        zm_test::PrintedLines::Uninstall();
        // A stop that served the request ends the worker, however loaded the machine; one that
        // did not would end it by force, and say so.
        const QStringList forced =
            zm_test::PrintedLines::Lines().filter(QStringLiteral("ended by force"));
        zm_test::PrintedLines::Clear();
        QVERIFY2(
            forced.isEmpty(),
            qPrintable(
                QStringLiteral("attempt %1: %2").arg(attempt).arg(forced.join(QLatin1Char('\n')))));
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        QVERIFY(!m_pWindow->MainThread());
        // The stop's own closing of the pop-ups came after the request was served.
        QVERIFY(!popup(QStringLiteral("Linked")));
    }
}

QTEST_MAIN(MainWindowCommandsTest)
#include "tst_mainwindow_commands.moc"
