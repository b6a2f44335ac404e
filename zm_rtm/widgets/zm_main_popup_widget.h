#pragma once

// A pop-up screen shown as a panel: a child widget laid over the main screen's view, moved and
// scaled together with the main screen. It holds the screen's widget in its form; the main screen
// area places it (updatePosition) and frees it once it left the area's list.
//
// Ownership: the main screen area holds the panel through a shared pointer; the screen widget
// belongs to its screen element, which schedules its deletion when it is destroyed (always before
// the panel leaves the list).
// Thread: GUI thread only.
// Errors: none.

#include "zm_rtm/widgets/zm_popup_screen_options.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ZMCoreScreenElement;
class ZMScreenEditorScreenWidget;

class ZMMainPopupWidget : public QWidget
{
    Q_OBJECT

public:
    ZMMainPopupWidget(QWidget* screenWidget, ZMCoreScreenElement* screen,
                      const PopupScreenOptions& options, QWidget* parent);

    // The runtime screen widget shown, or null (gone, or a plain widget).
    ZMScreenEditorScreenWidget* getWidget() const;
    QWidget* getPlainWidget() const { return m_screenWidget; }
    ZMCoreScreenElement* getScreenElement() const { return m_pScreenElement; }
    const PopupScreenOptions& options() const { return m_Options; }

    // Stores the main screen rectangle (in the parent's coordinates) and, when the panel follows
    // the main screen's scale, the scale factors; then moves the panel to its place.
    void updatePosition(QRect& rect, double xScale, double yScale);

    // The screen widget's current size.
    QSize minimumSizeHint() const override;

signals:
    void onDestroy(ZMMainPopupWidget* widget);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_pLayout;
    QPointer<QWidget> m_screenWidget;
    ZMCoreScreenElement* m_pScreenElement;
    PopupScreenOptions m_Options;
};
