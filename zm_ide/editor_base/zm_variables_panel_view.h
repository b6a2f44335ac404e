#pragma once

// The view of a variables panel (the screen's and the programs' alike): it passes the pointer's
// presses, double clicks and context-menu requests on to its panel after the scene had them, so
// the panel can select, edit and offer its menu over rows and empty space.
//
// Thread: the GUI thread.

#include <QGraphicsView>

class QContextMenuEvent;
class QMouseEvent;
class QToolButton;
class QWidget;

class ZMVariablesPanelView : public QGraphicsView
{
    Q_OBJECT

public:
    using QGraphicsView::QGraphicsView;

signals:
    void onMousePressEvent(QMouseEvent* event);
    void onMouseDoubleClickEvent(QMouseEvent* event);
    void onContextMenuEvent(QContextMenuEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

namespace zm_variables_panel {

// One of a panel's flat tool buttons (Add, Delete, Edit ...), with its icon and object name.
QToolButton* ToolButton(QWidget* parent, const char* icon, const char* name);

} // namespace zm_variables_panel
