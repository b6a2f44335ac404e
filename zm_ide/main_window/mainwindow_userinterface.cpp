// The main window's set-up steps (program parameters, title, keys, icons, tool bars, status bar,
// docks, command connections), the update timer that keeps the commands' enabled states and the
// status indicators current, and the two recent-project menus, filled from the project commands'
// entries.

#include "zm_ide/main_window/mainwindow.h"

#include "chart/zm_screen_widgets.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "kit/zm_dialog.h"
#include "kit/zm_edit_in_progress.h"
#include "kit/zm_caps_lock.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/main_window/mainwindow_sites_p.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/settings_program/zm_ide_core_program_files.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_element_properties_widget_container.h"
#include "zm_ide/widgets/zm_ide_core_services.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "zm_ide/main_window/zm_ide_appearance.h"
#include "zm_ide/property_editors/zm_menu_tool_button.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QApplication>
#include <QBitmap>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Milliseconds between two runs of OnUpdateTimer: 200 gives five refreshes a second, so a
// command's state may lag behind the project by up to that long.
constexpr int kUpdateInterval = 200;

// Icons are drawn on white; white becomes transparent.
QIcon maskedIcon(const char* path)
{
    // A picture that cannot be loaded gives a null pixmap. The action then simply has no icon, and
    // no mask is made from an empty picture.
    QPixmap pixmap{QString::fromLatin1(path)};
    if (pixmap.isNull())
        return QIcon();
    // The colour match is exact: a pixel of 255, 255, 255 disappears, also inside the drawing,
    // while a near-white one such as 254, 254, 254 stays visible.
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

// Looks texts up in the context the form uses, so a text that occurs in both, such as "Properties"
// or "Project Tree", shares one translation.
QString trMain(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

// The order matters: the theme given to InstallCoreServices is read from the program settings, so
// LoadProgramSettings has to run before it.
void MainWindow::loadProgramParams()
{
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    zm_ide::InstallProgramTranslations(settings->GetLanguageDirPath());
    settings->LoadProgramSettings();
    settings->LoadRecentFiles();
    // The dialogs keep their rectangles in the program's own settings store.
    ZMDialog::SetSettingsStore(settings->GetProgramOrganization(),
                               settings->GetProgramApplication());
    zm_ide::InstallCoreProgramFiles();
    zm_ide::InstallCoreServices(settings->m_ProgramSettings.GetThemeInTheProgram());
    // The screen editor shows the event-log and trend widgets.
    zm_widgets::LinkScreenWidgets();
    // The returned container is not used; the call is made only for its effect.
    ZMCoreCategoriesContainer::instance();
}

// Composes the title from up to three parts. With the program title T and a loaded project "plant"
// held elsewhere, the result is "T - plant [read-only]"; with nothing loaded and no read-only
// reason it is T alone.
void MainWindow::showWindowTitle()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    const QString fileName = settings->GetLastProjectFileName();
    QString title = settings->GetMainProgramTitle();
    if (settings->GetLoadState() == zm_ide::Loaded && !fileName.isEmpty())
        title += QStringLiteral(" - ") + fileName;
    // The test for null lets the title be set before the project commands' site exists.
    if (m_pProjects && !m_pProjects->Commands().ReadOnlyReason().isEmpty())
        title += tr(" [read-only]");
    // The title is replaced only when it differs, so a repeated call with nothing new causes no
    // title change event.
    if (windowTitle() != title)
        setWindowTitle(title);
}

// The style sheet goes to the application, not to this window, so dialogs take it too. Each call
// replaces the former sheet as a whole, which lets this run again after the theme or the font size
// has changed.
void MainWindow::setProgramAppearance()
{
    zm_ide::ProgramSettings& options = zm_ide::Settings::instance()->m_ProgramSettings;
    qApp->setStyleSheet(zm_ide::ThemeStyleSheet(options.GetThemeInTheProgram(), options));
    zm_ide::ApplyProgramFont(options.GetProgramFontSize());
    zm_ide::RegisterDataFileTexts();
}

// Keys and icons are set on the form's actions, which the menus and the tool bar share, so each is
// set once and shows in both. The form must have been set up before.
void MainWindow::setMainMenu()
{
    m_pUi->actionNew->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_N));
    m_pUi->actionOpen->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_O));
    m_pUi->actionSave->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    m_pUi->actionSave_for_RTM->setShortcut(QKeySequence(Qt::Key_F5));
    m_pUi->actionStart_RTM->setShortcut(QKeySequence(Qt::Key_F6));
    m_pUi->actionNew->setIcon(maskedIcon(":/Icons/fileNew.png"));
    m_pUi->actionOpen->setIcon(maskedIcon(":/Icons/fileOpen.png"));
    m_pUi->actionSave->setIcon(maskedIcon(":/Icons/fileSave.png"));
    m_pUi->actionSave_for_RTM->setIcon(maskedIcon(":/Icons/saveForRTM.png"));
    m_pUi->actionStart_RTM->setIcon(maskedIcon(":/Icons/run.png"));
}

