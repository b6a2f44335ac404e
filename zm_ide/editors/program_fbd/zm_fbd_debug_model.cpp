/*
 * Lists the registers and pins of a function block program with their live values and lets the
 * user set them by hand. A row is a QVariant holding a pointer to a register or a pin, which
 * objectOf() unpacks into a RowObject for display, flags and editing. An edit goes from the
 * delegate's cell editor to setData(), which parses the text in the column's number base and
 * writes it, or emits onValueRefused with the reason. Opening a cell editor suspends the periodic
 * kind of refresh, and destroyEditor() resumes it.
 */
#include "zm_ide/editors/program_fbd/zm_fbd_debug_model.h"

#include "zm_ide/editor_base/zm_value_validators.h"
#include "zm_ide/fbd/simulation/zm_fbd_value_text.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QColor>
#include <QFont>

namespace {

// headerData(), cellText(), flags() and codingOf() use fixed column numbers: 0 title, 1 dimension,
// 2 decimal, 3 hexadecimal and 4 binary. A new or moved column has to be changed in all of them.
constexpr int kColumns = 5;

// The object behind a row, with its stored record's shape.
struct RowObject
{
    // At most one of reg and pin is set. Both stay null for a row of another type or one holding a
    // null pointer, and valid() is then false.
    CZMRegister* reg = nullptr;
    CZMEntry* pin = nullptr;
    CZMDataType type = zmdtValue;
    CZMDataDimension dimension = dtBIT;
    CZMLinkType link = CZMLinkType::NoLink;
    // Filled from a register's settings only; for a pin it stays false.
    bool storedOff = false;
    std::string title;
    Zm::uint32_t arrayLength = 0;

    bool valid() const { return reg || pin; }
    // A register counts as off when either its stored settings or its present state says so. A pin
    // is asked directly, and a row without an object is not off.
    bool isOff() const { return reg ? storedOff || reg->IsOff() : pin && pin->IsOff(); }
    bool isHandSet() const { return reg ? reg->IsDebugMode() : pin && pin->IsDebugMode(); }
};

// The variant stores the pointer itself, so constData() is the address of that pointer and is read
// through one more level. The type check must come first, as the static_cast verifies nothing.
RowObject objectOf(const QVariant& row)
{
    RowObject o;
    if (row.userType() == qMetaTypeId<CZMRegister*>()) {
        o.reg = *static_cast<CZMRegister* const*>(row.constData());
        if (!o.reg)
            return o;
        Zm::CZMRegisterSettings r;
        o.reg->GetRegisterSettings(r);
        o.type = r.RegisterConstant.type;
        o.dimension = r.RegisterConstant.dimension;
        o.link = r.RegisterLinkType;
        o.storedOff = r.isOff();
        o.title = r.title;
        o.arrayLength = r.RegisterConstant.count;
    } else if (row.userType() == qMetaTypeId<CZMEntry*>()) {
        o.pin = *static_cast<CZMEntry* const*>(row.constData());
        if (!o.pin)
            return o;
        Zm::CZMEntrySettings r;
        o.pin->GetEntrySettings(r);
        o.type = r.value.type;
        o.dimension = r.value.dimension;
        o.link = r.EntryLinkType;
        o.title = r.title;
        o.arrayLength = r.value.count;
    }
    return o;
}

// Without a register or pin the result is a default-built CZMData.
CZMData liveValue(const RowObject& o)
{
    CZMData v;
    if (o.reg)
        o.reg->GetSafeRegisterData(v);
    else if (o.pin)
        o.pin->GetSafeEntryData(v);
    return v;
}

QString dimensionText(const RowObject& o)
{
    const CZMData v = liveValue(o);
    // The kind comes from the live value, but the array length comes from the stored record: a
    // length of 16 gives "USINT[16]".
    switch (v.type) {
    case zmdtDimension:
        return QObject::tr("DIMENSION");
    case zmdtArray:
        return QStringLiteral("%1[%2]").arg(QStringLiteral("USINT")).arg(o.arrayLength);
    case zmdtString:
        return QObject::tr("STRING");
    default:
        return QString::fromStdString(GetDimensionStr(v.type, v.dimension));
    }
}

// Every column other than 3 and 4 is treated as decimal.
CZMDataCoding codingOf(int column)
{
    return column == 3 ? zmdcHex : column == 4 ? zmdcBin : zmdcDec;
}

// A value set for a variable's register is the variable's value: every register of that variable
// of the same shape takes it, as every use of the variable reads it at run time.
bool setRegisterValue(const RowObject& o, const CZMData& value)
{
    bool written = false;
    for (CZMRegister* reg : ZMProgramFBDEditorDebugModel::RegistersOfVariable(o.reg)) {
        // The edited register itself is tried without these checks. Other registers of the
        // variable are skipped if their type or dimension differs or if they are off, since the
        // value was parsed for the edited one's shape.
        if (reg != o.reg && (reg->GetRegisterDataType() != o.type ||
                             reg->GetRegisterDimension() != o.dimension || reg->IsOff()))
            continue;
        // The write stands to the left of the "||" so that it runs for each register; with written
        // first, the loop would stop writing after the first success. The result is true when at
        // least one register took the value.
        written = reg->SetDebugDataDirectToRegister(&value, o.type, o.dimension) == 0 || written;
    }
    return written;
}

} // namespace

