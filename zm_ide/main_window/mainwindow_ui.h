/*
 * Builds the window's actions, menus and bars in one setupUi call and leaves them in public
 * pointers, through which the window later sets keys, icons, enabled states and connections. The
 * order inside setupUi counts: the objects are created and named first, then the menus are filled,
 * and retranslateUi and the connection by name come last because they need both the pointers and
 * the names. Nothing here decides when a command is available.
 */
#pragma once

// The main window's form: its actions, the four menus, the menu bar and the status bar, built in
// code. Texts are set by retranslateUi in the translation context "MainWindow"; the window
// title set here stays until the window sets its own.
//
// Ownership: every object is a child of the window given to setupUi.
// Thread: GUI thread only.

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QWidget>

class Ui_MainWindow
{
public:
    // The pointers have no initial value here and are usable only after setupUi. The objects die
    // with the window, so none of them may be used after it.
    QAction* actionNew;
    QAction* actionOpen;
    QAction* actionSave;
    QAction* actionSave_as;
    QAction* actionRecent_projects;
    QAction* actionExit;
    QAction* actionClose;
    QAction* actionProject_Properties;
    QAction* actionProject_Tree;
    QAction* actionProperties;
    QAction* actionHelp;
    QAction* actionAbout;
    QAction* actionPreferences;
    QAction* actionSave_for_RTM;
    QAction* actionStart_RTM;
    QWidget* centralwidget;
    QMenuBar* menubar;
    QMenu* menuFile;
    QMenu* menuView;
    QMenu* menuTools;
    QMenu* menuHelp;
    QStatusBar* statusbar;

    void setupUi(QMainWindow* window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("MainWindow"));
        window->resize(800, 600);
        window->setWindowTitle(QStringLiteral("ZM SCADA"));
        actionNew = action(window, "actionNew");
        actionOpen = action(window, "actionOpen");
        actionSave = action(window, "actionSave");
        actionSave_as = action(window, "actionSave_as");
        actionRecent_projects = action(window, "actionRecent_projects");
        actionExit = action(window, "actionExit");
        actionClose = action(window, "actionClose");
        actionProject_Properties = action(window, "actionProject_Properties");
        actionProject_Tree = action(window, "actionProject_Tree");
        // Only a checkable action keeps a check mark and reports toggled on a click; the window
        // relies on that signal to show and hide the matching dock.
        actionProject_Tree->setCheckable(true);
        actionProperties = action(window, "actionProperties");
        actionProperties->setCheckable(true);
        actionHelp = action(window, "actionHelp");
        actionAbout = action(window, "actionAbout");
        actionPreferences = action(window, "actionPreferences");
        actionSave_for_RTM = action(window, "actionSave_for_RTM");
        actionStart_RTM = action(window, "actionStart_RTM");
        // An empty widget fills the centre for now. The main window owns its central widget and
        // deletes it when another one is set, so this pointer must not be used after such a
        // replacement.
        centralwidget = new QWidget(window);
        centralwidget->setObjectName(QStringLiteral("centralwidget"));
        window->setCentralWidget(centralwidget);
        menubar = new QMenuBar(window);
        menubar->setObjectName(QStringLiteral("menubar"));
        menuFile = menu(menubar, "menuFile");
        menuView = menu(menubar, "menuView");
        menuTools = menu(menubar, "menuTools");
        menuHelp = menu(menubar, "menuHelp");
        window->setMenuBar(menubar);
        statusbar = new QStatusBar(window);
        statusbar->setObjectName(QStringLiteral("statusbar"));
        window->setStatusBar(statusbar);

