// The drawing walk of the link routing: each link's route shape is walked again, the pen moves
// through the lanes the counting walk reserved, taking them one by one, and the moves become a
// chain of link segment items.

#include "zm_ide/fbd/main/qzm_diagramwidget_links.h"

#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"

#include <QGraphicsScene>

#include <algorithm>
#include <array>

using D = CZMLinkDirection;
using A = CZMLinkAlign;

namespace {

// The moves of a route's start, in the start cell F: to a lane of F's column or row, to an edge
// of F's cell, or the taking of a lane of F's column.
enum class Op
{
    XL,  // x = left lane of the column
    XR,  // x = right lane of the column
    YL,  // y = lane above the row
    YR,  // y = lane below the row
    CL,  // x = the cell's left edge
    CR,  // x = the cell's right edge
    CT,  // y = the cell's top edge
    CB,  // y = the cell's bottom edge
    TLX, // take the column's left lane
    TRX, // take the column's right lane
    End
};

// What drawStart needs for one route start: the pen moves, then the values it copies into the
// walk. The alignments tell which lane the pen is in (CenterFirst for left or upper, CenterLast
// for right or lower, Center for none) and which lanes the path should use.
struct DrawStartRow
{
    std::array<Op, 4> ops; // up to the first End
    A current, src, dest;
    // first and last mark a lane that is in use but not yet taken from the grid's counters. The
    // path decides later whether they mean a row's or a column's lanes, through drawFlagsToRow or
    // drawFlagsToColumn. postpone asks for the link to be drawn in a later call.
    bool first, last, postpone;
};

constexpr A C0 = A::Center, C1 = A::CenterFirst, C2 = A::CenterLast;

// Picks the start by link type and direction. Input pins leave through the column's left lane and
// output pins through the right lane or straight over the right edge. neighbour matters only for
// Left, where the target column is the next one.
DrawStartRow drawStartRow(ZMDrawLinkType type, D d, bool neighbour)
{
    using O = Op;
    switch (type) {
    case InToOut:
        switch (d) {
        case D::SameCell:
            return {{O::XL, O::End, O::End, O::End}, C1, C2, C2, true, false, false};
        case D::Top:
            return {{O::XL, O::CT, O::End, O::End}, C1, C2, C2, true, false, false};
        case D::Bottom:
            return {{O::XL, O::CB, O::End, O::End}, C1, C2, C2, true, false, false};
        case D::Right:
            // XL has to stand before TLX, so that the lane's position is read before its counter
            // goes down. An edge move such as CR reads no lane and may stand on either side of
            // TLX.
            return {{O::XL, O::YL, O::TLX, O::CR}, C1, C1, C2, true, false, false};
        case D::TopRight:
            return {{O::XL, O::YL, O::CR, O::TLX}, C1, C1, C2, true, false, false};
        case D::BottomRight:
            return {{O::XL, O::YR, O::CR, O::TLX}, C2, C2, C2, false, true, false};
        case D::Left:
            // With the source in column 5 and the target in column 4, the pen goes straight to the
            // cell's left edge at the pin's height. No lane is used, hence Center and no flags,
            // and the link is postponed. Farther targets share the TopLeft row.
            if (neighbour)
                return {{O::CL, O::End, O::End, O::End}, C0, C1, C2, false, false, true};
            [[fallthrough]];
        case D::TopLeft:
            return {{O::XL, O::YL, O::TLX, O::CL}, C1, C1, C2, true, false, false};
        case D::BottomLeft:
            return {{O::XL, O::YR, O::TLX, O::CL}, C1, C1, C2, false, true, false};
        default:
            break;
        }
        break;
    case InToRegisterIn:
        switch (d) {
        case D::SameCell:
        case D::Top:
        case D::Bottom:
            // The left lane already leads to the register's left side, so CenterFirst is kept for
            // the whole route, unlike the pin-to-pin rows above, which aim for the right lane.
            return {{O::XL, O::End, O::End, O::End}, C1, C1, C1, true, false, false};
        case D::Right:
            return {{O::XL, O::YL, O::TLX, O::CR}, C1, C1, C1, true, false, false};
        case D::TopRight:
            return {{O::XL, O::YL, O::CR, O::TLX}, C1, C1, C1, true, false, false};
        case D::BottomRight:
            return {{O::XL, O::YR, O::CR, O::TLX}, C2, C2, C1, false, true, false};
        case D::Left:
            if (neighbour)
                return {{O::CL, O::End, O::End, O::End}, C0, C1, C2, false, false, true};
            [[fallthrough]];
        case D::TopLeft:
            return {{O::XL, O::YL, O::TLX, O::CL}, C1, C1, C2, true, false, false};
        case D::BottomLeft:
            return {{O::XL, O::YR, O::TLX, O::CL}, C2, C1, C2, false, true, false};
        default:
            break;
        }
        break;
    case OutToRegisterOut:
        switch (d) {
        case D::SameCell:
        case D::Top:
        case D::Bottom:
            return {{O::XR, O::End, O::End, O::End}, C2, C2, C2, false, true, false};
        case D::Right:
        case D::TopRight:
            // An output pin faces right, so the link crosses the edge at the pin's height. Center
            // lets drawCell switch to a row lane when it meets the first occupied cell.
            return {{O::CR, O::End, O::End, O::End}, C0, C1, C1, false, false, false};
        case D::BottomRight:
            return {{O::CR, O::End, O::End, O::End}, C0, C2, C1, false, false, false};
        case D::Left:
        case D::TopLeft:
            return {{O::XR, O::YL, O::TRX, O::CL}, C1, C1, C2, true, false, false};
        case D::BottomLeft:
            return {{O::XR, O::YR, O::CL, O::TRX}, C2, C2, C2, false, true, false};
        default:
            break;
        }
        break;
    }
    // Without a matching case the pen stays on the source pin and no lane is flagged.
    return {{Op::End, Op::End, Op::End, Op::End}, C0, C0, C0, false, false, false};
}

// Qt's fuzzy point equality, as the junction test uses it too.
bool same(const QPointF& a, const QPointF& b)
{
    return a == b;
}

} // namespace

