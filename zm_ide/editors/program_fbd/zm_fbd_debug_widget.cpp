/*
 * Builds and drives the debug panel of the FBD editor: two value tables, run and pause buttons, a
 * speed slider and a message log. Showing the widget restores the layout, fills the tables from
 * the current element and starts a 200 ms tick; hiding it stops the tick, releases the hand-set
 * values and saves the layout. The tick is the meeting point: it moves queued messages into the
 * log, repaints the values and brings the buttons in line with the run state. Clicks change the
 * shared run state or the holder of hand-set objects, then call the tick directly so that the
 * panel answers at once. After ReleaseAll the panel stays inert until SetElement is called.
 */
#include "zm_ide/editors/program_fbd/zm_fbd_debug_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/simulation/zm_program_fbd_editor_debug_settings.h"
#include "fbd/model/qzm_fs_debug_elementsholder.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/settings_program/zm_ide_settings_counts.h"
#include "zm_ide/editors/program_fbd/zm_fbd_debug_model.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace sim = zm_fbd_simulation;

namespace {

// One limit for two places: the queue filled by SetMessageFromDebugThread and the text blocks kept
// in the log widget.
constexpr int kMaxMessages = 5000;
const char* const kGroup = "DebugWindowSplitter";

// The caller owns the returned object; LoadPositions and SavePositions each wrap it in a
// unique_ptr. Both go through here so that they read and write the same store.
QSettings* openSettings()
{
    const zm_ide::Settings* s = zm_ide::Settings::instance();
    return new QSettings(s->GetProgramOrganization(), s->GetProgramApplication());
}

// The object name matters beyond looks: connectSlotsByName finds the on_<name>_clicked slots by
// it, so "tbPauseDebug" must match on_tbPauseDebug_clicked to the letter.
QToolButton* iconButton(QToolButton* button, const char* name, const char* icon,
                        const QString& toolTip)
{
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    return button;
}

QWidget* gap(int width)
{
    auto* w = new QWidget;
    w->setMinimumWidth(width);
    return w;
}

} // namespace

ZMProgramFBDEditorDebugWidget::ZMProgramFBDEditorDebugWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMProgramFBDEditorDebugWidget"));
    // Models and delegates come before buildForm because buildTable installs them in the views.
    // They are children of this widget, as a view takes ownership of neither its model nor its
    // delegate.
    m_inputsModel = new ZMProgramFBDEditorDebugModel(this);
    m_outputsModel = new ZMProgramFBDEditorDebugModel(this);
    m_inputsDelegate = new ZMProgramFBDEditorDebugDelegate(m_inputsRows, this);
    m_outputsDelegate = new ZMProgramFBDEditorDebugDelegate(m_outputsRows, this);
    buildForm();
    // Has to follow buildForm: it looks through the existing child widgets for object names that
    // match the on_..._... slots. Because it comes last, filling the category list and setting the
    // slider during construction reaches no slot.
    QMetaObject::connectSlotsByName(this);
    // A typed value the table refuses says why in the status bar, as the property sheet does,
    // and in the messages log, where it stays after the status bar has moved on.
    for (ZMProgramFBDEditorDebugModel* model : {m_inputsModel, m_outputsModel})
        connect(model, &ZMProgramFBDEditorDebugModel::onValueRefused, this,
                [this](const QString& why) {
                    zm_drops::ShowRefusal(this, why);
                    // Queued rather than written directly, so the text takes its place among the
                    // simulation messages and appears in the log at the next tick.
                    SetMessageFromDebugThread(why, zmttmText);
                });
}

ZMProgramFBDEditorDebugWidget::~ZMProgramFBDEditorDebugWidget() = default;