ZMProgramFBDEditorDebugModel::ZMProgramFBDEditorDebugModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ZMProgramFBDEditorDebugModel::rowCount(const QModelIndex&) const
{
    return m_dataList.size();
}

int ZMProgramFBDEditorDebugModel::columnCount(const QModelIndex&) const
{
    return kColumns;
}

QVariant ZMProgramFBDEditorDebugModel::headerData(int section, Qt::Orientation orientation,
                                                  int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QObject::tr("Title");
    case 1:
        return QObject::tr("Dimension");
    case 2:
        return QObject::tr("DEC");
    case 3:
        return QObject::tr("HEX");
    case 4:
        return QObject::tr("BIN");
    default:
        return {};
    }
}

Qt::ItemFlags ZMProgramFBDEditorDebugModel::flags(const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return Qt::ItemIsEnabled;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Title and dimension can be selected but not edited.
    if (index.column() < 2 || index.row() >= m_dataList.size())
        return base;
    const RowObject o = objectOf(m_dataList.at(index.row()));
    // The conditions that bar editing here, read-only or off, are also the ones data() draws in
    // grey italics.
    if (!o.valid() || m_readOnly || o.isOff())
        return base;
    // Registers are editable only as scalars, pins also as dimensions and strings. The comparison
    // relies on the enum's order, with the editable types not above zmdtString.
    const bool editable = o.reg ? o.type == zmdtValue : o.type <= zmdtString;
    return editable ? base | Qt::ItemIsEditable : base;
}

QVariant ZMProgramFBDEditorDebugModel::cellText(const QVariant& row, int column) const
{
    const RowObject o = objectOf(row);
    if (!o.valid())
        return {};
    switch (column) {
    case 0:
        // A global variable's title starts with its number, padded to four digits: number 12 with
        // the title "Speed" reads "0012 - Speed".
        if (o.reg && o.reg->IsGlobVar()) {
            ZMDataParams params;
            o.reg->GetRegisterParams(&params);
            return QStringLiteral("%1 - %2")
                .arg(params.w[0], 4, 10, QLatin1Char('0'))
                .arg(QString::fromStdString(o.title));
        }
        return QString::fromStdString(o.title);
    case 1:
        return dimensionText(o);
    case 2:
    case 3:
    case 4: {
        const CZMDataCoding coding = codingOf(column);
        return QString::fromStdString(o.reg ? o.reg->GetRegisterDataAsStr(coding, true, false)
                                            : o.pin->GetEntryDataAsStr(coding, true));
    }
    default:
        return {};
    }
}

QVariant ZMProgramFBDEditorDebugModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= m_dataList.size())
        return {};
    const QVariant& row = m_dataList.at(index.row());
    // Display text is answered first because cellText() unpacks the row itself.
    if (role == Qt::DisplayRole)
        return cellText(row, index.column());
    const RowObject o = objectOf(row);
    if (!o.valid())
        return {};
    const bool dim = m_readOnly || o.isOff();
    switch (role) {
    case Qt::FontRole:
        if (dim) {
            QFont font = QApplication::font();
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        // The hand-set background also appears on a row that is off or read-only.
        return o.isHandSet() ? QVariant(QColor(Qt::darkYellow)) : QVariant();
    case Qt::ForegroundRole:
        // Grey is tested before white, so a hand-set row that is also off shows grey text on dark
        // yellow.
        if (dim)
            return QColor(Qt::gray);
        return o.isHandSet() ? QVariant(QColor(Qt::white)) : QVariant();
    default:
        return {};
    }
}

