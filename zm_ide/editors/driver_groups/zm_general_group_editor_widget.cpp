/*
 * Shows the children of a driver group element in a table and lets the user edit, move and remove
 * them. The model and delegate come from the group element; the editor speaks to the model through
 * IZMGeneralGroupModel. The constructor builds the form, each show refreshes the model, restores
 * the header and starts the timer, and each hide stops the timer and saves the header. The timer
 * notices children added or removed elsewhere. Hidden rows are kept by the view per position, so
 * whatever reorders or reloads rows runs RecalcHiddenRows afterwards.
 */
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/izm_general_group_model.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_driver_undo.h"
#include "core/elements/zm_core_general_group_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_select_visible_columns_dialog.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const char kDarkToolButtons[] =
    "QToolButton { border-style: solid; border-color: #808086; border-width: 1px; color: #FFFFFF; "
    "background-color: #404040; }\n"
    "QToolButton::default { border-style: inset; border-color: #808086; border-width: 1px; "
    "color: #FFFFFF; background-color: #303030; }\n"
    "QToolButton:hover { border-style: solid; border-color: #808086; border-width: 1px; "
    "color: #FFFFFF; background-color: #202020; }\n"
    "QToolButton:pressed { border-style: solid; border-color: #808086; border-width: 1px; "
    "color: #FFFFFF; background-color: #101010; }\n"
    "QToolButton:checked { border-style: solid; border-color: #808086; border-width: 1px; "
    "color: #FFFFFF; background-color: #101010; }\n"
    "QToolButton:disabled { border-style: solid; border-color: #808086; border-width: 1px; "
    "color: #a9b7c6; background-color: #1e1d23; }";

// A QSettings cannot be copied; returning one by value works because the result is constructed
// directly in the caller's variable.
QSettings settingsStore()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

// Lists only rows whose cells are all selected: a row with one cell left out is missing here,
// which is how onSelectionChanged recognises a partial selection. The order is that of the
// selection, so callers that need another one sort.
QList<int> fullRows(const QItemSelectionModel* selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection->selectedRows(0))
        rows.append(index.row());
    return rows;
}

} // namespace

// --- Table and header

void MyTableView1::mousePressEvent(QMouseEvent* event)
{
    // A right press counts only on a selected cell and is reported once, with the whole selection.
    // This happens before the base class handles the press, since that may change the selection.
    if (event->button() == Qt::RightButton && selectionModel()) {
        const QModelIndexList cells = selectionModel()->selectedIndexes();
        for (const QModelIndex& cell : cells) {
            if (visualRect(cell).contains(event->pos())) {
                emit rightClick(cells);
                break;
            }
        }
    }
    QTableView::mousePressEvent(event);
}

void ZMGeneralGroupHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        auto* table = qobject_cast<QAbstractItemView*>(parentWidget());
        // The position is not tested: a right press anywhere on the header concerns the table's
        // selected cells, whichever title lies under the pointer. As in the table, the base class
        // comes second.
        if (table && table->selectionModel() && table->selectionModel()->hasSelection())
            emit rightClick(table->selectionModel()->selectedIndexes());
    }
    QHeaderView::mousePressEvent(event);
}

// --- Editor

ZMGeneralGroupEditorWidget::ZMGeneralGroupEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent),
      m_pElement(dynamic_cast<ZMCoreGeneralGroupElement*>(element))
{
    // The rest of the class uses the group without testing it, so the editor must not be opened
    // for another kind of element.
    ZM_ASSERT(m_pElement);
    UseUpdateTimer();
    // The form comes before the coding, because UpdateEncoding needs the table with its model and
    // delegate and the coding actions.
    buildForm();
    UpdateEncoding();
}

// The table's scroll bar and the model may still signal while the widgets go: this page is one
// no more by then.
ZMGeneralGroupEditorWidget::~ZMGeneralGroupEditorWidget()
{
    disconnect(m_pTable->verticalScrollBar(), nullptr, this, nullptr);
    if (QAbstractItemModel* model = m_pTable->model())
        disconnect(model, nullptr, this, nullptr);
}

void ZMGeneralGroupEditorWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMGeneralGroupEditorWidget"));
    resize(626, 459);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("groupWidget"));
    outer->addWidget(group);
    auto* groupLayout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    groupLayout->addLayout(row);
    auto* left = new QVBoxLayout;
    row->addLayout(left, 1);
    // Enters the layout ahead of the table and therefore stands above it, although the bar itself
    // is built last.
    auto* toolRow = new QHBoxLayout;
    left->addLayout(toolRow);
    buildTable(group, left);
    buildSide(group, row);
    buildToolBar(toolRow);
    // Nothing is selected yet, and onSelectionChanged runs only once a selection changes.
    m_pUp->setEnabled(false);
    m_pDown->setEnabled(false);
    m_pRemove->setEnabled(false);
    if (QAbstractItemModel* model = m_pElement->GetModel()) {
        for (int c = 0; c < model->columnCount(); ++c)
            m_pTable->setColumnHidden(c, false);
    }
    // Last, because it connects widgets and actions that all three build functions create.
    connectForm();
}

void ZMGeneralGroupEditorWidget::buildTable(QWidget* group, QBoxLayout* layout)
{
    m_pTable = new MyTableView1(group);
    m_pTable->setObjectName(QStringLiteral("twGroup"));
    auto* header = new ZMGeneralGroupHeaderView(Qt::Horizontal, m_pTable);
    m_pTable->setHorizontalHeader(header);
    layout->addWidget(m_pTable, 1);
    m_pTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Holds until the first show, which switches the header to Interactive so that the user can
    // set widths.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Sized by the rows in view: measuring thousands of rows would hold up the opening.
    header->setResizeContentsPrecision(0);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    m_pTable->verticalHeader()->setFixedWidth(25);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->setWordWrap(false);
    // A column the engineer narrowed below its text shows where the text goes on.
    m_pTable->setTextElideMode(Qt::ElideRight);
    m_pTable->setFrameShape(QFrame::StyledPanel);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTable->setMouseTracking(true);
    m_pTable->setModel(m_pElement->GetModel());
    m_pTable->setItemDelegate(m_pElement->GetDelegate());
    // Rows that come or change after the table opened (a register added in the tree, a longer
    // name) widen the columns they need, once the model has settled.
    if (QAbstractItemModel* model = m_pTable->model()) {
        const auto later = [this] { scheduleColumnsFit(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
    }
    // Only cells in view are measured, so scrolling can bring up longer ones that need a wider
    // column.
    connect(m_pTable->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { scheduleColumnsFit(); });
}

void ZMGeneralGroupEditorWidget::scheduleColumnsFit()
{
    // Many signals in one turn of the event loop lead to one fit. Having this page as the timer's
    // context drops the call if the page is destroyed first.
    if (m_bFitPending)
        return;
    m_bFitPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change signalled during the fit schedules another
        // one.
        m_bFitPending = false;
        widenColumnsToTheirCells();
    });
}

// Each column but the last, which stretches, is at least as wide as the cells in view and its
// title need; a column wider already (the engineer's, or the widths kept) stays as it is.
void ZMGeneralGroupEditorWidget::widenColumnsToTheirCells()
{
    QAbstractItemModel* model = m_pTable->model();
    // A page out of sight is not measured; showEvent schedules a fit for when it is visible again.
    if (m_bReleased || !model || !isVisible())
        return;
    QHeaderView* header = m_pTable->horizontalHeader();
    for (int column = 0; column + 1 < model->columnCount(); ++column) {
        if (m_pTable->isColumnHidden(column))
            continue;
        // If the cells need 120 pixels and the title 80, a section of 100 grows to 120 while one
        // of 150 is left alone. Columns are never narrowed here.
        const int needs = std::max(m_pTable->CellsWidth(column), header->sectionSizeHint(column));
        if (needs > header->sectionSize(column))
            header->resizeSection(column, needs);
    }
}

