#pragma once

// The view of a variables panel (the screen's and the programs' alike): it passes the pointer's
// presses, double clicks and context-menu requests on to its panel after the scene had them, so
// the panel can select, edit and offer its menu over rows and empty space.
//
// Thread: the GUI thread.

#include "zm_common/values/zm_direction.h"

#include <QColor>
#include <QGraphicsView>

class QContextMenuEvent;
class QPainter;
class QPixmap;
class QRectF;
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

// The pictures of a variable row: its direction, and whether it has incoming or outgoing links.
enum class RowPicture
{
    Input,
    Output,
    InputOutput,
    LinkIn,
    LinkOut
};
// Loaded once per process; drawn in their stead when the program's resources lack them.
const QPixmap& Picture(RowPicture picture);
// The direction picture of a variable of that direction.
const QPixmap& DirectionPicture(CZMDirection direction);

// A row's colours, from the development environment's colour settings: the outline is the
// panel's background, fill and text those of a row or of a selected row.
struct RowColours
{
    QColor outline;
    QColor fill;
    QColor text;
};
RowColours Colours(bool selected);

// Draws icon at the left edge of rest, centred in it from top to bottom, and moves rest past it
// (with a gap of 5); the icon's rectangle, or an empty one when rest has no room left.
QRectF PlaceIcon(QPainter* painter, const QPixmap& icon, QRectF& rest);

} // namespace zm_variables_panel