void MainWindow::setMainToolBars()
{
    auto* projectsBar = new QToolBar(trMain("Projects"), this);
    // QMainWindow stores and restores the places of tool bars and docks by object name. These
    // names must therefore stay unique, constant and untranslated; a changed one would lose its
    // place in a layout saved earlier. The visible title may change freely.
    projectsBar->setObjectName(QStringLiteral("Projects toolbar"));
    projectsBar->addAction(m_pUi->actionNew);
    m_pOpenButton = new ZMMenuToolButton(this);
    m_pOpenButton->setIcon(maskedIcon(":/Icons/fileOpen.png"));
    m_pOpenButton->setToolTip(trMain("Open"));
    // Splits the button: its main part opens a project through the clicked connection made in
    // connectCommands, and its arrow drops the menu of recent projects.
    m_pOpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* openMenu = new QMenu(QString(), this);
    m_pOpenButton->setMenu(openMenu);
    watchRefusalsWhileOpen(openMenu);
    // The menu is filled at each showing, so it follows the recent list without being told of
    // changes. An empty list disables it, and the next showing with an entry enables it again.
    connect(openMenu, &QMenu::aboutToShow, this, [this, openMenu] {
        fillRecentMenu(openMenu);
        openMenu->setEnabled(!zm_ide::Settings::instance()->GetRecentFilesList().isEmpty());
    });
    // A tool bar holds actions; the widget action puts the button among them at this place and
    // takes ownership of it.
    auto* openAction = new QWidgetAction(this);
    openAction->setDefaultWidget(m_pOpenButton);
    projectsBar->addAction(openAction);
    projectsBar->addSeparator();
    projectsBar->addAction(m_pUi->actionSave);
    projectsBar->addSeparator();
    projectsBar->addAction(m_pUi->actionSave_for_RTM);
    projectsBar->addSeparator();
    projectsBar->addAction(m_pUi->actionStart_RTM);
    projectsBar->addSeparator();
    addToolBar(Qt::TopToolBarArea, projectsBar);

    auto* logoBar = new QToolBar(trMain("Virelo Logo"), this);
    logoBar->setObjectName(QStringLiteral("LogoToolbar"));
    logoBar->setMovable(false);
    auto* logo = new QWidget(logoBar);
    auto* layout = new QHBoxLayout(logo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes the free width and pushes the picture to the right edge. Without a picture
    // the bar is still added, only empty.
    layout->addStretch();
    const QPixmap picture(QStringLiteral(":/Icons/virelo.svg"));
    if (!picture.isNull()) {
        auto* label = new QLabel(logo);
        label->setPixmap(picture);
        label->setAlignment(Qt::AlignRight);
        layout->addWidget(label);
    }
    logoBar->addWidget(logo);
    addToolBar(Qt::TopToolBarArea, logoBar);
}

void MainWindow::setStatusBar()
{
    QStatusBar* bar = m_pUi->statusbar;
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px;}"));
    // Labels and bars are made without a parent here; addWidget hands them to the status bar,
    // which then owns them.
    m_pModifiedLabel = new QLabel(QStringLiteral(" ") + trMain("Modified") + QStringLiteral(" "));
    m_pModifiedLabel->setFrameShape(QFrame::NoFrame);
    // Hidden before it is added: a status bar shows a widget it is given unless that widget was
    // hidden explicitly. OnUpdateTimer decides later when the label appears.
    m_pModifiedLabel->hide();
    bar->addWidget(m_pModifiedLabel, 0);
    m_pLoadingBar = new QProgressBar;
    // The range matches the percentage that OnLoading computes.
    m_pLoadingBar->setRange(0, 100);
    m_pLoadingBar->setTextVisible(true);
    m_pLoadingBar->setMaximumWidth(150);
    m_pLoadingBar->hide();
    bar->addWidget(m_pLoadingBar, 0);
    // An empty widget with stretch 10 against 0 for the others takes all spare width and so keeps
    // the caps label at the right end.
    bar->addWidget(new QWidget, 10);
    // This text lasts only until the first refresh, which takes it from CapsLockText. The minimum
    // width keeps the label's place when the text is short or empty.
    m_pCapsLabel = new QLabel(QStringLiteral("CAPS"));
    m_pCapsLabel->setFrameShape(QFrame::NoFrame);
    m_pCapsLabel->setMinimumWidth(40);
    m_pCapsLabel->setAlignment(Qt::AlignCenter);
    m_pCapsLabel->hide();
    bar->addWidget(m_pCapsLabel, 0);
}