void ZMGeneralGroupEditorWidget::buildSide(QWidget* group, QBoxLayout* layout)
{
    auto* side = new QWidget(group);
    side->setObjectName(QStringLiteral("widget"));
    side->setMinimumWidth(20);
    layout->addWidget(side);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(side);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumHeight(39);
    frame->setMaximumWidth(36);
    auto* frameLayout = new QHBoxLayout(frame);
    // The text is a filler until the first show puts the row count in.
    m_pCount = new QLabel(QStringLiteral("TextLabel"), frame);
    m_pCount->setObjectName(QStringLiteral("lbCount"));
    QFont small = m_pCount->font();
    small.setPointSize(7);
    m_pCount->setFont(small);
    m_pCount->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(m_pCount);
    sideLayout->addWidget(frame);
    sideLayout->addStretch();
    m_pUp = new QToolButton(side);
    m_pUp->setObjectName(QStringLiteral("tbUp"));
    m_pDown = new QToolButton(side);
    m_pDown->setObjectName(QStringLiteral("tbDown"));
    // Theme 1 leaves the buttons their default look; any other value gives them the dark style
    // sheet. The theme is read while the form is built.
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setText(QStringLiteral("..."));
        button->setStyleSheet(light ? QString() : QString::fromLatin1(kDarkToolButtons));
        sideLayout->addWidget(button);
    }
    m_pUp->setIcon(QIcon(QStringLiteral(":/ScreenEditor/up.png")));
    m_pDown->setIcon(QIcon(QStringLiteral(":/ScreenEditor/down.png")));
    sideLayout->addStretch();
}