// Widgets are created without a parent here and get one when they are added to a layout, tab
// widget or splitter. All of them must hang below this widget by the end, or connectSlotsByName
// would not find them.
void ZMProgramFBDEditorDebugWidget::buildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("debugWindowTabWidget"));
    scroll->setWidget(m_tabs);

    auto* debugTab = new QWidget;
    debugTab->setObjectName(QStringLiteral("debug_window_tab"));
    auto* debugLayout = new QVBoxLayout(debugTab);
    debugLayout->setSpacing(0);
    debugLayout->addWidget(buildControlRow());
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    // Keeps the user from dragging either table down to nothing.
    m_splitter->setChildrenCollapsible(false);
    const QString tabStyle =
        QStringLiteral("QTabBar::tab { padding: 0px; padding-left: 6px; padding-right: 6px; "
                       "min-width: 0ex; }");
    // Describes one half of the splitter, so that inputs and outputs are built by the same loop.
    // The view field points at the member that receives the finished table; the table name is the
    // one the ..._clicked slots are matched by.
    struct Side
    {
        const char *tabs, *tab, *table, *title;
        ZMProgramFBDEditorDebugModel* model;
        ZMProgramFBDEditorDebugDelegate* delegate;
        QTableView** view;
    };
    for (const Side& s : {Side{"inputs_tab", "inputsTab", "inputsTableWidget", "Inputs",
                               m_inputsModel, m_inputsDelegate, &m_inputsTable},
                          Side{"outputs_tab", "outputsTab", "outputsTableWidget", "Outputs",
                               m_outputsModel, m_outputsDelegate, &m_outputsTable}}) {
        auto* tabs = new QTabWidget;
        tabs->setObjectName(QString::fromLatin1(s.tabs));
        tabs->setStyleSheet(tabStyle);
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(s.tab));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        *s.view = buildTable(QString::fromLatin1(s.table), s.model, s.delegate);
        pageLayout->addWidget(*s.view);
        tabs->addTab(page, tr(s.title));
        m_splitter->addWidget(tabs);
    }
    debugLayout->addWidget(m_splitter, 1);
    // This page must stay at index 0, since showState rewrites the title of tab 0 with the run
    // state.
    m_tabs->addTab(debugTab, tr("Debugging Window"));

    auto* logTab = new QWidget;
    logTab->setObjectName(QStringLiteral("debug_window_messages_log"));
    auto* logLayout = new QVBoxLayout(logTab);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("pleEdit"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setUndoRedoEnabled(false);
    // Once the limit is reached, QPlainTextEdit drops blocks from the top, so a long run keeps its
    // latest messages and memory stays bounded.
    m_log->setMaximumBlockCount(kMaxMessages);
    logLayout->addWidget(m_log);
    m_tabs->addTab(logTab, tr("Messages Log"));
    m_tabs->setCurrentIndex(0);
}

QWidget* ZMProgramFBDEditorDebugWidget::buildControlRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(9);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* categoryLabel = new QLabel(tr("Category:"));
    categoryLabel->setObjectName(QStringLiteral("lbCategory"));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("cbCategory"));
    // The order is a contract: index 0 lists variables and index 1 lists the pins of a block.
    // OnUpdate, OnUpgateEntriesTables and callers of GetObjectType go by these numbers, not by the
    // translated texts.
    m_category->addItems({tr("Inputs/Outputs"), tr("FBD blocks")});
    m_category->setMinimumWidth(200);
    m_objectsLabel = new QLabel(tr("Index:"));
    m_objectsLabel->setObjectName(QStringLiteral("lbObjects"));
    m_objects = new QComboBox;
    m_objects->setObjectName(QStringLiteral("cbObjects"));
    m_objects->setMinimumWidth(200);
    // The pointer is stored before iconButton runs because that helper returns the plain
    // QToolButton type, while m_Data belongs to ZMToolButton.
    m_start = new ZMToolButton;
    iconButton(m_start, "tbStartDebug", ":/Icons/Run.svg", tr("Begin debugging    Ctrl+F9"));
    m_start->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F9));
    // Remembers which face the button shows: 0 for begin, 1 for continue. It must agree with the
    // icon set just above, because showState changes the icon only when this number differs.
    m_start->m_Data = 0;
    m_pause = iconButton(new QToolButton, "tbPauseDebug", ":/Icons/Pause.svg",
                         tr("Pause debugging    Shift+F9"));
    m_pause->setShortcut(QKeySequence(Qt::SHIFT + Qt::Key_F9));
    auto* speedLabel = new QLabel(tr("Speed:"));
    speedLabel->setObjectName(QStringLiteral("cbSpeed"));
    m_speed = new QSlider(Qt::Horizontal);
    m_speed->setObjectName(QStringLiteral("slSpeed"));
    m_speed->setRange(40, 100);
    // Only a starting value: LoadPositions replaces it with the saved speed, or 70 when none is
    // saved, each time the panel is shown.
    m_speed->setValue(50);
    m_speed->setTickInterval(100);
    m_speed->setFixedWidth(70);
    m_resetSelected = iconButton(new QToolButton, "tbResetSelected", ":/Icons/ResetSelectied.svg",
                                 tr("Reset selected"));
    m_resetAll = iconButton(new QToolButton, "tbResetAll", ":/Icons/ResetAll.svg", tr("Reset all"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             categoryLabel, m_category, gap(10), m_objectsLabel, m_objects, gap(10), m_start,
             m_pause, gap(5), speedLabel, m_speed, m_resetSelected, m_resetAll})
        layout->addWidget(w);
    layout->addStretch(1);
    return row;
}

