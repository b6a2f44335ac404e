/*
 * Shows the variables of one screen as rows in a graphics scene and carries out adding, editing,
 * deleting and template copying of them. The toolbar handlers ask a dialog for a text record and
 * only emit a signal; the methods that take such a record or a list of variables then change the
 * screen, store an undo command, rebuild the rows and notify the change container. A variable and
 * its row are tied through the variable's handler pointer, which has to be cleared before the
 * scene deletes the row. Rebuilding drops the selection, so the edit methods select the affected
 * variable again at the end. Undo data refers to variables by child index rather than by pointer,
 * because restoring a deleted variable creates a new object.
 */
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_program_variable_links.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_item.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the one dialog callback shared by the widgets of this class. The static inside the
// function is built on the first call, so setting it does not depend on the initialisation order
// of other globals. While it is unset, OnAdd and OnEdit return without doing anything.
ZMScreenEditorVariablesWidget::VariableDialog& variableDialog()
{
    static ZMScreenEditorVariablesWidget::VariableDialog dialog;
    return dialog;
}

ZMScreenEditorVariablesWidget::TemplateDialog& templateDialog()
{
    static ZMScreenEditorVariablesWidget::TemplateDialog dialog;
    return dialog;
}

using zm_program_variables::VariableRecord;

} // namespace

// Gives an empty string when the text cannot be read as a variable record, so a caller cannot tell
// that case from a record with an empty name.
QString ZMScreenEditorVariablesWidget::RecordName(const QString& text)
{
    VariableRecord record;
    return zm_program_variables::ReadVariableRecord(text, record) ? record.name : QString();
}

void ZMScreenEditorVariablesWidget::SetVariableDialog(VariableDialog dialog)
{
    variableDialog() = std::move(dialog);
}

void ZMScreenEditorVariablesWidget::SetTemplateDialog(TemplateDialog dialog)
{
    templateDialog() = std::move(dialog);
}

ZMScreenEditorVariablesWidget::ZMScreenEditorVariablesWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMScreenEditorVariablesWidget"));
    // Registered under these exact names so that Qt can look the types up by name, for instance
    // when a queued signal carries them.
    qRegisterMetaType<FindLinkHolder>("FindLinkHolder_t");
    qRegisterMetaType<DeleteLinkHolder>("DeleteLinkHolder_t");
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* buttons = new QHBoxLayout(frame);
    buttons->setContentsMargins(1, 1, 1, 1);
    m_pAdd = zm_variables_panel::ToolButton(frame, ":/Edit/add.png", "tbAdd");
    m_pDelete = zm_variables_panel::ToolButton(frame, ":/Edit/remove.png", "tbDelete");
    m_pEdit = zm_variables_panel::ToolButton(frame, ":/Edit/edit.png", "tbEdit");
    // Nothing is selected at the start; OnUpdateTimer enables these two buttons according to the
    // selection.
    m_pDelete->setEnabled(false);
    m_pEdit->setEnabled(false);
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pDelete);
    buttons->addWidget(m_pEdit);
    buttons->addStretch();
    outer->addWidget(frame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);

    m_pScene = new ZMScreenEditorVariablesWidget_Scene(this);
    // Only a placeholder size: Resize computes the real one once there is a screen.
    m_pScene->setSceneRect(0, 0, 1, 1);
    m_pView = new ZMScreenEditorVariablesWidget_View(m_pScene, this);
    m_pView->setStyleSheet(QStringLiteral("QToolTip {              font-size: 11px;         } \n"));
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    // The view then no longer saves and restores the painter around each item, so a row that
    // changes the pen, brush or font while painting has to put it back itself, or later rows may
    // inherit it.
    m_pView->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    m_pView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // A scene smaller than the view would be centred by default; this keeps the first row in the
    // top left corner.
    m_pView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(m_pView, 1);
    retranslate();

    using View = ZMScreenEditorVariablesWidget_View;
    using Self = ZMScreenEditorVariablesWidget;
    connect(m_pView, &View::onMouseDoubleClickEvent, this, &Self::OnMouseDoubleClickEvent);
    connect(m_pView, &View::onContextMenuEvent, this, &Self::OnContextMenuEvent);
    connect(m_pAdd, &QToolButton::clicked, this, &Self::OnAdd);
    connect(m_pDelete, &QToolButton::clicked, this, &Self::OnDelete);
    connect(m_pEdit, &QToolButton::clicked, this, &Self::OnEdit);
    connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onRepaint, this,
            &Self::OnRepaint);
}

