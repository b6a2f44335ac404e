// The dictionary editor's clipboard, additional menu and right-click group edit.

#include "zm_ide/editors/messages/zm_message_dictionary_base_editor_widget.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"
#include "zm_ide/editors/messages/zm_message_dictionary_undo.h"
#include "zm_ide/property_editors/zm_layer_category_editor_controls.h"
#include "zm_ide/property_editors/zm_select_file_editor_control.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <memory>

namespace {

QString TrQ(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Cell texts per row on the clipboard. It must equal the model's column count, as AllCells walks
// every column while Paste uses this number to work out rows.
constexpr int kCellFields = 6;

// Goes row by row, left to right. Copied texts and pasted texts are matched by this order alone.
// The indexes are not persistent, so collect them again after the rows change.
QList<QModelIndex> AllCells(const QAbstractItemModel* model)
{
    QList<QModelIndex> cells;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column));
    }
    return cells;
}

QString CellsText(const QList<QModelIndex>& cells)
{
    QStringList texts;
    for (const QModelIndex& cell : cells)
        texts.append(cell.data(Qt::DisplayRole).toString());
    return ZMMessageDictionaryUndo::JoinCellTexts(texts);
}

// Pairs each entry's text with whether it is enabled. taken tells a box with an unsuitable model
// apart from one whose list is merely empty.
QList<QPair<QString, bool>> ComboChoices(const QComboBox* box, bool* taken)
{
    QList<QPair<QString, bool>> choices;
    const auto* items = qobject_cast<const QStandardItemModel*>(box->model());
    *taken = items != nullptr;
    if (!items)
        return choices;
    for (int row = 0; row < items->rowCount(); ++row) {
        const QStandardItem* item = items->item(row);
        choices.append({item->text(), item->isEnabled()});
    }
    return choices;
}

int DisabledCount(const QList<QPair<QString, bool>>& choices)
{
    int count = 0;
    for (const auto& choice : choices)
        count += choice.second ? 0 : 1;
    return count;
}

} // namespace

// With a count, two rows give "2," followed by twelve cell texts, and an empty table gives "0".
// Paste takes the count off as the first field, so the comma must be the separator SplitCellTexts
// cuts at.
QString ZMMessageDictionaryBaseEditorWidget::clipboardText() const
{
    const QString cells = CellsText(AllCells(m_pModel));
    if (!m_Kind.countInClipboard)
        return cells;
    const QString count = QString::number(m_pModel->rowCount());
    return cells.isEmpty() ? count : count + QLatin1Char(',') + cells;
}

void ZMMessageDictionaryBaseEditorWidget::Copy()
{
    QClipboard* clipboard = QApplication::clipboard();
    ZM_ASSERT(clipboard);
    clipboard->clear();
    // The clipboard takes ownership of the data object. It carries only the kind's own MIME type,
    // the one CanPaste looks for.
    auto* data = new QMimeData;
    data->setData(*m_Kind.mimeType, clipboardText().toUtf8());
    clipboard->setMimeData(data);
}

bool ZMMessageDictionaryBaseEditorWidget::CanPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(*m_Kind.mimeType);
}

// The pasted cell texts fill the table cell by cell; the plain dictionary first takes as many
// rows as the text says it holds, but never more than its cell texts can fill, so a damaged or
// foreign text cannot make the table grow without bound.
void ZMMessageDictionaryBaseEditorWidget::Paste()
{
    if (!CanPaste())
        return;
    m_pModel->BeginChange();
    QByteArray bytes = QApplication::clipboard()->mimeData()->data(*m_Kind.mimeType);
    // Text ends at the first zero byte; whatever follows it is not pasted.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QStringList fields = ZMMessageDictionaryUndo::SplitCellTexts(QString::fromUtf8(bytes));
    // -1 means the text carries no count, and the table then keeps its number of rows.
    int rowsWanted = -1;
    if (m_Kind.countInClipboard) {
        // A count that is no number reads as 0, and a negative one is raised to 0.
        rowsWanted = std::max(0, fields.takeFirst().toInt());
        // Rounds up so that a partly filled last row still fits: 13 texts allow (13 + 5) / 6 = 3
        // rows, and a count of 1000000 with 12 texts is cut to 2.
        rowsWanted = std::min(rowsWanted, (fields.size() + kCellFields - 1) / kCellFields);
    }

    // The undo state has to be taken before the rows are replaced below.
    ZMMessageDictionaryUndo before;
    before.m_lstTableCells = AllCells(m_pModel);
    before.m_sTable = CellsText(before.m_lstTableCells);
    before.m_iTableRows = m_pModel->rowCount();
    before.m_iTableColumns = m_pModel->columnCount();

    // Repainting and model updates stay off until Update() and setUpdatesEnabled(true) below; a
    // return added in between would leave the table frozen.
    m_pTable->setUpdatesEnabled(false);
    m_pModel->StopUpdate();
    bool changed = false;
    // A different row count discards all rows and builds new ones; an equal count keeps them and
    // overwrites their cells.
    if (rowsWanted >= 0 && rowsWanted != m_pModel->rowCount()) {
        m_lRows.clear();
        m_pModel->updateDataList(m_lRows);
        onDataChanged();
        announceChange();
        addSettingsRows(rowsWanted);
        m_pModel->updateDataList(settingsRows());
        onDataChanged();
        changed = true;
    }
    // Collected anew because the rows may just have been replaced.
    const QList<QModelIndex> cells = AllCells(m_pModel);
    // The shorter list sets the end: 10 texts fill the first row and four cells of the second, and
    // the rest keep their values. pasteCell must stay left of the ||, or pasting would stop after
    // the first changed cell.
    for (int k = 0; k < cells.size() && k < fields.size(); ++k)
        changed = m_pModel->pasteCell(cells.at(k), fields.at(k), m_pModel) || changed;
    m_pModel->Update();
    m_pTable->setUpdatesEnabled(true);
    m_pTable->viewport()->update();
    // A paste that alters nothing adds no undo step and does not mark the project modified.
    if (!changed)
        return;

    ZMCoreChangeContainer::SetModified(ZMCoreChangeContainer::instance()->m_pZMCore);
    ZMMessageDictionaryUndo after;
    after.m_lstTableCells = cells;
    after.m_sTable = ZMMessageDictionaryUndo::JoinCellTexts(fields);
    after.m_iTableRows = m_pModel->rowCount();
    after.m_iTableColumns = m_pModel->columnCount();
    m_pModel->AddUndo(after, before);
}

