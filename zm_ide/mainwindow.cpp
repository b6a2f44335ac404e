// The main window's frame: construction and destruction, the central tab view, the dock layout
// kept per load state, the side panels' sizes and the showing and hiding of the palettes.

#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"
#include "zm_ide/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "zm_ide/editors/zm_editors_registration.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "zm_ide/mainwindow_program_fbd_commands.h"
#include "zm_ide/mainwindow_program_st_commands.h"
#include "zm_ide/mainwindow_ui.h"
#include "kit/zm_help_client.h"
#include "zm_common/zm_elf_exports.h"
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
#include <QSettings>
#include <QTimer>

namespace {

// These names make up the keys in the stored settings, such as "NotLoaded/State" or
// "FBDContainerDock/h"; renaming one loses the layouts saved under it.
constexpr char kNotLoadedGroup[] = "NotLoaded";
constexpr char kLoadedGroup[] = "Loaded";
constexpr char kStateKey[] = "State";
constexpr char kScreenDockGroup[] = "ScreenGraphicElementsDock";
constexpr char kFBDDockGroup[] = "FBDContainerDock";
constexpr char kHeightKey[] = "h";
constexpr int kFirstRunDockWidth = 400;
constexpr int kFirstRunDockHeight = 500;
// Qt's own upper limit for a widget's size, 2^24 - 1; setting it as the maximum lifts an earlier
// fixed height.
constexpr int kQWidgetMaxSize = 16777215;

// The caller owns the store. Each user opens one for a short read or write and lets a scoped
// pointer delete it, which also writes pending changes out.
QSettings* openStore()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return new QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

// A null result means a state with no layout of its own; both callers then leave without touching
// the store.
const char* layoutGroup(zm_ide::LoadState state)
{
    switch (state) {
    case zm_ide::NotLoaded:
        return kNotLoadedGroup;
    case zm_ide::Loaded:
        return kLoadedGroup;
    }
    return nullptr;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_pUi(new Ui_MainWindow)
{
    m_pUi->setupUi(this);
    setContextMenuPolicy(Qt::NoContextMenu);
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
    CZMFBDsList::SetLibraryFilter(
        [](const QString& path) { return zm_elf::ExportsSymbol(path, "GetZMLibDescription"); });
    zm_embedded_fbd::ClassIds(); // the built-in blocks join the catalogue with their library

    SetLanguage();
    LoadProgramParams();
    m_iTmpFontSizeInTheProgram =
        zm_ide::Settings::instance()->m_ProgramSettings.GetProgramFontSize();
    m_iTmpThemeInTheProgram =
        zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram();
    SetMainTabView();
    ShowWindowTitle();
    SetProgramStyleSheet();
    SetProgramFont();
    UpdateGeneralTRs();
    SetMainMenuShortcuts();
    SetMainMenuIcons();
    SetMainToolBars();
    SetStatusBar();
    SetMainDockPanels();
    SetUpdateTimer();
    InitUI();
    // Last, because it uses the dock pointers and restoreState can place only docks that already
    // exist.
    LoadMainWindow();
}

MainWindow::~MainWindow()
{
    // Comes first, while the panels and the settings object still exist; Settings is released
    // further down.
    SaveProgramParams();
    // A normal close has closed the project already; a window destroyed with a project still
    // open (a test, a programme shutting down without closing it) frees it unsaved, so its
    // elements do not outlive the window and keep their ids registered.
    if (m_pZMCore) {
        // The panels let go of the project before it is deleted, so that neither is left with a
        // pointer to freed memory.
        m_pProjectsTreeSplitWidget->SetCore(nullptr);
        m_pElementPropertiesWidget->SetCore(nullptr);
        delete m_pZMCore;
        m_pZMCore = nullptr;
        ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
        ZMCoreIDContainer::releaseInstance();
        ZMCoreConfigContainer::releaseInstance();
    }
    // The project model must not reach the sheet once its holder is gone.
    if (ZMCoreIDEServices::isInstance())
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
    // The child widgets are deleted later, by the base class destructor, so their destructors run
    // after these releases and must not count on the released objects.
    ZMProjectsTreeWidgetContainer::releaseInstance();
    ZMElementPropertiesWidgetContainer::releaseInstance();
    ZMMainTabViewWidgetContainer::releaseInstance();
    ZMCoreChangeContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    zm_ide::Settings::releaseInstance();
    ZMIconsViewContainer::releaseInstance();
    ZMCoreCategoriesContainer::releaseInstance();
    delete m_pUi;
}

void MainWindow::SetMainTabView()
{
    m_pMainTabViewWidget = new ZMMainTabViewWidget(this);
    m_pMainTabViewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCentralWidget(m_pMainTabViewWidget);
    ZMMainTabViewWidgetContainer::instance()->m_pWidget = m_pMainTabViewWidget;
    using T = ZMMainTabViewWidget;
    connect(m_pMainTabViewWidget, &T::onNewFileClicked, this, &MainWindow::OnProjectNew);
    connect(m_pMainTabViewWidget, &T::onOpenFileClicked, this, &MainWindow::OnProjectOpen);
    connect(m_pMainTabViewWidget, &T::onRecentFileClicked, this, &MainWindow::OnRecentProjectOpen);
    connect(m_pMainTabViewWidget, &T::onWantShowScreenPanels, this,
            &MainWindow::OnWantShowScreenPanels);
    connect(m_pMainTabViewWidget, &T::onWantShowProgramFBDPanels, this,
            &MainWindow::OnWantShowProgramFBDPanels);
    connect(m_pMainTabViewWidget, &T::onWantExecuteCommand, this,
            &MainWindow::OnWantExecuteEditorCommand);
    connect(m_pMainTabViewWidget, &T::onSetFBDRecalcIndexesMode, this,
            &MainWindow::OnSetFBDRecalcIndexesMode);
    connect(m_pMainTabViewWidget, &T::onSetFBDDebugMode, this, &MainWindow::OnSetFBDDebugMode);
}

void MainWindow::OnUpdateStartTabRecentList()
{
    m_pMainTabViewWidget->OnUpdateRecentFileList();
}

void MainWindow::SaveMainWindow()
{
    // The layout goes under the load state in force at the call, so a caller about to change the
    // state has to save before it does.
    const char* group = layoutGroup(zm_ide::Settings::instance()->GetLoadState());
    if (!group)
        return;
    QScopedPointer<QSettings> store(openStore());
    store->beginGroup(QLatin1String(group));
    // The 0 is the layout's version: restoreState refuses data saved under another number, so
    // LoadMainWindow has to pass the same.
    store->setValue(QLatin1String(kStateKey), saveState(0));
    store->endGroup();
    // A maximised window stores an invalid rectangle, which LoadMainWindow skips; otherwise the
    // size and position are kept in memory for the next load.
    m_rectNormalGeometry = isMaximized() ? QRect() : geometry();
}

void MainWindow::LoadMainWindow()
{
    const zm_ide::LoadState state = zm_ide::Settings::instance()->GetLoadState();
    const char* group = layoutGroup(state);
    if (!group)
        return;
    bool restored = false;
    {
        QScopedPointer<QSettings> store(openStore());
        store->beginGroup(QLatin1String(group));
        // With nothing stored the byte array is empty and restoreState returns false, which is how
        // a first run in this state is recognised.
        restored = restoreState(store->value(QLatin1String(kStateKey)).toByteArray(), 0);
        store->endGroup();
    }
    if (m_rectNormalGeometry.isValid())
        setGeometry(m_rectNormalGeometry);
    if (state == zm_ide::NotLoaded) {
        const QList<QDockWidget*> docks = {m_pProjectsTreeDock, m_pGraphicElementsDock,
                                           m_pFBDContainerDock, m_pPropertiesDock};
        for (QDockWidget* dock : docks)
            dock->hide();
        if (!restored) {
            // resizeDocks wants one size per dock, so the list is 400 four times, then 500 four
            // times for the heights. Saving at once lets the next load in this state restore the
            // layout instead.
            resizeDocks(docks, QVector<int>(docks.size(), kFirstRunDockWidth).toList(),
                        Qt::Horizontal);
            resizeDocks(docks, QVector<int>(docks.size(), kFirstRunDockHeight).toList(),
                        Qt::Vertical);
            SaveMainWindow();
        }
        return;
    }
    m_pProjectsTreeDock->show();
    m_pPropertiesDock->show();
    m_pGraphicElementsDock->hide();
    m_pFBDContainerDock->hide();
    if (!restored)
        SaveMainWindow();
}

// Tells a dragged splitter from a resized window by which panels moved. If the tree goes from 300
// to 340 wide and the properties stay put, the tree's new rectangle is kept; if both changed, both
// are forgotten, and resizeEvent takes them afresh.
void MainWindow::OnDockResize()
{
    const QRect tree = m_pProjectsTreeSplitWidget->geometry();
    const QRect properties = m_pElementPropertiesWidget->geometry();
    const bool treeChanged = tree != m_rectProjectsTree;
    const bool propertiesChanged = properties != m_rectProperties;
    if (treeChanged && propertiesChanged) {
        m_rectProjectsTree = QRect();
        m_rectProperties = QRect();
    } else if (treeChanged) {
        m_rectProjectsTree = tree;
    } else if (propertiesChanged) {
        m_rectProperties = properties;
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (size() != m_sizeLastWindow) {
        m_sizeLastWindow = size();
        return;
    }
    // A resize to the size the window already has (a dock re-layout): hold the side panels at
    // the sizes the user gave them until the layout has settled.
    const struct
    {
        QWidget* panel;
        QRect* remembered;
    } panels[] = {{m_pProjectsTreeSplitWidget, &m_rectProjectsTree},
                  {m_pElementPropertiesWidget, &m_rectProperties}};
    for (const auto& entry : panels) {
        // An invalid rectangle is filled from the panel as it stands and holds nothing this time;
        // a valid one becomes the minimum, so the layout cannot squeeze the panel below it.
        if (!entry.remembered->isValid())
            *entry.remembered = entry.panel->geometry();
        else
            entry.panel->setMinimumSize(entry.remembered->size());
    }
    // Without this the panels could not be dragged smaller than the remembered size. The window is
    // the timer's context, so nothing runs once it is gone.
    QTimer::singleShot(100, this, [this] {
        m_pProjectsTreeSplitWidget->setMinimumSize(0, 0);
        m_pElementPropertiesWidget->setMinimumSize(0, 0);
    });
}

void MainWindow::storeDockHeight(QDockWidget* dock, const char* group)
{
    QScopedPointer<QSettings> store(openStore());
    store->beginGroup(QLatin1String(group));
    store->setValue(QLatin1String(kHeightKey), dock->height());
    store->endGroup();
}

// Opening this palette closes the FBD one through the sibling method, and the other way round.
// Only the show branch calls across, and it passes false, so the two cannot call each other
// endlessly.
void MainWindow::OnWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner)
{
    // The owner is passed on even when nothing is to show or hide, as a switch between two screens
    // can keep the palette open but change whom it serves.
    m_pScreenGraphicElementsWidget->SetOwner(owner, m_pZMCore);
    QDockWidget* dock = m_pGraphicElementsDock;
    if (dock->isVisible() == show)
        return;
    if (show) {
        OnWantShowProgramFBDPanels(false, nullptr);
        QScopedPointer<QSettings> store(openStore());
        const int height =
            store->value(QString::fromLatin1("%1/%2").arg(kScreenDockGroup, kHeightKey), -1)
                .toInt();
        // -1 stands for no stored height and leaves the size to the layout. A stored 250 is forced
        // by fixing both limits at 250; 300 ms later they open to 0 and the maximum, so the user
        // can drag the edge again.
        if (height >= 0) {
            dock->setFixedHeight(height);
            QTimer::singleShot(300, this, [dock] {
                dock->setMinimumHeight(0);
                dock->setMaximumHeight(kQWidgetMaxSize);
            });
        }
    } else {
        storeDockHeight(dock, kScreenDockGroup);
    }
    dock->setVisible(show);
    if (show)
        dock->raise();
}

void MainWindow::OnWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner)
{
    m_pFBDBlocksWidget->SetOwner(owner);
    QDockWidget* dock = m_pFBDContainerDock;
    // Tests the widget and not the dock: a child of a hidden dock is not visible, so a dock hidden
    // by OnSetFBDRecalcIndexesMode counts as closed here.
    if (m_pFBDBlocksWidget->isVisible() == show)
        return;
    if (show) {
        OnWantShowScreenPanels(false, nullptr);
        QScopedPointer<QSettings> store(openStore());
        const int height =
            store->value(QString::fromLatin1("%1/%2").arg(kFBDDockGroup, kHeightKey), -1).toInt();
        if (height >= 0) {
            dock->setFixedHeight(height);
            QTimer::singleShot(300, this, [dock] {
                dock->setMinimumHeight(0);
                dock->setMaximumHeight(kQWidgetMaxSize);
            });
        }
    } else {
        storeDockHeight(dock, kFBDDockGroup);
    }
    dock->setVisible(show);
    if (show)
        dock->raise();
}

void MainWindow::OnSetFBDRecalcIndexesMode(Zm::bool_t on)
{
    // Only a visible palette has a height worth keeping, so switching on twice does not overwrite
    // the stored value. Switching off shows the dock whether or not it was open before.
    if (m_pFBDBlocksWidget->isVisible() && on)
        storeDockHeight(m_pFBDContainerDock, kFBDDockGroup);
    m_pFBDContainerDock->setVisible(!on);
}

void MainWindow::OnSetFBDDebugMode(Zm::bool_t on)
{
    OnSetFBDRecalcIndexesMode(on);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event after a translator is installed; only the form's own texts are renewed
    // here.
    if (event->type() == QEvent::LanguageChange)
        m_pUi->retranslateUi(this);
}

// --- Commands whose panels and dialogs come later: they are wired now and do nothing yet.

void MainWindow::OnWantExecuteEditorCommand(QVariant command)
{
    if (!command.canConvert<QString>())
        return;
    // The FBD commands are tried first; the ST side sees a command only when they return false,
    // and its own answer is not used.
    if (zm_ide::ExecuteProgramFBDCommand(this, m_pMainTabViewWidget, command.toString()))
        return;
    zm_ide::ExecuteProgramSTCommand(this, m_pMainTabViewWidget, command.toString());
}
void MainWindow::OnCtrlDropElement(QWidget*, ZMCoreBaseElement*) {}

void MainWindow::OnHelp()
{
    ZMHelpClient::instance(this)->startHelpClient();
}

void MainWindow::OnAboutProgram()
{
    // On the stack because exec returns only when the box is closed, unlike the start splash,
    // which outlives the function that made it.
    ZMSplashForm about(1, ZMCore::kIDEVersion, this);
    about.exec();
}
