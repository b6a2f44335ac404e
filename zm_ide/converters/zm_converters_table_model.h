#pragma once

// The table models of the converter pages. Every table is one ZMConvertersTableModel told by its
// shape: the layout of the table text (a constant with the result pair, a value list, value
// ranges or bit masks), the kind of result (a colour, a value of the output dimension, a text)
// and the processing kind it serves. The named model classes of the colour, value and text pages
// are that model with their shape (color/, value/, text/).
//
// The rows live in the tuple's table text (%6) alone: every call reads it afresh and every change
// writes it back at once. Keys, bounds, masks and value results are stored as decimal text and
// shown in the model's coding; text results are stored escaped and shown unescaped. Row
// operations (Add, Delete, Up, Down) announce a model reset; cell edits change the text without
// one (range bounds reset, because an edit can move the other bound too).
//
// Ownership: a child of its page; holds the base widget's tuple by reference, and the view's
// selection model without owning it.
// Thread: GUI thread only.
// Errors: damaged table text shows empty cells and refuses their edits; operations that need the
// selection model, and a reset for another processing kind, are programming errors (asserted).

#include "zm_common/values/zm_converters_helper.h"
#include "zm_ide/converters/zm_converters_interfaces.h"

namespace zm_converters {

enum class Layout
{
    Single, // rows "Const", "IF TRUE", "IF FALSE"; %6 "1=result,0=result"
    Values, // "key=result"
    Ranges, // "minimum-maximum=result"
    Masks   // "value-mask=result"
};

enum class Result
{
    Color,
    Value,
    Text
};

struct Shape
{
    Layout layout;
    Result result;
    ZMProcessing kind;      // the kind a reset rebuilds the tuple for (Single: any of 3 to 8)
    const char* context;    // translation context of the row captions
    bool maskFlagsAsStored; // masks "true"/"false" shown as stored rather than read
    bool maskAllBits;       // Add writes every bit of the width rather than the largest value
    bool maskRealsFromZero; // the REAL/LREAL mask editors start at 0
};

} // namespace zm_converters

class ZMConvertersTableModel : public ZMConvertersCodingModel, public IConvertersBaseModelInterface
{
    Q_OBJECT

public:
    ZMConvertersTableModel(const zm_converters::Shape& shape, paramsTuple_t& tuple, bool reset,
                           QObject* parent);

    const zm_converters::Shape& shape() const { return m_Shape; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetSelectionModel(QItemSelectionModel* selectionModel) override;
    bool isSelected() override;
    ConvertersSelectionInfo GetSelectionInfo() override;
    void Add() override;
    void Delete() override;
    void Up() override;
    void Down() override;

private:
    void resetTuple();
    QList<int> selectedRows() const;
    void moveRows(int step);
    QString showResult(const QString& stored) const;
    QVariant listData(const QModelIndex& index) const;
    QVariant singleData(const QModelIndex& index) const;
    bool setListData(const QModelIndex& index, const QString& text);
    bool setSingleData(const QModelIndex& index, const QString& text);
    void storeRows(const QStringList& rows);

    zm_converters::Shape m_Shape;
    paramsTuple_t& m_Tuple;
    mutable CZMDataDimension m_Output;
    mutable CZMDataDimension m_Input;
    QItemSelectionModel* m_pSelectionModel = nullptr;
    mutable int m_iRowCount = 0;
};

// The one-cell default-result row under the value-list, range and mask tables: %5 as a colour
// text, as a value of the output dimension in the coding, or as an unescaped text.
class ZMConvertersDefaultModel : public ZMConvertersCodingModel
{
    Q_OBJECT

public:
    ZMConvertersDefaultModel(zm_converters::Result result, paramsTuple_t& tuple, QObject* parent);

    zm_converters::Result result() const { return m_Result; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    zm_converters::Result m_Result;
    paramsTuple_t& m_Tuple;
    mutable CZMDataDimension m_Output;
};
