/*
 * Holds the row of a left press until a move far enough from it starts the drag, which Take grants
 * once per press.
 */
#include "zm_ide/widgets/zm_pressed_row_drag.h"

#include <QApplication>
#include <QMouseEvent>

void ZMPressedRowDrag::Press(const QMouseEvent* event, const QModelIndex& row)
{
    if (event->button() != Qt::LeftButton) {
        Forget();
        return;
    }
    m_From = event->screenPos();
    m_Row = row;
}

QModelIndex ZMPressedRowDrag::Take(const QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton || !m_Row.isValid() ||
        (event->screenPos() - m_From).manhattanLength() < QApplication::startDragDistance())
        return QModelIndex();
    // Copied first, because Forget clears m_Row.
    const QModelIndex row = m_Row;
    Forget();
    return row;
}
