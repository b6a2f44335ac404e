// The layout pass of the diagram widget: the scene is emptied, the grid reset and sized from the
// elements, the pins and registers given their cells, the links counted, the breakpoints bound to
// what they watch, and every item made anew.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_links.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "kit/zm_wait_cursor.h"

#include "zm_common/zm_assert.h"

#include <QFontMetrics>
#include <QPixmap>

#include <mutex>

using namespace zm_fbd_look;

namespace {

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

// A cell as the grid can address it; the host keeps stored cells inside the grid.
std::size_t cell(Zm::int32_t index)
{
    return std::size_t(std::clamp<Zm::int32_t>(index, 0, Zm::int32_t(MAX_CELLS) - 1));
}

template <class Record> unsigned long keyOf(const Record& r)
{
    return ZMCellKey(Zm::int32_t(cell(r.index_x)), Zm::int32_t(cell(r.index_y)));
}

} // namespace

QSizeF ZMDiagramWidget::CalcRegisterSize(CZMRegister* reg)
{
    const QFontMetrics metrics(FontOf(Font::Register));
    const QString text = QString::fromStdString(reg->GetRegisterTitle(zmrvmTitle, zmdcDec));
    return {std::max(150.0, double(metrics.horizontalAdvance(text)) + 75),
            std::max(40.0, double(metrics.height()) + 4)};
}

void ZMDiagramWidget::warnOnce(const void* element, const QString& text)
{
    if (m_Warned.contains(element))
        return;
    m_Warned.insert(element);
    ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, text);
}

