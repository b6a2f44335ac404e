#pragma once

// The cell delegates of the converter tables. One ZMConvertersTableDelegate serves every table
// and the default-result rows, told by the model shape which cells hold a source value (of the
// input dimension) and which a result (a colour, a value of the output dimension, a text):
//
// - source and value cells: a line edit for BIT and the integer dimensions (typed in the coding,
//   with the validator of a hexadecimal or binary one, stored as decimal text; a decimal text is
//   judged by the cell's type alone, beyond 32 bits too), the flag editor for BOOL
//   (opening the cell flips it), the spin boxes for REAL and LREAL ("g" with 6 digits); no
//   editor for the kinds without numeric form;
// - colour cells: the colour editor, its palette opened at once; painted as a swatch;
// - text cells: the long-text editor; stored escaped, shown unescaped.
//
// Commits that would store a wrong value are refused, and the refusal is told: an empty typed
// number (it stands for no value at all), a number a text page's source dimension cannot hold,
// and an output text with "=", which the table text cannot carry.
//
// Ownership: a child of its page; editors belong to the view. Thread: GUI thread only.

#include "zm_common/values/zm_converters_helper.h"
#include "zm_ide/converters/zm_converters_interfaces.h"
#include "zm_ide/converters/zm_converters_table_model.h"

class QLineEdit;

class ZMConvertersTableDelegate : public ZMConvertersCodingDelegate
{
    Q_OBJECT

public:
    enum class Cell
    {
        None,
        Source,
        Result
    };

    // A table delegate for the model of the same shape.
    ZMConvertersTableDelegate(const zm_converters::Shape& shape, paramsTuple_t& tuple,
                              QObject* parent);
    // The delegate of a default-result row (row 0, column 0, a result).
    ZMConvertersTableDelegate(zm_converters::Result result, paramsTuple_t& tuple, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    Cell CellOf(const QModelIndex& index) const;

private:
    QWidget* createNumberEditor(QWidget* parent, CZMDataDimension dimension, bool fromZero) const;
    CZMDataDimension dimensionOf(Cell cell) const;
    // The decimal text of the number typed into line, a source or value cell's editor; false,
    // with the refusal told, when it is refused.
    bool storedNumber(const QLineEdit* line, Cell cell, const QModelIndex& index,
                      QString* stored) const;
    void paintFlag(QPainter* painter, const QStyleOptionViewItem& option,
                   const QString& text) const;
    void paintText(QPainter* painter, const QStyleOptionViewItem& option,
                   const QString& text) const;

    zm_converters::Shape m_Shape;
    bool m_bDefaultRow;
    paramsTuple_t& m_Tuple;
    mutable CZMDataDimension m_Output;
    mutable CZMDataDimension m_Input;
};