void ZMMessageDictionaryBaseEditorWidget::OnAdditionalButtonClicked(bool)
{
    // popup() returns at once, so the menu must outlive this call; it deletes itself on closing.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(TrQ("Copy"));
    QAction* paste = menu->addAction(TrQ("Paste"));
    connect(menu, &QMenu::aboutToShow, this, [this, paste]() { paste->setEnabled(CanPaste()); });
    connect(copy, &QAction::triggered, this, &ZMMessageDictionaryBaseEditorWidget::Copy);
    connect(paste, &QAction::triggered, this, &ZMMessageDictionaryBaseEditorWidget::Paste);
    menu->popup(QCursor::pos());
}

// What the cell editor of cell offers: a list's entries, or (lineEdit) a text edit, or nothing
// (drop).
void ZMMessageDictionaryBaseEditorWidget::collectChoices(const QModelIndex& cell,
                                                         QList<QPair<QString, bool>>& choices,
                                                         bool* lineEdit, bool* drop) const
{
    *lineEdit = false;
    *drop = false;
    // A real editor is made only to look at its type and entries, and is destroyed on return. A
    // cell without an editor gives null, fails each cast below and is dropped.
    auto* delegate = qobject_cast<QStyledItemDelegate*>(m_pTable->itemDelegate(cell));
    std::unique_ptr<QWidget> editor(
        delegate ? delegate->createEditor(m_pTable, QStyleOptionViewItem(), cell) : nullptr);
    const auto takeCombo = [&choices](const QComboBox* box) {
        bool taken = false;
        const QList<QPair<QString, bool>> candidate = ComboChoices(box, &taken);
        if (!taken)
            return;
        // Across several cells the list with the most disabled entries wins, and on a tie the
        // earlier one stays. A list with one disabled entry thus replaces one with none.
        if (DisabledCount(candidate) > DisabledCount(choices) || choices.isEmpty())
            choices = candidate;
    };
    if (auto* control = qobject_cast<ZMSelectFileEditorControl*>(editor.get())) {
        takeCombo(control->GetComboBox());
    } else if (auto* category = qobject_cast<ZMCategoryEditorControl*>(editor.get())) {
        // Category names come from the container rather than from the box, all enabled, and only
        // while no list has been gathered yet.
        if (choices.isEmpty() &&
            qobject_cast<QStandardItemModel*>(category->GetComboBox()->model())) {
            auto* categories = ZMCoreCategoriesContainer::instance();
            for (const QString& id : categories->GetListOfId())
                choices.append({categories->GetTranslate(id), true});
        }
    } else if (auto* box = qobject_cast<QComboBox*>(editor.get())) {
        takeCombo(box);
    } else if (qobject_cast<ZMLineEdit*>(editor.get())) {
        *lineEdit = true;
    } else {
        *drop = true;
    }
}

// One text cell decides for the whole selection: the model then gets all cells, including those
// without an editor. Otherwise only cells with a list are passed on, so three cells without an
// editor and three sound cells leave three.
void ZMMessageDictionaryBaseEditorWidget::onTableRightClick(QList<QModelIndex> cells)
{
    ZM_ASSERT(m_pModel);
    QList<QPair<QString, bool>> choices;
    QList<QModelIndex> kept;
    for (const QModelIndex& cell : cells) {
        bool lineEdit = false;
        bool drop = false;
        collectChoices(cell, choices, &lineEdit, &drop);
        if (lineEdit) {
            m_pModel->onTableRightClick(this, cells, choices);
            return;
        }
        if (!drop)
            kept.append(cell);
    }
    if (!kept.isEmpty())
        m_pModel->onTableRightClick(this, kept, choices);
}
