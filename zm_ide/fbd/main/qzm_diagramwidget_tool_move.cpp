/*
 * Moves selected elements by dragging copies of them, the ghosts, and writes new cells into the
 * real elements only on release. Begin makes one ghost per element that can be copied; Move shifts
 * them together and shows through the cursor whether CanLand accepts the place. Release checks
 * again and hands over to land, which records the undo step, removes breakpoints, recells each
 * element and has the diagram redrawn. m_Items and m_Ghosts run in parallel, entry i of both
 * standing for the same element, while the grabbed base item is held apart from them. Cancel frees
 * ghosts and their copied elements, never the originals.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_move.h"

#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QSet>

#include <mutex>

using namespace zm_diagram_mouse;

namespace {

// A cell of the landing check.
using Cell = QPair<Zm::int32_t, Zm::int32_t>;

// Null both for an item that is no diagram item and for one whose element is of another type;
// makeGhost and recell find an element's kind by trying one type after another.
template <class Element> Element* elementOf(QGraphicsItem* item)
{
    auto* diagramItem = dynamic_cast<ZMDiagramBaseGraphicsItem*>(item);
    return diagramItem ? dynamic_cast<Element*>(diagramItem->getDiagramElement()) : nullptr;
}

// The new cell of a record: true (and the record changed) when it differs.
template <class Record> bool setCell(Record& r, Zm::int32_t c, Zm::int32_t row)
{
    // An unchanged cell reports false, which keeps recell from writing the record and marking the
    // element modified.
    if (r.index_x == c && r.index_y == row)
        return false;
    r.index_x = c;
    r.index_y = row;
    return true;
}

} // namespace

std::unique_ptr<ZMDiagramMoveTool> ZMDiagramMoveTool::Begin(IZMDiagramToolSite& site,
                                                            QGraphicsItem* base,
                                                            const QList<QGraphicsItem*>& others,
                                                            QPointF offset)
{
    std::unique_ptr<ZMDiagramMoveTool> tool(new ZMDiagramMoveTool(site));
    // Without a ghost of the grabbed item there is nothing to steer the drag by, so no tool is
    // made. Other items that cannot be copied are merely left out of the drag.
    QGraphicsItem* baseGhost = tool->makeGhost(base, base->pos());
    if (!baseGhost)
        return nullptr;
    tool->m_pBase = base;
    tool->m_pBaseGhost = baseGhost;
    for (QGraphicsItem* item : others) {
        if (QGraphicsItem* ghost = tool->makeGhost(item, item->pos())) {
            // Item and ghost are appended together or not at all; land pairs them by index.
            tool->m_Items.append(item);
            tool->m_Ghosts.append(ghost);
        }
    }
    tool->m_Offset = offset;
    // Taken from the ghost and not from the item, because makeGhost may shift a block's or
    // register's ghost against its original.
    tool->m_LastPos = baseGhost->pos();
    return tool;
}

ZMDiagramMoveTool::ZMDiagramMoveTool(IZMDiagramToolSite& site) : m_Site(site) {}

ZMDiagramMoveTool::~ZMDiagramMoveTool()
{
    Cancel();
}

int ZMDiagramMoveTool::Mode() const
{
    return ztmMovingElements;
}

void ZMDiagramMoveTool::Cancel()
{
    const auto drop = [this](QGraphicsItem* ghost) {
        if (!ghost)
            return;
        if (auto* item = dynamic_cast<ZMDiagramBaseGraphicsItem*>(ghost)) {
            // The copied element is fetched while the ghost can still be asked for it, and
            // released only after the ghost that draws it is gone.
            IZMDiagramElement* element = item->getDiagramElement();
            m_Site.ToolScene()->removeItem(ghost);
            delete ghost;
            if (element)
                element->Release();
        } else {
            delete ghost;
        }
    };
    drop(m_pBaseGhost);
    for (QGraphicsItem* ghost : m_Ghosts)
        drop(ghost);
    // Forgetting the pointers makes a second Cancel harmless, such as the one from the destructor.
    // The originals belong to the scene and are not deleted.
    m_pBase = m_pBaseGhost = nullptr;
    m_Items.clear();
    m_Ghosts.clear();
}

QList<QGraphicsItem*> ZMDiagramMoveTool::Ghosts() const
{
    QList<QGraphicsItem*> ghosts;
    if (m_pBaseGhost)
        ghosts.append(m_pBaseGhost);
    return ghosts + m_Ghosts;
}

void ZMDiagramMoveTool::ControlReleased()
{
    m_Site.EndGesture();
}

QGraphicsItem* ZMDiagramMoveTool::makeGhost(QGraphicsItem* item, QPointF at)
{
    ZMDiagramGrid* grid = m_Site.ToolGrid();
    IZMDiagramGraphicsView* view = m_Site.ToolItemView();
    QGraphicsItem* ghost = nullptr;
    // Each branch builds a new element from a copy of the original's settings, so the drag leaves
    // the diagram's own elements untouched until landing.
    if (auto* header = elementOf<CZMHeader>(item)) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        ghost = new ZMDiagramHeaderItem(view, grid, new CZMHeader(header->parent(), nullptr, r),
                                        {kItemMoving});
        // Each ghost overwrites this size, so after Begin it is that of the last ghost made. Move
        // uses it as a margin at the edges of the view.
        m_GhostWidth = ghost->boundingRect().width() / 2 + 1;
        m_GhostHeight = ghost->boundingRect().height() / 2 + 1;
    } else if (auto* bookmark = elementOf<CZMBookmark>(item)) {
        Zm::CZMBookmarkSettings r;
        bookmark->GetBookmarkSettings(r);
        const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
        ghost = new ZMDiagramBookmarkItem(
            icon, view, grid, new CZMBookmark(bookmark->parent(), nullptr, r), {kItemMoving});
        m_GhostWidth = icon.width();
        m_GhostHeight = icon.height();
    } else if (auto* comment = elementOf<CZMComment>(item)) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        const QPixmap icon(QStringLiteral(":/FBDEditor/comment.png"));
        ghost = new ZMDiagramCommentItem(
            icon, view, grid, new CZMComment(comment->parent(), nullptr, r), {kItemMoving});
        m_GhostWidth = icon.width();
        m_GhostHeight = icon.height();
    } else if (auto* block = elementOf<CZMFBD>(item)) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        int error = 0;
        // The parent list makes the copy and may fail to; the block then gets no ghost.
        CZMFBD* copy = block->GetParentList()->CreateFBD(r, false, false, error);
        if (!copy)
            return nullptr;
        copy->RemoveAllEntries();
        copy->Init(*copy);
        copy->RecalcFBDSize(QFontMetrics(m_Site.ToolBlockFont()));
        copy->SetQParent(block->GetQParent());
        // The drawn size is read from the original block, not from the copy, so the ghost is as
        // large as the block it stands for.
        long lw = 0, lh = 0;
        block->GetFBDSize(lw, lh);
        const double w = double(lw), h = double(lh);
        const QRectF bounds = grid->GetFBDBoundingRect(w, h);
        auto* fbdGhost = new ZMDiagramFBDItem(view, grid, copy, bounds.width(), bounds.height(), w,
                                              h, 0, {kItemMoving});
        // The ghost's body lies over the block's own.
        if (auto* original = dynamic_cast<ZMDiagramFBDItem*>(item))
            at += original->GetBodyRect().topLeft() - fbdGhost->GetBodyRect().topLeft();
        ghost = fbdGhost;
        m_GhostWidth = w;
        m_GhostHeight = h;
    } else if (auto* reg = elementOf<CZMRegister>(item)) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        const QSizeF size = m_Site.ToolRegisterSize(reg);
        auto* regGhost = new ZMDiagramRegisterItem(
            view, grid, new CZMRegister(reg->parent(), nullptr, r), 0, 0, size.width(),
            size.height(), size.width(), size.height(), {kItemMoving});
        // Lines up the bodies, not the item origins: if the original's body starts at (12, 8)
        // within its item and the ghost's at (2, 3), the ghost is placed (10, 5) further on.
        if (auto* original = dynamic_cast<ZMDiagramRegisterItem*>(item))
            at += original->GetBodyRect().topLeft() - regGhost->GetBodyRect().topLeft();
        ghost = regGhost;
        m_GhostWidth = size.width();
        m_GhostHeight = size.height();
    }
    if (!ghost)
        return nullptr;
    ghost->setPos(at);
    m_Site.ToolScene()->addItem(ghost);
    return ghost;
}

void ZMDiagramMoveTool::follow(QPointF scenePos)
{
    // m_Offset is the grabbed point relative to the base ghost. With offset (5, 5), last position
    // (100, 100) and the mouse at (115, 105), the base goes to (110, 100) and the others shift by
    // (10, 0), so the group keeps its shape.
    const QPointF at = scenePos - m_Offset;
    const QPointF delta = at - m_LastPos;
    m_pBaseGhost->setPos(at);
    for (QGraphicsItem* ghost : m_Ghosts)
        ghost->setPos(ghost->pos() + delta);
    m_LastPos = at;
}

void ZMDiagramMoveTool::Move(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect, bool control)
{
    if (!control || buttons != Qt::LeftButton || !m_pBaseGhost) {
        m_Site.EndGesture();
        return;
    }
    // While this flag is set the view does not scroll. It is cleared once the mouse is inside the
    // visible area by more than the ghost's size, and from then on the view scrolls to keep a 32
    // by 32 square around the mouse in sight.
    if (m_bOutside) {
        const QRectF inner = m_Site.VisibleSceneRect().adjusted(m_GhostWidth, m_GhostHeight,
                                                                -m_GhostWidth, -m_GhostHeight);
        if (inner.contains(mpos))
            m_bOutside = false;
    }
    follow(mpos);
    if (!m_bOutside)
        m_Site.ScrollToShow(QRectF(mpos - QPointF(16, 16), QSizeF(32, 32)));
    bool inside = mrect.contains(m_pBaseGhost->pos());
    for (QGraphicsItem* ghost : m_Ghosts)
        inside = inside && mrect.contains(ghost->pos());
    m_Site.SetToolCursor(inside && CanLand() ? ArrowCursor() : ForbiddenCursor(), false);
}

bool ZMDiagramMoveTool::CanLand(QPointF shift) const
{
    // Cells already claimed by ghosts of this drag; they catch two ghosts falling into one cell,
    // which the diagram's own tables cannot show.
    QSet<Cell> headers, bookmarks, blocks, registers;
    for (QGraphicsItem* ghost : Ghosts()) {
        // Comments may lie over anything, so they never prevent a landing.
        if (dynamic_cast<ZMDiagramCommentItem*>(ghost))
            continue;
        Zm::int32_t c = 0, r = 0;
        // For the base ghost, position plus offset is the mouse point of the last follow; the
        // other ghosts are tested at the same displacement from their own positions. A ghost off
        // the grid refuses the whole group.
        if (!CellAt(m_Site.ToolGrid(), ghost->pos() + m_Offset + shift, c, r))
            return false;
        const Cell cell(c, r);
        if (dynamic_cast<ZMDiagramHeaderItem*>(ghost)) {
            // Headers compete only with headers and bookmarks only with bookmarks, so either may
            // share a cell with a block.
            if (m_Site.Cells().HeaderAt(c, r) || headers.contains(cell))
                return false;
            headers.insert(cell);
        } else if (dynamic_cast<ZMDiagramBookmarkItem*>(ghost)) {
            if (m_Site.Cells().BookmarkCount(c, r) > 0 || bookmarks.contains(cell))
                return false;
            bookmarks.insert(cell);
        } else {
            const bool isBlock = dynamic_cast<ZMDiagramFBDItem*>(ghost) != nullptr;
            // Blocks and registers exclude each other, hence both tables and both sets are asked.
            // No exception is made here for cells that the dragged elements themselves occupy.
            if (m_Site.Cells().BlockAt(c, r) || m_Site.Cells().RegisterAt(c, r) ||
                blocks.contains(cell) || registers.contains(cell))
                return false;
            (isBlock ? blocks : registers).insert(cell);
        }
    }
    return true;
}

void ZMDiagramMoveTool::Release(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool control)
{
    bool ok = control && button == Qt::LeftButton && mrect.contains(mpos) && m_pBaseGhost &&
              mrect.contains(m_pBaseGhost->pos() + m_Offset);
    for (QGraphicsItem* ghost : m_Ghosts)
        ok = ok && mrect.contains(ghost->pos() + m_Offset);
    // The cells are taken one unit right of and below the ghosts, so a ghost right on a cell
    // border must find that cell free as well: two blocks never share one.
    if (!ok || !CanLand() || !CanLand(QPointF(1, 1))) {
        m_Site.EndGesture();
        return;
    }
    follow(mpos);
    land();
}

void ZMDiagramMoveTool::land()
{
    // The undo step is recorded before breakpoints are deleted and cells written, so that it comes
    // ahead of everything the move changes.
    m_Site.RecordChange(QCoreApplication::translate("ZMDiagramWidget", "Move"));
    {
        // The breakpoint lock covers only the deletions and is given up before the elements are
        // written and the diagram redrawn.
        std::lock_guard guard(qzm::breakpoint_lock::BreakpointCS);
        m_Site.DeleteBreakpointsUnder(m_pBase);
        for (QGraphicsItem* item : m_Items)
            m_Site.DeleteBreakpointsUnder(item);
    }
    bool changed = recell(m_pBase, m_pBaseGhost, true);
    // recell stands left of the || on purpose: the other way round, the first change would
    // short-circuit the rest and leave those elements in their old cells.
    for (int i = 0; i < m_Items.size(); ++i)
        changed = recell(m_Items[i], m_Ghosts[i], false) || changed;
    if (!changed) {
        m_Site.EndGesture();
        return;
    }
    // The moved elements stay selected. This is done before Redraw, since a recalculation clears
    // the scene and these item pointers with it.
    const QList<QGraphicsItem*> moved = QList<QGraphicsItem*>{m_pBase} + m_Items;
    m_Site.UnselectElements();
    for (QGraphicsItem* item : moved)
        item->setSelected(true);
    m_Site.EndGesture();
    m_Site.Redraw();
}

bool ZMDiagramMoveTool::recell(QGraphicsItem* item, QGraphicsItem* ghost, bool main)
{
    ZMDiagramGrid* grid = m_Site.ToolGrid();
    const QPointF ref = ghost->pos() + m_Offset;
    Zm::int32_t c = 0, r = 0;
    if (auto* comment = elementOf<CZMComment>(item)) {
        // A comment is placed by its picture's corner, so the ghost's own position counts here,
        // without the grab offset used for the other kinds.
        const QPointF g = ghost->pos();
        if (!CellAt(grid, g + QPointF(1, 1), c, r))
            return false;
        Zm::CZMCommentSettings m;
        comment->GetCommentSettings(m);
        bool changed = setCell(m, c, r);
        // Only the grabbed comment gets a new place within its cell; comments carried along change
        // cell and keep their offsets.
        if (main) {
            const auto x = std::size_t(c), y = std::size_t(r);
            // Offsets are thousandths of the cell's size: with the column starting at 200 and 80
            // wide, a ghost at x 220 gives 250.
            const double ox = (g.x() - grid->GetX(x)) / grid->GetWidthX(x) * 1000;
            // The place is the picture's bottom left corner, so its own height counts (the last
            // ghost's size may be another element's).
            const double h = QPixmap(QStringLiteral(":/FBDEditor/comment.png")).height();
            // Measured down from the cell's top and negated: with the row starting at 100 and 50
            // high, a 16 high picture at y 110 ends at 126 and gives -520.
            const double oy = -((g.y() + h - grid->GetY(y)) / grid->GetWidthY(y) * 1000);
            // A shift inside the same cell leaves setCell false, so the offsets are compared as
            // well; otherwise a small nudge would be lost.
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
    // The record arrives filled with the element's present settings, so writing it back changes
    // the cell and keeps everything else. Nothing is written when the cell is the same.
    const auto apply = [&](auto* element, auto record, auto write) {
        if (!setCell(record, c, r))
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
