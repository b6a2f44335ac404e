/*
 * Replaces QLabel's painting and minimum width so that the text is cut to the current contents
 * width at each repaint.
 */
#include "zm_rtm/widgets/zm_elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

QSize ZMElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)) + margins.left() + margins.right(),
                 QLabel::minimumSizeHint().height());
}

QString ZMElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ZMElidedLabel::paintEvent(QPaintEvent*)
{
    // QLabel::paintEvent is not called, as it would draw the whole text; PE_Widget keeps a style
    // sheet's background and border working.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}
