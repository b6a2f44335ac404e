/*
 * Runs the plain dictionary's editor tab and the two actions that change its number of rows.
 * Adding starts in the element's settings, whose list is then copied to the table. Removing works
 * on the editor's own rows, records them for undo and passes the rest to the model. Both call
 * AboutChanged() before touching a row and end with onDataChanged(), Changed() and SetModified(),
 * in that order.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_editor_widget.h"

#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/messages/zm_message_dictionary_model.h"
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

ZMCoreMessageDictionaryElement* Dictionary(ZMCoreBaseElement* element)
{
    auto* m_pElement = dynamic_cast<ZMCoreMessageDictionaryElement*>(element);
    ZM_ASSERT(m_pElement);
    return m_pElement;
}

} // namespace

// The clipboard constant here ends in DICTIONARYS, while the border-crossing editor passes the one
// ending in DICTIONARY; the two names are easily mixed up.
ZMMessageDictionaryEditorWidget::ZMMessageDictionaryEditorWidget(ZMCoreBaseElement* element,
                                                                 QWidget* parent)
    : ZMMessageDictionaryBaseEditorWidget(
          element, {true, true, &ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS, false},
          "ZMMessageDictionaryEditorWidget", parent),
      m_pElement(Dictionary(element))
{
    setObjectName(QStringLiteral("ZMMessageDictionaryEditorWidget"));
    setDictionary(m_pElement);
    setUp(new ZMMessageDictionaryModel(rows(), this), new ZMMessageDictionaryDelegate(this));
    connect(Action(QStringLiteral("actionAddRow")), &QAction::triggered, this,
            &ZMMessageDictionaryEditorWidget::OnAddRow);
    connect(Action(QStringLiteral("actionRemoveRow")), &QAction::triggered, this,
            &ZMMessageDictionaryEditorWidget::OnRemoveRow);
}

QList<ZMDictionaryMessageItem> ZMMessageDictionaryEditorWidget::settingsRows() const
{
    return m_pElement->GetSettings()->GetMessagesList();
}

void ZMMessageDictionaryEditorWidget::setSettingsRows(const QList<ZMDictionaryMessageItem>& rows)
{
    m_pElement->GetSettings()->SetMessagesList(rows);
}

void ZMMessageDictionaryEditorWidget::addSettingsRows(int count)
{
    m_pElement->GetSettings()->AddNewRows(count);
}

void ZMMessageDictionaryEditorWidget::OnAddRow()
{
    auto* changes = ZMCoreChangeContainer::instance();
    changes->AboutChanged();
    m_pElement->GetSettings()->AddNewRow(Model());
    // The settings made the new row, so the table takes the whole list back from them.
    Model()->updateDataList(settingsRows());
    onDataChanged();
    const int last = Model()->rowCount() - 1;
    // The range covers the whole table, not just the new row.
    emit Model()->QAbstractItemModel::dataChanged(Model()->index(0, 0),
                                                  Model()->index(last, Model()->columnCount() - 1));
    changes->Changed(QVariant());
    ZMCoreChangeContainer::SetModified(changes->m_pZMCore);
}

void ZMMessageDictionaryEditorWidget::OnRemoveRow()
{
    // selectedRows(0) counts only rows selected across all their columns, so a few selected cells
    // bring up no question.
    if (Table()->selectionModel()->selectedRows(0).isEmpty())
        return;
    WaitCursor cursor;
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text =
        QCoreApplication::translate("QObject", "Do you want to remove the selected items?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    if (zm_kit::ShowCenteredMessageBox(this, request, cursor) != QMessageBox::Yes)
        return;
    RemoveSelectedRows();
}

void ZMMessageDictionaryEditorWidget::RemoveSelectedRows()
{
    QModelIndexList selected = Table()->selectionModel()->selectedRows(0);
    // Checked again because this slot can also be called without the question.
    if (selected.isEmpty())
        return;
    Model()->BeginChange();
    WaitCursor cursor;
    ZMCoreChangeContainer::instance()->AboutChanged();
    // The selection need not be in row order, but the loop below relies on ascending rows.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    ZMMessageDictionaryUndo record;
    // Goes from the bottom up: with rows 2 and 5 selected, 5 is removed first and 2 keeps its
    // number, whereas removing 2 first would move the old row 5 to 4. The vectors therefore hold
    // row 5 before row 2, while m_lstRows is ascending.
    for (int k = selected.size() - 1; k >= 0; --k) {
        const int r = selected.at(k).row();
        const ZMDictionaryMessageItem& row = rows().at(r);
        // Stored as decimal text, whichever number display the column uses.
        record.m_vValues.push_back(QString::number(row.value));
        record.m_vCategories.push_back(row.category);
        record.m_vMessages.push_back(row.message);
        record.m_vDisabled.push_back(row.tempDisable);
        record.m_vSounds.push_back(row.sound);
        record.m_vPlaybacks.push_back(row.playback);
        rows().removeAt(r);
    }
    record.m_lstRows = selected;
    // One record serves both directions: m_lstRows tells which rows went and the vectors hold
    // their contents.
    Model()->AddUndo(record, record);
    Table()->selectionModel()->clearSelection();
    Model()->updateDataList(rows());
    onDataChanged();
    auto* changes = ZMCoreChangeContainer::instance();
    changes->Changed(QVariant());
    ZMCoreChangeContainer::SetModified(changes->m_pZMCore);
}
