/*
 * Draws one block with its pins, finds the pin under a point and turns mouse and drag events into
 * calls on the view. Computing the shape also fills the cached pin rectangles and constant texts,
 * which painting, hit testing and link points read afterwards. A press chooses a gesture, a later
 * move starts it once, and a release or double click drops it. A dragged variable's record is kept
 * at drag entry and judged again at each move and at the drop. While the recalculation order is
 * edited, these mouse gestures are suspended and presses go to the order number box and the view.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "core/base/zm_mime_data.h"
#include "fbd/model/qzm_fs_fbds.h"

#include "zm_common/process/zm_assert.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <optional>
#include <utility>

using namespace zm_fbd_look;

namespace {

constexpr char kVariableFormat[] = "zmmimedata/programfbdvariable";

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

const char kParagraph[] =
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">";

// The tool tip's own name for a 64-bit signed pin is "INT64"; every other dimension has the name
// the registers, dialogs and files give it, so that a ULINT pin reads as such, not as undefined.
QString dimensionName(int dimension)
{
    // The range is tested on the plain number before the cast below, so a value outside the known
    // dimensions reads as "Undefined" and never reaches the name lookup.
    if (dimension < dtBIT || dimension > dtLREAL)
        return tr("Undefined");
    if (dimension == dtLINT)
        return tr("INT64");
    return QString::fromStdString(GetDimensionStr(zmdtValue, CZMDataDimension(dimension)));
}

// A dragged variable: the owning program, its name and its direction.
struct DraggedVariable
{
    // Compared with the element ID of the diagram's host, which is how a variable of another
    // program is told apart.
    Zm::int64_t owner = 0;
    QString name;
    // The default matches no pin side, so a record that was never filled in binds to nothing.
    Zm::int32_t direction = -1;
};

// Why a dragged element that is no variable of an FBD program binds no pin: a project, system,
// screen or ST variable or a driver tag is linked to a program variable, which is bound in turn.
// Empty for any other drag.
QString foreignVariableRefusal(const QMimeData* data)
{
    if (!data)
        return QString();
    // The first format present decides. If its record cannot be read, the result is empty and the
    // remaining formats are not tried.
    for (const char* format : {zm_mime::kProgramVariable, zm_mime::kDriverTag,
                               zm_mime::kScreenVariable, zm_mime::kProgramStVariable}) {
        if (!data->hasFormat(QLatin1String(format)))
            continue;
        const std::optional<ZMMimeData> record =
            ZMMimeData::FromBytes(data->data(QLatin1String(format)));
        if (!record)
            return QString();
        return tr("\"%1\" is no variable of this program: only the program's own variables bind "
                  "to a block's pins. Link \"%1\" to one of them and drop that one.")
            .arg(record->NameText());
    }
    return QString();
}

// A pin takes a dropped variable unless a link to another block holds it.
bool pinTakesVariable(CZMEntry* pin)
{
    // A missing pin gets NoLink here merely to avoid a null access; the return tests the pin again
    // and refuses it. A pin that holds a constant is accepted.
    const CZMLinkType link = pin ? pin->GetEntryLinkType() : CZMLinkType::NoLink;
    return pin && link != CZMLinkType::FBDIn && link != CZMLinkType::FBDOut;
}

// Reads fixed offsets without checking the length: 8 bytes of owner at 24, the name in bytes 56 to
// 591 and 4 bytes of direction at 592. The callers must therefore have compared the record's size
// with kDragRecordSize first. Copying with memcpy avoids reading integers from addresses that may
// not be aligned.
DraggedVariable readRecord(const QByteArray& record)
{
    DraggedVariable v;
    std::memcpy(&v.owner, record.constData() + 24, sizeof v.owner);
    v.name = QString::fromUtf8(record.mid(56, 592 - 56));
    std::memcpy(&v.direction, record.constData() + 592, sizeof v.direction);
    return v;
}

} // namespace

// W and H are the size of the whole item, w and h that of the body, and L the width kept free for
// constants at the left. With L = 40 the body starts at x = 70, and a pin with a text 40 wide
// reaches left to 70 - 22.5 - 40 = 7.5, still inside the item.
ZMDiagramFBDItem::ZMDiagramFBDItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid, CZMFBD* fbd,
                                   const double& W, const double& H, const double& w,
                                   const double& h, const double& L,
                                   const GraphicsItemDrawState& state)
    : ZMRegAndFBDGraphicsItem(view, state), m_pGrid(grid), m_pFBD(fbd), m_BoundingRect(0, 0, W, H),
      m_BodyRect(30 + L, 0, w, h), m_LeftConstantWidth(L)
{
    // This flag has to come before setSelected below, because Qt does not select an item that is
    // not selectable.
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    // The block keeps its selection for each diagram, so a newly made item takes it over from
    // there. Setting it runs itemChange, which hands the state to the block again.
    if (m_pFBD && view && m_pFBD->IsSelected(view->GetDiagramGUID()))
        setSelected(true);
    if (OnDiagram())
        setCursor(HandCursor());
}

bool ZMDiagramFBDItem::isOff() const
{
    return m_pFBD && m_pFBD->IsOff();
}

IZMDiagramElement* ZMDiagramFBDItem::getDiagramElement()
{
    return m_pFBD ? static_cast<IZMDiagramElement*>(m_pFBD) : nullptr;
}

IZMDiagramHost* ZMDiagramFBDItem::host() const
{
    // The result is null without a block, so callers have to test it before use.
    return m_pFBD ? IZMDiagramHost::Of(m_pFBD->GetDiagram()) : nullptr;
}

// Works out the row height, the pin spacing and the centre line of the first pin on each side. The
// block is used unchecked, so callers must have tested it for null.
ZMDiagramFBDItem::Rows ZMDiagramFBDItem::rows() const
{
    Rows r;
    const double fh = QFontMetricsF(FontOf(Font::Block)).height();
    r.rowH = fh + 2;
    // Small fonts share a spacing of 20 and larger ones spread the pins: a font height of 15 gives
    // rows of 17 and a step of 20, a height of 19 gives 21 for both.
    r.step = fh <= 17 ? 20 : r.rowH;
    Zm::CZMFBDSettings s;
    m_pFBD->GetFBDSettings(s);
    r.nIn = long(s.in_count);
    r.nOut = long(s.out_count);
    const double by = m_BodyRect.y(), bh = m_BodyRect.height();
    // With rows of 17, a step of 20 and a body 120 high from y = 0, top alignment puts the first
    // pin at 34 and the default at 37. Bottom alignment with three pins starts at 120 - 17 - 60 =
    // 43, so the last pin sits at 83, one row and one step above the lower edge.
    const auto first = [&](bool top, bool bottom, long n) {
        if (top)
            return 2 * r.rowH;
        if (bottom)
            return by + bh - r.rowH - double(n) * r.step;
        return r.rowH + r.step;
    };
    r.yIn = first(s.isLeftTopAligment(), s.isLeftBottomAligment(), r.nIn);
    r.yOut = first(s.isRightTopAligment(), s.isRightBottomAligment(), r.nOut);
    return r;
}

// Returns the silhouette of body and pins in item coordinates and, although const, refills the
// caches as it goes. They are cleared first, since appending to old entries would shift the
// rectangles away from their pin indexes.
QPainterPath ZMDiagramFBDItem::computeShape() const
{
    m_InConnectorRects.clear();
    m_OutConnectorRects.clear();
    m_ConstantTexts.clear();
    QPainterPath path;
    if (!m_pFBD)
        return path;
    const Rows r = rows();
    const double bx = m_BodyRect.x(), by = m_BodyRect.y();
    const double bw = m_BodyRect.width(), bh = m_BodyRect.height();
    // Any draw type other than Rectangle is laid out as the pointed form.
    const bool triangle = m_pFBD->GetDrawType() != CZMFBDDrawType::Rectangle;
    CZMEntriesList* inputs = m_pFBD->GetEntriesList(tdIN);
    ZM_ASSERT(inputs != nullptr);
    QFont bold = FontOf(Font::Block);
    const QFont plain = bold;
    bold.setWeight(75);

    QPolygonF outline;
    outline << QPointF(bx, by);
    if (triangle) {
        const double cy = by + bh / 2;
        outline << QPointF(bx + bw / 2, by) << QPointF(bx + bw - 1, cy - 1.5)
                << QPointF(bx + bw + 7.5, cy - 1.5) << QPointF(bx + bw + 7.5, cy - 8)
                << QPointF(bx + bw + 22.5, cy - 8) << QPointF(bx + bw + 22.5, cy + 8)
                << QPointF(bx + bw + 7.5, cy + 8) << QPointF(bx + bw + 7.5, cy + 1.5)
                << QPointF(bx + bw - 1, cy + 1.5) << QPointF(bx + bw / 2, by + bh)
                << QPointF(bx, by + bh);
        // The pointed form has a single output connector at half height, whatever the output count
        // in the settings, so only output index 0 has a rectangle here.
        m_OutConnectorRects.append(QRectF(bx + bw + 7.5, cy - 8, 15, 16));
    } else {
        outline << QPointF(bx + bw, by);
        // The outline runs down the right side, and each output adds a stem 2 high and 7.5 long
        // that ends in a square of 15. Rectangles are appended in pin order, so a position in the
        // list is the pin's index.
        for (long j = 0; j < r.nOut; ++j) {
            const double px = bx + bw, py = r.yOut + double(j) * r.step;
            outline << QPointF(px, py - 1) << QPointF(px + 7.5, py - 1)
                    << QPointF(px + 7.5, py - 7.5) << QPointF(px + 22.5, py - 7.5)
                    << QPointF(px + 22.5, py + 7.5) << QPointF(px + 7.5, py + 7.5)
                    << QPointF(px + 7.5, py + 1) << QPointF(px, py + 1);
            m_OutConnectorRects.append(QRectF(px + 7.5, py - 7.5, 15, 15));
        }
        outline << QPointF(bx + bw, by + bh) << QPointF(bx, by + bh);
    }
    path.addPolygon(outline);
    path.closeSubpath();

    QPolygonF left;
    left << QPointF(bx, by);
    for (long i = 0; i < r.nIn; ++i) {
        double cw = 0;
        CZMEntry* pin = inputs->GetEntry(i);
        // Constants are shown only on the diagram; elsewhere the pin keeps its plain connector
        // with no extra width.
        if (OnDiagram() && pin && pin->GetEntryLinkType() == CZMLinkType::Constant) {
            const QString text = QString::fromStdString(
                pin->GetEntryDataAsStr(CZMDataCoding(DataCoding()), ShortArrays()));
            // Measured with the font that paintBody uses for the same pin, bold in debug mode; a
            // different choice here would cut the text or leave a gap.
            cw = QFontMetricsF(pin->IsDebugMode() ? bold : plain).horizontalAdvance(text);
            // The text is kept under the pin's index, so painting need not format it again. The
            // pin pointer is borrowed from the block and renewed with each computation.
            m_ConstantTexts.insert(int(i), {text, pin});
        }
        const double px = bx, py = r.yIn + double(i) * r.step;
        left << QPointF(px, py - 1) << QPointF(px - 7.5, py - 1) << QPointF(px - 7.5, py - 7.5)
             << QPointF(px - 22.5 - cw, py - 7.5) << QPointF(px - 22.5 - cw, py + 7.5)
             << QPointF(px - 7.5, py + 7.5) << QPointF(px - 7.5, py + 1) << QPointF(px, py + 1);
        // The right edge stays 7.5 from the body and the text widens the rectangle to the left:
        // with the body at 70 and a text 40 wide it spans 7.5 to 62.5.
        m_InConnectorRects.append(QRectF(px - 22.5 - cw, py - 7.5, 15 + cw, 15));
    }
    left << QPointF(bx, by + bh);
    QPainterPath inputsPath;
    inputsPath.addPolygon(left);
    inputsPath.closeSubpath();
    // Uniting the two outlines gives one path, so the pins belong to the clickable area together
    // with the body.
    return path.united(inputsPath);
}

QPainterPath ZMDiagramFBDItem::shape() const
{
    return computeShape();
}

// Returns index, side and a hit flag. A miss also carries index 0 and side tdIN, so the flag must
// be read before the other two. The search uses the cached rectangles as they are: before the
// shape has been computed once, every point is a miss.
ZMEntryAt ZMDiagramFBDItem::GetEntryAt(const QPointF& pos) const
{
    for (int i = 0; i < m_InConnectorRects.size(); ++i)
        if (m_InConnectorRects[i].contains(pos))
            return {i, tdIN, true};
    for (int i = 0; i < m_OutConnectorRects.size(); ++i)
        if (m_OutConnectorRects[i].contains(pos))
            return {i, tdOUT, true};
    return {0, tdIN, false};
}

QPointF ZMDiagramFBDItem::GetCLinkPoint(CZMDirection dir, long index) const
{
    // A link point may be asked for before the item was ever drawn, so empty caches are filled
    // here first.
    if (m_InConnectorRects.isEmpty() && m_OutConnectorRects.isEmpty())
        computeShape();
    if (dir == tdIN) {
        ZM_ASSERT(index >= 0 && index < m_InConnectorRects.size());
        // For a pin with a constant this is the middle of the widened rectangle, so it moves left
        // as the text grows. The point is in item coordinates, and callers map it to the scene.
        return m_InConnectorRects[int(index)].center();
    }
    ZM_ASSERT(dir == tdOUT);
    ZM_ASSERT(index >= 0 && index < m_OutConnectorRects.size());
    return m_OutConnectorRects[int(index)].center();
}

// Turns the hit into side and index, with side -1 for a miss. Callers test the sign of the side,
// which relies on both directions being 0 or more.
std::pair<int, long> ZMDiagramFBDItem::connectorAt(const QPointF& p) const
{
    const ZMEntryAt at = GetEntryAt(p);
    if (!std::get<2>(at))
        return {-1, 0};
    return {int(std::get<1>(at)), std::get<0>(at)};
}

void ZMDiagramFBDItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    setOpacity(1.0);
    if (!m_pFBD)
        return;
    paintBody(painter, m_pFBD->GetDrawType() != CZMFBDDrawType::Rectangle);
    // Drawn after the body so that the box lies on top of it.
    if (isSelected() && recalcMode())
        paintRecalcIndexes(painter);
}

void ZMDiagramFBDItem::paintBody(QPainter* painter, bool triangle)
{
    // The constants' texts may have changed since the last paint, so the rectangles and texts are
    // computed again before anything is drawn from them.
    computeShape();
    Zm::CZMFBDSettings s;
    m_pFBD->GetFBDSettings(s);
    const bool selected = OnDiagram() && isSelected();
    const QColor outline = ColourOf(Colour::BlockBorder);
    const QColor selectedOutline = ColourOf(Colour::HighlightedBlockBorder);
    QColor fill = ColourOf(Colour::Block);
    QColor selectedFill = ColourOf(Colour::HighlightedBlock);
    const QColor text = ColourOf(Colour::BlockText);
    QColor selectedText = ColourOf(Colour::HighlightedBlockText);
    if (GetDrawState() == kItemAdding)
        fill = selectedFill = Qt::transparent;
    // A block that is off keeps its normal text colour even when selected.
    if (OnDiagram() && s.isOff())
        selectedText = text;
    const double bx = m_BodyRect.x(), by = m_BodyRect.y();
    const double bw = m_BodyRect.width(), bh = m_BodyRect.height();
    // The inset is half the pen width of 3, so the border is drawn inside the body.
    const QRectF R(bx + 1.5, by + 1.5, bw - 3, bh - 3);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(selected ? selectedOutline : outline, 3.0, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(selected ? selectedFill : fill);
    if (triangle) {
        painter->drawPolygon(QPolygonF(QVector<QPointF>{{R.left(), R.top()},
                                                        {R.left() + R.width() / 2, R.top()},
                                                        {R.right(), R.top() + R.height() / 2},
                                                        {R.left() + R.width() / 2, R.bottom()},
                                                        {R.left(), R.bottom()}}));
    } else {
        painter->drawRoundedRect(R, 4, 4);
    }
    const QPen thin(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(thin);
    for (int i = 0; i < m_InConnectorRects.size(); ++i) {
        const QRectF& r = m_InConnectorRects[i];
        const double cy = r.center().y();
        // A constant gets a line from its text area to the body and two strokes that form an
        // arrowhead pointing at the body. Any other pin gets a plain line from the connector's
        // centre.
        if (m_ConstantTexts.contains(i)) {
            painter->drawLine(QPointF(r.right(), cy), QPointF(bx, cy));
            painter->drawLine(QPointF(r.right(), cy), QPointF(r.right() - 7.5, r.top() + 1));
            painter->drawLine(QPointF(r.right(), cy), QPointF(r.right() - 7.5, r.bottom() - 1));
        } else {
            painter->drawLine(r.center(), QPointF(bx, cy));
        }
    }
    if (!m_InConnectorRects.isEmpty()) {
        painter->setBrush(Qt::white);
        painter->drawEllipse(QPointF(R.left(), m_InConnectorRects[0].center().y()), 4, 4);
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QFont font = FontOf(Font::Block);
    const QFontMetricsF metrics(font);
    // Half the text height in whole pixels: a font height of 15 gives 17 / 2 = 8, hence a text box
    // 16 high centred on the pin.
    const int half = int(metrics.height() + 2) / 2;
    for (int i = 0; i < m_InConnectorRects.size(); ++i) {
        const QRectF& r = m_InConnectorRects[i];
        const double cy = r.center().y();
        const auto constant = m_ConstantTexts.constFind(i);
        // No cached text means the pin holds no visible constant, so it gets a dot in place of the
        // text.
        if (constant == m_ConstantTexts.constEnd()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(outline);
            painter->drawEllipse(r.center(), 3, 3);
            continue;
        }
        ZM_ASSERT(constant->second != nullptr);
        QFont constantFont = font;
        painter->setPen(thin);
        if (constant->second->IsDebugMode()) {
            constantFont.setWeight(75);
            painter->setPen(Qt::red);
        }
        painter->setFont(constantFont);
        // The right end leaves 8.5 free, which clears the 7.5 long arrowhead by 1. A text 40 wide
        // has a rectangle of 55 and so a box of 46.5.
        painter->drawText(QRectF(r.left(), cy - half, r.width() - 8.5, 2 * half),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, constant->first);
    }
    for (const QRectF& r : qAsConst(m_OutConnectorRects)) {
        painter->setPen(thin);
        painter->drawLine(QPointF(bx + bw, r.center().y()), r.center());
        painter->setPen(Qt::NoPen);
        painter->setBrush(outline);
        painter->drawEllipse(r.center(), 3, 3);
    }
    painter->setPen(QPen(selected ? selectedText : text, 1.0));
    painter->setFont(font);
    const int rT = std::max(20, int(metrics.height()) + 2);
    const double tx = bx + 5, ty = by + 4, tw = bw - 9;
    // The pointed form narrows towards the right, so names on the left get half the width there.
    const double nameWidth = triangle ? tw / 2 : tw;
    painter->drawText(QRectF(tx, ty, nameWidth, rT),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromStdString(s.title));
    for (int i = 0; i < m_InConnectorRects.size(); ++i) {
        const double cy = m_InConnectorRects[i].center().y();
        // The integer halving keeps the box even and centred on the pin: a row height of 21 gives
        // 10 above and 10 below.
        painter->drawText(QRectF(tx, cy - rT / 2, nameWidth, 2 * (rT / 2)),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(m_pFBD->GetEntryTitle(tdIN, i, nullptr)));
    }
    for (int j = 0; j < m_OutConnectorRects.size(); ++j) {
        const double cy = m_OutConnectorRects[j].center().y();
        painter->drawText(QRectF(tx, cy - rT / 2, triangle ? bw - 13 : tw, 2 * (rT / 2)),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(m_pFBD->GetEntryTitle(tdOUT, j, nullptr)));
    }
    if (OnDiagram()) {
        // The index counts from 0 and is shown from 1, in the lower right of the body. It is left
        // out away from the diagram.
        const QString number = QString::number(m_pFBD->GetFBDIndex() + 1);
        if (triangle)
            painter->drawText(QRectF(tx, ty + bh - 9 - rT, nameWidth, rT),
                              Qt::AlignRight | Qt::AlignVCenter, number);
        else
            painter->drawText(QRectF(tx + 2, ty + bh - 9 - rT, tw - 4, rT),
                              Qt::AlignRight | Qt::AlignVCenter, number);
    }
}

void ZMDiagramFBDItem::paintRecalcIndexes(QPainter* painter)
{
    if (GetView() && GetView()->isDisabled())
        return;
    QFont font = FontOf(Font::RecalcBox);
    font.setWeight(75);
    const QFontMetricsF metrics(font);
    const QString text = QString::number(m_pFBD->GetFBDIndex() + 1);
    const double width = metrics.horizontalAdvance(text) + 6;
    const double height = metrics.height() + 10;
    // The centred box is kept in a member because mousePressEvent tests clicks against it; a box
    // painted elsewhere would no longer match the clicks.
    m_RecalcBoxRect = QRectF(m_BodyRect.x() + (m_BodyRect.width() - width) / 2,
                             m_BodyRect.y() + (m_BodyRect.height() - height) / 2, width, height);
    ZMRegAndFBDRecalcBoxHolder* holder = ZMRegAndFBDRecalcBoxHolder::instance();
    // The current block is tested first, so it keeps its own colour even when it is in the list as
    // well.
    const Colour role = holder->IsCurrent(m_pFBD)  ? Colour::SelectedRecalcBox
                        : holder->IsInList(m_pFBD) ? Colour::RecalcedBox
                                                   : Colour::RecalcBox;
    QColor fill = ColourOf(role);
    // The fill is partly transparent, so the block stays readable beneath the box.
    fill.setAlpha(150);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(m_RecalcBoxRect, 2, 2);
    painter->setPen(ColourOf(Colour::RecalcBoxText));
    painter->setFont(font);
    painter->drawText(m_RecalcBoxRect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

QString ZMDiagramFBDItem::PinToolTip(CZMDirection side, long index) const
{
    // A missing list or pin yields an empty text, which leaves the tool tip unset.
    CZMEntriesList* list = m_pFBD->GetEntriesList(side);
    CZMEntry* pin = list ? list->GetEntry(index) : nullptr;
    if (!pin)
        return {};
    const QString p = QString::fromLatin1(kParagraph);
    const QString labelLine =
        p + QStringLiteral("<span style=\" font-weight:600;\">%1 </span>%2</p>");
    const int type = pin->GetEntryDataType();
    static const char* const types[] = {"Value", "Array", "Dimension", "String"};
    // The type is checked against the table's range before it is used as an index, so an unknown
    // type reads "Undefined".
    const QString typeWord = type >= 0 && type <= 3 ? tr(types[type]) : tr("Undefined");
    QString third;
    // The third line depends on the data type: a dimension pin shows the dimension as its value,
    // an array of length 16 reads "USINT[16]", and a value pin shows the name of its dimension.
    if (type == zmdtDimension)
        third = labelLine.arg(tr("Value:"), dimensionName(pin->GetEntryDimension()));
    else if (type == zmdtArray)
        third = labelLine.arg(tr("Dimension:"),
                              QStringLiteral("%1[%2]").arg(
                                  QStringLiteral("USINT"),
                                  QString::number(pin->GetEntryArrayLengthForDataTypeArray())));
    else
        third = labelLine.arg(tr("Dimension:"), type == zmdtValue
                                                    ? dimensionName(pin->GetEntryDimension())
                                                : type == zmdtString ? tr("String")
                                                                     : tr("Undefined"));
    // The three parts go in through one arg call, so a percent sign in a pin's title is not
    // mistaken for a place marker.
    return QStringLiteral("%1%2%3").arg(
        p + QStringLiteral("<span style=\" font-weight:600; color:#008000;\">%1 %2</span></p>")
                .arg(side == tdIN ? tr("Input:") : tr("Output:"),
                     QString::fromStdString(pin->GetEntryTitle())),
        labelLine.arg(tr("Data type:"), typeWord), third);
}

QString ZMDiagramFBDItem::blockToolTip() const
{
    Zm::CZMFBDSettings s;
    m_pFBD->GetFBDSettings(s);
    const QString comment = QString::fromStdString(m_pFBD->GetCommentText());
    // For this library the comment is itself a key for translation with place markers, which are
    // filled with the caption and an empty text. Comments from other libraries are shown as they
    // are.
    if (s.lib_name != "zm_st_blocks.dll")
        return comment;
    return tr(comment.toUtf8().constData())
        .arg(QString::fromStdString(m_pFBD->GetFBDCaption()), QString());
}

void ZMDiagramFBDItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (recalcMode() || !BlockToolTips()) {
        setToolTip(QString());
        event->accept();
        return;
    }
    QGraphicsItem::hoverMoveEvent(event);
    const QPointF p = event->pos();
    // Over the body the text is built only if no tool tip is set, which spares reading the
    // settings at each move.
    if (!m_bPressed && m_BodyRect.contains(p)) {
        if (toolTip().isEmpty())
            setToolTip(blockToolTip());
        return;
    }
    const auto [side, index] = connectorAt(p);
    // Over a pin the text is built at each move, since the pin under the mouse may have changed.
    // No pin, or a pressed button, clears it.
    if (PinToolTips() && !m_bPressed && side >= 0)
        setToolTip(PinToolTip(CZMDirection(side), index));
    else
        setToolTip(QString());
}

void ZMDiagramFBDItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        // A click on the number box adds the block to the order. The whole scene is redrawn,
        // because the boxes of other blocks may change colour too. The view hears of the press
        // whether or not the box was hit.
        if (m_RecalcBoxRect.contains(event->pos())) {
            ZMRegAndFBDRecalcBoxHolder::instance()->AddItem(m_pFBD);
            if (scene())
                scene()->update();
        }
        if (GetView())
            GetView()->recalcBoxClick(this, event->pos());
        return;
    }
    // Qt's own handling comes first, so the selection is settled before the gesture is chosen.
    QGraphicsItem::mousePressEvent(event);
    m_bPressed = true;
    m_Gesture = gestureOfPress(event);
}

ZMDiagramFBDItem::Gesture ZMDiagramFBDItem::gestureOfPress(const QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !GetView())
        return Gesture::None;
    const auto [side, index] = connectorAt(event->pos());
    const bool inBody = m_BodyRect.contains(event->pos());
    // Side and pin are remembered because the mouse may have left the pin by the time the gesture
    // starts. The side can be -1 here, but Link, the one gesture that reads it, is chosen only for
    // a side of 0 or more.
    m_iPressSide = side;
    m_iPressPin = index;
    m_PressScenePos = event->scenePos();
    // Without Ctrl the view is merely told of a plain drag; with Ctrl the body gives a move and a
    // pin gives a link.
    if (!(event->modifiers() & Qt::ControlModifier))
        return inBody ? Gesture::PlainFromBody : side >= 0 ? Gesture::PlainFromPin : Gesture::None;
    if (!inBody && side < 0)
        return Gesture::None;
    // The selection is left alone until the mouse moves: a Ctrl-click without a move adds the
    // block to the selection (or takes it out) at the release.
    return inBody ? Gesture::Move : Gesture::Link;
}

void ZMDiagramFBDItem::startGesture(Gesture gesture)
{
    // A Ctrl-drag of a block that is not selected takes it alone, so that the drag moves or
    // links this one.
    if ((gesture == Gesture::Move || gesture == Gesture::Link) && !isSelected()) {
        GetView()->unselectAllElements();
        setSelected(true);
    }
    switch (gesture) {
    case Gesture::Link:
        ZM_ASSERT(m_pFBD->GetFBDIndex() >= 0);
        // The link starts at the centre of the pressed pin, not at the point where the mouse went
        // down.
        GetView()->beginFBDLinkMove(
            this, mapToScene(GetCLinkPoint(CZMDirection(m_iPressSide), m_iPressPin)),
            CZMDirection(m_iPressSide), m_pFBD->GetFBDIndex(), m_iPressPin);
        break;
    case Gesture::Move:
        // The grab offset is counted from the item's position plus the constants' width, so that
        // width does not enter it. With the item at (100, 50), L = 40 and a press at (180, 70) the
        // offset is (40, 20).
        GetView()->beginElementMove(this,
                                    m_PressScenePos - (pos() + QPointF(m_LeftConstantWidth, 0)));
        break;
    case Gesture::PlainFromPin:
        GetView()->plainDragFromPin();
        break;
    case Gesture::PlainFromBody:
        GetView()->plainDragFromBody();
        break;
    case Gesture::None:
        break;
    }
}

void ZMDiagramFBDItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
    m_bPressed = false;
    // A gesture that never started is forgotten here, so moves after the release cannot start it.
    m_Gesture = Gesture::None;
}

void ZMDiagramFBDItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    // The gesture the press decided starts with the first move, wherever the mouse is by then; a
    // plain drag, told once a press what it needs, only from the start-drag distance on.
    const bool plain = m_Gesture == Gesture::PlainFromPin || m_Gesture == Gesture::PlainFromBody;
    const bool far =
        (event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton)).manhattanLength() >=
        QApplication::startDragDistance();
    // The gesture is cleared before it is started, so one press starts it at most once, even if
    // the view causes further move events in the meantime.
    if (m_Gesture != Gesture::None && (event->buttons() & Qt::LeftButton) && GetView() &&
        (far || !plain))
        startGesture(std::exchange(m_Gesture, Gesture::None));
    QGraphicsItem::mouseMoveEvent(event);
}

void ZMDiagramFBDItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (recalcMode()) {
        event->accept();
        return;
    }
    // Cleared before the view is called, so a small move during the double click does not also
    // start a drag.
    m_bPressed = false;
    m_Gesture = Gesture::None;
    QGraphicsItem::mouseDoubleClickEvent(event);
    if (event->modifiers() != Qt::NoModifier || !(event->buttons() & Qt::LeftButton) || !GetView())
        return;
    const QPointF p = event->pos();
    const bool inBody = m_BodyRect.contains(p);
    const auto [side, index] = connectorAt(p);
    if (!inBody && side < 0)
        return;
    // The double-clicked block becomes the whole selection before the view is told, so whatever
    // the view opens finds this one selected.
    GetView()->unselectAllElements();
    setSelected(true);
    if (inBody) {
        GetView()->elementDoubleClick(this, event->scenePos());
    } else if (ProjectLoaded()) {
        ZM_ASSERT(m_pFBD->GetFBDIndex() >= 0);
        GetView()->entryFBDDoubleClick(this, mapToScene(GetCLinkPoint(CZMDirection(side), index)),
                                       CZMDirection(side), m_pFBD->GetFBDIndex(), index);
    }
}

QVariant ZMDiagramFBDItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt sends this before the change takes effect, and the value is the new state. Passing it to
    // the block keeps the selection beyond this item's life, as the constructor reads it from the
    // block.
    if (change == QGraphicsItem::ItemSelectedChange) {
        ZM_ASSERT(m_pFBD != nullptr);
        m_pFBD->Select(viewGUID(), value.toBool());
    }
    return QGraphicsItem::itemChange(change, value);
}

// A drag that passes over the block is judged at every move, so the cursor shows where the
// variable can be let go, and the status bar says why anywhere else.
QString ZMDiagramFBDItem::dropRefusal(const QPointF& p) const
{
    // Without a usable record there is no reason to give, so an empty result does not by itself
    // mean the drop is allowed; judgeDrag tests the size as well.
    if (m_DragRecord.size() != kDragRecordSize)
        return QString();
    const DraggedVariable v = readRecord(m_DragRecord);
    if (recalcMode())
        return tr("The variable \"%1\" is not bound while the order of recalculation is edited: "
                  "leave that mode first.")
            .arg(v.name);
    IZMDiagramHost* diagram = host();
    // The variable itself is judged before the place, so a variable that can never be bound here
    // gives the same reason wherever the mouse is.
    if (!diagram || v.owner != diagram->GetElementID())
        return tr("The variable \"%1\" belongs to another program: bind it on the diagram of "
                  "that program.")
            .arg(v.name);
    if (v.direction != tdIN && v.direction != tdOUT)
        return tr("The variable \"%1\" is neither an input nor an output of the program: only "
                  "those are bound to pins.")
            .arg(v.name);
    const auto [side, index] = connectorAt(p);
    if (side < 0)
        return tr("Let the variable \"%1\" go over a pin of the block to bind it.").arg(v.name);
    // Inputs bind to input pins and outputs to output pins, and the wording follows the variable's
    // direction.
    if (side != v.direction)
        return (v.direction == tdIN
                    ? tr("The input variable \"%1\" is bound to an input pin, not to an output.")
                    : tr("The output variable \"%1\" is bound to an output pin, not to an input."))
            .arg(v.name);
    if (!pinTakesVariable(m_pFBD->GetEntry(CZMDirection(side), index)))
        return tr("The pin is linked to another block: delete that link to bind the variable "
                  "\"%1\" to it.")
            .arg(v.name);
    return QString();
}

// Whether the drag may be let go at the event's place; the reason in the status bar if not.
bool ZMDiagramFBDItem::judgeDrag(QGraphicsSceneDragDropEvent* event)
{
    const QString why = dropRefusal(event->pos());
    if (m_DragRecord.size() == kDragRecordSize && why.isEmpty()) {
        zm_drops::ClearRefusal(event->widget());
        event->accept();
        return true;
    }
    zm_drops::ShowRefusal(event->widget(), why);
    event->ignore();
    return false;
}

void ZMDiagramFBDItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // The record of an earlier drag has to go first, or it would be judged in place of this one if
    // the new record is unusable.
    m_DragRecord.clear();
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasFormat(kVariableFormat) || data->formats().isEmpty()) {
        zm_drops::ShowRefusal(event->widget(), foreignVariableRefusal(data));
        event->ignore();
        return;
    }
    m_DragFormat = data->formats().first();
    const QByteArray record = data->data(m_DragFormat);
    // A record of any other size is left out, because readRecord relies on its fixed offsets being
    // present.
    if (record.size() == kDragRecordSize)
        m_DragRecord = record;
    judgeDrag(event);
}

void ZMDiagramFBDItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    judgeDrag(event);
}

void ZMDiagramFBDItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // The drop is judged afresh at its own place. Once it passes, the record has the right size, a
    // pin lies under the mouse and that pin takes the variable, so the lines below need not test
    // these again.
    if (!GetView() || !judgeDrag(event))
        return;
    const DraggedVariable v = readRecord(m_DragRecord);
    const auto [side, index] = connectorAt(event->pos());
    ZM_ASSERT(m_pFBD->GetFBDIndex() >= 0);
    // The binding redraws the diagram: this item is gone when it returns, the pin is not.
    CZMEntry* pin = m_pFBD->GetEntry(CZMDirection(side), index);
    // The name is passed from a local copy, which stays valid during the call even though the item
    // and its stored record go away.
    GetView()->entryFBDDragClick(this, mapToScene(GetCLinkPoint(CZMDirection(side), index)),
                                 CZMDirection(side), m_pFBD->GetFBDIndex(), index, v.name);
    // A pin left without its register was refused by the diagram, which said why: the drag did
    // not end in a drop taken.
    const CZMLinkType link = pin ? pin->GetEntryLinkType() : CZMLinkType::NoLink;
    // Takes back the acceptance that judgeDrag gave above, so the drag's source does not see a
    // completed drop.
    if (link != CZMLinkType::RegisterIn && link != CZMLinkType::RegisterOut)
        event->ignore();
}