// Creates the four docks with their panels, then wires the panels to each other, to the tab view
// and to the change container. The tab view must exist already, since it is an end of many of
// these connections.
void MainWindow::setMainDockPanels()
{
    // This replaces the default options. AllowTabbedDocks is left out, so the user can place docks
    // side by side or nested, but cannot drop one onto another to form tabs.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    const Qt::DockWidgetAreas sides = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;

    m_pProjectsTreeDock = new QDockWidget(trMain("Project Tree"), this);
    m_pProjectsTreeDock->setObjectName(QStringLiteral("Project_navigator"));
    m_pProjectsTreeDock->setAllowedAreas(sides);
    m_pProjectsTreeSplitWidget = new ZMProjectsTreeSplitWidget(m_pProjectsTreeDock);
    m_pProjectsTreeDock->setWidget(m_pProjectsTreeSplitWidget);
    addDockWidget(Qt::LeftDockWidgetArea, m_pProjectsTreeDock);
    // The singleton lets code that does not know the window reach the dock and its panel. Both
    // remain children of the window, so these pointers are valid only while it lives.
    ZMProjectsTreeWidgetContainer::instance()->m_pDock = m_pProjectsTreeDock;
    ZMProjectsTreeWidgetContainer::instance()->m_pPanel = m_pProjectsTreeSplitWidget;

    m_pGraphicElementsDock = new QDockWidget(trMain("Graphic Elements"), this);
    m_pGraphicElementsDock->setObjectName(QStringLiteral("Graphic_elements_window"));
    m_pGraphicElementsDock->setAllowedAreas(sides);
    m_pScreenGraphicElementsWidget =
        new ZMScreenGraphicElementsContainerWidget(m_pGraphicElementsDock);
    m_pScreenGraphicElementsWidget->Init(false);
    m_pGraphicElementsDock->setWidget(m_pScreenGraphicElementsWidget);
    // Without DockWidgetClosable the user can move and float this dock but has no button to close
    // it. The tree and properties docks keep that button, and the View menu's check marks follow
    // it.
    m_pGraphicElementsDock->setFeatures(QDockWidget::DockWidgetMovable |
                                        QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, m_pGraphicElementsDock);
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->m_pDock = m_pGraphicElementsDock;
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->m_pWidget =
        m_pScreenGraphicElementsWidget;

    m_pFBDContainerDock = new QDockWidget(trMain("FBD Container"), this);
    m_pFBDContainerDock->setObjectName(QStringLiteral("FBD_container"));
    m_pFBDContainerDock->setAllowedAreas(sides);
    m_pFBDBlocksWidget = new ZMProgramFBDBlocksContainerWidget(m_pFBDContainerDock);
    m_pFBDContainerDock->setWidget(m_pFBDBlocksWidget);
    // A block is dragged out of this palette but dropped in an editor, so the tab view is told
    // when the move begins.
    connect(m_pFBDBlocksWidget, &ZMProgramFBDBlocksContainerWidget::onBeginBlockMove,
            m_pMainTabViewWidget, &ZMMainTabViewWidget::OnProgramFBD_BeginFBDDrag);
    m_pFBDContainerDock->setFeatures(QDockWidget::DockWidgetMovable |
                                     QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, m_pFBDContainerDock);

    m_pPropertiesDock = new QDockWidget(trMain("Properties"), this);
    m_pPropertiesDock->setObjectName(QStringLiteral("Properties_window"));
    m_pPropertiesDock->setAllowedAreas(sides);
    m_pElementPropertiesWidget = new ZMElementPropertiesWidget(m_pPropertiesDock);
    m_pPropertiesDock->setWidget(m_pElementPropertiesWidget);
    addDockWidget(Qt::RightDockWidgetArea, m_pPropertiesDock);
    ZMElementPropertiesWidgetContainer::instance()->SetWidget(m_pElementPropertiesWidget);

    using Tree = ZMProjectsTreeSplitWidget;
    using Tab = ZMMainTabViewWidget;
    using Sheet = ZMElementPropertiesWidget;
    // Changes to the project reach the panels through this one container: onAboutChanged and
    // onChanged go to the tree and both palettes alike. A new panel that shows project elements
    // needs the same pair of connections.
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    Tree* tree = m_pProjectsTreeSplitWidget;
    Tab* tab = m_pMainTabViewWidget;
    Sheet* sheet = m_pElementPropertiesWidget;
    connect(tree, &Tree::onResize, this, &MainWindow::OnDockResize);
    connect(changes, &ZMCoreChangeContainer::onAboutChanged, tree, &Tree::OnAboutChanged);
    // The lambda drops whatever arguments the signal carries. Giving the tree as the context
    // object ends the connection when the tree is destroyed, so the captured pointer is never used
    // after that.
    connect(changes, &ZMCoreChangeContainer::onChanged, tree, [tree] { tree->OnChanged(); });
    connect(changes, &ZMCoreChangeContainer::onRepaint, tree,
            [tree](QVariant object) { tree->OnRepaint(object); });
    connect(changes, &ZMCoreChangeContainer::onAboutChanged, m_pScreenGraphicElementsWidget,
            &ZMScreenGraphicElementsContainerWidget::OnAboutChanged);
    connect(changes, &ZMCoreChangeContainer::onChanged, m_pScreenGraphicElementsWidget,
            &ZMScreenGraphicElementsContainerWidget::OnChanged);
    connect(changes, &ZMCoreChangeContainer::onAboutChanged, m_pFBDBlocksWidget,
            &ZMProgramFBDBlocksContainerWidget::OnAboutChanged);
    connect(changes, &ZMCoreChangeContainer::onChanged, m_pFBDBlocksWidget,
            &ZMProgramFBDBlocksContainerWidget::OnChanged);
    connect(changes, &ZMCoreChangeContainer::onCloseTab, tab, &Tab::OnCloseTab);
    using Palette = ZMScreenGraphicElementsContainerWidget;
    Palette* palette = m_pScreenGraphicElementsWidget;
    connect(palette, &Palette::onBeginItemMove, tab, &Tab::OnScreenEditor_DoBeginGEItemCreate);
    connect(palette, &Palette::onResourceBeginItemMove, tab,
            &Tab::OnScreenEditor_DoBeginResourceItemCreate);
    connect(palette, &Palette::onListElementsDoubleClicked, tab,
            &Tab::OnScreenEditor_SelectElement);
    connect(palette, &Palette::onListElementsBlockedClicked, tab,
            &Tab::OnScreenEditor_BlockElement);
    connect(sheet, &Sheet::onResize, this, &MainWindow::OnDockResize);
    // Sent before the elements are deleted, so that the property sheet and the tabs can let go of
    // them while they still exist. The sheet is connected first and hence is reset first.
    connect(tree, &Tree::onBeforeDeleteElements, sheet, &Sheet::OnReset);
    connect(tree, &Tree::onBeforeDeleteElements, tab, &Tab::OnBeforeDeleteElements);
    connect(tree, &Tree::onAfterDeleteElements, tab, &Tab::OnAfterDeleteElements);
    // The tab view empties the screen editors' undo history before the links go.
    connect(tree, &Tree::onDeleteLink, tab, &Tab::OnDeleteLink);
    connect(tree, &Tree::onElementNameChanged, sheet, &Sheet::OnResetName);
    connect(tree, &Tree::onElementNameChanged, tab, &Tab::OnElementNameChanged);
    // A rename made in a tab is passed to the property sheet only, whereas one made in the tree
    // goes to both the sheet and the tabs.
    connect(tab, &Tab::onElementNameChanged, sheet, &Sheet::OnResetName);
    connect(tree, &Tree::onWantEditElement, tab, &Tab::OnWantEditElement);
    connect(tree, &Tree::onWantDropElement, this, &MainWindow::OnWantDropElement);
    // Must stay below the tab view's connection to the same signal. Directly connected slots run
    // in the order of connection, and that order alone makes the undo history go before the window
    // deals with the link.
    connect(tree, &Tree::onDeleteLink, this, &MainWindow::OnWantDeleteLink);
}

