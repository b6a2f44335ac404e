// The counting walk of the link routing: every gap a route will use gets one more lane in the
// grid, both ends of the link one more visible link, and the start pin the route shape that the
// drawing walk follows.

#include "zm_ide/fbd/main/qzm_diagramwidget_links.h"

#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"

using D = CZMLinkDirection;
using A = CZMLinkAlign;

namespace {

// How a route begins, by its start direction: the lane counted in the start column
// (0 none, 1 left, 2 right), the three alignments and the two lane flags.
struct StartRow
{
    // The number picks a grid call in countStart: 1 raises the left count of the start column, 2
    // its right count, 0 neither.
    int counted;
    // The lane the route is in when it leaves the pin, the lane it should take along its first
    // run, and the lane it should end in. DestAlign also picks which counter of a target register
    // goes up.
    A current, src, dest;
    // A set flag means that the route uses the first or last lane of the run it is on. The lane is
    // charged to the grid when that run ends.
    bool first, last;
};

// Short names keep the table rows below readable as columns. On a row, CenterFirst is the gap
// above and CenterLast the gap below; on a column they are the left and right gaps.
constexpr A C0 = A::Center, C1 = A::CenterFirst, C2 = A::CenterLast;

// A plain lookup that touches no state. The fields of each returned row stand in the order of
// StartRow. For example, InToOut going Right gives {1, C1, C1, C2, true, false}: count a lane left
// of the start column, run above the row, end in the last lane.
StartRow countStartRow(ZMDrawLinkType type, D d, bool neighbour)
{
    switch (type) {
    case InToOut:
        switch (d) {
        case D::Top:
        case D::SameCell:
            return {0, C1, C2, C2, true, false};
        case D::Bottom:
            return {0, C1, C1, C2, true, false};
        case D::Right:
        case D::TopRight:
            return {1, C1, C1, C2, true, false};
        case D::BottomRight:
            return {1, C2, C2, C2, false, true};
        case D::Left:
            // The neighbour case matters for Left only. From column 5 to column 4 there is no cell
            // between, so no lane is counted at the start and no flag is set; countColumnEnd then
            // counts the single gap the route needs. From column 5 to column 2 the route leaves
            // through the left gap and runs above the row.
            return neighbour ? StartRow{0, C0, C2, C2, false, false}
                             : StartRow{1, C1, C2, C2, true, false};
        case D::TopLeft:
            return {1, C0, C2, C2, true, false};
        case D::BottomLeft:
            return {1, C0, C2, C2, false, true};
        default:
            break;
        }
        break;
    case InToRegisterIn:
        switch (d) {
        case D::SameCell:
        case D::Top:
        case D::Bottom:
            return {0, C1, C1, C1, true, false};
        case D::Right:
        case D::TopRight:
            return {1, C1, C1, C1, true, false};
        case D::Left:
            return neighbour ? StartRow{0, C0, C1, C2, false, false}
                             : StartRow{1, C1, C2, C2, true, false};
        case D::TopLeft:
            return {1, C1, C2, C2, true, false};
        case D::BottomRight:
            return {1, C2, C2, C1, false, true};
        case D::BottomLeft:
            return {1, C2, C2, C2, false, true};
        default:
            break;
        }
        break;
    case OutToRegisterOut:
        switch (d) {
        case D::SameCell:
        case D::Top:
        case D::Bottom:
            return {0, C2, C2, C2, false, true};
        case D::Right:
        case D::TopRight:
            // Going right, an output pin's link starts on the centre line with no lane at all. It
            // gets one only if countCell meets an occupied cell on the way, and then on the side
            // named by the src column of this row.
            return {0, C0, C1, C1, false, false};
        case D::BottomRight:
            return {0, C0, C2, C1, false, false};
        case D::Left:
        case D::TopLeft:
            return {2, C1, C1, C2, true, false};
        case D::BottomLeft:
            return {2, C2, C2, C2, false, true};
        default:
            break;
        }
        break;
    }
    // Reached by directions that have no row above: nothing is counted and the route stays on the
    // centre line.
    return {0, C0, C0, C0, false, false};
}

} // namespace

