#pragma once

// The table model shared by the three message dictionary tables (plain, bit and border-crossing):
// six columns over a list of dictionary rows that the dictionary editor owns and the model reads
// and writes in place. What differs between the tables is the first column and a few details of
// the group edits, given by a ZMMessageDictionaryTableKind; each table's class is that table.
//
//   column 0 "Value" (plain: the value in the data coding, editable; border crossing: the value
//            as an integer, read-only) or "Bit" (bit table: "Bit_<n>_On|Off", read-only)
//   column 1 "Category" the category's display text (the row keeps its id)
//   column 2 "Message", column 3 "Sound file", column 4 "Playback" (integer),
//   column 5 "Disabled" (flag)
//
// A single cell edit (setData, edit role) stores the field, announces the change to the project
// and records one undo step; between StopUpdate() and Update() it only stores the field, and the
// group edits (EditNames, EditRegisterType, EditInitialValue) record the whole edit as one step.
// A number column refuses a text that is not a number of its kind.
//
// Ownership: the editor owns the row list and the model (as its child); the list outlives the
// model. The undo history belongs to the model.
// Thread: GUI thread only.
// Errors: refusals are false results; broken preconditions end the program through ZM_ASSERT.

#include "core/base/izm_general_group_model.h"
#include "zm_ide/editor_base/zm_saved_state_mark.h"
#include "core/settings/zm_message_dictionary_settings.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/editors/messages/zm_message_dictionary_undo.h"

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QStringList>

#include <deque>
#include <utility>

class QWidget;
class ZMCoreBaseElement;

// What one dictionary table does differently.
struct ZMMessageDictionaryTableKind
{
    enum class FirstColumn
    {
        CodedValue, // the value in the data coding, editable
        BitLabel,   // "Bit_<number / 2>_On" (odd number) or "..._Off", read-only
        PlainValue  // the value as an integer, read-only
    };
    FirstColumn firstColumn;
    const char* firstTitle; // "Value" or "Bit"
    // The value choice dialog of the category column starts at the category's place in the
    // fixed category order (the other columns then start at 0) instead of at the cell's number.
    bool startFromCategoryOrder;
    // A column choice also announces AboutChanged and Changed before marking the project.
    bool announceColumnChoice;
};

namespace zm_message_dictionary {

enum Column
{
    kValueColumn = 0,
    kCategoryColumn = 1,
    kMessageColumn = 2,
    kSoundColumn = 3,
    kPlaybackColumn = 4,
    kDisabledColumn = 5,
    kColumnCount = 6
};

// The dialogs of the right-click group edits, replaceable by tests. Each returns false when the
// user cancels.
struct GroupEditDialogs
{
    // The name template dialog: result is the entered template.
    bool (*nameTemplate)(QWidget* parent, const QList<QModelIndex>& cells,
                         QAbstractItemModel* model, QString* result) = nullptr;
    // The value choice dialog: chosen position and its text.
    bool (*valueChoice)(QWidget* parent, int start, QList<QPair<QString, bool>>& choices,
                        int* position, QString* text) = nullptr;
    // The integer value dialog: progression (useValue, first, increment) or offset.
    struct IntegerResult
    {
        bool UseValue = true;
        double FirstValue = 0;
        double Increment = 0;
        bool UseOffset = false;
        double Offset = 0;
    };
    bool (*integerValue)(QWidget* parent, bool single, IntegerResult* result) = nullptr;
};
// The dialogs in use; the editors' library installs the real ones.
GroupEditDialogs& Dialogs();

} // namespace zm_message_dictionary

class ZMMessageDictionaryBaseModel : public QAbstractListModel, public IZMGeneralGroupModel
{
    Q_OBJECT

public:
    using IntegerResult = zm_message_dictionary::GroupEditDialogs::IntegerResult;

    ZMMessageDictionaryBaseModel(const ZMMessageDictionaryTableKind& kind,
                                 QList<ZMDictionaryMessageItem>& rows, QObject* parent);
    ~ZMMessageDictionaryBaseModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The cells' texts (DisplayRole); the category column also gives its stored id (EditRole),
    // which may be one the categories file does not list.
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The rows and their replacement (inside a model reset).
    QList<ZMDictionaryMessageItem> getList() const { return m_rRows; }
    void updateDataList(const QList<ZMDictionaryMessageItem>& rows);

    CZMDataCoding DataCoding() const { return m_Coding; }
    void setDataCoding(CZMDataCoding coding) { m_Coding = coding; }

    // The settings key of the table header's layout, shared by the three tables.
    QString GetSaveName() const;
    // Resets the views over the current rows; the row count. element must not be null.
    Zm::int32_t Refresh(ZMCoreBaseElement* element);
    // The group edit of a right click on cells of one column (nothing for a mixed selection).
    void onTableRightClick(QWidget* parent, QList<QModelIndex> cells,
                           QList<QPair<QString, bool>> choices);

