/*
 * Sizes the grid from the diagram's elements and remembers which element stands in which cell.
 * Measure runs the steps in a fixed order: the element steps fill the tables and request widths,
 * then the pins get their cells, and only then can links be routed and breakpoints matched. Stored
 * positions pass through one clamping helper before they reach the grid or a table key, so both
 * speak of the same cell. The lookups at the top read what the last pass left behind. Bookmark
 * numbers sit in a separate table under a lock, as they are read outside the pass too.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_links.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPixmap>

#include <algorithm>
#include <mutex>

namespace {

// A missing list counts as an empty one, so a caller may leave out lists it has no use for. The
// count is read again on every turn, and a null element inside a list breaks an invariant rather
// than being skipped.
template <class List, class F> void forEach(List* list, F f)
{
    if (!list)
        return;
    for (long i = 0; i < list->GetCount(); ++i) {
        auto* element = list->Get(i);
        ZM_ASSERT(element != nullptr);
        f(element);
    }
}

// A cell as the grid can address it.
std::size_t cell(Zm::int32_t index)
{
    // An index of -5 becomes 0 and one equal to MAX_CELLS becomes MAX_CELLS - 1. Different stored
    // positions can therefore end in the same cell, for instance columns -1 and 0.
    return std::size_t(std::clamp<Zm::int32_t>(index, 0, Zm::int32_t(MAX_CELLS) - 1));
}

// Keys are built from the clamped cell, not from the stored one, so that a table entry matches the
// grid cell that was sized for it. Column 2, row 3 gives (2 << 32) | 3 = 8589934595.
template <class Record> unsigned long keyOf(const Record& r)
{
    return ZMCellKey(Zm::int32_t(cell(r.index_x)), Zm::int32_t(cell(r.index_y)));
}

QString tr(const char* text)
{
    // The context has to stay "ZMDiagramWidget": translations are looked up by context and text
    // together, and under another context these warnings would come out untranslated.
    return QCoreApplication::translate("ZMDiagramWidget", text);
}

} // namespace

ZMDiagramLayoutLook ZMDiagramLayoutLook::Of(IZMDiagramHost* host)
{
    ZMDiagramLayoutLook look;
    look.blockFont = QFont(host->GetFBDDataFontFamily());
    // QFont takes only point sizes above zero, so a configured height of 0 or less is raised to 1.
    look.blockFont.setPointSize(std::max(1, host->GetFBDFontHeight()));
    look.headerFont = QFont(host->GetHeaderDataFontFamily());
    look.headerFont.setPointSize(std::max(1, host->GetHeaderFontHeight()));
    look.dataCoding = host->GetCurrentDataCoding();
    look.shortArrays = host->ShowShortArray();
    return look;
}

// The title sets the size, with 150 by 40 as the least. A title 60 wide needs 135 and still gets
// 150, one 100 wide gets 175; a font height of 20 stays at 40. The width depends on the title, so
// a renamed register needs a new pass before its column fits.
QSizeF ZMDiagramLayout::RegisterSize(CZMRegister* reg)
{
    const QFontMetrics metrics(zm_fbd_look::FontOf(zm_fbd_look::Font::Register));
    const QString text = QString::fromStdString(reg->GetRegisterTitle(zmrvmTitle, zmdcDec));
    return {std::max(150.0, double(metrics.horizontalAdvance(text)) + 75),
            std::max(40.0, double(metrics.height()) + 4)};
}

void ZMDiagramLayout::Measure(const ZMDiagramLists& lists, const ZMDiagramLayoutLook& look,
                              ZMDiagramGrid& grid, const Warn& warn)
{
    // Widths from the previous pass must go first, or the grid would start from the sizes of
    // elements that have since moved or gone.
    grid.Reset();
    measureHeaders(lists, look.headerFont, grid);
    measureBookmarks(lists, grid, warn);
    measureBreakpoints(lists, grid);
    measureRegisters(lists, grid);
    measureBlocks(lists, look, grid);
    // Has to come before the link counting, because the router takes a link's end cells from what
    // is recorded on the pins and registers.
    placePins(lists);
    countLinks(lists, grid);
    bindBreakpoints(lists, warn);
}

IZMDiagramElement* ZMDiagramLayout::BlockAt(Zm::int32_t column, Zm::int32_t row) const
{
    // The tables hold clamped cells only, while the arguments are used as given: a column or row
    // outside the grid finds nothing, even when an element stored out there was moved to the
    // border cell.
    return m_Blocks.value(ZMCellKey(column, row), nullptr);
}

IZMDiagramElement* ZMDiagramLayout::RegisterAt(Zm::int32_t column, Zm::int32_t row) const
{
    return m_Registers.value(ZMCellKey(column, row), nullptr);
}

IZMDiagramElement* ZMDiagramLayout::HeaderAt(Zm::int32_t column, Zm::int32_t row) const
{
    return m_Headers.value(ZMCellKey(column, row), nullptr);
}

QList<IZMDiagramElement*> ZMDiagramLayout::BookmarksAt(Zm::int32_t column, Zm::int32_t row) const
{
    return m_Bookmarks.value(ZMCellKey(column, row));
}

QList<IZMDiagramElement*> ZMDiagramLayout::BreakpointsAt(Zm::int32_t column, Zm::int32_t row) const
{
    return m_Breakpoints.value(ZMCellKey(column, row));
}

QList<IZMDiagramElement*> ZMDiagramLayout::TakeBreakpoints(Zm::int32_t column, Zm::int32_t row)
{
    // Only the table entry goes; the breakpoints stay bound to their block or register, and a
    // second call for the same cell answers an empty list.
    return m_Breakpoints.take(ZMCellKey(column, row));
}

IZMDiagramElement* ZMDiagramLayout::Bookmark(int number) const
{
    // The lock covers the search, not the bookmark found: the pointer is used after it is
    // released.
    std::shared_lock lock(m_BookmarkNumbersLock);
    // The cast mirrors the one made when the number was entered, so even a negative number meets
    // its own key.
    const auto it = m_BookmarkNumbers.find(unsigned(number));
    return it == m_BookmarkNumbers.end() ? nullptr : it->second;
}

void ZMDiagramLayout::ForgetBookmarks()
{
    // Cleared outside the lock, which guards the number table alone; the cell table belongs to the
    // GUI thread.
    m_Bookmarks.clear();
    std::unique_lock lock(m_BookmarkNumbersLock);
    m_BookmarkNumbers.clear();
}

void ZMDiagramLayout::measureHeaders(const ZMDiagramLists& lists, const QFont& font,
                                     ZMDiagramGrid& grid)
{
    m_Headers.clear();
    // Row height follows from the font alone, not from a header's text: a font height of 16 asks
    // for 19.
    const double height = QFontMetrics(font).height();
    forEach(lists.headers, [&](CZMHeader* header) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        grid.SetLeftMarginWidthX(cell(r.index_x), 2.5);
        grid.SetLeftMarginWidthY(cell(r.index_y), 2.5);
        grid.SetLeftHeaderWidthY(cell(r.index_y), height + 3);
        // One header per cell: a later one in the same cell replaces the earlier in the table,
        // though both have sized the grid.
        m_Headers[keyOf(r)] = header;
    });
}

void ZMDiagramLayout::measureBookmarks(const ZMDiagramLists& lists, ZMDiagramGrid& grid,
                                       const Warn& warn)
{
    m_Bookmarks.clear();
    // Held until the function returns, so a reader meets the old table or the finished one, never
    // a half-filled one. The warning function is called under this lock and must not ask for a
    // bookmark by number, which would wait for it forever.
    std::unique_lock lock(m_BookmarkNumbersLock);
    m_BookmarkNumbers.clear();
    // Leaves after the tables are emptied, so that deleting the last bookmark also removes it from
    // the lookups; the icon is then not loaded.
    if (!lists.bookmarks || lists.bookmarks->GetCount() == 0)
        return;
    const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
    forEach(lists.bookmarks, [&](CZMBookmark* bookmark) {
        Zm::CZMBookmarkSettings r;
        bookmark->GetBookmarkSettings(r);
        grid.SetLeftMarginWidthX(cell(r.index_x), 2.5);
        grid.SetLeftMarginWidthY(cell(r.index_y), 2.5);
        grid.SetLeftIconsAreaWidthX(cell(r.index_x), icon.height() + 1);
        // Appended, not assigned: a cell may hold several bookmarks, and list order decides how
        // they are stacked.
        m_Bookmarks[keyOf(r)].append(bookmark);
        // A number used twice (a damaged program) keeps its first bookmark for the navigation.
        if (!m_BookmarkNumbers.emplace(unsigned(r.number), bookmark).second)
            warn(bookmark, tr("The bookmark number %1 is used more than once in the "
                              "diagram; the first bookmark of that number is kept for "
                              "going to it.")
                               .arg(r.number));
    });
}

void ZMDiagramLayout::measureBreakpoints(const ZMDiagramLists& lists, ZMDiagramGrid& grid)
{
    m_Breakpoints.clear();
    if (!lists.breakpoints || lists.breakpoints->GetCount() == 0)
        return;
    const QPixmap icon(QStringLiteral(":/FBDEditor/breakpoint.png"));
    forEach(lists.breakpoints, [&](CZMBreakpoint* breakpoint) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        grid.SetLeftMarginWidthX(cell(r.index_x), 2.5);
        grid.SetLeftMarginWidthY(cell(r.index_y), 2.5);
        grid.SetLeftIconsAreaWidthX(cell(r.index_x), icon.width() + 1);
        // Several breakpoints may share a cell, so they are collected in list order instead of
        // replacing one another.
        m_Breakpoints[keyOf(r)].append(breakpoint);
    });
}

void ZMDiagramLayout::measureRegisters(const ZMDiagramLists& lists, ZMDiagramGrid& grid)
{
    m_Registers.clear();
    forEach(lists.registers, [&](CZMRegister* reg) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        grid.SetLeftMarginWidthX(x, 2.5);
        grid.SetRightMarginWidthX(x, 2.5);
        grid.SetLeftMarginWidthY(y, 2.5);
        grid.SetRightMarginWidthY(y, 2.5);
        grid.SetLeftElementMarginWidthY(y, 8);
        grid.SetRightElementMarginWidthY(y, 8);
        const QSizeF size = RegisterSize(reg);
        // The grid is asked what a group around the body takes up, and that larger frame, not the
        // bare body, sizes the column and row.
        const QRectF group = grid.GetGroupBoundingRect(size.width(), size.height());
        grid.SetGroupCellWidthX(x, group.width());
        grid.SetGroupCellWidthY(y, group.height());
        // Registers outlive the pass, so without this the link counting would add to the counts of
        // the pass before.
        reg->ResetCountersOfLinks();
        reg->SetLinkSide(0); // until a link is drawn to its right side
        m_Registers[keyOf(r)] = reg;
    });
}

void ZMDiagramLayout::measureBlocks(const ZMDiagramLists& lists, const ZMDiagramLayoutLook& look,
                                    ZMDiagramGrid& grid)
{
    m_Blocks.clear();
    const QFontMetrics metrics(look.blockFont);
    const auto coding = CZMDataCoding(look.dataCoding);
    forEach(lists.blocks, [&](CZMFBD* block) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        grid.SetLeftMarginWidthX(x, 2.5);
        grid.SetRightMarginWidthX(x, 2.5);
        grid.SetLeftMarginWidthY(y, 2.5);
        grid.SetRightMarginWidthY(y, 2.5);
        grid.SetLeftElementMarginWidthY(y, 8);
        grid.SetRightElementMarginWidthY(y, 8);
        grid.SetLeftConstantWidthX(x,
                                   block->GetMaxConstantWidth(metrics, coding, look.shortArrays));
        // Must precede GetFBDSize, which otherwise would answer the size from before a change of
        // font or pins.
        block->RecalcFBDSize(metrics);
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        grid.SetFBDCellWidthX(x, double(w));
        grid.SetFBDCellHeightY(y, double(h));
        // Starts the link counts afresh, as for the registers, before countLinks raises them.
        block->ResetCountersOfLinks();
        m_Blocks[keyOf(r)] = static_cast<IZMDiagramElement*>(block);
    });
}

void ZMDiagramLayout::placePins(const ZMDiagramLists& lists)
{
    forEach(lists.blocks, [&](CZMFBD* block) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = block->GetEntriesList(side);
            ZM_ASSERT(pins != nullptr);
            for (long i = 0; i < pins->GetCount(); ++i) {
                CZMEntry* pin = pins->GetEntry(i);
                ZM_ASSERT(pin != nullptr);
                // Slots 2 and 3 carry the column and row of the pin's block. They hold the clamped
                // cell, the same one the block's table key is made of, so routing and table
                // lookups agree.
                pin->GetCalcEntrySettings()[2] = Zm::int64_t(cell(r.index_x));
                pin->GetCalcEntrySettings()[3] = Zm::int64_t(cell(r.index_y));
            }
        }
    });
    forEach(lists.registers, [&](CZMRegister* reg) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        // In a register's record the cell lies in slots 1 and 2, not 2 and 3 as for a pin.
        reg->GetCalcRegisterSettings()[1] = Zm::int32_t(cell(r.index_x));
        reg->GetCalcRegisterSettings()[2] = Zm::int32_t(cell(r.index_y));
    });
}

void ZMDiagramLayout::countLinks(const ZMDiagramLists& lists, ZMDiagramGrid& grid) const
{
    // No scene is handed over, since this walk only reserves lanes. The router refers to the two
    // tables rather than copying them, so they must not change while it lives.
    ZMDiagramLinkRouter router(&grid, m_Blocks, m_Registers);
    forEach(lists.blocks, [&](CZMFBD* block) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        // A block in the top row asks for 7.5 above it instead of the 2.5 requested during
        // measuring. The clamped row is tested, so a stored row of -3 counts as the top row too.
        if (cell(r.index_y) == 0)
            grid.SetLeftMarginWidthY(0, 7.5);
        CZMEntriesList* inputs = block->GetEntriesList(tdIN);
        for (long i = 0; i < inputs->GetCount(); ++i) {
            CZMEntry* pin = inputs->GetEntry(i);
            switch (pin->GetEntryLinkType()) {
            case CZMLinkType::FBDOut:
                // The pin's own count rises even when the far pin is missing; only the lanes and
                // the far end's count depend on finding it.
                pin->IncTotalCounterOfLinks();
                if (CZMEntry* far = pin->GetLinkToEntry()) {
                    router.CalcZMLink_In_to_Out(pin, far);
                    far->IncTotalCounterOfLinks();
                }
                break;
            case CZMLinkType::RegisterIn:
            case CZMLinkType::RegisterInOut:
                pin->IncTotalCounterOfLinks();
                if (CZMRegister* reg = pin->GetLinkToRegister()) {
                    router.CalcZMLink_In_to_RegisterIn(pin, reg);
                    reg->IncTotalCounterOfLinks();
                }
                break;
            // A constant has no far element, so room is made for it but no link counter is raised
            // here.
            case CZMLinkType::Constant:
                router.CalcZMConstant_In(pin);
                break;
            default:
                break;
            }
        }
        CZMEntriesList* outputs = block->GetEntriesList(tdOUT);
        for (long i = 0; i < outputs->GetCount(); ++i) {
            CZMEntry* pin = outputs->GetEntry(i);
            const CZMLinkType type = pin->GetEntryLinkType();
            // Links between blocks are skipped here because they are counted from the input pin
            // that stores them; counting them again would reserve their lanes twice.
            if (type != CZMLinkType::RegisterOut && type != CZMLinkType::RegisterInOut)
                continue;
            pin->IncTotalCounterOfLinks();
            if (CZMRegister* reg = pin->GetLinkToRegister()) {
                router.CalcZMLink_Out_to_RegisterOut(pin, reg);
                reg->IncTotalCounterOfLinks();
            }
        }
    });
}

void ZMDiagramLayout::bindBreakpoints(const ZMDiagramLists& lists, const Warn& warn) const
{
    // Old bindings go before new ones are made, or a breakpoint would be added to its block again
    // on every pass and stay with one it has left.
    forEach(lists.blocks, [](CZMFBD* block) { block->ClearBreakpoints(); });
    forEach(lists.registers, [](CZMRegister* reg) { reg->ClearBreakpoints(); });
    forEach(lists.breakpoints, [&](CZMBreakpoint* breakpoint) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        // The block is tried first, so it wins over a register in the same cell. An empty cell
        // gives null, which the cast passes on, and the next branch is tried.
        if (auto* block = dynamic_cast<CZMFBD*>(m_Blocks.value(keyOf(r), nullptr))) {
            block->AddBreakpoint(breakpoint);
            breakpoint->SetBreakpointTarget(block);
            r.index = Zm::int32_t(block->GetFBDIndex());
            r.TargetType = CZMRecordType::FBD;
            // The record is written back with the target's index and type, while its stored column
            // and row stay as they were, even if they lie outside the grid.
            breakpoint->SetBreakpointSettings(r);
        } else if (auto* reg = dynamic_cast<CZMRegister*>(m_Registers.value(keyOf(r), nullptr))) {
            reg->AddBreakpoint(breakpoint);
            breakpoint->SetBreakpointTarget(reg);
            r.index = Zm::int32_t(reg->GetRegisterIndex());
            r.TargetType = CZMRecordType::Register;
            breakpoint->SetBreakpointSettings(r);
        } else {
            // Nothing to watch in its cell (a damaged program): it stays, watching nothing.
            breakpoint->SetBreakpointTarget(nullptr);
            // Names the stored position, not the clamped one searched: a breakpoint stored in
            // column -2 is looked up in column 0 but reported as -2.
            warn(breakpoint, tr("A breakpoint in column %1, row %2 stands on no block and "
                                "no register; it watches nothing.")
                                 .arg(r.index_x)
                                 .arg(r.index_y));
        }
    });
}
