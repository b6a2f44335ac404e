#pragma once

// The four pages of the converter base widget's stacked widget, by processing kind: no algorithm
// (0), the value list (1), the ranges and bit masks (2, 9, 10) and the single condition (3 to 8).
// A page installs the models and delegates the base widget makes for it, disposing of the pair
// it had, and passes the page's coding on to them. The list pages add the add, delete, up and
// down buttons and the default-result row, and while they are visible poll their model's
// selection every 200 ms to enable the buttons.
//
// Ownership: a page belongs to the stacked widget; models and delegates become its children.
// Thread: GUI thread only.
// Errors: a list page given a model without the row operations is a programming error
// (asserted).

#include "zm_ide/converters/zm_converters_interfaces.h"

#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;
class ZMConvertersTableView;

class ZMConvertersDirectWidget : public QWidget, public IStackedWidgetInterface
{
    Q_OBJECT

public:
    explicit ZMConvertersDirectWidget(QWidget* parent = nullptr);

    void ReleaseAll() override { m_bReleased = true; }
    void SetModel(QAbstractListModel*, QAbstractItemDelegate*) override {}
    void SetDefaultModel(QAbstractListModel*, QAbstractItemDelegate*) override {}
    void InitEncoding(CZMDataCoding) override {}
    void UpdateEncoding(CZMDataCoding) override {}
    void ResetModel() override {}

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_pLabel = nullptr;
    bool m_bReleased = false;
};

class ZMConvertersValueWidget : public QWidget, public IStackedWidgetInterface
{
    Q_OBJECT

public:
    explicit ZMConvertersValueWidget(QWidget* parent = nullptr);

    void ReleaseAll() override { m_bReleased = true; }
    void SetModel(QAbstractListModel* model, QAbstractItemDelegate* delegate) override;
    void SetDefaultModel(QAbstractListModel*, QAbstractItemDelegate*) override {}
    void InitEncoding(CZMDataCoding coding) override { m_Coding = coding; }
    void UpdateEncoding(CZMDataCoding coding) override;
    void ResetModel() override;

    ZMConvertersTableView* TableView() const { return m_pTable; }

private:
    ZMConvertersTableView* m_pTable = nullptr;
    bool m_bReleased = false;
    CZMDataCoding m_Coding = zmdcDec;
};

// The value-list and range pages: a table with its row buttons and the default-result row.
class ZMConvertersListPage : public QWidget, public IStackedWidgetInterface
{
    Q_OBJECT

public:
    void ReleaseAll() override;
    void SetModel(QAbstractListModel* model, QAbstractItemDelegate* delegate) override;
    void SetDefaultModel(QAbstractListModel* model, QAbstractItemDelegate* delegate) override;
    void InitEncoding(CZMDataCoding coding) override { m_Coding = coding; }
    void UpdateEncoding(CZMDataCoding coding) override;
    void ResetModel() override;

    void SetTimer();
    void KillTimer();

    ZMConvertersTableView* TableView() const { return m_pTable; }
    QToolButton* Button(int index) const { return m_Buttons[index]; }

public slots:
    void OnUpdateTimer();
    void on_tbPlus_clicked();
    void on_tbMinus_clicked();
    void on_tbUp_clicked();
    void on_tbDown_clicked();

protected:
    ZMConvertersListPage(const char* className, bool rangePage, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    IConvertersBaseModelInterface* rowOperations() const;
    void retranslate();

    ZMConvertersTableView* m_pTable = nullptr;
    ZMConvertersTableView* m_pDefault = nullptr;
    QToolButton* m_Buttons[4] = {};
    QLabel* m_pLabel = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bReleased = false;
    CZMDataCoding m_Coding = zmdcDec;
    const char* m_pContext;
};

class ZMConvertersValuesWidget : public ZMConvertersListPage
{
    Q_OBJECT

public:
    explicit ZMConvertersValuesWidget(QWidget* parent = nullptr)
        : ZMConvertersListPage("ZMConvertersValuesWidget", false, parent)
    {
    }
};

class ZMConvertersValuesInRangeWidget : public ZMConvertersListPage
{
    Q_OBJECT

public:
    explicit ZMConvertersValuesInRangeWidget(QWidget* parent = nullptr)
        : ZMConvertersListPage("ZMConvertersValuesInRangeWidget", true, parent)
    {
    }
};
