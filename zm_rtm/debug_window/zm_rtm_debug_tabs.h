#pragma once

// The four tabs of the debug window: the drivers tab with manual control of tags and registers,
// and the screens, variables and programs tabs, which are one tree over their model each.
//
// Ownership: a tab owns its form and its model; the project and the elements are only lent.
// Thread: GUI thread only; no project lock. Manual-control flags and test values go through the
// elements' own locks.

#include "zm_common/values/qzm_data.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QMouseEvent;
class QToolButton;
class QTreeView;
class ZMCore;
class ZMCoreBaseElement;
class ZMRTMDebugDriversWidgetModel;
class ZMRTMDebugTreeModel;
class ZMRTMDebugValueControl;

// The dark style of the window's tool buttons.
QString ZMRTMDebugToolButtonStyle();

class ZMRTMDebugTab : public QWidget
{
    Q_OBJECT

public:
    virtual void SetCore(ZMCore* core);
    virtual void SetDataCoding(CZMDataCoding coding);
    virtual void OnUpdateTimer();
    virtual void ReleaseAll() {}
    QList<int> GetHeaderSizes() const;
    void SetHeaderSizes(const QList<int>& sizes);
    QTreeView* treeView() const { return m_pTree; }
    ZMRTMDebugTreeModel* model() const { return m_pModel; }

public slots:
    void OnMouseDoubleClickEvent(QMouseEvent*) {}

protected:
    ZMRTMDebugTab(QWidget* parent, const char* name, QTreeView* tree, ZMRTMDebugTreeModel* model);

    ZMCore* m_pZMCore = nullptr;
    // Widths taken before the model had its rows: a reset of the model would drop them.
    QList<int> m_lHeaderSizes;
    QTreeView* m_pTree;
    ZMRTMDebugTreeModel* m_pModel;

private:
    // Until widths are stored or the operator sizes a column, the names' column is as wide as
    // the names shown need, their indentation included.
    void fitNames();
    bool m_bFitting = false;
    bool m_bSized = false;
};

class ZMRTMDebugScreensWidget : public ZMRTMDebugTab
{
    Q_OBJECT
public:
    explicit ZMRTMDebugScreensWidget(QWidget* parent = nullptr);
};

class ZMRTMDebugVariablesWidget : public ZMRTMDebugTab
{
    Q_OBJECT
public:
    explicit ZMRTMDebugVariablesWidget(QWidget* parent = nullptr);
};

class ZMRTMDebugProgramsWidget : public ZMRTMDebugTab
{
    Q_OBJECT
public:
    explicit ZMRTMDebugProgramsWidget(QWidget* parent = nullptr);
};

class ZMRTMDebugDriversWidget : public ZMRTMDebugTab
{
    Q_OBJECT

public:
    explicit ZMRTMDebugDriversWidget(QWidget* parent = nullptr);

    // Also sets the controls for the empty selection.
    void SetCore(ZMCore* core) override;
    void SetDataCoding(CZMDataCoding coding) override;
    void OnUpdateTimer() override;
    // Switches off every manual control this tab switched on.
    void ReleaseAll() override;
    void UpdateWidget();
    // Why the last Send was refused; empty after one that was sent.
    QString RefusalText() const;

public slots:
    void on_tbManualControl_toggled(bool on);
    void on_cbDimension_currentIndexChanged(int index);
    void on_tbSend_clicked();

private:
    ZMCoreBaseElement* selectedElement() const;

    ZMRTMDebugDriversWidgetModel* m_driversWidgetModel;
    CZMDataCoding m_eCoding = zmdcDec;
    QList<ZMCoreBaseElement*> m_lManualControl;
    QToolButton* m_pManual;
    QComboBox* m_pDimension;
    ZMRTMDebugValueControl* m_pValue;
    QToolButton* m_pSend;
    QLabel* m_pRefusal;
};
