// The diagram host's clipboard and undo commands: each goes to the diagram widget, which keeps
// the clipboard record and the undo stack; without a widget they do nothing. And the clicks that
// set the order in which the blocks are recalculated, each an undo step.

#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include "core/base/zm_core_change_container.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "fbd/model/qzm_fs_fbds.h"

void ZMDiagramMainWidget::OnEditorCopy()
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->DoCopy({0, 0}, {0, 0});
}

void ZMDiagramMainWidget::OnEditorCut()
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->DoCut({0, 0}, {0, 0}, false);
}

bool ZMDiagramMainWidget::OnEditorPaste()
{
    return m_pDiagramWidget && m_pDiagramWidget->DoPaste();
}

void ZMDiagramMainWidget::OnEditorUndo()
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->DoUndo();
}

void ZMDiagramMainWidget::OnEditorRedo()
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->DoRedo();
}

bool ZMDiagramMainWidget::IsPaste() const
{
    return m_pDiagramWidget && m_pDiagramWidget->IsPaste();
}

bool ZMDiagramMainWidget::CanEditorUndo() const
{
    return m_pDiagramWidget && m_pDiagramWidget->CanUndo();
}

bool ZMDiagramMainWidget::CanEditorRedo() const
{
    return m_pDiagramWidget && m_pDiagramWidget->CanRedo();
}

// The first click asks where the block goes; each later one puts its block right after the one
// placed before, so clicking the blocks one after the other gives them that order.
void ZMDiagramMainWidget::OnRecalcBoxClick(ZMDiagramWidget*, QGraphicsItem* item)
{
    auto* drawn = dynamic_cast<ZMDiagramFBDItem*>(item);
    if (m_DiagramMode != zmfdmRecalcIndexes || !drawn || !m_pFBDs || !m_pDiagramWidget)
        return;
    const long from = m_pFBDs->_IndexOf(drawn->GetFBD());
    const long count = m_pFBDs->GetCount();
    if (from < 0)
        return;
    if (m_NextExecIndex < 0) {
        m_pDiagramWidget->releaseKeyboard();
        long chosen = -1;
        if (!m_AskRecalcPosition || !m_AskRecalcPosition(from, count, chosen) || chosen < 0 ||
            chosen >= count) {
            m_NextExecIndex = -1;
            return;
        }
        m_NextExecIndex = chosen;
    } else if (m_NextExecIndex < from) {
        ++m_NextExecIndex;
    }
    const long to = std::min(m_NextExecIndex, count - 1);
    if (to == from)
        return;
    m_pDiagramWidget->RecordDiagramChange(tr("Order of recalculation"),
                                          [&] { return moveBlock(from, to); });
}

bool ZMDiagramMainWidget::moveBlock(long from, long to)
{
    if (!m_pFBDs->Move(from, to))
        return false;
    MoveElement(m_pFBDs, from, to);
    m_pFBDs->SetModified();
    // The live links point at pins, which stay; the stored positions follow them.
    m_pDiagramWidget->UpdateLinks();
    m_pDiagramWidget->InitLinks();
    m_pDiagramWidget->doRecalcDiagram();
    SetModified();
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    return true;
}
