// The multi-row edits of the driver group tables and the right-click that starts them.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_general_group_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_edit_value_dialogs.h"
#include "zm_ide/editor_base/zm_name_template.h"
#include "kit/zm_wait_cursor.h"

#include <QCoreApplication>

#include <memory>

// --- The common frame

template <class Step>
Zm::bool_t ZMDriverTableGroupModel::bulkEdit(const QList<QModelIndex>& rows, Step step)
{
    // Every multi-row edit passes through here: a row is snapshot, written by the step, and at the
    // end the whole selection becomes one record. Preparation that can fail (an unknown
    // dictionary, an empty selection) belongs in the caller before this point, because from here
    // on the history has been told that a change begins.
    m_History.BeginChange();
    // Emptied first, so that the summary below tells only of this edit's refusals.
    m_lRefusals.clear();
    ZMDriverUndo before;
    ZMDriverUndo after;
    bool changed = false;
    for (const QModelIndex& index : rows) {
        m_bBulk = true;
        ZMCoreBaseElement* element = RowElement(index.row());
        if (!element) {
            // The step is called with null as well, so that a counter held by the caller can
            // advance for a row that is passed over; EditNames relies on it. Each step must
            // therefore test the element before using it.
            step(index, nullptr);
            continue;
        }
        // Taken before the step writes, and for every row of the table's class, whether or not the
        // step then changes it.
        before.m_vCellValues.push_back(Snapshot(element));
        if (step(index, element))
            changed = true;
    }
    before.m_lstCells = rows;
    // The flag goes down before the summary and the layout change, and the index of names goes
    // with it: it describes the names during this edit only and is built anew by the next edit
    // that tests one.
    m_bBulk = false;
    m_bNamesIndexed = false;
    m_hNames.clear();
    showRefusals(tr("Some cells kept their values:"));
    // With nothing stored there is no undo step, the project is not marked modified and the table
    // is not laid out. The refusals have been shown by then.
    if (!changed)
        return false;
    if (ZMCore* core = ZMCoreChangeContainer::instance()->m_pZMCore)
        core->SetModified(true);
    // A second pass, after all rows are written, so that each snapshot shows its row as the whole
    // edit left it.
    for (const QModelIndex& index : rows) {
        if (ZMCoreBaseElement* element = RowElement(index.row()))
            after.m_vCellValues.push_back(Snapshot(element));
    }
    after.m_lstCells = rows;
    // The state to redo comes first and the state to undo second; exchanged, undo would write the
    // new values again.
    AddUndo(after, before);
    emit layoutChanged();
    return true;
}

namespace {

// One cell's write in a bulk edit: the refusal, if any, is noted under the row's name.
bool writeCell(ZMDriverTableGroupModel& model, ZMCoreBaseElement* element, int column,
               const QVariant& value)
{
    // The index is not checked here: the column has to come from a cell of this table.
    const ZMDriverGroupColumn& c = model.Columns()[static_cast<std::size_t>(column)];
    // Same and Refused both count as unchanged, so an edit whose cells all end that way records no
    // step.
    return c.write(model, element, value) == ZMDriverCellWrite::Stored;
}

// The number a value edit adds its offset to. Columns with a number function give the stored
// value; the others go through the displayed one, where a text that does not read as a decimal
// number counts as 0.
double cellNumber(const ZMDriverTableGroupModel& model, const QModelIndex& index,
                  ZMCoreBaseElement* element)
{
    const ZMDriverGroupColumn& c = model.Columns()[static_cast<std::size_t>(index.column())];
    if (c.number)
        return c.number(element);
    return model.data(index, Qt::DisplayRole).toDouble();
}

} // namespace

// Each cell is flipped by its own value, not set to a common one: true, false, true becomes false,
// true, false, and a second run brings the first state back.
Zm::bool_t ZMDriverTableGroupModel::EditBool(QList<QModelIndex> rows, QAbstractItemModel*)
{
    return bulkEdit(rows, [this](const QModelIndex& index, ZMCoreBaseElement* element) {
        if (!element)
            return false;
        const bool flag = data(index, Qt::DisplayRole).toBool();
        return writeCell(*this, element, index.column(), QVariant(!flag));
    });
}