void MainWindow::setUpdateTimer()
{
    // A second call changes nothing, so there is never more than one timer.
    if (m_pUpdateTimer)
        return;
    m_pUpdateTimer = new QTimer(this);
    connect(m_pUpdateTimer, &QTimer::timeout, this, &MainWindow::OnUpdateTimer);
    m_pUpdateTimer->start(kUpdateInterval);
    // The first refresh is made at once; otherwise the commands would keep the form's initial
    // states until the first tick.
    OnUpdateTimer();
    // A shortcut pressed at once after an edit (Ctrl+S) would meet the state of the last refresh
    // and be dropped; the keys that may be shortcuts, wherever the focus is, refresh it first.
    qApp->installEventFilter(this);
}

// Installed on the application, so it sees the events of all its widgets. Qt sends
// ShortcutOverride before it matches a key to a shortcut: if Ctrl+S comes 50 ms after an edit, the
// refresh here enables Save in time, while the timer might need another 150 ms. The event is
// passed on and not consumed.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && m_pUpdateTimer)
        OnUpdateTimer();
    return QMainWindow::eventFilter(watched, event);
}

// Undoes setUpdateTimer and leaves a null pointer, so that the timer can be set again later. The
// timer is deleted at once, not deferred, so this must not be called from a slot of its own
// timeout signal.
void MainWindow::killUpdateTimer()
{
    if (!m_pUpdateTimer)
        return;
    m_pUpdateTimer->stop();
    delete m_pUpdateTimer;
    m_pUpdateTimer = nullptr;
    qApp->removeEventFilter(this);
}

