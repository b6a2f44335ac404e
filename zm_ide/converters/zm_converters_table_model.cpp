/*
 * Presents one converter parameter tuple as editable Qt tables. Slots 0 and 1 of the tuple give
 * the output and input dimensions, slot 2 the processing kind, slot 3 the constant, slot 4 the
 * default result and slot 5 the table text. A read splits slot 5 into rows and entries and formats
 * the wanted part; a write rebuilds one entry and joins the rows again. flags() refreshes the
 * cached dimensions that the display uses, and rowCount() the cached count that the selection
 * checks use. Row operations take their rows from the selection model, which must be set first,
 * except for Add().
 */
#include "zm_ide/converters/zm_converters_table_model.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/converters/zm_converters_text_forms.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

#include <algorithm>

using namespace zm_converters;

namespace {

bool ownsKind(const Shape& shape, ZMProcessing kind)
{
    // One Single shape serves a run of kinds, so this test relies on their enumerators staying
    // contiguous and in order.
    if (shape.layout == Layout::Single)
        return kind >= ZMProcessing::ValueEqualsConst && kind <= ZMProcessing::ValueBitANDConst;
    return kind == shape.kind;
}

// The default result becomes the TRUE side; the FALSE side gets opaque red, 0 or nothing. A value
// default of 5 gives "1=5,0=0".
QString singleDefaultPair(Result result, const QString& defaultResult)
{
    switch (result) {
    case Result::Color:
        return QStringLiteral("1=%1,0=#FFFF0000").arg(defaultResult);
    case Result::Value:
        return QStringLiteral("1=%1,0=0").arg(defaultResult);
    case Result::Text:
        break;
    }
    return QStringLiteral("1=%1,0=").arg(defaultResult);
}

bool isFlagText(const QString& text)
{
    // Case is ignored, so "True" counts as a flag as well.
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("false");
}

// The order of two bounds read as decimal numbers (a text that is no number reads as 0). Whole
// numbers compare exactly: through a double, neighbours near the ends of the 64-bit types are
// equal, and a bound typed next to the other one would collapse the range.
int compareBounds(const QString& a, const QString& b)
{
    bool aSigned = false;
    bool bSigned = false;
    // 9007199254740993 and 9007199254740992 differ here, though both become the same double.
    const qlonglong sa = a.toLongLong(&aSigned);
    const qlonglong sb = b.toLongLong(&bSigned);
    if (aSigned && bSigned)
        return sa < sb ? -1 : sa > sb ? 1 : 0;
    // Reached when at least one text does not fit the signed type, for example
    // 18446744073709551615, which only the unsigned parse accepts.
    bool aUnsigned = false;
    bool bUnsigned = false;
    const qulonglong ua = a.toULongLong(&aUnsigned);
    const qulonglong ub = b.toULongLong(&bUnsigned);
    if (aUnsigned && bUnsigned)
        return ua < ub ? -1 : ua > ub ? 1 : 0;
    if (aSigned && sa < 0 && bUnsigned)
        return -1; // a negative number below one beyond the signed range
    if (bSigned && sb < 0 && aUnsigned)
        return 1;
    // What is left includes fractions such as 1.5, where comparing as doubles is good enough.
    const double da = a.toDouble();
    const double db = b.toDouble();
    return da < db ? -1 : da > db ? 1 : 0;
}

} // namespace

ZMConvertersTableModel::ZMConvertersTableModel(const Shape& shape, paramsTuple_t& tuple, bool reset,
                                               QObject* parent)
    : ZMConvertersCodingModel(parent), m_Shape(shape), m_Tuple(tuple), m_Output(std::get<0>(tuple)),
      m_Input(std::get<1>(tuple))
{
    // The reset comes last because it needs the shape and the tuple reference already in place.
    if (reset)
        resetTuple();
}

void ZMConvertersTableModel::resetTuple()
{
    const ZMProcessing kind = std::get<2>(m_Tuple);
    const auto number = static_cast<int>(kind);
    // A kind outside 0 to 10 leaves the tuple untouched, and the return comes before the assertion
    // so that such a kind does not trigger it.
    if (number < 0 || number > 10)
        return;
    ZM_ASSERT(ownsKind(m_Shape, kind));
    const bool single = m_Shape.layout == Layout::Single;
    // A Single page starts again from constant 0 and a fresh result pair; the list layouts keep
    // slot 3 and pass an empty table text. Slot 4 is handed on in both cases.
    const QString constant = single ? QStringLiteral("0") : std::get<3>(m_Tuple);
    const QString table =
        single ? singleDefaultPair(m_Shape.result, std::get<4>(m_Tuple)) : QString();
    m_Tuple = ZMConvertersHelper::EncodeParams(ZMConvertersHelper::GetDefaultParams(
        std::get<0>(m_Tuple), std::get<1>(m_Tuple), kind, constant, std::get<4>(m_Tuple), table));
}

