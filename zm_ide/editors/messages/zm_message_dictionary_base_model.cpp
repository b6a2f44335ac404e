/*
 * Presents the dictionary rows, held by reference, as a table and keeps the history of edits to
 * them. An edit is first brought into a storage text that does not depend on the display coding,
 * then written to the row, announced, and recorded as a pair of redo and undo records. Undo and
 * redo move such pairs between two stacks. Each change is framed by Begin and Made calls on
 * m_Saved, with Begin coming before the rows are altered. The records carry no type tag: their
 * kind is worked out from the fields that are filled.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_driver_undo.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>

using namespace zm_message_dictionary;

namespace {

// Settings key of the header layout that the editor widget saves and restores; with another text,
// layouts stored so far would no longer be found.
constexpr char kSaveName[] = "MessageDictionaryModel_1";
constexpr std::size_t kUndoLimit = 500;
// Storage texts of the Disabled column, written by FieldText and compared exactly by SetFieldText.
// They are not translated, so records do not depend on the language.
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";

QString Tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Indexed by column, so the order has to follow the column constants. headerData takes the first
// title from m_Kind instead of from this table.
const char* const kTitles[kColumnCount] = {"Value",      "Category", "Message",
                                           "Sound file", "Playback", "Disabled"};

QString CategoryText(const QString& id)
{
    auto* categories = ZMCoreCategoriesContainer::instance();
    return categories->GetTranslate(categories->GetValidId(id));
}

// Leaves *value as it was when the text is empty, not a number or beyond the int range, so a bad
// entry can't damage a row.
bool ReadDecimal(const QString& text, int* value)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (ok)
        *value = number;
    return ok;
}

} // namespace

namespace zm_message_dictionary {

// One instance for the whole program, created on the first call. It is returned by reference, so a
// change made through it is seen by later callers.
GroupEditDialogs& Dialogs()
{
    static GroupEditDialogs dialogs;
    return dialogs;
}

} // namespace zm_message_dictionary

namespace {

// Both escapes contain "#", so a "#" in a cell text needs an escape of its own to be told apart
// from them.
const QLatin1String kCommaEscape("#comma#");
const QLatin1String kHashEscape("#hash#");

} // namespace

// Packs cell texts into one comma-separated string that SplitCellTexts can take apart: "a,b" and
// "#1" become "a#comma#b,#hash#1".
QString ZMMessageDictionaryUndo::JoinCellTexts(const QStringList& texts)
{
    QStringList escaped;
    escaped.reserve(texts.size());
    for (QString text : texts) {
        // "#" has to be replaced before the comma. The other way round, the "#" signs of a fresh
        // "#comma#" would be escaped too.
        text.replace(QLatin1Char('#'), kHashEscape);
        text.replace(QLatin1Char(','), kCommaEscape);
        escaped.append(text);
    }
    return escaped.join(QLatin1Char(','));
}

// One pass from the left, so an escape's own characters are never read as the start of another.
QStringList ZMMessageDictionaryUndo::SplitCellTexts(const QString& joined)
{
    QStringList texts;
    // Empty parts are kept so that an empty cell holds its place and the cells after it do not
    // shift.
    for (const QString& field : joined.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        QString text;
        text.reserve(field.size());
        for (int i = 0; i < field.size();) {
            // A cell that really contains "#comma#" is stored as "#hash#comma#hash#". Reading from
            // the left gives "#", then "comma", then "#", whereas a plain search for "#comma#"
            // would find a false match in the middle.
            if (field.midRef(i).startsWith(kCommaEscape)) {
                text.append(QLatin1Char(','));
                i += kCommaEscape.size();
            } else if (field.midRef(i).startsWith(kHashEscape)) {
                text.append(QLatin1Char('#'));
                i += kHashEscape.size();
            } else {
                // A "#" that starts neither escape is copied as it stands.
                text.append(field.at(i++));
            }
        }
        texts.append(text);
    }
    return texts;
}

// Tests the fields in a fixed order and takes the first match, so a record that fills several of
// them is classed by the earliest test. A new kind of record has to be placed with that in mind.
ZMMessageDictionaryUndo::Kind ZMMessageDictionaryUndo::kind() const
{
    // A paste always records the table's size; its text is empty for an empty table.
    if (!m_sTable.isEmpty() || m_iTableColumns > 0)
        return Kind::Paste;
    if (m_sAction == QLatin1String(kDeleteRow))
        return Kind::AddedRow;
    if (!m_vValues.empty())
        return Kind::RemovedRows;
    if (!m_lstCells.isEmpty())
        return Kind::ColumnCells;
    if (!m_lstRows.isEmpty())
        return Kind::MovedRows;
    // What remains is a single cell, as recorded by setData with just a row, a column and a text.
    return Kind::OneCell;
}

// Keeps a reference to the caller's list and not a copy, so the list has to outlive the model, and
// edits made here show up in it directly.
ZMMessageDictionaryBaseModel::ZMMessageDictionaryBaseModel(const ZMMessageDictionaryTableKind& kind,
                                                           QList<ZMDictionaryMessageItem>& rows,
                                                           QObject* parent)
    : QAbstractListModel(parent), m_Kind(kind), m_rRows(rows)
{
}

ZMMessageDictionaryBaseModel::~ZMMessageDictionaryBaseModel()
{
    ClearUndoRedo();
}

int ZMMessageDictionaryBaseModel::rowCount(const QModelIndex&) const
{
    return m_rRows.size();
}

int ZMMessageDictionaryBaseModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant ZMMessageDictionaryBaseModel::headerData(int section, Qt::Orientation orientation,
                                                  int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return QVariant();
    return Tr(section == kValueColumn ? m_Kind.firstTitle : kTitles[section]);
}

// The first column can be edited only when it shows coded values; bit labels and plain values are
// fixed. editedFieldText applies the same rule, so a direct setData call is refused as well.
Qt::ItemFlags ZMMessageDictionaryBaseModel::flags(const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == kValueColumn &&
        m_Kind.firstColumn != ZMMessageDictionaryTableKind::FirstColumn::CodedValue)
        return shown;
    return shown | Qt::ItemIsEditable;
}

// Also checks the row against the current list, since an index kept from before rows were removed
// can point past the end. The column has no upper check here; the switches on it have a default
// branch.
bool ZMMessageDictionaryBaseModel::validRow(const QModelIndex& index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.model() && index.row() < m_rRows.size();
}

QVariant ZMMessageDictionaryBaseModel::data(const QModelIndex& index, int role) const
{
    if (!validRow(index))
        return QVariant();
    const ZMDictionaryMessageItem& row = m_rRows.at(index.row());
    // For the category, an editor gets the stored id while the table shows the translated name.
    // The other columns answer the display role only.
    if (role == Qt::EditRole && index.column() == kCategoryColumn)
        return row.category;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case kValueColumn:
        switch (m_Kind.firstColumn) {
        case ZMMessageDictionaryTableKind::FirstColumn::CodedValue:
            return ValueText(row.value, m_Coding);
        case ZMMessageDictionaryTableKind::FirstColumn::BitLabel:
            // Two rows stand for each bit, the even one for Off and the odd one for On: number 4
            // gives "Bit_2_Off" and number 5 gives "Bit_2_On".
            return QStringLiteral("Bit_%1_%2")
                .arg(row.number / 2)
                .arg(row.number % 2 != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
        case ZMMessageDictionaryTableKind::FirstColumn::PlainValue:
            return row.value;
        }
        return QVariant();
    case kCategoryColumn:
        return CategoryText(row.category);
    case kMessageColumn:
        return row.message;
    case kSoundColumn:
        return row.sound;
    case kPlaybackColumn:
        return row.playback;
    case kDisabledColumn:
        return row.tempDisable;
    default:
        return QVariant();
    }
}

QString ZMMessageDictionaryBaseModel::ValueText(int value, CZMDataCoding coding)
{
    const CZMData data(dtDINT, zmdtValue, value);
    return QString::fromStdString(data.toString(coding, false, false));
}

// Reads a number in the base of the given coding and leaves *value alone on failure. In hex, "1F"
// gives 31, while "FFFFFFFF" is too large for toInt, is read as unsigned and becomes -1. In
// decimal that second attempt is not made, so "4294967295" is refused.
bool ZMMessageDictionaryBaseModel::ParseValue(const QString& text, CZMDataCoding coding, int* value)
{
    const int base = coding == zmdcHex ? 16 : coding == zmdcBin ? 2 : 10;
    bool ok = false;
    const int signedValue = text.toInt(&ok, base);
    if (ok) {
        *value = signedValue;
        return true;
    }
    if (base == 10)
        return false;
    // The column shows a negative value as its 32-bit two's complement: read that back.
    const uint bits = text.toUInt(&ok, base);
    if (ok)
        *value = static_cast<int>(bits);
    return ok;
}

// Gives the form used in undo records: numbers are decimal whatever coding the table shows, so a
// step stays valid after the user switches the display. SetFieldText reads the same form.
QString ZMMessageDictionaryBaseModel::FieldText(const ZMDictionaryMessageItem& row, int column)
{
    switch (column) {
    case kValueColumn:
        return QString::number(row.value);
    case kCategoryColumn:
        return row.category;
    case kMessageColumn:
        return row.message;
    case kSoundColumn:
        return row.sound;
    case kPlaybackColumn:
        return QString::number(row.playback);
    case kDisabledColumn:
        return QLatin1String(row.tempDisable ? kTrue : kFalse);
    default:
        return QString();
    }
}

// Returns false, with the row unchanged, for an unreadable number or an unknown column. In the
// Disabled column, text other than exactly "true" counts as false.
bool ZMMessageDictionaryBaseModel::SetFieldText(ZMDictionaryMessageItem& row, int column,
                                                const QString& text)
{
    switch (column) {
    case kValueColumn:
        return ReadDecimal(text, &row.value);
    case kCategoryColumn:
        row.category = text;
        return true;
    case kMessageColumn:
        row.message = text;
        return true;
    case kSoundColumn:
        row.sound = text;
        return true;
    case kPlaybackColumn:
        return ReadDecimal(text, &row.playback);
    case kDisabledColumn:
        row.tempDisable = text == QLatin1String(kTrue);
        return true;
    default:
        return false;
    }
}

// Turns typed text into the storage form of FieldText, which lets setData compare old and new
// directly. With hex display, "1F" and "01f" both become "31", so retyping the same number is no
// change. *field is set only when true is returned.
bool ZMMessageDictionaryBaseModel::editedFieldText(int column, const QString& text,
                                                   QString* field) const
{
    int number = 0;
    switch (column) {
    case kValueColumn:
        if (m_Kind.firstColumn != ZMMessageDictionaryTableKind::FirstColumn::CodedValue ||
            !ParseValue(text, m_Coding, &number))
            return false;
        *field = QString::number(number);
        return true;
    case kPlaybackColumn:
        if (!ReadDecimal(text, &number))
            return false;
        *field = QString::number(number);
        return true;
    case kDisabledColumn:
        *field = QLatin1String(text == QLatin1String(kTrue) ? kTrue : kFalse);
        return true;
    case kCategoryColumn:
    case kMessageColumn:
    case kSoundColumn:
        *field = text;
        return true;
    default:
        return false;
    }
}

// Returns true only for a single edit that changed the cell and was recorded. Refused text, an
// unchanged value and bulk mode all return false, though in bulk mode the row has been written.
bool ZMMessageDictionaryBaseModel::setData(const QModelIndex& index, const QVariant& value,
                                           int role)
{
    if (!validRow(index) || role != Qt::EditRole)
        return false;
    QString field;
    if (!editedFieldText(index.column(), value.toString(), &field))
        return false;
    // Has to come before the row is written. Bulk mode skips it, along with the signals and the
    // undo step below.
    if (!m_bBulkEdit)
        BeginChange();
    ZMDictionaryMessageItem& row = m_rRows[index.row()];
    const QString old = FieldText(row, index.column());
    // An edit that changes nothing must not add a step, as AddUndo would also empty the redo
    // stack.
    if (old == field)
        return false;
    SetFieldText(row, index.column(), field);
    if (m_bBulkEdit)
        return false;

    announce();
    emitOwnAndViews(index);

    // Both records name the same cell and differ in the text: the old one for undo, the new one
    // for redo.
    ZMMessageDictionaryUndo undoRecord;
    undoRecord.m_iRow = index.row();
    undoRecord.m_iColumn = index.column();
    undoRecord.m_sValue = old;
    ZMMessageDictionaryUndo redoRecord = undoRecord;
    redoRecord.m_sValue = field;
    AddUndo(redoRecord, undoRecord);
    return true;
}

// Two signals share one name. The model's own makes the editor copy the rows into the settings;
// Qt's, reached by its qualified name, makes the views repaint.
void ZMMessageDictionaryBaseModel::emitOwnAndViews(const QModelIndex& cell)
{
    emit dataChanged(cell, cell);
    emit QAbstractItemModel::dataChanged(cell, cell);
}

void ZMMessageDictionaryBaseModel::announce() const
{
    auto* changes = ZMCoreChangeContainer::instance();
    changes->AboutChanged();
    changes->Changed(QVariant());
    markModified();
}

void ZMMessageDictionaryBaseModel::markModified()
{
    ZMCoreChangeContainer::SetModified(ZMCoreChangeContainer::instance()->m_pZMCore);
}

void ZMMessageDictionaryBaseModel::updateDataList(const QList<ZMDictionaryMessageItem>& rows)
{
    beginResetModel();
    // The caller may pass the very list this model refers to, as the editor does after moving
    // rows. The assignment is then skipped, but the reset still runs so that the views read the
    // new order.
    if (&rows != &m_rRows)
        m_rRows = rows;
    endResetModel();
}

QString ZMMessageDictionaryBaseModel::GetSaveName() const
{
    return QLatin1String(kSaveName);
}

// Makes the views read the rows again; the rows themselves are not reloaded from the element,
// which is merely checked for null. Returns the row count.
Zm::int32_t ZMMessageDictionaryBaseModel::Refresh(ZMCoreBaseElement* element)
{
    ZM_ASSERT(element);
    beginResetModel();
    endResetModel();
    return m_rRows.size();
}

// --- Undo history

void ZMMessageDictionaryBaseModel::AddUndo(const ZMMessageDictionaryUndo& redo,
                                           const ZMMessageDictionaryUndo& undo)
{
    // A new edit starts from the present state, so steps undone earlier can no longer be applied
    // on top of it.
    m_Redo.clear();
    m_Undo.emplace_back(redo, undo);
    // The oldest steps go first: the 501st entry pushes out the first.
    while (m_Undo.size() > kUndoLimit)
        m_Undo.pop_front();
    m_Saved.Made(ZMCoreChangeContainer::instance()->m_pZMCore, ZMSavedStateMark::Move::Step);
}

// Accepts the driver undo type, copies the action, the row number and the new row's fields, and
// passes the result to the other overload. Fields not listed keep their defaults, and kind()
// relies on those.
void ZMMessageDictionaryBaseModel::AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo)
{
    const auto convert = [](const ZMDriverUndo& source) {
        ZMMessageDictionaryUndo record;
        record.m_sAction = QString::fromStdString(source.m_sAction);
        record.m_iAddedRow = source.m_iAddedRow;
        record.m_iNewValue = source.m_iNewValue;
        record.m_sNewCategory = QString::fromStdString(source.m_sNewCategory);
        record.m_sNewMessage = QString::fromStdString(source.m_sNewMessage);
        record.m_bNewDisabled = source.m_bNewDisabled;
        record.m_sNewSound = QString::fromStdString(source.m_sNewSound);
        record.m_iNewPlayback = source.m_iNewPlayback;
        return record;
    };
    AddUndo(convert(redo), convert(undo));
}

void ZMMessageDictionaryBaseModel::BeginChange()
{
    m_Saved.Begin(ZMCoreChangeContainer::instance()->m_pZMCore);
}

void ZMMessageDictionaryBaseModel::ClearUndoRedo()
{
    m_Undo.clear();
    m_Redo.clear();
    // The saved-state mark follows the steps in the two stacks, so it is dropped together with
    // them.
    m_Saved.Forget();
}

void ZMMessageDictionaryBaseModel::onDoUndo()
{
    if (m_Undo.empty())
        return;
    ZMCore* core = ZMCoreChangeContainer::instance()->m_pZMCore;
    m_Saved.Begin(core);
    // Copied, because pop_back destroys the entry. The pair goes to the redo stack directly and
    // not through AddUndo, which would clear that stack.
    const Step step = m_Undo.back();
    m_Undo.pop_back();
    m_Redo.push_back(step);
    undo(step.second);
    // Reported as an Undo move and not as a new step, and only after the rows have been put back.
    m_Saved.Made(core, ZMSavedStateMark::Move::Undo);
    emit layoutChanged();
}

void ZMMessageDictionaryBaseModel::onDoRedu()
{
    if (m_Redo.empty())
        return;
    ZMCore* core = ZMCoreChangeContainer::instance()->m_pZMCore;
    m_Saved.Begin(core);
    // Mirror of onDoUndo: the same pair returns to the undo stack and its first half, the redo
    // record, is applied.
    const Step step = m_Redo.back();
    m_Redo.pop_back();
    m_Undo.push_back(step);
    redo(step.first);
    m_Saved.Made(core, ZMSavedStateMark::Move::Redo);
    emit layoutChanged();
}
