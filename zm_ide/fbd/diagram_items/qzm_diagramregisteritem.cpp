/*
 * Draws a register as a six-sided body with its title, and turns presses on it into requests to
 * the view. The body rectangle fixes all geometry: computeShape() derives from it the outline and
 * the two connector squares that links attach to. A press only records what may follow; the first
 * suitable move then starts an element move or a plain drag, and the release drops what is left.
 * Selection changes are written to the register and passed to the attached link, which highlights
 * its chain.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"
#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

using namespace zm_fbd_look;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

const char kParagraph[] =
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">";

} // namespace

ZMDiagramRegisterItem::ZMDiagramRegisterItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid,
                                             CZMRegister* reg, const double& L, const double&,
                                             const double& W, const double& H, const double& w,
                                             const double& h, const GraphicsItemDrawState& state)
    : ZMRegAndFBDGraphicsItem(view, state), m_pGrid(grid), m_pRegister(reg),
      m_BoundingRect(0, 0, W, H), m_BodyRect(23 + L, 0, w, h), m_LeftConstantWidth(L)
{
    // This must come before setSelected(), because Qt refuses to select an item that lacks the
    // flag.
    setFlag(QGraphicsItem::ItemIsSelectable);
    setFlag(QGraphicsItem::ItemClipsToShape);
    setAcceptHoverEvents(true);
    // Takes over the selection the register holds for this view, so a newly built item shows it at
    // once.
    if (m_pRegister && view && m_pRegister->IsSelected(view->GetDiagramGUID()))
        setSelected(true);
    if (OnDiagram())
        setCursor(HandCursor());
}

IZMDiagramElement* ZMDiagramRegisterItem::getDiagramElement()
{
    return m_pRegister ? static_cast<IZMDiagramElement*>(m_pRegister) : nullptr;
}

IZMDiagramHost* ZMDiagramRegisterItem::host() const
{
    return m_pRegister ? IZMDiagramHost::Of(m_pRegister->GetDiagram()) : nullptr;
}

bool ZMDiagramRegisterItem::faded() const
{
    IZMDiagramHost* host = m_pRegister ? IZMDiagramHost::Of(m_pRegister->GetDiagram()) : nullptr;
    Zm::CZMDiagramSettings diagram;
    if (host)
        host->GetDiagramSettings(diagram);
    // Without a host the default settings decide, together with the register's own off state.
    return diagram.IsFaded() || (m_pRegister && m_pRegister->IsOff());
}

QPainterPath ZMDiagramRegisterItem::computeShape() const
{
    // The list is rebuilt on every call, so repeated calls do not pile up rectangles.
    m_ConnectorRects.clear();
    const double bx = m_BodyRect.x(), by = m_BodyRect.y();
    const double bw = m_BodyRect.width(), bh = m_BodyRect.height();
    const double x0 = bx + 15, x1 = bx + bw - 15, cy = by + bh / 2;
    // The cuts to whole numbers fix the tips and the pin lines. For a body at (23, 0) of 100 by
    // 20, xl is 24, xr 122, ya 8 and yb 11; the connectors then span x 1.5 to 16.5 and 129.5 to
    // 144.5, both y 2 to 17. The pins are 3 thick, which is the distance from ya to yb.
    const double xr = double(long(bx + bw - 1)), xl = double(long(bx + 1));
    const double ya = double(long(cy - 1.5)), yb = double(long(cy + 1.5));
    const QPolygonF outline(QVector<QPointF>{{x0, by},
                                             {x1, by},
                                             {xr, ya},
                                             {xr + 7.5, ya},
                                             {xr + 7.5, ya - 6},
                                             {xr + 22.5, ya - 6},
                                             {xr + 22.5, ya + 9},
                                             {xr + 7.5, ya + 9},
                                             {xr + 7.5, ya + 3},
                                             {xr, ya + 3},
                                             {xr, yb},
                                             {x1, by + bh},
                                             {x0, by + bh},
                                             {xl, yb},
                                             {xl - 7.5, yb},
                                             {xl - 7.5, yb + 6},
                                             {xl - 22.5, yb + 6},
                                             {xl - 22.5, yb - 9},
                                             {xl - 7.5, yb - 9},
                                             {xl - 7.5, yb - 3},
                                             {xl, yb - 3},
                                             {xl, ya},
                                             {x0, by}});
    // The order matters: the link point methods take index 0 as the right connector and index 1 as
    // the left one.
    m_ConnectorRects.append(QRectF(xr + 7.5, ya - 6, 15, 15));
    m_ConnectorRects.append(QRectF(xl - 22.5, yb - 9, 15, 15));
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

QPainterPath ZMDiagramRegisterItem::shape() const
{
    return computeShape();
}

QPointF ZMDiagramRegisterItem::GetCLeftLinkPoint(bool atConnector) const
{
    // A link may ask before Qt has called for the shape or painted the item, so the rectangles are
    // computed on demand.
    if (m_ConnectorRects.isEmpty())
        computeShape();
    ZM_ASSERT(m_ConnectorRects.size() == 2);
    // The centre lies 15 outside the body's tip, so atConnector false gives the tip itself: with
    // the left square at x 1.5 to 16.5, the centre is x 9 and the tip x 24.
    return m_ConnectorRects[1].center() + QPointF(atConnector ? 0 : 15, 0);
}

QPointF ZMDiagramRegisterItem::GetCRightLinkPoint(bool atConnector) const
{
    if (m_ConnectorRects.isEmpty())
        computeShape();
    ZM_ASSERT(m_ConnectorRects.size() == 2);
    // The mirror image of the left side: a centre at x 137 leads back to the tip at x 122.
    return m_ConnectorRects[0].center() - QPointF(atConnector ? 0 : 15, 0);
}

void ZMDiagramRegisterItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const bool fade = OnDiagram() && faded();
    setOpacity(fade ? 0.3 : 1.0);
    // Called for its effect on the connector rectangles; the returned path is not used here.
    computeShape();
    if (!m_pRegister)
        return;
    Zm::CZMRegisterSettings record;
    m_pRegister->GetRegisterSettings(record);
    const bool selected = OnDiagram() && isSelected();
    QColor fill = ColourOf(selected ? Colour::HighlightedRegister : Colour::Register);
    if (GetDrawState() == kItemAdding)
        fill = Qt::transparent;
    const QColor border =
        ColourOf(selected ? Colour::HighlightedRegisterBorder : Colour::RegisterBorder);
    QColor text = ColourOf(selected ? Colour::HighlightedRegisterText : Colour::RegisterText);
    // A faded register keeps the plain text colour even while it is selected.
    if (fade)
        text = ColourOf(Colour::RegisterText);
    // The inset of 16.5 is the 15 of the pointed end plus half the border of width 3. A body at
    // (23, 0) of 100 by 20 gives R from x 39.5 to 106.5, with the tips at 24.5 and 121.5.
    const QRectF R(m_BodyRect.x() + 16.5, m_BodyRect.y() + 1.5, m_BodyRect.width() - 33,
                   m_BodyRect.height() - 3);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(fill);
    painter->drawPolygon(QPolygonF(QVector<QPointF>{{R.left(), R.top()},
                                                    {R.right(), R.top()},
                                                    {R.right() + 15, R.top() + R.height() / 2},
                                                    {R.right(), R.bottom()},
                                                    {R.left(), R.bottom()},
                                                    {R.left() - 15, R.top() + R.height() / 2}}));
    // Other link types show the body alone, without a title; hoverMoveEvent() gives them no tool
    // tip either.
    if (record.RegisterLinkType != CZMLinkType::RWDriver)
        return;
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(text);
    const QRectF T(R.left() + 17, R.top(), R.width() - 34, R.height());
    // Cuts a long title at the text rectangle, so that it does not run over the border.
    painter->setClipRect(T);
    painter->setFont(FontOf(Font::Register));
    painter->drawText(T, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromStdString(record.title));
}

// Needs a register. The four finished lines are joined by a single arg() call, so percent signs in
// a title or an initial value are left as they are.
QString ZMDiagramRegisterItem::getToolTipStr() const
{
    Zm::CZMRegisterSettings record;
    m_pRegister->GetRegisterSettings(record);
    const QString p = QString::fromLatin1(kParagraph);
    const QString lineForm =
        p + QStringLiteral("<span style=\" font-weight:600;\">%1 </span>%2</p>");
    return QStringLiteral("%1%2%3%4")
        .arg(p + QStringLiteral("<span style=\" font-weight:600; color:#008000;\">%1 %2</span></p>")
                     .arg(tr("Variable:"), QString::fromStdString(record.title)),
             lineForm.arg(tr("Dimension:"),
                          QString::fromStdString(m_pRegister->GetRegisterDimensionStr())),
             lineForm.arg(tr("Direction:"),
                          QString::fromStdString(m_pRegister->GetRegisterDirectionStr())),
             lineForm.arg(tr("Initial value:"),
                          QString::fromStdString(m_pRegister->GetRegisterInitialDataAsStr(
                              CZMDataCoding(DataCoding()), ShortArrays(), true))));
}

void ZMDiagramRegisterItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode() || !ConnectorToolTips()) {
        setToolTip(QString());
        event->accept();
        return;
    }
    QGraphicsItem::hoverMoveEvent(event);
    Zm::CZMRegisterSettings record;
    if (m_pRegister)
        m_pRegister->GetRegisterSettings(record);
    // No tip while a button is held, over the pins, or for other link types. Otherwise the text is
    // built again on each move and follows changes in the register.
    if (m_bPressed || !m_BodyRect.contains(event->pos()) ||
        record.RegisterLinkType != CZMLinkType::RWDriver)
        setToolTip(QString());
    else
        setToolTip(getToolTipStr());
}

void ZMDiagramRegisterItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
    m_bPressed = true;
    const bool left = event->button() == Qt::LeftButton && GetView();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool inBody = m_BodyRect.contains(event->pos());
    m_PressScenePos = event->scenePos();
    // At most one of the two can be pending, as they differ in the Ctrl key; a press on a pin,
    // with another button or without a view sets neither.
    m_bMovePending = left && ctrl && inBody;
    m_bPlainPending = left && !ctrl && inBody;
    // A Ctrl-press anywhere on the register takes it alone; only the body moves it.
    if (left && ctrl && !isSelected()) {
        GetView()->unselectAllElements();
        setSelected(true);
    }
}

void ZMDiagramRegisterItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
    m_bPressed = false;
    m_bMovePending = m_bPlainPending = false;
}

void ZMDiagramRegisterItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    // The move the press decided starts with the first move, wherever the mouse is by then; a
    // plain drag is told once a press, from the start-drag distance on.
    const bool left = (event->buttons() & Qt::LeftButton) && GetView();
    // The distance is the sum of both axes in screen pixels, so zoom does not affect it: with a
    // limit of 10, a move of 6 across and 4 down is enough.
    const bool far =
        (event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton)).manhattanLength() >=
        QApplication::startDragDistance();
    // exchange() clears the flag before the view is called, so one press starts at most one move.
    // The grip is measured from where the button went down, past the constants' room: item at
    // (100, 50), L 40 and a press at (180, 60) give (40, 10).
    if (left && std::exchange(m_bMovePending, false))
        GetView()->beginElementMove(this,
                                    m_PressScenePos - (pos() + QPointF(m_LeftConstantWidth, 0)));
    else if (left && far && std::exchange(m_bPlainPending, false))
        GetView()->plainDragFromBody();
    QGraphicsItem::mouseMoveEvent(event);
}

void ZMDiagramRegisterItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    m_bPressed = false;
    m_bMovePending = m_bPlainPending = false;
    QGraphicsItem::mouseDoubleClickEvent(event);
    // Any modifier key rules the action out. A double click on a pin still selects the register
    // alone, but only one on the body is reported to the view.
    if (event->modifiers() != Qt::NoModifier || !(event->buttons() & Qt::LeftButton) || !GetView())
        return;
    GetView()->unselectAllElements();
    setSelected(true);
    if (m_BodyRect.contains(event->pos()))
        GetView()->elementDoubleClick(this, event->scenePos());
}

QVariant ZMDiagramRegisterItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt sends this before the flag changes, so isSelected() still gives the old state and the new
    // one must come from value. selectAll() touches only the highlight of the link pieces, so the
    // change does not come back here.
    if (change == QGraphicsItem::ItemSelectedChange) {
        ZM_ASSERT(m_pRegister != nullptr);
        m_pRegister->Select(viewGUID(), value.toBool());
        if (m_pLinkItem)
            m_pLinkItem->selectAll(value.toBool());
    }
    return QGraphicsItem::itemChange(change, value);
}