QTableView* ZMProgramFBDEditorDebugWidget::buildTable(const QString& name,
                                                      ZMProgramFBDEditorDebugModel* model,
                                                      ZMProgramFBDEditorDebugDelegate* delegate)
{
    auto* table = new QTableView;
    table->setObjectName(name);
    // Single selection of whole rows means selectedRows() gives at most one index per table, which
    // is what selectedObject counts on.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setModel(model);
    table->setItemDelegate(delegate);
    return table;
}

// Either pointer may be null. Without settings the tick and the run buttons do nothing and
// messages wait in the queue; without a diagram only the breakpoint mark is left alone.
void ZMProgramFBDEditorDebugWidget::SetCore(ZMDiagramWidget* diagram,
                                            ZMProgramFBDEditorDebugSettings* settings)
{
    m_diagramWidget = diagram;
    m_debugSettings = settings;
}

// Also ends the inert state left by ReleaseAll. The tables are not filled here; that happens with
// the next OnUpdate, for instance when the widget is shown.
void ZMProgramFBDEditorDebugWidget::SetElement(ZMCoreProgramFBDElement* element)
{
    m_element = element;
    m_released = false;
}

int ZMProgramFBDEditorDebugWidget::GetSpeedValue() const
{
    return m_speed->value();
}

// Gives the category index: 0 for inputs and outputs, 1 for FBD blocks, -1 if the combo box has no
// selection.
int ZMProgramFBDEditorDebugWidget::GetObjectType() const
{
    return m_category->currentIndex();
}

// May be called from the simulation thread: it touches only the queue, under its mutex, and no
// widget. OnUpdateTimer empties the queue on the GUI thread.
void ZMProgramFBDEditorDebugWidget::SetMessageFromDebugThread(const QString& text,
                                                              CZMTaskThreadMessageType type)
{
    std::lock_guard guard(m_messagesMutex);
    m_messages.append({text, type});
    // Bounds the queue while no tick drains it, as when the panel is hidden. With 5000 messages
    // waiting, the next one pushes out the oldest.
    while (m_messages.size() > kMaxMessages)
        m_messages.removeFirst();
}

// Writes to the text widget, so it belongs on the GUI thread; other threads go through
// SetMessageFromDebugThread.
void ZMProgramFBDEditorDebugWidget::SaveLog(const QString& text, CZMTaskThreadMessageType type)
{
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    if (type == zmttmBreakpoint || type == zmttmError) {
        format.setFontWeight(QFont::DemiBold);
        format.setForeground(type == zmttmBreakpoint ? QColor(Qt::blue) : QColor(Qt::red));
    } else {
        format.setFontWeight(QFont::Normal);
        // Theme 0 counts as dark. The colour is stored with the inserted text, so lines already in
        // the log keep theirs when the theme changes.
        const bool dark =
            zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 0;
        format.setForeground(dark ? QColor(Qt::white) : QColor(Qt::black));
    }
    cursor.insertText(text, format);
    cursor.insertBlock();
    // Hands the moved cursor back to the widget, so that the view follows the newest line.
    m_log->setTextCursor(cursor);
}

void ZMProgramFBDEditorDebugWidget::ClearMessageLog()
{
    {
        // The queue is emptied along with the widget, otherwise the next tick would bring old
        // messages back. The lock covers only the queue, so the widget is cleared without holding
        // up the simulation thread.
        std::lock_guard guard(m_messagesMutex);
        m_messages.clear();
    }
    m_log->clear();
}

