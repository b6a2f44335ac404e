// The full-screen menu window of the runtime's real main window, on an X server of its own under a
// window manager (jwm), read back from the X server: it opens framed in the top right corner of
// the screen, away from the screens' middle; where the operator drags it by its title bar it
// stays, hidden and shown again (Ctrl+T), in the next full screen and in the next run. Ctrl+F,
// typed with the real keyboard, fills the screen and gives the window's frame back. The strip of
// notices stands clear of the desktop's panel.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_program_files.h"
#include "kit/zm_dialog.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_x_display_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/dialogs/zm_main_window_menu_dialog.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_operator_strip.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// A window manager's answer is bounded far beyond what it takes on a loaded machine.
const int kBoundMs = zm_test::Scaled(10000);

QString display()
{
    return qEnvironmentVariable("DISPLAY");
}

// Runs xdotool with args on the test's display, as the operator's hand; false when it failed.
bool hand(const QStringList& args)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(kBoundMs) || tool.exitCode() != 0) {
        qWarning() << "xdotool" << args << "failed:" << tool.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace

class MenuWindowTest : public QObject
{
    Q_OBJECT

private:
    QProcess m_Manager;
    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
    // The step the last fullScreen() waited for in vain, for the failure's text.
    QByteArray m_Missing;

    static QRect frameOf(QWidget* window)
    {
        return zm_test::TopLevelFrame(display(), window->winId());
    }

    QRect screen() const { return m_pWindow->screen()->geometry(); }

    void newWindow()
    {
        m_pWindow.reset();
        zm_rtm::Settings::releaseInstance();
        m_pWindow = std::make_unique<MainWindow>();
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get(), kBoundMs));
    }

    // Full screen, as the operator's Ctrl+F; the menu window, shown and framed.
    QWidget* fullScreen()
    {
        m_pWindow->OnFullScreen();
        QWidget* menu = m_pWindow->MenuWindow();
        // Which step did not come is said, so that a failure on a loaded machine tells it.
        const char* missing = nullptr;
        if (!menu)
            missing = "no menu window was made";
        else if (!QTest::qWaitForWindowExposed(menu, kBoundMs))
            missing = "the menu window was not shown";
        else if (!QTest::qWaitFor([this] { return m_pWindow->isFullScreen(); }, kBoundMs))
            missing = "the main window did not go full screen";
        else if (!QTest::qWaitFor([menu] { return frameOf(menu).height() > menu->height(); },
                                  kBoundMs))
            missing = "the window manager did not frame the menu window";
        if (missing) {
            m_Missing = QByteArray(missing) + " (the main window's state " +
                        QByteArray::number(int(m_pWindow->windowState())) + ")";
            return nullptr;
        }
        return menu;
    }

    // Waits until the menu window's frame stands at topLeft; false when it does not.
    static bool standsAt(QWidget* menu, const QPoint& topLeft)
    {
        return QTest::qWaitFor([&] { return frameOf(menu).topLeft() == topLeft; }, kBoundMs);
    }

    // The operator drags the window by its title bar by offset, a few pixels at a time.
    static bool dragByTitle(QWidget* menu, const QPoint& offset)
    {
        const QRect frame = frameOf(menu);
        // Qt learns where the window manager put the window after the X server has it: on a
        // loaded machine its place may still be the one before the frame, and the press would
        // miss the title bar.
        const auto clientTop = [menu] { return menu->mapToGlobal(QPoint(0, 0)).y(); };
        if (!QTest::qWaitFor(
                [&] {
                    return clientTop() > frame.top() &&
                           frame.contains(menu->mapToGlobal(QPoint(0, 0)));
                },
                kBoundMs))
            return false;
        const QPoint title(frame.left() + frame.width() / 3, (frame.top() + clientTop()) / 2);
        QStringList args{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                         QString::number(title.x()),  QString::number(title.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 10; ++i) {
            const QPoint at = title + offset * i / 10;
            args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                 << QStringLiteral("--sync") << QString::number(at.x()) << QString::number(at.y());
        }
        args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup")
             << QStringLiteral("1");
        return hand(args);
    }

    // Ctrl+T as the operator types it, to the window that has the focus.
    static bool pressCtrlT() { return hand({QStringLiteral("key"), QStringLiteral("ctrl+t")}); }

private slots:
    void initTestCase()
    {
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        m_Manager.start(QStringLiteral("jwm"), QStringList());
        QVERIFY2(m_Manager.waitForStarted(kBoundMs),
                 "jwm did not start: scripts/setup installs it (apt jwm)");
        QVERIFY2(QTest::qWaitFor([] { return zm_test::WindowManagerRuns(display()); }, kBoundMs),
                 "jwm runs but manages no window");
    }

    void cleanupTestCase()
    {
        m_Manager.terminate();
        if (!m_Manager.waitForFinished(kBoundMs))
            m_Manager.kill();
    }

    void init()
    {
        m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
        m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
        newWindow();
    }

    void cleanup()
    {
        m_pWindow.reset();
        zm_rtm::Settings::releaseInstance();
        m_pBoxes.reset();
        m_pStore.reset();
    }

    // Ctrl+F typed as the operator types it: the window manager gives the main window the whole
    // screen, the menu bar hidden, the menu window framed over it; Ctrl+F again, typed wherever
    // the keyboard then is, gives back the frame the window had, without the menu window.
    void ctrlFTwiceFillsTheScreenAndGivesBackTheFrame()
    {
        m_pWindow->resize(900, 600);
        m_pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get(), kBoundMs));
        // The window manager has framed the window at its new size.
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(m_pWindow.get()).width() >= 900 &&
                                     frameOf(m_pWindow.get()).height() > 600,
                                 kBoundMs);
        const QRect before = frameOf(m_pWindow.get());
        QVERIFY(before != screen());

        QVERIFY(hand({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
        QTRY_VERIFY_WITH_TIMEOUT(m_pWindow->isFullScreen(), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(m_pWindow.get()), screen(), kBoundMs);
        QVERIFY(m_pWindow->menuBar()->isHidden());
        QWidget* menu = m_pWindow->MenuWindow();
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible() && screen().contains(frameOf(menu)), kBoundMs);

        QPointer<QWidget> shown = menu;
        QVERIFY(hand({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->isFullScreen(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!shown, kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(m_pWindow.get()), before, kBoundMs);
        QVERIFY(m_pWindow->menuBar()->isVisible());
    }

    // In full screen the strip of notices, two lines of it, stands clear of the desktop's
    // panel (jwm's tray along the bottom of the display), whole above it.
    void inFullScreenTheStripStaysClearOfTheDesktopsPanel()
    {
        ZMRuntimeHealth& health = ZMRuntimeHealth::instance();
        const QStringList parts{QStringLiteral("PLC, connection 1"),
                                QStringLiteral("PLC, connection 2")};
        for (const QString& part : parts)
            health.SetNotice(part, QStringLiteral("Modbus TCP connection has no data"));
        const auto clear = qScopeGuard([&] {
            for (const QString& part : parts)
                health.SetNotice(part, QString());
        });
        QVERIFY2(fullScreen(), m_Missing.constData());
        const QRect free = m_pWindow->screen()->availableGeometry();
        QVERIFY2(free.bottom() < screen().bottom(), "no panel along the display's bottom");
        const ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(strip->Lines().size(), 2);
        const auto placed = [strip] {
            return QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(free.contains(placed()), kBoundMs);
        QVERIFY(strip->height() >= strip->heightForWidth(strip->width()));
    }

    void itOpensFramedInTheTopRightCornerOfTheScreen()
    {
        QWidget* menu = fullScreen();
        QVERIFY2(menu, m_Missing.constData());
        const QRect area = screen();
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(menu).topRight(), area.topRight(), kBoundMs);
        QVERIFY(!frameOf(menu).contains(area.center()));
    }

    void theOperatorsPlaceIsKeptHiddenShownAndInTheNextRun()
    {
        QWidget* menu = fullScreen();
        QVERIFY2(menu, m_Missing.constData());
        const QRect area = screen();
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(menu).topRight(), area.topRight(), kBoundMs);
        const QPoint moved = frameOf(menu).topLeft() + QPoint(-700, 320);
        QVERIFY(dragByTitle(menu, QPoint(-700, 320)));
        QVERIFY2(standsAt(menu, moved), qPrintable(QStringLiteral("the frame stands at %1,%2")
                                                       .arg(frameOf(menu).left())
                                                       .arg(frameOf(menu).top())));

        // Ctrl+T in the menu window hides it; in the main window it shows it again.
        QVERIFY(pressCtrlT());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isHidden(), kBoundMs);
        m_pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get(), kBoundMs));
        QVERIFY(pressCtrlT());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kBoundMs);
        QVERIFY(standsAt(menu, moved));

        // Out of full screen and back: a new menu window, at the same place.
        QPointer<QWidget> first = menu;
        m_pWindow->OnFullScreen();
        QTRY_VERIFY_WITH_TIMEOUT(!first, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->isFullScreen(), kBoundMs);
        // The window manager has laid the window back out before it is asked for full screen again.
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(m_pWindow.get()) != screen(), kBoundMs);
        menu = fullScreen();
        QVERIFY2(menu, m_Missing.constData());
        QVERIFY(standsAt(menu, moved));

        // The next run, from the settings store.
        newWindow();
        menu = fullScreen();
        QVERIFY2(menu, m_Missing.constData());
        QVERIFY(standsAt(menu, moved));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    MenuWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_mainwindow_menu_window.moc"
