// The FBD tab's debugging mode: "Debugging mode  F9" puts the diagram into its debugging mode,
// shows the debugging panel under the diagram and starts the local simulation, paused; leaving
// the mode (also by hiding or closing the tab) releases a step held at a breakpoint, ends the
// simulation and hides the panel. The split between diagram and panel persists in the settings
// store (group "DebugWindowSplitter", key "Sizes").

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "zm_ide/fbd/simulation/zm_diagram_debug_thread.h"
#include "zm_ide/fbd/simulation/zm_program_fbd_editor_debug_settings.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/editors/program_fbd/zm_fbd_debug_widget.h"

#include <QAction>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The run state of the tab's simulation. A Qt child of the tab made after the diagram's
// splitter, it is deleted after the diagram, whose end waits for a simulation still running.
class ZMProgramFBDEditorDebugSettingsHolder : public QObject
{
public:
    using QObject::QObject;
    ZMProgramFBDEditorDebugSettings settings;
};

std::unique_ptr<QSettings> debugWindowSettings()
{
    const zm_ide::Settings* s = zm_ide::Settings::instance();
    auto settings =
        std::make_unique<QSettings>(s->GetProgramOrganization(), s->GetProgramApplication());
    settings->beginGroup(QStringLiteral("DebugWindowSplitter"));
    return settings;
}

} // namespace

void ZMProgramFBDEditorWidget::buildDebugging()
{
    using Self = ZMProgramFBDEditorWidget;
    // The diagram and the panel below it share a vertical splitter in the diagram's place.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    m_pDebugSplitter = new QSplitter(Qt::Vertical, this);
    m_pDebugSplitter->setObjectName(QStringLiteral("splitter_2"));
    m_pDebugSplitter->setChildrenCollapsible(false);
    layout->removeWidget(m_pDiagram);
    m_pDebugSplitter->addWidget(m_pDiagram);
    m_pDebugPanel = new ZMProgramFBDEditorDebugWidget(m_pDebugSplitter);
    m_pDebugPanel->setObjectName(QStringLiteral("debugWidget"));
    m_pDebugSplitter->addWidget(m_pDebugPanel);
    layout->addWidget(m_pDebugSplitter, 1);
    m_pDebugSettings = &(new ZMProgramFBDEditorDebugSettingsHolder(this))->settings;

    // After "Delete selected   Del" and its separator.
    m_pDebugAction = new QAction(QIcon(QStringLiteral(":/Icons/begin_debug.png")),
                                 tr("Debugging mode  F9"), this);
    m_pDebugAction->setToolTip(m_pDebugAction->text());
    m_pDebugAction->setShortcut(QKeySequence(Qt::Key_F9));
    m_pDebugAction->setCheckable(true);
    const QList<QAction*> actions = m_pToolBar->actions();
    QAction* before = m_lEncoding.isEmpty() ? nullptr : m_lEncoding.first();
    const int at = before ? actions.indexOf(before) - 1 : -1;
    QAction* separator = at >= 0 ? actions.at(at) : nullptr;
    m_pToolBar->insertAction(separator, m_pDebugAction);
    m_pToolBar->insertSeparator(separator);
    connect(m_pDebugAction, &QAction::toggled, this, &Self::OnDebug);

    connect(m_pDiagram, &ZMDiagramMainWidget::onMessageFromDebugThread, this,
            &Self::OnMessageFromDebugThread);
    connect(m_pDiagram, &ZMDiagramMainWidget::onDebugAborted, this, &Self::OnDebugAborted);
    connect(m_pDebugPanel, &ZMProgramFBDEditorDebugWidget::onSpeedChanged, this,
            &Self::OnDebugSpeedChanged);
    HideDebugWindow();
}

void ZMProgramFBDEditorWidget::setCoreDebugging()
{
    m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
    m_pDebugPanel->SetCore(m_pDiagram->GetDiagramWidget(), m_pDebugSettings);
    m_pDebugPanel->SetElement(m_pElement);
    // An edit the running simulation refuses is told in the panel's log as well.
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        connect(widget, &ZMDiagramWidget::OnEditRefused, m_pDebugPanel, [this](QString text) {
            m_pDebugPanel->SetMessageFromDebugThread(text, zmttmText);
        });
}

