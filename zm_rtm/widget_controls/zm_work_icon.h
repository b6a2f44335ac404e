#pragma once

// The status lamp of the runtime: a small picture that blinks green and grey while the project
// runs and is hidden otherwise. The main window's status bar and the menu widget each hold one.
//
// Ownership: a child widget of its holder; it owns its blink timer. The two pictures are made
// once per process and shared by every icon.
// Thread: GUI thread only.
// Errors: none.

#include "zm_common/values/zm_types.h"

#include <QLabel>

class QTimer;

class ZMWorkIcon : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kBlinkPeriodMs = 500;

    // Shows the grey picture at once.
    explicit ZMWorkIcon(QWidget* parent = nullptr);
    // Starts with the text and no picture, for a holder that shows a placeholder until it runs.
    explicit ZMWorkIcon(const QString& text, QWidget* parent = nullptr);

    // Shows or hides the icon and starts or stops the blinking with it. Asking for the state the
    // icon already has changes nothing, so a caller may repeat the call every tick without
    // restarting the blink phase.
    void SetVisible(Zm::bool_t visible);
    // Starts blinking with the green picture at once, then alternates every kBlinkPeriodMs.
    void SetTimer();
    // Stops on the picture shown last; the timer is kept for a later start.
    void KillTimer();

    bool IsBlinking() const;
    // Whether the next tick shows the green picture.
    bool NextIsGreen() const { return m_bGreenNext; }

    static const QPixmap& GreenPicture();
    static const QPixmap& GrayPicture();

public slots:
    void OnUpdateTimer();

private:
    void makeTimer();

    QTimer* m_pTimer = nullptr;
    bool m_bGreenNext = true;
};
