#pragma once

// What the three driver group tables (Modbus registers, read/write tags, signal generators) share:
// a list model over the children of one group element, one row per child, each column one
// attribute of the child or of its settings, told by a column table (ZMDriverGroupColumn) that
// each table gives once. The model holds no values of its own: data reads the element, setData
// writes it, announces the change and records one undo step holding the row's snapshot before and
// after (the row as XML: "element" with its type, name, subtype and its own Save output).
//
// Multi-row edits (EditBool, EditComments, EditNames, EditRegisterType, EditInitialValue) write
// every cell while the bulk-edit flag is set, so that cells are neither announced nor recorded one
// by one, then record one undo step for the whole selection, mark the project modified and lay the
// table out once. Values a column refuses (a name another row bears, a number its field cannot
// hold) leave that row as it was and are reported once per edit in one summary.
//
// Undo and redo apply a record as a whole or not at all: CanApply checks every row it names (the
// child is there and of the table's kind, the snapshot reads) before anything is written; a step
// that no longer fits is refused with one message and the history, whose steps build on it, is
// emptied.
//
// Rows whose child is missing or of another class (a sub-group) have empty cells and are passed
// over by every edit; the Modbus and generator tables also hide them (IsHiddenRow).
//
// Ownership: made without a parent by the element factory together with its delegate; the group
// element holds both. The element is not owned; Refresh binds it.
// Thread: GUI thread only.
// Errors: programming errors are asserted; what a user can cause is refused and reported.

#include "core/base/izm_general_group_model.h"
#include "core/base/zm_driver_undo.h"
#include "zm_ide/dialogs/zm_edit_integer_value_dialog.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget_undo_redo.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

#include <vector>

class QItemSelectionModel;
class ZMCoreBaseElement;
class ZMCoreGeneralGroupElement;
class ZMDriverTableGroupModel;

// How a written value ended.
enum class ZMDriverCellWrite
{
    Same,   // equal to the stored value: nothing written
    Stored, // written
    Refused // not written: the reason is in the model's refusal list
};

struct ZMDriverGroupColumn
{
    // What a right-click on cells of the column does.
    enum class Action
    {
        None,
        Names,   // name template dialog, then EditNames
        Choice,  // value choice dialog, then EditRegisterType
        Integer, // integer value dialog, then EditInitialValue
        Flag,    // EditBool at once
        Comment  // text dialog, then EditComments
    };

    const char* header;
    // The display value of the column for a row element of the table's class.
    QVariant (*read)(const ZMDriverTableGroupModel& model, ZMCoreBaseElement* element);
    // Converts and stores a value; Same when equal, Refused (after model.Refuse) when not taken.
    ZMDriverCellWrite (*write)(ZMDriverTableGroupModel& model, ZMCoreBaseElement* element,
                               const QVariant& value);
    Action action = Action::None;
    // The title of the integer value dialog (Action::Integer).
    const char* integerTitle = nullptr;
    // Dictionary kinds a choice writes by path (Choice columns over dictionaries), as type numbers.
    QList<int> dictionaryTypes = {};
    // The stored number of a numeric column (Action::Integer), which the value edit offsets.
    double (*number)(ZMCoreBaseElement* element) = nullptr;
};