// The register's value label goes to the side its links reach.
void ZMDiagramLinkRouter::keepLinkSide(ZMLinkWalk& info)
{
    // TargetLinkPoint is set by drawEnd, so this call has to follow drawPath. Links to output pins
    // have no register and end here.
    if (!info.pDestRegister || info.TargetLinkPoint.isNull())
        return;
    // Last is the register's right link point and First its left one, as drawSetUp fills them.
    if (info.TargetLinkPoint == info.Last)
        info.pDestRegister->SetLinkSide(1);
    else if (info.TargetLinkPoint == info.First)
        info.pDestRegister->SetLinkSide(0);
}

// Taken from the pen and not from the route's start cell, so that a vertical walk goes on from the
// row the pen has really reached.
long ZMDiagramLinkRouter::penRow() const
{
    return long(m_pGrid->GetIndexY(m_Pen.y(), nullptr));
}

// The end points in scene coordinates, from the items of this pass.
bool ZMDiagramLinkRouter::drawSetUp(ZMLinkWalk& info)
{
    const auto pinPoint = [&](CZMEntry* pin, CZMFBD* block, QPointF& out) {
        // A block without a graphics item in this diagram makes the set-up fail, and the link is
        // then not drawn at all.
        auto* item = dynamic_cast<ZMDiagramFBDItem*>(block->GetGraphicsItem(m_DiagramGUID));
        if (!item)
            return false;
        out = item->pos() + item->GetCLinkPoint(pin->GetEntryDirection(), pin->GetEntryIndex());
        return true;
    };
    if (!pinPoint(info.pSrcEntry, info.pSrcFBD, info.SrcLinkPoint))
        return false;
    if (info.pDestEntry) {
        if (!pinPoint(info.pDestEntry, info.pDstFBD, info.DestLinkPoint))
            return false;
        // A pin has a single link point. With both ends set to it, drawEnd finds the same target
        // whichever alignment the walk ends with.
        info.First = info.Last = info.DestLinkPoint;
    } else {
        auto* item = dynamic_cast<ZMDiagramRegisterItem*>(
            info.pDestRegister->GetGraphicsItem(m_DiagramGUID));
        if (!item)
            return false;
        info.First = item->pos() + item->GetCLeftLinkPoint(false);
        info.Last = item->pos() + item->GetCRightLinkPoint(false);
        info.DestLinkPoint = info.First;
    }
    // The route is not worked out here: the source pin holds the start direction in word 0 and the
    // path direction in word 1. Lanes are taken along these directions, so they must match the
    // ones used for counting.
    const Zm::int64_t* words = info.pSrcEntry->GetCalcEntrySettings();
    info.StartDirection = D(words[0]);
    info.PathDirection = D(words[1]);
    return true;
}

