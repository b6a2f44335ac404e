#include "zm_ide/editor_base/zm_variables_panel_view.h"

#include <QIcon>
#include <QToolButton>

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

QToolButton* zm_variables_panel::ToolButton(QWidget* parent, const char* icon, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setAutoRaise(true);
    return button;
}
