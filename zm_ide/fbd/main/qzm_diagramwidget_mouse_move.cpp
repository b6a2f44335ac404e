// Moving the selected elements with the mouse: a Ctrl-drag of a selected header, bookmark,
// comment, block or register picks up every selected element that can move (breakpoints stay)
// as ghosts that follow the cursor; the cursor tells whether all of them may land where they
// are, and the release gives each element the cell under its ghost. Links name blocks and pins
// by index, so they need no work: the recalculation routes them anew. Breakpoints on the former
// cell of a moved block or register are deleted, under the lock the simulation reads them with.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QFontMetrics>
#include <QSet>

#include <mutex>

using namespace zm_diagram_mouse;

namespace {

// A cell of the landing check.
using Cell = QPair<Zm::int32_t, Zm::int32_t>;

// Null for a null item, for an item that is not a diagram item and for an element of another kind,
// so callers can chain it as a type test.
template <class Element> Element* elementOf(QGraphicsItem* item)
{
    auto* diagramItem = dynamic_cast<ZMDiagramBaseGraphicsItem*>(item);
    return diagramItem ? dynamic_cast<Element*>(diagramItem->getDiagramElement()) : nullptr;
}

// The new cell of a record: true (and the record changed) when it differs.
template <class Record> bool recell(Record& r, Zm::int32_t c, Zm::int32_t row)
{
    // An unchanged cell leaves the record alone, and the caller then neither writes the element
    // nor marks it modified.
    if (r.index_x == c && r.index_y == row)
        return false;
    r.index_x = c;
    r.index_y = row;
    return true;
}

} // namespace

// The sender becomes the base: its ghost follows the cursor directly and the other ghosts copy its
// steps. The offset is the distance from the base ghost's position to the cursor, and later steps
// subtract it from the mouse position.
void ZMDiagramWidget::doBeginElementMoveEvent(QGraphicsItem* sender, Qt::MouseButtons buttons,
                                              QPointF mpos, QRectF mrect, QPointF offset)
{
    if (!mrect.contains(mpos))
        return;
    doPressEscape();
    if (buttons != Qt::LeftButton || !sender)
        return;
    QList<QGraphicsItem*> rest = m_pScene->SelectedItems(true);
    // The sender gets its ghost separately. Left in this list it would have two, and for a header,
    // bookmark, block or register these would claim the same cell and make checkLanding refuse
    // every drop.
    rest.removeAll(sender);
    // Runs backwards so that removeAt does not shift the indexes still to be visited.
    for (int i = rest.size() - 1; i >= 0; --i)
        if (!dynamic_cast<ZMDiagramBaseGraphicsItem*>(rest[i]) ||
            dynamic_cast<ZMDiagramBreakpointItem*>(rest[i]))
            rest.removeAt(i);
    // The base ghost comes first: without it the gesture does not start, and no other ghost has
    // been made that would need removing.
    QGraphicsItem* baseGhost = makeMoveGhost(sender, sender->pos());
    if (!baseGhost)
        return;
    m_MoveSettings.base = sender;
    m_MoveSettings.cloneBase = baseGhost;
    // Both lists grow together, so index i names an element in one and its ghost in the other;
    // endMovingElements pairs them that way. An element for which no ghost can be made is left out
    // and stays where it is.
    for (QGraphicsItem* item : rest) {
        if (QGraphicsItem* ghost = makeMoveGhost(item, item->pos())) {
            m_MoveSettings.items.append(item);
            m_MoveSettings.clones.append(ghost);
        }
    }
    m_MoveSettings.offset = offset;
    // Taken from the ghost and not from the sender, because makeMoveGhost may have shifted a block
    // or register to line up the bodies. The first delta would otherwise be wrong by that shift.
    m_MoveSettings.lastPos = baseGhost->pos();
    m_MoveSettings.outside = true;
    m_pView->setInteractive(false);
    m_bFirstMove = true;
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    m_EditMode = MovingElements;
}