// The steps depend on each other: drawStart and drawPath move the pen and gather segments in info,
// DrawZMLinkLines turns these into items, and keepLinkSide reads the target found on the way.
void ZMDiagramLinkRouter::DrawZMLink_In_to_Out(CZMEntry* pInEntry, CZMEntry* pOutEntry,
                                               DrawLaterList_t* later)
{
    ZMLinkWalk info;
    info.LinkType = InToOut;
    if (!startWalk(info, pInEntry, pOutEntry, nullptr) || !drawSetUp(info))
        return;
    drawStart(info);
    // The walk can be dropped at this point because a postponed start consists of one edge move
    // and has taken no lane. The caller gets the block and pin back in the list; a call with later
    // null draws the link.
    if (later && info.Postpone) {
        later->append({info.pSrcFBD, pInEntry});
        return;
    }
    // For a link within one block drawStart has already reached the output pin, so there is no
    // path left to walk.
    if (!info.Done)
        drawPath(info);
    DrawZMLinkLines(info);
    keepLinkSide(info);
}

void ZMDiagramLinkRouter::DrawZMLink_In_to_RegisterIn(CZMEntry* pInEntry, CZMRegister* pInRegister,
                                                      DrawLaterList_t* later)
{
    ZMLinkWalk info;
    info.LinkType = InToRegisterIn;
    if (!startWalk(info, pInEntry, nullptr, pInRegister) || !drawSetUp(info))
        return;
    drawStart(info);
    if (later && info.Postpone) {
        later->append({info.pSrcFBD, pInEntry});
        return;
    }
    drawPath(info);
    DrawZMLinkLines(info);
    keepLinkSide(info);
}

// No start row of this link type sets postpone, so there is no list for later drawing.
void ZMDiagramLinkRouter::DrawZMLink_Out_to_RegisterOut(CZMEntry* pOutEntry,
                                                        CZMRegister* pOutRegister)
{
    ZMLinkWalk info;
    info.LinkType = OutToRegisterOut;
    if (!startWalk(info, pOutEntry, nullptr, pOutRegister) || !drawSetUp(info))
        return;
    drawStart(info);
    drawPath(info);
    DrawZMLinkLines(info);
    keepLinkSide(info);
}