int ZMConvertersTableModel::rowCount(const QModelIndex& /*parent*/) const
{
    if (m_Shape.layout == Layout::Single)
        return 3;
    // The count is kept for GetSelectionInfo(), which compares the last selected row with it.
    m_iRowCount = TableRows(std::get<5>(m_Tuple)).size();
    return m_iRowCount;
}

int ZMConvertersTableModel::columnCount(const QModelIndex& /*parent*/) const
{
    return m_Shape.layout == Layout::Ranges ? 3 : 2;
}

QVariant ZMConvertersTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Indexed by the numeric value of Layout, so these rows must follow the order of that
    // enumeration.
    static const char* const kHeaders[][3] = {{"Parameter", "Value", nullptr},
                                              {"Input", "Output", nullptr},
                                              {"Minimum", "Maximum", "Output"},
                                              {"Mask", "Output", nullptr}};
    const auto* headers = kHeaders[static_cast<int>(m_Shape.layout)];
    // The column check comes first and keeps the index inside the three entries of a row.
    if (section < 0 || section >= columnCount() || headers[section] == nullptr)
        return QVariant();
    return QObject::tr(headers[section]);
}

Qt::ItemFlags ZMConvertersTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    // data() formats with these copies, so a dimension changed in the tuple reaches the display
    // once flags() has run again.
    m_Output = std::get<0>(m_Tuple);
    m_Input = std::get<1>(m_Tuple);
    if (m_Shape.layout == Layout::Single && index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QString ZMConvertersTableModel::showResult(const QString& stored) const
{
    switch (m_Shape.result) {
    case Result::Color:
        return stored;
    case Result::Text:
        return Unescape(stored);
    case Result::Value:
        break;
    }
    // In a mask table a result stored as "true" or "false" is shown as it is, since it is a word
    // and not a number to be put in the coding.
    if (m_Shape.layout == Layout::Masks && isFlagText(stored))
        return stored;
    return ShowValue(stored, m_Output, m_Coding);
}

QVariant ZMConvertersTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= columnCount())
        return QVariant();
    return m_Shape.layout == Layout::Single ? singleData(index) : listData(index);
}

QVariant ZMConvertersTableModel::singleData(const QModelIndex& index) const
{
    static const char* const kCaptions[] = {"Const", "IF TRUE", "IF FALSE"};
    if (index.row() < 0 || index.row() > 2)
        return QVariant();
    if (index.column() == 0)
        return QCoreApplication::translate(m_Shape.context, kCaptions[index.row()]);
    if (index.row() == 0)
        return ShowValue(std::get<3>(m_Tuple), m_Input, m_Coding);
    // Empty parts are kept so that a stray comma changes the count and the text is rejected. With
    // "1=5,0=7", row 1 reads the first part and shows 5, row 2 reads the second and shows 7.
    const QStringList pair = std::get<5>(m_Tuple).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (pair.size() != 2)
        return QString();
    const QStringList parts = pair.at(index.row() - 1).split(QLatin1Char('='));
    if (parts.size() < 2)
        return QString();
    // A further "=" ends the result, as it does for the converter.
    return showResult(parts.at(1));
}

QVariant ZMConvertersTableModel::listData(const QModelIndex& index) const
{
    const QStringList rows = TableRows(std::get<5>(m_Tuple));
    if (index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    QString key;
    QString result;
    if (!SplitEntry(rows.at(index.row()), &key, &result))
        return QVariant();
    // In all three list layouts the result is the last column, so it is handled before the key is
    // taken apart.
    const int last = columnCount() - 1;
    if (index.column() == last)
        return showResult(result);
    if (m_Shape.layout == Layout::Values)
        return ShowValue(key, m_Input, m_Coding);
    QString first;
    QString second;
    if (!SplitBounds(key, &first, &second))
        return QString();
    // The mask is the second half of the key, and the first half has no column. "0-255=7" shows
    // 255 in column 0 and 7 in column 1.
    if (m_Shape.layout == Layout::Masks) {
        if (m_Shape.maskFlagsAsStored && isFlagText(second))
            return second;
        return ShowValue(second, m_Input, m_Coding);
    }
    return ShowValue(index.column() == 0 ? first : second, m_Input, m_Coding);
}

bool ZMConvertersTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags() call also refreshes the cached dimensions. False is returned for a refused edit
    // and for a text that changes nothing.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    return m_Shape.layout == Layout::Single ? setSingleData(index, text) : setListData(index, text);
}