bool ZMProgramFBDEditorDebugModel::ParseValueText(const QString& text, CZMDataDimension dimension,
                                                  CZMDataCoding coding, CZMData& value)
{
    return zm_fbd_simulation::ParseValueText(text, dimension, coding, value);
}

// A null register gives an empty list, and one without a parent list stands alone, so
// setRegisterValue() can loop over the result in each case.
std::vector<CZMRegister*> ZMProgramFBDEditorDebugModel::RegistersOfVariable(CZMRegister* reg)
{
    if (!reg)
        return {};
    CZMRegistersList* list = reg->GetParentList();
    return list ? list->SameVariable(reg) : std::vector<CZMRegister*>{reg};
}

// Works in two halves: a register needs non-empty text and a scalar type, while a pin may also
// take a dimension or a string. False means that nothing was written, and setData() then reports
// the refusal.
bool ZMProgramFBDEditorDebugModel::setText(const QVariant& row, const QString& text, int column)
{
    const RowObject o = objectOf(row);
    if (o.reg) {
        if (text.isEmpty() || o.type != zmdtValue)
            return false;
        CZMData value;
        // Only these three link kinds accept a value. A constant starts from its stored constant,
        // the other two from the live data, and any other link is refused before the text is
        // parsed.
        if (o.link == CZMLinkType::Constant)
            o.reg->GetSafeRegisterConstant(value);
        else if (o.link == CZMLinkType::GlobalVariable || o.link == CZMLinkType::RWDriver)
            o.reg->GetSafeRegisterData(value);
        else
            return false;
        if (!ParseValueText(text, o.dimension, codingOf(column), value))
            return false;
        return setRegisterValue(o, value);
    }
    // Empty text is allowed for a string pin alone, where it is a value like any other.
    if (!o.pin || (text.isEmpty() && o.type != zmdtString))
        return false;
    CZMData value;
    if (o.link == CZMLinkType::Constant)
        o.pin->GetSafeEntryConstant(value);
    else
        o.pin->GetSafeEntryData(value);
    CZMDataDimension dimension = o.dimension;
    switch (o.type) {
    case zmdtValue:
        if (!ParseValueText(text, o.dimension, codingOf(column), value))
            return false;
        break;
    case zmdtDimension:
        if (!value.init_from_string(text.toStdString(), zmdtDimension, o.dimension, zmdcDec))
            return false;
        // Here the text itself names a dimension, so the one obtained from parsing is written
        // instead of the dimension stored with the pin.
        dimension = value.dimension;
        break;
    case zmdtString:
        if (!value.init_from_string(text.toStdString(), zmdtString, o.dimension, zmdcDec))
            return false;
        break;
    default:
        return false; // byte arrays are not edited as text
    }
    return o.pin->SetDebugDataDirectToEntry(&value, o.type, dimension) == 0;
}

bool ZMProgramFBDEditorDebugModel::setData(const QModelIndex& index, const QVariant& value,
                                           int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_dataList.size())
        return false;
    const QVariant& row = m_dataList.at(index.row());
    // A ready CZMData skips the text parsing, and its failure is only returned, without an
    // onValueRefused message.
    if (value.userType() == qMetaTypeId<CZMData>()) {
        const RowObject o = objectOf(row);
        const CZMData copy = value.value<CZMData>();
        if (o.reg)
            return setRegisterValue(o, copy);
        if (o.pin)
            return o.pin->SetDebugDataDirectToEntry(&copy, o.type, o.dimension) == 0;
        return false;
    }
    if (!value.canConvert<QString>())
        return false;
    if (setText(row, value.toString(), index.column()))
        return true;
    // Emitted after the failed attempt, so the message can quote the value the cell still shows.
    emit onValueRefused(refusal(index, value.toString()));
    return false;
}

