#pragma once

// The item of a register of an FBD diagram: a body with pointed ends carrying the variable's
// name, one link connector at each end, and a tool tip with the variable's name, dimension,
// direction and initial value. Only registers bound to driver tags (the kind every register of
// a diagram is) are drawn; another kind draws its outline only.
//
// Ownership: the register and the view are not owned. Thread: GUI thread. Errors: none.

#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"

class CZMRegister;
class ZMDiagramLinkItem;
class IDiagramGrid;

class ZMDiagramRegisterItem : public ZMRegAndFBDGraphicsItem
{
public:
    ZMDiagramRegisterItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid, CZMRegister* reg,
                          const double& L, const double& R, const double& W, const double& H,
                          const double& w, const double& h, const GraphicsItemDrawState& state);

    QRectF boundingRect() const override { return m_BoundingRect; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    CZMRegister* GetRegister() const { return m_pRegister; }
    QRectF GetBodyRect() const { return m_BodyRect; }
    double GetLeftConstantWidth() const { return m_LeftConstantWidth; }
    bool isOff() const { return false; }
    IZMDiagramElement* getDiagramElement() override;
    // The connectors' centres; without atConnector moved 15 towards the body.
    QPointF GetCLeftLinkPoint(bool atConnector) const;
    QPointF GetCRightLinkPoint(bool atConnector) const;
    QString getToolTipStr() const;
    // The last link piece drawn to the register; its chain follows the register's selection.
    void SetLinkItem(ZMDiagramLinkItem* item) { m_pLinkItem = item; }
    ZMDiagramLinkItem* GetLinkItem() const { return m_pLinkItem; }

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QPainterPath computeShape() const;
    IZMDiagramHost* host() const override;
    bool faded() const;

    IDiagramGrid* m_pGrid;
    CZMRegister* m_pRegister;
    QRectF m_BoundingRect;
    QRectF m_BodyRect;
    double m_LeftConstantWidth;
    ZMDiagramLinkItem* m_pLinkItem = nullptr;
    mutable QList<QRectF> m_ConnectorRects;
    // What a left press on the body began (a move with Ctrl, a drag to be told about without),
    // decided at the press: by the first move the item sees the hand may be off the body.
    bool m_bMovePending = false;
    bool m_bPlainPending = false;
    QPointF m_PressScenePos;
};
