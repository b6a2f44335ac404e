#pragma once

// The one rule of every palette and tree drag of the development environment: a drag carries the
// row the left button pressed, and begins once the mouse has gone the application's start-drag
// distance from the press. By the first move a view sees, a quick hand is rows further on, and a
// hand that shakes a little makes no drag.
//
// Ownership: a value member of the view; the row is held as a persistent index.
// Thread: GUI thread only. Errors: none reported.

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointF>

class QMouseEvent;

class ZMPressedRowDrag
{
public:
    // A left press notes row (may be invalid) and where it was; any other press forgets it.
    void Press(const QMouseEvent* event, const QModelIndex& row);
    // The row pressed, handed out once, when this move holds only the left button and has gone
    // the start-drag distance; an invalid index before that, or with no row pressed.
    QModelIndex Take(const QMouseEvent* event);
    // Whether a pressed row still waits for its drag.
    bool Pending() const { return m_Row.isValid(); }
    // The row pressed while it waits; invalid once taken or forgotten.
    QModelIndex Pressed() const { return m_Row; }
    void Forget() { m_Row = QPersistentModelIndex(); }

private:
    QPointF m_From; // on the screen, so that a view's scrolling does not move it
    QPersistentModelIndex m_Row;
};
