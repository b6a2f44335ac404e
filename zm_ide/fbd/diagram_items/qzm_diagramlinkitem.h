#pragma once

// One horizontal or vertical piece of a drawn link of an FBD diagram. The pieces of one link are
// chained, so that the link is highlighted and explained as one thing: a block-to-block link
// highlights its whole chain when one piece is selected; a register link passes the selection on
// to its register's item, whose selection highlights the chain.
//
// Ownership: the scene owns the pieces; the pins, register and host are not owned.
// Thread: GUI thread. Errors: none (a diagonal piece is drawn as given).

#include "zm_common/values/zm_types.h"
#include "fbd/model/qzm_fs_element_views.h"

#include <QGraphicsItem>
#include <QLineF>

#include <tuple>

class CZMEntry;
class CZMRegister;
class IZMDiagramHost;

enum ZMDrawLinkType : Zm::uint32_t
{
    InToRegisterIn = 0,
    OutToRegisterOut = 1,
    InToOut = 2
};

// The kind of link, the pin at its block end, the other pin (block to block), the register.
using ZMDiagramLinkParams =
    std::tuple<ZMDrawLinkType, CZMEntry*, CZMEntry*, CZMRegister*, IZMDiagramHost*>;

class ZMDiagramLinkItem : public QGraphicsItem, public IZMDiagramLinkItem
{
public:
    // The caller chains forward with setNextLine on the previous piece.
    ZMDiagramLinkItem(IZMDiagramHost* diagram, QLineF&& line, ZMDiagramLinkItem* previous,
                      bool startJunction, bool endJunction, ZMDiagramLinkParams&& params,
                      const QString& DiagramGUID);
    // The register's item forgets a piece that goes before the next layout pass.
    ~ZMDiagramLinkItem() override;

    ZMDiagramLinkItem* getPrevLine() const { return m_pPrevious; }
    ZMDiagramLinkItem* getNextLine() const { return m_pNext; }
    void setNextLine(ZMDiagramLinkItem* next) { m_pNext = next; }
    ZMDiagramLinkItem* getFirstLine();
    QList<ZMDiagramLinkItem*> getChain();
    QList<IZMDiagramLinkItem*> getAllLines() override;
    ZMDiagramLinkParams& GetParams() { return m_Params; }
    bool isHighlighted() const { return m_bHighlighted; }
    bool hasStartJunction() const { return m_bStartJunction; }
    bool hasEndJunction() const { return m_bEndJunction; }

    // Highlight this piece and walk on: backwards to the first piece, forwards to the last.
    void setSelected(bool backward);
    void setUnselected(bool backward);
    void selectAll(bool select);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    QString getToolTipStr() const;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    bool recalcMode() const;
    void highlight(bool on);
    QGraphicsItem* registerItem() const;

    QLineF m_Line;
    ZMDiagramLinkItem* m_pPrevious;
    ZMDiagramLinkItem* m_pNext = nullptr;
    bool m_bHighlighted = false;
    bool m_bStartJunction;
    bool m_bEndJunction;
    ZMDiagramLinkParams m_Params;
    QString m_DiagramGUID;
    IZMDiagramHost* m_pDiagram;
};