// The ghost shows a new element built from a copy of the settings, so the original stays unchanged
// until the release. Each successful call overwrites cloneWidth and cloneHeight, so after a group
// pick-up they hold the size of the last ghost made. Other kinds of element, and a block that
// cannot be created, give null, and nothing is added to the scene.
QGraphicsItem* ZMDiagramWidget::makeMoveGhost(QGraphicsItem* item, QPointF at)
{
    ZMDiagramGrid* grid = GetGrid();
    QGraphicsItem* ghost = nullptr;
    if (auto* header = elementOf<CZMHeader>(item)) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        ghost = new ZMDiagramHeaderItem(m_pView, grid, new CZMHeader(header->parent(), nullptr, r),
                                        {kItemMoving});
        m_MoveSettings.cloneWidth = ghost->boundingRect().width() / 2 + 1;
        m_MoveSettings.cloneHeight = ghost->boundingRect().height() / 2 + 1;
    } else if (auto* bookmark = elementOf<CZMBookmark>(item)) {
        Zm::CZMBookmarkSettings r;
        bookmark->GetBookmarkSettings(r);
        const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
        ghost = new ZMDiagramBookmarkItem(
            icon, m_pView, grid, new CZMBookmark(bookmark->parent(), nullptr, r), {kItemMoving});
        m_MoveSettings.cloneWidth = icon.width();
        m_MoveSettings.cloneHeight = icon.height();
    } else if (auto* comment = elementOf<CZMComment>(item)) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        const QPixmap icon(QStringLiteral(":/FBDEditor/comment.png"));
        ghost = new ZMDiagramCommentItem(
            icon, m_pView, grid, new CZMComment(comment->parent(), nullptr, r), {kItemMoving});
        m_MoveSettings.cloneWidth = icon.width();
        m_MoveSettings.cloneHeight = icon.height();
    } else if (auto* block = elementOf<CZMFBD>(item)) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        int error = 0;
        CZMFBD* copy = block->GetParentList()->CreateFBD(r, false, false, error);
        if (!copy)
            return nullptr;
        copy->RemoveAllEntries();
        copy->Init(*copy);
        QFont font(m_pDiagram->GetFBDDataFontFamily());
        // Qt takes only point sizes above zero, so a height of 0 or less from the host becomes 1.
        font.setPointSize(std::max(1, m_pDiagram->GetFBDFontHeight()));
        copy->RecalcFBDSize(QFontMetrics(font));
        copy->SetQParent(block->GetQParent());
        long lw = 0, lh = 0;
        // The drawn size is read from the original block and not from the copy, so the ghost
        // covers the same area as the block it stands for.
        block->GetFBDSize(lw, lh);
        const double w = double(lw), h = double(lh);
        const QRectF bounds = grid->GetFBDBoundingRect(w, h);
        auto* fbdGhost = new ZMDiagramFBDItem(m_pView, grid, copy, bounds.width(), bounds.height(),
                                              w, h, 0, {kItemMoving});
        // The ghost's body lies over the block's own.
        if (auto* original = dynamic_cast<ZMDiagramFBDItem*>(item))
            at += original->GetBodyRect().topLeft() - fbdGhost->GetBodyRect().topLeft();
        ghost = fbdGhost;
        m_MoveSettings.cloneWidth = w;
        m_MoveSettings.cloneHeight = h;
    } else if (auto* reg = elementOf<CZMRegister>(item)) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        const QSizeF size = CalcRegisterSize(reg);
        auto* regGhost = new ZMDiagramRegisterItem(
            m_pView, grid, new CZMRegister(reg->parent(), nullptr, r), 0, 0, size.width(),
            size.height(), size.width(), size.height(), {kItemMoving});
        // As for blocks, the bodies are lined up and not the item origins: a body starting 12
        // units into the original and 0 units into the ghost moves the ghost 12 to the right.
        if (auto* original = dynamic_cast<ZMDiagramRegisterItem*>(item))
            at += original->GetBodyRect().topLeft() - regGhost->GetBodyRect().topLeft();
        ghost = regGhost;
        m_MoveSettings.cloneWidth = size.width();
        m_MoveSettings.cloneHeight = size.height();
    }
    if (!ghost)
        return nullptr;
    ghost->setPos(at);
    m_pScene->addItem(ghost);
    return ghost;
}

