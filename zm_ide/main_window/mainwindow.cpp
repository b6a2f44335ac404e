// The main window's frame: construction and destruction, the central tab view, the layout's site
// (the docks it shows, hides and sizes), the side panels held through a re-layout and the
// commands that open a dialog of their own.

#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "zm_ide/main_window/zm_editors_registration.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "zm_ide/main_window/mainwindow_program_fbd_commands.h"
#include "zm_ide/main_window/mainwindow_program_st_commands.h"
#include "zm_ide/main_window/mainwindow_sites_p.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "kit/zm_help_client.h"
#include "kit/zm_window_focus.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/settings_program/zm_plugins_container.h"
#include "kit/splash/zm_splash_form.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_element_properties_widget_container.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QTimer>

namespace {

// Qt's own upper limit for a widget's size, 2^24 - 1; setting it as the maximum removes a height
// limit.
constexpr int kQWidgetMaxSize = 16777215;

} // namespace

// The order of the steps matters. The helper objects must exist before the set-up methods that use
// them, and the stored layout is loaded once the panels it concerns are built.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_pUi(new Ui_MainWindow)
{
    m_pUi->setupUi(this);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A desk may have no window manager to give the window the keyboard.
    new zm_kit::WindowFocusKeeper(this);
    // Qt returns the directory without a closing slash (unless it is a root), so one is added to
    // let file names be appended directly.
    QString programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    programDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    zm_ide::Settings::instance()->SetProgramDirPath(programDir);
    zm_ide::RegisterAllEditors();
    zm_ide::RegisterFireAlarmDialogs();
    ZMPluginsContainer::instance(programDir)->PluginsScan();
    ZMPluginsContainer::instance(programDir)
        ->ReportRefusals(this, ZMPluginsContainer::instance(programDir)->GetRefusals());
    // Only block libraries are opened for FBD blocks, never the program's own libraries.
    CZMFBDsList::SetProgramDirPath(programDir);
    CZMFBDsList::SetLibraryFilter(&CZMFBDLibDescription::ExportsDescription);
    zm_embedded_fbd::ClassIds(); // the built-in blocks join the catalogue with their library

    loadProgramParams();
    // These come before setMainTabView, which takes pointers to the project commands and the
    // layout memory; Core() also goes through m_pProjects and cannot be called earlier.
    m_pProjects = std::make_unique<Projects>(*this);
    m_pLayout = std::make_unique<Layout>(*this);
    m_pPreferences = std::make_unique<Preferences>(*this);
    setMainTabView();
    showWindowTitle();
    setProgramAppearance();
    setMainMenu();
    setMainToolBars();
    setStatusBar();
    setMainDockPanels();
    setUpdateTimer();
    connectCommands();
    // Must follow the docks and tool bars: QMainWindow::restoreState, which the layout's site
    // offers, places only those that exist already.
    LoadMainWindow();
}

// Runs while the child widgets still exist, since Qt deletes them in the base class destructor.
// Settings are therefore saved first, then the project is let go, and the shared containers are
// released last.
MainWindow::~MainWindow()
{
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    settings->SaveProgramSettings();
    settings->SaveRecentFiles();
    // A normal close has closed the project already; a window destroyed with a project still
    // open (a test, a programme shutting down without closing it) frees it unsaved.
    if (Core()) {
        // Both panels drop their pointer to the core before Discard frees it, so neither is left
        // pointing at a deleted project.
        m_pProjectsTreeSplitWidget->SetCore(nullptr);
        m_pElementPropertiesWidget->SetCore(nullptr);
        m_pProjects->Commands().Discard();
    }
    // The project model must not reach the sheet once its holder is gone.
    if (ZMCoreIDEServices::isInstance())
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
    ZMProjectsTreeWidgetContainer::releaseInstance();
    ZMElementPropertiesWidgetContainer::releaseInstance();
    ZMMainTabViewWidgetContainer::releaseInstance();
    ZMCoreChangeContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    // May be released only after the two saves at the top of the destructor, which go through this
    // instance.
    zm_ide::Settings::releaseInstance();
    ZMIconsViewContainer::releaseInstance();
    ZMCoreCategoriesContainer::releaseInstance();
    // Frees only the structure of pointers; the widgets it names belong to the window as Qt
    // children.
    delete m_pUi;
}

// Null when no project is open, which callers such as the destructor test for.
ZMCore* MainWindow::Core() const
{
    return m_pProjects->Commands().Core();
}

