/*
 * Works out where a pop-up's top-left corner goes and builds the layout that holds its content.
 * The stored position or the cursor gives a first corner; a separate function takes a frame and
 * the list of screens and pulls the corner back onto one of them. No state is kept between calls.
 */
#include "zm_rtm/widgets/zm_popup_screen_options.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zm_popup_placement {

int Scaled(int value, double scale)
{
    return static_cast<int>(std::round(value * scale));
}

QPoint PanelPosition(const PopupScreenOptions& options)
{
    QPoint position(options.x, options.y);
    if (options.scaleContent)
        position = QPoint(Scaled(options.x, options.xScale), Scaled(options.y, options.yScale));
    if (!options.globalCoordinates)
        position += options.mainScreenRect.topLeft();
    return position;
}

QPoint DialogPosition(const PopupScreenOptions& options)
{
    QPoint position(options.x, options.y);
    if (!options.globalCoordinates)
        position += options.mainScreenRect.topLeft();
    return position;
}

QPoint DialogNearCursor(const QPoint& cursor, const QSize& frame,
                        const std::function<QRect(const QPoint&)>& screenAt)
{
    const QPoint below(cursor.x(), cursor.y() + 30);
    QRect f(below, frame);
    const QRect g = screenAt ? screenAt(below) : QRect();
    if (g.isNull() || g.contains(f))
        return f.topLeft();
    // QRect's right edge is inclusive, so the frame ends one pixel left of the cursor: cursor x
    // 1900 and width 200 give left 1700.
    f.moveRight(cursor.x() - 1);
    if (g.contains(f))
        return f.topLeft();
    f.moveBottom(cursor.y() - 1);
    if (g.contains(f))
        return f.topLeft();
    f.moveLeft(cursor.x());
    if (g.contains(f))
        return f.topLeft();
    return below;
}

QPoint KeptOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame.topLeft();
    QRect on = screens.first();
    for (const QRect& screen : screens) {
        if (screen.contains(frame))
            return frame.topLeft();
        // The loop goes on after this match, as a later screen may still hold the whole frame.
        if (screen.contains(frame.center()))
            on = screen;
    }
    // The size test comes first because std::clamp needs a lower bound not above the upper one.
    // Start 1800 and length 400 in a room of 1920 from 0 give 1520.
    const auto kept = [](int start, int length, int first, int room) {
        return length >= room ? first : std::clamp(start, first, first + room - length);
    };
    return QPoint(kept(frame.left(), frame.width(), on.left(), on.width()),
                  kept(frame.top(), frame.height(), on.top(), on.height()));
}

QVBoxLayout* BuildForm(QWidget* popup, QWidget* screenWidget)
{
    auto* outer = new QVBoxLayout(popup);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* inner = new QVBoxLayout;
    inner->setSizeConstraint(QLayout::SetMinimumSize);
    outer->addLayout(inner);
    if (screenWidget)
        inner->addWidget(screenWidget);
    return outer;
}

} // namespace zm_popup_placement