// Runs for each mouse move of the gesture. The element records are not touched here; only the
// ghosts, the scrolling and the cursor change. Any button state but the left button alone cancels
// the move.
void ZMDiagramWidget::doMovingElements(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect)
{
    moveSettings& s = m_MoveSettings;
    if (buttons != Qt::LeftButton || !s.cloneBase) {
        doPressEscape();
        return;
    }
    // Scrolling waits until the cursor has once been well inside the view, so a drag begun near an
    // edge does not scroll at once. With a visible area of 800 by 600 and a ghost of 100 by 40,
    // that inner part runs from 100 to 700 and from 40 to 560.
    if (s.outside) {
        const QRectF inner =
            visibleSceneRect().adjusted(s.cloneWidth, s.cloneHeight, -s.cloneWidth, -s.cloneHeight);
        if (inner.contains(mpos))
            s.outside = false;
    }
    // The base is placed absolutely and the others by the difference, which keeps the group's
    // spacing. With the cursor at x 250, offset 10 and last position 200, the base goes to 240 and
    // every other ghost moves by 40.
    const QPointF at = mpos - s.offset;
    const QPointF delta = at - s.lastPos;
    s.cloneBase->setPos(at);
    for (QGraphicsItem* ghost : s.clones)
        ghost->setPos(ghost->pos() + delta);
    s.lastPos = at;
    if (!s.outside)
        EnsureVisible(QRectF(mpos - QPointF(16, 16), QSizeF(32, 32)), 1, 1);
    bool inside = mrect.contains(s.cloneBase->pos());
    for (QGraphicsItem* ghost : s.clones)
        inside = inside && mrect.contains(ghost->pos());
    // One ghost outside the area or over a taken cell refuses the whole group; the cells are
    // looked up only when all ghosts are inside.
    setViewportCursor(inside && checkLanding() ? ArrowCursor() : ForbiddenCursor());
}

// Tests each ghost's cell against the diagram and against the cells claimed by ghosts tested
// before it, which the sets collect. The moved elements still hold their old cells and get no
// exemption: with blocks at columns 3 and 4 of a row, a move one column right is refused, as
// column 4 is still taken. The shift moves all tested points together.
bool ZMDiagramWidget::checkLanding(QPointF shift) const
{
    QSet<Cell> headers, bookmarks, blocks, registers;
    QList<QGraphicsItem*> ghosts{m_MoveSettings.cloneBase};
    ghosts.append(m_MoveSettings.clones);
    for (QGraphicsItem* ghost : ghosts) {
        // Comments may share a cell with anything, so they neither need a free cell nor claim one.
        if (dynamic_cast<ZMDiagramCommentItem*>(ghost))
            continue;
        Zm::int32_t c = 0, r = 0;
        if (!CellAt(GetGrid(), ghost->pos() + m_MoveSettings.offset + shift, c, r))
            return false;
        const Cell cell(c, r);
        if (dynamic_cast<ZMDiagramHeaderItem*>(ghost)) {
            if (HeaderAt(c, r) || headers.contains(cell))
                return false;
            headers.insert(cell);
        } else if (dynamic_cast<ZMDiagramBookmarkItem*>(ghost)) {
            if (!m_BookmarksMap.value(ZMCellKey(c, r)).isEmpty() || bookmarks.contains(cell))
                return false;
            bookmarks.insert(cell);
        } else {
            const bool isBlock = dynamic_cast<ZMDiagramFBDItem*>(ghost) != nullptr;
            // Blocks and registers exclude each other, so each is checked against both kinds,
            // while headers and bookmarks exclude only their own kind.
            if (FBDAt(c, r) || RegisterAt(c, r) || blocks.contains(cell) ||
                registers.contains(cell))
                return false;
            (isBlock ? blocks : registers).insert(cell);
        }
    }
    return true;
}

