/*
 * Answers the questions of pin editing and variable drop from the arguments alone. Nothing is kept
 * between calls, and RegisterCell only reads the cell tables.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_edit.h"

namespace zm_diagram_edit {

namespace {

// The grid's last column and row.
constexpr Zm::int32_t kLastCell = 199;

} // namespace

PinEditor EditorFor(CZMDirection side, CZMLinkType link)
{
    if (side == tdOUT)
        return PinEditor::Variable;
    switch (link) {
    case CZMLinkType::NoLink:
        return PinEditor::Choice;
    case CZMLinkType::RegisterIn:
    case CZMLinkType::RegisterOut:
        return PinEditor::Variable;
    case CZMLinkType::Constant:
        return PinEditor::Constant;
    default:
        return PinEditor::None;
    }
}

bool TakesDroppedVariable(CZMLinkType link)
{
    return link != CZMLinkType::FBDIn && link != CZMLinkType::FBDOut;
}

bool RegisterCell(const IZMDiagramCells& cells, CZMDirection side, Zm::int32_t blockColumn,
                  Zm::int32_t blockRow, Zm::int32_t& column, Zm::int32_t& row)
{
    // An input of a block in column 0 gives -1 and an output in column 199 gives 200; both are
    // refused, with column already overwritten.
    column = side == tdIN ? blockColumn - 1 : blockColumn + 1;
    if (column < 0 || column > kLastCell)
        return false;
    const auto freeCell = [&](Zm::int32_t y) {
        return !cells.BlockAt(column, y) && !cells.RegisterAt(column, y);
    };
    // -1 means no row found yet, and both loops stop once it is replaced. With the block in row 5
    // and cells 5 and 6 taken, row 7 is chosen; row 4 is tried only when 5 to 199 are full.
    row = -1;
    if (freeCell(blockRow))
        row = blockRow;
    for (Zm::int32_t y = blockRow + 1; row < 0 && y <= kLastCell; ++y)
        if (freeCell(y))
            row = y;
    for (Zm::int32_t y = blockRow - 1; row < 0 && y >= 0; --y)
        if (freeCell(y))
            row = y;
    return row >= 0;
}

QRect PopupRect(int corner, QPoint pin, QSize size)
{
    // For a pin at (100, 50) and a size of 40 by 20, corner 0 starts at (60, 30) and corner 3 at
    // (100, 50).
    const int x = (corner == 0 || corner == 2) ? pin.x() - size.width() : pin.x();
    const int y = (corner == 0 || corner == 1) ? pin.y() - size.height() : pin.y();
    return {x, y, size.width(), size.height()};
}

int PopupCorner(const QRect& area, QPoint pin, QSize size, std::initializer_list<int> order)
{
    for (int corner : order)
        if (area.contains(PopupRect(corner, pin, size)))
            return corner;
    return -1;
}

void ApplyDeviceChoice(Zm::CZMFBDSettings& record, const QStringList& ids, int notifierNumber,
                       bool rebinding)
{
    record.special_id = ids;
    if (!rebinding || notifierNumber > 0)
        record.notifier_number = notifierNumber;
}

} // namespace zm_diagram_edit
