/*
 * Builds a dictionary tab in two stages: the constructor stores the kind, and setUp, called once a
 * model exists, creates the form and the tool bar, wires the signals and loads the settings rows.
 * Cell edits run through the model, whose own signals lead to onDataChanged, which copies the rows
 * back into the element's settings. Moving rows takes another path: moveRows swaps entries in the
 * row list, resets the model and records one undo step itself. Button states come from the
 * selection and from the update timer. The header layout is restored on show and saved on hide and
 * on release, after which m_bReleased turns the timer, show and save paths into no-ops.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_base_editor_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_select_visible_columns_dialog.h"
#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"
#include "zm_ide/property_editors/zm_layer_category_editor_controls.h"
#include "zm_ide/property_editors/zm_select_file_editor_control.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace zm_message_dictionary;

// The included header declares both constants extern, which gives them external linkage; a const
// at namespace scope would otherwise be private to this unit. The two texts differ by just the
// final "s", and that letter keeps the two clipboard types apart.
const QString ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS =
    QStringLiteral("zm_convertersvasedialog_clipboard_data_message_dics");
const QString ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARY =
    QStringLiteral("zm_convertersvasedialog_clipboard_data_message_dic");

namespace {

// Looks the text up in the "QObject" translation context, not in one named after this class, so
// the captions must be listed there to be translated.
QString TrQ(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// QSettings can be neither copied nor moved; returning it by value works because the object is
// constructed directly in the caller's place.
QSettings Store()
{
    const auto* settings = zm_ide::Settings::instance();
    return QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

constexpr int kCellFields = 6;

} // namespace

// Leaves the form empty, because the model belongs to the derived class and does not exist yet;
// setUp does the rest.
ZMMessageDictionaryBaseEditorWidget::ZMMessageDictionaryBaseEditorWidget(ZMCoreBaseElement* element,
                                                                         const Kind& kind,
                                                                         const char* context,
                                                                         QWidget* parent)
    : ZMMessageBaseEditorWidget(element, context, parent), m_Kind(kind)
{
    UseUpdateTimer();
    setWindowTitle(QStringLiteral("Form"));
    resize(626, 459);
}

// The model refers to the row list, a member: the table and the model go before the list does.
ZMMessageDictionaryBaseEditorWidget::~ZMMessageDictionaryBaseEditorWidget()
{
    delete m_pTable;
    delete m_pModel;
}

// Has to run from the derived constructor's body and after setDictionary: it calls the pure
// virtual settingsRows, which can't be reached while the base constructor is still running. The
// steps depend on each other. buildForm creates the table, setModel gives it the selection model
// connected below, buildToolBar needs the host widget from buildForm, and SetEncoding needs the
// actions from buildToolBar.
void ZMMessageDictionaryBaseEditorWidget::setUp(ZMMessageDictionaryBaseModel* model,
                                                QStyledItemDelegate* delegate)
{
    ZM_ASSERT(m_pDictionary);
    m_pModel = model;
    buildForm();
    m_pTable->setModel(model);
    m_pTable->setItemDelegate(delegate);
    buildToolBar();
    hideCollumn({});

    // The connection belongs to the selection model that setModel has just created. A later
    // setModel on the table would install another one, and this slot would no longer be told.
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZMMessageDictionaryBaseEditorWidget::onSelectionChanged);
    connect(m_pTable, &MessageDictionaryTableView::rightClick, this,
            &ZMMessageDictionaryBaseEditorWidget::onTableRightClick);
    // The cast holds because buildForm installs a ZMHeaderView as the horizontal header; a plain
    // QHeaderView there would make it undefined behaviour.
    if (m_Kind.headerRightClick)
        connect(static_cast<ZMHeaderView*>(m_pTable->horizontalHeader()), &ZMHeaderView::rightClick,
                this, &ZMMessageDictionaryBaseEditorWidget::onTableRightClick);
    // This is the model's own dataChanged, which hides Qt's signal of the same name. Qt's signal
    // is not connected here, so code can refresh the views without writing the settings again.
    connect(model, &ZMMessageDictionaryBaseModel::dataChanged, this,
            &ZMMessageDictionaryBaseEditorWidget::onDataChanged);
    connect(model, &ZMMessageDictionaryBaseModel::UndoRedoUp, this,
            &ZMMessageDictionaryBaseEditorWidget::onDataChanged);
    SetEncoding(zmdcDec);
    model->updateDataList(settingsRows());
}

void ZMMessageDictionaryBaseEditorWidget::buildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    outer->addWidget(central);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_8"));
    centralLayout->addLayout(column);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_5"));
    GeneralGroup()->setParent(central);
    GeneralGroup()->setMinimumSize(0, 0);
    top->addWidget(GeneralGroup());
    column->addLayout(top);

    auto* body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout_4"));
    column->addLayout(body, 1);
    auto* tableColumn = new QVBoxLayout;
    body->addLayout(tableColumn, 1);
    auto* toolRow = new QHBoxLayout;
    // buildToolBar finds this row by its object name, so the two strings have to stay equal.
    toolRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    tableColumn->addLayout(toolRow);
    m_pToolBarHost = central;

    m_pTable = new MessageDictionaryTableView(central);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    // Must be a ZMHeaderView, as setUp casts the header back to that type for its right-click
    // signal.
    auto* header = new ZMHeaderView(Qt::Horizontal, m_pTable);
    m_pTable->setHorizontalHeader(header);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    m_pTable->verticalHeader()->setFixedWidth(25);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_pTable->setWordWrap(false);
    m_pTable->setTextElideMode(Qt::ElideNone);
    m_pTable->setFrameShape(QFrame::StyledPanel);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Single cells can be selected, not just rows, which is why onSelectionChanged has to test for
    // whole rows before it enables the row commands.
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTable->setMouseTracking(true);
    tableColumn->addWidget(m_pTable);
    auto* below = new QVBoxLayout;
    below->setObjectName(QStringLiteral("verticalLayout_4"));
    tableColumn->addLayout(below);

    auto* side = new QVBoxLayout;
    side->setObjectName(QStringLiteral("verticalLayout_7"));
    // Together with the stretch added after the buttons, this keeps the pair vertically centred
    // beside the table.
    side->addStretch();
    m_pUp = new QToolButton(central);
    m_pUp->setObjectName(QStringLiteral("tbUp"));
    m_pDown = new QToolButton(central);
    m_pDown->setObjectName(QStringLiteral("tbDown"));
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setText(QStringLiteral("..."));
        button->setStyleSheet(DotsStyle());
        // Nothing is selected yet; onSelectionChanged enables the buttons once a move is possible.
        button->setEnabled(false);
        side->addWidget(button);
    }
    m_pUp->setIcon(QIcon(QStringLiteral(":/ScreenEditor/up.png")));
    m_pDown->setIcon(QIcon(QStringLiteral(":/ScreenEditor/down.png")));
    side->addStretch();
    body->addLayout(side);
    connect(m_pUp, &QToolButton::clicked, this,
            &ZMMessageDictionaryBaseEditorWidget::on_tbUp_clicked);
    connect(m_pDown, &QToolButton::clicked, this,
            &ZMMessageDictionaryBaseEditorWidget::on_tbDown_clicked);
}

// The action becomes a child of the tab, not of the bar, and its object name is the key by which
// Action finds it later. A null icon leaves a text button, as for DEC, HEX and BIN.
QAction* ZMMessageDictionaryBaseEditorWidget::addAction(QToolBar* bar, const char* objectName,
                                                        const char* caption, const char* icon)
{
    auto* action = new QAction(TrQ(caption), this);
    action->setObjectName(QLatin1String(objectName));
    if (icon)
        action->setIcon(QIcon(QLatin1String(icon)));
    bar->addAction(action);
    return action;
}

// Returns null for a name that was not created. That is the normal case for actionAddRow and
// actionRemoveRow when rowsEditable is false, so callers check those two before use.
QAction* ZMMessageDictionaryBaseEditorWidget::Action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void ZMMessageDictionaryBaseEditorWidget::buildToolBar()
{
    auto* bar = new QToolBar(TrQ("Edit"), m_pToolBarHost);
    bar->setObjectName(QStringLiteral("Screen_toolbar"));
    auto* row = m_pToolBarHost->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_3"));
    row->insertWidget(0, bar);
    if (m_Kind.rowsEditable) {
        addAction(bar, "actionAddRow", "Add Row", ":/Edit/add.png");
        addAction(bar, "actionRemoveRow", "Remove Row", ":/Edit/remove.png")->setEnabled(false);
        bar->addSeparator();
    }
    QAction* undo = addAction(bar, "actionUndo", "Undo", ":/Icons/editUndo.png");
    connect(undo, &QAction::triggered, this, &ZMMessageDictionaryBaseEditorWidget::OnDoUndoAction);
    QAction* redo = addAction(bar, "actionRedo", "Redo", ":/Icons/editRedo.png");
    connect(redo, &QAction::triggered, this, &ZMMessageDictionaryBaseEditorWidget::OnDoRedoAction);
    // On the tab itself: the keys reach them from the table with the focus, and never from the
    // project tree or another tab, whose own Ctrl+Z they would otherwise make ambiguous.
    for (const auto& [action, key] : {std::pair{undo, Qt::Key_Z}, std::pair{redo, Qt::Key_Y}}) {
        action->setShortcut(QKeySequence(Qt::CTRL + key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The qualified name is needed because this class's own addAction, which creates tool bar
        // entries, hides the one from QWidget that registers an action with the widget.
        QWidget::addAction(action);
    }
    bar->addSeparator();
    // The position in these arrays is cast to CZMDataCoding below, and SetEncoding compares it
    // with the enum value again, so the order has to follow the enum.
    const char* const names[] = {"actionDEC", "actionHEX", "actionBIN"};
    const char* const captions[] = {"DEC", "HEX", "BIN"};
    for (int coding = 0; coding < 3; ++coding) {
        QAction* action = addAction(bar, names[coding], captions[coding], nullptr);
        action->setCheckable(true);
        // Tables with fixed rows still get the three actions, but hidden, so the list has the same
        // length for each kind.
        action->setVisible(m_Kind.rowsEditable);
        connect(action, &QAction::triggered, this,
                [this, coding]() { SetEncoding(static_cast<CZMDataCoding>(coding)); });
        m_lEncodingActions.append(action);
    }
    if (m_Kind.rowsEditable)
        bar->addSeparator();
    connect(addAction(bar, "actionSelectVisibleColumns", "Select visible colums",
                      ":/ScreenEditor/select visible columns.png"),
            &QAction::triggered, this,
            &ZMMessageDictionaryBaseEditorWidget::on_tbOpenDialog_clicked);
    bar->addSeparator();
    auto* more = new QAction(QString::fromUtf8("•••"), this);
    more->setObjectName(QStringLiteral("actionAdditional"));
    more->setToolTip(TrQ("Additional commands"));
    bar->addAction(more);
    connect(more, &QAction::triggered, this,
            &ZMMessageDictionaryBaseEditorWidget::OnAdditionalButtonClicked);
}

void ZMMessageDictionaryBaseEditorWidget::SetEncoding(CZMDataCoding coding)
{
    m_Encoding = coding;
    // setChecked emits toggled and not triggered, so this loop does not call SetEncoding again. It
    // also checks the current action again when the user clicks it a second time, which would
    // otherwise uncheck it.
    for (int n = 0; n < m_lEncodingActions.size(); ++n)
        m_lEncodingActions.at(n)->setChecked(n == static_cast<int>(m_Encoding));
    m_pModel->setDataCoding(m_Encoding);
    m_pTable->viewport()->update();
}

// --- Rows and the settings

void ZMMessageDictionaryBaseEditorWidget::onDataChanged()
{
    // Reached from the model's dataChanged and UndoRedoUp signals and called directly by moveRows.
    // It leaves the editor's rows and the element's settings equal.
    m_lRows = m_pModel->getList();
    setSettingsRows(m_lRows);
}

void ZMMessageDictionaryBaseEditorWidget::announceChange()
{
    auto* changes = ZMCoreChangeContainer::instance();
    changes->AboutChanged();
    changes->Changed(QVariant());
    ZMCoreChangeContainer::SetModified(changes->m_pZMCore);
}

// Moves the selected rows by one place, up for -1 and down for 1, as a single undo step.
// BeginChange comes first because it has to see the state before the rows change.
void ZMMessageDictionaryBaseEditorWidget::moveRows(int step)
{
    m_pModel->BeginChange();
    QItemSelectionModel* selection = m_pTable->selectionModel();
    QModelIndexList selected = selection->selectedRows(0);
    // The row nearest the target edge goes first, so a block stays together. With A B C D and C, D
    // selected, moving up swaps 2 with 1, giving A C B D, then 3 with 2, giving A C D B. The
    // opposite order would give A D B C and leave C behind.
    std::sort(selected.begin(), selected.end(), [step](const QModelIndex& a, const QModelIndex& b) {
        return step < 0 ? a.row() < b.row() : a.row() > b.row();
    });
    QList<QModelIndex> moved;
    for (const QModelIndex& index : selected) {
        const int r = index.row();
        // A row with no neighbour in that direction stays put; swapItemsAt requires both positions
        // to exist.
        if (r + step < 0 || r + step >= m_lRows.size())
            continue;
        m_lRows.swapItemsAt(r, r + step);
        // These indexes carry just a row and a column, and the row count does not change, so they
        // still name the right places after the reset below.
        moved.append(m_pModel->index(r + step, 0));
    }
    auto* changes = ZMCoreChangeContainer::instance();
    if (step < 0) {
        changes->AboutChanged();
        changes->Changed(QVariant());
    }
    // The reset makes the table drop its selection, which is why the moved rows are selected again
    // further down.
    m_pModel->updateDataList(m_lRows);
    onDataChanged();
    if (step > 0) {
        changes->AboutChanged();
        changes->Changed(QVariant());
    }
    // Qt's signal is sent by its qualified name, so the views repaint the full range while
    // onDataChanged, tied to the model's own signal, does not run a second time. An empty table
    // has no valid corner cells and is left out.
    const int last = m_pModel->rowCount() - 1;
    if (last >= 0)
        emit m_pModel->QAbstractItemModel::dataChanged(
            m_pModel->index(0, 0), m_pModel->index(last, m_pModel->columnCount() - 1));
    // Selecting the rows at their new places lets a repeated click move the same rows on, and it
    // makes onSelectionChanged work out the button states again.
    selection->clearSelection();
    for (const QModelIndex& index : moved)
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // One record serves both directions, as it holds the old places, the new places and the step.
    // With no cells, values or table text in it, kind() reads it as MovedRows.
    ZMMessageDictionaryUndo record;
    record.m_lstRows = selected;
    record.m_lstMovedRows = moved;
    record.m_pSelectionModel = selection;
    record.m_iMoveStep = step;
    // Marked before the step is recorded, as every edit of the table is.
    ZMCoreChangeContainer::SetModified(changes->m_pZMCore);
    m_pModel->AddUndo(record, record);
}

void ZMMessageDictionaryBaseEditorWidget::onSelectionChanged(const QItemSelection&,
                                                             const QItemSelection&)
{
    QItemSelectionModel* selection = m_pTable->selectionModel();
    const QModelIndexList rows = selection->selectedRows(0);
    // True when at least one full row is selected and no selected cell lies outside a full row.
    // Row 2 complete plus one cell of row 4 gives false, so neither a move nor a removal is
    // offered.
    bool whole = !rows.isEmpty();
    for (const QModelIndex& cell : selection->selectedIndexes()) {
        if (!selection->isRowSelected(cell.row(), QModelIndex()))
            whole = false;
    }
    QAction* remove = Action(QStringLiteral("actionRemoveRow"));
    // whole implies that rows is not empty, so it has to be tested before first() and last() are
    // called.
    m_pUp->setEnabled(whole && rows.first().row() != 0);
    m_pDown->setEnabled(whole && rows.last().row() != m_pModel->rowCount() - 1);
    if (remove)
        remove->setEnabled(whole);
}

// --- Undo

void ZMMessageDictionaryBaseEditorWidget::OnDoUndoAction()
{
    ZM_ASSERT(m_pModel);
    m_pModel->onDoUndo();
}

void ZMMessageDictionaryBaseEditorWidget::OnDoRedoAction()
{
    ZM_ASSERT(m_pModel);
    m_pModel->onDoRedu();
}

void ZMMessageDictionaryBaseEditorWidget::OnUpdateTimer()
{
    if (m_bReleased)
        return;
    ZM_ASSERT(m_pDictionary);
    // While the project tree restores its view no editing command may run.
    const bool idle = g_progectTreeUpdateCount == 0;
    // Undo and Redo exist for each kind of table, so unlike the row actions they are used without
    // a null check.
    Action(QStringLiteral("actionUndo"))->setEnabled(idle && m_pModel->isUndo());
    Action(QStringLiteral("actionRedo"))->setEnabled(idle && m_pModel->isRedo());
    if (QAction* add = Action(QStringLiteral("actionAddRow")))
        add->setEnabled(idle);
    // Remove Row is only switched off here; switching it on depends on the selection and is left
    // to onSelectionChanged.
    if (!idle) {
        if (QAction* remove = Action(QStringLiteral("actionRemoveRow")))
            remove->setEnabled(false);
    }
}

// --- Columns and the header layout

QStringList ZMMessageDictionaryBaseEditorWidget::columnTitles() const
{
    QStringList titles;
    for (int column = 0; column < m_pModel->columnCount(); ++column)
        titles.append(m_pModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    return titles;
}

// Hidden columns are kept as translated titles, the same strings the dialog shows and returns.
// Cancelling leaves both the list and the table as they were.
void ZMMessageDictionaryBaseEditorWidget::on_tbOpenDialog_clicked()
{
    const QStringList all = columnTitles();
    QStringList shown;
    for (const QString& title : all) {
        if (!m_lHiddenColumns.contains(title))
            shown.append(title);
    }
    // The same dialog as the driver group tables', so that it works and is placed alike.
    ZMSelectVisibleColumsEditorControlDialog dialog(QObject::tr("Select visible columns"),
                                                    QStringLiteral("..."), this);
    dialog.setElement(shown, m_lHiddenColumns, all);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_lHiddenColumns = dialog.GetValue();
    hideCollumn(m_lHiddenColumns);
}

// Each column is shown first and then hidden if listed, so the result does not depend on the
// earlier state and an empty list shows the whole table. m_lHiddenColumns is not touched here.
void ZMMessageDictionaryBaseEditorWidget::hideCollumn(QStringList titles)
{
    const QStringList all = columnTitles();
    for (int column = 0; column < all.size(); ++column) {
        m_pTable->showColumn(column);
        if (titles.contains(all.at(column)))
            m_pTable->hideColumn(column);
    }
}

void ZMMessageDictionaryBaseEditorWidget::SaveTreeViewHeaders()
{
    if (m_bReleased)
        return;
    QSettings store = Store();
    store.setValue(m_pModel->GetSaveName(), m_pTable->horizontalHeader()->saveState());
    zm_settings_store::Written(store);
}

void ZMMessageDictionaryBaseEditorWidget::RestoreTreeViewHeaders()
{
    const QByteArray state = Store().value(m_pModel->GetSaveName(), QByteArray()).toByteArray();
    // With nothing stored yet, the header keeps the layout that buildForm gave it.
    if (!state.isEmpty())
        m_pTable->horizontalHeader()->restoreState(state);
}

void ZMMessageDictionaryBaseEditorWidget::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    if (m_bReleased)
        return;
    ZM_ASSERT(m_pModel);
    m_pModel->Refresh(m_pDictionary);
    // A stored header state also contains resize modes and the minimum section size, so it has to
    // be restored before the lines below set them; otherwise it would override them.
    RestoreTreeViewHeaders();
    QHeaderView* header = m_pTable->horizontalHeader();
    // Replaces the ResizeToContents mode from buildForm, under which the user cannot drag a
    // column's width. The last column is fixed, as it stretches to fill the table.
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (m_pModel->columnCount() > 0) {
        header->setMinimumSectionSize(10);
        header->setSectionResizeMode(m_pModel->columnCount() - 1, QHeaderView::Fixed);
    }
}

void ZMMessageDictionaryBaseEditorWidget::hideEvent(QHideEvent* event)
{
    // Saved before the base class handles the event, and skipped once ReleaseAll has stored the
    // layout.
    if (!m_bReleased)
        SaveTreeViewHeaders();
    ZMAbstractEditor::hideEvent(event);
}

void ZMMessageDictionaryBaseEditorWidget::ReleaseAll()
{
    // The header state records hidden sections too, so showing the columns first keeps them out of
    // the layout saved below.
    hideCollumn({});
    ZMAbstractEditor::ReleaseAll();
    SaveTreeViewHeaders();
    // Set last, because SaveTreeViewHeaders returns at once when the flag is set.
    m_bReleased = true;
}
