#pragma once

// The editor tab of a driver group (read/write tags, Modbus registers, signal generators): the
// group's children as a table through the model and delegate the group element holds, with a
// tool bar ("Remove Row", "Undo", "Redo", "DEC"/"HEX"/"BIN" except for generators, "Select
// visible colums"), buttons that move the selected rows up and down (one undo step each), a label
// with the number of rows, the table's right-click bulk edit of one column, and the header layout
// kept in the settings store under the model's key (shared by all groups of one kind).
//
// While shown, a 200 ms timer keeps the table in step with the group: a changed number of
// children refreshes the model and empties its undo history (whose records name rows by
// position); the undo actions follow the history; every cell is read again. Removing rows asks
// first, is not undoable and empties the history. Hidden columns are chosen in the visible
// columns dialog and last while the editor lives; closing it saves the layout with every column
// shown.
//
// Ownership: the main tab view owns the widget; the group element, its model and delegate outlive
// it. Thread: GUI thread only. Errors: a model or delegate without the table interfaces is a
// programming error (asserted); what a user can cause is refused or asked about.

#include "zm_common/values/qzm_data.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableView>

class QAction;
class QBoxLayout;
class QItemSelection;
class QLabel;
class QToolButton;
class ZMCoreGeneralGroupElement;
class IZMGeneralGroupModel;

// The group table: a right press on a selected cell reports every selected cell.
class MyTableView1 : public QTableView
{
    Q_OBJECT

public:
    explicit MyTableView1(QWidget* parent = nullptr) : QTableView(parent) {}
    // The width the cells of column in view need.
    int CellsWidth(int column) const { return sizeHintForColumn(column); }

signals:
    void rightClick(QList<QModelIndex> cells);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The group table's header: a right press while cells are selected reports them.
class ZMGeneralGroupHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    ZMGeneralGroupHeaderView(Qt::Orientation orientation, QWidget* parent)
        : QHeaderView(orientation, parent)
    {
    }

signals:
    void rightClick(QList<QModelIndex> cells);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class ZMGeneralGroupEditorWidget : public ZMAbstractEditor
{
    Q_OBJECT

public:
    ZMGeneralGroupEditorWidget(ZMCoreBaseElement* element, QWidget* parent = nullptr);
    ~ZMGeneralGroupEditorWidget() override;

    ZMCoreBaseElement* GetEditorElement() const override;
    void ReleaseAll() override;

    void UpdateEncoding();
    void RecalcHiddenRows();
    int GetVisibleRowsCount() const;
    void SaveTreeViewHeaders();
    void RestoreTreeViewHeaders();

    // For tests and the host: the parts of the form.
    MyTableView1* Table() const { return m_pTable; }
    QLabel* CountLabel() const { return m_pCount; }
    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }
    QAction* UndoAction() const { return m_pUndo; }
    QAction* RedoAction() const { return m_pRedo; }
    QAction* RemoveAction() const { return m_pRemove; }
    QList<QAction*> CodingActions() const { return m_lCodings; }

public slots:
    void hideColumns(QStringList columns);
    void OnEncodingClick();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onTableRightClick(QList<QModelIndex> cells);
    void OnRemoveRow();
    void on_tbOpenDialog_clicked();
    void on_tbUp_clicked();
    void on_tbDown_clicked();
    void OnDoRedoAction();
    void OnDoUndoAction();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void OnUpdateTimer() override;

private:
    void buildForm();
    void buildTable(QWidget* group, QBoxLayout* layout);
    void buildSide(QWidget* group, QBoxLayout* layout);
    void buildToolBar(QBoxLayout* layout);
    void connectForm();
    IZMGeneralGroupModel* groupModel() const;
    void moveRows(bool up);
    void scheduleColumnsFit();
    void widenColumnsToTheirCells();

    QStringList m_lHidden;
    QStringList m_lAll;
    ZMCoreGeneralGroupElement* m_pElement;
    bool m_bReleased = false;
    bool m_bFitPending = false; // the columns are widened on the next turn of the event loop
    int m_iRowCount = 0;
    QList<QAction*> m_lCodings;
    QAction* m_pUndo = nullptr;
    QAction* m_pRedo = nullptr;
    QAction* m_pColumns = nullptr;
    QAction* m_pRemove = nullptr;
    MyTableView1* m_pTable = nullptr;
    QLabel* m_pCount = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    CZMDataCoding m_Coding = zmdcDec;
};
