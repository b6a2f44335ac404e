/*
 * Joins the text editor, the two variables panels, the tool bar and the message area into the page
 * for one ST program. The constructor builds the widgets, SetCore gives them the project, and Init
 * loads the stored text and connects the signals, so the calls belong in that order. Each edit
 * flows from the editor into the program's settings, and a snapshot lets undoing back to the saved
 * text clear the modified mark again. Compiling takes the text from the editor, stores code or
 * build error in the same settings and shows the log. ReleaseAll writes the panel widths back at
 * the end.
 */
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/program_st/zm_program_st_compile.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_tab_panel_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "stcmp/qzm_messages.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A tool-bar entry: caption, icon, shortcut, and whether a separator follows it.
struct ActionRow
{
    // Marked for translation in the table and translated when the action is made.
    const char* caption;
    const char* icon;
    const char* shortcut;
    // Null for entries whose target is not an argument-free slot of the page; buildToolBar
    // connects those by their index.
    void (ZMProgramSTEditorWidget::*slot)();
    bool separator;
};

// The colour schemes by their stored number.
const char* const kSchemes[] = {"White", "Grayscale", "Dark", "Night dark"};

zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// Gives null for an empty argument, for one that holds no element and for an element of another
// kind, so callers can pass on whatever they were given.
ZMCoreProgramSTElement_Variable* variableOf(const QVariant& arg)
{
    if (!arg.isValid() || !arg.canConvert<ZMCoreBaseElement*>())
        return nullptr;
    return dynamic_cast<ZMCoreProgramSTElement_Variable*>(arg.value<ZMCoreBaseElement*>());
}

} // namespace

ZMProgramSTEditorWidget::ZMProgramSTEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pElement(dynamic_cast<ZMCoreProgramSTElement*>(element))
{
    // The cast in the initialiser gives null for an element that is no ST program. Nearly
    // everything below uses the pointer unchecked, so such an element has to stop here.
    ZM_ASSERT(m_pElement);
    UseUpdateTimer();
    // Creates the editor, panels and controls that the following lines use, so it has to run
    // first.
    buildForm();
    m_pEditor->SetEditorRootPath(zm_ide::Settings::instance()->GetProgramDirPath());
    m_pInputPanel->setElement(m_pElement);
    m_pOutputPanel->setElement(m_pElement);
    // The signal carries only the new state. The lambda calls the slot without a variable, so the
    // panel opens with none to point out.
    connect(m_pInputControl, &ZMScreenDelimeterControlWidget::toggled, this,
            [this](Zm::bool_t show) { OnSetVisibleInputVariablesPanel(show); });
    connect(m_pOutputControl, &ZMScreenDelimeterControlWidget::toggled, this,
            [this](Zm::bool_t show) { OnSetVisibleOutputVariablesPanel(show); });
    connect(m_pPanel, &ZMProgramSTEditorTabPanelWidget::onGoTo, this,
            &ZMProgramSTEditorWidget::OnDoGoTo);
}

ZMProgramSTEditorWidget::~ZMProgramSTEditorWidget() = default;

void ZMProgramSTEditorWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMProgramSTEditorWidget"));
    resize(638, 583);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBarRow = new QHBoxLayout;
    toolBarRow->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(toolBarRow);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row, 1);

    m_pInputControl = new ZMScreenDelimeterControlWidget(this);
    m_pInputControl->setFixedWidth(20);
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pSplitter->setChildrenCollapsible(false);
    m_pOutputControl = new ZMScreenDelimeterControlWidget(this);
    m_pOutputControl->setMinimumWidth(20);
    m_pOutputControl->setDirection(ZMScreenDelimeterControlWidget::Direction0);
    row->addWidget(m_pInputControl);
    row->addWidget(m_pSplitter);
    row->addWidget(m_pOutputControl);

    // A splitter numbers its children in the order they are created: input panel 0, centre 1,
    // output panel 2. setPanelVisible and ReleaseAll rely on these numbers, so a widget added in
    // between would shift the widths to the wrong panel.
    m_pInputPanel = new ZMProgramSTEditorVariablesWidget(m_pSplitter);
    m_pInputPanel->setMinimumWidth(100);
    buildCenter(new QWidget(m_pSplitter));
    m_pOutputPanel = new ZMProgramSTEditorVariablesWidget(m_pSplitter);
    m_pOutputPanel->setMinimumWidth(100);
    // Only the centre has a stretch factor, so a wider window gives its extra room to the text and
    // the side panels keep their width.
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    m_pSplitter->setStretchFactor(2, 0);

    // The page starts with the text alone. The two controls are set to collapsed along with hiding
    // their panels, so that the arrows agree with what is shown.
    m_pMessages->hide();
    m_pInputControl->setCollapsed(true);
    m_pOutputControl->setCollapsed(true);
    m_pInputPanel->hide();
    m_pOutputPanel->hide();
    // Needs m_pEditor, which buildCenter has made by now, because every action is added to the
    // editor as well.
    buildToolBar(this);
    // The tool bar is found by its object name, so the name here and the one in buildToolBar must
    // stay the same.
    toolBarRow->addWidget(findChild<QToolBar*>(QStringLiteral("Program_st_toolbar")));
    // A null event stands for the first setting of the texts, before any change of language.
    changeEvent(nullptr);
}

void ZMProgramSTEditorWidget::buildCenter(QWidget* center)
{
    auto* centerLayout = new QVBoxLayout(center);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    centerLayout->setSpacing(0);
    auto* vertical = new QSplitter(Qt::Vertical, center);
    centerLayout->addWidget(vertical);
    m_pEditor = new ZMSTEditorWidget(vertical);
    // Whoever gives the page the keys gives them to the text, where its shortcuts hold.
    setFocusProxy(m_pEditor->GetEditor());
    m_pMessages = new QWidget(vertical);
    auto* messages = new QVBoxLayout(m_pMessages);
    messages->setContentsMargins(0, 0, 0, 0);
    messages->setSpacing(0);
    auto* line = new QFrame(m_pMessages);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    messages->addWidget(line);
    auto* caption = new QWidget(m_pMessages);
    caption->setMinimumHeight(20);
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->addStretch(1);
    m_ptbCloseMessageWidget = new QToolButton(caption);
    m_ptbCloseMessageWidget->setAutoRaise(true);
    m_ptbCloseMessageWidget->setIcon(QIcon(QStringLiteral(":/STEditor/cross_w.png")));
    captionLayout->addWidget(m_ptbCloseMessageWidget);
    messages->addWidget(caption);
    m_pPanel = new ZMProgramSTEditorTabPanelWidget(m_pMessages);
    messages->addWidget(m_pPanel, 1);
    connect(m_ptbCloseMessageWidget, &QToolButton::clicked, this,
            &ZMProgramSTEditorWidget::on_tbCloseMessageWidget_clicked);
}

