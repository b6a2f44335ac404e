/*
 * Passes mouse and context menu events to QGraphicsView first and then emits them as signals, so
 * directly connected listeners run after the scene's own handling.
 */
#include "zm_ide/editors/zm_variables_panel_view.h"

void ZMVariablesPanelView::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    emit onMousePressEvent(event);
}

void ZMVariablesPanelView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
    emit onMouseDoubleClickEvent(event);
}

void ZMVariablesPanelView::contextMenuEvent(QContextMenuEvent* event)
{
    QGraphicsView::contextMenuEvent(event);
    emit onContextMenuEvent(event);
}
