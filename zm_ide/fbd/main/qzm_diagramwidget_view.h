#pragma once

// The view of one FBD diagram widget: it paints the diagram's background with its cell grid,
// zooms through the editor's zoom slider, sets the hand cursors, and turns every mouse event and
// every request of an item into a signal for the diagram widget.
//
// Ownership: a child widget of the diagram widget; the host is not owned. Thread: GUI thread.

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"

#include <QGraphicsView>

#include <functional>
#include <vector>

class ZMDiagramGraphicsView : public QGraphicsView, public IZMDiagramGraphicsView
{
    Q_OBJECT

public:
    ZMDiagramGraphicsView(IZMDiagramHost* diagram, const QString& DiagramGUID,
                          QGraphicsScene* scene, QWidget* parent);

    QString GetDiagramGUID() const override { return m_DiagramGUID; }
    void beginElementMove(QGraphicsItem* item, QPointF offset) override;
    void beginFBDLinkMove(QGraphicsItem* item, QPointF pos, CZMDirection direction, long fbdIndex,
                          long entryIndex) override;
    void plainDragFromPin() override { emit OnPlainDragFromPin(); }
    void plainDragFromBody() override { emit OnPlainDragFromBody(); }
    void elementDoubleClick(QGraphicsItem* item, QPointF pos) override;
    void entryFBDDoubleClick(QGraphicsItem* item, QPointF pos, CZMDirection direction,
                             long fbdIndex, long entryIndex) override;
    void entryFBDDragClick(QGraphicsItem* item, QPointF pos, CZMDirection direction, long fbdIndex,
                           long entryIndex, QString name) override;
    void entryRegisterDoubleClick(QGraphicsItem* item, QPointF pos, CZMLinkType linkType,
                                  CZMDirection direction, long groupIndex) override;
    void entryValueDoubleClick(QGraphicsItem* item, ZMDiagramValueItemParams& params) override;
    void wantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos) override;
    void recalcBoxClick(QGraphicsItem* item, QPointF pos) override;
    void unselectAllElements() override;
    bool isDisabled() const override { return !isEnabled(); }

    // The scale factor of the view's transform.
    double getCurrentZoom() const;
    // The scene rectangle inset by 5 on every side: the diagram's own rectangle.
    QRectF diagramRect() const;
    void zoomAt(const QPoint& point, double factor);
    // True while the move that follows a wheel step is reported: it carries the middle button
    // without the button being held.
    bool isReportingWheelStep() const { return m_bReportingWheelStep; }

public slots:
    void zoomIn(QPoint point, int level);
    void zoomOut(QPoint point, int level);
    void zoomAt(double factor);

signals:
    void OnShow();
    void OnHide();
    void OnScrollContents();
    void OnMouseWheelEvent(QPointF mpos, QRectF mrect, bool Control);
    void OnMousePressEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool Control);
    void OnMouseReleaseEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool Control);
    void OnMouseMoveEvent(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect, bool Control);
    void OnBeginElementMoveEvent(QGraphicsItem* sender, Qt::MouseButtons buttons, QPointF mpos,
                                 QRectF mrect, QPointF offset);
    void OnBeginFBDLinkMoveEvent(QGraphicsItem* sender, Qt::MouseButtons buttons, QPointF mpos,
                                 QRectF mrect, CZMDirection Direction, long FBDIndex,
                                 long EntryIndex);
    void OnPlainDragFromPin();
    void OnPlainDragFromBody();
    void OnElementDoubleClick(QGraphicsItem* sender, QPointF mpos);
    void OnEntryFBDDoubleClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                               CZMDirection Direction, long FBDIndex, long EntryIndex);
    void OnEntryFBDDragClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                             CZMDirection Direction, long FBDIndex, long EntryIndex, QString Name);
    void OnEntryRegisterDoubleClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                                    CZMLinkType LinkType, CZMDirection Direction, long GroupIndex);
    void OnEntryValueDoubleClick(QGraphicsItem* sender, ZMDiagramValueItemParams& Params);
    void OnWantContextMenu(QGraphicsItem* sender, QPoint screenPos, QPointF scenePos);
    void OnRecalcBoxClick(QGraphicsItem* sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter* painter, const QRectF& exposed) override;

private:
    QPointF scenePoint(const QPointF& viewportPos) const;
    // Runs what an item's double click asks for once the scene has delivered the event: the
    // action may rebuild the diagram and delete that item, which the scene still uses after its
    // handler returns (it keeps the item as the last to take the mouse). Outside a double
    // click's delivery the action runs at once.
    void afterDoubleClick(std::function<void()> action);
    void drawGridLines(QPainter* painter, const QRectF& D, const QRectF& V, double b);

    QString m_DiagramGUID;
    IZMDiagramHost* m_pDiagram;
    bool m_bDeliveringDoubleClick = false;
    bool m_bReportingWheelStep = false;
    std::vector<std::function<void()>> m_AfterDoubleClick;
};