void ZMGeneralGroupEditorWidget::buildToolBar(QBoxLayout* layout)
{
    auto* toolBar = new QToolBar(QObject::tr("Edit"), this);
    toolBar->setObjectName(QStringLiteral("Screen_toolbar"));
    layout->addWidget(toolBar);
    m_pRemove =
        toolBar->addAction(QIcon(QStringLiteral(":/Edit/remove.png")), QObject::tr("Remove Row"));
    toolBar->addSeparator();
    m_pUndo =
        toolBar->addAction(QIcon(QStringLiteral(":/Icons/editUndo.png")), QObject::tr("Undo"));
    m_pRedo =
        toolBar->addAction(QIcon(QStringLiteral(":/Icons/editRedo.png")), QObject::tr("Redo"));
    // On the tab itself: the keys reach them from the table with the focus, and never from the
    // project tree or another tab, whose own Ctrl+Z they would otherwise make ambiguous.
    for (const auto& [action, key] :
         {std::pair{m_pUndo, Qt::Key_Z}, std::pair{m_pRedo, Qt::Key_Y}}) {
        action->setShortcut(QKeySequence(Qt::CTRL + key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(action);
    }
    toolBar->addSeparator();
    const bool generators =
        m_pElement->GetFlags().testFlag(GeneralGroupElementFlag::HideDataCoding);
    // The order is fixed: an action's position in m_lCodings is cast to CZMDataCoding in
    // OnEncodingClick and compared with it in UpdateEncoding, so HEX at position 1 stands for the
    // coding numbered 1. For generators the actions are hidden but still added, so the list has
    // the same positions for every group.
    for (const char* name : {"DEC", "HEX", "BIN"}) {
        QAction* action = toolBar->addAction(QObject::tr(name));
        action->setCheckable(true);
        // Generators show their numbers in decimal only.
        action->setVisible(!generators);
        m_lCodings.append(action);
    }
    if (!generators)
        toolBar->addSeparator();
    m_pColumns =
        toolBar->addAction(QIcon(QStringLiteral(":/ScreenEditor/select visible columns.png")),
                           QObject::tr("Select visible colums"));
}

void ZMGeneralGroupEditorWidget::connectForm()
{
    connect(m_pColumns, &QAction::triggered, this,
            &ZMGeneralGroupEditorWidget::on_tbOpenDialog_clicked);
    // Valid only after buildTable has set the model, because setModel gives the view a new
    // selection model and a connection to an earlier one would be lost.
    if (m_pTable->selectionModel())
        connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ZMGeneralGroupEditorWidget::onSelectionChanged);
    connect(m_pTable, &MyTableView1::rightClick, this,
            &ZMGeneralGroupEditorWidget::onTableRightClick);
    // The cast holds because buildTable installed a header of this class.
    connect(static_cast<ZMGeneralGroupHeaderView*>(m_pTable->horizontalHeader()),
            &ZMGeneralGroupHeaderView::rightClick, this,
            &ZMGeneralGroupEditorWidget::onTableRightClick);
    connect(m_pRedo, &QAction::triggered, this, &ZMGeneralGroupEditorWidget::OnDoRedoAction);
    connect(m_pUndo, &QAction::triggered, this, &ZMGeneralGroupEditorWidget::OnDoUndoAction);
    connect(m_pRemove, &QAction::triggered, this, &ZMGeneralGroupEditorWidget::OnRemoveRow);
    for (QAction* action : m_lCodings)
        connect(action, &QAction::triggered, this, &ZMGeneralGroupEditorWidget::OnEncodingClick);
    connect(m_pUp, &QToolButton::clicked, this, &ZMGeneralGroupEditorWidget::on_tbUp_clicked);
    connect(m_pDown, &QToolButton::clicked, this, &ZMGeneralGroupEditorWidget::on_tbDown_clicked);
}

ZMCoreBaseElement* ZMGeneralGroupEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

// The interface is not related to QAbstractItemModel, so only a dynamic_cast gets from one to the
// other. A table without a model, or with a model of another sort, is a programming error.
IZMGeneralGroupModel* ZMGeneralGroupEditorWidget::groupModel() const
{
    QAbstractItemModel* model = m_pTable->model();
    ZM_ASSERT(model);
    auto* imodel = dynamic_cast<IZMGeneralGroupModel*>(model);
    ZM_ASSERT(imodel);
    return imodel;
}

// --- Data coding

void ZMGeneralGroupEditorWidget::UpdateEncoding()
{
    // A checkable action toggles itself when clicked, so a click on the active coding would
    // uncheck it. Setting every action again leaves just the current one checked.
    for (int i = 0; i < m_lCodings.size(); ++i)
        m_lCodings[i]->setChecked(static_cast<int>(m_Coding) == i);
    auto* model = dynamic_cast<IZMDataCoding*>(m_pTable->model());
    ZM_ASSERT(model);
    auto* delegate = dynamic_cast<IZMDataCoding*>(m_pTable->itemDelegate());
    ZM_ASSERT(delegate);
    // Model and delegate must change together; with updates off, no painting falls between the two
    // calls. The model announces nothing when its coding is set: turning updates on again
    // schedules the repaint that shows the new texts.
    setUpdatesEnabled(false);
    model->setDataCoding(m_Coding);
    delegate->setDataCoding(m_Coding);
    setUpdatesEnabled(true);
}

void ZMGeneralGroupEditorWidget::OnEncodingClick()
{
    // Works only as a slot of the coding actions, since sender() is null in a direct call.
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(qobject_cast<QAction*>(sender()));
    const int i = m_lCodings.indexOf(action);
    // An action that is not in the list leaves the coding as it was.
    if (i >= 0)
        m_Coding = static_cast<CZMDataCoding>(i);
    UpdateEncoding();
}

// --- Rows

void ZMGeneralGroupEditorWidget::RecalcHiddenRows()
{
    // If 10 rows were counted at the last refresh and 8 children are left, rows 0 to 7 are asked
    // about.
    IZMGeneralGroupModel* imodel = groupModel();
    // The group may have lost children since the last refresh (the next tick refreshes): only
    // rows that still exist are asked about.
    const int rows = std::min(m_iRowCount, m_pElement->ChildrenCount());
    for (int row = 0; row < rows; ++row) {
        const bool hidden = imodel->IsHiddenRow(row);
        // Only changes reach the view: a long table of visible rows costs nothing here.
        if (m_pTable->isRowHidden(row) != hidden)
            m_pTable->setRowHidden(row, hidden);
    }
}

int ZMGeneralGroupEditorWidget::GetVisibleRowsCount() const
{
    // Called for its assertions only. The count reads the view's hidden flags, so RecalcHiddenRows
    // has to run first: 10 rows of which 2 are hidden give 8.
    groupModel();
    int count = 0;
    for (int row = 0; row < m_iRowCount; ++row) {
        if (!m_pTable->isRowHidden(row))
            ++count;
    }
    return count;
}

void ZMGeneralGroupEditorWidget::OnUpdateTimer()
{
    ZM_ASSERT(m_pElement);
    IZMGeneralGroupModel* imodel = groupModel();
    // The group can change without this page being told, for example in the project tree, so each
    // tick compares the number of children with the last one known.
    if (m_pElement->ChildrenCount() != m_iRowCount) {
        // Refresh sets the count that RecalcHiddenRows uses as its limit, so it comes first.
        m_iRowCount = imodel->Refresh(m_pElement);
        m_pCount->setText(QString::number(m_iRowCount));
        // The history's records name rows by position.
        imodel->ClearUndoRedo();
        RecalcHiddenRows();
    }
    m_pUndo->setEnabled(imodel->isUndo());
    m_pRedo->setEnabled(imodel->isRedo());
    // Sent on every tick, so that values changed elsewhere reach the view. It also schedules a
    // column fit through the connection made in buildTable.
    emit m_pTable->model()->layoutChanged();
}

void ZMGeneralGroupEditorWidget::onSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    const QItemSelectionModel* selection = m_pTable->selectionModel();
    const QList<int> rows = fullRows(selection);
    // Moving and removing work on whole rows only. Rows 2 and 4 selected in full together with one
    // cell of row 6 count as partial, and all three commands go off.
    bool partial = rows.isEmpty();
    for (const QModelIndex& cell : selection->selectedIndexes()) {
        if (!rows.contains(cell.row()))
            partial = true;
    }
    m_pUp->setEnabled(!partial);
    m_pDown->setEnabled(!partial);
    m_pRemove->setEnabled(!partial);
    if (partial)
        return;
    // The selection's order is the order of the clicks: its ends are the lowest and highest row.
    const auto [lowest, highest] = std::minmax_element(rows.begin(), rows.end());
    // In a table of 5 rows, a selection of rows 1 and 4 can still move up but not down. The rows
    // cannot be empty here, because an empty list counted as partial above.
    if (*lowest == 0)
        m_pUp->setEnabled(false);
    if (*highest == m_pTable->model()->rowCount() - 1)
        m_pDown->setEnabled(false);
}

