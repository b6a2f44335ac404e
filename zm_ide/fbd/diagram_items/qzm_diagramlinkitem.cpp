/*
 * Draws one straight piece of a link, with optional junction dots, and keeps the pieces of the
 * link highlighted together. Highlighting starts at one piece and walks the previous and next
 * pointers in both directions. For a block-to-block link a selection change starts that walk here;
 * for a register link it is handed to the register's item, which calls back selectAll(). While the
 * indexes are being recalculated, mouse and hover events are accepted and do nothing else. The
 * tool tip is put together from the pins and the register in m_Params.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace zm_fbd_look;

namespace {

// QGraphicsItem is not a QObject and has no tr() of its own, so the texts are looked up under the
// fixed context "QObject".
QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// "Block "title": Input "pin" (block:pin)".
QString pinText(CZMEntry* pin)
{
    auto* block = pin ? dynamic_cast<CZMFBD*>(pin->GetParentFBD()) : nullptr;
    if (!block)
        return {};
    // The output list is searched first; a pin not found there is described as an input. Both
    // numbers are shown from 1: index 0 and position 2 give "(1:3)". A null pin, or one whose
    // parent is no CZMFBD, gives an empty text.
    const bool output = block->GetEntriesList(tdOUT)->_IndexOf(pin) >= 0;
    const long position = output ? block->GetEntriesList(tdOUT)->_IndexOf(pin)
                                 : block->GetEntriesList(tdIN)->_IndexOf(pin);
    return tr("Block \"%1\": ").arg(QString::fromStdString(block->GetFBDCaption())) +
           (output ? tr("Output \"%1\" ") : tr("Input \"%1\" "))
               .arg(QString::fromStdString(pin->GetEntryTitle())) +
           QStringLiteral(" (%1:%2)").arg(block->GetFBDIndex() + 1).arg(position + 1);
}

QString registerText(CZMRegister* reg)
{
    if (!reg)
        return {};
    return (reg->IsConstant() ? tr("Constant \"%1\" ") : tr("Variable \"%1\" "))
        .arg(QString::fromStdString(reg->GetTitle()));
}

} // namespace

ZMDiagramLinkItem::ZMDiagramLinkItem(IZMDiagramHost* diagram, QLineF&& line,
                                     ZMDiagramLinkItem* previous, bool startJunction,
                                     bool endJunction, ZMDiagramLinkParams&& params,
                                     const QString& DiagramGUID)
    : m_Line(line), m_pPrevious(previous), m_bStartJunction(startJunction),
      m_bEndJunction(endJunction), m_Params(std::move(params)), m_DiagramGUID(DiagramGUID),
      m_pDiagram(diagram)
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setCursor(ZMDiagramBaseGraphicsItem::HandCursor());
    setZValue(-0.05);
    // Each piece of a register link overwrites the one before, so the register's item holds the
    // piece built last; any chained piece will do, since selectAll() walks both ways. The
    // register's item must exist by now, or the link stays unknown to it.
    if (std::get<0>(m_Params) != InToOut) {
        auto* item = dynamic_cast<ZMDiagramRegisterItem*>(registerItem());
        if (item)
            item->SetLinkItem(this);
    }
}

ZMDiagramLinkItem::~ZMDiagramLinkItem()
{
    if (auto* item = dynamic_cast<ZMDiagramRegisterItem*>(registerItem()))
        if (item->GetLinkItem() == this)
            item->SetLinkItem(nullptr);
}

QGraphicsItem* ZMDiagramLinkItem::registerItem() const
{
    CZMRegister* reg = std::get<3>(m_Params);
    return reg ? reg->GetGraphicsItem(m_DiagramGUID) : nullptr;
}

ZMDiagramLinkItem* ZMDiagramLinkItem::getFirstLine()
{
    ZMDiagramLinkItem* first = this;
    while (first->m_pPrevious)
        first = first->m_pPrevious;
    return first;
}

QList<ZMDiagramLinkItem*> ZMDiagramLinkItem::getChain()
{
    QList<ZMDiagramLinkItem*> chain;
    // Starts at the first piece whichever one is asked, then follows m_pNext, so a piece not yet
    // joined by setNextLine() is left out.
    for (ZMDiagramLinkItem* segment = getFirstLine(); segment; segment = segment->m_pNext)
        chain.append(segment);
    return chain;
}

QList<IZMDiagramLinkItem*> ZMDiagramLinkItem::getAllLines()
{
    QList<IZMDiagramLinkItem*> all;
    for (ZMDiagramLinkItem* segment : getChain())
        all.append(segment);
    return all;
}

void ZMDiagramLinkItem::highlight(bool on)
{
    m_bHighlighted = on;
    // A highlighted piece is lifted above the plain lines it crosses, yet stays below items at the
    // default height of 0.
    setZValue(on ? -0.04 : -0.05);
    update();
}

// The argument is the direction of the walk, not the new state, and this method hides
// QGraphicsItem::setSelected(). It changes only the highlight, never Qt's selection flag. Each
// call passes on in one direction, so the recursion ends at that end of the chain.
void ZMDiagramLinkItem::setSelected(bool backward)
{
    if (!m_bHighlighted)
        highlight(true);
    if (m_pPrevious && backward)
        m_pPrevious->setSelected(true);
    else if (m_pNext && !backward)
        m_pNext->setSelected(false);
}

void ZMDiagramLinkItem::setUnselected(bool backward)
{
    if (m_bHighlighted)
        highlight(false);
    if (m_pPrevious && backward)
        m_pPrevious->setUnselected(true);
    else if (m_pNext && !backward)
        m_pNext->setUnselected(false);
}

// The walks go outwards from this piece: in a chain A, B, C, calling it on B changes B, then A
// backwards, then C forwards.
void ZMDiagramLinkItem::selectAll(bool select)
{
    highlight(select);
    if (m_pPrevious)
        select ? m_pPrevious->setSelected(true) : m_pPrevious->setUnselected(true);
    if (m_pNext)
        select ? m_pNext->setSelected(false) : m_pNext->setUnselected(false);
}

QRectF ZMDiagramLinkItem::boundingRect() const
{
    const QPointF a = m_Line.p1(), b = m_Line.p2();
    if (a.x() == b.x())
        return {0, -3, 8, b.y() - a.y() + 6};
    return {-3, 0, b.x() - a.x() + 6, 8};
}

QPainterPath ZMDiagramLinkItem::shape() const
{
    QPainterPath path;
    // The whole band, 8 wide, takes the mouse, since the line itself is only 1 or 2 wide.
    path.addRect(boundingRect());
    return path;
}

void ZMDiagramLinkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    Zm::CZMDiagramSettings settings;
    if (m_pDiagram)
        m_pDiagram->GetDiagramSettings(settings);
    setOpacity(settings.IsFaded() ? 0.3 : 1.0);
    const QPointF a = m_Line.p1(), b = m_Line.p2();
    // Moves the line to the middle of the band of 8, which leaves room for the dots of diameter 6
    // on both sides.
    const QPointF across = a.x() == b.x() ? QPointF(4, 0) : QPointF(0, 4);
    const QColor colour =
        ColourOf(m_bHighlighted ? Colour::HighlightedConnectionLine : Colour::ConnectionLine);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(
        QPen(colour, m_bHighlighted ? 2.0 : 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(colour);
    painter->drawLine(a + across, b + across);
    if (m_bStartJunction)
        painter->drawEllipse(QRectF(a + across - QPointF(3, 3), QSizeF(6, 6)));
    if (m_bEndJunction)
        painter->drawEllipse(QRectF(b + across - QPointF(3, 3), QSizeF(6, 6)));
    painter->restore();
}

QVariant ZMDiagramLinkItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change != QGraphicsItem::ItemSelectedChange)
        return QGraphicsItem::itemChange(change, value);
    const bool select = value.toBool();
    if (std::get<0>(m_Params) != InToOut) {
        // The register carries the selection; the segment itself is never selected.
        if (QGraphicsItem* item = registerItem(); item && item->isSelected() != select)
            item->setSelected(select);
        return false;
    }
    // Only this piece becomes selected for Qt; its neighbours just take on the highlight.
    highlight(select);
    if (m_pPrevious)
        select ? m_pPrevious->setSelected(true) : m_pPrevious->setUnselected(true);
    if (m_pNext)
        select ? m_pNext->setSelected(false) : m_pNext->setUnselected(false);
    return QGraphicsItem::itemChange(change, value);
}

bool ZMDiagramLinkItem::recalcMode() const
{
    return m_pDiagram && m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes;
}

QString ZMDiagramLinkItem::getToolTipStr() const
{
    QString from = QStringLiteral("NNN"), to = QStringLiteral("NNN");
    switch (std::get<0>(m_Params)) {
    case InToRegisterIn:
        from = registerText(std::get<3>(m_Params));
        to = pinText(std::get<1>(m_Params));
        break;
    case OutToRegisterOut:
        from = pinText(std::get<1>(m_Params));
        to = registerText(std::get<3>(m_Params));
        break;
    // Between two blocks the second pin is the source and the first the target, while a register
    // link uses only the first pin.
    case InToOut:
        from = pinText(std::get<2>(m_Params));
        to = pinText(std::get<1>(m_Params));
        break;
    }
    const QString p = QStringLiteral(
        "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
        "-qt-block-indent:0; text-indent:0px;\">");
    // The five texts go in with one arg() call, so a percent sign followed by a digit in a title
    // is not taken for a placeholder.
    return (p +
            QStringLiteral("<span style=\" font-weight:600; color:#008000;\">%1</span></p>     ") +
            p + QStringLiteral("<span style=\" font-weight:600;\">%2 </span>%3</p>     ") + p +
            QStringLiteral("<span style=\" font-weight:600;\">%4 </span>%5</p>"))
        .arg(tr("Communication information in the diagram:"), tr("From:"), from, tr("To:"), to);
}

void ZMDiagramLinkItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode())
        return event->accept();
    QGraphicsItem::hoverEnterEvent(event);
    if (toolTip().isEmpty())
        setToolTip(getToolTipStr());
}

void ZMDiagramLinkItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode())
        return event->accept();
    QGraphicsItem::hoverMoveEvent(event);
    if (toolTip().isEmpty())
        setToolTip(getToolTipStr());
}

void ZMDiagramLinkItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode())
        return event->accept();
    // Clearing the text makes the next hover build it again, with the titles of that moment.
    setToolTip(QString());
    QGraphicsItem::hoverLeaveEvent(event);
}

void ZMDiagramLinkItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting without calling the base class keeps Qt from selecting the piece and from passing
    // the press to an item underneath.
    if (recalcMode())
        return event->accept();
    QGraphicsItem::mousePressEvent(event);
}

void ZMDiagramLinkItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode())
        return event->accept();
    QGraphicsItem::mouseMoveEvent(event);
}

void ZMDiagramLinkItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode())
        return event->accept();
    QGraphicsItem::mouseReleaseEvent(event);
}

void ZMDiagramLinkItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode())
        return event->accept();
    QGraphicsItem::mouseDoubleClickEvent(event);
}
