#pragma once

// The one-line strip of the full-screen menu window: the status lamp, the state text and the
// current operator's name. It follows the load state of the runtime's settings and the users
// container's current operator on a 200 ms tick.
//
// Ownership: a child widget of its window; it owns its labels and its update timer.
// Thread: GUI thread only.
// Errors: none.

#include <QWidget>

class QLabel;
class QTimer;
class ZMWorkIcon;

class ZMMainMenuWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kUpdatePeriodMs = 200;

    explicit ZMMainMenuWidget(QWidget* parent = nullptr);
    ~ZMMainMenuWidget() override;

    // Starts the update tick (once; a running tick is left alone) and ticks at once.
    void SetTimer();
    // Stops and drops the update tick.
    void KillTimer();
    bool IsUpdating() const { return m_pTimer != nullptr; }

public slots:
    void OnUpdateTimer();

private:
    void buildForm();

    ZMWorkIcon* m_pWorkIcon = nullptr;
    QLabel* m_pWork = nullptr;
    QLabel* m_pFIO = nullptr;
    QTimer* m_pTimer = nullptr;
};