    bool isUndo() const { return !m_Undo.empty(); }
    bool isRedo() const { return !m_Redo.empty(); }
    // One step back or forward, then layoutChanged; nothing when there is none.
    void onDoUndo();
    void onDoRedu();
    // The settings' added row: converted into an added-row step.
    void AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo) override;
    void BeginChange() override;
    // Records one step (redo state first); empties the redo side; at most 500 steps a side.
    void AddUndo(const ZMMessageDictionaryUndo& redo, const ZMMessageDictionaryUndo& undo);
    void undo(const ZMMessageDictionaryUndo& record) { apply(record, false); }
    void redo(const ZMMessageDictionaryUndo& record) { apply(record, true); }
    void ClearUndoRedo();
    bool isDeleteEnabled(QList<QModelIndex>&) const { return true; }
    void StopUpdate() { m_bBulkEdit = true; }
    void Update() { m_bBulkEdit = false; }
    Zm::bool_t IsHiddenRow(Zm::int32_t) const { return false; }

    // Group edits over cells of one column; true when a cell was written (one undo step then).
    Zm::bool_t EditNames(const QString& nameTemplate, const QList<QModelIndex>& cells,
                         QAbstractItemModel* model);
    Zm::bool_t EditComments(const QString&, const QList<QModelIndex>&, QAbstractItemModel*)
    {
        return true;
    }
    Zm::bool_t EditRegisterType(const QList<QModelIndex>& rows, const QVariant& value,
                                const QString& text, QAbstractItemModel* model);
    // Plain table only: a progression or an offset over the "Value" cells. rows not empty.
    Zm::bool_t EditInitialValue(const QList<QModelIndex>& rows, const IntegerResult& params,
                                QAbstractItemModel* model);

    // The text of a row field as the undo records keep it, and its reverse; false when the text
    // does not fit the column (a number column given no number), the row then unchanged.
    static QString FieldText(const ZMDictionaryMessageItem& row, int column);
    static bool SetFieldText(ZMDictionaryMessageItem& row, int column, const QString& text);

    // The value as column 0 of the plain table shows it in coding.
    static QString ValueText(int value, CZMDataCoding coding);
    // The value a text of that coding stands for; false when it is none. Hexadecimal and binary
    // texts also take the 32-bit two's complement the column shows for negative values.
    static bool ParseValue(const QString& text, CZMDataCoding coding, int* value);

    // Sets cell of model (this model or a view's proxy of it) from a pasted display text, the
    // category column by the id of every category that shows the text (the last one stays); false
    // when the cell was left as it was. Emits dataChanged for a set cell.
    bool pasteCell(const QModelIndex& cell, const QString& text, QAbstractItemModel* model);

signals:
    // A cell was set (its own signal, besides the item model's three-argument one).
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    // Undo or redo changed the rows.
    void UndoRedoUp();

private:
    using Step = std::pair<ZMMessageDictionaryUndo, ZMMessageDictionaryUndo>; // redo, undo

    bool validRow(const QModelIndex& index) const;
    // The new field text for an edited text, by column; false when refused.
    bool editedFieldText(int column, const QString& text, QString* field) const;
    void announce() const;
    static void markModified();

    void apply(const ZMMessageDictionaryUndo& record, bool isRedo);
    void applyCells(const QList<QModelIndex>& cells, int column, const std::vector<QString>& texts);
    void applyMove(const ZMMessageDictionaryUndo& record, bool isRedo);
    void applyRemoval(const ZMMessageDictionaryUndo& record, bool isRedo);
    void applyAddedRow(const ZMMessageDictionaryUndo& record, bool isRedo);
    void applyPaste(const ZMMessageDictionaryUndo& record);
    void emitOwnAndViews(const QModelIndex& cell);

    std::vector<QString> cellTexts(const QList<QModelIndex>& cells, int column) const;
    bool writeChoice(const QModelIndex& cell, const QVariant& value, const QString& text,
                     QAbstractItemModel* model);
    bool finishGroupEdit(const QList<QModelIndex>& cells, int column, std::vector<QString> before,
                         QAbstractItemModel* model);
    int choiceStart(const QModelIndex& cell) const;

    ZMMessageDictionaryTableKind m_Kind;
    QList<ZMDictionaryMessageItem>& m_rRows;
    CZMDataCoding m_Coding = zmdcDec;
    bool m_bBulkEdit = false;
    std::deque<Step> m_Undo;
    std::deque<Step> m_Redo;
    // Where the history stands when the project is as saved (edits tell it where they begin).
    ZMSavedStateMark m_Saved;
};
