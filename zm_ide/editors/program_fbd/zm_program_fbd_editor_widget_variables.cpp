// The FBD tab's variables panels: the input panel left of the diagram and the output panel right
// of it, each folded behind a strip until shown, and the service of their requests. A panel
// asks, the tab checks the name against every variable of the program (input and output alike,
// letter case aside), asks before variables go and removes their registers from the diagram,
// then hands the request back to the panel that asked (within the signal), which changes the
// project tree. A renamed or changed variable reaches the diagram's registers.

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget.h"
#include "zm_ide/editor_base/zm_program_variable_links.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"

#include <QHBoxLayout>
#include <QSplitter>

// Child 0 of m_pVariablesSplitter is the input panel, 1 the diagram and 2 the output panel.
// releaseVariables and setPanelVisible address the panels by these numbers, so a widget added
// between them means changing both. m_pDiagram and m_pDebugSplitter must exist before the call.
void ZMProgramFBDEditorWidget::buildVariablesPanels()
{
    // The diagram's place at the top of the debugging split takes the strips, the panels and
    // the diagram between them.
    auto* row = new QWidget(m_pDebugSplitter);
    row->setObjectName(QStringLiteral("layoutWidget"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pInputStrip = new ZMScreenDelimeterControlWidget(row);
    m_pInputStrip->setObjectName(QStringLiteral("widgetInputDelimeterControl"));
    m_pInputStrip->setFixedWidth(20);
    m_pVariablesSplitter = new QSplitter(Qt::Horizontal, row);
    m_pVariablesSplitter->setObjectName(QStringLiteral("splitter"));
    // Dragging a handle stops at a panel's minimum width, 100 pixels, instead of squeezing it to
    // nothing, so a panel is folded through its strip and not by the handle.
    m_pVariablesSplitter->setChildrenCollapsible(false);
    m_pOutputStrip = new ZMScreenDelimeterControlWidget(row);
    m_pOutputStrip->setObjectName(QStringLiteral("widgetOutputDelimeterControl"));
    m_pOutputStrip->setMinimumWidth(20);
    m_pOutputStrip->setDirection(ZMScreenDelimeterControlWidget::Direction0);
    layout->addWidget(m_pInputStrip);
    layout->addWidget(m_pVariablesSplitter);
    layout->addWidget(m_pOutputStrip);

    // The diagram becomes the splitter's child before the panels, so it goes first when the tab
    // is destroyed and never asks a panel that is gone about the variables.
    m_pVariablesSplitter->addWidget(m_pDiagram);
    m_pInputPanel = new ZMProgramFBDEditorVariablesWidget;
    m_pInputPanel->setObjectName(QStringLiteral("widgetInputVariablesPanel"));
    m_pInputPanel->setMinimumWidth(100);
    // Inserting at 0 moves the diagram, added first, from place 0 to place 1.
    m_pVariablesSplitter->insertWidget(0, m_pInputPanel);
    m_pOutputPanel = new ZMProgramFBDEditorVariablesWidget;
    m_pOutputPanel->setObjectName(QStringLiteral("widgetOutputVariablesPanel"));
    m_pOutputPanel->setMinimumWidth(100);
    m_pVariablesSplitter->addWidget(m_pOutputPanel);
    // Only the diagram has a stretch factor, so when the tab is widened by 200 pixels the diagram
    // takes them and the panels keep their widths.
    m_pVariablesSplitter->setStretchFactor(0, 0);
    m_pVariablesSplitter->setStretchFactor(1, 1);
    m_pVariablesSplitter->setStretchFactor(2, 0);
    // Having the split as its parent does not settle the row's place in it; index 0 puts it on
    // top.
    m_pDebugSplitter->insertWidget(0, row);

    // Both sides start folded. The strips are set before their signals are connected, so nothing
    // here can reach setPanelVisible, which needs m_pElement.
    m_pInputStrip->setCollapsed(true);
    m_pOutputStrip->setCollapsed(true);
    m_pInputPanel->hide();
    m_pOutputPanel->hide();
    connect(m_pInputStrip, &ZMScreenDelimeterControlWidget::toggled, this,
            [this](Zm::bool_t show) { OnSetVisibleInputVariablesPanel(show); });
    connect(m_pOutputStrip, &ZMScreenDelimeterControlWidget::toggled, this,
            [this](Zm::bool_t show) { OnSetVisibleOutputVariablesPanel(show); });
    HideDebugWindow();
}

// Needs m_pZMCore and m_pElement set. The element goes in last: by then each panel has its
// direction and core, and the diagram knows which panel serves which direction.
void ZMProgramFBDEditorWidget::setCoreVariables()
{
    m_pInputPanel->setDirection(tdIN);
    m_pOutputPanel->setDirection(tdOUT);
    for (ZMProgramFBDEditorVariablesWidget* panel : {m_pInputPanel, m_pOutputPanel})
        panel->setCore(m_pZMCore);
    m_pDiagram->SetVariablesInterface(m_pInputPanel, tdIN);
    m_pDiagram->SetVariablesInterface(m_pOutputPanel, tdOUT);
    m_pInputPanel->setElement(m_pElement);
    m_pOutputPanel->setElement(m_pElement);
}

// The widths are read before ReleaseAll, while the panels still stand as the user left them. A
// hidden child counts as 0 in a splitter's sizes, hence the visibility checks: with sizes 0, 800,
// 220 and only the output panel shown, 220 is stored for the output and the input keeps its
// earlier width.
void ZMProgramFBDEditorWidget::releaseVariables()
{
    const QList<int> sizes = m_pVariablesSplitter->sizes();
    ZMProgramFBDSettings& settings = m_pElement->GetSettings();
    if (m_pInputPanel->isVisible())
        settings.setInputPanelWidth(static_cast<Zm::uint32_t>(sizes.value(0)));
    if (m_pOutputPanel->isVisible())
        settings.setOutputPanelWidth(static_cast<Zm::uint32_t>(sizes.value(2)));
    m_pInputPanel->ReleaseAll();
    m_pOutputPanel->ReleaseAll();
}

// Reaches the two panels only; the strips and the diagram are not touched here.
void ZMProgramFBDEditorWidget::setVariablesPanelsDisabled(bool disabled)
{
    m_pInputPanel->SetDisabled(disabled);
    m_pOutputPanel->SetDisabled(disabled);
}

namespace {

// Gives null for an empty argument, for one that holds no element pointer, for a null pointer and
// for an element of another kind, so callers need a single check.
ZMCoreProgramFBDElement_Variable* variableOf(const QVariant& arg)
{
    if (!arg.isValid() || !arg.canConvert<ZMCoreBaseElement*>())
        return nullptr;
    return dynamic_cast<ZMCoreProgramFBDElement_Variable*>(arg.value<ZMCoreBaseElement*>());
}

} // namespace

// The panels are connected before Update, so a panel that Update brings into view already has its
// requests served.
void ZMProgramFBDEditorWidget::Init(const QVariant& arg)
{
    connectPanel(m_pInputPanel, true);
    connectPanel(m_pOutputPanel, false);
    Update(arg);
}

// An argument that names no variable leaves both panels as they are, shown or folded.
void ZMProgramFBDEditorWidget::Update(const QVariant& arg)
{
    if (ZMCoreProgramFBDElement_Variable* variable = variableOf(arg))
        OnSetVisibleVariablesPanel(true, variable);
}

void ZMProgramFBDEditorWidget::connectPanel(ZMProgramFBDEditorVariablesWidget* panel, bool input)
{
    using P = ZMProgramFBDEditorVariablesWidget;
    using W = ZMProgramFBDEditorWidget;
    // Makes a repeated Init harmless: without it one request would run its slot twice, and the
    // second add would be refused as a duplicate name. It drops every connection from the panel to
    // this tab, so any further one belongs below.
    disconnect(panel, nullptr, this, nullptr);
    connect(panel, &P::onAddVariable, this, &W::OnAddVariable);
    // The two sides treat a template differently, so the slot is picked here and need not ask
    // which panel sent the signal.
    connect(panel, &P::onAddTemlateVariable, this,
            input ? &W::OnInputAddTemlateVariable : &W::OnOutputAddTemlateVariable);
    connect(panel, &P::onDeleteVariables, this, &W::OnDeleteVariables);
    connect(panel, &P::onEditVariable, this, &W::OnEditVariable);
    connect(panel, &P::onVariableNameChanged, this, &W::OnVariableNameChanged);
    connect(panel, &P::onVariableParamsChanged, this, &W::OnVariableParamsChanged);
    connect(panel, &P::onDeleteLink, this, input ? &W::OnInputDeleteLink : &W::OnOutputDeleteLink);
}

// The panel that holds the variable decides the side; when neither does, nothing changes.
void ZMProgramFBDEditorWidget::OnSetVisibleVariablesPanel(
    Zm::bool_t show, ZMCoreProgramFBDElement_Variable* variable)
{
    if (m_pInputPanel->isVariable(variable))
        OnSetVisibleInputVariablesPanel(show, variable);
    else if (m_pOutputPanel->isVariable(variable))
        OnSetVisibleOutputVariablesPanel(show, variable);
}

void ZMProgramFBDEditorWidget::OnSetVisibleInputVariablesPanel(
    Zm::bool_t show, ZMCoreProgramFBDElement_Variable* variable)
{
    setPanelVisible(true, show, variable);
}

void ZMProgramFBDEditorWidget::OnSetVisibleOutputVariablesPanel(
    Zm::bool_t show, ZMCoreProgramFBDElement_Variable* variable)
{
    setPanelVisible(false, show, variable);
}

// The width comes from the element's settings, goes through ShowInSplitter and is stored back
// afterwards, on showing and on folding alike. The places 0 and 2 follow the order set in
// buildVariablesPanels.
void ZMProgramFBDEditorWidget::setPanelVisible(bool input, bool show,
                                               ZMCoreProgramFBDElement_Variable* variable)
{
    ZMProgramFBDSettings& settings = m_pElement->GetSettings();
    Zm::uint32_t width = input ? settings.InputPanelWidth() : settings.OutputPanelWidth();
    (input ? m_pInputPanel : m_pOutputPanel)
        ->ShowInSplitter(m_pVariablesSplitter, input ? 0 : 2,
                         input ? m_pInputStrip : m_pOutputStrip, show, width, variable);
    if (input)
        settings.setInputPanelWidth(width);
    else
        settings.setOutputPanelWidth(width);
}

// --- The panels' requests.

ZMProgramFBDEditorVariablesWidget* ZMProgramFBDEditorWidget::requestingPanel() const
{
    // sender() is set only while a slot runs from a signal, so the slots that use this cannot be
    // called as plain functions. The assert guards the return below, which takes any sender but
    // the input panel for the output one.
    QObject* from = sender();
    ZM_ASSERT(from == m_pInputPanel || from == m_pOutputPanel);
    return from == m_pInputPanel ? m_pInputPanel : m_pOutputPanel;
}

// True means the name is taken and the user has been told, so the caller must stop. A variable
// being renamed is passed as except, so that it does not clash with itself.
bool ZMProgramFBDEditorWidget::refuseTakenName(const QString& name, const ZMCoreBaseElement* except,
                                               WaitCursor& cursor)
{
    if (!zm_program_variables::FindFBDVariable(m_pElement, name, except))
        return false;
    // The message waits for the user, so the busy cursor goes first.
    cursor.Restore();
    zm_program_variables::ShowDuplicateName(this, name, cursor);
    return true;
}

void ZMProgramFBDEditorWidget::OnAddVariable(QString record)
{
    ZMProgramFBDEditorVariablesWidget* panel = requestingPanel();
    WaitCursor cursor;
    zm_program_variables::VariableRecord values;
    // A record without a name names no variable: nothing to add.
    if (!zm_program_variables::ReadVariableRecord(record, values) || values.name.isEmpty())
        return;
    if (refuseTakenName(values.name, nullptr, cursor))
        return;
    // The parsed values served the check alone; the panel gets the record's text unchanged.
    panel->addVariable(record);
}

// The template's links stay with an input variable, unlike in the output slot.
void ZMProgramFBDEditorWidget::OnInputAddTemlateVariable(ZMProgramFBDVariableSettings& settings)
{
    WaitCursor cursor;
    if (refuseTakenName(settings.VariableName(), nullptr, cursor))
        return;
    m_pInputPanel->addVariable(settings);
}

void ZMProgramFBDEditorWidget::OnOutputAddTemlateVariable(ZMProgramFBDVariableSettings& settings)
{
    WaitCursor cursor;
    if (refuseTakenName(settings.VariableName(), nullptr, cursor))
        return;
    // Clears the links in the sender's own object, as settings is a reference. It comes after the
    // name check, so a refused request leaves them untouched.
    settings.ClearLinks();
    m_pOutputPanel->addVariable(settings);
}

void ZMProgramFBDEditorWidget::OnEditVariable(ZMCoreProgramFBDElement_Variable* variable,
                                              QString record)
{
    ZMProgramFBDEditorVariablesWidget* panel = requestingPanel();
    ZM_ASSERT(variable);
    WaitCursor cursor;
    zm_program_variables::VariableRecord values;
    // A record that cannot be read, or has no name, changes nothing and shows no message here.
    if (!zm_program_variables::ReadVariableRecord(record, values) || values.name.isEmpty())
        return;
    // Only a new name is checked: changing the letter case of its own name is no clash.
    if (values.name.compare(variable->GetName(), Qt::CaseInsensitive) != 0 &&
        refuseTakenName(values.name, variable, cursor))
        return;
    // Read before the edit, which may change it; read afterwards, it would equal the new direction
    // and the other panel would not be refreshed. For a variable moved from tdIN to tdOUT in the
    // input panel, the output panel is the one resized.
    const CZMDirection before = variable->GetSettings().Direction();
    panel->editVariable(variable, record);
    // A variable given the other direction leaves this panel; the other one shows it at once.
    if (variable->GetSettings().Direction() != before)
        (panel == m_pInputPanel ? m_pOutputPanel : m_pInputPanel)->Resize();
}

void ZMProgramFBDEditorWidget::OnDeleteVariables(QList<ZMCoreProgramFBDElement_Variable*> variables)
{
    ZMProgramFBDEditorVariablesWidget* panel = requestingPanel();
    WaitCursor cursor;
    // A refusal leaves both the diagram and the variables as they were.
    if (!zm_program_variables::ConfirmDeletion(this, cursor))
        return;
    // The diagram is told of variables by name, so the names are copied while the variables still
    // exist. The panel deletes last, as the pointers are not to be used after that.
    QList<QString> names;
    for (ZMCoreProgramFBDElement_Variable* variable : variables)
        names.append(variable->GetName());
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->DoDeleteVariables(names);
    panel->deleteVariables(variables);
}

// Both names are passed on, since the diagram gets no pointer to the variable. Without a diagram
// widget there is nothing to update.
void ZMProgramFBDEditorWidget::OnVariableNameChanged(QString oldName, QString newName)
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->DoVariableNameChanged(oldName, newName);
}

void ZMProgramFBDEditorWidget::OnVariableParamsChanged(
    QString name, std::tuple<CZMDataDimension, CZMDirection, QString> params)
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->DoVariableParamsChanged(name, params);
}

// The links are deleted through the core, without a call back to the panel or the diagram, and
// index goes on just as the panel gave it.
void ZMProgramFBDEditorWidget::OnInputDeleteLink(ZMCoreProgramFBDElement_Variable* variable,
                                                 Zm::int32_t index)
{
    zm_program_variables::DeleteVariableLinks(m_pZMCore, variable, index);
}

void ZMProgramFBDEditorWidget::OnOutputDeleteLink(ZMCoreProgramFBDElement_Variable* variable,
                                                  Zm::int32_t index)
{
    zm_program_variables::DeleteVariableLinks(m_pZMCore, variable, index);
}
