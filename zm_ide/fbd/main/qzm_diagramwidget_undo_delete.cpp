// Deleting diagram elements through the widget: the selection, all breakpoints and all
// bookmarks, each one step of the undo stack. The scene is emptied first (a drawn link reads its
// register when it is deleted), the eraser (qzm_diagramwidget_eraser.h) deletes from the model,
// and the layout pass that follows draws the diagram anew.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_eraser.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"

#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>

ZMDiagramEraser ZMDiagramWidget::eraser()
{
    return {ZMDiagramLists::Of(m_pDiagram), m_DiagramGUID,
            [this](IZMDiagramElement* list, IZMDiagramElement* element) {
                m_pDiagram->RemoveElement(list, element);
            }};
}

void ZMDiagramWidget::DeleteSelected(bool)
{
    doPressEscape();
    if (refuseWhileRun(tr("Delete")) || m_pScene->SelectedItems(false).isEmpty())
        return;
    RecordDiagramChange(QCoreApplication::translate("ZMDiagramWidget", "Delete"),
                        [this] { return deleteSelectedSteps(); });
}

bool ZMDiagramWidget::deleteSelectedSteps()
{
    ZM_ASSERT(m_pDiagram->GetRegistersList() && m_pDiagram->GetFBDsList());
    // What the scene shows as selected is read before its items go.
    QList<CZMEntry*> linkPins;
    for (ZMDiagramLinkItem* link : m_pScene->SelectedLinks())
        if (CZMEntry* pin = std::get<1>(link->GetParams()); pin && !linkPins.contains(pin))
            linkPins.append(pin);
    ZMDiagramEraser erase = eraser();
    const QList<CZMRegister*> wired = erase.WiredRegisters();
    forgetItems();
    m_pScene->clear();
    erase.DeleteSelection(linkPins, wired);
    UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
    UpdateSelectedInfo(m_DiagramGUID, false);
    m_pDiagram->SetModified();
    return true;
}

void ZMDiagramWidget::DeleteAllBreakpoints()
{
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    ZM_ASSERT(list != nullptr);
    if (list->GetCount() == 0)
        return;
    RecordDiagramChange(QCoreApplication::translate("ZMDiagramWidget", "Delete All Breakpoints"),
                        [&] {
                            forgetItems();
                            m_pScene->clear();
                            eraser().DeleteAllBreakpoints();
                            RecalcDiagram(qzm::rfNone, true);
                            UpdateSelectedInfo(m_DiagramGUID, false);
                            m_pDiagram->SetModified();
                            return true;
                        });
}

void ZMDiagramWidget::DoDeleteAllBookmarks()
{
    CZMBookmarksList* list = m_pDiagram->GetBookmarksList();
    ZM_ASSERT(list != nullptr);
    if (list->GetCount() == 0)
        return;
    RecordDiagramChange(QCoreApplication::translate("ZMDiagramWidget", "Delete All Bookmarks"),
                        [&] {
                            eraser().DeleteAllBookmarks(m_pScene);
                            m_Layout.ForgetBookmarks();
                            return true;
                        });
}
