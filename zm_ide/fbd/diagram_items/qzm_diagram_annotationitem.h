#pragma once

// The pattern the annotation items of an FBD diagram (header, bookmark, breakpoint, comment)
// share: selectable, hovered, selected as the element is in the view's diagram, the hand cursor
// on the diagram; a Control-drag with the left button selects the item alone and (unless the
// kind never moves) asks the view to move it; a plain double click selects it and hands it to
// the view. Each kind is this template with its element, whether it moves and whether its double
// click waits for the diagram to be editable.
//
// Ownership: the element and the view are not owned. Thread: GUI thread. Errors: none.

#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"

#include "zm_common/process/zm_assert.h"

#include <QGraphicsSceneMouseEvent>

class IDiagramGrid;

template <class Element, bool Moves>
class ZMDiagramAnnotationItem : public ZMDiagramBaseGraphicsItem
{
public:
    ZMDiagramAnnotationItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid, Element* element,
                            const GraphicsItemDrawState& state)
        : ZMDiagramBaseGraphicsItem(view, state), m_pGrid(grid), m_pElement(element)
    {
        setFlag(QGraphicsItem::ItemIsSelectable);
        setAcceptHoverEvents(true);
        if (m_pElement && view && m_pElement->IsSelected(view->GetDiagramGUID()))
            setSelected(true);
        if (OnDiagram())
            setCursor(HandCursor());
    }

    Element* GetElement() const { return m_pElement; }
    IZMDiagramElement* getDiagramElement() override { return m_pElement; }

protected:
    // The element's diagram may be edited.
    bool diagramEditable() const
    {
        IZMDiagramHost* host = m_pElement ? IZMDiagramHost::Of(m_pElement->GetDiagram()) : nullptr;
        return !host || !host->IsOff();
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        if (change == QGraphicsItem::ItemSelectedChange) {
            ZM_ASSERT(m_pElement != nullptr);
            m_pElement->Select(viewGUID(), value.toBool());
        }
        return QGraphicsItem::itemChange(change, value);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override
    {
        const bool ctrlDrag =
            (event->buttons() & Qt::LeftButton) && (event->modifiers() & Qt::ControlModifier);
        if (ctrlDrag && !isSelected() && GetView()) {
            GetView()->unselectAllElements();
            setSelected(true);
        }
        if (Moves && ctrlDrag && isSelected() && diagramEditable() && GetView())
            GetView()->beginElementMove(this, event->scenePos() - pos());
        QGraphicsItem::mouseMoveEvent(event);
    }

    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override
    {
        QGraphicsItem::mouseDoubleClickEvent(event);
        if (event->modifiers() != Qt::NoModifier || !(event->buttons() & Qt::LeftButton) ||
            !GetView())
            return;
        GetView()->unselectAllElements();
        setSelected(true);
        if (Moves && !diagramEditable())
            return;
        GetView()->elementDoubleClick(this, event->scenePos());
    }

    IDiagramGrid* m_pGrid;
    Element* m_pElement;
};
