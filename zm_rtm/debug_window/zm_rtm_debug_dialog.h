#pragma once

// The runtime's debug window: four tabs (drivers, variables, screens, programs) over the open
// project, refreshed every 50 ms while the project runs (only the tab on display), the number
// coding buttons, and the settings it keeps between openings under "ZMRTMDD".
//
// Ownership: made by the factory InstallDebugWindow puts into ZMRTMDebugContainer, which owns
// it.
// Thread: GUI thread only; takes no project lock.

#include "zm_common/values/qzm_data.h"
#include "kit/zm_dialog.h"
#include "zm_rtm/debug_window/zm_rtm_debug_container.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class ZMRTMDebugDriversWidget;
class ZMRTMDebugTab;

namespace zm_rtm {
// Makes the debug container open this window.
void InstallDebugWindow();
} // namespace zm_rtm

class ZMRTMDebugDialog : public QDialog, public ZMDialog, public IZMRTMDebugWindow
{
    Q_OBJECT

public:
    explicit ZMRTMDebugDialog(QWidget* parent);
    ~ZMRTMDebugDialog() override;

    void SetCore(ZMCore* core);
    void SetTimer();
    void KillTimer();
    bool TimerRunning() const { return m_pTimer != nullptr; }
    CZMDataCoding GetDataCoding() const;
    void SetDataCoding(const CZMDataCoding& coding);
    void UpdateEncoding();
    void Load() override;
    void Save() override;

    // IZMRTMDebugWindow
    QDialog* Dialog() override { return this; }
    void ReleaseAll() override;
    void SetClosedHandler(std::function<void()> handler) override;

    QTabWidget* tabWidget() const { return m_pTabs; }
    ZMRTMDebugDriversWidget* driversTab() const { return m_pDrivers; }
    // Drivers, variables, screens, programs.
    QList<ZMRTMDebugTab*> tabs() const;

signals:
    void onDestroy();

public slots:
    void OnUpdateTimer();
    void OnEncodingButtonClicked();
    void on_pbCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window as the Close button does, so the tabs let go of every tag put
    // under manual control through them; a rejection that only hid the window kept them held.
    void reject() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();

    QTimer* m_pTimer = nullptr;
    ZMCore* m_pZMCore = nullptr;
    QAbstractButton* m_pManualControl = nullptr;
    QAbstractButton* m_pSend = nullptr;
    QList<QToolButton*> m_lCodingButtons;
    QTabWidget* m_pTabs;
    ZMRTMDebugDriversWidget* m_pDrivers;
    ZMRTMDebugTab* m_pVariables;
    ZMRTMDebugTab* m_pScreens;
    ZMRTMDebugTab* m_pPrograms;
    QPushButton* m_pCancel;
    std::function<void()> m_ClosedHandler;
};
