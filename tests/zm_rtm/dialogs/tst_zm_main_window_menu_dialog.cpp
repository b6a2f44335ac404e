// The full-screen menu window: the main window's own actions in its four menus, the tooltip of a
// greyed command shown when hovered there, its two actions of its own, a fixed width of 400
// pixels whatever the menus need, and a kept place brought onto the screen.

#include "zm_rtm/dialogs/zm_main_window_menu_dialog.h"

#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_main_menu_widget.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolTip>
#include <QtTest>

#include <climits>

namespace {

const QStringList kActionNames = {
    "actionOpen",        "actionStart_Stop",      "actionClose",     "actionExit",
    "actionFull_Screen", "actionDebug",           "actionHelp",      "actionAbout",
    "actionChange_user", "actionChange_Password", "actionSound_Off",
};

// A main window with the named actions, each titled with text.
void addActions(QMainWindow& window, const QString& text)
{
    // The text is only a prefix: empty leaves "actionOpen", and 300 letters make that title 310
    // characters long. The window is the parent, so it deletes the actions and findChild() can
    // reach them.
    for (const QString& name : kActionNames) {
        auto* action = new QAction(text + name, &window);
        action->setObjectName(name);
    }
}

QAction* named(QMainWindow& window, const char* name)
{
    // Looks the action up by object name, not by its text, and gives null when the window has none
    // of that name.
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

// Each test builds its own main window first and the menu window after it, so the menu window is
// destroyed while the main window and its actions still exist.
class MainWindowMenuDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, so they do not share one settings instance.
    void cleanup() { zm_rtm::Settings::releaseInstance(); }

    void menusShareTheMainWindowsActions()
    {
        QMainWindow main;
        addActions(main, QString());
        ZMMainWindowMenuDialog menu(&main);
        const QList<QAction*> menus = menu.menuBar()->actions();
        // A failed QCOMPARE leaves the test function, so the size checks here and below also keep
        // the indexes after them in range.
        QCOMPARE(menus.size(), 4);
        QCOMPARE(menus[0]->text(), QStringLiteral("File"));
        QCOMPARE(menus[3]->text(), QStringLiteral("Help"));

        const QList<QAction*> file = menus[0]->menu()->actions();
        QCOMPARE(file.size(), 5);
        // Pointers are compared, so a copy of the action with the same text would fail.
        QCOMPARE(file[0], named(main, "actionOpen"));
        QCOMPARE(file[1], named(main, "actionStart_Stop"));
        QCOMPARE(file[2], named(main, "actionClose"));
        QVERIFY(file[3]->isSeparator());
        QCOMPARE(file[4], named(main, "actionExit"));

        const QList<QAction*> view = menus[1]->menu()->actions();
        QCOMPARE(view.size(), 4);
        QCOMPARE(view[0], named(main, "actionFull_Screen"));
        // The hide command is the menu window's own; the other commands in this menu belong to the
        // main window.
        QCOMPARE(view[1], menu.HideMenuAction());
        QVERIFY(view[2]->isSeparator());
        QCOMPARE(view[3], named(main, "actionDebug"));

        QCOMPARE(menus[2]->menu()->actions(), QList<QAction*>({named(main, "actionChange_user"),
                                                               named(main, "actionChange_Password"),
                                                               named(main, "actionSound_Off")}));
        QCOMPARE(menus[3]->menu()->actions(),
                 QList<QAction*>({named(main, "actionHelp"), named(main, "actionAbout")}));

        // Shared: the main window's action, triggered from the menu, is the one it handles.
        QSignalSpy opened(named(main, "actionOpen"), &QAction::triggered);
        // trigger() emits the signal before it returns, so the count can be read without waiting.
        file[0]->trigger();
        QCOMPARE(opened.count(), 1);
    }

    void aGreyedCommandsTooltipIsShownInItsMenu()
    {
        QMainWindow main;
        addActions(main, QString());
        QAction* exit = named(main, "actionExit");
        exit->setEnabled(false);
        exit->setToolTip(QStringLiteral("Stop the project first."));
        ZMMainWindowMenuDialog menu(&main);
        QMenu* file = menu.menuBar()->actions()[0]->menu();
        // popup() returns at once, where exec() would block the test. The menu has to be on the
        // screen before the place of its action is asked for.
        file->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        const QPoint at = file->actionGeometry(exit).center();
        // Sent straight to the menu, the event needs neither a real mouse nor the tooltip delay.
        // QMenu by default does not show its actions' tooltips, so the text appears only if the
        // menu window has arranged for it.
        QHelpEvent hover(QEvent::ToolTip, at, file->mapToGlobal(at));
        QApplication::sendEvent(file, &hover);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Stop the project first."));
        file->hide();
    }

    void missingActionIsLeftOut()
    {
        QMainWindow main;
        addActions(main, QString());
        // Deleted before the menu window is made, so the window is built without ever seeing this
        // action.
        delete named(main, "actionDebug");
        ZMMainWindowMenuDialog menu(&main);
        const QList<QAction*> view = menu.menuBar()->actions()[1]->menu()->actions();
        // Full screen, hide and the separator remain: 4 - 1 = 3 entries, so the separator stays
        // even with nothing after it.
        QCOMPARE(view.size(), 3);
        QCOMPARE(view[1], menu.HideMenuAction());
    }

    void ownActionsLeaveFullScreenAndHideTheWindow()
    {
        QMainWindow main;
        addActions(main, QString());
        ZMMainWindowMenuDialog menu(&main);
        QCOMPARE(menu.FullScreenAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(menu.HideMenuAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        // The View menu holds the main window's full-screen action, not this one, so this one must
        // be among the window's own actions for its shortcut to work there.
        QVERIFY(menu.actions().contains(menu.FullScreenAction()));
        QSignalSpy cancel(&menu, &ZMMainWindowMenuDialog::onCancelFullScreen);
        // Shown first, as the check for a hidden window at the end would otherwise hold without
        // the hide action doing anything.
        menu.show();
        menu.FullScreenAction()->trigger();
        QCOMPARE(cancel.count(), 1);
        menu.HideMenuAction()->trigger();
        QVERIFY(!menu.isVisible());
    }

    void windowIsFixedAtItsWidth_data()
    {
        QTest::addColumn<QString>("actionText");
        QTest::newRow("short menus") << QString();
        QTest::newRow("long menus") << QString(300, QLatin1Char('W'));
    }
    void windowIsFixedAtItsWidth()
    {
        QFETCH(QString, actionText);
        QMainWindow main;
        addActions(main, actionText);
        ZMMainWindowMenuDialog menu(&main);
        QVERIFY(qobject_cast<ZMMainMenuWidget*>(menu.centralWidget()));
        menu.show();
        QCOMPARE(menu.width(), ZMMainWindowMenuDialog::kWidth);
        // Equal minimum and maximum keep both the layout and the user from changing the width. The
        // height is only checked to be fixed, not against a number.
        QCOMPARE(menu.minimumWidth(), ZMMainWindowMenuDialog::kWidth);
        QCOMPARE(menu.maximumWidth(), ZMMainWindowMenuDialog::kWidth);
        QCOMPARE(menu.minimumHeight(), menu.maximumHeight());
        QVERIFY(!menu.statusBar()->isVisible());
        QCOMPARE(menu.windowTitle(), zm_rtm::Settings::instance()->GetProgramTitle());
    }

    // A place read from the settings store, kept on another display or damaged, comes back so
    // that the whole frame lies on the screen.
    void aKeptPlaceLiesOnTheScreen_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("placed");
        const QSize frame(408, 89);
        // The offset counts from the area's top left corner: 100 + 300 = 400 and 50 + 200 = 250.
        QTest::newRow("inside") << QPoint(300, 200) << frame << QPoint(400, 250);
        // The area ends at 100 + 1600 = 1700, so a frame 408 wide can start at 1700 - 408 = 1292
        // at most.
        QTest::newRow("beyond the right") << QPoint(5000, 200) << frame << QPoint(1292, 250);
        QTest::newRow("above the top") << QPoint(300, -300) << frame << QPoint(400, 50);
        // The lowest place for the frame is 50 + 1000 - 89 = 961.
        QTest::newRow("below the bottom") << QPoint(300, 2000) << frame << QPoint(400, 961);
        // Adding the area's left edge, 100, to INT_MAX does not fit an int, so the sum must not be
        // made in int before it is limited.
        QTest::newRow("at the largest numbers")
            << QPoint(INT_MAX, INT_MIN) << frame << QPoint(1292, 50);
        // No place fits: 1700 - 2000 = -300 lies left of the area. The top left corner wins, so
        // the frame runs over the right and bottom edges instead.
        QTest::newRow("larger than the screen")
            << QPoint(40, 40) << QSize(2000, 2000) << QPoint(100, 50);
    }
    void aKeptPlaceLiesOnTheScreen()
    {
        QFETCH(QPoint, offset);
        QFETCH(QSize, frame);
        QFETCH(QPoint, placed);
        const QRect area(100, 50, 1600, 1000);
        QCOMPARE(ZMMainWindowMenuDialog::KeptPlace(offset, frame, area), placed);
    }
};

QTEST_MAIN(MainWindowMenuDialogTest)
#include "tst_zm_main_window_menu_dialog.moc"
