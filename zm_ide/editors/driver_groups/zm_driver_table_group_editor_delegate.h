#pragma once

// What the three driver group delegates share: in-place cell editors, cell painting and the
// full-text tooltip, each told by a column table (ZMDriverDelegateColumn) that each table gives
// once.
//
// Editors: a line edit for names (a name another row bears is refused with a message, an empty or
// unchanged one writes the old name back) and comments; spin boxes for numbers (coded columns in
// the data coding's base); combo boxes for codes, register types and dictionaries (a choice is
// written at once); the flag editor, which flips the flag at once. A cell whose row keeps it from
// being edited gets no editor, and most such cells are painted grey. An editor closed without a
// change writes nothing.
//
// Painting: selected cells on the highlight colour, hovered ones on "#808000", never a focus
// frame; codes as their names, dictionary ids as the dictionary's path ("None" for -1 and 0),
// flags as a small box with "Yes" or "No"; a cell's size hint is as wide as what it shows, so that
// columns sized to their contents show it whole. The dictionary paths are looked up once per turn
// of the event loop, so a paint pass over many rows walks the project once.
//
// Ownership: made without a parent with its model by the element factory; the group element holds
// it. Thread: GUI thread only. Errors: a dictionary column while the editing context has no
// "objects" or "sources_destinations" element is a programming error (asserted).

#include "core/base/izm_general_group_model.h"

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

#include <vector>

class ZMComboBox;
namespace zm_settings {
class FieldRow;
}
class ZMDriverTableGroupModel;

struct ZMDriverDelegateColumn
{
    enum class Editor
    {
        None,
        Name,       // line edit, unique-name rule
        Text,       // line edit
        Choice,     // combo box of fixed entries (names), written as the entry's index
        Words,      // combo box of fixed words, written as the text
        Coded,      // spin box in the data coding's base
        Whole,      // spin box, decimal
        Real,       // double spin box
        Dictionary, // combo box of dictionaries, written as the element id
        Flag        // the flag editor
    };
    enum class Paint
    {
        Text,
        List,       // the names of the codes
        Dictionary, // the dictionary's path
        Check,
        Value // the text, drawn like a list cell
    };

    Editor editor;
    Paint paint;
    QStringList names = {}; // codes' names (translated at use) or the fixed words
    double minimum = 0;
    double maximum = 0;
    int decimals = 2;
    QList<int> dictionaryTypes = {};
    // Whether the cell offers an editor; null: always.
    bool (*editable)(const QModelIndex& index) = nullptr;
    // Painted grey while not editable.
    bool greyed = true;
    // The tooltip shows the names of codes or dictionaries instead of the number.
    bool namedTooltip = false;
    // The spin box widens to show a stored number past the column's offer that the settings
    // keep (one the element's page takes), rather than the end of the offer.
    bool widensToStored = false;
};

class ZMDriverTableGroupDelegate : public QStyledItemDelegate, public IZMDataCoding
{
    Q_OBJECT

public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    CZMDataCoding DataCoding() const override { return m_Coding; }
    void setDataCoding(CZMDataCoding coding) override { m_Coding = coding; }

    // The text the cell's tooltip shows (before the width test).
    QString TooltipText(const QModelIndex& index) const;
    // The path of the dictionary with id in the project of cell's row, "None" for -1 and 0, empty
    // when there is none.
    QString DictionaryName(const QModelIndex& cell, qint64 id) const;

protected:
    ZMDriverTableGroupDelegate(std::vector<ZMDriverDelegateColumn> columns, QObject* parent);

    // Hooks of one table: after a written register type (Modbus: the input kinds make the row
    // an input).
    virtual void afterWrite(QAbstractItemModel*, const QModelIndex&) const {}
    // A table's last touch to an editor it makes.
    virtual void prepareEditor(QWidget*, const QModelIndex&) const {}

private:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
    const ZMDriverDelegateColumn* column(const QModelIndex& index) const;
    bool isEditable(const ZMDriverDelegateColumn& c, const QModelIndex& index) const;
    QString codeName(const ZMDriverDelegateColumn& c, int code) const;
    // What a cell painted here shows: a code's name, a dictionary's path, "Yes" or "No".
    QString shownText(const ZMDriverDelegateColumn& c, const QModelIndex& index) const;
    const QHash<qint32, QString>& dictionaryPaths(const QModelIndex& cell) const;
    void fillDictionaries(ZMComboBox* box, const QModelIndex& cell, const QList<int>& types) const;
    void writeName(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;
    // Whether box's number is refused; told when it is.
    template <class Box>
    bool refused(Box* box, QAbstractItemModel* model, const QModelIndex& index) const;

    // The gap before and after a text painted here.
    static constexpr int kTextIndent = 2;
    std::vector<ZMDriverDelegateColumn> m_Columns;
    CZMDataCoding m_Coding = zmdcDec;
    int m_iTipColumn = -1;
    int m_iTipRow = -1;
    mutable QHash<qint32, QString> m_hPaths;
    mutable bool m_bPathsValid = false;
};

// What the column tables share: the names of directions, formats and write modes, and the
// test of a row's cell by column.
namespace zm_driver_delegates {

QStringList DirectionNames();
QStringList FormatNames();
QStringList ExecuteNames();
QVariant Cell(const QModelIndex& index, int column);
// A spin box column offering the values the numeric settings row keeps.
ZMDriverDelegateColumn RowRanged(ZMDriverDelegateColumn::Editor editor,
                                 const zm_settings::FieldRow* row);

} // namespace zm_driver_delegates
