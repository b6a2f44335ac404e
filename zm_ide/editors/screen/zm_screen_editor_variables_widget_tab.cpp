// The screen editor tab's side of the variables panel: the panel's requests checked and carried
// out (adding, editing, deleting variables, deleting links with their undo step, finding a
// linked item on the canvas) and the "Value" element placed for a variable dragged with Ctrl.

#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_undo.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QSplitter>

namespace {

// Goes into the request that OnCtrlDropVariableElement makes. bindPlaced binds nothing but a
// ValueItem, so this type and that class have to agree, or the placed element stays without its
// link.
constexpr int kValueElementType = 11;
using ValueItem = ZMScreenDropsGraphicsRectItem<ZMTextSettings_Heading2>;

QString recordName(const QString& text)
{
    return ZMScreenEditorVariablesWidget::RecordName(text);
}

// The placed "Value" element takes the dropped variable into the field the request names; the
// placing step and the binding step become one group, so one undo takes back both and one redo
// makes both again.
void bindPlaced(ZMScreenEditorWidgetUndoRedo* stack, IZMScreenBaseGraphicsItemInterface* item,
                ZMCoreBaseElement* source, int dimension, const std::any& field)
{
    // The pointer form of any_cast gives null on another type instead of throwing, so an item of
    // another class or a field that is no QString leaves the placed element as it is.
    auto* value = dynamic_cast<ValueItem*>(item);
    const QString* name = std::any_cast<QString>(&field);
    if (!value || !name)
        return;
    // The stack owns both commands and wraps the item's step without its group marks: only
    // their marks are set here.
    auto* placing =
        const_cast<ZMScreenEditorWidgetUndoRedoCommand*>(stack ? stack->lastUndo() : nullptr);
    // The newest command is read before and after this call, because a changed lastUndo is how the
    // code learns that linking recorded a step. If it is the same command, nothing was recorded
    // and the placing step stays an ordinary single step.
    value->autoCreateLink(source, CZMDataDimension(dimension), *name, false, true);
    auto* binding =
        const_cast<ZMScreenEditorWidgetUndoRedoCommand*>(stack ? stack->lastUndo() : nullptr);
    if (!binding || binding == placing)
        return;
    // The flags differ in their last two values: the placing step is marked as the group's first,
    // the binding step as its last.
    if (placing)
        placing->setGroup(true, true, false);
    binding->setGroup(true, false, true);
}

} // namespace

// The panel only sends requests; the slots here check them and then call back into the panel to
// carry most of them out. The panel and the canvas must exist before this runs. The undo stack is
// read through this when the binder is called, so the binder sees the stack of that moment.
void ZMScreenEditorWidget::connectVariablesPanel()
{
    using Panel = ZMScreenEditorVariablesWidget;
    using Self = ZMScreenEditorWidget;
    connect(m_pVariablesPanel, &Panel::onAddVariable, this, &Self::OnAddVariable);
    connect(m_pVariablesPanel, &Panel::onEditVariable, this, &Self::OnEditVariable);
    connect(m_pVariablesPanel, &Panel::onAddTemlateVariable, this, &Self::OnAddTemlateVariable);
    connect(m_pVariablesPanel, &Panel::onDeleteVariables, this, &Self::OnDeleteVariables);
    connect(m_pVariablesPanel, &Panel::onDeleteLink, this, &Self::OnDeleteLink);
    connect(m_pVariablesPanel, &Panel::onFindLink, this, &Self::OnFindLink);
    connect(m_pVariablesPanel, &Panel::onCtrlDropElement, this,
            [this](QWidget* sender, ZMCoreBaseElement* v, CZMDataDimension dimension) {
                OnCtrlDropVariableElement(sender, v, int(dimension));
            });
    // The canvas asks for the panel: it toggles.
    connect(m_pCanvas, &ZMScreenEditorScreenWidget::onOpenVariablesPanel, this,
            [this]() { DoSetVisibleVariablesPanel(m_pVariablesPanel->isHidden()); });
    m_pCanvas->SetPlacedBinder(
        [this](IZMScreenBaseGraphicsItemInterface* item, ZMCoreBaseElement* source, int dimension,
               const std::any& field) { bindPlaced(m_pUndoRedo, item, source, dimension, field); });
}

