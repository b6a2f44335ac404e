/*
 * Gives diagram items their shared behaviour: stacking height by draw state, the right click that
 * selects before asking the view for a menu, and hover handling that stands aside while blocks are
 * being renumbered. The picks of that renumbering sit in a lock-guarded holder as one current
 * element plus a list of earlier ones.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QPixmap>

#include <mutex>

ZMDiagramBaseGraphicsItem::ZMDiagramBaseGraphicsItem(IZMDiagramGraphicsView* view,
                                                     const GraphicsItemDrawState& state)
    : QGraphicsItem(nullptr), m_pView(view), m_DrawState(state.state)
{
    // Items being added or moved lie above sibling items left at height 0.
    setZValue(state.state != kItemOnDiagram ? 0.2 : 0.0);
}

const QCursor& ZMDiagramBaseGraphicsItem::HandCursor()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/hand_pointing.png")), 10, 4);
    return cursor;
}

QString ZMDiagramBaseGraphicsItem::viewGUID() const
{
    return m_pView ? m_pView->GetDiagramGUID() : QString();
}

void ZMDiagramBaseGraphicsItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!OnDiagram() || !m_pView) {
        QGraphicsItem::contextMenuEvent(event);
        return;
    }
    // A right click on an item already selected keeps the whole selection; otherwise the others
    // are cleared first, as clearing afterwards would drop this item too.
    if (!isSelected()) {
        m_pView->unselectAllElements();
        setSelected(true);
    }
    m_pView->wantContextMenu(this, event->screenPos(), event->scenePos());
}

template class ZMLazySingleton<ZMRegAndFBDRecalcBoxHolder>;

void ZMRegAndFBDRecalcBoxHolder::AddItem(IZMDiagramElement* e)
{
    std::unique_lock lock(m_Lock);
    if (e == m_pCurrent)
        return;
    // Picking A, B, A leaves A current and the list as A, B, so the current element can also be in
    // the list. Picking C next does not append A again.
    if (m_pCurrent && !m_List.contains(m_pCurrent))
        m_List.append(m_pCurrent);
    m_pCurrent = e;
}

bool ZMRegAndFBDRecalcBoxHolder::IsCurrent(IZMDiagramElement* e) const
{
    std::shared_lock lock(m_Lock);
    return e == m_pCurrent;
}

bool ZMRegAndFBDRecalcBoxHolder::IsInList(IZMDiagramElement* e) const
{
    std::shared_lock lock(m_Lock);
    return m_List.contains(e);
}

void ZMRegAndFBDRecalcBoxHolder::Clear()
{
    std::unique_lock lock(m_Lock);
    m_List.clear();
    m_pCurrent = nullptr;
}

bool ZMRegAndFBDGraphicsItem::recalcMode() const
{
    IZMDiagramHost* diagramHost = host();
    return diagramHost && diagramHost->GetDiagramMode() == zmfdmRecalcIndexes;
}

void ZMRegAndFBDGraphicsItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    setToolTip(QString());
    // Drops a press left over from an earlier visit of the mouse.
    m_bPressed = false;
    QGraphicsItem::hoverEnterEvent(event);
}

void ZMRegAndFBDGraphicsItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    setToolTip(QString());
    m_bPressed = false;
    QGraphicsItem::hoverLeaveEvent(event);
}
