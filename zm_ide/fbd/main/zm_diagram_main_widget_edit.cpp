// The diagram host's clipboard and undo commands: each goes to the diagram widget, which keeps
// the clipboard record and the undo stack; without a widget they do nothing.

#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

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
