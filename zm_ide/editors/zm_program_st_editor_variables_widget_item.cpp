/*
 * Draws one row of a variables panel and answers hovering, pressing and context menu requests on
 * it. Painting reads the links from the variable's settings and stores where each link icon
 * landed; hovering later tests the mouse position against those stored rectangles, so tool tips
 * follow the last paint. The variable must be set before the first paint or hover, because both
 * assert it. The press and context menu handlers work together to keep or set the scene's
 * selection.
 */
#include "zm_ide/editors/zm_program_st_editor_variables_widget_item.h"

#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The row pictures, loaded once per process.
const QPixmap& picture(int index)
{
    // Built on the first call, since a QPixmap needs the application object to exist. Entries 0 to
    // 2 are direction icons, 3 and 4 link icons; the index is not checked.
    static const QPixmap kPictures[] = {
        QPixmap(QStringLiteral(":/Tree/st_input.png")),
        QPixmap(QStringLiteral(":/Tree/st_output.png")),
        QPixmap(QStringLiteral(":/Tree/st_input_output.png")),
        QPixmap(QStringLiteral(":/Tree/link_in_24.png")),
        QPixmap(QStringLiteral(":/Tree/link_out_24.png")),
    };
    return kPictures[index];
}

// Draws an icon at the left edge of rest, centred in the row, and moves rest past it; the
// icon's rectangle, or an empty one when there is no room.
QRectF placeIcon(QPainter* painter, const QPixmap& icon, QRectF& rest)
{
    if (rest.width() <= 0)
        return QRectF();
    const QRectF place(rest.left(), rest.top() + (rest.height() - icon.height()) / 2.0,
                       icon.width(), icon.height());
    painter->drawPixmap(place.topLeft(), icon);
    rest.translate(icon.width() + 5, 0);
    return place;
}

} // namespace

ZMProgramSTEditorVariablesWidgetItem::ZMProgramSTEditorVariablesWidgetItem(
    const QString& name, CZMDirection direction)
    : m_sName(name), m_eDirection(direction)
{
    // Rows can be selected but not dragged; without hover events the tool tips would never be
    // updated.
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

QRectF ZMProgramSTEditorVariablesWidgetItem::boundingRect() const
{
    // The row is as wide as the scene, and has no width until it is added to one.
    return QRectF(0, 0, scene() ? scene()->sceneRect().width() : 0, 32);
}

QPainterPath ZMProgramSTEditorVariablesWidgetItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void ZMProgramSTEditorVariablesWidgetItem::paint(QPainter* painter,
                                                 const QStyleOptionGraphicsItem*, QWidget*)
{
    ZM_ASSERT(m_pHolder);
    const zm_ide::ProgramSettings& o = zm_ide::Settings::instance()->m_ProgramSettings;
    const bool selected = isSelected();
    const QColor fill = o.color(selected ? 119 : 103);
    const QColor text = o.color(selected ? 151 : 135);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = boundingRect();
    painter->setPen(QPen(o.GetVariablesPanelBackground(), 1, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(fill);
    painter->drawRect(box);
    // Any direction other than tdIN and tdOUT gets the combined input and output picture.
    const int icon = m_eDirection == tdIN ? 0 : m_eDirection == tdOUT ? 1 : 2;
    painter->drawPixmap(QPointF(box.left() + 2, box.top() + 2), picture(icon));
    QRectF rest = box.adjusted(40, 0, 0, 0);
    painter->setPen(text);
    painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sName);
    const ZMProgramSTVariableSettings& settings = m_pHolder->GetSettings();
    // Cleared on each paint, so that an icon no longer drawn stops answering to hovers.
    m_LinkIn = QRectF();
    m_LinkOut = QRectF();
    if (settings.IsLinks()) {
        // Link icons follow the name: if it is 60 wide, the first starts at 40 + 60 + 5 = 105, and
        // after an icon 24 wide the second starts at 134. A lone link-out icon takes the first
        // place.
        rest.setLeft(rest.left() + QFontMetrics(QApplication::font()).horizontalAdvance(m_sName) +
                     5);
        if (settings.IsLinks_IN())
            m_LinkIn = placeIcon(painter, picture(3), rest);
        if (settings.IsLinks_OUT())
            m_LinkOut = placeIcon(painter, picture(4), rest);
    }
    painter->restore();
}

QString ZMProgramSTEditorVariablesWidgetItem::ToolTipAt(const QPointF& pos) const
{
    ZM_ASSERT(m_pHolder);
    ZMProgramSTVariableSettings& settings = m_pHolder->GetSettings();
    if (!settings.IsLinks())
        return QString();
    if (m_LinkIn.width() > 0 && m_LinkIn.contains(pos))
        return settings.GetLinksToolTip(true, tdIN);
    if (m_LinkOut.width() > 0 && m_LinkOut.contains(pos))
        return settings.GetLinksToolTip(true, tdOUT);
    return QString();
}

void ZMProgramSTEditorVariablesWidgetItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverEnterEvent(event);
    setToolTip(QString());
}

void ZMProgramSTEditorVariablesWidgetItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const QString tip = ToolTipAt(event->pos());
    // The tip is set only when it differs, as moves within one icon give the same text.
    if (tip != toolTip())
        setToolTip(tip);
}

void ZMProgramSTEditorVariablesWidgetItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverLeaveEvent(event);
    setToolTip(QString());
}

void ZMProgramSTEditorVariablesWidgetItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A right press on a selected row keeps a multiple selection for the context menu.
    if (event->button() == Qt::RightButton && isSelected()) {
        // Accepting stops the press here; left unaccepted, it would make the scene clear the
        // selection.
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void ZMProgramSTEditorVariablesWidgetItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // An unselected row becomes the only selected one, while a selected row leaves the selection
    // as it is.
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    event->ignore();
}
