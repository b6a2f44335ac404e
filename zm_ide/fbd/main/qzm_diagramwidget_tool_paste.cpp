/*
 * Turns a clipboard record into ghost items over free-standing elements, then into real elements
 * in the diagram's lists. Begin builds the ghosts, Move places them and sets the cursor, and
 * Release checks once more and runs create inside an undo record. Move and Release share
 * ghostsInside and refusal, which read the ghost list, so preview and result follow the same
 * rules. Each ghost holds its offset in cells from the cursor's cell and its offset in scene units
 * from the cursor. The ghosts and their elements belong to the tool until Cancel or create frees
 * them.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_paste.h"

#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QSet>

using namespace zm_diagram_mouse;

namespace {

// Null in two cases: the item is not a diagram item, or its element is of another type. Callers
// use it as a type test as well as an accessor.
template <class Element> Element* elementOf(QGraphicsItem* item)
{
    auto* ghost = dynamic_cast<ZMDiagramBaseGraphicsItem*>(item);
    return ghost ? dynamic_cast<Element*>(ghost->getDiagramElement()) : nullptr;
}

// Takes long so that a sum of cell and offset is tested before it is narrowed. Valid indexes run
// from 0 to MAX_CELLS - 1.
bool insideGrid(long x, long y)
{
    return x >= 0 && y >= 0 && x < long(MAX_CELLS) && y < long(MAX_CELLS);
}

// A copy of a header or comment ghost appended to its list, standing in the cell.
template <class Element, class List, class Record>
Element* copyInto(Element* ghost, List* list, const QString& view, QPoint cell,
                  void (Element::*get)(Record&) const, void (Element::*set)(const Record&))
{
    // The ghost's own element has no parent or list, so the clone is given those of the target
    // list. Only the cell in its record is replaced; other settings, such as a comment's offset
    // inside its cell, are carried over.
    Element* copy = ghost->Clone(list->GetQParent(), list);
    ZM_ASSERT(copy != nullptr);
    Record record;
    (copy->*get)(record);
    record.index_x = cell.x();
    record.index_y = cell.y();
    (copy->*set)(record);
    list->Add(view, copy, true, true);
    return copy;
}

// The pins' link indexes counted the copied set; the copies come after n blocks and r
// registers.
void shiftLinks(CZMFBD* block, long n, long r)
{
    // A copied link counts from the start of the copied set. With 5 blocks already in the diagram
    // (n = 5), a pin naming copied block 1 must name block 6 after the paste. This holds only
    // while copies are added in the record's order.
    for (CZMDirection side : {tdIN, tdOUT}) {
        CZMEntriesList* pins = block->GetEntriesList(side);
        for (long i = 0; i < pins->GetCount(); ++i) {
            Zm::CZMEntrySettings p;
            pins->GetEntry(i)->GetEntrySettings(p);
            // The link type decides which list index_0 counts in: blocks for FBDOut, registers for
            // the three register types. Pins with other link types keep their index unchanged.
            if (p.EntryLinkType == CZMLinkType::FBDOut)
                p.index_0 += Zm::int32_t(n);
            else if (p.EntryLinkType == CZMLinkType::RegisterIn ||
                     p.EntryLinkType == CZMLinkType::RegisterOut ||
                     p.EntryLinkType == CZMLinkType::RegisterInOut)
                p.index_0 += Zm::int32_t(r);
            pins->GetEntry(i)->SetEntrySettings(p);
        }
    }
}

// The element made of one ghost in the cell, with its list; none for bookmarks and breakpoints.
std::pair<IZMDiagramElement*, IZMDiagramElement*> pasteOne(const ZMDiagramLists& lists,
                                                           const QString& view,
                                                           IZMDiagramElement* ghost, QPoint cell,
                                                           long n, long r)
{
    // A register's clone takes the finished record, so the cell is set before cloning; the other
    // kinds are cloned first and then given their cell.
    if (auto* reg = dynamic_cast<CZMRegister*>(ghost)) {
        CZMRegistersList* list = lists.registers;
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        record.index_x = cell.x();
        record.index_y = cell.y();
        CZMRegister* copy = reg->Clone(list->GetQParent(), list, record);
        list->Add(view, copy, true, true);
        return {list, copy};
    }
    if (auto* block = dynamic_cast<CZMFBD*>(ghost)) {
        CZMFBDsList* list = lists.blocks;
        CZMFBD* copy = block->Clone(list->GetQParent(), list);
        ZM_ASSERT(copy != nullptr);
        Zm::CZMFBDSettings record;
        copy->GetFBDSettings(record);
        record.index_x = cell.x();
        record.index_y = cell.y();
        copy->SetFBDSettings(record);
        // The shift is made on the clone, before it enters the list, so the ghost's element keeps
        // its own indexes and the list receives a block whose links already count in the diagram's
        // numbering.
        shiftLinks(copy, n, r);
        list->Add(view, copy, true, true);
        return {list, copy};
    }
    if (auto* header = dynamic_cast<CZMHeader*>(ghost))
        return {lists.headers,
                copyInto(header, lists.headers, view, cell, &CZMHeader::GetHeaderSettings,
                         &CZMHeader::SetHeaderSettings)};
    if (auto* comment = dynamic_cast<CZMComment*>(ghost))
        return {lists.comments,
                copyInto(comment, lists.comments, view, cell, &CZMComment::GetCommentSettings,
                         &CZMComment::SetCommentSettings)};
    return {nullptr, nullptr};
}

} // namespace

std::unique_ptr<ZMDiagramPasteTool>
ZMDiagramPasteTool::Begin(IZMDiagramToolSite& site, const ZMDiagramLists& lists,
                          const ZMDiagramClipboardRecord& record, QPointF mouse)
{
    // The constructor is private, so std::make_unique could not reach it. From here on the
    // unique_ptr frees the ghosts on an early return, through the destructor.
    std::unique_ptr<ZMDiagramPasteTool> tool(new ZMDiagramPasteTool(site, lists));
    tool->m_TestOffset = record.second;
    ZMDiagramGrid* grid = site.ToolGrid();
    IZMDiagramGraphicsView* view = site.ToolItemView();
    // Ghosts are appended in the record's order within each kind, and create walks them in that
    // order. The link shift depends on it: copied block k must become block n + k.
    for (const auto& r : record.registers) {
        // The element has neither parent nor list, so the diagram's lists do not change while the
        // paste is only being shown.
        auto* reg = new CZMRegister(nullptr, nullptr, r.record);
        const QSizeF size = site.ToolRegisterSize(reg);
        const QRectF group = grid->GetGroupBoundingRect(size.width(), size.height());
        tool->add(new ZMDiagramRegisterItem(view, grid, reg, 0, 0, group.width(), group.height(),
                                            size.width(), size.height(), {kItemMoving}),
                  r.cell, r.offset);
    }
    const QFontMetrics metrics(site.ToolBlockFont());
    for (const ZMDiagramClipboardRecord::Block& b : record.blocks) {
        // Null when the block's class is not installed here: the ghosts made so far go with
        // the tool.
        CZMFBD* block = ZMDiagramMakeBlock(lists.blocks, b.record, b.inputs, b.outputs, false);
        if (!block)
            return nullptr;
        // The size is recalculated with the site's block font before it is read, because the
        // item's dimensions below are built from it.
        block->RecalcFBDSize(metrics);
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        const QRectF bounds = grid->GetFBDBoundingRect(double(w), double(h));
        tool->add(new ZMDiagramFBDItem(view, grid, block, bounds.width(), bounds.height(),
                                       double(w), double(h), 0, {kItemMoving}),
                  b.cell, b.offset);
    }
    for (const auto& r : record.headers) {
        auto* element = new CZMHeader(nullptr, nullptr, r.record);
        auto* item = new ZMDiagramHeaderItem(view, grid, element, {kItemMoving});
        tool->add(item, r.cell, r.offset);
        // Headers are given a place here; the other kinds get theirs from the first call of
        // follow.
        item->setPos(mouse + r.offset);
    }
    for (const auto& r : record.bookmarks) {
        auto* e = new CZMBookmark(nullptr, nullptr, r.record);
        tool->add(new ZMDiagramBookmarkItem(QPixmap(QStringLiteral(":/FBDEditor/bookmark.png")),
                                            view, grid, e, {kItemMoving}),
                  r.cell, r.offset);
    }
    for (const auto& r : record.comments) {
        auto* e = new CZMComment(nullptr, nullptr, r.record);
        tool->add(new ZMDiagramCommentItem(QPixmap(QStringLiteral(":/FBDEditor/comment.png")), view,
                                           grid, e, {kItemMoving}),
                  r.cell, r.offset);
    }
    for (const auto& r : record.breakpoints) {
        auto* e = new CZMBreakpoint(nullptr, nullptr, r.record);
        tool->add(new ZMDiagramBreakpointItem(QPixmap(QStringLiteral(":/FBDEditor/breakpoint.png")),
                                              view, grid, e, {kItemMoving}),
                  r.cell, r.offset);
    }
    return tool;
}

ZMDiagramPasteTool::ZMDiagramPasteTool(IZMDiagramToolSite& site, const ZMDiagramLists& lists)
    : m_Site(site), m_Lists(lists)
{
}

ZMDiagramPasteTool::~ZMDiagramPasteTool()
{
    // After an earlier Cancel or a finished create the ghost list is empty, so nothing is freed
    // twice.
    Cancel();
}

void ZMDiagramPasteTool::add(QGraphicsItem* item, QPoint cell, QPointF offset)
{
    // The scene takes the item over as well, but deleting a QGraphicsItem removes it from its
    // scene, so the tool can still delete it directly.
    m_Site.ToolScene()->addItem(item);
    m_Ghosts.append({item, cell, offset});
}

void ZMDiagramPasteTool::Cancel()
{
    for (const Ghost& ghost : m_Ghosts) {
        auto* item = dynamic_cast<ZMDiagramBaseGraphicsItem*>(ghost.item);
        ZM_ASSERT(item != nullptr);
        // The element is reached through the item, so its pointer must be fetched before the item
        // is deleted. The item goes first, and the element it shows is released after it.
        IZMDiagramElement* element = item->getDiagramElement();
        ZM_ASSERT(element != nullptr);
        delete ghost.item;
        element->Release();
    }
    m_Ghosts.clear();
    m_bOutside = true;
}

QList<QGraphicsItem*> ZMDiagramPasteTool::Ghosts() const
{
    QList<QGraphicsItem*> out;
    for (const Ghost& ghost : m_Ghosts)
        out.append(ghost.item);
    return out;
}

// The preview asks what the release asks, so that the cursor is forbidden wherever the release
// would refuse the paste.
QString ZMDiagramPasteTool::refusal(long x, long y) const
{
    // Cells claimed by ghosts already visited, so that two ghosts of one paste cannot take the
    // same place. The blocks set holds register cells too, since both kinds compete for the cell's
    // body.
    QSet<QPair<Zm::int32_t, Zm::int32_t>> headers, bookmarks, blocks;
    for (const Ghost& ghost : m_Ghosts) {
        // With the cursor in column 3 and an offset of -4 the target is column -1, which refuses
        // the paste if the ghost is an element that gets made. The first ghost that fails decides
        // the message.
        const long tx = x + ghost.cellOffset.x(), ty = y + ghost.cellOffset.y();
        const bool bookmark = elementOf<CZMBookmark>(ghost.item) != nullptr;
        // Bookmarks and breakpoints are not made; every element that is must land in the grid.
        if (!insideGrid(tx, ty)) {
            if (bookmark || elementOf<CZMBreakpoint>(ghost.item))
                continue;
            return QCoreApplication::translate(
                "ZMDiagramWidget",
                "The paste is refused: an element would land beyond the diagram's edge.");
        }
        const auto c = Zm::int32_t(tx), r = Zm::int32_t(ty);
        const QPair<Zm::int32_t, Zm::int32_t> cell(c, r);
        // Counted from 1, as the engineer counts the columns and rows.
        const QString where = QCoreApplication::translate("ZMDiagramWidget", "column %1, row %2")
                                  .arg(c + 1)
                                  .arg(r + 1);
        // Comments match none of these branches: they need a cell inside the grid but may share it
        // with anything.
        if (dynamic_cast<ZMDiagramHeaderItem*>(ghost.item)) {
            if (m_Site.Cells().HeaderAt(c, r) || headers.contains(cell))
                return QCoreApplication::translate(
                           "ZMDiagramWidget",
                           "The paste is refused: the cell at %1 holds a header already.")
                    .arg(where);
            headers.insert(cell);
        } else if (bookmark) {
            if (m_Site.Cells().BookmarkCount(c, r) > 0 || bookmarks.contains(cell))
                return QCoreApplication::translate(
                           "ZMDiagramWidget",
                           "The paste is refused: the cell at %1 holds a bookmark already.")
                    .arg(where);
            bookmarks.insert(cell);
        } else if (dynamic_cast<ZMDiagramFBDItem*>(ghost.item) ||
                   dynamic_cast<ZMDiagramRegisterItem*>(ghost.item)) {
            // A cell holds one block or one register body: a second would hide under the
            // first, as the move tool refuses too.
            if (m_Site.Cells().BlockAt(c, r) || blocks.contains(cell))
                return QCoreApplication::translate(
                           "ZMDiagramWidget",
                           "The paste is refused: the cell at %1 holds a block already.")
                    .arg(where);
            if (m_Site.Cells().RegisterAt(c, r))
                return QCoreApplication::translate(
                           "ZMDiagramWidget",
                           "The paste is refused: the cell at %1 holds a register already.")
                    .arg(where);
            blocks.insert(cell);
        }
    }
    return QString();
}

bool ZMDiagramPasteTool::ghostsInside(QRectF diagramRect) const
{
    // Tests the places the ghosts have now, not those they would take, so Move has to call follow
    // first.
    for (const Ghost& ghost : m_Ghosts)
        if (!diagramRect.contains(ghost.item->pos() + m_TestOffset))
            return false;
    return true;
}

QPointF ZMDiagramPasteTool::landedPos(const Ghost& ghost, QPoint cell) const
{
    ZMDiagramGrid* grid = m_Site.ToolGrid();
    // The cell must already be known to lie in the grid: a negative index would wrap to a huge one
    // here. The caller, follow, checks insideGrid first.
    const auto x = std::size_t(cell.x()), y = std::size_t(cell.y());
    // Blocks and registers are drawn from the cell's element origin, their bodies right of the
    // column's constants; a ghost is made without them.
    if (dynamic_cast<ZMDiagramFBDItem*>(ghost.item) ||
        dynamic_cast<ZMDiagramRegisterItem*>(ghost.item))
        return {grid->GetFBDX(x) + grid->GetLeftConstantWidthX(x), grid->GetFBDY(y)};
    if (dynamic_cast<ZMDiagramHeaderItem*>(ghost.item))
        return {grid->GetLeftHeaderX(x), grid->GetLeftHeaderY(y)};
    // A comment's offsets are thousandths of the cell's size, with y counted upwards to the item's
    // bottom edge. For a cell at (200, 80), sized 100 by 40, offsets 250 and 500 and a height of
    // 16 give x = 200 + 25 = 225 and y = 80 - 20 - 16 = 44.
    if (auto* comment = elementOf<CZMComment>(ghost.item)) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        const double h = ghost.item->boundingRect().height();
        return {grid->GetX(x) + grid->GetWidthX(x) * r.offset_x / 1000,
                grid->GetY(y) - grid->GetWidthY(y) * r.offset_y / 1000 - h};
    }
    // Bookmarks and breakpoints end up here, one unit below the top of the icon area.
    return {grid->GetLeftIconAreaX(x), grid->GetLeftIconAreaY(y) + 1};
}

void ZMDiagramPasteTool::follow(QPointF mpos) const
{
    bool inside = false;
    const QPoint cell = m_Site.ToolGrid()->GetIndexXY(&mpos, &inside);
    for (const Ghost& ghost : m_Ghosts) {
        // Each ghost is decided alone: near the grid's edge some stand in their cells while those
        // with a target outside float at their offset from the cursor.
        const QPoint target = cell + ghost.cellOffset;
        ghost.item->setPos(inside && insideGrid(target.x(), target.y()) ? landedPos(ghost, target)
                                                                        : mpos + ghost.itemOffset);
    }
}

void ZMDiagramPasteTool::Move(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect, bool)
{
    // Any button held ends the paste; a wheel step's move holds none (the widget says so).
    if (buttons != Qt::NoButton) {
        m_Site.EndGesture();
        return;
    }
    // Scrolling waits until the cursor has once been 32 units inside the view, so a paste begun
    // outside it does not scroll at once. In a view spanning 0 to 800, x must first lie between 32
    // and 768; after that, x = 790 asks for 774 to 806 to be shown. Leaving the view does not set
    // the flag again.
    if (m_bOutside && m_Site.VisibleSceneRect().adjusted(32, 32, -32, -32).contains(mpos))
        m_bOutside = false;
    follow(mpos);
    if (!m_bOutside)
        m_Site.ScrollToShow(QRectF(mpos.x() - 16, mpos.y() - 16, 32, 32));
    if (!ghostsInside(mrect)) {
        m_Site.SetToolCursor(ForbiddenCursor(), false);
        return;
    }
    bool inside = false;
    const QPoint cell = m_Site.ToolGrid()->GetIndexXY(&mpos, &inside);
    // No cell under the cursor is not a refusal: a release at such a point inside the rectangle
    // leaves the paste running, so the cursor stays an arrow.
    if (!inside) {
        m_Site.SetToolCursor(ArrowCursor(), false);
        return;
    }
    m_Site.SetToolCursor(refusal(cell.x(), cell.y()).isEmpty() ? ArrowCursor() : ForbiddenCursor(),
                         false);
}

void ZMDiagramPasteTool::Release(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool)
{
    if (button != Qt::LeftButton) {
        m_Site.EndGesture();
        return;
    }
    if (!mrect.contains(mpos) || !ghostsInside(mrect)) {
        m_Site.ToolRefused(QCoreApplication::translate(
            "ZMDiagramWidget",
            "The paste is refused: an element would land beyond the diagram's edge."));
        m_Site.EndGesture();
        return;
    }
    bool inside = false;
    const QPoint cell = m_Site.ToolGrid()->GetIndexXY(&mpos, &inside);
    if (!inside)
        return; // the paste goes on
    // Asked again for the release point itself, because the last Move may have judged another
    // cell.
    if (const QString why = refusal(cell.x(), cell.y()); !why.isEmpty()) {
        m_Site.ToolRefused(why);
        m_Site.EndGesture();
        return;
    }
    follow(mpos);
    const bool made =
        m_Site.RecordChangeAround(QCoreApplication::translate("ZMDiagramWidget", "Paste"),
                                  [&] { return create(cell.x(), cell.y()); });
    // When create has made something it has ended the gesture itself, so only the other outcome is
    // closed here.
    if (!made)
        m_Site.EndGesture();
}

bool ZMDiagramPasteTool::create(long x, long y)
{
    ZM_ASSERT(m_Lists.registers && m_Lists.blocks && m_Lists.headers && m_Lists.comments);
    const QString view = m_Site.ToolDiagramGUID();
    // Both counts are taken before the loop, because each Add lengthens a list. Read later, the
    // second pasted block would be shifted by 6 instead of 5.
    const long n = m_Lists.blocks->GetCount();
    const long r = m_Lists.registers->GetCount();
    QList<IZMDiagramElement*> created;
    // The list is emptied before the work starts, so a Cancel that runs from here on finds no
    // ghosts and cannot free those the loop frees.
    const QList<Ghost> ghosts = m_Ghosts;
    m_Ghosts.clear();
    for (const Ghost& ghost : ghosts) {
        auto* item = dynamic_cast<ZMDiagramBaseGraphicsItem*>(ghost.item);
        ZM_ASSERT(item != nullptr && item->getDiagramElement() != nullptr);
        IZMDiagramElement* element = item->getDiagramElement();
        const QPoint cell(int(x + ghost.cellOffset.x()), int(y + ghost.cellOffset.y()));
        // The copy is cloned from the ghost's element, so the ghost and its element may be freed
        // only after this call.
        const auto [list, copy] = pasteOne(m_Lists, view, element, cell, n, r);
        delete ghost.item;
        element->Release();
        if (copy) {
            m_Site.ElementAdded(list, copy);
            created.append(copy);
        }
    }
    // Reached with nothing made when the record held only bookmarks and breakpoints; the ghosts
    // are gone by then, but the user's selection is left as it was.
    if (created.isEmpty())
        return false;
    // The old selection is dropped first, so that the loop below leaves the pasted elements as the
    // selection.
    m_Site.UnselectElements();
    // Links are resolved once all copies are in their lists, since a pasted block may name one
    // that was added after it.
    m_Site.ResolveLinks();
    for (IZMDiagramElement* element : created)
        if (auto* selectable = dynamic_cast<IZMSelectInterface*>(element))
            selectable->Select(view, true);
    m_Site.EndGesture();
    m_Site.Redraw();
    m_Site.SelectionChanged();
    return true;
}
