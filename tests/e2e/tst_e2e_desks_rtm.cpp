// The runtime's keys on the desks operators' stations have, in its real main window on an X
// server of its own, with the exported pump station example (tst_e2e_first_project_ide) open:
// every key is the X server's own (xdotool), sent to whichever window has the keyboard, and no
// click goes first. A table of desks: without a window manager, as a station that starts the
// runtime straight from its X session has it, and under one (jwm); with the US layout and with
// the Russian one active, where the key marked F gives the Cyrillic letter A. What must hold on
// each: the window takes the keys as it opens, Ctrl+F (View > Full Screen) lays the screens over
// the whole display and Ctrl+F again gives the menu and the window back, and a box that had the
// keyboard hands it back when Return closes it, so that Ctrl+F still works. And a pop-up screen
// placed for a larger display (its stored position beyond this one's edges) opens whole on the
// screen, where the operator can reach it. And a full screen follows the display when it takes
// another size (RandR on the X server, as a monitor swapped for a smaller one). And the window
// maximised, as the runtime starts, comes back maximised in the rectangle it had.

#include "tests/e2e/zm_e2e_desk.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/widgets/zm_main_popup_dialog.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int kBoundMs = zm_e2e::kDeskBoundMs;

struct Desk
{
    const char* name;
    bool windowManager;
    // The keyboard layouts, the first one active: xdotool sends each key in the layout that has
    // its symbol, so the layout of the letters is put first.
    const char* layouts;
    // What the key marked F gives there, with Ctrl.
    const char* ctrlF;
};

// The desk without a window manager comes first: the one started for the other ends with it.
const Desk kDesks[] = {
    {"no window manager, US layout", false, "us", "ctrl+f"},
    {"no window manager, Russian layout", false, "ru,us", "ctrl+Cyrillic_a"},
    {"jwm, Russian layout", true, "ru,us", "ctrl+Cyrillic_a"},
};

// The exported pump station example with one screen more: a pop-up window of 400 x 300 shown
// when the project opens, at a global position of a 2560 x 1440 display, beyond this one's edges.
QByteArray withAPopUpOfALargerDisplay(const QByteArray& exported)
{
    QByteArray xml = QByteArray::fromBase64(exported);
    const int screen = xml.indexOf("<element type=\"screen\"");
    const int end = screen < 0 ? -1 : xml.indexOf("\n\t\t</element>", screen);
    if (end < 0)
        return QByteArray();
    QByteArray popUp = "\n\t\t<element type=\"screen\" "
                       "path=\"Objects.Pump station.Graphic Objects.Far alarms\">\n";
    const char* const properties[][2] = {{"id", "90"},
                                         {"elementname", ""},
                                         {"subtype", "0"},
                                         {"position", ""},
                                         {"comment", ""},
                                         {"description", ""},
                                         {"variables_panel_width", "200"},
                                         {"size_width", "400"},
                                         {"size_height", "300"},
                                         {"color", "#FFDCDCDC"},
                                         {"set_as_start", "false"},
                                         {"popup_window", "true"},
                                         {"panel", "false"},
                                         {"popup_group", "0"},
                                         {"near_cursor", "false"},
                                         {"popup_pos_x", "1900"},
                                         {"popup_pos_y", "1100"},
                                         {"global_coordinates", "true"},
                                         {"show_on_start", "true"},
                                         {"popup_title", "Far alarms"},
                                         {"scale_content", "false"},
                                         {"hot_key", "No"},
                                         {"layer_flags", "1"}};
    for (const auto& property : properties) {
        const QByteArray name = property[0];
        const QByteArray title = name == "elementname" ? "Far alarms" : "";
        popUp += "\t\t\t<property name=\"" + name + "\" title=\"" + title + "\" value=\"" +
                 property[1] + "\"/>\n";
    }
    popUp += "\t\t</element>";
    xml.insert(end + int(qstrlen("\n\t\t</element>")), popUp);
    xml.replace("<property name=\"id_count\" value=\"32\"/>",
                "<property name=\"id_count\" value=\"91\"/>");
    return xml.toBase64();
}

} // namespace

class DesksRtmTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    QProcess m_Manager;
    QTemporaryDir m_Dir;
    QSize m_DisplaySize;

    QRect screenRect() const { return m_pWindow->windowHandle()->screen()->geometry(); }

    bool hasTheKeyboard() const
    {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == m_pWindow.get(); },
                               kBoundMs);
    }

    // The X server's display set to size, as a monitor swapped for another.
    static bool setDisplaySize(const QSize& size)
    {
        return zm_e2e::runTool(QStringLiteral("python3"),
                               {QStringLiteral(ZM_SOURCE_DIR "/tests/e2e/zm_e2e_display_size.py"),
                                QString::number(size.width()), QString::number(size.height())});
    }

    // Ctrl+F pressed as the desk gives it; whether the screens then lie over the whole display
    // without the menu, as the operator sees them (the window's state is the window manager's
    // to set: without one it stays normal).
    bool fullScreenAfter(const QString& ctrlF, bool full)
    {
        const QRect display = screenRect();
        return zm_e2e::pressKey(ctrlF) &&
               QTest::qWaitFor(
                   [&] {
                       return (m_pWindow->geometry() == display) == full &&
                              m_pWindow->menuBar()->isVisible() != full;
                   },
                   kBoundMs);
    }

