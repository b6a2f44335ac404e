#pragma once

// What the main screen area hands a new pop-up screen, and where pop-ups go. The placement rules
// are plain functions of their inputs, so they can be checked without a window system.
//
// Thread: GUI thread. Errors: none.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

struct PopupScreenOptions
{
    QString screenName;
    bool panel = false;
    int x = 0;
    int y = 0;
    // A panel: the main screen's scene rectangle in the main widget's coordinates; a dialog: in
    // global coordinates. Null while no main screen is shown.
    QRect mainScreenRect;
    bool globalCoordinates = false;
    bool scaleContent = false;
    // The screen's pop-up title, or the caller's title when that is not empty.
    QString title;
    bool nearCursor = false;
    double xScale = 1.0;
    double yScale = 1.0;
};

namespace zm_popup_placement {

// A number times a scale, rounded to the nearest integer, halves away from zero.
int Scaled(int value, double scale);

// A panel's top-left corner in its parent: (x, y), scaled when the panel follows the main
// screen's scale, plus the main screen rectangle's top-left corner unless the position is
// global.
QPoint PanelPosition(const PopupScreenOptions& options);

// A dialog's top-left corner without the cursor rule: (x, y) plus the main screen rectangle's
// top-left corner unless the position is global; never scaled.
QPoint DialogPosition(const PopupScreenOptions& options);

// A dialog's top-left corner near the cursor: its frame (window frame included) goes below and
// right of the cursor, 30 pixels down; when that leaves the screen holding the point 30 pixels
// below the cursor, below and left, then above and left, then above and right, each tried in
// turn; when none fits, below and right all the same. screenAt gives that screen's geometry
// (a null rectangle when the point lies on no screen: the first position is kept).
QPoint DialogNearCursor(const QPoint& cursor, const QSize& frame,
                        const std::function<QRect(const QPoint&)>& screenAt);

// Where a window of frame (window frame included) goes so that the operator can reach it: where
// it is when one of the screens (their available areas) holds it whole; else moved the least
// onto the screen that holds its centre (the first screen when none does), its top-left corner
// kept on that screen when it is larger than the screen. A position stored for a larger display
// or for a second monitor would otherwise open a window of fixed size where nobody sees it.
QPoint KeptOnScreens(const QRect& frame, const QList<QRect>& screens);

} // namespace zm_popup_placement

class QVBoxLayout;
class QWidget;

namespace zm_popup_placement {

// The form both pop-up kinds share: an outer vertical layout without spacing or margins holding
// an inner one, both kept at least at their minimum size; the inner one holds screenWidget.
// Returns the outer layout.
QVBoxLayout* BuildForm(QWidget* popup, QWidget* screenWidget);

} // namespace zm_popup_placement