void ZMDiagramLinkRouter::drawStart(ZMLinkWalk& info)
{
    // The pen is shared by all walks of the router, so each link has to put it on its own source
    // pin first.
    m_Pen = info.SrcLinkPoint;
    const QPoint F = info.ptFrom;
    const auto fx = std::size_t(F.x()), fy = std::size_t(F.y());
    if (info.StartDirection == D::SameFBD) {
        // Out of the left lane, under the row, up the right lane onto the output pin.
        moveX(info, m_pGrid->GetLeftSidePositionX(fx));
        moveY(info, m_pGrid->GetRightSidePositionY(fy));
        moveX(info, m_pGrid->GetRightSidePositionX(fx));
        // Throughout this branch a lane's counter goes down only after the pen has used the lane's
        // position; taking it earlier would make the next link's lane count for this one.
        m_pGrid->DecCurLeftCountX(fx);
        moveY(info, info.DestLinkPoint.y());
        m_pGrid->DecCurRightCountY(fy);
        CalcDrawZMLinkLine(info, info.DestLinkPoint);
        m_pGrid->DecCurRightCountX(fx);
        info.Done = true;
        return;
    }
    const QRectF rect = m_pGrid->GetCellRect(fx, fy);
    const DrawStartRow row =
        drawStartRow(info.LinkType, info.StartDirection, F.x() - 1 == info.ptTo.x());
    for (Op op : row.ops) {
        switch (op) {
        // This break leaves only the switch. The remaining slots are End as well, so the loop runs
        // out without further moves.
        case Op::End:
            break;
        case Op::XL:
            moveX(info, m_pGrid->GetLeftSidePositionX(fx));
            break;
        case Op::XR:
            moveX(info, m_pGrid->GetRightSidePositionX(fx));
            break;
        case Op::YL:
            moveY(info, m_pGrid->GetLeftSidePositionY(fy));
            break;
        case Op::YR:
            moveY(info, m_pGrid->GetRightSidePositionY(fy));
            break;
        case Op::CL:
            moveX(info, rect.left());
            break;
        case Op::CR:
            moveX(info, rect.right());
            break;
        case Op::CT:
            moveY(info, rect.top());
            break;
        case Op::CB:
            moveY(info, rect.bottom());
            break;
        case Op::TLX:
            m_pGrid->DecCurLeftCountX(fx);
            break;
        case Op::TRX:
            m_pGrid->DecCurRightCountX(fx);
            break;
        }
    }
    info.CurrentAlign = row.current;
    info.SrcAlign = row.src;
    info.DestAlign = row.dest;
    info.FirstLane = row.first;
    info.LastLane = row.last;
    info.Postpone = row.postpone;
}

// Walks from the start cell F to the target cell T. In each case the pen crosses the cells
// between, reaches the target, and only then are the flagged lanes taken, so that their positions
// hold for the whole stretch.
void ZMDiagramLinkRouter::drawPath(ZMLinkWalk& info)
{
    const QPoint F = info.ptFrom, T = info.ptTo;
    const auto horizontal = [&](int dx) {
        // Only the columns strictly between the two are visited: from 2 to 5 these are 3 and 4,
        // and for neighbouring columns none.
        for (long x = F.x() + dx; dx > 0 ? x < T.x() : x > T.x(); x += dx)
            drawCell(info, dx, 0, x, F.y(), info.SrcAlign, T.x());
    };
    const auto vertical = [&](long column, int dy, A dest, long until) {
        // Starts one row past the pen and stops before until. drawCell is also given the target's
        // row as limit and leaves the pen alone there.
        for (long r = penRow() + dy; dy > 0 ? r < until : r > until; r += dy)
            drawCell(info, 0, dy, column, r, dest, T.y());
    };
    const auto rowOf = [&](const QPointF& p) { return long(m_pGrid->GetIndexY(p.y(), nullptr)); };
    switch (info.PathDirection) {
    case D::SameCell:
        drawTarget(info, true, T.y());
        drawEnd(info, T.x(), T.y(), false, false);
        // With a pin-to-pin link the start has flagged the left lane, and drawTarget adds the
        // right one when it crosses over, so both lanes of the column are taken here.
        drawFlagsToColumn(info, F.x());
        break;
    case D::Top:
    case D::Bottom: {
        const int dy = info.PathDirection == D::Top ? -1 : 1;
        vertical(F.x(), dy, info.SrcAlign, T.y());
        drawTarget(info, dy < 0, T.y());
        drawEnd(info, T.x(), T.y(), false, false);
        drawFlagsToColumn(info, F.x());
        break;
    }
    case D::Right:
    case D::Left: {
        const int dx = info.PathDirection == D::Right ? 1 : -1;
        horizontal(dx);
        drawColumnEnd(info, dx > 0);
        drawEnd(info, T.x(), F.y(), dx < 0 && info.LinkType == InToOut, false);
        drawFlagsToRow(info, F.y());
        break;
    }
    case D::TopRight:
    case D::BottomRight:
    case D::TopLeft:
    case D::BottomLeft: {
        const bool right =
            info.PathDirection == D::TopRight || info.PathDirection == D::BottomRight;
        const bool up = info.PathDirection == D::TopRight || info.PathDirection == D::TopLeft;
        // Diagonal routes go along the start row first and then along the target's column.
        horizontal(right ? 1 : -1);
        // The turn into the target column's lane on the near side.
        drawFlagsToRow(info, F.y());
        // The row's lanes had to be taken before this point, because the flags are now set anew
        // and from here on stand for lanes of the target column.
        const std::size_t row = std::size_t(penRow()), tx = std::size_t(T.x());
        // Coming from the left, the near lane is the column's left one; coming from the right, it
        // is the right one.
        info.CurrentAlign = right ? A::CenterFirst : A::CenterLast;
        info.FirstLane = right;
        info.LastLane = !right;
        const QRectF cell = m_pGrid->GetCellRect(tx, row);
        moveX(info, right ? cell.left() : cell.right());
        moveX(info, right ? m_pGrid->GetLeftSidePositionX(tx) : m_pGrid->GetRightSidePositionX(tx));
        // First gives the last row for TopRight and BottomLeft, Last for BottomRight and TopLeft.
        // For an output pin both are the same point.
        const long R = rowOf(up == right ? info.First : info.Last);
        vertical(T.x(), up ? -1 : 1, info.DestAlign, R);
        drawTarget(info, up, R);
        drawEnd(info, T.x(), R, false, false);
        drawFlagsToColumn(info, T.x());
        break;
    }
    default:
        break;
    }
}

