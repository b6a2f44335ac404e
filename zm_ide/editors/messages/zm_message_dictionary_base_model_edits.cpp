// The undo and redo of the dictionary tables' steps and their group edits.

#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_name_template.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace zm_message_dictionary;

namespace {

// Pairs of category id and Russian display text. The position of a line is what choiceStart
// returns as the starting entry of the choice dialog, so reordering or inserting lines moves that
// start.
const char* const kCategoryOrder[][2] = {{"normal", "Норма"},
                                         {"warning1", "Предупреждение 1"},
                                         {"warning2", "Предупреждение 2"},
                                         {"alarm1", "Тревога 1"},
                                         {"alarm2", "Тревога 2"},
                                         {"malfunction", "Неисправность"},
                                         {"error", "Ошибка"},
                                         {"unreliable", "Недостоверность"},
                                         {"unused", "Не используется"},
                                         {"disabled", "Запрещено"},
                                         {"command", "Команда"},
                                         {"system", "Система"}};

// Looks the text up in the "QObject" translation context. Without a translation Qt returns the
// source text itself, so the title comparisons in writeChoice then work on the English words.
QString TrQ(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Keeps duplicates, so a move must list each row once: row 2 given twice would be exchanged and at
// once exchanged back in applyMove.
QList<int> SortedRows(const QList<QModelIndex>& indexes, bool ascending)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (!ascending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

// --- Applying a record

void ZMMessageDictionaryBaseModel::apply(const ZMMessageDictionaryUndo& record, bool isRedo)
{
    // Paste, ColumnCells and OneCell records carry the values of their own side, so undo and redo
    // run the same code on different records. The kinds that add, remove or move rows hold one
    // description for both directions and need isRedo.
    switch (record.kind()) {
    case ZMMessageDictionaryUndo::Kind::Paste:
        applyPaste(record);
        break;
    case ZMMessageDictionaryUndo::Kind::AddedRow:
        applyAddedRow(record, isRedo);
        break;
    case ZMMessageDictionaryUndo::Kind::RemovedRows:
        applyRemoval(record, isRedo);
        break;
    case ZMMessageDictionaryUndo::Kind::ColumnCells:
        applyCells(record.m_lstCells, record.m_iColumn, record.m_vCellValues);
        break;
    case ZMMessageDictionaryUndo::Kind::MovedRows:
        applyMove(record, isRedo);
        break;
    case ZMMessageDictionaryUndo::Kind::OneCell:
        if (record.m_iRow >= 0 && record.m_iRow < m_rRows.size())
            SetFieldText(m_rRows[record.m_iRow], record.m_iColumn, record.m_sValue);
        break;
    }
    // Every step, not only those that change the number of rows, is the editor's cue to copy the
    // rows into the dictionary's settings: otherwise an undone cell edit would stay undone only
    // on screen and the project would keep the edited value.
    emit UndoRedoUp();
    announce();
}

// Pairs cells and texts by position and stops at the shorter list. It writes the fields directly
// instead of going through setData, so replaying a step records no new one. Rows that no longer
// exist are skipped.
void ZMMessageDictionaryBaseModel::applyCells(const QList<QModelIndex>& cells, int column,
                                              const std::vector<QString>& texts)
{
    for (int k = 0; k < cells.size() && k < static_cast<int>(texts.size()); ++k) {
        const int row = cells.at(k).row();
        if (row >= 0 && row < m_rRows.size())
            SetFieldText(m_rRows[row], column, texts[static_cast<std::size_t>(k)]);
    }
}

// A move exchanges neighbouring rows one at a time; an exchange is its own reverse, so undo makes
// the same exchanges in the opposite order.
void ZMMessageDictionaryBaseModel::applyMove(const ZMMessageDictionaryUndo& record, bool isRedo)
{
    const int step = record.m_iMoveStep;
    if (step != 1 && step != -1)
        return;
    // Moving up (step -1) is redone from the top row down, moving down from the bottom row up, so
    // a block of neighbouring rows travels together. Rows 2 and 3 of a, b, c, d moved up:
    // exchanging 2 with 1 gives a, c, b, d, then 3 with 2 gives a, c, d, b. Undo exchanges 3 with
    // 2 first, then 2 with 1, and is back at a, b, c, d.
    const bool ascending = (step == -1) == isRedo;
    beginResetModel();
    for (const int r : SortedRows(record.m_lstRows, ascending)) {
        const int other = r + step;
        if (r >= 0 && r < m_rRows.size() && other >= 0 && other < m_rRows.size())
            m_rRows.swapItemsAt(r, other);
    }
    endResetModel();
    // A model reset clears the selection of the views, so it is rebuilt only after endResetModel:
    // on the rows' new places after a redo, on their old places after an undo.
    if (QItemSelectionModel* selection = record.m_pSelectionModel) {
        selection->clearSelection();
        for (const QModelIndex& cell : isRedo ? record.m_lstMovedRows : record.m_lstRows)
            selection->select(index(cell.row(), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void ZMMessageDictionaryBaseModel::applyRemoval(const ZMMessageDictionaryUndo& record, bool isRedo)
{
    beginResetModel();
    const QList<QModelIndex>& rows = record.m_lstRows;
    if (isRedo) {
        // Removes from the last recorded row to the first, so that a removal does not shift the
        // rows still to be removed. This relies on the record listing its rows in ascending order.
        for (int k = rows.size() - 1; k >= 0; --k) {
            const int r = rows.at(k).row();
            if (r >= 0 && r < m_rRows.size())
                m_rRows.removeAt(r);
        }
    } else {
        const int n = static_cast<int>(record.m_vValues.size());
        // The rows go back in ascending order, while the value lists were filled from the last
        // removed row to the first, hence the index n - 1 - k. With b (row 1) and d (row 3)
        // removed from a, b, c, d, e the lists hold d, b: k = 0 puts b at 1, then k = 1 puts d at
        // 3.
        for (int k = 0; k < rows.size(); ++k) {
            const int v = n - 1 - k;
            // A row whose values are missing from one of the lists is left out rather than
            // restored in part.
            if (v < 0 || v >= static_cast<int>(record.m_vCategories.size()) ||
                v >= static_cast<int>(record.m_vMessages.size()) ||
                v >= static_cast<int>(record.m_vDisabled.size()) ||
                v >= static_cast<int>(record.m_vSounds.size()) ||
                v >= static_cast<int>(record.m_vPlaybacks.size()))
                continue;
            const auto i = static_cast<std::size_t>(v);
            ZMDictionaryMessageItem row;
            SetFieldText(row, kValueColumn, record.m_vValues[i]);
            row.category = record.m_vCategories[i];
            row.message = record.m_vMessages[i];
            row.tempDisable = record.m_vDisabled[i];
            row.sound = record.m_vSounds[i];
            row.playback = record.m_vPlaybacks[i];
            // The clamp turns a place beyond the end into an append, since inserting past the size
            // of a QList is not allowed.
            m_rRows.insert(std::clamp(rows.at(k).row(), 0, m_rRows.size()), row);
        }
    }
    endResetModel();
}

// Relies on an added row standing at the end: redo appends it and undo takes away whatever row is
// last. Steps must therefore be undone in strict reverse order.
void ZMMessageDictionaryBaseModel::applyAddedRow(const ZMMessageDictionaryUndo& record, bool isRedo)
{
    beginResetModel();
    if (isRedo) {
        ZMDictionaryMessageItem row;
        row.value = record.m_iNewValue;
        row.category = record.m_sNewCategory;
        row.message = record.m_sNewMessage;
        row.tempDisable = record.m_bNewDisabled;
        row.sound = record.m_sNewSound;
        row.playback = record.m_iNewPlayback;
        m_rRows.append(row);
    } else if (!m_rRows.isEmpty()) {
        m_rRows.removeLast();
    }
    endResetModel();
}

// Writes the recorded texts cell by cell. The plain table's paste may change the number of rows:
// the record's row count is restored first, with default rows where the table grows.
void ZMMessageDictionaryBaseModel::applyPaste(const ZMMessageDictionaryUndo& record)
{
    // The rows have to exist before the texts are written, because index() gives an invalid index
    // for a missing row and pasteCell passes over it. With 3 rows now and 5 recorded, two default
    // rows are appended first. A negative count leaves the number of rows alone.
    if (record.m_iTableRows >= 0 && record.m_iTableRows != m_rRows.size() &&
        m_Kind.firstColumn == ZMMessageDictionaryTableKind::FirstColumn::CodedValue) {
        beginResetModel();
        while (m_rRows.size() > record.m_iTableRows)
            m_rRows.removeLast();
        while (m_rRows.size() < record.m_iTableRows)
            m_rRows.append(ZMMessageDictionarySettings::DefaultRow());
        endResetModel();
    }
    const QStringList texts = ZMMessageDictionaryUndo::SplitCellTexts(record.m_sTable);
    // In bulk mode setData only stores the field. Otherwise each replayed cell would record a step
    // of its own, and recording a step empties the redo side.
    StopUpdate();
    int j = 0;
    for (const QModelIndex& recorded : record.m_lstTableCells) {
        // A recorded index that is invalid uses up no text, so j counts only the usable cells:
        // with cells A, invalid, B and texts "x", "y", A gets "x" and B gets "y".
        if (recorded.row() < 0 || recorded.column() < 0 || j >= texts.size())
            continue;
        const QModelIndex cell = index(recorded.row(), recorded.column());
        pasteCell(cell, texts.at(j), this);
        ++j;
    }
    Update();
}

// Sets one cell from a pasted display text; false when the cell was left as it was. The category
// column takes the id of every category that shows the text, so the last such id stays.
bool ZMMessageDictionaryBaseModel::pasteCell(const QModelIndex& cell, const QString& text,
                                             QAbstractItemModel* model)
{
    // Compares what the cell shows, not what the row stores, because the pasted text is a display
    // text.
    if (!cell.isValid() || model->data(cell, Qt::DisplayRole).toString() == text)
        return false;
    const QString header = model->headerData(cell.column(), Qt::Horizontal).toString();
    bool changed = false;
    if (header == QStringLiteral("Категория") || header == QStringLiteral("Category") ||
        cell.column() == kCategoryColumn) {
        auto* categories = ZMCoreCategoriesContainer::instance();
        // A text that no category shows leaves the cell untouched, and the result is then false.
        for (const QString& id : categories->GetListOfId()) {
            if (categories->GetTranslate(id) == text) {
                model->setData(cell, id, Qt::EditRole);
                changed = true;
            }
        }
    } else {
        model->setData(cell, text, Qt::EditRole);
        changed = true;
    }
    if (changed)
        emitOwnAndViews(cell);
    return changed;
}

// --- Group edits

std::vector<QString> ZMMessageDictionaryBaseModel::cellTexts(const QList<QModelIndex>& cells,
                                                             int column) const
{
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(cells.size()));
    for (const QModelIndex& cell : cells) {
        const int row = cell.row();
        // A cell outside the list still gets an empty entry, which keeps texts and cells aligned
        // by position; applyCells skips such a row later.
        texts.push_back(row >= 0 && row < m_rRows.size() ? FieldText(m_rRows.at(row), column)
                                                         : QString());
    }
    return texts;
}

// Must run after the cells are written: the redo texts are read from the rows as they are now,
// while before was taken ahead of the first write. Both records list all cells of the edit,
// including unchanged ones, for which undo puts back the same text. The result is always true, so
// callers guard the call with their written flag.
bool ZMMessageDictionaryBaseModel::finishGroupEdit(const QList<QModelIndex>& cells, int column,
                                                   std::vector<QString> before,
                                                   QAbstractItemModel* model)
{
    ZMMessageDictionaryUndo undoRecord;
    undoRecord.m_lstCells = cells;
    undoRecord.m_iColumn = column;
    undoRecord.m_vCellValues = std::move(before);
    ZMMessageDictionaryUndo redoRecord = undoRecord;
    redoRecord.m_vCellValues = cellTexts(cells, column);
    markModified();
    AddUndo(redoRecord, undoRecord);
    emit model->layoutChanged();
    return true;
}

Zm::bool_t ZMMessageDictionaryBaseModel::EditNames(const QString& nameTemplate,
                                                   const QList<QModelIndex>& cells,
                                                   QAbstractItemModel* model)
{
    const ZMNameTemplate names(nameTemplate);
    // The running number wraps around like the 32-bit counter it is.
    quint32 number = static_cast<quint32>(names.start());
    // One column is recorded for the whole edit, so all cells must lie in it. With no cells the
    // loop does nothing and no step is recorded.
    const int column = cells.isEmpty() ? kMessageColumn : cells.last().column();
    BeginChange();
    const std::vector<QString> before = cellTexts(cells, column);
    bool written = false;
    for (const QModelIndex& cell : cells) {
        StopUpdate();
        QString base = nameTemplate;
        if (names.numbered()) {
            base = names.Format(static_cast<int>(number));
            // The number advances for every cell, also for one whose text turns out unchanged.
            // Start 5 and step 10 over three cells give 5, 15 and 25 whichever of them are
            // written.
            number += static_cast<quint32>(names.step());
        }
        const QString current = model->data(cell, Qt::DisplayRole).toString();
        const QString result = ZMNameTemplate::KeepMarks(base, current);
        if (result != current) {
            model->setData(cell, result, Qt::EditRole);
            emit dataChanged(cell, cell);
            written = true;
        }
    }
    Update();
    return written && finishGroupEdit(cells, column, before, model);
}

// Writes a chosen entry into one cell. Disabled and Sound file take the entry's text, Category
// takes the id behind the text, and any other column takes the position itself, so the entry at
// position 2 stores 2 in Playback. False means that nothing was written.
bool ZMMessageDictionaryBaseModel::writeChoice(const QModelIndex& cell, const QVariant& value,
                                               const QString& text, QAbstractItemModel* model)
{
    const QString shown = model->data(cell, Qt::DisplayRole).toString();
    if (shown == value.toString())
        return false;
    const QString header = model->headerData(cell.column(), Qt::Horizontal).toString();
    if (header == TrQ("Disabled") || header == TrQ("Sound file")) {
        if (shown == text)
            return false;
        model->setData(cell, text, Qt::EditRole);
    } else if (header == TrQ("Category")) {
        if (shown == text)
            return false;
        bool any = false;
        auto* categories = ZMCoreCategoriesContainer::instance();
        for (const QString& id : categories->GetListOfId()) {
            if (categories->GetTranslate(id) == text) {
                model->setData(cell, id, Qt::EditRole);
                any = true;
            }
        }
        if (!any)
            return false;
    } else {
        model->setData(cell, value, Qt::EditRole);
    }
    emit dataChanged(cell, cell);
    return true;
}

Zm::bool_t ZMMessageDictionaryBaseModel::EditRegisterType(const QList<QModelIndex>& rows,
                                                          const QVariant& value,
                                                          const QString& text,
                                                          QAbstractItemModel* model)
{
    if (rows.isEmpty())
        return false;
    const int column = rows.last().column();
    BeginChange();
    const std::vector<QString> before = cellTexts(rows, column);
    bool written = false;
    for (const QModelIndex& cell : rows) {
        StopUpdate();
        // writeChoice stands first in the condition on purpose: with written in front, the
        // short-circuit would skip every cell after the first one written.
        written = writeChoice(cell, value, text, model) || written;
    }
    Update();
    if (!written)
        return false;
    if (m_Kind.announceColumnChoice) {
        ZMCoreChangeContainer::instance()->AboutChanged();
        ZMCoreChangeContainer::instance()->Changed(QVariant());
    }
    return finishGroupEdit(rows, column, before, model);
}

// The current value is the row's own field, and the new one is written in the table's coding, so
// a progression or an offset means the same numbers whatever the column shows. A value that is
// no whole number within 32 bits is not written.
Zm::bool_t ZMMessageDictionaryBaseModel::EditInitialValue(const QList<QModelIndex>& rows,
                                                          const IntegerResult& params,
                                                          QAbstractItemModel* model)
{
    ZM_ASSERT(rows.size() > 0);
    BeginChange();
    const std::vector<QString> before = cellTexts(rows, kValueColumn);
    // Checked before the cast to int, since converting a double outside the range of int is
    // undefined. NaN and infinities are refused too.
    const auto fits = [](double v) {
        return std::isfinite(v) && v == std::floor(v) && v >= std::numeric_limits<int>::min() &&
               v <= std::numeric_limits<int>::max();
    };
    double progression = params.FirstValue;
    bool written = false;
    for (const QModelIndex& cell : rows) {
        StopUpdate();
        const int row = cell.row();
        const bool inside = row >= 0 && row < m_rRows.size();
        const double current = inside ? m_rRows.at(row).value : 0.0;
        const double next = params.UseValue ? progression : current + params.Offset;
        // Advances before the skip below, so a cell's number depends on its place in the selection
        // alone. First value 1 and increment 0.5 over three cells write 1, leave the second cell
        // (1.5) as it is, and write 2 to the third.
        if (params.UseValue)
            progression += params.Increment;
        if (!inside || next == current || !fits(next))
            continue;
        model->setData(cell, ValueText(static_cast<int>(next), m_Coding), Qt::EditRole);
        emit dataChanged(cell, cell);
        written = true;
    }
    Update();
    return written && finishGroupEdit(rows, kValueColumn, before, model);
}

// Both forms of a category are compared, so "alarm1" and "Тревога 1" each give 3. A text found in
// neither form starts at 0.
int ZMMessageDictionaryBaseModel::choiceStart(const QModelIndex& cell) const
{
    const QVariant shown = data(cell, Qt::DisplayRole);
    // The disabled flag starts at its own entry ("No" for a disabled row) in every table.
    if (!m_Kind.startFromCategoryOrder || cell.column() == kDisabledColumn)
        return shown.toInt();
    int position = 0;
    for (const auto& line : kCategoryOrder) {
        if (shown == QVariant(QString::fromUtf8(line[0])) ||
            shown == QVariant(QString::fromUtf8(line[1])))
            return position;
        ++position;
    }
    return 0;
}

// The cells must be this model's own, because the model passes itself to the edits that read and
// write through them. A dialog that is not installed counts as a cancelled one.
void ZMMessageDictionaryBaseModel::onTableRightClick(QWidget* parent, QList<QModelIndex> cells,
                                                     QList<QPair<QString, bool>> choices)
{
    if (cells.isEmpty())
        return;
    const int column = cells.first().column();
    for (const QModelIndex& cell : cells) {
        if (cell.column() != column)
            return;
    }
    const GroupEditDialogs& dialogs = Dialogs();
    switch (column) {
    case kValueColumn: {
        IntegerResult result;
        if (m_Kind.firstColumn == ZMMessageDictionaryTableKind::FirstColumn::CodedValue &&
            dialogs.integerValue && dialogs.integerValue(parent, cells.size() == 1, &result))
            EditInitialValue(cells, result, this);
        break;
    }
    case kMessageColumn: {
        QString text;
        if (dialogs.nameTemplate && dialogs.nameTemplate(parent, cells, this, &text))
            EditNames(text, cells, this);
        break;
    }
    case kCategoryColumn:
    case kSoundColumn:
    case kPlaybackColumn:
    case kDisabledColumn: {
        int position = -1;
        QString text;
        if (!dialogs.valueChoice ||
            !dialogs.valueChoice(parent, choiceStart(cells.first()), choices, &position, &text))
            break;
        // Confirmed with no entry chosen (the first cell's value stands for none of them).
        if (position < 0)
            break;
        // The flag is stored as "true" or "false", not as the translated label. The replacement
        // has to come before EditRegisterType, which writes this text into the cells as it stands.
        if (column == kDisabledColumn)
            text = QLatin1String(text == TrQ("Yes") ? "true" : "false");
        EditRegisterType(cells, QVariant(position), text, this);
        break;
    }
    default:
        break;
    }
}