// Makes one action for each table row and keeps it in m_lActions at the row's index. Those indexes
// are used as plain numbers further down and in OnUpdateTimer: 0 to 5 are the editing commands, 7
// the debugging mode and 14 to 16 the bookmark commands that need a bookmark. Inserting or moving
// a row means adapting them all.
void ZMProgramSTEditorWidget::buildToolBar(QWidget* holder)
{
    using W = ZMProgramSTEditorWidget;
    static const ActionRow kRows[] = {
        {QT_TR_NOOP("Paste    Ctrl+V"), ":/ScreenEditor/Paste.png", "Ctrl+V", nullptr, false},
        {QT_TR_NOOP("Copy    Ctrl+C"), ":/ScreenEditor/Copy.png", "Ctrl+C", nullptr, false},
        {QT_TR_NOOP("Cut    Ctrl+X"), ":/ScreenEditor/Cut.png", "Ctrl+X", nullptr, true},
        {QT_TR_NOOP("Undo    Ctrl+Z"), ":/Icons/editUndo.png", "Ctrl+Z", nullptr, false},
        {QT_TR_NOOP("Redo    Ctrl+Y"), ":/Icons/editRedo.png", "Ctrl+Y", nullptr, true},
        {QT_TR_NOOP("Delete selected   DEL"), ":/ScreenEditor/Delete.png", "Delete", nullptr, true},
        {QT_TR_NOOP("Compile  Ctrl+F5"), ":/STEditor/compile.png", "Ctrl+F5", &W::OnCompile, false},
        {QT_TR_NOOP("Debugging mode F9"), ":/Icons/begin_debug.png", "F9", nullptr, true},
        {QT_TR_NOOP("Go to    Ctrl+G"), ":/STEditor/go.png", "Ctrl+G", &W::OnGo, false},
        {QT_TR_NOOP("Search    Ctrl+F"), ":/STEditor/search.png", "Ctrl+F", &W::OnSearch, false},
        {QT_TR_NOOP("Replace    Ctrl+H"), ":/STEditor/replace.png", "Ctrl+H", &W::OnReplace, true},
        {QT_TR_NOOP("Zoom In   Ctrl+Shift++"), ":/STEditor/zoom-in.png", "Ctrl+Shift++",
         &W::OnFontPlus, false},
        {QT_TR_NOOP("Zoom Out  Ctrl+Shift+-"), ":/STEditor/zoom-out.png", "Ctrl+Shift+-",
         &W::OnFontMinus, true},
        {QT_TR_NOOP("Add or Delete  Ctrl+M"), ":/STEditor/bookmark.png", "Ctrl+M", &W::OnBookmark,
         false},
        {QT_TR_NOOP("Next  Ctrl+,"), ":/STEditor/bookmark_next.png", "Ctrl+,", &W::OnBookmarkNext,
         false},
        {QT_TR_NOOP("Previous  Ctrl+."), ":/STEditor/bookmark_prev.png", "Ctrl+.",
         &W::OnBookmarkPrev, false},
        {QT_TR_NOOP("Delete All  Ctrl+B"), ":/STEditor/bookmarkDeleteAll.png", "Ctrl+B",
         &W::OnBookmarkDel, false},
    };
    auto* bar = new QToolBar(tr("Edit"), holder);
    bar->setObjectName(QStringLiteral("Program_st_toolbar"));
    for (const ActionRow& row : kRows) {
        auto* action = new QAction(QIcon(QLatin1String(row.icon)), tr(row.caption), this);
        action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        // Limits a shortcut to the widgets that hold the action and their children. With a
        // window-wide context, two open program pages would both claim keys such as Ctrl+V, and Qt
        // would treat them as ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (row.slot)
            connect(action, &QAction::triggered, this, row.slot);
        bar->addAction(action);
        // The shortcuts hold while the focus is in the text too, not only on the tool bar.
        m_pEditor->addAction(action);
        if (row.separator)
            bar->addSeparator();
        m_lActions.append(action);
    }
    ZMSTEditorWidget* e = m_pEditor;
    // These slots belong to the editor and not to the page, so they do not fit the table's slot
    // pointer and are connected here by index.
    connect(m_lActions[0], &QAction::triggered, e, &ZMSTEditorWidget::DoEditorPaste);
    connect(m_lActions[1], &QAction::triggered, e, &ZMSTEditorWidget::DoEditorCopy);
    connect(m_lActions[2], &QAction::triggered, e, &ZMSTEditorWidget::DoEditorCut);
    connect(m_lActions[3], &QAction::triggered, e, &ZMSTEditorWidget::DoEditorUndo);
    connect(m_lActions[4], &QAction::triggered, e, &ZMSTEditorWidget::DoEditorRedo);
    connect(m_lActions[5], &QAction::triggered, e, &ZMSTEditorWidget::DoDeleteSelected);
    // Being checkable, the action passes its new state with the signal, and OnDebug uses it to
    // choose between entering and leaving the mode.
    m_lActions[7]->setCheckable(true);
    connect(m_lActions[7], &QAction::triggered, this, &ZMProgramSTEditorWidget::OnDebug);
    m_lActions[7]->setEnabled(false);
}