ZMDiagramLinkRouter::ZMDiagramLinkRouter(ZMDiagramGrid* grid, const CellMap& blocks,
                                         const CellMap& registers, QGraphicsScene* scene,
                                         IZMDiagramHost* diagram, const QString& diagramGUID)
    : m_pGrid(grid), m_Blocks(blocks), m_Registers(registers), m_pScene(scene), m_pDiagram(diagram),
      m_DiagramGUID(diagramGUID)
{
    // Every lane count goes through the grid, so a router cannot work without one. The counting
    // walk uses neither the scene, the diagram nor the GUID.
    ZM_ASSERT(grid != nullptr);
}

// The direction is that of the target as seen from the start, and rows grow downwards. From (3,4)
// to (5,2) the column is larger and the row smaller, which gives TopRight. Equal cells give
// SameCell.
CZMLinkDirection ZMDiagramLinkRouter::GetZMLinkDirection(const QPoint& from, const QPoint& to)
{
    const auto vertical = [&](D same, D up, D down) {
        return to.y() == from.y() ? same : (to.y() < from.y() ? up : down);
    };
    if (to.x() == from.x())
        return vertical(D::SameCell, D::Top, D::Bottom);
    if (to.x() > from.x())
        return vertical(D::Right, D::TopRight, D::BottomRight);
    return vertical(D::Left, D::TopLeft, D::BottomLeft);
}

QPoint ZMDiagramLinkRouter::cellOf(CZMEntry* pin)
{
    // Words 2 and 3 hold the pin's column and row and must be filled in before the walk. Words 0
    // and 1 are results, written by finishCount.
    const Zm::int64_t* words = pin->GetCalcEntrySettings();
    return QPoint(int(words[2]), int(words[3]));
}

QPoint ZMDiagramLinkRouter::cellOf(CZMRegister* reg)
{
    // Registers use a different layout from pins: 32-bit words, with the column in word 1 and the
    // row in word 2.
    const Zm::int32_t* words = reg->GetCalcRegisterSettings();
    return QPoint(words[1], words[2]);
}

bool ZMDiagramLinkRouter::occupied(long x, long y) const
{
    // Blocks and registers share one key scheme, so a single key serves both tables. Headers and
    // comments are not looked up, so a route does not step aside for them.
    const unsigned long key = ZMCellKey(Zm::int32_t(x), Zm::int32_t(y));
    return m_Blocks.contains(key) || m_Registers.contains(key);
}

bool ZMDiagramLinkRouter::registerAt(long x, long y) const
{
    return m_Registers.contains(ZMCellKey(Zm::int32_t(x), Zm::int32_t(y)));
}

// Fills in both ends before anything is counted. When it returns false no lane or link counter has
// changed, so callers can simply give up. Exactly one of destPin and destReg is expected; a given
// pin takes precedence over a register.
bool ZMDiagramLinkRouter::startWalk(ZMLinkWalk& info, CZMEntry* src, CZMEntry* destPin,
                                    CZMRegister* destReg)
{
    ZM_ASSERT(src != nullptr);
    info.pSrcEntry = src;
    info.pSrcFBD = dynamic_cast<CZMFBD*>(src->GetParentFBD());
    info.pDestEntry = destPin;
    info.pDestRegister = destReg;
    info.pDstFBD = destPin ? dynamic_cast<CZMFBD*>(destPin->GetParentFBD()) : nullptr;
    // A link whose far end went (a damaged program) is left undrawn.
    if (!info.pSrcFBD || (destPin ? !info.pDstFBD : !destReg))
        return false;
    info.ptFrom = cellOf(src);
    info.ptTo = destPin ? cellOf(destPin) : cellOf(destReg);
    return true;
}