// The container's signal is cut first so that OnRepaint cannot arrive during teardown. The
// variables belong to the screen, not to this widget, so ReleaseAll must clear their handlers
// before the rows disappear.
ZMScreenEditorVariablesWidget::~ZMScreenEditorVariablesWidget()
{
    if (ZMCoreChangeContainer::isInstance())
        disconnect(ZMCoreChangeContainer::instance(), nullptr, this, nullptr);
    ReleaseAll();
}

void ZMScreenEditorVariablesWidget::retranslate()
{
    m_pAdd->setToolTip(tr("Add"));
    m_pDelete->setToolTip(tr("Delete"));
    m_pEdit->setToolTip(tr("Edit"));
}

// Rows are built before the scene is sized. The core and undo pointers are handed to the rows
// while they are built, so they should be set before this call for the rows to receive them.
void ZMScreenEditorVariablesWidget::setElement(ZMCoreScreenElement* screen)
{
    m_pElement = screen;
    updateElements();
    Resize();
}

// Works once; later calls return at the flag, which also turns Resize, updateElements,
// SelectByHolder and OnRepaint into no-ops. Handlers are cleared before the scene, since clearing
// deletes the rows they point to.
void ZMScreenEditorVariablesWidget::ReleaseAll()
{
    if (m_bReleased)
        return;
    m_bReleased = true;
    if (m_pTimer)
        m_pTimer->stop();
    for (ZMCoreScreenElement_Variable* variable : variables())
        variable->SetHandler(nullptr);
    m_pScene->clear();
}

// Returns non-owning pointers in child order. Other kinds of children are skipped, so a position
// in this list is not a child index; use IndexOf on the screen for that. Without a screen the list
// is empty.
QList<ZMCoreScreenElement_Variable*> ZMScreenEditorVariablesWidget::variables() const
{
    QList<ZMCoreScreenElement_Variable*> result;
    if (!m_pElement)
        return result;
    for (const QSharedPointer<ZMCoreBaseElement>& child :
         static_cast<const ZMCoreBaseElement*>(m_pElement)->GetChildren())
        if (auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(child.data()))
            result << variable;
    return result;
}

// The selection lives only in the rows, so it is gone after updateElements. The result follows the
// screen's order, not the order in which rows were clicked.
QList<ZMCoreScreenElement_Variable*> ZMScreenEditorVariablesWidget::selectedVariables() const
{
    QList<ZMCoreScreenElement_Variable*> result;
    for (ZMCoreScreenElement_Variable* variable : variables())
        if (ZMScreenEditorVariablesWidgetItem* row = rowOf(variable); row && row->isSelected())
            result << variable;
    return result;
}

// Gives null for a null variable, for one without a handler and for one whose handler is not a row
// of this kind.
ZMScreenEditorVariablesWidgetItem*
ZMScreenEditorVariablesWidget::rowOf(ZMCoreScreenElement_Variable* variable) const
{
    return variable ? dynamic_cast<ZMScreenEditorVariablesWidgetItem*>(variable->Handler())
                    : nullptr;
}

// Sizes the scene to at least fill the visible area and to fit the longest name plus 200 pixels.
// With a 300 pixel wide viewport and a longest name of 150 pixels the width becomes 350, and the
// view can scroll sideways.
void ZMScreenEditorVariablesWidget::Resize()
{
    if (m_bReleased || !m_pElement)
        return;
    const QList<ZMCoreScreenElement_Variable*> list = variables();
    int width = std::min(this->width(), m_pView->viewport()->width());
    const int height =
        std::max(m_pView->viewport()->height(),
                 ZMScreenEditorVariablesWidgetItem::kRowPitch * int(list.size()) + 32);
    const QFontMetrics metrics(font());
    for (ZMCoreScreenElement_Variable* variable : list)
        width = std::max(width, metrics.horizontalAdvance(variable->GetName()) + 200);
    m_pView->setUpdatesEnabled(false);
    m_pScene->setSceneRect(0, 0, width, height);
    m_pView->setUpdatesEnabled(true);
}

