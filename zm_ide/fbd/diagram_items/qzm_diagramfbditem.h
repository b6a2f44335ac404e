#pragma once

// The item of a block of an FBD diagram: its body (a rounded rectangle, or an arrow for the
// transition blocks), its pins with their names, the constants bound to its inputs, its title
// and number, and, while the execution order is renumbered, a box with its position. Mouse,
// hover and drag events on the body and the pins become requests to the view; the block and its
// pins give their descriptions as tool tips.
//
// The item reads everything it draws from the block at every shape computation and paint; it is
// replaced, never resized, when the block or the grid changes.
//
// Ownership: the block and the view are not owned. Thread: GUI thread. Errors: none.

#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRectF>

#include <tuple>

class CZMEntry;
class CZMFBD;
class IDiagramGrid;
class QPainter;

// (pin index, side, found)
using ZMEntryAt = std::tuple<long, CZMDirection, bool>;

class ZMDiagramFBDItem : public ZMRegAndFBDGraphicsItem, public IZMFBDLinkPointsItem
{
public:
    static constexpr int kDragRecordSize = 608;

    // W and H the bounding size, w and h the body's, L the room for the constants on the left.
    ZMDiagramFBDItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid, CZMFBD* fbd, const double& W,
                     const double& H, const double& w, const double& h, const double& L,
                     const GraphicsItemDrawState& state);

    QRectF boundingRect() const override { return m_BoundingRect; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    CZMFBD* GetFBD() const { return m_pFBD; }
    bool isOff() const;
    IZMDiagramElement* getDiagramElement() override;
    QRectF GetBodyRect() const { return m_BodyRect; }
    // The pin whose connector holds pos (item coordinates), inputs first.
    ZMEntryAt GetEntryAt(const QPointF& pos) const;
    // The centre of the connector of pin index of that side, item coordinates.
    QPointF GetCLinkPoint(CZMDirection dir, long index) const override;
    QPointF GetItemPos() const override { return pos(); }
    // The connector rectangles of the last shape computation.
    const QList<QRectF>& InConnectors() const { return m_InConnectorRects; }
    const QList<QRectF>& OutConnectors() const { return m_OutConnectorRects; }
    // The text beside constant input index after the last shape computation; empty for an
    // input that holds no constant.
    QString ConstantText(long index) const { return m_ConstantTexts.value(int(index)).first; }
    // The tool tip of the block's pin.
    QString PinToolTip(CZMDirection side, long index) const;

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent*) override {}
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct Rows
    {
        double rowH = 0, step = 0, yIn = 0, yOut = 0;
        long nIn = 0, nOut = 0;
    };
    Rows rows() const;
    // Rebuilds the connector rectangles and constant texts; the outline of the body and pins.
    QPainterPath computeShape() const;
    IZMDiagramHost* host() const override;
    // The connector holding p: (side, index), inputs first; side -1 for none.
    std::pair<int, long> connectorAt(const QPointF& p) const;
    // Why the dragged variable cannot be bound at p (item coordinates); empty when it can, or
    // when the drag carries no variable record at all.
    QString dropRefusal(const QPointF& p) const;
    bool judgeDrag(QGraphicsSceneDragDropEvent* event);
    void paintBody(QPainter* painter, bool triangle);
    void paintRecalcIndexes(QPainter* painter);
    QString blockToolTip() const;

    IDiagramGrid* m_pGrid;
    CZMFBD* m_pFBD;
    QRectF m_BoundingRect;
    QRectF m_BodyRect;
    double m_LeftConstantWidth;
    QRectF m_RecalcBoxRect;
    mutable QList<QRectF> m_InConnectorRects;
    mutable QList<QRectF> m_OutConnectorRects;
    mutable QHash<int, QPair<QString, CZMEntry*>> m_ConstantTexts;
    QString m_DragFormat;
    QByteArray m_DragRecord;
    // What a left press began, decided where the button went down: by the first move the item
    // sees, a quick hand is well away from the pin or the body it pressed.
    enum class Gesture
    {
        None,
        Link,
        Move,
        PlainFromPin,
        PlainFromBody
    };
    Gesture gestureOfPress(const QGraphicsSceneMouseEvent* event);
    void startGesture(Gesture gesture);

    Gesture m_Gesture = Gesture::None;
    int m_iPressSide = -1;
    long m_iPressPin = -1;
    QPointF m_PressScenePos;
};