QString ZMProgramFBDEditorDebugModel::refusal(const QModelIndex& index, const QString& text) const
{
    const RowObject o = objectOf(m_dataList.at(index.row()));
    QString why;
    // Only scalars have a specific reason; other types, and scalars for which none is found, get
    // the general wording below.
    if (o.type == zmdtValue)
        why = zm_fbd_simulation::ValueTextRefusal(text, o.dimension, codingOf(index.column()));
    if (why.isEmpty())
        why = tr("%1 cannot be set here").arg(text.trimmed());
    // For a row "Speed" showing 10, a refused "abc" with no specific reason reads: "Speed": abc
    // cannot be set here; the value stays 10. The three texts are filled in by one arg() call, so
    // a "%1" typed by the user is not replaced.
    return tr("\"%1\": %2; the value stays %3.")
        .arg(data(index.sibling(index.row(), 0)).toString(), why, data(index).toString());
}

// Takes over the caller's rows by swapping and leaves the caller's list empty. The swap lies
// between beginResetModel() and endResetModel(), so views drop their old indexes.
void ZMProgramFBDEditorDebugModel::resetModel(QList<QVariant>& rows, bool readOnly)
{
    std::lock_guard guard(m_mutex);
    m_readOnly = readOnly;
    beginResetModel();
    m_dataList.swap(rows);
    rows.clear();
    endResetModel();
}

// Refreshes the shown values without changing the rows. While a cell editor is open the call is
// dropped entirely, with readOnly not stored either, because dataChanged would make the view load
// the live value over the text being typed.
void ZMProgramFBDEditorDebugModel::resetModel(bool readOnly)
{
    if (m_resetDisabled)
        return;
    std::lock_guard guard(m_mutex);
    m_readOnly = readOnly;
    // An empty list has no last row to build the changed range from.
    if (m_dataList.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(m_dataList.size() - 1, kColumns - 1), {Qt::DisplayRole});
}

void ZMProgramFBDEditorDebugModel::resetDisabled(bool disabled)
{
    m_resetDisabled = disabled;
}

// The copy is cheap, as QList shares its data until one side changes it; a list that already
// shares the data is left alone. The copied rows still point to the same registers and pins.
void ZMProgramFBDEditorDebugModel::getDataList(QList<QVariant>& rows)
{
    std::lock_guard guard(m_mutex);
    if (!rows.isSharedWith(m_dataList))
        rows = m_dataList;
}

// --- The delegate.

ZMProgramFBDEditorDebugDelegate::ZMProgramFBDEditorDebugDelegate(QList<QVariant>& rows,
                                                                 QObject* parent)
    : QItemDelegate(parent), m_rows(rows)
{
}

namespace {

// QModelIndex gives its model as const, but the delegate has to switch refreshing on and off. The
// result is null for an invalid index or one of another model class.
ZMProgramFBDEditorDebugModel* debugModel(const QModelIndex& index)
{
    return qobject_cast<ZMProgramFBDEditorDebugModel*>(
        const_cast<QAbstractItemModel*>(index.model()));
}

// The validator is a child of the field and is deleted with it. A null make gives a field without
// a validator, as used for strings.
ZMLineEdit* lineEdit(QWidget* parent, QValidator* (*make)(QObject*))
{
    auto* edit = new ZMLineEdit(parent);
    if (make)
        edit->setValidator(make(edit));
    return edit;
}

// Gives each validator class a plain function of the one signature that lineEdit() takes.
template <class V> QValidator* makeValidator(QObject* parent)
{
    return new V(parent);
}

ZMComboBox* comboBox(QWidget* parent, const QStringList& items)
{
    auto* box = new ZMComboBox(parent);
    box->addItems(items);
    return box;
}

// The editor of a scalar cell, or null where none is offered.
QWidget* scalarEditor(QWidget* parent, CZMDataDimension dimension, int column)
{
    switch (dimension) {
    // A BIT is typed in binary digits in each value column, and BOOL, REAL and LREAL likewise
    // ignore the column.
    case dtBIT:
        return lineEdit(parent, makeValidator<ZMBinValidator>);
    case dtBOOL:
        return comboBox(parent, {QStringLiteral("false"), QStringLiteral("true")});
    case dtSINT:
    case dtINT:
    case dtDINT:
    case dtUSINT:
    case dtUINT:
    case dtUDINT: {
        // The sign matters only in the decimal column: dtINT gets the integer validator in column
        // 2, the hexadecimal one in column 3 and the binary one in column 4.
        const bool isSigned = dimension == dtSINT || dimension == dtINT || dimension == dtDINT;
        if (column == 3)
            return lineEdit(parent, makeValidator<ZMHexValidator>);
        if (column == 4)
            return lineEdit(parent, makeValidator<ZMBinValidator>);
        return lineEdit(parent,
                        isSigned ? makeValidator<ZMIntValidator> : makeValidator<ZMUIntValidator>);
    }
    case dtREAL:
    case dtLREAL:
        return lineEdit(parent, makeValidator<ZMDoubleValidator>);
    default:
        return nullptr;
    }
}

} // namespace