// Calling it again while the timer runs changes nothing, so there is never a second tick. The
// first update is made at once instead of 200 ms later.
void ZMProgramFBDEditorDebugWidget::SetTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ZMProgramFBDEditorDebugWidget::OnUpdateTimer);
    m_timer->start(200);
    OnUpdateTimer();
}

// Resetting the pointer is what lets SetTimer start again. Calling it without a running timer is
// harmless, as deleting null does nothing.
void ZMProgramFBDEditorDebugWidget::KillTimer()
{
    delete m_timer;
    m_timer = nullptr;
}

void ZMProgramFBDEditorDebugWidget::LoadPositions()
{
    std::unique_ptr<QSettings> settings(openSettings());
    settings->beginGroup(QString::fromLatin1(kGroup));
    const QStringList sizes =
        settings->value(QStringLiteral("Sizes2"), QStringLiteral("500,500")).toString().split(',');
    // A saved text that does not split into exactly two numbers is ignored and the sizes held so
    // far are used.
    if (sizes.size() == 2)
        m_splitterSizes = {sizes[0].toInt(), sizes[1].toInt()};
    // Pairs each table with its count key and the digit that begins its width keys. Column 0 of
    // the inputs is stored under "10", column 2 of the outputs under "22". SavePositions has the
    // same table, and the two must stay alike.
    const struct
    {
        const char* count;
        char prefix;
        QTableView* table;
    } tables[] = {{"Count1", '1', m_inputsTable}, {"Count2", '2', m_outputsTable}};
    for (const auto& t : tables) {
        // No more widths than the table has columns.
        const int count = zm_ide::BoundedSettingsCount(
            settings->value(QString::fromLatin1(t.count), -1).toLongLong(), 0,
            t.table->model() ? t.table->model()->columnCount() : 0,
            QString::fromLatin1(kGroup) + QLatin1Char('/') + QString::fromLatin1(t.count));
        for (int i = 0; i < count; ++i)
            t.table->setColumnWidth(
                i, settings->value(QStringLiteral("%1%2").arg(t.prefix).arg(i), 150).toInt());
    }
    const int speed = settings->value(QStringLiteral("Speed"), 70).toInt();
    settings->endGroup();
    m_splitter->setSizes(m_splitterSizes);
    // Restoring the speed must not look like a user's move, so on_slSpeed_valueChanged is kept
    // from emitting onSpeedChanged. The slider limits what it takes to 40 to 100, whatever the
    // stored number is.
    const QSignalBlocker blocker(m_speed);
    m_speed->setValue(speed);
}

void ZMProgramFBDEditorDebugWidget::SavePositions()
{
    std::unique_ptr<QSettings> settings(openSettings());
    settings->beginGroup(QString::fromLatin1(kGroup));
    m_splitterSizes = m_splitter->sizes();
    if (m_splitterSizes.size() == 2)
        settings->setValue(QStringLiteral("Sizes2"),
                           QStringLiteral("%1,%2").arg(m_splitterSizes[0]).arg(m_splitterSizes[1]));
    const struct
    {
        const char* count;
        char prefix;
        QTableView* table;
    } tables[] = {{"Count1", '1', m_inputsTable}, {"Count2", '2', m_outputsTable}};
    for (const auto& t : tables) {
        // Removed first so that a table without columns leaves no old count behind for
        // LoadPositions to follow.
        settings->remove(QString::fromLatin1(t.count));
        const int columns = t.table->model() ? t.table->model()->columnCount() : 0;
        if (columns < 1)
            continue;
        settings->setValue(QString::fromLatin1(t.count), columns);
        for (int i = 0; i < columns; ++i) {
            // A hidden column reports width 0. Saving 150 instead keeps it from coming back too
            // narrow to see.
            const int width = t.table->columnWidth(i);
            settings->setValue(QStringLiteral("%1%2").arg(t.prefix).arg(i),
                               width == 0 ? 150 : width);
        }
    }
    settings->setValue(QStringLiteral("Speed"), m_speed->value());
    settings->endGroup();
    zm_settings_store::Written(*settings);
}