private slots:
    void initTestCase()
    {
        m_DisplaySize = QGuiApplication::primaryScreen()->size();
        QVERIFY2(QFile::exists(ZM_E2E_DIR "/pump_station.rtm"),
                 "tst_e2e_first_project_ide exports the pump station example first");
    }

    void cleanup()
    {
        closeWindow();
        // The next desk finds the display at the size the X server started with.
        if (QGuiApplication::primaryScreen()->size() != m_DisplaySize) {
            QVERIFY(setDisplaySize(m_DisplaySize));
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->size(), m_DisplaySize,
                                      kBoundMs);
        }
        zm_e2e::stopWindowManager(m_Manager);
        zm_e2e::setLayouts(QStringLiteral("us"));
    }

    void theKeysReachTheWindowOnEachDesk_data()
    {
        QTest::addColumn<int>("desk");
        for (int desk = 0; desk < int(std::size(kDesks)); ++desk)
            QTest::newRow(kDesks[desk].name) << desk;
    }

    void theKeysReachTheWindowOnEachDesk()
    {
        QFETCH(int, desk);
        const Desk& on = kDesks[desk];
        const QString ctrlF = QLatin1String(on.ctrlF);
        QVERIFY(zm_e2e::setLayouts(QLatin1String(on.layouts)));
        if (on.windowManager) {
            QVERIFY2(zm_e2e::startWindowManager(m_Manager),
                     "jwm did not start: scripts/setup installs it (apt jwm)");
        }
        // Boxes are answered by the keys here, not by the recorder.
        openWindow(1000, 700);
        m_pBoxes.reset();
        const QString project = m_Dir.filePath(QStringLiteral("desk%1.rtm").arg(desk));
        QVERIFY(QFile::copy(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"), project));
        m_pWindow->DoProjectOpen(project);
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get(), kBoundMs));
        QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == m_pWindow.get(),
                                  "the window opened without the keyboard", kBoundMs);
        const QRect before = m_pWindow->geometry();

        QVERIFY2(fullScreenAfter(ctrlF, true), "Ctrl+F did not lay the screens over the display");
        m_pWindow->grab().save(
            qEnvironmentVariable(zm_e2e::kOutputVariable, QStringLiteral(ZM_E2E_DIR)) +
            QStringLiteral("/desk%1_full.png").arg(desk));
        QVERIFY2(fullScreenAfter(ctrlF, false), "Ctrl+F again did not give the window back");
        QVERIFY2(before.size() == m_pWindow->geometry().size() || on.windowManager,
                 "the window did not take back its rectangle");

        // A box of the window's, closed with Return; its keys go back to the window.
        QMessageBox box(QMessageBox::Information, QStringLiteral("ZM SCADA"),
                        QStringLiteral("Shift report written."), QMessageBox::Ok, m_pWindow.get());
        box.open();
        QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == &box,
                                  "the box opened without the keyboard", kBoundMs);
        QVERIFY(zm_e2e::pressKey(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), kBoundMs);
        QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == m_pWindow.get(),
                                  "the closed box left the keyboard to nobody", kBoundMs);
        QVERIFY2(fullScreenAfter(ctrlF, true), "Ctrl+F after the box did nothing");
        QVERIFY(fullScreenAfter(ctrlF, false));
    }

    // The window as the runtime shows it at its start: maximised. Leaving full screen gives the
    // maximised window back as it was, not the whole display without the menu's room.
    void aMaximisedWindowComesBackMaximised_data() { theKeysReachTheWindowOnEachDesk_data(); }

    void aMaximisedWindowComesBackMaximised()
    {
        QFETCH(int, desk);
        const Desk& on = kDesks[desk];
        const QString ctrlF = QLatin1String(on.ctrlF);
        QVERIFY(zm_e2e::setLayouts(QLatin1String(on.layouts)));
        if (on.windowManager) {
            QVERIFY2(zm_e2e::startWindowManager(m_Manager),
                     "jwm did not start: scripts/setup installs it (apt jwm)");
        }
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect placed(5, 5, available.width() - 10, available.height() - 10);
        openWindow(placed.width(), placed.height(), Qt::WindowMaximized);
        m_pBoxes.reset();
        const QString project = m_Dir.filePath(QStringLiteral("maximised%1.rtm").arg(desk));
        QVERIFY(QFile::copy(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"), project));
        m_pWindow->DoProjectOpen(project);
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get(), kBoundMs));
        QVERIFY(hasTheKeyboard());
        // A window manager lays it out as it maps it; without one it keeps the place it was given.
        QTRY_VERIFY_WITH_TIMEOUT(m_pWindow->isMaximized() &&
                                     (m_pWindow->geometry() == placed) != on.windowManager,
                                 kBoundMs);
        const QRect before = m_pWindow->geometry();
        QVERIFY2(before != screenRect(), "the maximised window already covers the display");

        QVERIFY2(fullScreenAfter(ctrlF, true), "Ctrl+F did not lay the screens over the display");
        QVERIFY2(fullScreenAfter(ctrlF, false), "Ctrl+F again did not give the window back");
        QTRY_VERIFY2_WITH_TIMEOUT(m_pWindow->isMaximized(), "the window is no longer maximised",
                                  kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->geometry(), before, kBoundMs);
    }

    void aFullScreenFollowsTheDisplaysNewSize_data() { theKeysReachTheWindowOnEachDesk_data(); }

    void aFullScreenFollowsTheDisplaysNewSize()
    {
        QFETCH(int, desk);
        const Desk& on = kDesks[desk];
        const QString ctrlF = QLatin1String(on.ctrlF);
        QVERIFY(zm_e2e::setLayouts(QLatin1String(on.layouts)));
        if (on.windowManager) {
            QVERIFY2(zm_e2e::startWindowManager(m_Manager),
                     "jwm did not start: scripts/setup installs it (apt jwm)");
        }
        openWindow(1000, 700);
        m_pBoxes.reset();
        const QString project = m_Dir.filePath(QStringLiteral("resized%1.rtm").arg(desk));
        QVERIFY(QFile::copy(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"), project));
        m_pWindow->DoProjectOpen(project);
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get(), kBoundMs));
        QVERIFY(hasTheKeyboard());
        const QSize before = screenRect().size();
        QVERIFY2(fullScreenAfter(ctrlF, true), "Ctrl+F did not lay the screens over the display");
        QVERIFY(setDisplaySize(QSize(1024, 768)));
        QTRY_COMPARE_WITH_TIMEOUT(screenRect().size(), QSize(1024, 768), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->geometry(), screenRect(), kBoundMs);
        QVERIFY(setDisplaySize(before));
        QTRY_COMPARE_WITH_TIMEOUT(screenRect().size(), before, kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->geometry(), screenRect(), kBoundMs);
        QVERIFY2(fullScreenAfter(ctrlF, false), "Ctrl+F again did not give the window back");
    }

    void aPopUpPlacedForALargerDisplayOpensOnTheScreen_data()
    {
        theKeysReachTheWindowOnEachDesk_data();
    }

    void aPopUpPlacedForALargerDisplayOpensOnTheScreen()
    {
        QFETCH(int, desk);
        if (kDesks[desk].windowManager) {
            QVERIFY2(zm_e2e::startWindowManager(m_Manager),
                     "jwm did not start: scripts/setup installs it (apt jwm)");
        }
        QFile exported(QStringLiteral(ZM_E2E_DIR "/pump_station.rtm"));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray project = withAPopUpOfALargerDisplay(exported.readAll());
        QVERIFY(!project.isEmpty());
        QFile file(m_Dir.filePath(QStringLiteral("popup%1.rtm").arg(desk)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(project) == project.size());
        file.close();
        openWindow(1000, 700);
        m_pWindow->DoProjectOpen(file.fileName());
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        ZMMainPopupDialog* popUp = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&popUp] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (auto* shown = qobject_cast<ZMMainPopupDialog*>(window);
                        shown && shown->isVisible())
                        popUp = shown;
                }
                return popUp != nullptr;
            }(),
            kBoundMs);
        QCOMPARE(popUp->windowTitle(), QStringLiteral("Far alarms"));
        QVERIFY(QTest::qWaitForWindowExposed(popUp, kBoundMs));
        const QRect display = popUp->windowHandle()->screen()->geometry();
        QTRY_VERIFY2_WITH_TIMEOUT(display.contains(popUp->frameGeometry()),
                                  qPrintable(QStringLiteral("the pop-up lies at %1,%2 %3x%4")
                                                 .arg(popUp->frameGeometry().x())
                                                 .arg(popUp->frameGeometry().y())
                                                 .arg(popUp->frameGeometry().width())
                                                 .arg(popUp->frameGeometry().height())),
                                  kBoundMs);
    }
};

namespace {
int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    DesksRtmTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_desks_rtm.moc"
