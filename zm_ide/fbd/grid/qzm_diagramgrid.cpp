/*
 * Keeps a row of cells laid end to end for each axis and answers where things stand in them.
 * Reset() lays the cells out; the growing setters and lane counters then change one part of a
 * cell's width and call recompute(), which shifts the later cells and refreshes m_CellsVector, the
 * start and width pairs that hit testing reads. Lanes need an order: count them all, call
 * ResetCurCounts(), then read side positions and decrement in turn. Both axes share this code, so
 * a width on the Y axis is a height.
 */
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QPoint>

ZMDiagramGrid::ZMDiagramGrid(QObject* parent) : QObject(parent)
{
    Reset();
}

void ZMDiagramGrid::Reset()
{
    Reset(m_Origin);
}

void ZMDiagramGrid::Reset(const QPointF& p)
{
    const double size =
        double(zm_ide::Settings::instance()->m_ProgramSettings.GetFBDMinimumCellSize());
    const double origin[2] = {p.x(), p.y()};
    for (std::size_t axis : {CELL_X, CELL_Y}) {
        m_CellsVector[axis].clear();
        m_CellsVector[axis].shrink_to_fit();
        m_CellsVector[axis].reserve(MAX_CELLS);
        double running = origin[axis];
        for (Cell& c : m_Cells[axis]) {
            c = Cell{};
            c.size = size;
            c.start = running;
            // The bare size serves as the full width here, since a fresh Cell has no other parts
            // to add.
            m_CellsVector[axis].push_back({running, size});
            running += size;
        }
    }
    emit OnGridChanged();
}

ZMDiagramGrid::Cell& ZMDiagramGrid::cell(std::size_t axis, std::size_t i)
{
    ZM_ASSERT(i < MAX_CELLS);
    return m_Cells[axis][i];
}

const CellVectorItem& ZMDiagramGrid::vectorItem(std::size_t axis, std::size_t i) const
{
    ZM_ASSERT(i < MAX_CELLS);
    ZM_ASSERT(m_CellsVector[axis].size() == MAX_CELLS);
    return m_CellsVector[axis][i];
}

double ZMDiagramGrid::fullWidth(std::size_t axis, std::size_t i)
{
    // Each lane adds 8: size 100 with two left lanes, one right lane and nothing else gives 124. A
    // new width field in Cell must be added here too, or the next cell would start inside this
    // one.
    const Cell& c = cell(axis, i);
    return c.size + kLanePitch * double(c.leftCount) + kLanePitch * double(c.rightCount) +
           c.leftMargin + c.rightMargin + c.leftIcons + c.rightIcons + c.leftConstant +
           c.rightConstant + c.leftHeader + c.rightHeader + c.leftElementMargin +
           c.rightElementMargin;
}

double ZMDiagramGrid::leftHeader(std::size_t axis, std::size_t i)
{
    const Cell& c = cell(axis, i);
    return c.start + c.leftMargin;
}

double ZMDiagramGrid::leftIconArea(std::size_t axis, std::size_t i)
{
    const Cell& c = cell(axis, i);
    return c.start + c.leftMargin + c.leftHeader;
}

double ZMDiagramGrid::elementOrigin(std::size_t axis, std::size_t i)
{
    // Uses the counted lanes, not the current ones, so an element's origin stays put while lanes
    // are handed out.
    const Cell& c = cell(axis, i);
    return c.start + kLanePitch * double(c.leftCount) + c.leftMargin + c.leftIcons + c.leftHeader +
           c.leftElementMargin;
}

double ZMDiagramGrid::leftSide(std::size_t axis, std::size_t i)
{
    // With three left lanes and no other widths the position is start + 24, then 16 and 8 after
    // each decrement, so lanes are used from the element outwards.
    const Cell& c = cell(axis, i);
    return c.start + c.leftMargin + c.leftHeader + c.leftIcons +
           kLanePitch * double(c.curLeftCount);
}

double ZMDiagramGrid::rightSide(std::size_t axis, std::size_t i)
{
    // Measured back from the cell's far edge, so a decrement moves the position right, again away
    // from the element.
    const Cell& c = cell(axis, i);
    return c.start + fullWidth(axis, i) - c.rightMargin - c.rightHeader - c.rightIcons -
           kLanePitch * double(c.curRightCount);
}

double ZMDiagramGrid::total(std::size_t axis)
{
    double sum = 0;
    for (std::size_t i = 0; i < MAX_CELLS; ++i)
        sum += fullWidth(axis, i);
    return sum;
}

double ZMDiagramGrid::constant(std::size_t axis, std::size_t i, bool left) const
{
    if (i >= MAX_CELLS)
        return 0;
    const Cell& c = m_Cells[axis][i];
    return left ? c.leftConstant : c.rightConstant;
}

std::size_t ZMDiagramGrid::indexOf(std::size_t axis, qreal x, bool* inside) const
{
    if (inside)
        *inside = false;
    if (m_CellsVector[axis].size() != MAX_CELLS)
        return 0;
    for (std::size_t i = 0; i < MAX_CELLS; ++i) {
        const CellVectorItem& item = m_CellsVector[axis][i];
        // With cell 0 starting at 5 and 100 wide, 105 is still in cell 0 and 105.5 is in cell 1,
        // while 5 itself is in no cell.
        if (item.left < x && x <= item.left + item.width) {
            if (inside)
                *inside = true;
            return i;
        }
    }
    return 0;
}

