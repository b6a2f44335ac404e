// The runtime's main window at 1600 x 1000 with a project started by the operator's Ctrl+R: the
// lamp on the status bar shows its picture and blinks green and grey while the project runs,
// and goes once the next Ctrl+R has stopped it.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_program_files.h"
#include "core/base/zm_main_thread.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_work_icon.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

// Whether label shows picture (and no text in its place).
bool shows(const ZMWorkIcon* label, const QPixmap& picture)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    return label->text().isEmpty() && !shown.isNull() && shown.toImage() == picture.toImage();
}

} // namespace

class MainWindowStatusBarTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theLampBlinksWhileTheProjectRuns();

private:
    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
    zm_test::RuntimeProjectBuilder m_Builder;
};

void MainWindowStatusBarTest::init()
{
    m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
    zm_rtm::Settings::releaseInstance();
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    m_pWindow = std::make_unique<MainWindow>();
    m_pWindow->resize(1600, 1000);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
}

void MainWindowStatusBarTest::cleanup()
{
    m_pWindow.reset();
    zm_rtm::Settings::releaseInstance();
    m_pBoxes.reset();
    m_pDir.reset();
    m_pStore.reset();
}

void MainWindowStatusBarTest::theLampBlinksWhileTheProjectRuns()
{
    const QString path = m_Builder.Write(*m_pDir, QStringLiteral("lamp.rtm"), {});
    QVERIFY(!path.isEmpty());
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    auto* lamp = m_pWindow->statusBar()->findChild<ZMWorkIcon*>();
    QVERIFY(lamp);
    QVERIFY(!lamp->isVisible());
    // The window's refresh enables Start, as it does a moment after the open.
    auto* startStop = m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"));
    QVERIFY(startStop);
    QTRY_VERIFY(startStop->isEnabled());

    m_pWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
    QTest::keyClick(m_pWindow.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QTRY_VERIFY(m_pWindow->MainThread() && m_pWindow->MainThread()->Stage() >= ZMStageDriversRead);
    QVERIFY(lamp->isVisible());
    // Both pictures come by turns, each within a few of the lamp's periods.
    const int bound = zm_test::Scaled(10 * ZMWorkIcon::kBlinkPeriodMs);
    for (int turn = 0; turn < 2; ++turn) {
        QTRY_VERIFY_WITH_TIMEOUT(shows(lamp, ZMWorkIcon::GreenPicture()), bound);
        QTRY_VERIFY_WITH_TIMEOUT(shows(lamp, ZMWorkIcon::GrayPicture()), bound);
    }

    QTest::keyClick(m_pWindow.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QVERIFY(!lamp->isVisible());
    QVERIFY(!lamp->IsBlinking());
}

QTEST_MAIN(MainWindowStatusBarTest)
#include "tst_mainwindow_status_bar.moc"
