/*
 * Follows a drag from a pin with a line item in the scene and, on release, writes the link into
 * the input pin. Begin refuses a pin that takes no link, so a tool always starts with a usable
 * source. Move and Release both read the cursor position from the site and pass it to classify,
 * whose result Accepted then judges; the cursor shape and the stored link thus follow one rule.
 * Cancel removes the line and forgets the pins, and also runs from the destructor.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_link.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>

using namespace zm_diagram_mouse;

namespace {

bool takesNoLink(const CZMEntry* pin)
{
    return (pin->GetEntryFlags() & CZMEntry::FlagNoLink) != 0;
}

} // namespace

int ZMDiagramLinkTool::DataTypeError(CZMDataType a, CZMDataType b)
{
    if (a == b)
        return 0;
    // Ordering the two values makes the result independent of the drag's direction: types 2 and 1
    // give lo 1 and hi 2, code 4. Unequal types outside 0 to 3 never index the table and give 8.
    const int lo = std::min(int(a), int(b)), hi = std::max(int(a), int(b));
    static const int kCodes[4][4] = {{0, 2, 3, 5}, {2, 0, 4, 6}, {3, 4, 0, 7}, {5, 6, 7, 0}};
    if (lo < 0 || hi > 3)
        return 8;
    return kCodes[lo][hi];
}

std::unique_ptr<ZMDiagramLinkTool> ZMDiagramLinkTool::Begin(IZMDiagramToolSite& site, CZMFBD* block,
                                                            CZMDirection side, long index,
                                                            QPointF from)
{
    CZMEntry* pin = block ? block->GetEntry(side, index) : nullptr;
    ZM_ASSERT(pin != nullptr);
    if (!pin || takesNoLink(pin))
        return nullptr;
    return std::unique_ptr<ZMDiagramLinkTool>(new ZMDiagramLinkTool(site, block, pin, side, from));
}

ZMDiagramLinkTool::ZMDiagramLinkTool(IZMDiagramToolSite& site, CZMFBD* block, CZMEntry* pin,
                                     CZMDirection side, QPointF from)
    : m_Site(site), m_pSrcBlock(block), m_pSrcPin(pin), m_SrcSide(side),
      m_Line(from, site.CursorScenePos())
{
    m_pLineItem = new QGraphicsLineItem;
    m_pLineItem->setPen(QPen(zm_fbd_look::ColourOf(zm_fbd_look::Colour::ConnectionLine)));
    m_Site.ToolScene()->addItem(m_pLineItem);
    m_pLineItem->setLine(m_Line);
}

ZMDiagramLinkTool::~ZMDiagramLinkTool()
{
    Cancel();
}

int ZMDiagramLinkTool::Mode() const
{
    return ztmCreatingLink;
}

void ZMDiagramLinkTool::Cancel()
{
    // Deleting a graphics item also takes it out of its scene. The pointer is cleared because the
    // destructor calls Cancel again, and without pins Accepted answers false.
    delete m_pLineItem;
    m_pLineItem = nullptr;
    m_pSrcPin = nullptr;
    m_pDstPin = nullptr;
    m_Target = Target::Outside;
}

void ZMDiagramLinkTool::classify(QPointF p, QRectF diagramRect)
{
    // Starts from nothing found, so an early return leaves no pin of an earlier move behind.
    // Target::Pin is set only together with a non-null pin and its block.
    m_Target = Target::Outside;
    m_pDstBlock = nullptr;
    m_pDstPin = nullptr;
    Zm::int32_t c = 0, r = 0;
    // A pin the view does not show (scrolled away, or under the debugging panel) takes no link:
    // the engineer cannot see what the release would join.
    if (!diagramRect.contains(p) || !m_Site.VisibleSceneRect().contains(p) ||
        !CellAt(m_Site.ToolGrid(), p, c, r))
        return;
    auto* block = dynamic_cast<CZMFBD*>(m_Site.Cells().BlockAt(c, r));
    m_Target = Target::EmptyCell;
    if (!block)
        return;
    m_Target = Target::Block;
    CZMDirection side = tdIN;
    long index = -1;
    if (!m_Site.PinUnder(block, p, side, index))
        return;
    m_pDstPin = block->GetEntry(side, index);
    if (!m_pDstPin)
        return;
    m_Target = Target::Pin;
    m_pDstBlock = block;
    m_DstSide = side;
}

bool ZMDiagramLinkTool::Accepted() const
{
    if (m_Target != Target::Pin || !m_pSrcPin || !m_pDstPin)
        return false;
    // An output feeds inputs only, and a pin never links to itself.
    if (m_DstSide == m_SrcSide || m_pDstPin == m_pSrcPin)
        return false;
    if (takesNoLink(m_pSrcPin) || takesNoLink(m_pDstPin))
        return false;
    // The code table has no zero off its diagonal, so only pins of equal data type pass.
    return DataTypeError(m_pSrcPin->GetEntryDataType(), m_pDstPin->GetEntryDataType()) == 0;
}

void ZMDiagramLinkTool::Move(Qt::MouseButtons buttons, QPointF, QRectF diagramRect, bool control)
{
    // The buttons are compared as a whole, so pressing a second button ends the drag just as
    // letting go of Ctrl does.
    if (!control || buttons != Qt::LeftButton) {
        m_Site.EndGesture();
        return;
    }
    // The view's own mouse position lags behind a fast drag: the band follows the cursor.
    const QPointF p = m_Site.CursorScenePos();
    m_Line.setP2(p);
    if (m_pLineItem)
        m_pLineItem->setLine(m_Line);
    classify(p, diagramRect);
    switch (m_Target) {
    case Target::Outside:
        m_Site.SetToolCursor(ForbiddenCursor(), false);
        break;
    case Target::Pin:
        m_Site.SetToolCursor(Accepted() ? PlusCursor() : ForbiddenCursor(), false);
        break;
    default:
        m_Site.SetToolCursor(ArrowCursor(), false);
        break;
    }
}

void ZMDiagramLinkTool::Release(Qt::MouseButton button, QPointF, QRectF diagramRect, bool control)
{
    // The link is stored before the gesture ends, because Cancel clears the pins that link()
    // reads.
    const bool linked = control && link(button, diagramRect);
    m_Site.EndGesture();
    if (linked)
        m_Site.Redraw();
}

bool ZMDiagramLinkTool::link(Qt::MouseButton button, QRectF diagramRect)
{
    if (button != Qt::LeftButton)
        return false;
    const QPointF p = m_Site.CursorScenePos();
    m_Line.setP2(p);
    if (!diagramRect.contains(p))
        return false;
    // The cursor may have moved since the last Move, so the target is determined again here.
    classify(p, diagramRect);
    if (!Accepted())
        return false;
    const bool srcIsInput = m_SrcSide == tdIN;
    CZMEntry* in = srcIsInput ? m_pSrcPin : m_pDstPin;
    CZMEntry* out = srcIsInput ? m_pDstPin : m_pSrcPin;
    CZMFBD* outBlock = srcIsInput ? m_pDstBlock : m_pSrcBlock;
    // Recorded after every refusal and before the write, so a release that links nothing leaves no
    // undo step.
    m_Site.RecordChange(QCoreApplication::translate("ZMDiagramWidget", "Add link"));
    in->SetLink(out, CZMLinkType::FBDOut, int(outBlock->GetFBDIndex()), int(out->GetEntryIndex()));
    in->SetModified();
    return true;
}