// Returning null tells the view that the cell has no editor. The row is looked up in a copy taken
// under the model's lock and checked against that copy's size.
QWidget* ZMProgramFBDEditorDebugDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                       const QModelIndex& index) const
{
    ZMProgramFBDEditorDebugModel* model = debugModel(index);
    if (!model || index.row() < 0)
        return nullptr;
    QList<QVariant> rows;
    model->getDataList(rows);
    if (index.row() >= rows.size())
        return nullptr;
    const RowObject o = objectOf(rows.at(index.row()));
    if (!o.valid() || o.type > zmdtString)
        return nullptr;
    QWidget* editor = nullptr;
    switch (o.type) {
    case zmdtValue:
        editor = scalarEditor(parent, o.dimension, index.column());
        break;
    case zmdtDimension:
        editor = comboBox(parent, {"BIT", "BOOL", "SINT", "USINT", "INT", "UINT", "DINT", "UDINT",
                                   "REAL", "LREAL"});
        break;
    case zmdtString:
        editor = lineEdit(parent, nullptr);
        break;
    default:
        break;
    }
    if (!editor)
        return nullptr;
    if (auto* edit = qobject_cast<ZMLineEdit*>(editor)) {
        // The type travels with the field, so setModelData() can tell a string from other values
        // without asking the model.
        edit->m_Data = int(o.type);
    } else if (auto* box = qobject_cast<ZMComboBox*>(editor)) {
        box->m_Data = int(o.type);
        // The list opens by itself, so the Return or click that chooses an entry goes to the
        // list, not to the editor: the choice itself sets the value and ends the edit (on the
        // next turn, and not at all when the editor is gone by then).
        connect(
            box, QOverload<int>::of(&QComboBox::activated), box,
            [self = const_cast<ZMProgramFBDEditorDebugDelegate*>(this), box](int) {
                // Committing must come before closing: the view answers commitData by calling
                // setModelData() on this box, and closeEditor makes it dispose of the box.
                emit self->commitData(box);
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            },
            Qt::QueuedConnection);
    }
    // Reached only when an editor really exists. The null returns above leave refreshing on, since
    // no destroyEditor() call would follow to restore it.
    model->resetDisabled(true);
    return editor;
}

// Loads the text the cell displays, thus in the column's own number base. A box selects the entry
// equal to that text.
void ZMProgramFBDEditorDebugDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* edit = qobject_cast<ZMLineEdit*>(editor))
        edit->setText(text);
    else if (auto* box = qobject_cast<ZMComboBox*>(editor))
        box->setCurrentText(text);
}

void ZMProgramFBDEditorDebugDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                   const QModelIndex& index) const
{
    if (!index.isValid() || !model || !editor)
        return;
    if (auto* edit = qobject_cast<ZMLineEdit*>(editor)) {
        const QString text = edit->text();
        // Leaving a field blank cancels the edit without a refusal message, except for a string,
        // where blank text is passed on and can clear the value.
        if (edit->m_Data.toInt() != zmdtString && text.trimmed().isEmpty())
            return;
        model->setData(index, text, Qt::EditRole);
    } else if (auto* box = qobject_cast<ZMComboBox*>(editor)) {
        const QString text = box->currentText();
        if (!text.trimmed().isEmpty())
            model->setData(index, text, Qt::EditRole);
    }
}

// Undoes the resetDisabled(true) of createEditor(), so that refreshes of the live values reach the
// view again.
void ZMProgramFBDEditorDebugDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (index.isValid())
        if (ZMProgramFBDEditorDebugModel* model = debugModel(index))
            model->resetDisabled(false);
    QItemDelegate::destroyEditor(editor, index);
}