// Takes the pen through one cell to its far edge; one of dx and dy is zero. In the column or row
// equal to limit nothing is drawn, since the callers handle the target themselves.
void ZMDiagramLinkRouter::drawCell(ZMLinkWalk& info, int dx, int dy, long x, long y, A dest,
                                   long limit)
{
    if ((dx != 0 ? x : y) == limit)
        return;
    const auto cx = std::size_t(x), cy = std::size_t(y);
    if (dx != 0) {
        // Center means that the link still runs straight at the pin's height. At the first
        // occupied cell it turns into the near column lane and from there into the row lane that
        // dest asks for. The alignment is no longer Center afterwards, so a link steps aside this
        // way only once.
        if (info.CurrentAlign == A::Center && occupied(x, y)) {
            moveX(info,
                  dx < 0 ? m_pGrid->GetRightSidePositionX(cx) : m_pGrid->GetLeftSidePositionX(cx));
            if (dest == A::CenterFirst) {
                moveY(info, m_pGrid->GetLeftSidePositionY(cy));
                info.FirstLane = true;
                info.CurrentAlign = A::CenterFirst;
            } else {
                moveY(info, m_pGrid->GetRightSidePositionY(cy));
                info.LastLane = true;
                info.CurrentAlign = A::CenterLast;
            }
            // The short stretch in the column lane is finished, so that lane is taken at once. The
            // row lane is used further and stays flagged until drawFlagsToRow.
            if (dx < 0)
                m_pGrid->DecCurRightCountX(cx);
            else
                m_pGrid->DecCurLeftCountX(cx);
        }
        const QRectF cell = m_pGrid->GetCellRect(cx, cy);
        moveX(info, dx < 0 ? cell.left() : cell.right());
        return;
    }
    // A vertical run changes sides only at a register, and only when it is in the lane opposite to
    // dest. drawEnd passes the current alignment as dest, so its cells never cause a change.
    const bool toLast = info.CurrentAlign == A::CenterFirst && dest == A::CenterLast;
    const bool toFirst = info.CurrentAlign == A::CenterLast && dest == A::CenterFirst;
    if (registerAt(x, y) && (toLast || toFirst)) {
        // The crossing uses the row lane met before the register: the lower one on the way up, the
        // upper one on the way down.
        moveY(info,
              dy < 0 ? m_pGrid->GetRightSidePositionY(cy) : m_pGrid->GetLeftSidePositionY(cy));
        if (toLast) {
            moveX(info, m_pGrid->GetRightSidePositionX(cx));
            info.LastLane = true;
            info.CurrentAlign = A::CenterLast;
        } else {
            moveX(info, m_pGrid->GetLeftSidePositionX(cx));
            info.FirstLane = true;
            info.CurrentAlign = A::CenterFirst;
        }
        // Here it is the row lane that is finished and taken at once, while the new column lane is
        // only flagged.
        if (dy < 0)
            m_pGrid->DecCurRightCountY(cy);
        else
            m_pGrid->DecCurLeftCountY(cy);
    }
    const QRectF cell = m_pGrid->GetCellRect(cx, cy);
    moveY(info, dy < 0 ? cell.top() : cell.bottom());
}

