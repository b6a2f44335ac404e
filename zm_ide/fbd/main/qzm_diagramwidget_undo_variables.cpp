// The program's variables changed outside the diagram (qzm_diagramwidget_variables.h): the
// registers follow. These changes come from the program's variables, not from the diagram, so
// the diagram's undo history, which would bring back registers of the old variables, is
// forgotten.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/main/qzm_diagramwidget_eraser.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_variables.h"

ZMDiagramVariables ZMDiagramWidget::variables() const
{
    return {ZMDiagramLists::Of(m_pDiagram), m_DiagramGUID};
}

void ZMDiagramWidget::DoDeleteVariables(QList<QString>& names)
{
    const QList<CZMRegister*> doomed = variables().RegistersOf(names);
    if (doomed.isEmpty())
        return;
    doPressEscape();
    // A drawn link reads its register when it is deleted: the items go first.
    forgetItems();
    m_pScene->clear();
    eraser().DeleteRegisters(doomed);
    clearUndoStack();
    m_pDiagram->UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
    m_pDiagram->SetModified();
}

void ZMDiagramWidget::DoVariableNameChanged(QString oldName, QString newName)
{
    if (!variables().Rename(oldName, newName))
        return;
    clearUndoStack();
    RecalcDiagram(qzm::rfNone, true);
    m_pDiagram->SetModified();
}

void ZMDiagramWidget::DoVariableParamsChanged(
    QString name, std::tuple<CZMDataDimension, CZMDirection, QString> params)
{
    if (!variables().ChangeParams(name, std::get<0>(params), std::get<2>(params)))
        return;
    clearUndoStack();
    RecalcDiagram(qzm::rfNone, true);
    m_pDiagram->SetModified();
}