// Creates the central view and routes its signals to the project commands, the layout and the
// editor commands. The lambdas hold plain pointers into m_pProjects and m_pLayout, so neither
// object may be replaced while the connections stand.
void MainWindow::setMainTabView()
{
    m_pMainTabViewWidget = new ZMMainTabViewWidget(this);
    m_pMainTabViewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCentralWidget(m_pMainTabViewWidget);
    // Publishes the view through its container for code that has no pointer to the window; the
    // destructor releases that container.
    ZMMainTabViewWidgetContainer::instance()->m_pWidget = m_pMainTabViewWidget;
    using T = ZMMainTabViewWidget;
    ZMProjectCommands* commands = &m_pProjects->Commands();
    ZMWindowLayout* layout = &m_pLayout->Memory();
    // New, Open and OpenRecent all replace the project, so an edit still in progress is taken
    // first; if that returns false, the command is not run and the project stays.
    connect(m_pMainTabViewWidget, &T::onNewFileClicked, this, [this, commands] {
        if (takeTheEditInProgressBeforeClosing())
            commands->New();
    });
    connect(m_pMainTabViewWidget, &T::onOpenFileClicked, this, [this, commands] {
        if (takeTheEditInProgressBeforeClosing())
            commands->Open();
    });
    connect(m_pMainTabViewWidget, &T::onRecentFileClicked, this,
            [this, commands](const QString& name) {
                if (takeTheEditInProgressBeforeClosing())
                    commands->OpenRecent(name);
            });
    connect(m_pMainTabViewWidget, &T::onWantShowScreenPanels, this,
            [layout](Zm::bool_t show, ZMCoreBaseElement* owner) {
                layout->ShowPalette(ZMPalette::Screen, show, owner);
            });
    connect(m_pMainTabViewWidget, &T::onWantShowProgramFBDPanels, this,
            [layout](Zm::bool_t show, ZMCoreBaseElement* owner) {
                layout->ShowPalette(ZMPalette::FBD, show, owner);
            });
    connect(m_pMainTabViewWidget, &T::onWantExecuteCommand, this,
            &MainWindow::OnWantExecuteEditorCommand);
    // Recalculating the indexes and debugging both hide the FBD palette.
    const auto suppress = [layout](Zm::bool_t on) { layout->SetFBDPaletteSuppressed(on); };
    connect(m_pMainTabViewWidget, &T::onSetFBDRecalcIndexesMode, this, suppress);
    connect(m_pMainTabViewWidget, &T::onSetFBDDebugMode, this, suppress);
}

// Counterpart of LoadMainWindow: both go through the load state kept by Settings, so Settings must
// still exist when either is called.
void MainWindow::SaveMainWindow()
{
    m_pLayout->Memory().Save(zm_ide::Settings::instance()->GetLoadState());
}

void MainWindow::LoadMainWindow()
{
    m_pLayout->Memory().Load(zm_ide::Settings::instance()->GetLoadState());
}

// Reports the geometry of the widgets inside the docks, not of the docks, the same measure
// resizeEvent passes to the layout.
void MainWindow::OnDockResize()
{
    m_pLayout->Memory().PanelsResized(m_pProjectsTreeSplitWidget->geometry(),
                                      m_pElementPropertiesWidget->geometry());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize to the size the window already has (a dock re-layout): the side panels are held
    // at the sizes the user gave them until the layout has settled.
    const ZMSidePanelHold hold = m_pLayout->Memory().WindowResized(
        size(), m_pProjectsTreeSplitWidget->geometry(), m_pElementPropertiesWidget->geometry());
    if (!hold.relayout)
        return;
    // An invalid size, one with a negative side, means this panel is not to be held. Raising the
    // minimum size is what stops the dock layout from shrinking it.
    if (hold.tree.isValid())
        m_pProjectsTreeSplitWidget->setMinimumSize(hold.tree);
    if (hold.sheet.isValid())
        m_pElementPropertiesWidget->setMinimumSize(hold.sheet);
    // Dropping the minimum to zero after 100 ms lets the user make the panels smaller again. With
    // the window as context, the call is cancelled if the window is destroyed first.
    QTimer::singleShot(100, this, [this] {
        m_pProjectsTreeSplitWidget->setMinimumSize(0, 0);
        m_pElementPropertiesWidget->setMinimumSize(0, 0);
    });
}

// Qt sends LanguageChange when a translator is installed or removed; the texts set up by the Ui
// object are then written again in the new language.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_pUi->retranslateUi(this);
}

// Tries the FBD commands first and passes the text to the ST commands only if they did not take
// it. A value that cannot be turned into a string is ignored.
void MainWindow::OnWantExecuteEditorCommand(QVariant command)
{
    if (!command.canConvert<QString>())
        return;
    if (zm_ide::ExecuteProgramFBDCommand(this, m_pMainTabViewWidget, command.toString()))
        return;
    zm_ide::ExecuteProgramSTCommand(this, m_pMainTabViewWidget, command.toString());
}

