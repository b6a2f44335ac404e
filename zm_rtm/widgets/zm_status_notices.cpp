/*
 * Lays two labels out by hand, flush against the right edge, from their size hints and the
 * widget's current width. The same placement runs on every resize and from Arrange(), which also
 * tells the surrounding layout that the size hint may have changed.
 */
#include "zm_rtm/widgets/zm_status_notices.h"

#include "zm_rtm/widgets/zm_elided_label.h"

#include <QResizeEvent>

ZMStatusNotices::ZMStatusNotices(QWidget* parent)
    : QWidget(parent), m_pRefusal(new ZMElidedLabel(this)), m_pNotices(new ZMElidedLabel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pRefusal->hide();
    m_pNotices->hide();
}

QSize ZMStatusNotices::sizeHint() const
{
    QSize size(0, m_pNotices->sizeHint().height());
    // isHidden() rather than isVisible(), which would also be false while the parent is not shown
    // yet.
    for (const ZMElidedLabel* label : {m_pRefusal, m_pNotices})
        if (!label->isHidden())
            size.rwidth() += label->sizeHint().width();
    return size;
}

QSize ZMStatusNotices::minimumSizeHint() const
{
    return QSize(0, m_pNotices->minimumSizeHint().height());
}

void ZMStatusNotices::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ZMStatusNotices::Arrange()
{
    updateGeometry();
    place();
}

void ZMStatusNotices::place()
{
    const int room = width();
    const int refusal = m_pRefusal->isHidden() ? 0 : qMin(m_pRefusal->sizeHint().width(), room);
    // In a width of 300, hints of 200 and 180 give 200 and 100, with left at 0.
    const int notices =
        m_pNotices->isHidden() ? 0 : qMin(m_pNotices->sizeHint().width(), room - refusal);
    // Both to the right, beside the bar's other labels, as the bar lays its widgets.
    const int left = room - refusal - notices;
    m_pRefusal->setGeometry(left, 0, refusal, height());
    m_pNotices->setGeometry(left + refusal, 0, notices, height());
}