// Ties the form's actions to the commands; the form, the docks, the open button and the commands'
// site must exist by now. New, Open and Close give up the current project, so they stop when an
// edit in progress is refused; Save and Save as only take that edit in first.
void MainWindow::connectCommands()
{
    // Both docks start hidden; their actions show them, or a restored layout does.
    m_pProjectsTreeDock->hide();
    m_pPropertiesDock->hide();
    Ui_MainWindow* ui = m_pUi;
    ZMProjectCommands* commands = &m_pProjects->Commands();
    // Shared by the menu's action and the tool bar's button, so both follow the same path.
    const auto open = [this, commands] {
        if (takeTheEditInProgressBeforeClosing())
            commands->Open();
    };
    connect(ui->actionNew, &QAction::triggered, this, [this, commands] {
        if (takeTheEditInProgressBeforeClosing())
            commands->New();
    });
    connect(ui->actionOpen, &QAction::triggered, this, open);
    connect(ui->actionSave, &QAction::triggered, this, [this, commands] {
        // Taken before saving: a value still being typed in a field would otherwise be missing
        // from the file.
        takeTheEditInProgress();
        WaitCursor guard;
        commands->Save(guard, false);
    });
    connect(ui->actionSave_as, &QAction::triggered, this, [this, commands] {
        takeTheEditInProgress();
        WaitCursor guard;
        commands->SaveAs(guard);
    });
    connect(ui->actionClose, &QAction::triggered, this, [this, commands] {
        if (!takeTheEditInProgressBeforeClosing())
            return;
        WaitCursor guard;
        commands->Close(guard, true);
    });
    connect(ui->actionProject_Properties, &QAction::triggered, this,
            &MainWindow::OnProjectProperties);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::OnExit);
    // Toggled drives the dock, and OnUpdateTimer carries the dock's state back to the check mark
    // with signals blocked, so the two do not chase each other.
    connect(ui->actionProject_Tree, &QAction::toggled, m_pProjectsTreeDock,
            &QDockWidget::setVisible);
    connect(ui->actionProperties, &QAction::toggled, m_pPropertiesDock, &QDockWidget::setVisible);
    connect(ui->actionPreferences, &QAction::triggered, this, &MainWindow::OnShowPreferencesDialog);
    connect(ui->actionSave_for_RTM, &QAction::triggered, this, &MainWindow::OnProjectSaveForRTM);
    connect(ui->actionStart_RTM, &QAction::triggered, this, &MainWindow::OnStartRTM);
    connect(ui->actionHelp, &QAction::triggered, this, &MainWindow::OnHelp);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::OnAboutProgram);
    // Runs before the File menu is drawn, so its recent entries and enabled states are current
    // when it opens.
    connect(ui->menuFile, &QMenu::aboutToShow, this, &MainWindow::OnNeedUpdateRecentList);
    watchRefusalsWhileOpen(ui->menuFile);
    connect(m_pOpenButton, &QToolButton::clicked, this, open);
}

