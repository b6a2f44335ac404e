/*
 * Sizes, places and draws a text label whose rectangle follows the value it shows. The
 * constructors fix the source, a pin or a register; paint() then repeats the whole chain: text()
 * fetches the value, font() picks the weight, boundingRect() measures the one in the other, and
 * calcPos() moves the item to keep it against its anchor. Since no text or size is cached,
 * measuring and drawing agree only while both go through text() and font().
 */
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "fbd/model/qzm_fs_debug_elementsholder.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace zm_fbd_look;

// The anchor is copied, so moving the caller's point later does not move the label. The copied
// params still refer to the caller's tabIndex, which must outlive the item.
ZMDiagramValueItem::ZMDiagramValueItem(IZMDiagramGraphicsView* view, QPointF& anchor, CZMEntry* pin,
                                       const ZMDiagramValueItemParams& params)
    : m_pView(view), m_Anchor(anchor), m_pEntry(pin), m_Params(params)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    setCursor(ZMDiagramBaseGraphicsItem::HandCursor());
    calcPos();
}

ZMDiagramValueItem::ZMDiagramValueItem(IZMDiagramGraphicsView* view, QPointF& anchor,
                                       CZMRegister* reg, const ZMDiagramValueItemParams& params)
    : m_pView(view), m_Anchor(anchor), m_pRegister(reg), m_Params(params)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    setCursor(ZMDiagramBaseGraphicsItem::HandCursor());
    calcPos();
}

bool ZMDiagramValueItem::listed() const
{
    ZMDebugElementsHolder* holder = ZMDebugElementsHolder::instance();
    return m_pEntry ? holder->isElement(m_pEntry) : holder->isElement(m_pRegister);
}

QFont ZMDiagramValueItem::font() const
{
    QFont f = FontOf(Font::Values);
    if (listed())
        f.setWeight(75);
    return f;
}

QString ZMDiagramValueItem::text() const
{
    const auto coding = CZMDataCoding(DataCoding());
    if (m_pEntry)
        return QString::fromStdString(m_pEntry->GetEntryDataAsStr(coding, ShortArrays()));
    if (m_pRegister)
        return QString::fromStdString(
            m_pRegister->GetRegisterDataAsStr(coding, ShortArrays(), false));
    return QStringLiteral("0");
}

QRectF ZMDiagramValueItem::boundingRect() const
{
    const QFontMetricsF metrics(font());
    return {0, 0, metrics.horizontalAdvance(text()), metrics.height()};
}

QPainterPath ZMDiagramValueItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

QRectF ZMDiagramValueItem::calcPos()
{
    const QRectF r = boundingRect();
    // With the anchor at (100, 100) and a text of 30 by 14, y is 85.5, so the bottom edge lies 0.5
    // above the anchor. Side 0 then spans x 77.5 to 107.5, side 1 spans 92.5 to 122.5.
    const double y = m_Anchor.y() - (2 + r.height()) + 1.5;
    const double x = m_Params.side == 0 ? m_Anchor.x() - r.width() + 7.5 : m_Anchor.x() - 7.5;
    setPos(x, y);
    return r;
}

void ZMDiagramValueItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Placed again first, because a value of another width shifts the left edge of a side 0 label.
    const QRectF r = calcPos();
    setOpacity(1.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(ColourOf(listed() ? Colour::DebugValues : Colour::Values));
    painter->setFont(font());
    painter->drawText(r, Qt::AlignHCenter | Qt::AlignBaseline, text());
    painter->restore();
}

void ZMDiagramValueItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    ZM_ASSERT(m_pView != nullptr);
    QGraphicsItem::mouseDoubleClickEvent(event);
    // A double click with Ctrl or Shift held goes to the base class only.
    if (event->modifiers() == Qt::NoModifier && (event->buttons() & Qt::LeftButton))
        m_pView->entryValueDoubleClick(this, m_Params);
}
