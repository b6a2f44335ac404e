// Drawing a link with the mouse: a Ctrl-drag from a pin of a selected block shows a rubber band
// to the cursor; the cursor tells whether the pin under it would take the link, and the release
// over such a pin stores the link on the input pin of the two, naming the output pin's block and
// position. The recalculation that follows routes the new link.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <QGraphicsLineItem>
#include <QPen>

using namespace zm_diagram_mouse;

namespace {

// A pin that takes no link.
constexpr Zm::uint32_t kNoLinkPin = 0x10;

} // namespace

// Gives 0 for equal types and a refusal code otherwise, the same whichever way round the two are
// passed: types 1 and 3 sort to lo 1 and hi 3, so both orders read kCodes[1][3], which is 6.
int ZMDiagramWidget::GetCreatingLinkError(CZMDataType a, CZMDataType b)
{
    if (a == b)
        return 0;
    const int lo = std::min(int(a), int(b)), hi = std::max(int(a), int(b));
    static const int kCodes[4][4] = {{0, 2, 3, 5}, {2, 0, 4, 6}, {3, 4, 0, 7}, {5, 6, 7, 0}};
    // As lo is the smaller and hi the larger, these two tests keep both indexes inside the 4 by 4
    // table.
    if (lo < 0 || hi > 3)
        return 8;
    return kCodes[lo][hi];
}

// A press outside mrect leaves a running gesture alone; any other press ends it first.
// CreatingLink is set last, once the source pin and the line item exist.
void ZMDiagramWidget::doBeginFBDLinkMoveEvent(QGraphicsItem*, Qt::MouseButtons buttons,
                                              QPointF mpos, QRectF mrect, CZMDirection Direction,
                                              long FBDIndex, long EntryIndex)
{
    if (!mrect.contains(mpos))
        return;
    doPressEscape();
    if (buttons != Qt::LeftButton)
        return;
    clearLinkSettings();
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    CZMFBD* block = blocks ? blocks->Get(FBDIndex) : nullptr;
    CZMEntry* pin = block ? block->GetEntry(Direction, EntryIndex) : nullptr;
    // The test below repeats the condition, so a wrong index still ends here where the assertion
    // lets execution go on.
    ZM_ASSERT(pin != nullptr);
    if (!pin || (pin->GetEntryFlags() & kNoLinkPin))
        return;
    m_LinkSettings.pSrcFBD = block;
    m_LinkSettings.pSrcEntry = pin;
    m_LinkSettings.SrcDirection = Direction;
    m_LinkSettings.line = QLineF(mpos, cursorScenePos());
    m_LinkSettings.lineItem = new QGraphicsLineItem;
    m_LinkSettings.lineItem->setPen(
        QPen(zm_fbd_look::ColourOf(zm_fbd_look::Colour::ConnectionLine)));
    m_pScene->addItem(m_LinkSettings.lineItem);
    m_LinkSettings.lineItem->setLine(m_LinkSettings.line);
    m_pView->setInteractive(false);
    m_bFirstMove = true;
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    m_EditMode = CreatingLink;
}

// DstState keeps the furthest stage reached: 0 outside the area or grid, 1 a cell without a block,
// 2 a block but no pin at the point, 3 a pin. The target pointers are cleared first, so no earlier
// pin survives an early return.
void ZMDiagramWidget::classifyLinkTarget(QPointF p, QRectF mrect)
{
    linkSettings& s = m_LinkSettings;
    s.DstState = 0;
    s.pDstFBD = nullptr;
    s.pDstEntry = nullptr;
    Zm::int32_t c = 0, r = 0;
    if (!mrect.contains(p) || !CellAt(GetGrid(), p, c, r))
        return;
    auto* block = dynamic_cast<CZMFBD*>(FBDAt(c, r));
    s.DstState = 1;
    if (!block)
        return;
    s.DstState = 2;
    auto* item = dynamic_cast<ZMDiagramFBDItem*>(block->GetGraphicsItem(m_DiagramGUID));
    if (!item || p.x() < item->pos().x() || p.y() < item->pos().y())
        return;
    const auto [index, side, found] = item->GetEntryAt(p - item->pos());
    if (!found)
        return;
    s.DstState = 3;
    s.pDstFBD = block;
    s.DstDirection = side;
    s.pDstEntry = block->GetEntry(side, index);
    // Back to 2 when the drawn pin has no entry in the model; pDstFBD stays set, so readers must
    // go by DstState or pDstEntry.
    if (!s.pDstEntry)
        s.DstState = 2;
}

// Reads what classifyLinkTarget stored, so that must run first. The cursor and the release both
// ask here and therefore agree.
bool ZMDiagramWidget::linkAccepted() const
{
    const linkSettings& s = m_LinkSettings;
    if (s.DstState != 3 || !s.pSrcEntry || !s.pDstEntry)
        return false;
    // endCreateLink relies on the sides being opposite: it takes one pin as the input and the
    // other as the output.
    if (s.DstDirection == s.SrcDirection || s.pDstEntry == s.pSrcEntry)
        return false;
    if ((s.pSrcEntry->GetEntryFlags() & kNoLinkPin) || (s.pDstEntry->GetEntryFlags() & kNoLinkPin))
        return false;
    return GetCreatingLinkError(s.pSrcEntry->GetEntryDataType(), s.pDstEntry->GetEntryDataType()) ==
           0;
}

// The whole button set is compared, so pressing a second button during the drag cancels the link
// too.
void ZMDiagramWidget::doCreatingLink(Qt::MouseButtons buttons, QRectF mrect)
{
    if (buttons != Qt::LeftButton) {
        doPressEscape();
        return;
    }
    const QPointF p = cursorScenePos();
    m_LinkSettings.line.setP2(p);
    if (m_LinkSettings.lineItem)
        m_LinkSettings.lineItem->setLine(m_LinkSettings.line);
    classifyLinkTarget(p, mrect);
    switch (m_LinkSettings.DstState) {
    case 0:
        setViewportCursor(ForbiddenCursor());
        break;
    case 3:
        setViewportCursor(linkAccepted() ? PlusCursor() : ForbiddenCursor());
        break;
    default:
        setViewportCursor(ArrowCursor());
        break;
    }
}

// Returns true once the link is stored. Apart from the wrong-button case, the rubber band and the
// edit mode are left as they are, and the recalculation is not started here.
bool ZMDiagramWidget::endCreateLink(Qt::MouseButton button, QRectF mrect)
{
    if (button != Qt::LeftButton) {
        doPressEscape();
        return false;
    }
    const QPointF p = cursorScenePos();
    m_LinkSettings.line.setP2(p);
    if (!mrect.contains(p))
        return false;
    classifyLinkTarget(p, mrect);
    if (!linkAccepted())
        return false;
    const linkSettings& s = m_LinkSettings;
    // The drag may run either way. From output 0 of block 4 to input 2 of block 7, or back, the
    // input pin 2 gets a link naming block 4, position 0.
    const bool srcIsInput = s.SrcDirection == tdIN;
    CZMEntry* in = srcIsInput ? s.pSrcEntry : s.pDstEntry;
    CZMEntry* out = srcIsInput ? s.pDstEntry : s.pSrcEntry;
    CZMFBD* outBlock = srcIsInput ? s.pDstFBD : s.pSrcFBD;
    RecordDiagramChange(tr("Add link"));
    in->SetLink(out, CZMLinkType::FBDOut, int(outBlock->GetFBDIndex()), int(out->GetEntryIndex()));
    in->SetModified();
    return true;
}