Zm::bool_t ZMDriverTableGroupModel::EditComments(QString text, QList<QModelIndex> rows,
                                                 QAbstractItemModel*)
{
    WaitCursor cursor;
    return bulkEdit(rows, [this, &text](const QModelIndex& index, ZMCoreBaseElement* element) {
        // Cells that show the text already are left out, so entering the same comment twice
        // records one step, not two.
        if (!element || data(index, Qt::DisplayRole).toString() == text)
            return false;
        return writeCell(*this, element, index.column(), QVariant(text));
    });
}

Zm::bool_t ZMDriverTableGroupModel::EditNames(QString text, QList<QModelIndex> rows,
                                              QAbstractItemModel*)
{
    std::unique_ptr<WaitCursor> cursor;
    if (m_bBusyRename)
        cursor = std::make_unique<WaitCursor>();
    const ZMNameTemplate name(text);
    // Counted unsigned, because signed overflow is undefined in C++ while unsigned arithmetic
    // wraps. With start 10 and step 5 the rows are offered 10, 15 and 20; if the second row is
    // passed over, the third is still offered 20.
    Zm::uint32_t number = static_cast<Zm::uint32_t>(name.start());
    return bulkEdit(rows, [&](const QModelIndex& index, ZMCoreBaseElement* element) {
        const auto current = static_cast<Zm::int32_t>(number);
        // The number advances for every listed cell, passed over or not, and wraps at 32 bits.
        number += static_cast<Zm::uint32_t>(name.step());
        if (!element)
            return false;
        const QString old = data(index, Qt::DisplayRole).toString();
        // The template receives the old name too. A result equal to it is neither written nor
        // counted as a change.
        const QString renamed = name.NameFor(current, old);
        if (renamed == old)
            return false;
        // A name another row bears is refused and told in the summary, yet the rename counts:
        // the step is recorded, as every other row offered a new name would be.
        writeCell(*this, element, index.column(), QVariant(renamed));
        return true;
    });
}

Zm::bool_t ZMDriverTableGroupModel::EditRegisterType(QList<QModelIndex> rows, QVariant value,
                                                     QString text, QAbstractItemModel*)
{
    WaitCursor cursor;
    // The first cell is read next to find the column, and first() on an empty list is not allowed.
    if (rows.isEmpty())
        return false;
    // One column decides for the whole selection how the choice is stored: as the id of a
    // dictionary, as the chosen text, or as a number.
    const ZMDriverGroupColumn& column = m_Columns[static_cast<std::size_t>(rows.first().column())];
    QVariant written;
    bool byText = false;
    if (!column.dictionaryTypes.isEmpty()) {
        // "None" in either language clears the dictionary.
        if (text == QStringLiteral("None") || text == tr("None"))
            written = QVariant(qlonglong(-1));
        QList<ZMElementType> types;
        for (int type : column.dictionaryTypes)
            types.append(static_cast<ZMElementType>(type));
        // The dictionaries of this group's project, whatever the property sheet shows.
        ZMCoreBaseElement* objects =
            ZMCoreConfigContainer::instance()->ProjectFolder(m_pElement, ZMElementType::Objects);
        const auto dictionaries = objects ? ZMCoreConfigContainer::GetNeededElements(objects, types)
                                          : QList<ZMCoreBaseElement*>();
        for (ZMCoreBaseElement* dictionary : dictionaries) {
            // The first dictionary whose path equals the text wins. After "None" the value is
            // valid already, so no path is compared.
            if (!written.isValid() &&
                dictionary->GetPath(ZMElementType::Message_Dictionaries) == text)
                written = QVariant(qlonglong(dictionary->GetID()));
        }
        // A text that names no dictionary ends the edit before the frame starts: no row is touched
        // and nothing is recorded.
        if (!written.isValid())
            return false;
    } else if (QLatin1String(column.header) == QLatin1String("Register Type")) {
        written = QVariant(text);
        byText = true;
    } else {
        written = QVariant(value.toInt());
    }
    return bulkEdit(rows, [&](const QModelIndex& index, ZMCoreBaseElement* element) {
        if (!element)
            return false;
        const QVariant shown = data(index, Qt::DisplayRole);
        if (byText ? shown.toString() == text : shown == written)
            return false;
        return writeCell(*this, element, index.column(), written);
    });
}

