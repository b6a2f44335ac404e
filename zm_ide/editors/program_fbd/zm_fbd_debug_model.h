#pragma once

// The two tables of the FBD debug panel: registers of the program or pins of one block, one row
// each, with the current value in decimal, hexadecimal and binary. A value cell can be edited;
// the typed value is written into the register or pin at once and stays there (the object is then
// hand-set) until the panel releases it. A register row stands for its variable: a variable used
// in several places of the diagram has one row, and a value typed there reaches every use.
//
// A typed value that does not fit the object's data dimension (200 for a SINT, 1FF for a USINT, a
// REAL beyond the largest float) or that does not read as a number is refused: setData answers
// false and the object keeps its value, rather than getting the typed number cut to its width,
// and onValueRefused says why (the row, the reason, the value kept).
//
// Ownership: the model holds borrowed CZMRegister* and CZMEntry* (the diagram's lists own them).
// Thread: GUI thread; the objects' own locks guard their values against the simulation thread.
// Errors: refused values make setData false and are told by onValueRefused; nothing else fails.

#include "zm_common/values/qzm_data.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_registers.h"

#include <QAbstractListModel>
#include <QItemDelegate>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <mutex>
#include <vector>

Q_DECLARE_METATYPE(CZMRegister*)
Q_DECLARE_METATYPE(CZMEntry*)

class ZMProgramFBDEditorDebugModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ZMProgramFBDEditorDebugModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Takes the rows over (rows is left empty).
    void resetModel(QList<QVariant>& rows, bool readOnly);
    // Signals every cell changed, unless refreshes are suspended.
    void resetModel(bool readOnly);
    void resetDisabled(bool disabled);
    bool isResetDisabled() const { return m_resetDisabled; }
    void getDataList(QList<QVariant>& rows);

    // Reads text as a value of the dimension in the coding into value. False, with value
    // unchanged, when the text is no number or lies outside the dimension's range.
    static bool ParseValueText(const QString& text, CZMDataDimension dimension,
                               CZMDataCoding coding, CZMData& value);
    // The registers that share reg's variable, reg first (Reset and the hand-set test go by
    // them all, as a value typed into the variable's row goes to them all).
    static std::vector<CZMRegister*> RegistersOfVariable(CZMRegister* reg);

signals:
    // A typed text was refused: why reads "\"X\": 200 is outside the range 0 to 1; the value
    // stays false."
    void onValueRefused(const QString& why);

private:
    QString refusal(const QModelIndex& index, const QString& text) const;
    QVariant cellText(const QVariant& row, int column) const;
    bool setText(const QVariant& row, const QString& text, int column);

    QList<QVariant> m_dataList;
    std::mutex m_mutex;
    bool m_resetDisabled = false;
    bool m_readOnly = false;
};

class ZMProgramFBDEditorDebugDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    ZMProgramFBDEditorDebugDelegate(QList<QVariant>& rows, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    QList<QVariant>& m_rows;
};