// The panel's width is kept in the screen's settings between closing and opening: closed at 260
// pixels, it stores 260 and the next opening sets the first splitter pane to 260. A stored width
// of 0 leaves the splitter's sizes alone.
void ZMScreenEditorWidget::DoSetVisibleVariablesPanel(bool visible,
                                                      ZMCoreScreenElement_Variable* variable)
{
    QList<int> sizes = m_pSplitter->sizes();
    if (visible) {
        const int width = int(m_pElement->GetSettings().VariablesPanelWidth());
        if (width > 0 && !sizes.isEmpty()) {
            sizes[0] = width;
            m_pSplitter->setSizes(sizes);
        }
        m_pVariablesPanel->show();
        if (variable)
            m_pVariablesPanel->selectVariable(variable);
    } else {
        // A hidden widget has size 0 in a splitter, so the width is stored only while the panel is
        // visible; a second hide would otherwise overwrite the last real width. The sizes were
        // read at the top, before hide() could change them.
        if (m_pVariablesPanel->isVisible() && !sizes.isEmpty())
            m_pElement->GetSettings().setVariablesPanelWidth(Zm::uint32_t(sizes[0]));
        m_pVariablesPanel->hide();
    }
    m_pPanelStrip->setCollapsed(!visible);
}

// Looks through the screen's children for a variable of that name, ignoring letter case, so
// "Speed" collides with "speed". Children of other kinds do not count, nor does the variable given
// as except. It reports the collision to the user itself, so callers just stop on true.
bool ZMScreenEditorWidget::variableNameTaken(const QString& name,
                                             ZMCoreScreenElement_Variable* except)
{
    const ChildElements_sp_t& children =
        static_cast<const ZMCoreBaseElement*>(m_pElement)->GetChildren();
    for (int i = children.size() - 1; i >= 0; --i) {
        auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(children[i].data());
        if (!variable || variable == except ||
            variable->GetName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        WaitCursor busy;
        zm_kit::MessageBoxRequest request;
        request.title = zm_ide::Settings::instance()->GetProgramTitle();
        request.text = tr("Sorry, but variable with that name \"%1\" already exists!").arg(name);
        request.icon = QMessageBox::Critical;
        request.buttons = QMessageBox::Ok;
        zm_kit::ShowCenteredMessageBox(this, request, busy);
        return true;
    }
    return false;
}

void ZMScreenEditorWidget::OnAddVariable(const QString& variableText)
{
    const QString name = recordName(variableText);
    if (name.isEmpty() || variableNameTaken(name, nullptr))
        return;
    // The panel gets the whole text, not the name taken from it; the name served the two checks
    // alone.
    m_pVariablesPanel->addVariable(variableText);
}

void ZMScreenEditorWidget::OnAddTemlateVariable(const ZMScreenVariableSettings& variableTemplate)
{
    // A taken name stops only its own copy.
    WaitCursor busy;
    if (!variableNameTaken(variableTemplate.VariableName(), nullptr))
        m_pVariablesPanel->addVariable(variableTemplate, true);
}

void ZMScreenEditorWidget::OnEditVariable(ZMCoreScreenElement_Variable* variable,
                                          const QString& variableText)
{
    ZM_ASSERT(variable);
    const QString name = recordName(variableText);
    if (name.isEmpty())
        return;
    // A change of letter case only is the variable's own name: no check.
    if (name.compare(variable->GetName(), Qt::CaseInsensitive) != 0 &&
        variableNameTaken(name, variable))
        return;
    m_pVariablesPanel->editVariable(variable, variableText);
}

void ZMScreenEditorWidget::OnDeleteVariables(const QList<ZMCoreScreenElement_Variable*>& variables)
{
    WaitCursor busy;
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = tr("Do you want to remove the selected items?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    if (zm_kit::ShowCenteredMessageBox(this, request, busy) == QMessageBox::Cancel)
        return;
    m_pVariablesPanel->deleteVariables(variables);
}

// Removes one record, or all of them for index -1, at both ends and then records one undo step
// with the list before and after. The variable has to be a child of a screen, because the step
// finds it again through its index there.
void ZMScreenEditorWidget::OnDeleteLink(ZMCoreScreenElement_Variable* variable, int index)
{
    ZM_ASSERT(GetCore() && variable);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(variable->GetParent());
    ZM_ASSERT(screen);
    const int variableIndex = screen->IndexOf(variable);
    ZM_ASSERT(variableIndex >= 0);
    QList<LinkRecord>& records = variable->GetSettings().GetLinks().GetLinkRecords();
    // Completing comes before the copy below: RemoveMirror finds an item's field by the far GUID,
    // and an undo rebuilds the far half from the far-end fields stored in the record.
    zm_screen_variable_links::CompleteFarEnds(records);
    const QList<LinkRecord> before = records;
    QList<ZMCoreBaseElement*> fars;
    // Drops record n with its far half; the far element is collected once.
    auto removeOne = [&](int n) {
        // This has to be a copy, since removeAt drops the list's own record while its far id is
        // still needed below.
        const LinkRecord record = records[n];
        ZM_ASSERT(record.link_type != ZMLinkType(0));
        zm_screen_variable_links::RemoveMirror(record);
        records.removeAt(n);
        variable->Repaint();
        if (zm_screen_variable_links::Known(record.external_id)) {
            ZMCoreBaseElement* far = ZMCoreIDContainer::instance()->Get(record.external_id);
            if (!fars.contains(far))
                fars << far;
        }
    };
    if (index == -1) {
        // Going from the last record down keeps the remaining positions valid. With three records
        // the order is 2, 1, 0; going up, removing 0 would move record 1 to position 0 and the
        // loop would pass it by.
        for (int n = records.size() - 1; n >= 0; --n)
            removeOne(n);
    } else if (index >= 0 && index < records.size()) {
        removeOne(index);
    }
    // Far elements are collected without duplicates, so two links to the same item still count as
    // one and show its properties.
    if (fars.size() == 1)
        fars.first()->ShowProperties(QFlags<GetPropertiesFlag>());
    else if (fars.size() > 1)
        fars.first()->ResetProperties();
    // Records are only removed here, so an equal size means the index was out of range or the list
    // was empty. Then the project is not marked modified and no empty step reaches the stack.
    if (before.size() == records.size())
        return;
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    GetCore()->SetModified(true);
    // The step gets the variable's index rather than its pointer, so it still finds the variable
    // after other steps have deleted it and made it again. records is the live list, passed here
    // as the state after the deletion.
    m_pUndoRedo->addUndo(new ZMUndoScreenItemDeletingLink2(screen, variableIndex, m_pVariablesPanel,
                                                           before, records, GetCore()));
}

void ZMScreenEditorWidget::OnFindLink(QGraphicsItem* item, const QString&)
{
    if (item)
        m_pCanvas->doSelectGraphicsItem(item);
}

// The variable travels in the request as the source; the link itself is made later by the binder
// that connectVariablesPanel gave the canvas.
void ZMScreenEditorWidget::OnCtrlDropVariableElement(QWidget*, ZMCoreBaseElement* v, int dimension)
{
    // The canvas copies what it needs; the request lives only for the call.
    ZMScreenGraphicsElementSettings request(
        kValueElementType, QString(), v, dimension,
        QCoreApplication::translate("QObject", "Value | Value"));
    DoBeginGEItemCreate(&request);
}