void ZMProgramSTEditorWidget::SetCore(ZMCore* core)
{
    // The base class stores the core, so the assertion below only makes sense after this call.
    ZMAbstractEditor::SetCore(core);
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(m_pElement);
    // The direction comes before core and element, so whatever a panel sets up from those two
    // already knows which side it stands for.
    m_pInputPanel->setDirection(tdIN);
    m_pOutputPanel->setDirection(tdOUT);
    for (ZMProgramSTEditorVariablesWidget* panel : {m_pInputPanel, m_pOutputPanel}) {
        panel->setCore(core);
        panel->setElement(m_pElement);
    }
    UpdateWidgetEditorST();
}

ZMCoreBaseElement* ZMProgramSTEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

void ZMProgramSTEditorWidget::UpdateProperties()
{
    UpdateWidgetEditorST();
}

void ZMProgramSTEditorWidget::UpdateWidgetEditorST()
{
    const zm_ide::ProgramSettings& o = options();
    // Everything up to EndUpdate forms one update. A return added in between would leave the
    // editor without its closing call.
    m_pEditor->BeginUpdate();
    const int scheme = o.GetEditorSTScheme();
    // A stored number outside 0 to 3 falls back to the first scheme: 2 gives "Dark", while 7 or -1
    // gives "White" instead of reading past the table.
    m_pEditor->SetEditorCurrentSchema(
        QLatin1String(kSchemes[scheme >= 0 && scheme <= 3 ? scheme : 0]));
    QFont font(o.GetEditorSTFontFamily());
    font.setPointSize(static_cast<int>(o.GetEditorSTFontSize()));
    m_pEditor->SetEditorFont(font);
    // The argument of GetEditorSTShowArea picks the stored switch: 0 folding, 1 bookmarks, 2
    // change marks, 3 line numbers, 4 white space.
    m_pEditor->ProgramSTShowCodeFoldingArea(o.GetEditorSTShowArea(0));
    m_pEditor->ProgramSTShowCodeBookmarksArea(o.GetEditorSTShowArea(1));
    m_pEditor->ProgramSTShowCodeChangeMarkArea(o.GetEditorSTShowArea(2));
    m_pEditor->ProgramSTShowCodeLineNumberArea(o.GetEditorSTShowArea(3));
    m_pEditor->ProgramSTShowWhitespaceCharacters(o.GetEditorSTShowArea(4));
    m_pEditor->SetVerticalWheelCount(o.GetEditorSTVerticalWheelCount());
    m_pEditor->SetHorizontalWheelCount(o.GetEditorSTHorizontalWheelCount());
    m_pEditor->EndUpdate();
}

void ZMProgramSTEditorWidget::Init(const QVariant& arg)
{
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(m_pElement);
    ZMProgramSTSettings& settings = m_pElement->GetSettings();
    // Runs before the text and the read-only list are read, so whatever it puts into the settings
    // reaches the editor as well.
    settings.InitNewProgramText(m_pElement->GetName());
    m_pEditor->SetEditorText(settings.m_sText,
                             zm_st_compile::ParseReadOnlyList(settings.m_sROIndexes));
    // Init may be called again for the same page. Without the disconnect each call would add
    // another connection, and one edit would then be handled several times. On the first call the
    // text is loaded before the connection exists, so loading does not count as an edit.
    disconnect(m_pEditor, &ZMSTEditorWidget::OnEditorTextChanged, this,
               &ZMProgramSTEditorWidget::OnEditorTextChanged);
    connect(m_pEditor, &ZMSTEditorWidget::OnEditorTextChanged, this,
            &ZMProgramSTEditorWidget::OnEditorTextChanged);
    disconnect(m_pEditor, &ZMSTEditorWidget::OnEditorOwnerStepReplayed, this,
               &ZMProgramSTEditorWidget::OnTakeoverReplayed);
    connect(m_pEditor, &ZMSTEditorWidget::OnEditorOwnerStepReplayed, this,
            &ZMProgramSTEditorWidget::OnTakeoverReplayed);
    m_pEditor->SetOwnerUndoCheck([this](int mark) { return takeoverUndoRefusal(mark); });
    connectPanel(m_pInputPanel, true);
    connectPanel(m_pOutputPanel, false);
    // With a variable as the argument the page opens the panel that holds it and hands the
    // variable on. Other arguments leave the panels as they are.
    if (ZMCoreProgramSTElement_Variable* variable = variableOf(arg))
        OnSetVisibleVariablesPanel(true, variable);
}