bool ZMConvertersTableModel::setSingleData(const QModelIndex& index, const QString& text)
{
    if (index.row() == 0) {
        if (text == std::get<3>(m_Tuple))
            return false;
        std::get<3>(m_Tuple) = text;
        return true;
    }
    QStringList pair = std::get<5>(m_Tuple).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (pair.size() != 2 || index.row() > 2)
        return false;
    // The prefix is written anew from the row, so only the result comes from the caller: 9 typed
    // in row 2 of "1=5,0=0" gives "1=5,0=9".
    pair[index.row() - 1] = (index.row() == 1 ? QStringLiteral("1=") : QStringLiteral("0=")) + text;
    const QString joined = pair.join(QLatin1Char(','));
    if (joined == std::get<5>(m_Tuple))
        return false;
    std::get<5>(m_Tuple) = joined;
    return true;
}

bool ZMConvertersTableModel::setListData(const QModelIndex& index, const QString& text)
{
    QStringList rows = TableRows(std::get<5>(m_Tuple));
    if (index.row() < 0 || index.row() >= rows.size())
        return false;
    QString key;
    QString result;
    if (!SplitEntry(rows.at(index.row()), &key, &result))
        return false;
    const int column = index.column();
    // A reference into the local list; the tuple changes only when storeRows() joins that list
    // again.
    QString& row = rows[index.row()];
    if (column == columnCount() - 1) {
        if (text == result)
            return false;
        // Both texts go into one arg() call, which replaces in a single pass. With chained calls,
        // a "%2" inside the key would be taken for a placeholder.
        row = QStringLiteral("%1=%2").arg(key, text);
        storeRows(rows);
        return true;
    }
    if (m_Shape.layout == Layout::Values) {
        if (text == key)
            return false;
        row = QStringLiteral("%1=%2").arg(text, result);
        storeRows(rows);
        return true;
    }
    QString first;
    QString second;
    if (!SplitBounds(key, &first, &second))
        return false;
    if (m_Shape.layout == Layout::Masks) {
        if (text == second)
            return false;
        // The hidden first half is carried over unchanged: mask 15 typed into "0-255=7" gives
        // "0-15=7".
        row = QStringLiteral("%1-%2=%3").arg(first, text, result);
        storeRows(rows);
        return true;
    }
    // A bound that crosses the other one collapses the range to the new value.
    if (text == (column == 0 ? first : second))
        return false;
    // For "10-20=5", a minimum of 25 gives "25-25=5", a maximum of 5 gives "5-5=5", and a minimum
    // of 15 gives "15-20=5".
    const bool crosses =
        column == 0 ? compareBounds(text, second) >= 0 : compareBounds(text, first) <= 0;
    if (crosses)
        row = QStringLiteral("%1-%2=%3").arg(text, text, result);
    else if (column == 0)
        row = QStringLiteral("%1-%2=%3").arg(text, second, result);
    else
        row = QStringLiteral("%1-%2=%3").arg(first, text, result);
    beginResetModel();
    storeRows(rows);
    endResetModel();
    return true;
}

void ZMConvertersTableModel::storeRows(const QStringList& rows)
{
    // No signal is sent from here; a caller that changes the number or order of rows must wrap the
    // call in a model reset.
    std::get<5>(m_Tuple) = JoinRows(rows);
}

void ZMConvertersTableModel::SetSelectionModel(QItemSelectionModel* selectionModel)
{
    // For Single the pointer stays null, which is why isSelected() answers before its assertion
    // and the row operations return early.
    if (m_Shape.layout != Layout::Single)
        m_pSelectionModel = selectionModel;
}

bool ZMConvertersTableModel::isSelected()
{
    if (m_Shape.layout == Layout::Single)
        return false;
    ZM_ASSERT(m_pSelectionModel);
    return m_pSelectionModel->hasSelection();
}

