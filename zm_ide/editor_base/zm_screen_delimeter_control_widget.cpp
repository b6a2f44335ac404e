/*
 * Paints a clickable strip whose white triangle is derived from two values, the fold state and the
 * direction. The setters and a click change those values and repaint at once. Only a click emits
 * toggled, so code that sets the state gets no signal back.
 */
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ZMScreenDelimeterControlWidget::ZMScreenDelimeterControlWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMScreenDelimeterControlWidget"));
    resize(35, 635);
    setWindowTitle(QStringLiteral("Form"));
}

void ZMScreenDelimeterControlWidget::setDirection(IndicatorDirection direction)
{
    if (direction == m_eDirection)
        return;
    m_eDirection = direction;
    repaint();
}

void ZMScreenDelimeterControlWidget::setCollapsed(bool collapsed)
{
    if (collapsed == m_bCollapsed)
        return;
    m_bCollapsed = collapsed;
    repaint();
}

// Points right when folded with Direction1 or unfolded with Direction0. The width alone sets the
// size: 35 by 635 gives x0 -0.5, y0 303.5, s 27 and t 25, so the right arrow's tip lies at (30.5,
// 317).
QPolygonF ZMScreenDelimeterControlWidget::Arrow(int width, int height) const
{
    const qreal x0 = qreal((width - 1) / 2) - width / 2.0;
    const qreal y0 = qreal((height - 1) / 2) - width / 2.0 + 4;
    const qreal s = width - 8;
    const qreal t = width - 10;
    const bool right = (m_bCollapsed && m_eDirection == Direction1) ||
                       (!m_bCollapsed && m_eDirection == Direction0);
    if (right)
        return QPolygonF({{x0 + 6, y0}, {x0 + 6 + t, y0 + s / 2}, {x0 + 6, y0 + s}});
    return QPolygonF({{x0 + 4 + t, y0}, {x0 + 4, y0 + s / 2}, {x0 + 4 + t, y0 + s}});
}

void ZMScreenDelimeterControlWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(zm_ide::Settings::instance()->m_ProgramSettings.GetVariablesPanelBackground());
    painter.drawRect(0, 0, width(), height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(Arrow(width(), height()));
}

void ZMScreenDelimeterControlWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const bool before = m_bCollapsed;
    m_bCollapsed = !m_bCollapsed;
    // The argument is the old state, while isCollapsed() already returns the new one. Repainting
    // afterwards shows whatever a slot has set.
    emit toggled(before);
    repaint();
}

void ZMScreenDelimeterControlWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}