// Stores the route shape in the pin the walk started from: the input pin for InToOut and
// InToRegisterIn, the output pin for OutToRegisterOut. The cell in words 2 and 3 must stay as it
// is.
void ZMDiagramLinkRouter::finishCount(ZMLinkWalk& info)
{
    Zm::int64_t* words = info.pSrcEntry->GetCalcEntrySettings();
    words[0] = Zm::int64_t(info.StartDirection);
    words[1] = Zm::int64_t(info.PathDirection);
}

// The walk runs from the input pin to the output pin, so its directions are read from the input's
// cell.
CZMLinkDirection ZMDiagramLinkRouter::CalcZMLink_In_to_Out(CZMEntry* pInEntry, CZMEntry* pOutEntry)
{
    ZMLinkWalk info;
    info.LinkType = InToOut;
    if (!startWalk(info, pInEntry, pOutEntry, nullptr))
        return D::Undefined;
    // Compares the blocks themselves, not their cells. SameFBD gives the loop a shape of its own,
    // and it needs three lanes: one on each side of the column and one below the row.
    if (info.pSrcFBD == info.pDstFBD) {
        // A loop back onto the same block: round its column below its row.
        info.StartDirection = info.PathDirection = D::SameFBD;
        m_pGrid->IncLeftAndRightCountsX(std::size_t(info.ptFrom.x()));
        m_pGrid->IncRightCountY(std::size_t(info.ptFrom.y()));
        info.Done = true;
    } else {
        countStart(info);
        countPath(info);
    }
    finishCount(info);
    return info.PathDirection;
}

CZMLinkDirection ZMDiagramLinkRouter::CalcZMLink_In_to_RegisterIn(CZMEntry* pInEntry,
                                                                  CZMRegister* pInRegister)
{
    ZMLinkWalk info;
    info.LinkType = InToRegisterIn;
    if (!startWalk(info, pInEntry, nullptr, pInRegister))
        return D::Undefined;
    // countStart has to come first: it sets the direction, alignments and flags that countPath
    // reads and changes.
    countStart(info);
    countPath(info);
    finishCount(info);
    return info.PathDirection;
}

CZMLinkDirection ZMDiagramLinkRouter::CalcZMLink_Out_to_RegisterOut(CZMEntry* pOutEntry,
                                                                    CZMRegister* pOutReg)
{
    ZMLinkWalk info;
    info.LinkType = OutToRegisterOut;
    if (!startWalk(info, pOutEntry, nullptr, pOutReg))
        return D::Undefined;
    countStart(info);
    countPath(info);
    finishCount(info);
    return info.PathDirection;
}

CZMLinkDirection ZMDiagramLinkRouter::CalcZMConstant_In(CZMEntry* pInEntry)
{
    ZM_ASSERT(pInEntry != nullptr);
    // A constant needs no route, so no lane is counted and only the path word is written; word 0
    // keeps its value.
    pInEntry->GetCalcEntrySettings()[1] = Zm::int64_t(D::Constant);
    return D::Constant;
}

void ZMDiagramLinkRouter::countStart(ZMLinkWalk& info)
{
    info.StartDirection = GetZMLinkDirection(info.ptFrom, info.ptTo);
    // True when the target is in the column directly to the left, whatever its row; the table
    // looks at it only for the plain Left direction.
    const bool neighbour = info.ptFrom.x() - 1 == info.ptTo.x();
    const StartRow row = countStartRow(info.LinkType, info.StartDirection, neighbour);
    const auto column = std::size_t(info.ptFrom.x());
    if (row.counted == 1)
        m_pGrid->IncLeftCountX(column);
    else if (row.counted == 2)
        m_pGrid->IncRightCountX(column);
    info.CurrentAlign = row.current;
    info.SrcAlign = row.src;
    info.DestAlign = row.dest;
    info.FirstLane = row.first;
    info.LastLane = row.last;
    info.PathDirection = info.StartDirection;
}