// The ghosts carry the new positions, so they must live until recellMoved has read them;
// doPressEscape therefore comes last in each branch, before the recalculation. Every check is made
// before the step is recorded, so a refused release changes no element.
void ZMDiagramWidget::endMovingElements(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    moveSettings& s = m_MoveSettings;
    bool ok = button == Qt::LeftButton && mrect.contains(mpos) && s.cloneBase &&
              mrect.contains(s.cloneBase->pos() + s.offset);
    for (QGraphicsItem* ghost : s.clones)
        ok = ok && mrect.contains(ghost->pos() + s.offset);
    // The cells are taken one unit right of and below the ghosts, so a ghost right on a cell
    // border must find that cell free as well: two blocks never share one.
    if (!ok || !checkLanding() || !checkLanding(QPointF(1, 1))) {
        doPressEscape();
        return;
    }
    const QPointF at = mpos - s.offset;
    const QPointF delta = at - s.lastPos;
    s.cloneBase->setPos(at);
    for (QGraphicsItem* ghost : s.clones)
        ghost->setPos(ghost->pos() + delta);
    s.lastPos = at;
    RecordDiagramChange(tr("Move"));
    {
        // The breakpoints go before the cells are rewritten, because deleteBreakpointsUnder finds
        // them through the cell the element's settings still name. The lock is released before
        // recellMoved starts.
        std::lock_guard guard(qzm::breakpoint_lock::BreakpointCS);
        deleteBreakpointsUnder(s.base);
        for (QGraphicsItem* item : s.items)
            deleteBreakpointsUnder(item);
    }
    bool changed = recellMoved(s.base, s.cloneBase, true);
    // The call stands left of the || on purpose: the other way round, the first changed element
    // would stop the remaining ones from being moved.
    for (int i = 0; i < s.items.size(); ++i)
        changed = recellMoved(s.items[i], s.clones[i], false) || changed;
    if (!changed) {
        doPressEscape();
        return;
    }
    const QList<QGraphicsItem*> moved = QList<QGraphicsItem*>{s.base} + s.items;
    UnselectAll(false);
    for (QGraphicsItem* item : moved)
        item->setSelected(true);
    doPressEscape();
    RecalcDiagram(qzm::rfNone, true);
}

// The caller must hold BreakpointCS. Every reference to a breakpoint is removed before the
// breakpoint itself: the cell map, the stop settings, the block or register, the item map and the
// project tree. Elements other than blocks and registers return without any change.
void ZMDiagramWidget::deleteBreakpointsUnder(QGraphicsItem* item)
{
    Zm::int32_t c = 0, r = 0;
    if (auto* block = elementOf<CZMFBD>(item)) {
        Zm::CZMFBDSettings b;
        block->GetFBDSettings(b);
        c = b.index_x;
        r = b.index_y;
    } else if (auto* reg = elementOf<CZMRegister>(item)) {
        Zm::CZMRegisterSettings g;
        reg->GetRegisterSettings(g);
        c = g.index_x;
        r = g.index_y;
    } else {
        return;
    }
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    // Taking the entry out of the map leaves no pointer to the deleted breakpoints behind, and the
    // loop runs over its own copy of the list.
    const QList<IZMDiagramElement*> here = m_BreakpointsMap.take(ZMCellKey(c, r));
    for (IZMDiagramElement* element : here) {
        auto* breakpoint = dynamic_cast<CZMBreakpoint*>(element);
        if (!breakpoint || list->_IndexOf(breakpoint) < 0)
            continue;
        // If the simulation is stopped at this very breakpoint, the shared setting would keep
        // pointing at a deleted object.
        if (qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint == breakpoint)
            qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint = nullptr;
        if (auto* block = elementOf<CZMFBD>(item))
            block->RemoveBreakpoint(breakpoint);
        if (auto* reg = elementOf<CZMRegister>(item))
            reg->RemoveBreakpoint(breakpoint);
        {
            // Taken while BreakpointCS is already held, and only for this removal. Code that needs
            // both locks must take them in the same order, or the two threads can block each
            // other.
            std::unique_lock lock(m_Lock);
            m_BreakpointItems.remove(breakpoint);
        }
        // The item is fetched while the breakpoint still exists, and deleted after the list has
        // let go of it.
        QGraphicsItem* drawn = breakpoint->GetGraphicsItem(m_DiagramGUID);
        // The project tree loses the breakpoint's element as well, so that the two agree.
        m_pDiagram->RemoveElement(list, breakpoint);
        list->DeleteOne(m_DiagramGUID, breakpoint, m_pScene, true);
        delete drawn;
    }
}