QPoint ZMDiagramGrid::GetIndexXY(QPointF* p, bool* inside) const
{
    // A miss on one axis leaves 0 there while the other index may be right, so the point means a
    // cell only when inside is true. p must not be null.
    bool inX = false, inY = false;
    const QPoint result(int(GetIndexX(p->x(), &inX)), int(GetIndexY(p->y(), &inY)));
    if (inside)
        *inside = inX && inY;
    return result;
}

QRectF ZMDiagramGrid::GetCellRect(std::size_t ix, std::size_t iy)
{
    return {GetX(ix), GetY(iy), GetWidthFromVectorX(ix), GetWidthFromVectorY(iy)};
}

QRectF ZMDiagramGrid::GetSceneRect()
{
    // With the origin at 5, the border of 10 leaves 5 free on each side of the diagram.
    return {0, 0, GetWidth() + kSceneBorder, GetHeight() + kSceneBorder};
}

QRectF ZMDiagramGrid::GetDiagramRect()
{
    return {m_Origin.x(), m_Origin.y(), GetWidth(), GetHeight()};
}

void ZMDiagramGrid::grow(std::size_t axis, std::size_t i, double Cell::*field, double w)
{
    Cell& c = cell(axis, i);
    // The negated test also refuses NaN. Keeping the largest value makes the result independent of
    // the order in which elements state their needs.
    if (!(w > c.*field))
        return;
    c.*field = w;
    recompute(axis);
}

void ZMDiagramGrid::growConstant(std::size_t axis, std::size_t i, bool left, double w)
{
    // Tested here because grow() reaches cell(), which asserts on such an index.
    if (i >= MAX_CELLS)
        return;
    grow(axis, i, left ? &Cell::leftConstant : &Cell::rightConstant, w);
}

qreal ZMDiagramGrid::growSize(std::size_t axis, std::size_t i, double size)
{
    grow(axis, i, &Cell::size, size);
    // May exceed the request: a cell already 180 wide, asked for 160, returns 180.
    return cell(axis, i).size;
}

qreal ZMDiagramGrid::SetFBDCellWidthX(std::size_t i, double w)
{
    return growSize(CELL_X, i, w + kBlockAllowance);
}

qreal ZMDiagramGrid::SetFBDCellHeightY(std::size_t i, double h)
{
    return growSize(CELL_Y, i, h);
}

qreal ZMDiagramGrid::SetGroupCellWidthX(std::size_t i, double w)
{
    return growSize(CELL_X, i, w);
}

qreal ZMDiagramGrid::SetGroupCellWidthY(std::size_t i, double h)
{
    return growSize(CELL_Y, i, h);
}

QRectF ZMDiagramGrid::GetFBDBoundingRect(std::size_t ix, std::size_t iy, double w, double h)
{
    const Cell& x = cell(CELL_X, ix);
    const Cell& y = cell(CELL_Y, iy);
    return {x.start + kLanePitch * double(x.leftCount) + x.leftMargin + x.leftIcons,
            y.start + kLanePitch * double(y.leftCount) + y.leftMargin + y.leftIcons + y.leftHeader,
            w + x.leftConstant + kBlockAllowance, h};
}

QRectF ZMDiagramGrid::GetGroupBoundingRect(std::size_t ix, std::size_t iy, double w, double h,
                                           bool withLeftConstant, bool withRightConstant)
{
    double width = w + kGroupAllowance;
    if (withLeftConstant)
        width += cell(CELL_X, ix).leftConstant;
    if (withRightConstant)
        width += cell(CELL_X, ix).rightConstant;
    return {GetFBDX(ix), GetFBDY(iy), width, h};
}

void ZMDiagramGrid::incCount(std::size_t axis, std::size_t i, bool left, bool right)
{
    if (i >= MAX_CELLS)
        return;
    Cell& c = m_Cells[axis][i];
    if (left)
        ++c.leftCount;
    if (right)
        ++c.rightCount;
    // The new lane widens the cell, so later cells move at once; the current counts stay as they
    // were until ResetCurCounts().
    recompute(axis);
}

void ZMDiagramGrid::ResetCurCounts()
{
    for (auto& axis : m_Cells)
        for (Cell& c : axis) {
            c.curLeftCount = c.leftCount;
            c.curRightCount = c.rightCount;
        }
}

void ZMDiagramGrid::decCurrent(std::size_t axis, std::size_t i, bool left)
{
    if (i >= MAX_CELLS)
        return;
    unsigned long long& count =
        left ? m_Cells[axis][i].curLeftCount : m_Cells[axis][i].curRightCount;
    // The counts are unsigned, so a decrement at 0 would wrap to a huge offset. No recompute is
    // needed, as fullWidth() does not use the current counts.
    if (count > 0)
        --count;
}

void ZMDiagramGrid::recompute(std::size_t axis)
{
    double running = axis == CELL_X ? m_Origin.x() : m_Origin.y();
    for (std::size_t i = 0; i < MAX_CELLS; ++i) {
        Cell& c = m_Cells[axis][i];
        // Growing cell 3 leaves starts 0 to 3 equal and moves 4 to 199, so the signal goes out 196
        // times in one call, each time before that cell's own pair is stored.
        if (c.start != running) {
            c.start = running;
            emit OnGridChanged();
        }
        const double width = fullWidth(axis, i);
        ZM_ASSERT(m_CellsVector[axis].size() == MAX_CELLS);
        m_CellsVector[axis][i] = {running, width};
        running += width;
    }
}
