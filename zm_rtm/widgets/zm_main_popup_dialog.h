#pragma once

// A pop-up screen shown as a dialog: a separate non-modal window holding the screen's widget,
// placed once when it is shown (at its stored position, or near the mouse cursor) and then of a
// fixed size. Closing the window asks the main screen area to remove it (onDestroy).
//
// Ownership: the main screen area holds the dialog through a shared pointer (freed through the
// event loop, so never inside its own close handling); the screen widget belongs to its screen
// element, which schedules its deletion when it is destroyed.
// Thread: GUI thread only.
// Errors: none.

#include "zm_rtm/widgets/zm_popup_screen_options.h"

#include <QDialog>
#include <QPointer>

class QVBoxLayout;
class ZMCoreScreenElement;
class ZMScreenEditorScreenWidget;

class ZMMainPopupDialog : public QDialog
{
    Q_OBJECT

public:
    ZMMainPopupDialog(QWidget* screenWidget, ZMCoreScreenElement* screen,
                      const PopupScreenOptions& options, QWidget* parent);

    ZMScreenEditorScreenWidget* getWidget() const;
    QWidget* getPlainWidget() const { return m_screenWidget; }
    ZMCoreScreenElement* getScreenElement() const { return m_pScreenElement; }
    const PopupScreenOptions& options() const { return m_Options; }

    // The screen widget's current size.
    QSize minimumSizeHint() const override;

signals:
    void onDestroy(ZMMainPopupDialog* widget);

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