void MainWindow::takeTheEditInProgress()
{
    zm_kit::TakeEditInProgress(*this);
}

// Returns true when the caller may go on and false when it must drop its command, the user having
// been told why.
bool MainWindow::takeTheEditInProgressBeforeClosing()
{
    // The watch has to exist before the edit is taken, since it reports refusals that occur during
    // its life.
    const zm_drops::RefusalWatch refusals;
    takeTheEditInProgress();
    // The menu's watch holds the command's own refusals too.
    const QStringList seen = m_pMenuRefusals ? m_pMenuRefusals->Seen() : refusals.Seen();
    if (seen.isEmpty())
        return true;
    // Cleared before the message is shown, so the refusals reported now are not counted again by
    // the next command.
    m_pMenuRefusals.reset();
    WaitCursor guard;
    zm_drops::StopForRefusals(this, zm_ide::Settings::instance()->GetProgramTitle(), seen, guard);
    return false;
}

// Keeps one watch from the moment a menu opens, because opening it may already end an edit. If a
// field refuses its value then and the user picks Open, takeTheEditInProgressBeforeClosing still
// finds that refusal and stops. A watch that already exists is kept together with what it has
// seen.
void MainWindow::watchRefusalsWhileOpen(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (!m_pMenuRefusals)
            m_pMenuRefusals = std::make_shared<zm_drops::RefusalWatch>();
    });
    // The command chosen begins before the event loop turns again.
    connect(menu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { m_pMenuRefusals.reset(); }); });
}