void ZMScreenEditorVariablesWidget::updateElements()
{
    if (m_bReleased || !m_pElement)
        return;
    // Must come before the clear below: it deletes the rows, and rowOf would otherwise cast a
    // pointer to a deleted object.
    for (ZMCoreScreenElement_Variable* variable : variables())
        variable->SetHandler(nullptr);
    m_pScene->clear();
    int k = 0;
    for (ZMCoreScreenElement_Variable* variable : variables()) {
        auto* row = new ZMScreenEditorVariablesWidgetItem(variable->GetName(),
                                                          variable->GetDirection(), this);
        row->setHolder(variable);
        row->setCore(m_pZMCore);
        row->setUndoRedo(m_pUndoRedo);
        variable->SetHandler(row);
        connect(row, &ZMScreenEditorVariablesWidgetItem::onCtrlDropElement, this,
                &ZMScreenEditorVariablesWidget::OnCtrlDropElement);
        // The scene owns the row from here on, which is why nothing else in this class deletes
        // rows.
        m_pScene->addItem(row);
        row->setPos(0, ZMScreenEditorVariablesWidgetItem::kRowPitch * k++);
    }
}

// Passing null, or a variable without a row, just clears the selection.
void ZMScreenEditorVariablesWidget::SelectByHolder(ZMCoreScreenElement_Variable* variable)
{
    if (m_bReleased)
        return;
    m_pScene->clearSelection();
    if (ZMScreenEditorVariablesWidgetItem* row = rowOf(variable)) {
        row->setSelected(true);
        // The row spans the scene, which may be wider than the view: scrolling to all of it
        // would move the direction picture and the name's start out of sight.
        const QRectF box = row->sceneBoundingRect();
        m_pView->ensureVisible(QRectF(box.topLeft(), QSizeF(1, box.height())), 0, 0);
    }
}

void ZMScreenEditorVariablesWidget::SelectAll(bool select)
{
    for (QGraphicsItem* item : m_pScene->items())
        item->setSelected(select);
}

// In template mode the container is not notified, because OnCreateByTemplate sends one
// notification for the whole batch. The modified flag is set regardless of that mode.
void ZMScreenEditorVariablesWidget::updateVariablesPanel(bool modified)
{
    if (!m_bTemplateMode)
        ZMCoreChangeContainer::instance()->AboutChanged();
    Resize();
    updateElements();
    if (!m_bTemplateMode)
        ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (modified && m_pZMCore)
        m_pZMCore->SetModified(true);
}

// The colour is read from the settings on every paint, so a changed setting shows up at the next
// repaint without being passed to the scene.
void ZMScreenEditorVariablesWidget_Scene::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(
        rect, zm_ide::Settings::instance()->m_ProgramSettings.GetVariablesPanelBackground());
}

void ZMScreenEditorVariablesWidget::OnRepaint()
{
    if (!m_bReleased)
        m_pScene->update();
}

// Deleting works on one or more rows, editing on exactly one: three selected rows leave Delete
// enabled and Edit disabled.
void ZMScreenEditorVariablesWidget::OnUpdateTimer()
{
    const int selected = selectedVariables().size();
    m_pDelete->setEnabled(selected > 0);
    m_pEdit->setEnabled(selected == 1);
}

// Takes the larger of the variable count and the highest number after a last underscore, plus one.
// With Variable_1, Variable_7 and Speed the count is 3 and the highest suffix 7, giving
// Variable_8. An empty screen gives max(0, -1) + 1, so Variable_1. Names such as Speed_old are
// ignored because their last part is not a number.
QString ZMScreenEditorVariablesWidget::proposedName() const
{
    const QList<ZMCoreScreenElement_Variable*> list = variables();
    int suffix = -1;
    for (ZMCoreScreenElement_Variable* variable : list) {
        const QStringList parts = variable->GetName().split(QLatin1Char('_'));
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const int value = parts.last().toInt(&ok, 10);
        if (ok && (suffix < value || suffix == -1))
            suffix = value;
    }
    const int n = std::max(int(list.size()), suffix);
    return QStringLiteral("%1_%2").arg(tr("Variable")).arg(n + 1);
}

void ZMScreenEditorVariablesWidget::OnAdd()
{
    if (!m_pElement || !variableDialog())
        return;
    auto& options = zm_ide::Settings::instance()->m_ProgramSettings;
    const auto dimension = CZMDataDimension(options.GetLastVariableDimension());
    const QString text = variableDialog()(this, false, proposedName(), dimension, CZMDirection(2),
                                          QString(), tr("%1 - %2").arg(tr("Variable"), tr("Add")));
    // An empty text means the dialog gave no record, so neither the remembered dimension nor the
    // screen changes.
    if (text.isEmpty())
        return;
    VariableRecord record;
    // Remembers the chosen dimension as the preset for the next new variable.
    if (zm_program_variables::ReadVariableRecord(text, record))
        options.SetLastVariableDimension(int(record.dimension));
    emit onAddVariable(text);
}