void ZMProgramSTEditorWidget::connectPanel(ZMProgramSTEditorVariablesWidget* panel, bool input)
{
    using P = ZMProgramSTEditorVariablesWidget;
    using W = ZMProgramSTEditorWidget;
    // Drops every connection from this panel to the page at once, so a repeated Init does not
    // double the requests. A connection made elsewhere between the two would be lost too and
    // belongs below.
    disconnect(panel, nullptr, this, nullptr);
    connect(panel, &P::onAddVariable, this, &W::OnAddVariable);
    // Template copies and link deletions have a slot for each side, while the other requests share
    // one for both panels.
    connect(panel, &P::onAddTemlateVariable, this,
            input ? &W::OnInputAddTemlateVariable : &W::OnOutputAddTemlateVariable);
    connect(panel, &P::onDeleteVariables, this, &W::OnDeleteVariables);
    connect(panel, &P::onEditVariable, this, &W::OnEditVariable);
    connect(panel, &P::onDeleteLink, this, input ? &W::OnInputDeleteLink : &W::OnOutputDeleteLink);
}

void ZMProgramSTEditorWidget::Update(const QVariant& arg)
{
    if (ZMCoreProgramSTElement_Variable* variable = variableOf(arg))
        OnSetVisibleVariablesPanel(true, variable);
}

void ZMProgramSTEditorWidget::OnEditorTextChanged()
{
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(m_pElement);
    ZMProgramSTSettings& settings = m_pElement->GetSettings();
    // A change marked by anyone else since this editor's own mark keeps the project modified
    // whatever the text becomes.
    if (!m_pZMCore->IsModified())
        m_Saved = SavedProgram{settings.m_sText,       settings.m_sROIndexes,    settings.m_sCode,
                               settings.m_sCodePlaces, settings.m_BuildWarnings, settings.m_uFlags};
    else if (m_uMarkedAt != m_pZMCore->ModifiedMarks())
        m_Saved.reset();
    settings.SetEditedText(m_pEditor->GetEditorText(), m_pEditor->GetReadOnlyIndexes());
    m_pZMCore->SetModified(!returnedToSaved());
    // Read after SetModified, so that the page's own mark is included. Read earlier, the next edit
    // would take that mark for someone else's and drop the snapshot.
    m_uMarkedAt = m_pZMCore->ModifiedMarks();
}

// Not a mere test: when text and read-only list both equal the snapshot, it also writes the saved
// code, places, warnings and flags back into the settings. The next edit relies on this, since it
// finds the project unmodified and takes its new snapshot from those same settings. Without a
// snapshot the answer is false and nothing is written.
bool ZMProgramSTEditorWidget::returnedToSaved()
{
    ZMProgramSTSettings& settings = m_pElement->GetSettings();
    if (!m_Saved || settings.m_sText != m_Saved->text || settings.m_sROIndexes != m_Saved->readOnly)
        return false;
    // The code and flags the edit dropped come back with the text they belong to.
    settings.m_sCode = m_Saved->code;
    settings.m_sCodePlaces = m_Saved->codePlaces;
    settings.m_BuildWarnings = m_Saved->warnings;
    settings.m_uFlags = m_Saved->flags;
    return true;
}

// A variable that neither panel knows changes nothing.
void ZMProgramSTEditorWidget::OnSetVisibleVariablesPanel(Zm::bool_t show,
                                                         ZMCoreProgramSTElement_Variable* variable)
{
    if (m_pInputPanel->isVariable(variable))
        OnSetVisibleInputVariablesPanel(show, variable);
    else if (m_pOutputPanel->isVariable(variable))
        OnSetVisibleOutputVariablesPanel(show, variable);
}

void ZMProgramSTEditorWidget::OnSetVisibleInputVariablesPanel(
    Zm::bool_t show, ZMCoreProgramSTElement_Variable* variable)
{
    setPanelVisible(true, show, variable);
}

void ZMProgramSTEditorWidget::OnSetVisibleOutputVariablesPanel(
    Zm::bool_t show, ZMCoreProgramSTElement_Variable* variable)
{
    setPanelVisible(false, show, variable);
}