// Walks a straight line, or an L that follows the start row to the target column and then that
// column to the target row. Both runs leave out their end cells: from (2,1) to (5,3) the cells
// (3,1) and (4,1) are looked at, then (5,2), but not the corner (5,1).
void ZMDiagramLinkRouter::countPath(ZMLinkWalk& info)
{
    const QPoint F = info.ptFrom, T = info.ptTo;
    const auto horizontal = [&](int dx) {
        for (long x = F.x() + dx; dx > 0 ? x < T.x() : x > T.x(); x += dx)
            countCell(info, dx, 0, x, F.y(), info.SrcAlign);
    };
    const auto vertical = [&](long column, int dy, A dest) {
        for (long y = F.y() + dy; dy > 0 ? y < T.y() : y > T.y(); y += dy)
            countCell(info, 0, dy, column, y, dest);
    };
    // Closes the horizontal run by charging its lanes to the start row, then starts the vertical
    // run afresh. A route arriving from the left meets the left side of the target column first,
    // one from the right its right side, so just that lane is flagged.
    const auto turn = [&](bool right) {
        countFlagsToRow(info, F.y());
        info.CurrentAlign = right ? A::CenterFirst : A::CenterLast;
        info.FirstLane = right;
        info.LastLane = !right;
    };
    switch (info.PathDirection) {
    case D::SameCell:
        // countTarget may set LastLane, so it must run before the flags are charged to the column.
        // For an InToOut link straight up from (4,6) to (4,2) with no register between, it counts
        // the gap below row 2 and sets LastLane; column 4 then gets a lane on both sides.
        countTarget(info, true, T.y());
        countFlagsToColumn(info, F.x());
        break;
    case D::Top:
    case D::Bottom: {
        const int dy = info.PathDirection == D::Top ? -1 : 1;
        vertical(F.x(), dy, info.SrcAlign);
        countTarget(info, dy < 0, T.y());
        countFlagsToColumn(info, F.x());
        break;
    }
    case D::Right:
    case D::Left: {
        const int dx = info.PathDirection == D::Right ? 1 : -1;
        horizontal(dx);
        countColumnEnd(info, dx > 0);
        countFlagsToRow(info, F.y());
        break;
    }
    case D::TopRight:
    case D::BottomRight:
    case D::TopLeft:
    case D::BottomLeft: {
        const bool right =
            info.PathDirection == D::TopRight || info.PathDirection == D::BottomRight;
        const bool up = info.PathDirection == D::TopRight || info.PathDirection == D::TopLeft;
        horizontal(right ? 1 : -1);
        turn(right);
        vertical(T.x(), up ? -1 : 1, info.DestAlign);
        countTarget(info, up, T.y());
        countFlagsToColumn(info, T.x());
        break;
    }
    default:
        break;
    }
}

// One cell of a run: a horizontal run on the centre line steps into the gaps in front of an
// occupied cell; a vertical run crosses to the other side of its column only at a register.
void ZMDiagramLinkRouter::countCell(ZMLinkWalk& info, int dx, int dy, long x, long y, A dest)
{
    if (dx != 0) {
        // Once the route has left the centre line it runs in a gap beside the row, where occupied
        // cells no longer matter. So only the first occupied cell of a horizontal run counts
        // anything.
        if (info.CurrentAlign != A::Center || !occupied(x, y))
            return;
        // The step aside happens just before the occupied cell: its left gap when moving right,
        // its right gap when moving left.
        if (dx > 0)
            m_pGrid->IncLeftCountX(std::size_t(x));
        else
            m_pGrid->IncRightCountX(std::size_t(x));
        if (dest == A::CenterFirst) {
            if (!info.FirstLane) {
                info.FirstLane = true;
                m_pGrid->IncLeftCountY(std::size_t(y));
            }
            info.CurrentAlign = A::CenterFirst;
        } else if (dest == A::CenterLast) {
            if (!info.LastLane) {
                info.LastLane = true;
                m_pGrid->IncRightCountY(std::size_t(y));
            }
            info.CurrentAlign = A::CenterLast;
        }
        return;
    }
    // A crossing is due only when the route is in one outer lane and wants the other; a route on
    // the centre line never crosses here.
    const bool toLast = info.CurrentAlign == A::CenterFirst && dest == A::CenterLast;
    const bool toFirst = info.CurrentAlign == A::CenterLast && dest == A::CenterFirst;
    if (!registerAt(x, y) || (!toLast && !toFirst))
        return;
    // The crossing uses the gap reached before the register: below its row when moving up, above
    // it when moving down.
    if (dy < 0)
        m_pGrid->IncRightCountY(std::size_t(y));
    else
        m_pGrid->IncLeftCountY(std::size_t(y));
    if (toLast) {
        if (!info.LastLane) {
            info.LastLane = true;
            m_pGrid->IncRightCountX(std::size_t(x));
        }
        info.CurrentAlign = A::CenterLast;
    } else {
        if (!info.FirstLane) {
            info.FirstLane = true;
            m_pGrid->IncLeftCountX(std::size_t(x));
        }
        info.CurrentAlign = A::CenterFirst;
    }
}

