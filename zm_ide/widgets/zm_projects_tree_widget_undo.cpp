// The project tree's Undo and Redo of its deletions: the keys act only with the focus in the
// view, so they never reach a history the engineer is not looking at.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_tree_deletion_history.h"

#include <QAction>

#include <utility>

// The history created here serves until SetDeletionHistory hands over another one. It has to exist
// before either key is pressed, since both slots use m_pDeletions without a null check.
void ZMProjectsTreeWidget::buildUndoActions()
{
    using Self = ZMProjectsTreeWidget;
    m_pDeletions = std::make_shared<ZMTreeDeletionHistory>();
    const auto add = [this](const char* name, const QString& text, Qt::Key key,
                            void (Self::*slot)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(Qt::CTRL + key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut is live only for widgets that hold its action. Having this widget as the
        // parent is not enough, so without this call neither key would work.
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    add("actionTreeUndo", tr("Undo"), Qt::Key_Z, &Self::OnUndoDeletion);
    add("actionTreeRedo", tr("Redo"), Qt::Key_Y, &Self::OnRedoDeletion);
}

void ZMProjectsTreeWidget::SetDeletionHistory(std::shared_ptr<ZMTreeDeletionHistory> history)
{
    // A null history is ignored and the present one stays, which keeps m_pDeletions valid for the
    // slots.
    if (!history)
        return;
    m_pDeletions = std::move(history);
    m_pDeletions->SetCore(m_pCore);
}

void ZMProjectsTreeWidget::OnUndoDeletion()
{
    if (!m_pCore || !m_pProjectsTreeModel || !m_pDeletions->CanUndo())
        return;
    WaitCursor wait;
    m_pDeletions->BeginChange();
    // The view and the listeners of onSaveStateAll save their state while the model still shows
    // the tree before the step. afterDeletionStep then rebuilds it through UpdateModel.
    m_pTreeView->OnSaveState();
    emit onSaveStateAll(this);
    // Asked for before Undo runs, while this step is still the next one to undo. It is shown
    // afterwards only if the step succeeds.
    ZMCoreBaseElement* element = m_pDeletions->UndoElement();
    QString failure;
    const bool done = m_pDeletions->Undo(failure);
    afterDeletionStep(done ? element : nullptr, failure);
}

void ZMProjectsTreeWidget::OnRedoDeletion()
{
    if (!m_pCore || !m_pProjectsTreeModel || !m_pDeletions->CanRedo())
        return;
    WaitCursor wait;
    // What came back may have been taken into use meanwhile: the deletion's veto holds again.
    ZMCoreBaseElement* element = m_pDeletions->RedoElement();
    QString refusal;
    // A refusal returns before BeginChange and before any signal, so the project, the open tabs
    // and the history stay as they were.
    if (isCheckingDeleteChildren(element) && !EnableDeleteChildren(element, m_pCore, refusal)) {
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Critical, refusal);
        return;
    }
    m_pDeletions->BeginChange();
    m_pTreeView->OnSaveState();
    emit onSaveStateAll(this);
    // The tabs of what goes close first, as for the deletion itself.
    emit onBeforeDeleteElements(element->GetThisAndChildElements());
    QString failure;
    // The selected element may be among those just removed, so the shared selection is dropped,
    // but only when the redo succeeded.
    if (m_pDeletions->Redo(failure))
        ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement = nullptr;
    afterDeletionStep(nullptr, failure);
}

// The common end of both steps, run after a failed one too, so the tree shows whatever state the
// step left. A null shown leaves the current row alone.
void ZMProjectsTreeWidget::afterDeletionStep(ZMCoreBaseElement* shown, const QString& failure)
{
    UpdateModel();
    emit onAfterDeleteElements();
    emit onUpdate(this);
    m_pCore->SetModified(true);
    m_pDeletions->Marked();
    if (shown) {
        // Looked up only after UpdateModel, because a restored element has no row in the model
        // before that.
        const QModelIndex index = indexOf(shown);
        if (index.isValid()) {
            m_pTreeView->scrollTo(index);
            m_pTreeView->setCurrentIndex(index);
        }
    }
    if (!failure.isEmpty())
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Critical, failure);
}