// Writes the ghost's cell into the original's record and tells whether anything changed; an
// unchanged element is not marked modified. The main flag is set for the dragged element and
// matters for comments alone.
bool ZMDiagramWidget::recellMoved(QGraphicsItem* item, QGraphicsItem* ghost, bool main)
{
    ZMDiagramGrid* grid = GetGrid();
    const QPointF ref = ghost->pos() + m_MoveSettings.offset;
    Zm::int32_t c = 0, r = 0;
    if (auto* comment = elementOf<CZMComment>(item)) {
        const QPointF g = ghost->pos();
        if (!CellAt(grid, g + QPointF(1, 1), c, r))
            return false;
        Zm::CZMCommentSettings m;
        comment->GetCommentSettings(m);
        bool changed = recell(m, c, r);
        // Only the dragged comment gets a new place inside its cell. Comments moved along with it
        // keep their old offsets and change just the cell.
        if (main) {
            const auto x = std::size_t(c), y = std::size_t(r);
            // Offsets are thousandths of the cell's size. For a cell that starts at x 200 and is
            // 100 wide, a ghost at 225 gives 250.
            const double ox = (g.x() - grid->GetX(x)) / grid->GetWidthX(x) * 1000;
            // The place is the picture's bottom left corner, so its own height counts (the last
            // ghost's size may be another element's).
            const double h = QPixmap(QStringLiteral(":/FBDEditor/comment.png")).height();
            // The vertical offset is negative downwards. For a cell that starts at y 300 and is 50
            // high, a ghost at 290 with a picture 20 high has its bottom at 310, which gives -200.
            const double oy = -((g.y() + h - grid->GetY(y)) / grid->GetWidthY(y) * 1000);
            changed = changed || ox != m.offset_x || oy != m.offset_y;
            m.offset_x = ox;
            m.offset_y = oy;
        }
        if (changed) {
            comment->SetCommentSettings(m);
            comment->SetModified();
        }
        return changed;
    }
    if (!CellAt(grid, ref + QPointF(1, 1), c, r))
        return false;
    // The record is passed by value, so the lambda edits a copy, and the element sees the new cell
    // only through its own setter, which differs by type and is handed in as write.
    const auto apply = [&](auto* element, auto record, auto write) {
        if (!recell(record, c, r))
            return false;
        write(element, record);
        element->SetModified();
        return true;
    };
    if (auto* header = elementOf<CZMHeader>(item)) {
        Zm::CZMHeaderSettings m;
        header->GetHeaderSettings(m);
        return apply(header, m, [](CZMHeader* e, const auto& v) { e->SetHeaderSettings(v); });
    }
    if (auto* bookmark = elementOf<CZMBookmark>(item)) {
        Zm::CZMBookmarkSettings m;
        bookmark->GetBookmarkSettings(m);
        return apply(bookmark, m, [](CZMBookmark* e, const auto& v) { e->SetBookmarkSettings(v); });
    }
    if (auto* block = elementOf<CZMFBD>(item)) {
        Zm::CZMFBDSettings m;
        block->GetFBDSettings(m);
        return apply(block, m, [](CZMFBD* e, const auto& v) { e->SetFBDSettings(v); });
    }
    if (auto* reg = elementOf<CZMRegister>(item)) {
        Zm::CZMRegisterSettings m;
        reg->GetRegisterSettings(m);
        return apply(reg, m, [](CZMRegister* e, const auto& v) { e->SetRegisterSettings(v); });
    }
    return false;
}