// Brings the pen to the side of the column from which the target is reached. For a register only
// the alignment is chosen, and drawEnd takes the link point from it.
void ZMDiagramLinkRouter::drawTarget(ZMLinkWalk& info, bool fromBelow, long row)
{
    if (info.LinkType != InToOut) {
        info.CurrentAlign = info.PathDirection == D::Bottom ? info.SrcAlign : info.DestAlign;
        return;
    }
    // A pen already in the right lane needs no crossing and gets only the new alignment below.
    if (info.CurrentAlign == A::CenterFirst) {
        // Under or over the target cell to the right lane, where output pins sit.
        const auto tx = std::size_t(info.ptTo.x()), r = std::size_t(row);
        const QRectF cell = m_pGrid->GetCellRect(tx, r);
        info.LastLane = true;
        if (fromBelow) {
            moveY(info, cell.bottom());
            moveY(info, m_pGrid->GetRightSidePositionY(r));
            moveX(info, m_pGrid->GetRightSidePositionX(tx));
            // The crossing lane is taken here because the callers' flags cover only the column;
            // the right lane follows through LastLane.
            m_pGrid->DecCurRightCountY(r);
        } else {
            moveY(info, cell.top());
            moveY(info, m_pGrid->GetLeftSidePositionY(r));
            moveX(info, m_pGrid->GetRightSidePositionX(tx));
            m_pGrid->DecCurLeftCountY(r);
        }
    }
    info.CurrentAlign = info.DestAlign;
}

// Ends a horizontal run in the target's column, in the start row. A register reached from the left
// is served from the near left lane. In the other cases the link goes to the right lane, which for
// a link to a pin coming from the left means crossing the whole cell.
void ZMDiagramLinkRouter::drawColumnEnd(ZMLinkWalk& info, bool fromLeft)
{
    const auto tx = std::size_t(info.ptTo.x());
    const QRectF cell = m_pGrid->GetCellRect(tx, std::size_t(info.ptFrom.y()));
    if (info.LinkType == InToOut)
        info.CurrentAlign = A::CenterLast;
    if (fromLeft && info.LinkType != InToOut) {
        info.CurrentAlign = info.SrcAlign;
        moveX(info, cell.left());
        moveX(info, m_pGrid->GetLeftSidePositionX(tx));
        m_pGrid->DecCurLeftCountX(tx);
        return;
    }
    if (!fromLeft && info.LinkType != InToOut)
        info.CurrentAlign = info.DestAlign;
    moveX(info, fromLeft ? cell.left() : cell.right());
    moveX(info, m_pGrid->GetRightSidePositionX(tx));
    // The column lane is taken directly, since the flags of a horizontal path stand for the row's
    // lanes.
    m_pGrid->DecCurRightCountX(tx);
}

