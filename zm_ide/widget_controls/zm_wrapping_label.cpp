/*
 * Asks for the width of the unwrapped text and the height that goes with it.
 */
#include "zm_ide/widget_controls/zm_wrapping_label.h"

#include <algorithm>

ZMWrappingLabel::ZMWrappingLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
}

QSize ZMWrappingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Indent is -1 unless set, so it counts as 0.
    const int width = fontMetrics().size(0, text()).width() + margins.left() + margins.right() +
                      2 * margin() + std::max(0, indent());
    return QSize(width, heightForWidth(width));
}
