#pragma once

// What the diagram widget's mouse gestures share: their cursors, made once from the editor's
// resource pictures, and the cell under a scene point.

#include "zm_ide/fbd/grid/qzm_diagramgrid.h"

#include <QCursor>
#include <QPixmap>

namespace zm_diagram_mouse {

inline const QCursor& ForbiddenCursor()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/disable_cursor.png")), 8, 6);
    return cursor;
}

// The forbidden picture held at its centre: placing a breakpoint shows it over the application,
// placing a block over the view, until the mouse first moves.
inline const QCursor& ForbiddenCentredCursor()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/disable_cursor.png")));
    return cursor;
}

inline const QCursor& PlusCursor()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/plus_cursor.png")), 8, 6);
    return cursor;
}

inline const QCursor& HandCursor()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/hand.png")), 15, 4);
    return cursor;
}

inline const QCursor& ArrowCursor()
{
    static const QCursor cursor(Qt::ArrowCursor);
    return cursor;
}

// The cell holding p; false outside the grid.
inline bool CellAt(ZMDiagramGrid* grid, QPointF p, Zm::int32_t& column, Zm::int32_t& row)
{
    bool inX = false, inY = false;
    const std::size_t x = grid->GetIndexX(p.x(), &inX);
    const std::size_t y = grid->GetIndexY(p.y(), &inY);
    column = Zm::int32_t(x);
    row = Zm::int32_t(y);
    return inX && inY;
}

} // namespace zm_diagram_mouse