void ZMProgramFBDEditorWidget::updateDebugActions()
{
    // Nothing edits the diagram the simulation runs; the greyed commands' tips say why.
    for (const char* caption : {"Delete All Bookmarks", "Delete selected   Del", "Paste", "Copy",
                                "Cut", "Undo", "Redo"}) {
        QAction* action = Action(tr(caption));
        const QString what = action->text().section(QStringLiteral("   "), 0, 0);
        action->setToolTip(m_bDebugging ? ZMDiagramWidget::RunRefusal(what) : action->text());
        if (m_bDebugging)
            action->setEnabled(false);
    }
    if (m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes) {
        m_pDebugAction->setEnabled(false);
        return;
    }
    m_pDebugAction->setEnabled(true);
    if (!m_bDebugging)
        return;
    for (QAction* action : m_lBookmarks)
        action->setEnabled(false);
    m_pOrder->setEnabled(false);
    for (QAction* coding : m_lEncoding)
        coding->setEnabled(true);
}

void ZMProgramFBDEditorWidget::OnDebug(bool checked)
{
    if (checked)
        SetDebugMode();
    else
        ResetDebugMode();
}

void ZMProgramFBDEditorWidget::SetDebugMode()
{
    if (m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes)
        OnOrderOfRecalculation(false);
    if (m_bDebugging)
        return;
    m_bDebugging = true;
    m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
    m_pDiagram->SetDiagramMode(zmfdmDebug);
    setVariablesPanelsDisabled(true);
    ShowDebugWindow();
    m_pDebugPanel->SetRunEnded(false);
    m_pDiagram->DoStartDebug(m_pDebugSettings, m_pDebugPanel->GetSpeedValue());
    {
        const QSignalBlocker blocker(m_pDebugAction);
        m_pDebugAction->setChecked(true);
    }
    emit onSetFBDDebugMode(true);
}

void ZMProgramFBDEditorWidget::ResetDebugMode()
{
    if (!m_bDebugging)
        return;
    m_bDebugging = false;
    // DoResetDebug releases a step held at a breakpoint before it asks the run to end.
    m_pDiagram->DoResetDebug();
    m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
    m_pDiagram->SetDiagramMode(zmfdmEdit);
    setVariablesPanelsDisabled(false);
    HideDebugWindow();
    {
        const QSignalBlocker blocker(m_pDebugAction);
        m_pDebugAction->setChecked(false);
    }
    emit onSetFBDDebugMode(false);
}

void ZMProgramFBDEditorWidget::OnDebugSpeedChanged(int speed)
{
    m_pDiagram->SetDebugSpeed(speed);
}

void ZMProgramFBDEditorWidget::OnMessageFromDebugThread(QString text, CZMTaskThreadMessageType type)
{
    m_pDebugPanel->SetMessageFromDebugThread(text, type);
}

// The panel keeps the failure in its log and shows the run stopped, not in progress.
void ZMProgramFBDEditorWidget::OnDebugAborted()
{
    m_pDebugSettings->SetRunState(CZMDebugRunState::Stopped);
    m_pDebugPanel->SetRunEnded(true);
}

void ZMProgramFBDEditorWidget::ShowDebugWindow()
{
    m_pDebugPanel->setVisible(true);
    for (int i = 0; i < m_pDebugSplitter->count(); ++i)
        m_pDebugSplitter->handle(i)->setEnabled(true);
    LoadDebugWindowSplitters();
    m_pDebugSplitter->setSizes(m_lDebugWindowSizes);
}

void ZMProgramFBDEditorWidget::HideDebugWindow()
{
    SaveDebugWindowSplitters();
    m_pDebugPanel->setVisible(false);
    m_pDebugSplitter->setSizes({5000, 0});
    for (int i = 0; i < m_pDebugSplitter->count(); ++i)
        m_pDebugSplitter->handle(i)->setEnabled(false);
}

void ZMProgramFBDEditorWidget::LoadDebugWindowSplitters()
{
    const QStringList parts = debugWindowSettings()
                                  ->value(QStringLiteral("Sizes"), QStringLiteral("600,400"))
                                  .toString()
                                  .split(',');
    if (parts.size() == 2)
        m_lDebugWindowSizes = {parts[0].toInt(), parts[1].toInt()};
}

void ZMProgramFBDEditorWidget::SaveDebugWindowSplitters()
{
    if (!m_pDebugPanel->isVisible())
        return;
    const QList<int> sizes = m_pDebugSplitter->sizes();
    if (sizes.size() != 2)
        return;
    m_lDebugWindowSizes = sizes;
    const std::unique_ptr<QSettings> store = debugWindowSettings();
    store->setValue(QStringLiteral("Sizes"), QStringLiteral("%1,%2").arg(sizes[0]).arg(sizes[1]));
    zm_settings_store::Written(*store);
}