class ZMDriverTableGroupModel : public QAbstractListModel,
                                public IZMGeneralGroupModel,
                                public IZMDataCoding
{
    Q_OBJECT

public:
    ~ZMDriverTableGroupModel() override;

    // --- Item model.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // --- IZMGeneralGroupModel.
    Zm::int32_t Refresh(ZMCoreBaseElement* element) override;
    void onTableRightClick(QWidget* parent, QList<QModelIndex> cells,
                           QList<QPair<QString, bool>> choices) override;
    bool isUndo() override { return m_History.isUndo(); }
    bool isRedo() override { return m_History.isRedo(); }
    void onDoRedu() override;
    void onDoUndo() override;
    void AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo) override;
    void BeginChange() override { m_History.BeginChange(); }
    void undo(const ZMDriverUndo& record) override { apply(record, true); }
    void redo(const ZMDriverUndo& record) override { apply(record, false); }
    bool CanApply(const ZMDriverUndo& record, bool forUndo) override;
    void ClearUndoRedo() override { m_History.clear(); }
    bool isDeleteEnabled(QList<QModelIndex>&) override { return true; }
    void StopUpdate() override { m_bBulk = true; }
    void Update() override { m_bBulk = false; }
    Zm::bool_t IsHiddenRow(Zm::int32_t row) override;

    // --- IZMDataCoding.
    CZMDataCoding DataCoding() const override { return m_Coding; }
    void setDataCoding(CZMDataCoding coding) override { m_Coding = coding; }

    // --- Multi-row edits; each returns whether it pushed one undo step (something was written).
    // model is the table model itself (the callers pass it).
    Zm::bool_t EditBool(QList<QModelIndex> rows, QAbstractItemModel* model);
    Zm::bool_t EditComments(QString text, QList<QModelIndex> rows, QAbstractItemModel* model);
    Zm::bool_t EditNames(QString text, QList<QModelIndex> rows, QAbstractItemModel* model);
    Zm::bool_t EditRegisterType(QList<QModelIndex> rows, QVariant value, QString text,
                                QAbstractItemModel* model);
    Zm::bool_t EditInitialValue(QList<QModelIndex> rowsList,
                                ZMEditIntegerValueDialog::Params params, QAbstractItemModel* model);

    // --- For the columns and the delegates.
    // The child at row when it is of the table's class; null otherwise.
    ZMCoreBaseElement* RowElement(int row) const;
    const std::vector<ZMDriverGroupColumn>& Columns() const { return m_Columns; }
    // Whether another row of the table than element's bears name (exact comparison).
    bool NameTaken(const QString& name, ZMCoreBaseElement* element) const;
    // Gives element name; a bulk edit's index of names follows.
    void Rename(ZMCoreBaseElement* element, const QString& name);
    // Notes why a value of element's row was not taken; a single-cell edit shows it at once, a
    // bulk edit collects them into one summary.
    void Refuse(ZMCoreBaseElement* element, const QString& reason);
    bool UniqueNames() const { return m_bUniqueNames; }
    // The row snapshot text of element (the undo records' form).
    static std::string Snapshot(ZMCoreBaseElement* element);
    // The settings key of the header layout.
    QString GetSaveName() override { return QString::fromLatin1(m_pSaveName); }

    // The message a refused step gives.
    static QString RefusedStepText();

protected:
    struct Shape
    {
        const char* saveName;
        std::vector<ZMDriverGroupColumn> columns;
        bool (*isRowElement)(const ZMCoreBaseElement* element);
        bool hidesForeignRows; // Modbus and generator tables hide rows of other classes
        bool uniqueNames;      // read/write and generator tables refuse a name another row has
        bool busyRename;       // the rename shows the busy cursor
    };

    ZMDriverTableGroupModel(Shape shape, QObject* parent);

private:
    struct Bulk;

    void announce(const QModelIndex& index);
    void apply(const ZMDriverUndo& record, bool forUndo);
    bool applySnapshot(ZMCoreBaseElement* element, const std::string& text) const;
    void showRefusals(const QString& caption);
    void refuseStep();
    static void markModified();
    void moveRows(const QList<QModelIndex>& from, const QList<QModelIndex>& to,
                  QItemSelectionModel* selection);
    // The multi-row edits' common frame: step writes one row (true when it stored something).
    template <class Step> Zm::bool_t bulkEdit(const QList<QModelIndex>& rows, Step step);

    const char* m_pSaveName;
    std::vector<ZMDriverGroupColumn> m_Columns;
    bool (*m_fIsRowElement)(const ZMCoreBaseElement* element);
    bool m_bHidesForeignRows;
    bool m_bUniqueNames;
    bool m_bBusyRename;

    bool m_bBulk = false;
    ZMGeneralGroupUndoRedo m_History;
    ZMCoreGeneralGroupElement* m_pElement = nullptr;
    CZMDataCoding m_Coding = zmdcDec;
    QStringList m_lRefusals;
    // During a bulk edit: how many rows bear each name, built at the first name test, so that a
    // rename of thousands of rows does not compare every name with every other.
    mutable QHash<QString, int> m_hNames;
    mutable bool m_bNamesIndexed = false;
    // The selection models named by recorded moves whose views still exist.
    QList<QItemSelectionModel*> m_lSelections;
};

// The coded text of a 32-bit integer in the model's data coding (DINT, no suffix).
QString ZMDriverGroupCodedText(const ZMDriverTableGroupModel& model, Zm::int32_t value);
