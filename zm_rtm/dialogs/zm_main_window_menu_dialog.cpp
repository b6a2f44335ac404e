#include "zm_rtm/dialogs/zm_main_window_menu_dialog.h"

#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_main_menu_widget.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <initializer_list>

namespace {

// Adds the main window's actions of these names; nullptr stands for a separator.
void addShared(QMenu* menu, QMainWindow* mainWindow, std::initializer_list<const char*> names)
{
    // A command greyed out by a right names it in its tooltip.
    menu->setToolTipsVisible(true);
    for (const char* name : names) {
        if (!name) {
            menu->addSeparator();
            continue;
        }
        if (auto* action = mainWindow->findChild<QAction*>(QString::fromLatin1(name)))
            menu->addAction(action);
    }
}

} // namespace

ZMMainWindowMenuDialog::ZMMainWindowMenuDialog(QMainWindow* mainWindow, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::Dialog, true);
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setDockOptions(QMainWindow::DockOptions());
    setWindowTitle(zm_rtm::Settings::instance()->GetProgramTitle());

    m_pHideMenu = new QAction(tr("Hide menu panel"), this);
    m_pHideMenu->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_T));
    connect(m_pHideMenu, &QAction::triggered, this, &QWidget::close);

    m_pFullScreen = new QAction(this);
    m_pFullScreen->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F));
    connect(m_pFullScreen, &QAction::triggered, this,
            &ZMMainWindowMenuDialog::OnFullScreenTriggered);
    addAction(m_pFullScreen);

    if (mainWindow)
        buildMenus(mainWindow);

    statusBar()->hide();
    m_pMenuWidget = new ZMMainMenuWidget(this);
    m_pMenuWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setCentralWidget(m_pMenuWidget);
}

void ZMMainWindowMenuDialog::buildMenus(QMainWindow* mainWindow)
{
    QMenuBar* bar = menuBar();
    addShared(bar->addMenu(tr("File")), mainWindow,
              {"actionOpen", "actionStart_Stop", "actionClose", nullptr, "actionExit"});
    QMenu* view = bar->addMenu(tr("View"));
    addShared(view, mainWindow, {"actionFull_Screen"});
    view->addAction(m_pHideMenu);
    addShared(view, mainWindow, {nullptr, "actionDebug"});
    addShared(bar->addMenu(tr("Actions")), mainWindow,
              {"actionChange_user", "actionChange_Password"});
    addShared(bar->addMenu(tr("Help")), mainWindow, {"actionHelp", "actionAbout"});
}

QSize ZMMainWindowMenuDialog::minimumSizeHint() const
{
    QSize hint = QMainWindow::minimumSizeHint();
    hint.setWidth(kWidth);
    return hint;
}

void ZMMainWindowMenuDialog::OnFullScreenTriggered()
{
    emit onCancelFullScreen();
}

void ZMMainWindowMenuDialog::showEvent(QShowEvent* event)
{
    // Whatever the menus would need, the window keeps the strip's height and a fixed width.
    adjustSize();
    const QSize size = minimumSizeHint();
    resize(size);
    setFixedSize(size);
    QMainWindow::showEvent(event);
}