void ZMDiagramWidget::forgetItems()
{
    const QString& view = m_DiagramGUID;
    forEach(m_pDiagram->GetHeadersList(),
            [&](CZMHeader* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(m_pDiagram->GetBookmarksList(),
            [&](CZMBookmark* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(m_pDiagram->GetBreakpointsList(),
            [&](CZMBreakpoint* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(m_pDiagram->GetCommentsList(),
            [&](CZMComment* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(m_pDiagram->GetRegistersList(),
            [&](CZMRegister* e, long) { e->SetGraphicsItem(view, nullptr); });
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* e, long) {
        e->SetGraphicsItem(view, nullptr);
        // The drawn links go with the scene too; a pin must not delete them again later.
        for (CZMDirection side : {tdIN, tdOUT})
            for (long i = 0; i < e->GetEntriesList(side)->GetCount(); ++i) {
                CZMEntry* pin = e->GetEntriesList(side)->GetEntry(i);
                auto* drawn = dynamic_cast<QGraphicsItem*>(pin->GetLinkItem());
                if (drawn && drawn->scene() == m_pScene)
                    pin->SetLinkItem(nullptr);
            }
    });
    std::unique_lock lock(m_Lock);
    m_BreakpointItems.clear();
}

void ZMDiagramWidget::RecalcDiagram(qzm::TRecalcFlags flags, bool notify)
{
    ZM_ASSERT(m_pDiagram != nullptr);
    WaitCursor wait;
    m_pView->setUpdatesEnabled(false);
    KeepDiagramAnchor(flags);
    // The items go with the scene: the elements forget them first.
    forgetItems();
    m_pScene->clear();
    ToCalcGridSettings();
    ToCalcHeadersSettings();
    ToCalcBookmarksSettings();
    ToCalcBreakpointsSettings();
    ToCalcRegistersSettings();
    ToCalcFBDsSettings();
    ToCalcFBDsEntriesSettings();
    ToCalcRegistersEntriesSettings();
    ToCalcLinksSettings();
    ToCalcBreakpointsTargets();
    m_pScene->setSceneRect(GetGrid()->GetSceneRect());
    ToResetGridCounts();
    ToDrawHeaders();
    ToDrawBookmarks();
    ToDrawBreakpoints();
    ToDrawComments();
    ToDrawRegisters();
    ToDrawFBDs();
    ToDrawLinks();
    ToDrawValues();
    bindTree();
    RestoreDiagramAnchor(flags);
    m_pScene->update(m_pScene->sceneRect());
    m_bFirstRecalc = false;
    m_pView->setUpdatesEnabled(true);
    if (notify)
        emit OnRecalcDiagram(this, flags);
}

void ZMDiagramWidget::ToCalcGridSettings()
{
    GetGrid()->Reset();
}

void ZMDiagramWidget::ToCalcHeadersSettings()
{
    m_HeadersMap.clear();
    ZMDiagramGrid* grid = GetGrid();
    QFont font(m_pDiagram->GetHeaderDataFontFamily());
    font.setPointSize(std::max(1, m_pDiagram->GetHeaderFontHeight()));
    const double height = QFontMetrics(font).height();
    forEach(m_pDiagram->GetHeadersList(), [&](CZMHeader* header, long) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        grid->SetLeftMarginWidthX(cell(r.index_x), 2.5);
        grid->SetLeftMarginWidthY(cell(r.index_y), 2.5);
        grid->SetLeftHeaderWidthY(cell(r.index_y), height + 3);
        m_HeadersMap[keyOf(r)] = header;
    });
}

void ZMDiagramWidget::ToCalcBookmarksSettings()
{
    m_BookmarksMap.clear();
    std::unique_lock lock(m_DiagramBookmarksLock);
    m_DiagramBookmarksMap.clear();
    CZMBookmarksList* list = m_pDiagram->GetBookmarksList();
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = GetGrid();
    const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
    forEach(list, [&](CZMBookmark* bookmark, long) {
        Zm::CZMBookmarkSettings r;
        bookmark->GetBookmarkSettings(r);
        grid->SetLeftMarginWidthX(cell(r.index_x), 2.5);
        grid->SetLeftMarginWidthY(cell(r.index_y), 2.5);
        grid->SetLeftIconsAreaWidthX(cell(r.index_x), icon.height() + 1);
        m_BookmarksMap[keyOf(r)].append(bookmark);
        // A number used twice (a damaged program) keeps its first bookmark for the navigation.
        if (!m_DiagramBookmarksMap.emplace(unsigned(r.number), bookmark).second)
            warnOnce(bookmark, tr("The bookmark number %1 is used more than once in the "
                                  "diagram; the first bookmark of that number is kept for "
                                  "going to it.")
                                   .arg(r.number));
    });
}

void ZMDiagramWidget::ToCalcBreakpointsSettings()
{
    m_BreakpointsMap.clear();
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = GetGrid();
    const QPixmap icon(QStringLiteral(":/FBDEditor/breakpoint.png"));
    forEach(list, [&](CZMBreakpoint* breakpoint, long) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        grid->SetLeftMarginWidthX(cell(r.index_x), 2.5);
        grid->SetLeftMarginWidthY(cell(r.index_y), 2.5);
        grid->SetLeftIconsAreaWidthX(cell(r.index_x), icon.width() + 1);
        m_BreakpointsMap[keyOf(r)].append(breakpoint);
    });
}

void ZMDiagramWidget::ToCalcRegistersSettings()
{
    m_RegistersMap.clear();
    ZMDiagramGrid* grid = GetGrid();
    forEach(m_pDiagram->GetRegistersList(), [&](CZMRegister* reg, long) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        grid->SetLeftMarginWidthX(x, 2.5);
        grid->SetRightMarginWidthX(x, 2.5);
        grid->SetLeftMarginWidthY(y, 2.5);
        grid->SetRightMarginWidthY(y, 2.5);
        grid->SetLeftElementMarginWidthY(y, 8);
        grid->SetRightElementMarginWidthY(y, 8);
        const QSizeF size = CalcRegisterSize(reg);
        const QRectF group = grid->GetGroupBoundingRect(size.width(), size.height());
        grid->SetGroupCellWidthX(x, group.width());
        grid->SetGroupCellWidthY(y, group.height());
        reg->ResetCountersOfLinks();
        reg->SetLinkSide(0); // until a link is drawn to its right side
        m_RegistersMap[keyOf(r)] = reg;
    });
}

void ZMDiagramWidget::ToCalcFBDsSettings()
{
    m_FBDsMap.clear();
    ZMDiagramGrid* grid = GetGrid();
    QFont font(m_pDiagram->GetFBDDataFontFamily());
    font.setPointSize(std::max(1, m_pDiagram->GetFBDFontHeight()));
    const QFontMetrics metrics(font);
    const auto coding = CZMDataCoding(m_pDiagram->GetCurrentDataCoding());
    const bool shortArrays = m_pDiagram->ShowShortArray();
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* block, long) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        grid->SetLeftMarginWidthX(x, 2.5);
        grid->SetRightMarginWidthX(x, 2.5);
        grid->SetLeftMarginWidthY(y, 2.5);
        grid->SetRightMarginWidthY(y, 2.5);
        grid->SetLeftElementMarginWidthY(y, 8);
        grid->SetRightElementMarginWidthY(y, 8);
        grid->SetLeftConstantWidthX(x, block->GetMaxConstantWidth(metrics, coding, shortArrays));
        block->RecalcFBDSize(metrics);
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        grid->SetFBDCellWidthX(x, double(w));
        grid->SetFBDCellHeightY(y, double(h));
        block->ResetCountersOfLinks();
        m_FBDsMap[keyOf(r)] = static_cast<IZMDiagramElement*>(block);
    });
}