// Brings commands and indicators in line with the project. It runs on each tick, before keys that
// may be shortcuts and when the File menu opens, so it must stay quick and must not alter the
// project.
void MainWindow::OnUpdateTimer()
{
    const bool loaded = zm_ide::Settings::instance()->GetLoadState() == zm_ide::Loaded;
    Ui_MainWindow* ui = m_pUi;
    ui->actionProject_Tree->setEnabled(loaded);
    ui->actionProperties->setEnabled(loaded);
    // Checking must not feed back into the docks through the toggled connection.
    const QSignalBlocker treeBlocker(ui->actionProject_Tree);
    // Both blockers last until the end of the method and so cover the two setChecked calls below.
    const QSignalBlocker propertiesBlocker(ui->actionProperties);
    // isHidden tells only whether the dock itself was hidden; isVisible would also be false while
    // the window is not shown yet, and would clear the mark of an open dock.
    ui->actionProject_Tree->setChecked(!m_pProjectsTreeDock->isHidden());
    ui->actionProperties->setChecked(!m_pPropertiesDock->isHidden());
    ZMCore* core = Core();
    // Core() can be null, so the calls on core below depend on this flag.
    const bool open = loaded && core;
    const bool modified = open && core->IsModified();
    ui->actionSave->setEnabled(modified);
    // Depends on the load state alone: an unchanged project can still be saved under another name,
    // while Save needs a change.
    ui->actionSave_as->setEnabled(loaded);
    ui->actionClose->setEnabled(loaded);
    ui->actionProject_Properties->setEnabled(loaded);
    // Both runtime commands need this property of the project. A disabled action does not answer
    // its shortcut either, so F5 and F6 do nothing without it.
    const bool hasWorkstation = open && core->IsArmElement();
    ui->actionSave_for_RTM->setEnabled(hasWorkstation);
    ui->actionStart_RTM->setEnabled(hasWorkstation);
    // A status message hides the bar's own labels until it goes: shown under it, both would be
    // drawn over each other.
    const bool message = !statusBar()->currentMessage().isEmpty();
    // A label hidden by a message comes back with the first refresh after the message has gone.
    m_pModifiedLabel->setVisible(modified && !message);
    m_pCapsLabel->setText(zm_kit::CapsLockText());
    m_pCapsLabel->setVisible(!message);
}

// A negative total ends the display, zero shows the bar with its value unchanged, and a positive
// total sets the percentage.
void MainWindow::OnLoading(Zm::int32_t total, Zm::uint32_t step)
{
    if (total < 0) {
        m_pLoadingBar->hide();
        return;
    }
    m_pModifiedLabel->hide();
    // The test also prevents a division by zero. The fraction is cut off, not rounded: step 25 of
    // 200 gives 12.5 and shows as 12.
    if (total > 0)
        m_pLoadingBar->setValue(static_cast<int>(float(step) / float(total) * 100.0f));
    m_pLoadingBar->show();
}

void MainWindow::fillRecentMenu(QMenu* menu)
{
    // Clearing deletes the actions the menu owns together with their connections, so refilling
    // leaves no doubles.
    menu->clear();
    ZMProjectCommands* commands = &m_pProjects->Commands();
    // Each action captures its name by value, because the list it came from is gone when the user
    // clicks. That same text is what OpenRecentEntry receives.
    for (const QString& name : ZMProjectCommands::RecentEntries())
        connect(menu->addAction(name), &QAction::triggered, this, [this, commands, name] {
            if (takeTheEditInProgressBeforeClosing())
                commands->OpenRecentEntry(name);
        });
    // "Clear all" is offered only while the settings hold a recent file; otherwise there would be
    // nothing to clear.
    if (!zm_ide::Settings::instance()->GetRecentFilesList().isEmpty()) {
        menu->addSeparator();
        connect(menu->addAction(trMain("Clear all")), &QAction::triggered, this,
                [commands] { commands->ClearRecent(); });
    }
}

void MainWindow::OnNeedUpdateRecentList()
{
    QMenu* menu = m_pUi->actionRecent_projects->menu();
    // The submenu is created on the first call and reused afterwards, so only its entries are
    // rebuilt each time.
    if (!menu) {
        menu = new QMenu(this);
        m_pUi->actionRecent_projects->setMenu(menu);
    }
    fillRecentMenu(menu);
    m_pUi->actionRecent_projects->setEnabled(
        !zm_ide::Settings::instance()->GetRecentFilesList().isEmpty());
    // Without this the File menu could open with enabled states up to one timer interval old.
    OnUpdateTimer();
}

void MainWindow::OnProjectProperties()
{
    // The action is enabled by the load state alone, so a missing core is checked here; the
    // command then does nothing.
    if (ZMCore* core = Core())
        core->ShowProperties(QFlags<GetPropertiesFlag>());
}