        // Being a child of the bar does not make a menu appear in it; adding its menuAction does.
        // The order of this list is the order from left to right.
        for (QMenu* entry : {menuFile, menuView, menuTools, menuHelp})
            menubar->addAction(entry->menuAction());
        menuFile->addAction(actionNew);
        menuFile->addAction(actionOpen);
        menuFile->addSeparator();
        menuFile->addAction(actionClose);
        menuFile->addSeparator();
        menuFile->addAction(actionSave);
        menuFile->addAction(actionSave_as);
        menuFile->addSeparator();
        menuFile->addAction(actionProject_Properties);
        menuFile->addSeparator();
        // Added as a plain action without a submenu; the window attaches one when the File menu is
        // first about to show.
        menuFile->addAction(actionRecent_projects);
        menuFile->addSeparator();
        menuFile->addAction(actionExit);
        menuView->addAction(actionProject_Tree);
        menuView->addSeparator();
        menuView->addAction(actionProperties);
        // Membership in a menu of the window's menu bar also makes an action's shortcut work. An
        // action that is created but added to no widget would never answer its key.
        menuTools->addAction(actionSave_for_RTM);
        menuTools->addAction(actionStart_RTM);
        menuTools->addSeparator();
        menuTools->addAction(actionPreferences);
        menuHelp->addAction(actionHelp);
        menuHelp->addAction(actionAbout);

        retranslateUi(window);
        // Connects any slot of the window named on_<object name>_<signal>, for example
        // on_actionNew_triggered. A slot that is named this way and also connected by hand would
        // run twice for one click.
        QMetaObject::connectSlotsByName(window);
    }

    // Sets texts only, through the stored pointers, so setupUi must have created the objects. It
    // can be called again after a change of translator; the window argument is not used.
    void retranslateUi(QMainWindow*)
    {
        // QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves it as written;
        // the loop below looks the translation up, so the context must be the same in both places.
        // An action without a row here would stay without a text.
        const struct
        {
            QAction* action;
            const char* text;
        } actions[] = {
            {actionNew, QT_TRANSLATE_NOOP("MainWindow", "New")},
            {actionOpen, QT_TRANSLATE_NOOP("MainWindow", "Open")},
            {actionSave, QT_TRANSLATE_NOOP("MainWindow", "Save")},
            {actionSave_as, QT_TRANSLATE_NOOP("MainWindow", "Save as...")},
            {actionRecent_projects, QT_TRANSLATE_NOOP("MainWindow", "Recent projects")},
            {actionExit, QT_TRANSLATE_NOOP("MainWindow", "Exit")},
            {actionClose, QT_TRANSLATE_NOOP("MainWindow", "Close")},
            {actionProject_Properties, QT_TRANSLATE_NOOP("MainWindow", "Project Properties")},
            {actionProject_Tree, QT_TRANSLATE_NOOP("MainWindow", "Project Tree")},
            {actionProperties, QT_TRANSLATE_NOOP("MainWindow", "Properties")},
            {actionHelp, QT_TRANSLATE_NOOP("MainWindow", "Help")},
            {actionAbout, QT_TRANSLATE_NOOP("MainWindow", "About")},
            {actionPreferences, QT_TRANSLATE_NOOP("MainWindow", "Preferences")},
            {actionSave_for_RTM, QT_TRANSLATE_NOOP("MainWindow", "Save for EM")},
            {actionStart_RTM, QT_TRANSLATE_NOOP("MainWindow", "Start EM")},
        };
        for (const auto& entry : actions)
            entry.action->setText(QCoreApplication::translate("MainWindow", entry.text));
        menuFile->setTitle(QCoreApplication::translate("MainWindow", "File"));
        menuView->setTitle(QCoreApplication::translate("MainWindow", "View"));
        menuTools->setTitle(QCoreApplication::translate("MainWindow", "Tools"));
        menuHelp->setTitle(QCoreApplication::translate("MainWindow", "Help"));
    }

private:
    static QAction* action(QMainWindow* window, const char* name)
    {
        auto* result = new QAction(window);
        result->setObjectName(QLatin1String(name));
        return result;
    }
    static QMenu* menu(QMenuBar* bar, const char* name)
    {
        auto* result = new QMenu(bar);
        result->setObjectName(QLatin1String(name));
        return result;
    }
};