// Both sides share this one path: input selects the panel, its place 0 or 2 in the splitter, its
// arrow control and its stored width, and these four must belong to the same side.
void ZMProgramSTEditorWidget::setPanelVisible(bool input, bool show,
                                              ZMCoreProgramSTElement_Variable* variable)
{
    ZMProgramSTSettings& settings = m_pElement->GetSettings();
    (input ? m_pInputPanel : m_pOutputPanel)
        ->ShowInSplitter(m_pSplitter, input ? 0 : 2, input ? m_pInputControl : m_pOutputControl,
                         show, input ? settings.m_uInputPanelWidth : settings.m_uOutputPanelWidth,
                         variable);
}

void ZMProgramSTEditorWidget::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    // Read before the panels are released, while the splitter still shows the layout the user
    // left.
    const QList<int> sizes = m_pSplitter->sizes();
    ZMProgramSTSettings& settings = m_pElement->GetSettings();
    // A splitter reports 0 for a hidden child. Storing that would lose the width from the last
    // time the panel was open, so only a visible panel updates its setting.
    if (m_pInputPanel->isVisible())
        settings.m_uInputPanelWidth = static_cast<Zm::uint32_t>(sizes[0]);
    if (m_pOutputPanel->isVisible())
        settings.m_uOutputPanelWidth = static_cast<Zm::uint32_t>(sizes[2]);
    m_pEditor->ReleaseAll();
    m_pInputPanel->ReleaseAll();
    m_pOutputPanel->ReleaseAll();
}

void ZMProgramSTEditorWidget::changeEvent(QEvent* event)
{
    // buildForm passes null, which the base class must not receive.
    if (event)
        ZMAbstractEditor::changeEvent(event);
    if (!event || event->type() == QEvent::LanguageChange) {
        m_ptbCloseMessageWidget->setToolTip(tr("Close"));
        m_ptbCloseMessageWidget->setText(QString());
    }
}

void ZMProgramSTEditorWidget::OnUpdateTimer()
{
    const ZMSTEditorWidget* e = m_pEditor;
    // The order is that of the first six tool bar rows: paste, copy, cut, undo, redo, delete.
    const bool states[] = {e->CanEditorPaste(), e->CanEditorCopy(), e->CanEditorCut(),
                           e->CanEditorUndo(),  e->CanEditorRedo(), e->CanEditorDeleteSelected()};
    for (int i = 0; i < 6; ++i)
        m_lActions[i]->setEnabled(states[i]);
    m_lActions[7]->setEnabled(false);
    // Next, Previous and Delete All are of use only when there are bookmarks. Row 13, which adds
    // the first one, is left out and stays enabled.
    for (int i = 14; i < 17; ++i)
        m_lActions[i]->setEnabled(e->IsBookmarks());
}

void ZMProgramSTEditorWidget::changeFontSize(int step)
{
    QFont font = m_pEditor->GetEditorFont();
    // Shrinking stops at 4 points: from 4 a step of -1 gives max(4, 3), so the size stays 4.
    // Growing has no upper limit here.
    const int size = std::max(step < 0 ? 4 : 0, font.pointSize() + step);
    font.setPointSize(size);
    m_pEditor->SetEditorFont(font);
    // The size goes into the shared program settings, so another ST page takes it over when it
    // next runs UpdateWidgetEditorST.
    options().SetEditorSTFontSize(size);
}

void ZMProgramSTEditorWidget::OnFontPlus()
{
    changeFontSize(1);
}

void ZMProgramSTEditorWidget::OnFontMinus()
{
    changeFontSize(-1);
}

void ZMProgramSTEditorWidget::OnDebug(bool on)
{
    if (on)
        SetDebugMode();
    else
        ResetDebugMode();
}

void ZMProgramSTEditorWidget::SetDebugMode()
{
    m_pPanel->SetDebugMode(true);
    // Remembered before the area is shown, since afterwards it would always read as visible.
    // ResetDebugMode uses it to hide the area again if the user had it closed.
    m_bMessagesWereVisible = m_pMessages->isVisible();
    m_pMessages->show();
}