void ZMScreenEditorVariablesWidget::OnEdit()
{
    const QList<ZMCoreScreenElement_Variable*> selected = selectedVariables();
    // Checked again here, since the selection may have changed after the button states were last
    // updated.
    if (selected.size() != 1 || !variableDialog())
        return;
    ZMCoreScreenElement_Variable* variable = selected.first();
    const ZMScreenVariableSettings& settings = variable->GetSettings();
    const QString text = variableDialog()(
        this, settings.IsLinks(), variable->GetName(), settings.Dimension(), settings.Direction(),
        settings.InitialValue(), tr("%1 - %2").arg(tr("Variable"), tr("Edit")));
    if (!text.isEmpty())
        emit onEditVariable(variable, text);
}

void ZMScreenEditorVariablesWidget::OnDelete()
{
    const QList<ZMCoreScreenElement_Variable*> selected = selectedVariables();
    if (!selected.isEmpty())
        emit onDeleteVariables(selected);
}

ZMCoreScreenElement_Variable*
ZMScreenEditorVariablesWidget::insertNewVariable(const QString& name, CZMDirection direction,
                                                 CZMDataDimension dimension,
                                                 const QString& initialValue)
{
    auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(m_pElement, ZMElementType::Screen_Variable,
                                                         -1, QString()));
    ZM_ASSERT(variable);
    variable->SetName(name);
    ZMScreenVariableSettings& settings = variable->GetSettings();
    settings.setDirection(direction);
    settings.setDimension(dimension);
    settings.setInitialValue(initialValue);
    const ChildElements_sp_t& children =
        static_cast<const ZMCoreBaseElement*>(m_pElement)->GetChildren();
    // Walks back from the end to just behind the last variable, keeping the variables ahead of
    // what follows them. For the children variable, variable, other the index goes from 3 to 2.
    // Without variables it ends at 0, and the new one goes to the front.
    int index = children.size();
    while (index > 0 && !dynamic_cast<ZMCoreScreenElement_Variable*>(children[index - 1].data()))
        --index;
    m_pElement->Insert(index, variable);
    return variable;
}

// A name counts as taken if either the element's name or the name in its settings matches, so both
// are compared.
bool ZMScreenEditorVariablesWidget::nameInUse(const QString& name) const
{
    for (ZMCoreScreenElement_Variable* variable : variables())
        if (variable->GetName() == name || variable->GetSettings().VariableName() == name)
            return true;
    return false;
}

void ZMScreenEditorVariablesWidget::addVariable(const QString& text)
{
    ZM_ASSERT(m_pElement && m_pZMCore);
    VariableRecord record;
    // Unreadable text leaves before AboutChanged, so the container is never told of a change that
    // does not follow.
    if (!zm_program_variables::ReadVariableRecord(text, record))
        return;
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreScreenElement_Variable* variable =
        insertNewVariable(record.name, record.direction, record.dimension, record.initialValue);
    // The tuple can only be taken after the insertion, since it stores the variable's child index
    // and id.
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(
            new ZMUndoAddScreenVariables(this, QList<ZMScreenVariableTuple>{tupleOf(variable)}));
    Resize();
    updateElements();
    SelectByHolder(variable);
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    m_pZMCore->SetModified(true);
}

// Takes over the name, direction, dimension and initial value from the settings, but not their
// links. A template copy is only inserted and noted in m_lTemplateCopies; its undo command, row
// update and notification are left to OnCreateByTemplate.
void ZMScreenEditorVariablesWidget::addVariable(const ZMScreenVariableSettings& settings,
                                                bool templateCopy)
{
    ZM_ASSERT(m_pElement && m_pZMCore);
    if (!templateCopy)
        ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreScreenElement_Variable* variable =
        insertNewVariable(settings.VariableName(), settings.Direction(), settings.Dimension(),
                          settings.InitialValue());
    const ZMScreenVariableTuple tuple = tupleOf(variable);
    if (templateCopy) {
        m_lTemplateCopies << tuple;
        return;
    }
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(new ZMUndoAddScreenVariables(this, {tuple}));
    updateVariablesPanel(true);
    SelectByHolder(variable);
}