// Output pins sit on the right of their block: a route still in the left lane crosses the
// target row's gap on the side it comes from.
void ZMDiagramLinkRouter::countTarget(ZMLinkWalk& info, bool fromBelow, long row)
{
    if (info.LinkType == InToOut && info.CurrentAlign == A::CenterFirst) {
        if (fromBelow)
            m_pGrid->IncRightCountY(std::size_t(row));
        else
            m_pGrid->IncLeftCountY(std::size_t(row));
        // Having crossed to the right side, the route now uses that lane too; this flag makes the
        // following countFlagsToColumn charge it.
        info.LastLane = true;
        info.CurrentAlign = info.DestAlign;
    } else if (info.LinkType == InToOut) {
        // Already on the right side, so no crossing is counted. Register links skip both branches
        // and keep their current lane.
        info.CurrentAlign = info.DestAlign;
    }
    countEnd(info);
}

void ZMDiagramLinkRouter::countColumnEnd(ZMLinkWalk& info, bool fromLeft)
{
    const auto column = std::size_t(info.ptTo.x());
    // An output pin is reached on the right of its column from either direction. A register is
    // entered from the side the route comes from.
    if (info.LinkType == InToOut) {
        info.CurrentAlign = A::CenterLast;
        m_pGrid->IncRightCountX(column);
    } else if (fromLeft) {
        m_pGrid->IncLeftCountX(column);
    } else {
        m_pGrid->IncRightCountX(column);
    }
    countEnd(info);
}

void ZMDiagramLinkRouter::countEnd(ZMLinkWalk& info)
{
    info.pSrcEntry->IncVisibleCounterOfLinks();
    // A register has two link counters, and the DestAlign set by countStart decides between them.
    // An InToRegisterIn link going Right has CenterFirst and raises the first; one going TopLeft
    // has CenterLast and raises the last.
    if (info.pDestEntry)
        info.pDestEntry->IncVisibleCounterOfLinks();
    else if (info.DestAlign == A::CenterFirst)
        info.pDestRegister->IncFirstVisibleCounterOfLinks();
    else
        info.pDestRegister->IncLastVisibleCounterOfLinks();
}

void ZMDiagramLinkRouter::countFlagsToRow(ZMLinkWalk& info, long r)
{
    // Both flags can be set at once, and the row then gets a lane above and a lane below.
    if (info.FirstLane)
        m_pGrid->IncLeftCountY(std::size_t(r));
    if (info.LastLane)
        m_pGrid->IncRightCountY(std::size_t(r));
}

void ZMDiagramLinkRouter::countFlagsToColumn(ZMLinkWalk& info, long c)
{
    // The same for a column, left and right. It must come after the last step that can still set a
    // flag.
    if (info.FirstLane)
        m_pGrid->IncLeftCountX(std::size_t(c));
    if (info.LastLane)
        m_pGrid->IncRightCountX(std::size_t(c));
}