void ZMProgramSTEditorWidget::ResetDebugMode()
{
    m_pPanel->SetDebugMode(false);
    m_pMessages->setVisible(m_bMessagesWereVisible);
}

void ZMProgramSTEditorWidget::OnDoGoTo(Zm::int32_t line, Zm::int32_t column)
{
    m_pEditor->DoGoTo(line, column, 0);
    // The request comes from a double click in the log, so the window is activated after the caret
    // has moved.
    activateWindow();
}

void ZMProgramSTEditorWidget::on_tbCloseMessageWidget_clicked()
{
    m_pMessages->hide();
}

void ZMProgramSTEditorWidget::OnGo()
{
    // The page only names the command, as it does for search and replace. Whoever is connected to
    // the signal carries it out.
    emit onWantExecuteCommand(QVariant(QStringLiteral("program_st_go")));
}

void ZMProgramSTEditorWidget::OnSearch()
{
    emit onWantExecuteCommand(QVariant(QStringLiteral("program_st_search")));
}

void ZMProgramSTEditorWidget::OnReplace()
{
    emit onWantExecuteCommand(QVariant(QStringLiteral("program_st_replace")));
}

void ZMProgramSTEditorWidget::OnBookmark()
{
    m_pEditor->DoAddRemoveBookmark();
}

void ZMProgramSTEditorWidget::OnBookmarkNext()
{
    m_pEditor->DoGoToNextBookmark();
}

void ZMProgramSTEditorWidget::OnBookmarkPrev()
{
    m_pEditor->DoGoToPrevBookmark();
}

void ZMProgramSTEditorWidget::OnBookmarkDel()
{
    m_pEditor->DoDeleteAllBookmarks();
}

void ZMProgramSTEditorWidget::showError(const QString& text)
{
    WaitCursor cursor;
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = text;
    zm_kit::ShowCenteredMessageBox(this, request, cursor);
}

// Runs one build in the GUI thread and blocks until the compiler has ended or was killed. Three
// parts of the result are handled independently: a finished run replaces log and stored code, a
// message is shown in a box, and an error position moves the caret. A run can have more than one
// of them, for example a finished build with both a log and an error position.
void ZMProgramSTEditorWidget::OnCompile()
{
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(m_pElement);
    WaitCursor cursor;
    m_pEditor->SetTextToStatus(QString());
    m_pPanel->ClearBuildLog();
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    ZM_ASSERT(!settings->GetProgramDirPath().isEmpty());
    zm_st_compile::CompileRequest request;
    request.programDir = settings->GetProgramDirPath();
    request.tempDir = settings->GetTempDirPath();
    // Taken from the editor as it stands, so the positions in the compiler's messages fit the text
    // the user sees.
    request.source = m_pEditor->GetEditorText();
    // Called from within Compile, so the captured page is still there when it runs.
    request.started = [this] {
        m_pPanel->ClearBuildLog();
        m_pPanel->SetBuildLogText(tr("Compilation process started..."));
        m_pMessages->show();
        // Compile blocks the event loop as soon as this returns. Without handling the pending
        // events here, the message area and its text would not be painted until the run was over.
        QApplication::processEvents();
    };
    const zm_st_compile::CompileResult result = zm_st_compile::Compile(request);
    // A run that crashed or timed out is not finished, and the code stored from an earlier build
    // then stays as it was.
    if (result.finished) {
        m_pPanel->ClearBuildLog();
        QString log = result.resultText;
        // The compiler names the end_program of a program without declarations, a line nobody
        // can type into here: the declarations are the panels' to write.
        if (result.exitCode != 0 &&
            log.contains(QLatin1String(qzm::MSG_PROGRAM_MUST_START_WITH_DECLARATION_OF_VARIABLES)))
            log += QLatin1Char('\n') +
                   tr("The declarations come from the variables panels: open one with the arrow "
                      "beside the text, add an input or output with +, then compile again.");
        m_pPanel->SetBuildLogText(log);
        m_pPanel->BuildLogScrollToEnd();
        // After a failed build the code is empty and the build error says why, so this call also
        // replaces the code of an earlier successful build. The text is not touched.
        m_pElement->GetSettings().SetCompiledCode(
            result.code, result.buildError, result.places,
            zm_st_compile::ForeseenFailures(result.resultText));
        // Set after a failed build too, because the stored result has changed either way.
        // m_uMarkedAt is left alone, so the next edit treats this as a change made elsewhere and
        // drops the snapshot, whose code is older than this build.
        m_pZMCore->SetModified(true);
    }
    // Tested outside the block above, since a finished run may carry a message too, about its code
    // or error file.
    if (!result.message.isEmpty())
        showError(result.message);
    // Comes after the message box, so the caret moves to the error once the user has closed it.
    if (result.hasErrorPosition)
        m_pEditor->DoGoTo(result.errorLine, result.errorColumn, 4);
}

