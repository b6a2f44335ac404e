/*
 * In the editor, construction records the application's tooltip font, hovering swaps in a smaller
 * copy or puts the recorded one back, and showing the item reloads its widget's settings.
 */
#include "protocol/zm_graphics_general_widget_item.h"

#include <QGraphicsSceneHoverEvent>
#include <QToolTip>
#include <QWidget>

// The editor draws the widget framed and keeps the tooltip font it makes smaller for "Move".
void ZMGraphicsGeneralWidgetItem::dressForTheProgram(QWidget* widget)
{
    m_TipFont = QToolTip::font();
    widget->setStyleSheet(QStringLiteral("border: 2px solid black; border-color: black;"));
}

void ZMGraphicsGeneralWidgetItem::showEvent(QShowEvent* event)
{
    ZMScreenBaseGraphicsWidgetItem::showEvent(event);
    if (!m_bReleased && getHolder())
        UpdateWidget();
}

void ZMGraphicsGeneralWidgetItem::showMoveTip(QGraphicsSceneHoverEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        QFont small = m_TipFont;
        small.setPixelSize(11);
        // This font is shared by the whole application, so it must be restored once the tip ends.
        QToolTip::setFont(small);
        // Without a holder the text is empty, and Qt then hides the tip.
        QToolTip::showText(event->screenPos(), GetInfoToolTip());
        return;
    }
    QToolTip::hideText();
    QToolTip::setFont(m_TipFont);
}

void ZMGraphicsGeneralWidgetItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenBaseGraphicsWidgetItem::hoverEnterEvent(event);
    showMoveTip(event);
}

void ZMGraphicsGeneralWidgetItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenBaseGraphicsWidgetItem::hoverMoveEvent(event);
    showMoveTip(event);
}

void ZMGraphicsGeneralWidgetItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenBaseGraphicsWidgetItem::hoverLeaveEvent(event);
    // Restored even with the key still held, since no hover move follows to do it.
    QToolTip::hideText();
    QToolTip::setFont(m_TipFont);
}
