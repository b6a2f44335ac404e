/*
 * Creates the graphics items of one view from the model lists and stores each element's item in
 * the element under the view's name. Draw() runs one pass per kind of element, and the value pass
 * reads back the items that the block and register passes stored. Positions come from the grid,
 * and stacked icons and links also need the layout, so both have to match the lists before Draw()
 * is called. Forget() goes the other way and resets the stored pointers without deleting an item.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_items.h"

#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_links.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/process/zm_assert.h"

#include <QGraphicsScene>
#include <QPixmap>

#include <algorithm>

namespace {

// A null list counts as empty. The callback also gets the element's position in the list, which
// drawValues() hands on to the value items.
template <class List, class F> void forEach(List* list, F f)
{
    if (!list)
        return;
    for (long i = 0; i < list->GetCount(); ++i) {
        auto* element = list->Get(i);
        ZM_ASSERT(element != nullptr);
        f(element, i);
    }
}

// A cell as the grid can address it.
std::size_t cell(Zm::int32_t index)
{
    // Clamped while still signed: -1 becomes 0 and MAX_CELLS becomes MAX_CELLS - 1. Converting
    // first would turn -1 into a huge index.
    return std::size_t(std::clamp<Zm::int32_t>(index, 0, Zm::int32_t(MAX_CELLS) - 1));
}

// The column and row of the cell a record stands in, as the layout's tables key it.
template <class Record> Zm::int32_t columnOf(const Record& r)
{
    // Uses the same clamp as the drawing code, so a record with an index out of range is looked up
    // in the cell where it is drawn.
    return Zm::int32_t(cell(r.index_x));
}
template <class Record> Zm::int32_t rowOf(const Record& r)
{
    return Zm::int32_t(cell(r.index_y));
}

} // namespace

ZMDiagramItemMaker::ZMDiagramItemMaker(const ZMDiagramLists& lists, ZMDiagramGrid& grid,
                                       const ZMDiagramLayout& layout, const Target& target)
    : m_Lists(lists), m_Grid(grid), m_Layout(layout), m_pScene(target.scene), m_pView(target.view),
      m_pHost(target.host), m_DiagramGUID(target.viewName)
{
}

ZMDiagramItemMaker::BreakpointItems ZMDiagramItemMaker::Draw(bool values, long& tabIndex)
{
    // Points at the caller's variable, so it is good only for the length of this call;
    // drawValues() reads through it.
    m_pTabIndex = &tabIndex;
    // Without this, the result would still hold the breakpoint items of an earlier call.
    m_BreakpointItems.clear();
    drawHeaders();
    drawBookmarks();
    drawBreakpoints();
    drawComments();
    drawRegisters();
    drawBlocks();
    drawLinks();
    // Must follow drawRegisters() and drawBlocks(), since a value is anchored to the item of its
    // block or register.
    if (values)
        drawValues();
    return m_BreakpointItems;
}

// Call it while the scene's items are still alive: the link items are dereferenced below to ask
// for their scene.
void ZMDiagramItemMaker::Forget(const ZMDiagramLists& lists, const QString& view,
                                const QGraphicsScene* scene)
{
    forEach(lists.headers, [&](CZMHeader* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(lists.bookmarks, [&](CZMBookmark* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(lists.breakpoints, [&](CZMBreakpoint* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(lists.comments, [&](CZMComment* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(lists.registers, [&](CZMRegister* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(lists.blocks, [&](CZMFBD* e, long) {
        e->SetGraphicsItem(view, nullptr);
        // The drawn links go with the scene too; a pin must not delete them again later.
        for (CZMDirection side : {tdIN, tdOUT})
            for (long i = 0; i < e->GetEntriesList(side)->GetCount(); ++i) {
                CZMEntry* pin = e->GetEntriesList(side)->GetEntry(i);
                auto* drawn = dynamic_cast<QGraphicsItem*>(pin->GetLinkItem());
                // A pin stores its link item without a view name, so the scene decides whether the
                // item belongs to this view. A link drawn in another scene keeps its pointer.
                if (drawn && drawn->scene() == scene)
                    pin->SetLinkItem(nullptr);
            }
    });
}

void ZMDiagramItemMaker::drawHeaders()
{
    ZMDiagramGrid* grid = &m_Grid;
    forEach(m_Lists.headers, [&](CZMHeader* header, long) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        auto* item = new ZMDiagramHeaderItem(m_pView, grid, header, {kItemOnDiagram});
        item->setPos(grid->GetLeftHeaderX(cell(r.index_x)), grid->GetLeftHeaderY(cell(r.index_y)));
        // The scene owns the item from here on; the header only keeps a pointer to it, which
        // Forget() resets.
        m_pScene->addItem(item);
        header->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramItemMaker::drawBookmarks()
{
    CZMBookmarksList* list = m_Lists.bookmarks;
    // Leaves before the icon is loaded when there is nothing to draw.
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = &m_Grid;
    const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
    forEach(list, [&](CZMBookmark* bookmark, long) {
        Zm::CZMBookmarkSettings r;
        bookmark->GetBookmarkSettings(r);
        // The bookmark's place among those of its cell, which the layout must already list. With
        // an icon 16 high, place 0 is drawn 1 below the top of the icon area and place 1 at 1 + 18
        // = 19.
        const int b = m_Layout.BookmarksAt(columnOf(r), rowOf(r)).indexOf(bookmark);
        auto* item = new ZMDiagramBookmarkItem(icon, m_pView, grid, bookmark, {kItemOnDiagram});
        item->setPos(grid->GetLeftIconAreaX(cell(r.index_x)),
                     grid->GetLeftIconAreaY(cell(r.index_y)) + 1 + b * (icon.height() + 2));
        m_pScene->addItem(item);
        bookmark->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramItemMaker::drawBreakpoints()
{
    CZMBreakpointsList* list = m_Lists.breakpoints;
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = &m_Grid;
    const QPixmap icon(QStringLiteral(":/FBDEditor/breakpoint.png"));
    const double H = icon.height();
    forEach(list, [&](CZMBreakpoint* breakpoint, long) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        // Breakpoints are stacked under the bookmarks of the same cell, so the number of bookmarks
        // sets where their stack begins.
        const int c = m_Layout.BookmarksAt(columnOf(r), rowOf(r)).size();
        const QList<IZMDiagramElement*> here = m_Layout.BreakpointsAt(columnOf(r), rowOf(r));
        // A breakpoint that the layout does not list for this cell takes the place after the last
        // listed one.
        const int p = here.contains(breakpoint) ? here.indexOf(breakpoint) : here.size();
        auto* item = new ZMDiagramBreakpointItem(icon, m_pView, grid, breakpoint, {kItemOnDiagram});
        item->SetTriggered(breakpoint->IsTriggered());
        // With H = 16, two bookmarks and place 1, the offset is 1 + 36 + 2 + 18 = 57; with no
        // bookmarks and place 0 it is 1. The bookmark rows are counted with the breakpoint icon's
        // height, so the spacing relies on both icons being equally high.
        item->setPos(grid->GetLeftIconAreaX(cell(r.index_x)),
                     grid->GetLeftIconAreaY(cell(r.index_y)) + 1 + c * (H + 2) + (c > 0 ? 2 : 0) +
                         p * (H + 2));
        m_pScene->addItem(item);
        breakpoint->SetGraphicsItem(m_DiagramGUID, item);
        // Lets the caller of Draw() get from a breakpoint to its item without a lookup by view.
        m_BreakpointItems.insert(breakpoint, item);
    });
}

void ZMDiagramItemMaker::drawComments()
{
    CZMCommentsList* list = m_Lists.comments;
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = &m_Grid;
    const QPixmap icon(QStringLiteral(":/FBDEditor/comment.png"));
    forEach(list, [&](CZMComment* comment, long) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        auto* item = new ZMDiagramCommentItem(icon, m_pView, grid, comment, {kItemOnDiagram});
        // Offsets are thousandths of the cell's size. In a cell 200 wide and 80 high, offsets of
        // 250 and 500 give a point 50 to the right of the cell's origin and 40 above it. Taking
        // off the icon's height puts the icon's lower edge on that point.
        item->setPos(grid->GetX(x) + grid->GetWidthX(x) * r.offset_x / 1000,
                     grid->GetY(y) - grid->GetWidthY(y) * r.offset_y / 1000 - icon.height());
        m_pScene->addItem(item);
        comment->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramItemMaker::drawRegisters()
{
    ZMDiagramGrid* grid = &m_Grid;
    forEach(m_Lists.registers, [&](CZMRegister* reg, long) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        const double L = grid->GetLeftConstantWidthX(x), R = grid->GetRightConstantWidthX(x);
        const QSizeF size = ZMDiagramLayout::RegisterSize(reg);
        // The group rectangle supplies the position and outer size of the item, while size stays
        // that of the register alone. The two flags tell the grid on which sides the column has a
        // constant width other than zero.
        const QRectF group =
            grid->GetGroupBoundingRect(x, y, size.width(), size.height(), L != 0, R != 0);
        auto* item =
            new ZMDiagramRegisterItem(m_pView, grid, reg, L, R, group.width(), group.height(),
                                      size.width(), size.height(), {kItemOnDiagram});
        item->setPos(group.topLeft());
        m_pScene->addItem(item);
        reg->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramItemMaker::drawBlocks()
{
    ZMDiagramGrid* grid = &m_Grid;
    forEach(m_Lists.blocks, [&](CZMFBD* block, long) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        const QRectF bounds = grid->GetFBDBoundingRect(x, y, double(w), double(h));
        // Only the width and height of bounds are used; the position comes from GetFBDX() and
        // GetFBDY(). For registers, the top left corner of the rectangle is the position.
        auto* item =
            new ZMDiagramFBDItem(m_pView, grid, block, bounds.width(), bounds.height(), double(w),
                                 double(h), grid->GetLeftConstantWidthX(x), {kItemOnDiagram});
        item->setPos(grid->GetFBDX(x), grid->GetFBDY(y));
        m_pScene->addItem(item);
        block->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramItemMaker::drawLinks()
{
    ZMDiagramLinkRouter router(&m_Grid, m_Layout.Blocks(), m_Layout.Registers(), m_pScene, m_pHost,
                               m_DiagramGUID);
    // Links the router postpones in the first pass. They are kept apart by kind so that those to
    // outputs are all drawn before those to registers.
    ZMDiagramLinkRouter::DrawLaterList_t toOutputs, toRegisters;
    forEach(m_Lists.blocks, [&](CZMFBD* block, long) {
        CZMEntriesList* inputs = block->GetEntriesList(tdIN);
        for (long i = 0; i < inputs->GetCount(); ++i) {
            CZMEntry* pin = inputs->GetEntry(i);
            // A link between two blocks is drawn from its input pin alone. The output loop below
            // handles only register links, so the same link is not drawn from both ends.
            switch (pin->GetEntryLinkType()) {
            case CZMLinkType::FBDOut:
                if (CZMEntry* far = pin->GetLinkToEntry())
                    router.DrawZMLink_In_to_Out(pin, far, &toOutputs);
                break;
            case CZMLinkType::RegisterIn:
            case CZMLinkType::RegisterInOut:
                // A pin can have a link type without a resolved register; such a link is skipped.
                if (CZMRegister* reg = pin->GetLinkToRegister())
                    router.DrawZMLink_In_to_RegisterIn(pin, reg, &toRegisters);
                break;
            default:
                break;
            }
        }
        CZMEntriesList* outputs = block->GetEntriesList(tdOUT);
        for (long i = 0; i < outputs->GetCount(); ++i) {
            CZMEntry* pin = outputs->GetEntry(i);
            const CZMLinkType type = pin->GetEntryLinkType();
            // RegisterInOut is accepted here as well as for inputs: the pin's side decides which
            // end of the register the link is drawn to.
            if (type != CZMLinkType::RegisterOut && type != CZMLinkType::RegisterInOut)
                continue;
            if (CZMRegister* reg = pin->GetLinkToRegister())
                router.DrawZMLink_Out_to_RegisterOut(pin, reg);
        }
    });
    // The straight links into the neighbouring column go last, the last postponed first.
    for (auto it = toOutputs.crbegin(); it != toOutputs.crend(); ++it)
        router.DrawZMLink_In_to_Out(it->pInEntry, it->pInEntry->GetLinkToEntry(), nullptr);
    for (auto it = toRegisters.crbegin(); it != toRegisters.crend(); ++it)
        router.DrawZMLink_In_to_RegisterIn(it->pInEntry, it->pInEntry->GetLinkToRegister(),
                                           nullptr);
}

void ZMDiagramItemMaker::drawValues()
{
    forEach(m_Lists.blocks, [&](CZMFBD* block, long index) {
        // Null when this view holds no block item for the block, and then there is nothing to
        // anchor values to.
        auto* item = dynamic_cast<ZMDiagramFBDItem*>(block->GetGraphicsItem(m_DiagramGUID));
        if (block->IsOff() || !item)
            return;
        item->shape(); // the connectors of the block as it is now
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = block->GetEntriesList(side);
            // Read after shape(), which brings the connectors up to date. The loop stops at the
            // smaller count, so 5 pins with 3 connectors give 3 values and GetCLinkPoint() is not
            // asked for a connector that does not exist.
            const long connectors =
                side == tdIN ? item->InConnectors().size() : item->OutConnectors().size();
            for (long i = 0; i < pins->GetCount() && i < connectors; ++i) {
                CZMEntry* pin = pins->GetEntry(i);
                // An input fed by a constant gets no value item; outputs are not tested for this.
                if (side == tdIN && pin->GetEntryLinkType() == CZMLinkType::Constant)
                    continue;
                // The connector point is relative to the item, so the item's position is added to
                // get the place in the scene.
                QPointF anchor = item->pos() + item->GetCLinkPoint(side, i);
                m_pScene->addItem(new ZMDiagramValueItem(
                    m_pView, anchor, pin,
                    ZMDiagramValueItemParams{*m_pTabIndex, 5, 0, int(side), index, i}));
            }
        }
    });
    forEach(m_Lists.registers, [&](CZMRegister* reg, long index) {
        auto* item = dynamic_cast<ZMDiagramRegisterItem*>(reg->GetGraphicsItem(m_DiagramGUID));
        // Constant registers are left out like constant inputs, and so are registers that are
        // switched off or have no item in this view.
        if (reg->IsOff() || reg->IsConstant() || !item)
            return;
        const int side = reg->GetLinkSide();
        // Side 1 anchors the value at the right link point; any other side uses the left one.
        QPointF anchor = item->pos() + (side == 1 ? item->GetCRightLinkPoint(true)
                                                  : item->GetCLeftLinkPoint(true));
        // A register has a single value, so the last parameter, the pin number in the case of
        // blocks, is 0 here.
        m_pScene->addItem(new ZMDiagramValueItem(
            m_pView, anchor, reg,
            ZMDiagramValueItemParams{*m_pTabIndex, 4, int(reg->GetRegisterLinkType()), side, index,
                                     0}));
    });
}