void MainWindow::OnHelp()
{
    ZMHelpClient::instance(this)->startHelpClient();
}

void MainWindow::OnAboutProgram()
{
    ZMSplashForm about(1, ZMCore::kIDEVersion, this);
    // Blocks until the form is closed, so the form can live on the stack.
    about.exec();
}

// --- The layout's site.

QByteArray MainWindow::Layout::SaveDockState() const
{
    // The version number 0 must match the one in RestoreDockState: Qt refuses a state saved under
    // another version, returns false and leaves the docks as they are.
    return m_Window.saveState(0);
}

bool MainWindow::Layout::RestoreDockState(const QByteArray& state)
{
    return m_Window.restoreState(state, 0);
}

// A maximised window yields a null rectangle, so its screen-filling size is not taken for the
// normal one. Otherwise the frame is left out, just as setGeometry expects, and the value can be
// handed back unchanged.
QRect MainWindow::Layout::NormalGeometry() const
{
    return m_Window.isMaximized() ? QRect() : m_Window.geometry();
}

void MainWindow::Layout::SetGeometry(const QRect& geometry)
{
    m_Window.setGeometry(geometry);
}

void MainWindow::Layout::SetSidePanelsVisible(bool visible)
{
    m_Window.m_pProjectsTreeDock->setVisible(visible);
    m_Window.m_pPropertiesDock->setVisible(visible);
}

// Asks for the same size for all four docks: a width of 300 becomes the list 300, 300, 300, 300.
// resizeDocks needs one size per dock, hence lists built from docks.size(). Qt still respects
// minimum and maximum sizes, so the result may differ from the request.
void MainWindow::Layout::SizeDocks(int width, int height)
{
    const QList<QDockWidget*> docks = {m_Window.m_pProjectsTreeDock,
                                       m_Window.m_pGraphicElementsDock,
                                       m_Window.m_pFBDContainerDock, m_Window.m_pPropertiesDock};
    m_Window.resizeDocks(docks, QVector<int>(docks.size(), width).toList(), Qt::Horizontal);
    m_Window.resizeDocks(docks, QVector<int>(docks.size(), height).toList(), Qt::Vertical);
}

// Every palette other than Screen maps to the FBD dock; a further palette kind would need its own
// case here and in the methods that compare with Screen.
QDockWidget* MainWindow::Layout::dock(ZMPalette palette) const
{
    return palette == ZMPalette::Screen ? m_Window.m_pGraphicElementsDock
                                        : m_Window.m_pFBDContainerDock;
}

// The screen palette is also given the current core, which is null when no project is open.
void MainWindow::Layout::SetPaletteOwner(ZMPalette palette, ZMCoreBaseElement* owner)
{
    if (palette == ZMPalette::Screen)
        m_Window.m_pScreenGraphicElementsWidget->SetOwner(owner, m_Window.Core());
    else
        m_Window.m_pFBDBlocksWidget->SetOwner(owner);
}

// isVisible also depends on the parents, so both palettes count as not shown until the main window
// itself is shown.
bool MainWindow::Layout::IsPaletteShown(ZMPalette palette) const
{
    // The FBD palette counts as shown when its blocks are.
    return palette == ZMPalette::Screen ? m_Window.m_pGraphicElementsDock->isVisible()
                                        : m_Window.m_pFBDBlocksWidget->isVisible();
}

void MainWindow::Layout::SetPaletteVisible(ZMPalette palette, bool visible)
{
    dock(palette)->setVisible(visible);
}

// Brings the dock to the front when it shares a tab group with others; it does not make a hidden
// dock visible.
void MainWindow::Layout::RaisePalette(ZMPalette palette)
{
    dock(palette)->raise();
}

// Measures the whole dock, the same quantity HoldPaletteHeight fixes, so the result can be passed
// back to it.
int MainWindow::Layout::PaletteHeight(ZMPalette palette) const
{
    return dock(palette)->height();
}

void MainWindow::Layout::HoldPaletteHeight(ZMPalette palette, int height)
{
    QDockWidget* held = dock(palette);
    // setFixedHeight sets the minimum and the maximum together, so the timer has to undo both;
    // clearing only the minimum would leave the dock unable to grow.
    held->setFixedHeight(height);
    // The dock itself is the timer's context, so the callback does not run on a dock deleted
    // within the 300 ms.
    QTimer::singleShot(300, held, [held] {
        held->setMinimumHeight(0);
        held->setMaximumHeight(kQWidgetMaxSize);
    });
}