QList<int> ZMConvertersTableModel::selectedRows() const
{
    QList<int> rows;
    // This does not check the pointer, so callers must have asserted it, directly or through
    // isSelected(). Only rows selected across all columns are returned. They are sorted because
    // callers rely on the first and last entries and on a processing order.
    for (const QModelIndex& index : m_pSelectionModel->selectedRows(0))
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

ConvertersSelectionInfo ZMConvertersTableModel::GetSelectionInfo()
{
    ConvertersSelectionInfo info;
    if (!isSelected() || m_iRowCount < 1)
        return info;
    const QList<int> rows = selectedRows();
    // Single cells can be selected without any complete row, so hasSelection() alone is not
    // enough.
    if (rows.isEmpty())
        return info;
    info.selected = true;
    info.firstSelected = rows.first() == 0;
    // With rows 0 and 1 of 3 selected, firstSelected is true and lastSelected false: Up() does
    // nothing and Down() moves both.
    info.lastSelected = rows.last() == m_iRowCount - 1;
    return info;
}

void ZMConvertersTableModel::Add()
{
    if (m_Shape.layout == Layout::Single)
        return;
    // New rows go to the end and copy the default result as it stands now; a later change of the
    // default leaves them alone.
    const QString& defaultResult = std::get<4>(m_Tuple);
    QString entry;
    if (m_Shape.layout == Layout::Values) {
        entry = QStringLiteral("0=") + defaultResult;
    } else if (m_Shape.layout == Layout::Ranges) {
        entry = QStringLiteral("0-0=") + defaultResult;
    } else {
        const QString mask = DefaultMask(std::get<1>(m_Tuple), m_Shape.maskAllBits);
        if (mask.isEmpty())
            return; // no bit pattern for this source
        entry = QStringLiteral("0-%1=%2").arg(mask, defaultResult);
    }
    beginResetModel();
    storeRows(TableRows(std::get<5>(m_Tuple)) << entry);
    endResetModel();
}

void ZMConvertersTableModel::Delete()
{
    if (m_Shape.layout == Layout::Single)
        return;
    ZM_ASSERT(m_pSelectionModel);
    // Taken before the reset, because a model reset clears the selection.
    const QList<int> selected = selectedRows();
    if (selected.isEmpty())
        return;
    beginResetModel();
    QStringList rows = TableRows(std::get<5>(m_Tuple));
    // Highest row first, so that the remaining numbers stay valid: for rows 1 and 3, removing 1
    // first would shift row 3 to 2.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        if (*it < rows.size())
            rows.removeAt(*it);
    }
    storeRows(rows);
    endResetModel();
}

void ZMConvertersTableModel::moveRows(int step)
{
    QList<int> selected = selectedRows();
    // The row nearest the target side must move first. With A, B, C, D and B, C selected, moving
    // down swaps C with D, then B with D, giving A, D, B, C. In the other order B would be carried
    // along twice and C left behind.
    if (step > 0)
        std::reverse(selected.begin(), selected.end());
    beginResetModel();
    QStringList rows = TableRows(std::get<5>(m_Tuple));
    QList<int> moved;
    for (const int row : selected) {
        const int target = row + step;
        if (target < 0 || target >= rows.size())
            continue;
        rows.swapItemsAt(row, target);
        moved << target;
    }
    storeRows(rows);
    endResetModel();
    // The reset has dropped the old selection, so the moved rows are selected again at their new
    // places. Repeated Up or Down calls thus keep moving the same rows.
    m_pSelectionModel->clearSelection();
    for (const int row : moved) {
        m_pSelectionModel->select(index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void ZMConvertersTableModel::Up()
{
    if (m_Shape.layout == Layout::Single)
        return;
    const ConvertersSelectionInfo info = GetSelectionInfo();
    // If the selection includes row 0, nothing moves, so a selected block keeps its shape at the
    // edge.
    if (info.selected && !info.firstSelected)
        moveRows(-1);
}

void ZMConvertersTableModel::Down()
{
    if (m_Shape.layout == Layout::Single)
        return;
    const ConvertersSelectionInfo info = GetSelectionInfo();
    if (info.selected && !info.lastSelected)
        moveRows(1);
}

// --- Default-result row.

ZMConvertersDefaultModel::ZMConvertersDefaultModel(Result result, paramsTuple_t& tuple,
                                                   QObject* parent)
    : ZMConvertersCodingModel(parent), m_Result(result), m_Tuple(tuple),
      m_Output(std::get<0>(tuple))
{
}

int ZMConvertersDefaultModel::rowCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

int ZMConvertersDefaultModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

Qt::ItemFlags ZMConvertersDefaultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 0)
        return Qt::NoItemFlags;
    // As in the table model, data() shows the value with the dimension copied here.
    m_Output = std::get<0>(m_Tuple);
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QVariant ZMConvertersDefaultModel::headerData(int section, Qt::Orientation orientation,
                                              int role) const
{
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return QObject::tr("Value");
}

QVariant ZMConvertersDefaultModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() != 0 || index.column() != 0)
        return QVariant();
    const QString& stored = std::get<4>(m_Tuple);
    switch (m_Result) {
    case Result::Color:
        return stored;
    case Result::Text:
        return Unescape(stored);
    case Result::Value:
        break;
    }
    return ShowValue(stored, m_Output, m_Coding);
}

bool ZMConvertersDefaultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() != 0 || index.column() != 0)
        return false;
    const QString text = value.toString();
    // An unchanged text reports false, and the tuple is left alone.
    if (text == std::get<4>(m_Tuple))
        return false;
    std::get<4>(m_Tuple) = text;
    return true;
}