void ZMDiagramWidget::ToCalcFBDsEntriesSettings()
{
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* block, long) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = block->GetEntriesList(side);
            ZM_ASSERT(pins != nullptr);
            for (long i = 0; i < pins->GetCount(); ++i) {
                CZMEntry* pin = pins->GetEntry(i);
                ZM_ASSERT(pin != nullptr);
                pin->GetCalcEntrySettings()[2] = Zm::int64_t(cell(r.index_x));
                pin->GetCalcEntrySettings()[3] = Zm::int64_t(cell(r.index_y));
            }
        }
    });
}

void ZMDiagramWidget::ToCalcRegistersEntriesSettings()
{
    forEach(m_pDiagram->GetRegistersList(), [&](CZMRegister* reg, long) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        reg->GetCalcRegisterSettings()[1] = Zm::int32_t(cell(r.index_x));
        reg->GetCalcRegisterSettings()[2] = Zm::int32_t(cell(r.index_y));
    });
}

void ZMDiagramWidget::ToCalcLinksSettings()
{
    ZMDiagramGrid* grid = GetGrid();
    ZMDiagramLinkRouter router(grid, m_FBDsMap, m_RegistersMap);
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* block, long) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        if (cell(r.index_y) == 0)
            grid->SetLeftMarginWidthY(0, 7.5);
        CZMEntriesList* inputs = block->GetEntriesList(tdIN);
        for (long i = 0; i < inputs->GetCount(); ++i) {
            CZMEntry* pin = inputs->GetEntry(i);
            switch (pin->GetEntryLinkType()) {
            case CZMLinkType::FBDOut:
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

void ZMDiagramWidget::ToCalcBreakpointsTargets()
{
    forEach(m_pDiagram->GetFBDsList(), [](CZMFBD* block, long) { block->ClearBreakpoints(); });
    forEach(m_pDiagram->GetRegistersList(),
            [](CZMRegister* reg, long) { reg->ClearBreakpoints(); });
    forEach(m_pDiagram->GetBreakpointsList(), [&](CZMBreakpoint* breakpoint, long) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        if (auto* block = dynamic_cast<CZMFBD*>(m_FBDsMap.value(keyOf(r), nullptr))) {
            block->AddBreakpoint(breakpoint);
            breakpoint->SetBreakpointTarget(block);
            r.index = Zm::int32_t(block->GetFBDIndex());
            r.TargetType = CZMRecordType::FBD;
            breakpoint->SetBreakpointSettings(r);
        } else if (auto* reg =
                       dynamic_cast<CZMRegister*>(m_RegistersMap.value(keyOf(r), nullptr))) {
            reg->AddBreakpoint(breakpoint);
            breakpoint->SetBreakpointTarget(reg);
            r.index = Zm::int32_t(reg->GetRegisterIndex());
            r.TargetType = CZMRecordType::Register;
            breakpoint->SetBreakpointSettings(r);
        } else {
            // Nothing to watch in its cell (a damaged program): it stays, watching nothing.
            breakpoint->SetBreakpointTarget(nullptr);
            warnOnce(breakpoint, tr("A breakpoint in column %1, row %2 stands on no block and "
                                    "no register; it watches nothing.")
                                     .arg(r.index_x)
                                     .arg(r.index_y));
        }
    });
}

void ZMDiagramWidget::ToResetGridCounts()
{
    GetGrid()->ResetCurCounts();
}

void ZMDiagramWidget::ToDrawHeaders()
{
    ZMDiagramGrid* grid = GetGrid();
    forEach(m_pDiagram->GetHeadersList(), [&](CZMHeader* header, long) {
        Zm::CZMHeaderSettings r;
        header->GetHeaderSettings(r);
        auto* item = new ZMDiagramHeaderItem(m_pView, grid, header, {kItemOnDiagram});
        item->setPos(grid->GetLeftHeaderX(cell(r.index_x)), grid->GetLeftHeaderY(cell(r.index_y)));
        m_pScene->addItem(item);
        header->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramWidget::ToDrawBookmarks()
{
    CZMBookmarksList* list = m_pDiagram->GetBookmarksList();
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = GetGrid();
    const QPixmap icon(QStringLiteral(":/FBDEditor/bookmark.png"));
    forEach(list, [&](CZMBookmark* bookmark, long) {
        Zm::CZMBookmarkSettings r;
        bookmark->GetBookmarkSettings(r);
        const int b = m_BookmarksMap.value(keyOf(r)).indexOf(bookmark);
        auto* item = new ZMDiagramBookmarkItem(icon, m_pView, grid, bookmark, {kItemOnDiagram});
        item->setPos(grid->GetLeftIconAreaX(cell(r.index_x)),
                     grid->GetLeftIconAreaY(cell(r.index_y)) + 1 + b * (icon.height() + 2));
        m_pScene->addItem(item);
        bookmark->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramWidget::ToDrawBreakpoints()
{
    {
        std::unique_lock lock(m_Lock);
        m_BreakpointItems.clear();
    }
    CZMBreakpointsList* list = m_pDiagram->GetBreakpointsList();
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = GetGrid();
    const QPixmap icon(QStringLiteral(":/FBDEditor/breakpoint.png"));
    const double H = icon.height();
    forEach(list, [&](CZMBreakpoint* breakpoint, long) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        const int c = m_BookmarksMap.value(keyOf(r)).size();
        const QList<IZMDiagramElement*> here = m_BreakpointsMap.value(keyOf(r));
        const int p = here.contains(breakpoint) ? here.indexOf(breakpoint) : here.size();
        auto* item = new ZMDiagramBreakpointItem(icon, m_pView, grid, breakpoint, {kItemOnDiagram});
        item->SetTriggered(breakpoint->IsTriggered());
        item->setPos(grid->GetLeftIconAreaX(cell(r.index_x)),
                     grid->GetLeftIconAreaY(cell(r.index_y)) + 1 + c * (H + 2) + (c > 0 ? 2 : 0) +
                         p * (H + 2));
        m_pScene->addItem(item);
        breakpoint->SetGraphicsItem(m_DiagramGUID, item);
        std::unique_lock lock(m_Lock);
        m_BreakpointItems.insert(breakpoint, item);
    });
}

void ZMDiagramWidget::ToDrawComments()
{
    CZMCommentsList* list = m_pDiagram->GetCommentsList();
    if (!list || list->GetCount() == 0)
        return;
    ZMDiagramGrid* grid = GetGrid();
    const QPixmap icon(QStringLiteral(":/FBDEditor/comment.png"));
    forEach(list, [&](CZMComment* comment, long) {
        Zm::CZMCommentSettings r;
        comment->GetCommentSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        auto* item = new ZMDiagramCommentItem(icon, m_pView, grid, comment, {kItemOnDiagram});
        item->setPos(grid->GetX(x) + grid->GetWidthX(x) * r.offset_x / 1000,
                     grid->GetY(y) - grid->GetWidthY(y) * r.offset_y / 1000 - icon.height());
        m_pScene->addItem(item);
        comment->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramWidget::ToDrawRegisters()
{
    ZMDiagramGrid* grid = GetGrid();
    forEach(m_pDiagram->GetRegistersList(), [&](CZMRegister* reg, long) {
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        const double L = grid->GetLeftConstantWidthX(x), R = grid->GetRightConstantWidthX(x);
        const QSizeF size = CalcRegisterSize(reg);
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

void ZMDiagramWidget::ToDrawFBDs()
{
    ZMDiagramGrid* grid = GetGrid();
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* block, long) {
        Zm::CZMFBDSettings r;
        block->GetFBDSettings(r);
        const std::size_t x = cell(r.index_x), y = cell(r.index_y);
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        const QRectF bounds = grid->GetFBDBoundingRect(x, y, double(w), double(h));
        auto* item =
            new ZMDiagramFBDItem(m_pView, grid, block, bounds.width(), bounds.height(), double(w),
                                 double(h), grid->GetLeftConstantWidthX(x), {kItemOnDiagram});
        item->setPos(grid->GetFBDX(x), grid->GetFBDY(y));
        m_pScene->addItem(item);
        block->SetGraphicsItem(m_DiagramGUID, item);
    });
}

void ZMDiagramWidget::ToDrawLinks()
{
    ZMDiagramLinkRouter router(GetGrid(), m_FBDsMap, m_RegistersMap, m_pScene, m_pDiagram,
                               m_DiagramGUID);
    ZMDiagramLinkRouter::DrawLaterList_t toOutputs, toRegisters;
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* block, long) {
        CZMEntriesList* inputs = block->GetEntriesList(tdIN);
        for (long i = 0; i < inputs->GetCount(); ++i) {
            CZMEntry* pin = inputs->GetEntry(i);
            switch (pin->GetEntryLinkType()) {
            case CZMLinkType::FBDOut:
                if (CZMEntry* far = pin->GetLinkToEntry())
                    router.DrawZMLink_In_to_Out(pin, far, &toOutputs);
                break;
            case CZMLinkType::RegisterIn:
            case CZMLinkType::RegisterInOut:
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

void ZMDiagramWidget::ToDrawValues()
{
    if (!m_bRun)
        return;
    forEach(m_pDiagram->GetFBDsList(), [&](CZMFBD* block, long index) {
        auto* item = dynamic_cast<ZMDiagramFBDItem*>(block->GetGraphicsItem(m_DiagramGUID));
        if (block->IsOff() || !item)
            return;
        item->shape(); // the connectors of the block as it is now
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = block->GetEntriesList(side);
            const long connectors =
                side == tdIN ? item->InConnectors().size() : item->OutConnectors().size();
            for (long i = 0; i < pins->GetCount() && i < connectors; ++i) {
                CZMEntry* pin = pins->GetEntry(i);
                if (side == tdIN && pin->GetEntryLinkType() == CZMLinkType::Constant)
                    continue;
                QPointF anchor = item->pos() + item->GetCLinkPoint(side, i);
                m_pScene->addItem(new ZMDiagramValueItem(
                    m_pView, anchor, pin,
                    ZMDiagramValueItemParams{m_TabIndex, 5, 0, int(side), index, i}));
            }
        }
    });
    forEach(m_pDiagram->GetRegistersList(), [&](CZMRegister* reg, long index) {
        auto* item = dynamic_cast<ZMDiagramRegisterItem*>(reg->GetGraphicsItem(m_DiagramGUID));
        if (reg->IsOff() || reg->IsConstant() || !item)
            return;
        const int side = reg->GetLinkSide();
        QPointF anchor = item->pos() + (side == 1 ? item->GetCRightLinkPoint(true)
                                                  : item->GetCLeftLinkPoint(true));
        m_pScene->addItem(new ZMDiagramValueItem(
            m_pView, anchor, reg,
            ZMDiagramValueItemParams{m_TabIndex, 4, int(reg->GetRegisterLinkType()), side, index,
                                     0}));
    });
}

namespace {

// The tree elements of one kind among the program's children, in child order.
template <class Tree> QList<Tree*> treeElements(ZMCoreProgramFBDElement* program)
{
    QList<Tree*> result;
    for (const auto& child : program->GetChildren())
        if (auto* tree = dynamic_cast<Tree*>(child.data()))
            result.append(tree);
    return result;
}

template <class Tree, class List, class Live>
bool bindKind(ZMCoreProgramFBDElement* program, List* list, Live*)
{
    const QList<Tree*> trees = treeElements<Tree>(program);
    if (!list)
        return trees.isEmpty();
    if (long(trees.size()) != list->GetCount())
        return false;
    for (int i = 0; i < trees.size(); ++i)
        trees[i]->m_pHandler = static_cast<Live*>(list->Get(i));
    return true;
}

} // namespace

void ZMDiagramWidget::bindTree()
{
    if (!m_pElement)
        return;
    bool mirrored =
        bindKind<ZMCoreProgramFBD_Element_Header>(m_pElement, m_pDiagram->GetHeadersList(),
                                                  static_cast<IZMHeader*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Bookmark>(m_pElement, m_pDiagram->GetBookmarksList(),
                                                    static_cast<IZMBookmark*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Breakpoint>(m_pElement, m_pDiagram->GetBreakpointsList(),
                                                      static_cast<IZMBreakpoint*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Comment>(m_pElement, m_pDiagram->GetCommentsList(),
                                                   static_cast<IZMComment*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Register>(m_pElement, m_pDiagram->GetRegistersList(),
                                                    static_cast<IZMRegister*>(nullptr));
    // Blocks stay bound as the host bound them; a tree element without a live block is one
    // whose class is not installed and is left alone.
    QSet<const IZMFBD*> bound;
    for (ZMCoreProgramFBD_Element_FBD* tree :
         treeElements<ZMCoreProgramFBD_Element_FBD>(m_pElement))
        if (tree->GetHandlerElement())
            bound.insert(tree->GetHandlerElement());
    CZMFBDsList* list = m_pDiagram->GetFBDsList();
    const long blocks = list ? list->GetCount() : 0;
    mirrored = mirrored && long(bound.size()) == blocks;
    for (long i = 0; mirrored && i < blocks; ++i)
        mirrored = bound.contains(static_cast<IZMFBD*>(list->Get(i)));
    if (mirrored)
        return;
    // The project tree must hold one element per live element, in list order.
    m_pDiagram->RebuildTreeElements();
    warnOnce(m_pElement, tr("The project tree of the FBD program did not match its diagram; its "
                            "diagram elements were made anew from the diagram."));
}
