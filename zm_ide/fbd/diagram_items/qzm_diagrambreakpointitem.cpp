/*
 * Draws a round breakpoint mark and builds the HTML summary shown while the mouse rests on it. The
 * pixmap given to the constructor is never drawn here: its size alone fixes the bounds, and from
 * them hit testing and painting derive their circles. The triggered flag is set from outside and
 * adds the exclamation mark. The summary is built by the first hover event that finds the tool tip
 * empty and is dropped on leaving, so the next hover reads the breakpoint's settings afresh.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <exception>

using namespace zm_fbd_look;

namespace {

// The free functions here have no class to lend them a translation context, so their texts are
// looked up under "QObject"; a text listed under another context would stay untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

const char kParagraph[] =
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">";

// Label and value go in through one arg call, so a "%1" or "%2" inside either text is not taken
// for a place marker. Both land in HTML, so angle brackets in them must arrive escaped.
QString line(const QString& label, const QString& value)
{
    return QStringLiteral(" ") + QString::fromLatin1(kParagraph) +
           QStringLiteral("<span style=\" font-weight:600;\">%1 </span>%2</p>").arg(label, value);
}

// The value text of a condition's constant in the data type of the watched pin.
QString valueText(const QString& field, CZMDataDimension dimension)
{
    try {
        // A dimension that is not numeric falls back to LREAL, so that the text field can still be
        // held as a number. Text that does not read as a number becomes 0.
        const CZMData value(isNumericDimension(dimension) ? dimension : dtLREAL, zmdtValue,
                            field.toDouble());
        switch (dimension) {
        case dtBIT:
        case dtBOOL:
            return dimension == dtBIT ? (value.to_byte() ? "1" : "0")
                                      : (value.to_byte() ? "true" : "false");
        case dtREAL:
        case dtLREAL:
            return QString::number(value.to_double(), 'f', 6);
        default:
            // ULINT needs its own branch because its upper half, from 2^63 on, would print as
            // negative through the signed conversion. A dimension without an integer width falls
            // through to "0".
            if (IntegerDimensionWidth(dimension) > 0)
                return dimension == dtULINT ? QString::number(value.to_ulonglong())
                                            : QString::number(value.to_int64());
            return QStringLiteral("0");
        }
    } catch (const std::exception& e) {
        // The error becomes the value text, so one bad constant does not cost the user the rest of
        // the summary.
        return QStringLiteral("Error exeption: ") + QString::fromUtf8(e.what());
    }
}

// The condition lines for a block: parameter, comparison and value. A damaged condition (fewer
// than three fields, or a pin the block does not have) shows what can be read of it.
QString conditionLines(CZMFBD* block, const std::string& condition)
{
    // The condition is stored as pin, operator number and constant, parted by bars. For example
    // "12|4|2.5" on an LREAL pin gives the lines "More or equal (>=)" and "2.500000".
    const QStringList parts = QString::fromStdString(condition).split('|');
    if (parts.size() < 3)
        return line(tr("Condition:"), tr("Error"));
    QString result;
    CZMDirection side = tdIN;
    long i = 0;
    CZMEntry* pin = block->GetEntry(parts[0].toLong(), side, i);
    if (pin) {
        const QString pattern =
            side == tdIN ? tr("Input %1 &lt;%2&gt;") : tr("Output %1 &lt;%2&gt;");
        // The index counts from 0 and is shown from 1, so index 0 reads "Input 1". The pattern
        // escapes its angle brackets because the tool tip is read as HTML.
        result += line(tr("Parameter:"),
                       pattern.arg(i + 1).arg(QString::fromStdString(pin->GetEntryTitle())));
    } else {
        result += line(tr("Parameter:"), tr("Error"));
    }
    // The stored operator number is the index into this table, so reordering the entries would
    // change the meaning of saved conditions. A number outside 0 to 5 leaves the line out.
    static const char* const operators[] = {
        "Equal (==)",  "Not equal (!=)",        "More (&gt;)",
        "Less (&lt;)", "More or equal (&gt;=)", "Less or equal (&lt;=)"};
    const int op = parts[1].toInt();
    if (op >= 0 && op <= 5)
        result += line(tr("Condition:"), tr(operators[op]));
    result += line(tr("Value:"), valueText(parts[2], pin ? pin->GetEntryDimension() : dtLREAL));
    return result;
}

} // namespace

ZMDiagramBreakpointItem::ZMDiagramBreakpointItem(const QPixmap& pixmap,
                                                 IZMDiagramGraphicsView* view, IDiagramGrid* grid,
                                                 CZMBreakpoint* breakpoint,
                                                 const GraphicsItemDrawState& state)
    : ZMDiagramAnnotationItem(view, grid, breakpoint, state), m_Pixmap(pixmap)
{
}

QRectF ZMDiagramBreakpointItem::boundingRect() const
{
    return {0, 0, qreal(m_Pixmap.width()), qreal(m_Pixmap.height())};
}

// Follows the outer circle of the painting, half a pixel inside the bounds, so a click in a corner
// of the bounding square misses the item.
QPainterPath ZMDiagramBreakpointItem::shape() const
{
    const QRectF r = boundingRect();
    QPainterPath path;
    path.addEllipse(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
    return path;
}

void ZMDiagramBreakpointItem::SetTriggered(bool triggered)
{
    if (triggered == m_bTriggered)
        return;
    m_bTriggered = triggered;
    update();
}

void ZMDiagramBreakpointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    double opacity = 1.0;
    // The opacity is set again at each paint, so a mark dimmed while its diagram was off gets its
    // full strength back later.
    if (OnDiagram() && m_pElement) {
        IZMDiagramHost* host = IZMDiagramHost::Of(m_pElement->GetDiagram());
        if (host && host->IsOff())
            opacity = 0.3;
    }
    setOpacity(opacity);
    const bool disabled = m_pElement && m_pElement->IsDisabled();
    // A disabled breakpoint has the same fill whether selected or not; its selection shows in the
    // ring and the border instead.
    QColor fill = ColourOf(disabled ? Colour::DisabledBreakpoint : Colour::Breakpoint);
    QColor selectedFill =
        ColourOf(disabled ? Colour::DisabledBreakpoint : Colour::HighlightedBreakpoint);
    const QColor mark = ColourOf(Colour::TriggeredBreakpointText);
    const QColor selectedMark = ColourOf(disabled ? Colour::TriggeredBreakpointText
                                                  : Colour::HighlightedTriggeredBreakpointText);
    if (!OnDiagram())
        fill = selectedFill = Qt::transparent;
    const QRectF b = boundingRect();
    const QRectF o(b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1);
    // The inner circle lies 3 pixels inside the outer one. With a 20 pixel pixmap the outer circle
    // is 19 wide and the inner one 13, and the band between them is the selection ring.
    const QRectF i(o.x() + 3, o.y() + 3, o.width() - 6, o.height() - 6);
    const bool selected = OnDiagram() && isSelected();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ColourOf(Colour::BreakpointSelection));
        painter->drawEllipse(o);
    }
    painter->setPen(
        QPen(ColourOf(selected ? Colour::HighlightedBreakpointBorder : Colour::BreakpointBorder), 1,
             Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(selected ? selectedFill : fill);
    painter->drawEllipse(i);
    painter->restore();
    if (!m_bTriggered)
        return;
    QFont font(FontFamily(Font::Breakpoint));
    font.setWeight(75);
    // QFont accepts no pixel size of 0 or less, which a pixmap under 8 pixels high would otherwise
    // give.
    font.setPixelSize(std::max(1, int(i.height())));
    painter->setFont(font);
    painter->setPen(selected ? selectedMark : mark);
    painter->drawText(i, Qt::AlignCenter | Qt::AlignBaseline, QStringLiteral("!"));
}

QString ZMDiagramBreakpointItem::getToolTipStr() const
{
    if (!m_pElement)
        return {};
    auto* block = dynamic_cast<CZMFBD*>(m_pElement->GetBreakpointTarget());
    if (!block)
        return {};
    // The settings are read at each call and not kept, so the text shows the state at the time of
    // the hover.
    Zm::CZMBreakpointSettings record;
    m_pElement->GetBreakpointSettings(record);
    QString target = tr("Error");
    if (record.TargetType == CZMRecordType::FBD)
        target = tr("Functional block") + QStringLiteral(" (%1)").arg(block->GetFBDIndex() + 1);
    else if (record.TargetType == CZMRecordType::Register)
        target = tr("Register");
    const QString p = QString::fromLatin1(kParagraph);
    QString result =
        p +
        QStringLiteral("<span style=\" font-weight:600; color:#008000;\">%1</span></p>")
            .arg(tr("Breakpoint:")) +
        QStringLiteral("     ") + p +
        QStringLiteral("<span style=\" font-weight:600;\">%1 </span>%2</p>")
            .arg(tr("State:"), record.disabled ? tr("Disabled") : tr("Enabled")) +
        QStringLiteral("     ") + p +
        QStringLiteral("<span style=\" font-weight:600;\">%1 </span>%2</p>")
            .arg(tr("Target:"), target) +
        QStringLiteral("     ") + p +
        QStringLiteral("<span style=\" font-weight:600;\">%1 </span>%2</p>")
            .arg(tr("Triggered:"), record.main_condition ? tr("By condition") : tr("Always"));
    // The condition text is parsed only when the breakpoint uses a condition; otherwise it is left
    // unread.
    if (record.main_condition)
        result += conditionLines(block, record.condition);
    return result;
}

void ZMDiagramBreakpointItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverEnterEvent(event);
    if (toolTip().isEmpty())
        setToolTip(getToolTipStr());
}

void ZMDiagramBreakpointItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // An empty tool tip is tried again at each move, while a text once built stays until the mouse
    // leaves.
    QGraphicsItem::hoverMoveEvent(event);
    if (toolTip().isEmpty())
        setToolTip(getToolTipStr());
}

void ZMDiagramBreakpointItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setToolTip(QString());
    QGraphicsItem::hoverLeaveEvent(event);
}
