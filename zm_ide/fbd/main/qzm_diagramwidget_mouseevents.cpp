// The diagram widget's mouse modes: the view's mouse signals are dispatched by the current mode
// to the gesture that owns it (placing, moving, linking, pasting), and every gesture ends
// through doPressEscape, whose last step here drops the gesture's ghosts, rubber band, mouse
// grab and cursors. The gestures themselves live in qzm_diagramwidget_mouse_*.cpp.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"

#include <QApplication>
#include <QGraphicsLineItem>

void ZMDiagramWidget::doMouseWheelEvent(QPointF, QRectF, bool)
{
    ReleaseEntryConstantDialog();
    ReleaseEntryVariableDialog();
}

void ZMDiagramWidget::doMousePressEvent(Qt::MouseButton, QPointF, QRectF, bool)
{
    ReleaseEntryConstantDialog();
    ReleaseEntryVariableDialog();
}

void ZMDiagramWidget::doMouseMoveEvent(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect,
                                       bool Control)
{
    if (m_EditMode == None)
        return;
    if (m_bFirstMove) {
        RestoreOverrideCursor();
        m_pView->viewport()->grabMouse();
        m_bFirstMove = false;
    }
    switch (m_EditMode) {
    case AddingElement:
        doAddingElement(buttons, mpos, mrect);
        break;
    case MovingElements:
        if (Control)
            doMovingElements(buttons, mpos, mrect);
        else
            doPressEscape();
        break;
    case CreatingLink:
        if (Control)
            doCreatingLink(buttons, mrect);
        else
            doPressEscape();
        break;
    case PastingElements:
        doPastingElements(buttons, mpos, mrect);
        break;
    default:
        break;
    }
}

void ZMDiagramWidget::doMouseReleaseEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                                          bool Control)
{
    switch (m_EditMode) {
    case AddingElement:
        EndAddElement(button, mpos, mrect);
        break;
    case MovingElements:
        if (Control)
            endMovingElements(button, mpos, mrect);
        else
            doPressEscape();
        break;
    case CreatingLink:
        if (Control && endCreateLink(button, mrect)) {
            doPressEscape();
            RecalcDiagram(qzm::rfNone, true);
        } else {
            doPressEscape();
        }
        break;
    case PastingElements:
        endPastingElements(button, mpos, mrect);
        break;
    default:
        break;
    }
}

void ZMDiagramWidget::cancelMouseGestures()
{
    if (m_AddSettings.graphicsItem) {
        m_pScene->removeItem(m_AddSettings.graphicsItem);
        delete m_AddSettings.graphicsItem;
    }
    if (m_AddSettings.element)
        m_AddSettings.element->Release();
    m_AddSettings.graphicsItem = nullptr;
    m_AddSettings.element = nullptr;
    m_AddSettings.marginX = m_AddSettings.marginY = 0;
    m_AddSettings.offsetX = m_AddSettings.offsetY = 0;
    m_AddSettings.outside = true;
    clearMoveSettings();
    clearLinkSettings();
    // Escape leaves the ordering of recalculation, never a simulation: the program editor ends
    // that, and editing must stay locked while it runs.
    if (m_pDiagram->GetDiagramMode() != zmfdmDebug)
        m_pDiagram->SetDiagramMode(zmfdmEdit);
    // The item that took the press of a gesture never saw its release (the view was not
    // interactive): it would keep the scene's mouse and swallow the next gesture.
    if (QGraphicsItem* grabber = m_pScene->mouseGrabberItem())
        grabber->ungrabMouse();
    QWidget* viewport = m_pView->viewport();
    if (QWidget::mouseGrabber() == viewport)
        viewport->releaseMouse();
    if (QWidget::keyboardGrabber() == viewport)
        viewport->releaseKeyboard();
    RestoreOverrideCursor();
    viewport->setCursor(zm_diagram_mouse::HandCursor());
}

void ZMDiagramWidget::clearMoveSettings()
{
    const auto drop = [this](QGraphicsItem* ghost) {
        if (!ghost)
            return;
        if (auto* item = dynamic_cast<ZMDiagramBaseGraphicsItem*>(ghost)) {
            IZMDiagramElement* element = item->getDiagramElement();
            m_pScene->removeItem(ghost);
            delete ghost;
            if (element)
                element->Release();
        } else {
            delete ghost;
        }
    };
    drop(m_MoveSettings.cloneBase);
    for (QGraphicsItem* ghost : m_MoveSettings.clones)
        drop(ghost);
    m_MoveSettings = moveSettings();
}

void ZMDiagramWidget::clearLinkSettings()
{
    delete m_LinkSettings.lineItem;
    m_LinkSettings = linkSettings();
}

void ZMDiagramWidget::SetOverrideCursor(const QCursor& cursor)
{
    if (m_OverrideCursorCount < 0)
        m_OverrideCursorCount = 0;
    QApplication::setOverrideCursor(cursor);
    ++m_OverrideCursorCount;
}

void ZMDiagramWidget::RestoreOverrideCursor()
{
    if (m_OverrideCursorCount <= 0)
        return;
    --m_OverrideCursorCount;
    if (m_OverrideCursorCount == 0)
        QApplication::restoreOverrideCursor();
}

void ZMDiagramWidget::EnsureVisible(const QRectF& rect, int xmargin, int ymargin)
{
    m_pView->ensureVisible(rect, xmargin, ymargin);
}

void ZMDiagramWidget::setViewportCursor(const QCursor& cursor)
{
    QWidget* viewport = m_pView->viewport();
    const QCursor current = viewport->cursor();
    if (current.shape() == cursor.shape() &&
        (cursor.shape() != Qt::BitmapCursor ||
         current.pixmap().cacheKey() == cursor.pixmap().cacheKey()))
        return;
    viewport->setCursor(cursor);
}

QRectF ZMDiagramWidget::visibleSceneRect() const
{
    const QWidget* viewport = m_pView->viewport();
    return QRectF(m_pView->mapToScene(QPoint(0, 0)),
                  m_pView->mapToScene(QPoint(viewport->width() - 1, viewport->height() - 1)));
}

QPointF ZMDiagramWidget::cursorScenePos() const
{
    return m_pView->mapToScene(m_pView->viewport()->mapFromGlobal(QCursor::pos()));
}
