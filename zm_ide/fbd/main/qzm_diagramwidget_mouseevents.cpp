// The diagram widget's handlers of the view's mouse and item signals. Placing, moving and
// linking elements with the mouse are not built yet: the gestures are received and leave the
// diagram as it is; the double clicks are passed on to the widget's listeners.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

void ZMDiagramWidget::doMouseWheelEvent(QPointF, QRectF, bool) {}

void ZMDiagramWidget::doMousePressEvent(Qt::MouseButton, QPointF, QRectF, bool) {}

void ZMDiagramWidget::doMouseReleaseEvent(Qt::MouseButton, QPointF, QRectF, bool) {}

void ZMDiagramWidget::doMouseMoveEvent(Qt::MouseButtons, QPointF, QRectF, bool) {}

void ZMDiagramWidget::doBeginElementMoveEvent(QGraphicsItem*, Qt::MouseButtons, QPointF, QRectF,
                                              QPointF)
{
}

void ZMDiagramWidget::doBeginFBDLinkMoveEvent(QGraphicsItem*, Qt::MouseButtons, QPointF, QRectF,
                                              CZMDirection, long, long)
{
}

void ZMDiagramWidget::doElementDoubleClick(QGraphicsItem* sender, QPointF mpos)
{
    emit OnElementDoubleClick(this, sender, mpos);
}

void ZMDiagramWidget::doEntryFBDDoubleClick(QGraphicsItem*, QPointF, QRectF, CZMDirection, long,
                                            long)
{
}

void ZMDiagramWidget::doEntryFBDDragClick(QGraphicsItem*, QPointF, QRectF, CZMDirection, long, long,
                                          QString)
{
}

void ZMDiagramWidget::doEntryRegisterDoubleClick(QGraphicsItem*, QPointF, QRectF, CZMLinkType,
                                                 CZMDirection, long)
{
}

void ZMDiagramWidget::doEntryValueDoubleClick(QGraphicsItem* sender,
                                              ZMDiagramValueItemParams& Params)
{
    emit OnEntryValueDoubleClick(this, sender, Params);
}