// Lets go of the borrowed registers and pins: both models get empty lists, so no row points into
// the diagram afterwards. The flag is set first and turns later show, hide, update and tick calls
// into no-ops until SetElement. The layout is saved here because hideEvent will then skip it.
void ZMProgramFBDEditorDebugWidget::ReleaseAll()
{
    m_released = true;
    KillTimer();
    SavePositions();
    m_inputsRows.clear();
    m_outputsRows.clear();
    m_inputsModel->resetModel(m_inputsRows, false);
    m_outputsModel->resetModel(m_outputsRows, false);
}

void ZMProgramFBDEditorDebugWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_released)
        return;
    // The order counts: the log is cleared before new messages can be drained into it, and the
    // tables are filled before SetTimer makes its immediate first tick.
    LoadPositions();
    ClearMessageLog();
    OnUpdate();
    SetTimer();
}

void ZMProgramFBDEditorDebugWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_released)
        return;
    KillTimer();
    // Hiding the panel releases every hand-set register and pin, so values typed in the tables do
    // not stay forced while nobody can see them.
    ZMDebugElementsHolder::instance()->clear();
    SavePositions();
}

// --- The object list and the tables.

void ZMProgramFBDEditorDebugWidget::OnUpdate()
{
    if (m_released || !m_element)
        return;
    const int category = m_category->currentIndex();
    if (category == 0 || category == 1) {
        // Clearing or filling a combo box moves its current index, which would call
        // on_cbObjects_currentIndexChanged and rebuild the tables halfway through. With signals
        // blocked they are built once, by the call at the end.
        const QSignalBlocker blocker(m_objects);
        m_objects->clear();
    }
    m_objects->setEnabled(category == 1);
    m_objectsLabel->setEnabled(category == 1);
    if (category == 1) {
        for (const auto& child : m_element->GetChildren()) {
            auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data());
            auto* block = tree ? dynamic_cast<CZMFBD*>(tree->GetHandlerElement()) : nullptr;
            if (!block)
                continue;
            CZMFBDsList* list = block->GetParentList();
            // Shown counting from 1: a block at list index 2 reads "<3>: caption". A block without
            // a parent list shows 0.
            const long position = list ? list->IndexOf(block) + 1 : 0;
            const QSignalBlocker blocker(m_objects);
            // The block travels as void* and OnUpgateEntriesTables casts it back, so both ends
            // must use exactly CZMFBD*. The pointer is borrowed; the list has to be rebuilt when
            // blocks are removed from the diagram.
            m_objects->addItem(QStringLiteral("<%1>: %2")
                                   .arg(position)
                                   .arg(QString::fromStdString(block->GetFBDCaption())),
                               QVariant::fromValue(static_cast<void*>(block)));
        }
    }
    OnUpgateEntriesTables();
}

void ZMProgramFBDEditorDebugWidget::OnUpgateEntriesTables()
{
    if (m_released || !m_element)
        return;
    m_inputsRows.clear();
    m_outputsRows.clear();
    if (m_category->currentIndex() == 0) {
        appendVariableRows();
    } else if (m_category->currentIndex() == 1) {
        // An empty block list has no current data, which reads back as a null pointer.
        auto* block = static_cast<CZMFBD*>(m_objects->currentData().value<void*>());
        if (!block)
            return;
        for (CZMDirection side : {tdIN, tdOUT}) {
            // A block may have no pin list for a side; the loop condition tests for null, and that
            // side then gets no rows.
            CZMEntriesList* pins = block->GetEntriesList(side);
            for (long i = 0; pins && i < pins->GetCount(); ++i)
                (side == tdIN ? m_inputsRows : m_outputsRows)
                    .append(QVariant::fromValue(pins->GetEntry(i)));
        }
    }
    // The models take the rows over and leave these lists empty, so what is shown is read back
    // through getDataList, as selectedObject does.
    m_inputsModel->resetModel(m_inputsRows, false);
    m_outputsModel->resetModel(m_outputsRows, false);
}