// Makes several copies of the single selected variable as one undoable step. Each copy is
// requested through a signal, and the receiver has to have added it by the time emit returns: the
// name check needs the earlier copies, and the undo command is built from m_lTemplateCopies right
// after the loop.
void ZMScreenEditorVariablesWidget::OnCreateByTemplate()
{
    ZM_ASSERT(m_pElement);
    const QList<ZMCoreScreenElement_Variable*> selected = selectedVariables();
    if (selected.size() != 1 || !templateDialog())
        return;
    const int count = templateDialog()(this);
    if (count <= 0)
        return;
    WaitCursor busy;
    ZMCoreScreenElement_Variable* source = selected.first();
    const QString base = source->GetName();
    // The copies take the variable's kind and initial value, but none of its links.
    ZMScreenVariableSettings copy = source->GetSettings();
    copy.setVariableName(base);
    copy.GetLinks().SetLinkRecords({});
    m_lTemplateCopies.clear();
    emit onBeginAddTemlateVariables();
    m_bTemplateMode = true;
    for (int i = 1; i <= count; ++i) {
        const QString suffix = QStringLiteral("_%1").arg(i);
        QString candidate = base + suffix;
        // Repeats the suffix until the name is free. For the base Pump with Pump_1 already
        // present, the first copy becomes Pump_1_1 and the second Pump_2.
        while (nameInUse(candidate))
            candidate += suffix;
        copy.setVariableName(candidate);
        emit onAddTemlateVariable(copy);
    }
    // Runs while template mode is still on, so the rows are rebuilt without notifying the
    // container; that happens once at the end.
    updateVariablesPanel(true);
    m_bTemplateMode = false;
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(new ZMUndoAddScreenVariables(this, m_lTemplateCopies));
    m_lTemplateCopies.clear();
    emit onEndAddTemlateVariables();
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMScreenEditorVariablesWidget::editVariable(ZMCoreScreenElement_Variable* variable,
                                                 const QString& text)
{
    ZM_ASSERT(m_pElement && m_pZMCore);
    VariableRecord record;
    if (!variable || !zm_program_variables::ReadVariableRecord(text, record))
        return;
    // Taken by value before setValues runs, since the undo command needs the old state afterwards.
    const ZMScreenVariableValues before = valuesOf(variable);
    const ZMScreenVariableValues after{record.name, record.dimension, record.direction,
                                       record.initialValue};
    // A dialog confirmed without a change is no edit: the history stays as it is.
    if (before == after)
        return;
    setValues(variable, after);
    // Stores the child index instead of the pointer: deleting the variable and undoing that puts a
    // different object at the same place.
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(
            new ZMUndoEditScreenVariable(this, m_pElement->IndexOf(variable), before, after));
    updateVariablesPanel(true);
    SelectByHolder(variable);
}

ZMScreenVariableValues
ZMScreenEditorVariablesWidget::valuesOf(ZMCoreScreenElement_Variable* variable)
{
    const ZMScreenVariableSettings& settings = variable->GetSettings();
    return {variable->GetName(), settings.Dimension(), settings.Direction(),
            settings.InitialValue()};
}

void ZMScreenEditorVariablesWidget::setValues(ZMCoreScreenElement_Variable* variable,
                                              const ZMScreenVariableValues& values)
{
    // A change of only dimension, direction or initial value does not trigger a rename.
    if (variable->GetName() != values.name)
        variable->SetName(values.name);
    ZMScreenVariableSettings& settings = variable->GetSettings();
    settings.setDimension(values.dimension);
    settings.setDirection(values.direction);
    settings.setInitialValue(values.initialValue);
}

// Counterpart of the edit command built in editVariable: takes a child index and a full set of
// values. If the child there is not a variable, nothing happens. It records no undo step itself.
void ZMScreenEditorVariablesWidget::applyVariableValues(int index,
                                                        const ZMScreenVariableValues& values)
{
    ZM_ASSERT(m_pElement);
    auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(m_pElement->Get(index));
    if (!variable)
        return;
    setValues(variable, values);
    variable->Repaint();
    updateVariablesPanel(true);
    SelectByHolder(variable);
}

// Captures what restore needs to rebuild the variable, which reads the fields by position: index,
// settings, name, id, comment, description. The variable must still be in the screen, as its index
// is looked up here. The link records are completed in a copy of the settings.
ZMScreenVariableTuple
ZMScreenEditorVariablesWidget::tupleOf(ZMCoreScreenElement_Variable* variable) const
{
    ZMScreenVariableSettings settings = variable->GetSettings();
    zm_screen_variable_links::CompleteFarEnds(settings.GetLinks().GetLinkRecords());
    return ZMScreenVariableTuple(m_pElement->IndexOf(variable), settings, variable->GetName(),
                                 variable->GetID(), variable->GetComment(),
                                 variable->GetDescription());
}

void ZMScreenEditorVariablesWidget::deleteVariables(
    const QList<ZMCoreScreenElement_Variable*>& list)
{
    if (!m_pElement || list.isEmpty())
        return;
    QList<ZMScreenVariableTuple> tuples;
    // Walks the screen's variables rather than the given list, so the tuples are in ascending
    // index order whatever order the selection came in.
    for (ZMCoreScreenElement_Variable* variable : variables())
        if (list.contains(variable))
            tuples << tupleOf(variable);
    QList<int> indexes;
    // Indexes are passed on highest first, so that a removal does not shift those still to come.
    // Deleting children 2 and 5 removes 5, then 2; the other way round, the second target would
    // have moved to 4.
    for (int i = tuples.size() - 1; i >= 0; --i)
        indexes << std::get<0>(tuples[i]);
    undoDeleteVariables(indexes);
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(new ZMUndoDeleteScreenVariables(this, tuples));
}

// Removes variables by child index, for deleteVariables as well as for undo. The indexes must be
// in descending order and each must point to a variable. It stores no undo command, so callers do
// that where needed.
void ZMScreenEditorVariablesWidget::undoDeleteVariables(const QList<int>& indexes)
{
    ZM_ASSERT(m_pElement);
    ZMCoreChangeContainer::instance()->AboutChanged();
    for (int index : indexes) {
        auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(m_pElement->Get(index));
        ZM_ASSERT(variable);
        // updateElements clears only the handlers of variables still in the screen, so a removed
        // one has to be detached from its row here.
        variable->SetHandler(nullptr);
        variable->RemoveLinks();
        m_pElement->Remove(variable);
    }
    updateElements();
    Resize();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

// Rebuilds a variable from its tuple and returns the new object; pointers to the deleted one do
// not refer to it.
ZMCoreScreenElement_Variable*
ZMScreenEditorVariablesWidget::restore(const ZMScreenVariableTuple& tuple)
{
    const long id = std::get<3>(tuple);
    // The old id is reused only if no element has it now. Otherwise -1 is passed to the factory,
    // and the link records follow the id the new variable actually has.
    const bool free = !zm_screen_variable_links::Known(id);
    auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(m_pElement, ZMElementType::Screen_Variable,
                                                         -1, QString(), free ? id : -1));
    ZM_ASSERT(variable);
    ZMScreenVariableSettings settings = std::get<1>(tuple);
    // Links to elements that have gone since are left out; the others get their far halves back.
    QList<LinkRecord> records;
    for (LinkRecord record : settings.GetLinks().GetLinkRecords())
        if (zm_screen_variable_links::Known(record.external_id)) {
            // The record may still hold the former id, so its own end is pointed at the new
            // variable.
            record.self_id = variable->GetID();
            records << record;
        }
    settings.GetLinks().SetLinkRecords(records);
    variable->GetSettings() = settings;
    variable->SetName(std::get<2>(tuple));
    variable->SetComment(std::get<4>(tuple));
    variable->SetDescription(std::get<5>(tuple));
    m_pElement->Insert(std::get<0>(tuple), variable);
    // Done last, when the variable is already in the screen with its own half of the links, so the
    // mirrored half refers to an element that is in place.
    for (const LinkRecord& record : records)
        zm_screen_variable_links::AddMirror(record);
    return variable;
}

// Puts variables back at their recorded indexes. The list must be in ascending order, as
// deleteVariables builds it: with 2 and 5 removed, inserting at 2 first makes position 5 right
// again for the second. The last one restored is selected; an empty list just clears the
// selection.
void ZMScreenEditorVariablesWidget::undoAddVariables(const QList<ZMScreenVariableTuple>& list)
{
    ZM_ASSERT(m_pElement);
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreScreenElement_Variable* last = nullptr;
    for (const ZMScreenVariableTuple& tuple : list)
        last = restore(tuple);
    updateElements();
    Resize();
    SelectByHolder(last);
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}