// The last stretch: along the lane to the target's height, then onto the target.
void ZMDiagramLinkRouter::drawEnd(ZMLinkWalk& info, long x, long y, bool leftLane, bool rightLane)
{
    // Any alignment other than CenterFirst, Center included, leads to Last.
    const QPointF target = info.CurrentAlign == A::CenterFirst ? info.First : info.Last;
    info.TargetLinkPoint = target;
    const auto tx = std::size_t(info.ptTo.x());
    const auto arrive = [&] {
        // Set by drawPath only for a pin-to-pin link going left, which also takes the left lane of
        // the target's column.
        if (leftLane)
            m_pGrid->DecCurLeftCountX(tx);
        if (rightLane)
            m_pGrid->DecCurRightCountX(tx);
        moveY(info, target.y());
        // The pen is now in the lane at the target's height. This corner, not the target itself,
        // is passed as the possible junction, so the call must come before the last line moves the
        // pen.
        DrawZMLink_AlignToTarget(info, m_Pen);
        CalcDrawZMLinkLine(info, target);
    };
    if (m_pGrid->GetCellRect(std::size_t(x), std::size_t(y)).contains(target)) {
        arrive();
        return;
    }
    const long targetRow = long(m_pGrid->GetIndexY(target.y(), nullptr));
    // Equal heights count as downwards.
    const int dy = target.y() < m_Pen.y() ? -1 : 1;
    const QRectF start = m_pGrid->GetCellRect(std::size_t(x), std::size_t(y));
    moveY(info, dy < 0 ? start.top() : start.bottom());
    for (long r = y + dy; r >= 0 && r < long(MAX_CELLS); r += dy) {
        // The row index and the cell's rectangle are both tested, so the walk stops as soon as
        // either of them places the target in this row.
        if (r == targetRow ||
            m_pGrid->GetCellRect(std::size_t(x), std::size_t(r)).contains(target)) {
            arrive();
            return;
        }
        // No row has the index -1, so this limit skips none.
        drawCell(info, 0, dy, x, r, info.CurrentAlign, -1);
    }
    // The walk left the grid without meeting the target's row; the link is still led to the
    // target.
    arrive();
}

// The upper lane counts as left and the lower one as right. The flags are not cleared, so a caller
// that goes on with a column has to set them anew.
void ZMDiagramLinkRouter::drawFlagsToRow(ZMLinkWalk& info, long r)
{
    if (info.FirstLane)
        m_pGrid->DecCurLeftCountY(std::size_t(r));
    if (info.LastLane)
        m_pGrid->DecCurRightCountY(std::size_t(r));
}

void ZMDiagramLinkRouter::drawFlagsToColumn(ZMLinkWalk& info, long c)
{
    if (info.FirstLane)
        m_pGrid->DecCurLeftCountX(std::size_t(c));
    if (info.LastLane)
        m_pGrid->DecCurRightCountX(std::size_t(c));
}

void ZMDiagramLinkRouter::CalcDrawZMLinkLine(ZMLinkWalk& info, const QPointF& point)
{
    // A move of no length adds no segment; it would otherwise become an item of its own in the
    // chain.
    if (same(point, m_Pen)) {
        m_Pen = point;
        return;
    }
    QLineF next(m_Pen, point);
    m_Pen = point;
    if (!info.Lines.isEmpty()) {
        QLineF& last = info.Lines.last();
        // The coordinates are compared exactly: even a small difference starts a new segment.
        const bool horizontal = last.y1() == next.y1() && last.y2() == next.y2();
        const bool vertical = !horizontal && last.x1() == next.x1() && last.x2() == next.x2();
        if (horizontal || vertical) {
            // A continuation along the same line: one segment over the whole extent.
            const auto ordered = [&](QLineF l) {
                const bool swap = horizontal ? l.x1() > l.x2() : l.y1() > l.y2();
                return swap ? QLineF(l.p2(), l.p1()) : l;
            };
            // Both segments are put in ascending order first, so that the smallest start and
            // largest end give the full extent. A run from x = 10 to 40 followed by a move back to
            // 25 stays 10 to 40, while the pen stands at 25.
            last = ordered(last);
            next = ordered(next);
            if (horizontal)
                last = QLineF(std::min(last.x1(), next.x1()), next.y1(),
                              std::max(last.x2(), next.x2()), next.y1());
            else
                last = QLineF(next.x1(), std::min(last.y1(), next.y1()), next.x1(),
                              std::max(last.y2(), next.y2()));
            return;
        }
    }
    info.Lines.append(next);
}