// Works in two passes: first it collects the registers in diagram order, then it makes one row for
// each variable. The row holds the variable's first register and stands for all its uses.
void ZMProgramFBDEditorDebugWidget::appendVariableRows()
{
    std::vector<CZMRegister*> registers;
    for (const auto& child : m_element->GetChildren()) {
        auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(child.data());
        if (auto* reg = tree ? dynamic_cast<CZMRegister*>(tree->m_pHandler) : nullptr)
            registers.push_back(reg);
    }
    // One row per variable, where its first use stands: an input when any use reads it.
    std::set<CZMRegister*> listed;
    for (CZMRegister* reg : registers) {
        if (listed.count(reg))
            continue;
        // Stays true only if all uses write the variable. With X used twice as an output and once
        // as an input, the single row goes to the inputs table.
        bool output = true;
        for (CZMRegister* same : ZMProgramFBDEditorDebugModel::RegistersOfVariable(reg)) {
            // Marks all uses at once, so the outer loop passes over the later ones instead of
            // giving them rows of their own.
            listed.insert(same);
            output = output && same->GetRegisterDirection() == tdOUT;
        }
        (output ? m_outputsRows : m_inputsRows).append(QVariant::fromValue(reg));
    }
}

void ZMProgramFBDEditorDebugWidget::on_cbCategory_currentIndexChanged(int)
{
    OnUpdate();
}

void ZMProgramFBDEditorDebugWidget::on_cbObjects_currentIndexChanged(int)
{
    OnUpgateEntriesTables();
}

// Clearing the other table leaves one selected row in the whole panel, which is the one Reset
// selected acts on.
void ZMProgramFBDEditorDebugWidget::on_inputsTableWidget_clicked(const QModelIndex& index)
{
    m_outputsTable->clearSelection();
    if (!index.isValid())
        m_inputsTable->clearSelection();
}

void ZMProgramFBDEditorDebugWidget::on_outputsTableWidget_clicked(const QModelIndex& index)
{
    m_inputsTable->clearSelection();
    if (!index.isValid())
        m_outputsTable->clearSelection();
}

// --- The tick and the buttons.

