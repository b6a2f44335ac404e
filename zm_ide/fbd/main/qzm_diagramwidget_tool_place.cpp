/*
 * Carries one new diagram element from the mouse cursor into a cell. Begin picks a maker by the
 * list's type, and the maker returns an element that no list holds yet, together with its ghost;
 * the constructor puts the ghost into the scene. Move then has accepts choose the cursor shape and
 * draws the ghost along, and Release passes the drop to the method for the same list type. A drop
 * tests the cell first, then records the undo step, and only then clones the element and changes
 * the model. The element and ghost stay with the tool until Cancel, which clears both pointers, so
 * the drops go on with local pointers once the gesture has ended.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_place.h"

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/fbd/main/zm_diagram_block_dialogs.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_edit.h"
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

#include <mutex>

using namespace zm_diagram_mouse;

namespace {

// The tool is no QObject and has no tr of its own. The texts are looked up in the widget's
// context, so a translation must be filed under ZMDiagramWidget to be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZMDiagramWidget", text);
}

// A new element detached from its list, with its ghost: the margin the cursor comes inside the
// view before the view scrolls along, and the ghost's place from the cursor.
struct Placing
{
    // Null means that nothing could be made: Begin answers it with a null tool. When it is set,
    // ghost is set too, which the constructor relies on.
    IZMDiagramElement* element = nullptr;
    QGraphicsItem* ghost = nullptr;
    QSizeF margins;
    QPointF offset;
};

// The ghost of an element drawn for placing in the site's view; a picture's ghost takes the
// picture first.
template <class Element, class Item, class... Args>
Item* ghostOf(IZMDiagramToolSite& site, Element* element, Args&&... args)
{
    // The item's constructor must take the extra arguments first, then view, grid, element and
    // draw state. Blocks need their sizes passed as well and so build their ghost in placeBlock.
    auto* item = new Item(std::forward<Args>(args)..., site.ToolItemView(), site.ToolGrid(),
                          element, GraphicsItemDrawState{kItemAdding});
    // The element finds its item by the diagram's GUID; dropBookmark looks up the drawn item of a
    // listed bookmark by the same key.
    element->SetGraphicsItem(site.ToolDiagramGUID(), item);
    return item;
}

// The list pointer given to the header is null, since it stays outside the list, and the cell 0, 0
// is a placeholder that dropHeader overwrites on the clone. The margins are half the ghost plus
// one: a ghost of 100 by 20 gives 51 by 11.
Placing placeHeader(IZMDiagramToolSite& site, CZMHeadersList* list, const QVariant& value)
{
    auto* header = new CZMHeader(list->GetQParent(), nullptr,
                                 Zm::CZMHeaderSettings(value.toString().toStdString(), 0, 0));
    auto* ghost = ghostOf<CZMHeader, ZMDiagramHeaderItem>(site, header);
    const QRectF r = ghost->boundingRect();
    return {header, ghost, {r.width() / 2 + 1, r.height() / 2 + 1}, {0, 0}};
}

// A value that is no number gives bookmark number 0, as toInt does. With the offset 14, 16 and the
// cursor at 200, 100 the ghost is put at 186, 84.
Placing placeBookmark(IZMDiagramToolSite& site, CZMBookmarksList* list, const QVariant& value)
{
    auto* bookmark =
        new CZMBookmark(list->GetQParent(), nullptr, Zm::CZMBookmarkSettings(value.toInt(), 0, 0));
    const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
    return {bookmark,
            ghostOf<CZMBookmark, ZMDiagramBookmarkItem>(site, bookmark, icon),
            icon.size(),
            {14, 16}};
}

// The offset is the icon's full height, so the ghost's origin lies that far above the cursor: with
// an icon 24 high and the cursor at y 100 it is put at y 76.
Placing placeComment(IZMDiagramToolSite& site, CZMCommentsList* list, const QVariant& value)
{
    auto* comment = new CZMComment(list->GetQParent(), nullptr,
                                   Zm::CZMCommentSettings(value.toString().toStdString()));
    const QPixmap icon(QStringLiteral(":/FBDEditor/comment.png"));
    return {comment,
            ghostOf<CZMComment, ZMDiagramCommentItem>(site, comment, icon),
            icon.size(),
            {0, double(icon.height())}};
}

// Takes no value, as the settings start from their defaults. The offset 24, 24 is the one accepts
// uses for a cell that does not fit, so the ghost starts in that state.
Placing placeBreakpoint(IZMDiagramToolSite& site, CZMBreakpointsList* list)
{
    auto* breakpoint = new CZMBreakpoint(list->GetQParent(), nullptr, Zm::CZMBreakpointSettings());
    const QPixmap icon(QStringLiteral(":/FBDEditor/breakpoint.png"));
    return {breakpoint,
            ghostOf<CZMBreakpoint, ZMDiagramBreakpointItem>(site, breakpoint, icon),
            icon.size(),
            {24, 24}};
}

// Nothing when the library makes no block of the record's class.
Placing placeBlock(IZMDiagramToolSite& site, CZMFBDsList* list, const QVariant& value)
{
    // A value that holds no block record leaves the default settings, and CreateFBD then decides
    // whether a block comes of them.
    Zm::CZMFBDSettings settings;
    if (value.canConvert<Zm::CZMFBDSettings>())
        settings = value.value<Zm::CZMFBDSettings>();
    int error = 0;
    CZMFBD* block = list->CreateFBD(settings, false, false, error);
    if (!block)
        return {};
    block->RemoveAllEntries();
    block->Init(*block);
    // The size must be computed before GetFBDSize reads it, and with the site's block font,
    // because the ghost is built from these numbers.
    block->RecalcFBDSize(QFontMetrics(site.ToolBlockFont()));
    long lw = 0, lh = 0;
    block->GetFBDSize(lw, lh);
    const double w = double(lw), h = double(lh);
    const QRectF bounds = site.ToolGrid()->GetFBDBoundingRect(w, h);
    auto* ghost = new ZMDiagramFBDItem(site.ToolItemView(), site.ToolGrid(), block, bounds.width(),
                                       bounds.height(), w, h, 0, {kItemAdding});
    block->SetGraphicsItem(site.ToolDiagramGUID(), ghost);
    // The grid's bounding rectangle can be wider than the body, so the ghost is shifted left by
    // half the surplus to bring the body's left edge to the cursor: bounds of 120 around a body of
    // 100 give an offset of 10.
    return {block, ghost, {32, 32}, {(bounds.width() - w) / 2, 0}};
}

} // namespace

std::unique_ptr<ZMDiagramPlaceTool>
ZMDiagramPlaceTool::Begin(IZMDiagramToolSite& site, IZMDiagramElement* list, const QVariant& value)
{
    Placing placing;
    if (auto* headers = dynamic_cast<CZMHeadersList*>(list))
        placing = placeHeader(site, headers, value);
    else if (auto* bookmarks = dynamic_cast<CZMBookmarksList*>(list))
        placing = placeBookmark(site, bookmarks, value);
    else if (auto* comments = dynamic_cast<CZMCommentsList*>(list))
        placing = placeComment(site, comments, value);
    else if (auto* breakpoints = dynamic_cast<CZMBreakpointsList*>(list))
        placing = placeBreakpoint(site, breakpoints);
    else if (auto* blocks = dynamic_cast<CZMFBDsList*>(list))
        placing = placeBlock(site, blocks, value);
    if (!placing.element)
        return nullptr;
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<ZMDiagramPlaceTool>(new ZMDiagramPlaceTool(
        site, list, placing.element, placing.ghost, placing.margins, placing.offset));
}

ZMDiagramPlaceTool::ZMDiagramPlaceTool(IZMDiagramToolSite& site, IZMDiagramElement* list,
                                       IZMDiagramElement* element, QGraphicsItem* ghost,
                                       QSizeF margins, QPointF offset)
    : m_Site(site), m_pList(list), m_pElement(element), m_pGhost(ghost), m_Margins(margins),
      m_Offset(offset)
{
    // The ghost gets its place before it joins the scene, so it first appears at the cursor and
    // not at the scene's origin.
    ghost->setPos(site.CursorScenePos() - offset);
    site.ToolScene()->addItem(ghost);
}

ZMDiagramPlaceTool::~ZMDiagramPlaceTool()
{
    // Covers a tool destroyed in mid-gesture. After an earlier Cancel both pointers are null and
    // this does nothing; otherwise the site and its scene must still exist.
    Cancel();
}

int ZMDiagramPlaceTool::Mode() const
{
    return ztmAddingElement;
}

void ZMDiagramPlaceTool::Cancel()
{
    // A scene owns the items added to it, and removeItem hands the ghost back so that it can be
    // deleted here. The ghost goes before its element, since it was built with a pointer to that
    // element.
    if (m_pGhost) {
        m_Site.ToolScene()->removeItem(m_pGhost);
        delete m_pGhost;
    }
    if (m_pElement)
        m_pElement->Release();
    // The nulls make a second Cancel harmless, which happens when a drop ends the gesture and the
    // destructor follows. They also tell dropBlock that the placing ended while its dialog was
    // open.
    m_pGhost = nullptr;
    m_pElement = nullptr;
}

bool ZMDiagramPlaceTool::breakpointFits(Zm::int32_t column, Zm::int32_t row) const
{
    IZMDiagramElement* block = m_Site.Cells().BlockAt(column, row);
    auto* reg = dynamic_cast<CZMRegister*>(m_Site.Cells().RegisterAt(column, row));
    if (!block && !reg)
        return false;
    // A cell shows at most three breakpoints.
    if (m_Site.Cells().BreakpointCount(column, row) >= 3)
        return false;
    // Without a register the cell holds a block, and that is enough. A register must be of the
    // data type zmdtValue, even where a block stands in the same cell.
    return !reg || reg->GetRegisterDataType() == zmdtValue;
}

// Besides answering, this sets m_Offset while a breakpoint is placed, so Move must call it before
// it positions the ghost. A point outside the diagram or the visible view is refused first and
// leaves the offset as it was.
bool ZMDiagramPlaceTool::accepts(QPointF mpos, QRectF mrect)
{
    if (!mrect.contains(mpos) || !m_Site.VisibleSceneRect().contains(mpos))
        return false;
    if (dynamic_cast<CZMCommentsList*>(m_pList))
        return true;
    Zm::int32_t c = 0, r = 0;
    if (!CellAt(m_Site.ToolGrid(), mpos, c, r))
        return false;
    if (dynamic_cast<CZMHeadersList*>(m_pList))
        return !m_Site.Cells().HeaderAt(c, r);
    if (dynamic_cast<CZMBookmarksList*>(m_pList))
        return m_Site.Cells().BookmarkCount(c, r) == 0;
    if (dynamic_cast<CZMFBDsList*>(m_pList))
        return !m_Site.Cells().BlockAt(c, r) && !m_Site.Cells().RegisterAt(c, r);
    if (dynamic_cast<CZMBreakpointsList*>(m_pList)) {
        const bool fits = breakpointFits(c, r);
        // The breakpoint's ghost sits closer to the cursor where it fits.
        m_Offset = fits ? QPointF(16, 16) : QPointF(24, 24);
        return fits;
    }
    return false;
}

void ZMDiagramPlaceTool::Move(Qt::MouseButtons, QPointF mpos, QRectF mrect, bool)
{
    m_Site.SetToolCursor(accepts(mpos, mrect) ? PlusCursor() : ForbiddenCursor(), true);
    // The gesture may begin at the edge of the view or beyond it, and scrolling at once would
    // carry the diagram away. So the cursor must first come inside by the margins: with margins of
    // 32 and a view of 800 by 600 that is x 32 to 768 and y 32 to 568. The flag is never set
    // again, so from then on moves near the edge do scroll.
    if (m_bOutside) {
        const QRectF inner = m_Site.VisibleSceneRect().adjusted(
            m_Margins.width(), m_Margins.height(), -m_Margins.width(), -m_Margins.height());
        if (inner.contains(mpos))
            m_bOutside = false;
    }
    if (m_pGhost)
        m_pGhost->setPos(mpos - m_Offset);
    // The rectangle is centred on the cursor: at 200, 100 it runs from 184, 84 to 216, 116.
    if (!m_bOutside)
        m_Site.ScrollToShow(QRectF(mpos - QPointF(16, 16), QSizeF(32, 32)));
}

void ZMDiagramPlaceTool::Release(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool)
{
    IZMDiagramElement* target = m_pList;
    // A release outside the diagram or the visible view ends the placing with nothing added,
    // whichever button it was.
    if (!target || !mrect.contains(mpos) || !m_Site.VisibleSceneRect().contains(mpos)) {
        m_Site.EndGesture();
        return;
    }
    if (dynamic_cast<CZMHeadersList*>(target))
        dropHeader(button, mpos, mrect);
    else if (dynamic_cast<CZMBookmarksList*>(target))
        dropBookmark(button, mpos, mrect);
    else if (dynamic_cast<CZMCommentsList*>(target))
        dropComment(button, mpos, mrect);
    else if (dynamic_cast<CZMBreakpointsList*>(target))
        dropBreakpoint(button, mpos, mrect);
    else if (dynamic_cast<CZMFBDsList*>(target))
        dropBlock(button, mpos, mrect);
    // Reached after a refused drop too, so one release ends the placing in either case. After a
    // drop that succeeded the gesture has already ended, and Cancel finds nothing left to delete.
    m_Site.EndGesture();
}

template <class List, class Dropped>
void ZMDiagramPlaceTool::appendDropped(List* list, Dropped* clone)
{
    // The ghost must be gone before the diagram is redrawn. This also releases the placed element,
    // so from here on only the clone may be used.
    m_Site.EndGesture();
    // The old selection is cleared before Add, whose third argument adds the clone as selected;
    // the other way round the new element would lose its selection.
    m_Site.UnselectElements();
    list->Add(m_Site.ToolDiagramGUID(), clone, true, false);
    m_Site.ElementAdded(list, clone);
    clone->SetModified();
    m_Site.Redraw();
}

void ZMDiagramPlaceTool::dropHeader(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMHeadersList*>(m_pList);
    auto* placed = dynamic_cast<CZMHeader*>(m_pElement);
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(m_Site.ToolGrid(), mpos + QPointF(1, 1), c, r) || m_Site.Cells().HeaderAt(c, r))
        return;
    // Recorded after the checks, so a refused drop leaves no undo step, and before the model
    // changes, so the step holds the former state.
    m_Site.RecordChange(tr("Add header"));
    CZMHeader* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMHeaderSettings settings;
    // The settings are read back from the clone so that the header's text is kept and just the
    // cell changes.
    clone->GetHeaderSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    clone->SetHeaderSettings(settings);
    appendDropped(list, clone);
}

void ZMDiagramPlaceTool::dropBookmark(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMBookmarksList*>(m_pList);
    auto* placed = dynamic_cast<CZMBookmark*>(m_pElement);
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(m_Site.ToolGrid(), mpos + QPointF(1, 1), c, r) ||
        m_Site.Cells().BookmarkCount(c, r) > 0)
        return;
    m_Site.RecordChange(tr("Add bookmark"));
    CZMBookmark* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMBookmarkSettings settings;
    clone->GetBookmarkSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    clone->SetBookmarkSettings(settings);
    // Bookmark numbers are unique in a diagram: one placed again leaves its former cell.
    for (long i = 0; i < list->GetCount(); ++i) {
        CZMBookmark* old = list->Get(i);
        Zm::CZMBookmarkSettings o;
        old->GetBookmarkSettings(o);
        if (o.number != settings.number)
            continue;
        // The list takes the item out of the scene; the item is the widget's to delete.
        QGraphicsItem* drawn = old->GetGraphicsItem(m_Site.ToolDiagramGUID());
        m_Site.ElementRemoved(list, old);
        list->DeleteOne(m_Site.ToolDiagramGUID(), old, m_Site.ToolScene(), true);
        delete drawn;
        // One match is enough as numbers are unique, and going on would walk a list whose indices
        // have just shifted. The clone is added after the loop, so it cannot be taken for the old
        // bookmark.
        break;
    }
    appendDropped(list, clone);
}

void ZMDiagramPlaceTool::dropComment(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMCommentsList*>(m_pList);
    auto* placed = dynamic_cast<CZMComment*>(m_pElement);
    ZMDiagramGrid* grid = m_Site.ToolGrid();
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(grid, mpos + QPointF(1, 1), c, r))
        return;
    m_Site.RecordChange(tr("Add comment"));
    CZMComment* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMCommentSettings settings;
    clone->GetCommentSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    const auto x = std::size_t(c), y = std::size_t(r);
    // The offsets are thousandths of the cell's size, with y counted upwards and so negative below
    // the cell's top. In a cell 50 wide and 80 high, a point 25 right of the left edge and 20
    // below the top gives 500 and -250. The cell is found one unit further right and down, so a
    // point just before its left edge gives a small negative x.
    settings.offset_x = (mpos.x() - grid->GetX(x)) / grid->GetWidthX(x) * 1000;
    settings.offset_y = -((mpos.y() - grid->GetY(y)) / grid->GetWidthY(y) * 1000);
    clone->SetCommentSettings(settings);
    appendDropped(list, clone);
}

void ZMDiagramPlaceTool::dropBreakpoint(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMBreakpointsList*>(m_pList);
    auto* placed = dynamic_cast<CZMBreakpoint*>(m_pElement);
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(m_Site.ToolGrid(), mpos + QPointF(1, 1), c, r) || !breakpointFits(c, r))
        return;
    m_Site.RecordChange(tr("Add breakpoint"));
    CZMBreakpoint* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMBreakpointSettings settings;
    clone->GetBreakpointSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    clone->SetBreakpointSettings(settings);
    // The simulation reads the breakpoint list while it holds this lock.
    m_Site.EndGesture();
    // These are the steps of appendDropped written out, so that the lock covers Add alone and is
    // free again before the project tree and the drawing follow.
    m_Site.UnselectElements();
    {
        std::lock_guard guard(qzm::breakpoint_lock::BreakpointCS);
        list->Add(m_Site.ToolDiagramGUID(), clone, true, false);
    }
    m_Site.ElementAdded(list, clone);
    clone->SetModified();
    m_Site.Redraw();
}

void ZMDiagramPlaceTool::dropBlock(Qt::MouseButton button, QPointF mpos, QRectF mrect)
{
    Zm::int32_t c = 0, r = 0;
    auto* list = dynamic_cast<CZMFBDsList*>(m_pList);
    auto* placed = dynamic_cast<CZMFBD*>(m_pElement);
    if (button != Qt::LeftButton || !mrect.contains(mpos) || !list || !placed ||
        !CellAt(m_Site.ToolGrid(), mpos + QPointF(1, 1), c, r) || m_Site.Cells().BlockAt(c, r) ||
        m_Site.Cells().RegisterAt(c, r))
        return;
    // A fire-alarm block is bound to its device first; a cancelled dialog places nothing.
    zm_ide::FireAlarmBlockData device;
    // Decided from the placed element before the dialog opens, since an ended placing releases
    // that element. The test after the dialog compares the pointer without reading through it.
    const bool fireAlarm =
        zm_ide::HasDiagramBlockDialog(QString::fromStdString(placed->GetSpecialParams()));
    // The dialog runs its own event loop: an Escape meanwhile ends the placing.
    if (fireAlarm && (!m_Site.RunDeviceDialog(placed, device) || m_pElement != placed))
        return;
    // For a block without a device dialog nothing was filled into the device data. The move takes
    // just the project's change out of it; the ids and the notifier number are still read below.
    m_Site.RecordChangeWithProject(tr("Add block"), std::move(device.added));
    CZMFBD* clone = placed->Clone(list->GetQParent(), list);
    Zm::CZMFBDSettings settings;
    clone->GetFBDSettings(settings);
    settings.index_x = c;
    settings.index_y = r;
    if (fireAlarm)
        zm_diagram_edit::ApplyDeviceChoice(settings, device.ids, device.notifierNumber, false);
    clone->SetFBDSettings(settings);
    list->SetModified();
    appendDropped(list, clone);
}