// Of n links meeting at one pin or register side, the first n - 1 drawn mark the junction.
void ZMDiagramLinkRouter::DrawZMLink_AlignToTarget(ZMLinkWalk& info, const QPointF& point)
{
    ZM_ASSERT(info.pSrcEntry != nullptr);
    // The source pin is counted for each link that arrives, whether or not a junction is marked.
    info.pSrcEntry->IncPicturedCounterOfLinks();
    if (CZMEntry* dest = info.pDestEntry) {
        dest->IncPicturedCounterOfLinks();
        // The counter has already been raised for this link. With 3 visible links the first two
        // compare 1 and 2 with 3 and mark the junction, and the third returns here; a single link
        // marks none.
        if (dest->GetPicturedCounterOfLinks() >= dest->GetVisibleCounterOfLinks())
            return;
    } else if (CZMRegister* reg = info.pDestRegister) {
        // The two sides of a register count their links separately, so links on the left never
        // make a junction on the right.
        if (info.DestAlign == A::CenterFirst) {
            reg->IncFirstPicturedCounterOfLinks();
            if (reg->GetFirstPicturedCounterOfLinks() >= reg->GetFirstVisibleCounterOfLinks())
                return;
        } else {
            reg->IncLastPicturedCounterOfLinks();
            if (reg->GetLastPicturedCounterOfLinks() >= reg->GetLastVisibleCounterOfLinks())
                return;
        }
    } else {
        return;
    }
    info.JunctionPoints.append(point);
}

// Makes one item for each segment and chains them in route order from the source pin. With no
// segments the pin's link item is left as it was and the result is null.
ZMDiagramLinkItem* ZMDiagramLinkRouter::DrawZMLinkLines(ZMLinkWalk& info)
{
    ZMDiagramLinkItem* first = nullptr;
    ZMDiagramLinkItem* previous = nullptr;
    for (QLineF line : info.Lines) {
        // Each segment is turned so that p1 is its left or upper end. From (40, 20) to (40, 8)
        // becomes a start at (40, 8), the local line (0, 0) to (0, 12) and the item position (36,
        // 8).
        if (line.x1() > line.x2() || (line.x1() == line.x2() && line.y1() > line.y2()))
            line = QLineF(line.p2(), line.p1());
        // The junction points are scene coordinates, so they are compared before the line is moved
        // to the item's origin.
        const bool startJunction = info.JunctionPoints.contains(line.p1());
        const bool endJunction = info.JunctionPoints.contains(line.p2());
        QPointF position = line.p1();
        line.translate(-position);
        // The item is 8 units thick, centred on the path.
        if (line.x1() == line.x2())
            position.rx() -= 4;
        else
            position.ry() -= 4;
        auto* item = new ZMDiagramLinkItem(
            m_pDiagram, QLineF(line), previous, startJunction, endJunction,
            ZMDiagramLinkParams(info.LinkType, info.pSrcEntry, info.pDestEntry, info.pDestRegister,
                                m_pDiagram),
            m_DiagramGUID);
        if (previous)
            previous->setNextLine(item);
        if (m_pScene)
            m_pScene->addItem(item);
        item->setPos(position);
        if (!first)
            first = item;
        previous = item;
    }
    // The pin keeps only the first item; the others are reached through setNextLine's chain.
    if (first)
        info.pSrcEntry->SetLinkItem(first);
    return first;
}