void ZMProgramFBDEditorDebugWidget::refreshTable(QTableView* table,
                                                 ZMProgramFBDEditorDebugModel* model)
{
    if (model->rowCount() == 0)
        return;
    QItemSelectionModel* selection = table->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    model->resetModel(false);
    for (const QModelIndex& row : rows)
        selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Returns the object behind the selected row as a CZMRegister* or CZMEntry* variant, or an invalid
// variant if nothing is selected. The inputs table is asked first and wins if both have a
// selection. Callers must check the type before reading the pointer.
QVariant ZMProgramFBDEditorDebugWidget::selectedObject() const
{
    for (const auto& side : {std::make_pair(m_inputsTable, m_inputsModel),
                             std::make_pair(m_outputsTable, m_outputsModel)}) {
        const QModelIndexList rows = side.first->selectionModel()->selectedRows();
        if (rows.size() != 1)
            continue;
        QList<QVariant> objects;
        side.second->getDataList(objects);
        return objects.value(rows.first().row());
    }
    return {};
}

// Runs on the timer and also directly after each button action. It needs the debug settings, since
// showState reads the run state from them.
void ZMProgramFBDEditorDebugWidget::OnUpdateTimer()
{
    if (m_released || !m_debugSettings)
        return;
    QList<QPair<QString, CZMTaskThreadMessageType>> messages;
    {
        std::lock_guard guard(m_messagesMutex);
        // Swapping takes the whole queue in one short step, so the simulation thread is not kept
        // waiting while the lines are formatted and inserted.
        messages.swap(m_messages);
    }
    for (const auto& m : messages)
        SaveLog(m.first, m.second);
    refreshTable(m_inputsTable, m_inputsModel);
    refreshTable(m_outputsTable, m_outputsModel);
    ZMDebugElementsHolder* holder = ZMDebugElementsHolder::instance();
    const bool any = holder->isElements();
    m_resetAll->setEnabled(any);
    const QVariant object = selectedObject();
    // For a register row, one hand-set use of the variable is enough to enable Reset selected,
    // because the reset is applied to all uses.
    bool held = false;
    if (object.userType() == qMetaTypeId<CZMRegister*>()) {
        for (CZMRegister* reg : ZMProgramFBDEditorDebugModel::RegistersOfVariable(
                 *static_cast<CZMRegister* const*>(object.constData())))
            held = held || holder->isElement(reg);
    } else if (object.userType() == qMetaTypeId<CZMEntry*>())
        held = holder->isElement(*static_cast<CZMEntry* const*>(object.constData()));
    m_resetSelected->setEnabled(any && held);
    showState();
}

// Start is offered when stopped or held at a breakpoint, Pause when running or held; a run that
// has ended disables both. While held, Pause therefore turns the hold into a full stop.
void ZMProgramFBDEditorDebugWidget::showState()
{
    const CZMDebugRunState state = m_debugSettings->GetRunState();
    m_start->setEnabled(!m_runEnded && state != CZMDebugRunState::Running);
    m_pause->setEnabled(!m_runEnded && state != CZMDebugRunState::Stopped);
    const bool held = state == CZMDebugRunState::HeldAtBreakpoint;
    m_tabs->setTabText(0, state == CZMDebugRunState::Running ? tr("Debugging is in progress")
                          : held ? tr("Debugging - Stopped at the breakpoint")
                                 : tr("Debugging - Stopped"));
    const int face = held ? 1 : 0;
    // The tick comes five times a second, so icon and tooltip are replaced only when the face
    // really changes.
    if (m_start->m_Data.toInt() == face)
        return;
    m_start->m_Data = face;
    m_start->setIcon(
        QIcon(held ? QStringLiteral(":/Icons/RunPaused.svg") : QStringLiteral(":/Icons/Run.svg")));
    m_start->setToolTip(held ? tr("Continue debugging    Ctrl+F9")
                             : tr("Begin debugging    Ctrl+F9"));
}

void ZMProgramFBDEditorDebugWidget::SetRunEnded(bool ended)
{
    m_runEnded = ended;
    if (m_debugSettings)
        OnUpdateTimer();
}

// Shared by both buttons. A run that has ended cannot be started again from here, but it can still
// be set to stopped.
void ZMProgramFBDEditorDebugWidget::setRunning(bool running)
{
    if (!m_debugSettings || (running && m_runEnded))
        return;
    // Must be tested before SetRunState overwrites the state, or the held step would not be
    // recognised and released. The released breakpoint then loses its triggered mark in the
    // diagram.
    if (m_debugSettings->GetRunState() == CZMDebugRunState::HeldAtBreakpoint) {
        CZMBreakpoint* breakpoint = sim::ReleaseHeldStep(!running);
        if (breakpoint && m_diagramWidget)
            m_diagramWidget->SetBreakpointTriggered(breakpoint, false, false, false);
    }
    m_debugSettings->SetRunState(running ? CZMDebugRunState::Running : CZMDebugRunState::Stopped);
    OnUpdateTimer();
}

void ZMProgramFBDEditorDebugWidget::on_tbStartDebug_clicked()
{
    setRunning(true);
}

void ZMProgramFBDEditorDebugWidget::on_tbPauseDebug_clicked()
{
    setRunning(false);
}

void ZMProgramFBDEditorDebugWidget::on_tbResetSelected_clicked()
{
    ZMDebugElementsHolder* holder = ZMDebugElementsHolder::instance();
    const QVariant object = selectedObject();
    if (!holder->isElements() || !object.isValid())
        return;
    if (object.userType() == qMetaTypeId<CZMRegister*>()) {
        // A value typed into a variable's row goes to all registers of that variable, so all of
        // them are released together; releasing only the row's own register would leave the others
        // hand-set.
        for (CZMRegister* reg : ZMProgramFBDEditorDebugModel::RegistersOfVariable(
                 *static_cast<CZMRegister* const*>(object.constData())))
            holder->remove(reg);
    } else if (object.userType() == qMetaTypeId<CZMEntry*>())
        holder->remove(*static_cast<CZMEntry* const*>(object.constData()));
    OnUpdateTimer();
}

void ZMProgramFBDEditorDebugWidget::on_tbResetAll_clicked()
{
    ZMDebugElementsHolder* holder = ZMDebugElementsHolder::instance();
    if (!holder->isElements())
        return;
    holder->clear();
    OnUpdateTimer();
}

void ZMProgramFBDEditorDebugWidget::on_slSpeed_valueChanged(int value)
{
    emit onSpeedChanged(value);
}