Zm::bool_t ZMDriverTableGroupModel::EditInitialValue(QList<QModelIndex> rowsList,
                                                     ZMEditIntegerValueDialog::Params params,
                                                     QAbstractItemModel*)
{
    ZM_ASSERT(!rowsList.isEmpty());
    WaitCursor cursor;
    // Kept as a double and shared by all steps, so the values run on from row to row in the order
    // of the selection.
    double next = params.FirstValue;
    return bulkEdit(rowsList, [&](const QModelIndex& index, ZMCoreBaseElement* element) {
        if (!element)
            return false;
        const double current = cellNumber(*this, index, element);
        double target = current + params.Offset;
        if (params.UseValue) {
            // With a first value of 100 and an increment of 10, three rows get 100, 110 and 120.
            // Unlike in EditNames, a row without an element uses up no value; a row that holds its
            // target already does. Without UseValue each row moves by the offset from its own
            // number: 40 with an offset of 5 becomes 45.
            target = next;
            next += params.Increment;
        }
        return target != current && writeCell(*this, element, index.column(), QVariant(target));
    });
}

// --- Right-click

void ZMDriverTableGroupModel::onTableRightClick(QWidget* parent, QList<QModelIndex> cells,
                                                QList<QPair<QString, bool>> choices)
{
    if (cells.isEmpty())
        return;
    // The first cell's column stands for all of them. A selection over several columns does
    // nothing, since one dialog and one write function serve the whole edit.
    const int column = cells.first().column();
    for (const QModelIndex& cell : cells) {
        if (cell.column() != column)
            return;
    }
    if (column < 0 || column >= static_cast<int>(m_Columns.size()))
        return;
    const ZMDriverGroupColumn& c = m_Columns[static_cast<std::size_t>(column)];
    switch (c.action) {
    case ZMDriverGroupColumn::Action::Names: {
        ZMEditTextValueDialog dialog(cells, this, tr("Basic Template"), tr("Template"),
                                     tr("Enter text"), parent);
        if (dialog.exec() == QDialog::Accepted)
            EditNames(dialog.GetValue(), cells, this);
        break;
    }
    case ZMDriverGroupColumn::Action::Flag:
        EditBool(cells, this);
        break;
    case ZMDriverGroupColumn::Action::Integer: {
        // The dialog is told whether a single cell is edited. A cancelled dialog leaves the table
        // and its history alone, as in the other cases.
        ZMEditIntegerValueDialog dialog(tr(c.integerTitle), dtUINT, zmdcDec, cells.size() == 1,
                                        parent);
        if (dialog.exec() == QDialog::Accepted)
            EditInitialValue(cells, dialog.m_Result, this);
        break;
    }
    case ZMDriverGroupColumn::Action::Choice: {
        // The dialog starts from the first cell's displayed value; a text that is no whole number
        // starts it at 0.
        const int start = cells.first().model()
                              ? cells.first().model()->data(cells.first(), Qt::DisplayRole).toInt()
                              : 0;
        ZMEditValueDialog dialog(tr("Set the value"), tr("Value"), start, choices, parent);
        // Both the number and the text of the choice are passed on, because EditRegisterType picks
        // the one its column stores.
        if (dialog.exec() == QDialog::Accepted)
            EditRegisterType(cells, QVariant(dialog.GetValue()), dialog.GetValueString(), this);
        break;
    }
    case ZMDriverGroupColumn::Action::Comment: {
        ZMEditTextNoFormatValueDialog dialog(tr("Base line"), tr("Enter text"), tr("Enter text"),
                                             parent);
        if (dialog.exec() == QDialog::Accepted)
            EditComments(dialog.GetValue(), cells, this);
        break;
    }
    case ZMDriverGroupColumn::Action::None:
        break;
    }
}
