#include "zm_rtm/widgets/zm_operator_strip.h"

#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QEvent>
#include <QScreen>

#include <algorithm>

ZMOperatorStrip::ZMOperatorStrip(QWidget* area, QWidget* parent) : QLabel(parent), m_pArea(area)
{
    setObjectName(QStringLiteral("operatorStrip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QLabel#operatorStrip { color: #c00000; background: #fff4f4; "
                                 "border: 1px solid #c00000; padding: 3px 6px; }"));
    if (m_pArea)
        m_pArea->installEventFilter(this);
    connect(&ZMRuntimeHealth::instance(), &ZMRuntimeHealth::changed, this,
            &ZMOperatorStrip::refresh);
    hide();
    refresh();
}

void ZMOperatorStrip::SetActive(bool active)
{
    m_bActive = active;
    refresh();
}

void ZMOperatorStrip::SetMessage(const QString& text)
{
    m_sMessage = text;
    refresh();
}

QStringList ZMOperatorStrip::Lines() const
{
    QStringList lines = ZMRuntimeHealth::instance().Lines();
    if (!m_sMessage.isEmpty())
        lines << m_sMessage;
    return lines;
}

bool ZMOperatorStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pArea && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QLabel::eventFilter(watched, event);
}

void ZMOperatorStrip::refresh()
{
    const QStringList lines = Lines();
    setText(lines.join(QLatin1Char('\n')));
    const bool shown = m_bActive && !lines.isEmpty() && m_pArea;
    if (shown) {
        place();
        raise();
    }
    setVisible(shown);
}

void ZMOperatorStrip::place()
{
    if (!m_pArea)
        return;
    // Along the bottom edge, no wider than the text: the screen's controls stay in view above it.
    QRect area(m_pArea->mapTo(parentWidget(), QPoint(0, 0)), m_pArea->size());
    // A desktop's panel may stand over the edge of a full-screen window: the strip keeps to what
    // the panels leave of the display, or its last lines would be hidden behind one.
    if (const QScreen* shown = screen()) {
        const QRect free = shown->availableGeometry();
        const QRect within =
            area.intersected(QRect(parentWidget()->mapFromGlobal(free.topLeft()), free.size()));
        if (!within.isEmpty())
            area = within;
    }
    const int width = std::min(sizeHint().width(), area.width());
    const int height = std::min(heightForWidth(width), area.height());
    setGeometry(area.left(), area.bottom() + 1 - height, width, height);
}