void ZMGeneralGroupEditorWidget::moveRows(bool up)
{
    groupModel()->BeginChange();
    QItemSelectionModel* selection = m_pTable->selectionModel();
    QList<int> rows = fullRows(selection);
    // Rows are handled from the end they move towards. Moving 2 and 3 up takes 2 to 1 and then 3
    // to 2; the other way round, 3 would pass 2 and their order would change.
    std::sort(rows.begin(), rows.end());
    if (!up)
        std::reverse(rows.begin(), rows.end());
    ChildElements_sp_t& children = m_pElement->GetChildren();
    QAbstractItemModel* model = m_pTable->model();
    ZMDriverUndo record;
    // A selected row stays where it is when the place it would take is the end of the table or a
    // selected row that stays: the selected rows never pass one another, so their order holds.
    QList<int> staying;
    for (int r : rows) {
        const int to = up ? r - 1 : r + 1;
        // Moving rows 0, 1 and 3 up: 0 is at the edge and stays, 1 would take the place of 0 and
        // stays too, and 3 goes to 2.
        if (to < 0 || to >= children.size() || staying.contains(to)) {
            staying.append(r);
            continue;
        }
        children.move(r, to);
        // Start and target are noted in pairs and in the order of the moves, as positions in the
        // table.
        record.m_lstRows.append(model->index(r, 0));
        record.m_lstMovedRows.append(model->index(to, 0));
    }
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    // The children were moved in the element's own list, past the model, so the whole table is
    // announced as changed.
    emit model->dataChanged(model->index(0, 0),
                            model->index(children.size() - 1, model->columnCount() - 1), {});
    // A selection belongs to positions, not to children. Selecting the new places, and the rows
    // that stayed, lets the next click move the same children on.
    selection->clearSelection();
    for (const QModelIndex& place : record.m_lstMovedRows)
        selection->select(place, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (int r : staying)
        selection->select(model->index(r, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    record.m_pSelectionModel = selection;
    // Marked before the step is recorded, as every edit of the table is.
    if (ZMCore* core = ZMCoreChangeContainer::instance()->m_pZMCore)
        core->SetModified(true);
    // One record serves both directions, since it holds the old and the new places. When every row
    // stayed there is nothing to undo and none is added.
    if (!record.m_lstRows.isEmpty())
        groupModel()->AddUndo(record, record);
    // The view still hides by the old positions; a hidden row may have changed places with a moved
    // one.
    RecalcHiddenRows();
}

void ZMGeneralGroupEditorWidget::on_tbUp_clicked()
{
    moveRows(true);
}

void ZMGeneralGroupEditorWidget::on_tbDown_clicked()
{
    moveRows(false);
}

void ZMGeneralGroupEditorWidget::OnRemoveRow()
{
    WaitCursor cursor;
    zm_kit::MessageBoxRequest question;
    question.title = zm_ide::Settings::instance()->GetProgramTitle();
    question.text = QObject::tr("Do you want to remove the selected items?");
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Yes;
    question.escapeButton = QMessageBox::Cancel;
    // Nothing has been touched up to here, so any answer but Yes leaves the group as it is.
    if (zm_kit::ShowCenteredMessageBox(this, question, cursor) != QMessageBox::Yes)
        return;
    cursor.Else();
    QList<int> rows = fullRows(m_pTable->selectionModel());
    // From the highest row down, because each removal shifts the rows below it: with 2 and 5
    // selected, removing 2 first would turn 5 into 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    changes->AboutChanged();
    for (int row : rows) {
        ZMCoreBaseElement* child = m_pElement->Get(row);
        if (!child)
            break;
        // The child's tab is closed and the child released while it is still in the group. Remove
        // comes last, as the child is not used after it.
        changes->CloseTab(child);
        child->ReleaseAll();
        m_pElement->Remove(child);
    }
    IZMGeneralGroupModel* imodel = groupModel();
    // Brings the known count up to date at once, so the next timer tick sees no difference and
    // does not clear the history; that is why it is cleared below.
    m_iRowCount = imodel->Refresh(m_pElement);
    changes->Changed(QVariant());
    if (changes->m_pZMCore)
        changes->m_pZMCore->SetModified(true);
    changes->Repaint(QVariant());
    RecalcHiddenRows();
    // The selected rows are gone. The next full-row selection enables the action again.
    m_pRemove->setEnabled(false);
    m_pCount->setText(QString::number(m_iRowCount));
    imodel->ClearUndoRedo();
}

// --- Right-click bulk edit

void ZMGeneralGroupEditorWidget::onTableRightClick(QList<QModelIndex> cells)
{
    if (cells.isEmpty())
        return;
    IZMGeneralGroupModel* imodel = groupModel();
    auto* delegate = qobject_cast<QStyledItemDelegate*>(m_pTable->itemDelegate(cells.first()));
    QList<QPair<QString, bool>> choices;
    if (!delegate) {
        // Without a QStyledItemDelegate the cells cannot be probed, so all of them go to the model
        // with no choices.
        imodel->onTableRightClick(this, cells, choices);
        return;
    }
    int best = 0;
    QList<QModelIndex> kept;
    for (const QModelIndex& cell : cells) {
        // The delegate's editor is made only to learn its type and, for a combo box, its entries,
        // and is deleted again before the next cell. A cell that gets no editor, or one of a type
        // not listed here, is left out.
        QWidget* probe = delegate->createEditor(m_pTable, QStyleOptionViewItem(), cell);
        bool keep = false;
        bool now = false;
        if (auto* box = qobject_cast<QComboBox*>(probe)) {
            if (auto* entries = qobject_cast<QStandardItemModel*>(box->model())) {
                QList<QPair<QString, bool>> list;
                int disabled = 0;
                for (int i = 0; i < entries->rowCount(); ++i) {
                    const bool enabled = entries->item(i)->isEnabled();
                    list.append({entries->item(i)->text(), enabled});
                    if (!enabled)
                        ++disabled;
                }
                // The box with the most disabled entries supplies the choices, so the dialog
                // offers the most restricted list among the cells. For boxes with 0, 2 and 1
                // disabled entries it is the second; on a tie the earlier one stays.
                if (disabled > best) {
                    choices = list;
                    best = disabled;
                } else if (choices.isEmpty()) {
                    choices = list;
                }
            }
            keep = true;
        } else if (qobject_cast<ZMLineEdit*>(probe) || qobject_cast<QDoubleSpinBox*>(probe)) {
            now = true;
        } else if (qobject_cast<QSpinBox*>(probe) || qobject_cast<ZMBoolEditorControl*>(probe)) {
            keep = true;
        }
        delete probe;
        // A text or floating-point editor ends the probing: the model gets the complete selection,
        // including cells passed over so far.
        if (now) {
            imodel->onTableRightClick(this, cells, choices);
            return;
        }
        if (keep)
            kept.append(cell);
    }
    // Combo box, spin box and bool cells arrive here, without the cells that cannot be edited.
    if (!kept.isEmpty())
        imodel->onTableRightClick(this, kept, choices);
}

// --- Visible columns

void ZMGeneralGroupEditorWidget::on_tbOpenDialog_clicked()
{
    ZMSelectVisibleColumsEditorControlDialog dialog(QObject::tr("Select visible columns"),
                                                    QStringLiteral("..."), this);
    QAbstractItemModel* model = m_pTable->model();
    m_lAll.clear();
    for (int c = 0; c < model->columnCount(); ++c)
        m_lAll.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    // Columns are known by their titles as shown, so the visible ones are all titles less the
    // hidden ones.
    QStringList visible = m_lAll;
    for (const QString& name : m_lHidden)
        visible.removeAll(name);
    dialog.setElement(visible, m_lHidden, m_lAll);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Replaced only when the dialog is accepted; cancelling keeps the former choice.
    m_lHidden = dialog.GetValue();
    hideColumns(m_lHidden);
}

void ZMGeneralGroupEditorWidget::hideColumns(QStringList columns)
{
    QAbstractItemModel* model = m_pTable->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Every column is shown before the list is consulted, so a column taken off the list comes
        // back.
        m_pTable->setColumnHidden(c, false);
        if (columns.contains(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
            m_pTable->setColumnHidden(c, true);
    }
    RecalcHiddenRows();
}

// --- Header layout

void ZMGeneralGroupEditorWidget::RestoreTreeViewHeaders()
{
    QSettings settings = settingsStore();
    const QByteArray state = settings.value(groupModel()->GetSaveName(), QString()).toByteArray();
    // The key comes from the model, so groups with the same sort of table share a layout. With
    // nothing stored, the header stays as it was built.
    if (!state.isEmpty())
        m_pTable->horizontalHeader()->restoreState(state);
}

void ZMGeneralGroupEditorWidget::SaveTreeViewHeaders()
{
    // After ReleaseAll the layout is final: a hide that follows must not write it again.
    if (m_bReleased)
        return;
    QSettings settings = settingsStore();
    settings.setValue(groupModel()->GetSaveName(), m_pTable->horizontalHeader()->saveState());
    zm_settings_store::Written(settings);
}

// --- Show, hide, release

void ZMGeneralGroupEditorWidget::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    if (m_bReleased)
        return;
    IZMGeneralGroupModel* imodel = groupModel();
    m_iRowCount = imodel->Refresh(m_pElement);
    RestoreTreeViewHeaders();
    SetTimer();
    QHeaderView* header = m_pTable->horizontalHeader();
    // Comes after the restore, because restoreState also brings back the resize modes that were
    // saved with the widths.
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (m_pTable->model()->columnCount() > 0) {
        header->setMinimumSectionSize(10);
        // The last column stretches over the remaining width, so the user cannot drag it.
        header->setSectionResizeMode(m_pTable->model()->columnCount() - 1, QHeaderView::Fixed);
    }
    RecalcHiddenRows();
    // Read after RecalcHiddenRows, so that hidden rows are not counted.
    m_pCount->setText(QString::number(GetVisibleRowsCount()));
    scheduleColumnsFit();
}

void ZMGeneralGroupEditorWidget::hideEvent(QHideEvent* event)
{
    // No tick is needed while the page is hidden; the next show refreshes the model and starts the
    // timer again.
    KillTimer();
    SaveTreeViewHeaders();
    ZMAbstractEditor::hideEvent(event);
}

void ZMGeneralGroupEditorWidget::ReleaseAll()
{
    // Columns the user had hidden are shown before the layout is saved below, so the saved state
    // has none hidden.
    if (QAbstractItemModel* model = m_pTable->model()) {
        for (int c = 0; c < model->columnCount(); ++c)
            m_pTable->setColumnHidden(c, false);
    }
    ZMAbstractEditor::ReleaseAll();
    KillTimer();
    SaveTreeViewHeaders();
    // Set last, because SaveTreeViewHeaders does nothing once it is true. From then on shows and
    // column fits do nothing more either.
    m_bReleased = true;
}

// --- Undo and redo

void ZMGeneralGroupEditorWidget::OnDoUndoAction()
{
    // A step can move rows or change what they hold, so the hidden flags are worked out again
    // afterwards, here and after a redo.
    groupModel()->onDoUndo();
    RecalcHiddenRows();
}

void ZMGeneralGroupEditorWidget::OnDoRedoAction()
{
    groupModel()->onDoRedu();
    RecalcHiddenRows();
}
