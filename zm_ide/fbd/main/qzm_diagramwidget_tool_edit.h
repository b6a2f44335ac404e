#pragma once

// The decisions of editing the diagram by double click and drop, apart from the pop-ups and
// dialogs they open (qzm_diagramwidget_mouse_edit.cpp, qzm_diagramwidget_mouse_fire.cpp): which
// editor a pin's double click opens, which pin takes a dropped variable, the cell of a bound
// variable's register, the corner a pin's pop-up takes, and what a fire-alarm block keeps of its
// device dialog.

#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_cells.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <initializer_list>

namespace zm_diagram_edit {

// What a double click on a pin opens.
enum class PinEditor
{
    None,
    Choice, // a menu offers a variable or a constant
    Variable,
    Constant
};
PinEditor EditorFor(CZMDirection side, CZMLinkType link);

// A variable dropped on a pin binds it, unless the pin is linked to another block.
bool TakesDroppedVariable(CZMLinkType link);

// The cell of the register that binds a variable to a pin of the block in (blockColumn,
// blockRow): the column beside the block on the pin's side, in the block's row when that cell is
// free, else the nearest free row below, else above. False when the column lies off the grid or
// holds no free cell.
bool RegisterCell(const IZMDiagramCells& cells, CZMDirection side, Zm::int32_t blockColumn,
                  Zm::int32_t blockRow, Zm::int32_t& column, Zm::int32_t& row);

// The corners of a pin's pop-up: 0 up-left of the pin, 1 up-right, 2 down-left, 3 down-right.
QRect PopupRect(int corner, QPoint pin, QSize size);
// The first corner of order whose pop-up lies inside area; -1 when none does.
int PopupCorner(const QRect& area, QPoint pin, QSize size, std::initializer_list<int> order);

// Writes what a fire-alarm block's accepted device dialog chose into its record: the ids, and
// the notifier number (a rebound block keeps its own when the dialog gives none).
void ApplyDeviceChoice(Zm::CZMFBDSettings& record, const QStringList& ids, int notifierNumber,
                       bool rebinding);

} // namespace zm_diagram_edit