// --- The program element's commands.

void ZMProgramSTEditorWidget::DoGoTo(int line, int column, unsigned short flags)
{
    m_pEditor->DoGoTo(line, column, flags);
}

QString ZMProgramSTEditorWidget::DoGetSelectedText()
{
    return m_pEditor->GetSelectedText();
}

void ZMProgramSTEditorWidget::DoSearch(const QString& text, unsigned short flags)
{
    // Like the other search and replace commands, it hands the editor's result number to
    // ShowFindResult, which puts it into words in the status line.
    ShowFindResult(m_pEditor->DoFind(text, flags), Find);
}

void ZMProgramSTEditorWidget::DoSearchAndBookmark(const QString& text, unsigned short flags)
{
    ShowFindResult(m_pEditor->DoFindAndBookmark(text, flags), Find);
}

void ZMProgramSTEditorWidget::DoReplace(const QString& text, const QString& replacement,
                                        unsigned short flags)
{
    ShowFindResult(m_pEditor->DoReplace(text, replacement, flags), Replace);
}

void ZMProgramSTEditorWidget::DoReplaceAll(const QString& text, const QString& replacement,
                                           unsigned short flags)
{
    ShowFindResult(m_pEditor->DoReplaceAll(text, replacement, flags, false), Replace);
}

void ZMProgramSTEditorWidget::DoReplaceAndFindNext(const QString& text, const QString& replacement,
                                                   unsigned short flags)
{
    ShowFindResult(m_pEditor->DoReplaceAndFindNext(text, replacement, flags, false), Replace);
}

void ZMProgramSTEditorWidget::DoReplaceReadOnly(const QString& text, const QString& replacement,
                                                unsigned short flags)
{
    ShowFindResult(m_pEditor->DoReplaceReadOnly(text, replacement, flags, false), Replace);
}

void ZMProgramSTEditorWidget::DoChangeProgramName(const QString& name)
{
    m_pEditor->DoChangeProgramName(name);
}

// A positive result is a count: 3 with Replace gives "Replacements performed: 3", and with Find
// "Records found: 3". Zero and the negative numbers down to -6 are states, looked up in the table
// by their opposite.
QString ZMProgramSTEditorWidget::FindResultText(int result, EFindWhat what)
{
    if (result > 0)
        return (what == Replace ? tr("Replacements performed: %1") : tr("Records found: %1"))
            .arg(result);
    // The order is fixed by the editor's result numbers: 0 is "Ready", -1 "Error", -2 "Text not
    // found", and so on to -6. A new state goes at the end, and the bound below has to move with
    // it.
    static const char* const kTexts[] = {
        QT_TR_NOOP("Ready"),
        QT_TR_NOOP("Error"),
        QT_TR_NOOP("Text not found"),
        QT_TR_NOOP("Text not found, end of selection reached"),
        QT_TR_NOOP("Text not found, start of selection reached"),
        QT_TR_NOOP("Text not found, end of document reached"),
        QT_TR_NOOP("Text not found, start of document reached"),
    };
    // Results below -6 have no entry and give an empty text, which also clears an older message
    // from the status line.
    return result >= -6 ? tr(kTexts[-result]) : QString();
}

void ZMProgramSTEditorWidget::ShowFindResult(int result, EFindWhat what)
{
    m_pEditor->SetTextToStatus(FindResultText(result, what));
}
