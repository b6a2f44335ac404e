/*
 * Builds the tab widget around a fixed start page and opens, closes, refreshes and renames the
 * editor tabs beside it. The owner pointer in each holder is the key that ties a tab to its
 * element; tab indexes shift as tabs close, so they are looked up afresh for each use. Signals
 * from the start page and the editors come in through slots and are emitted again for the outside.
 * Commands go the other way, through current(), to the element whose tab is in front. SetCore has
 * to come before the first editor is opened, because a new editor is handed the project pointer
 * held at that moment.
 */
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "kit/zm_edit_in_progress.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/widgets/zm_start_widget.h"
#include "zm_ide/widgets/zm_start_widget_tiles.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The close button's picture: white made transparent.
QIcon closeIcon()
{
    // The conversion gives every pixel an alpha byte, so that writing 0 makes it fully
    // transparent. A picture that cannot be loaded has height 0, so the loops do nothing and the
    // icon comes out empty.
    QImage image =
        QImage(QStringLiteral(":/Icons/close2.png")).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask leaves alpha out of the comparison: 0xFFFFFFFF matches and becomes 0, while
            // the near-white 0xFFFEFEFE stays as it is.
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                image.setPixel(x, y, 0);
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

ZMMainTabViewWidget::ZMMainTabViewWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMMainTabViewWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("mainLayout"));
    layout->addLayout(inner);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    m_pTabs->setFocusPolicy(Qt::NoFocus);
    m_pTabs->setUsesScrollButtons(true);
    inner->addWidget(m_pTabs);
    // The container points at the view built last, until a tab change in another view registers
    // that one instead.
    ZMMainTabViewWidgetContainer::instance()->m_pWidget = this;
    m_pStart = new ZMStartWidget(m_pTabs);
    m_pTabs->addTab(m_pStart, QCoreApplication::translate("QObject", "Start"));
    using S = ZMStartWidget;
    using V = ZMMainTabViewWidget;
    connect(m_pStart, &S::onNewFileClicked, this, &V::OnNewFileClicked);
    connect(m_pStart, &S::onOpenFileClicked, this, &V::OnOpenFileClicked);
    connect(m_pStart, &S::onRecentFileClicked, this, &V::OnRecentFileClicked);
    connect(m_pStart, &S::onWantShowScreenPanels, this, &V::OnWantShowScreenPanels);
    connect(m_pStart, &S::onWantShowProgramFBDPanels, this, &V::OnWantShowProgramFBDPanels);
    // Connected after the start page is added: the first page of an empty tab widget becomes
    // current at once, and that change must not run the slot during construction.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &V::OnCurrentTabChanged);
}

ZMMainTabViewWidget::~ZMMainTabViewWidget()
{
    // The editors go with the tab widget after this part of the object is gone, and an editor
    // hidden then (an FBD tab ends its debugging run) must not reach this object's slots.
    for (ZMAbstractEditor* editor : findChildren<ZMAbstractEditor*>())
        disconnect(editor, nullptr, this, nullptr);
    ZMMainTabViewWidgetContainer::releaseInstance();
}

// Only the start page is told here. Editors already open keep the project they were given when
// their tabs were made.
void ZMMainTabViewWidget::SetCore(ZMCore* core)
{
    m_pCore = core;
    m_pStart->SetCore(core);
}

void ZMMainTabViewWidget::OnUpdateRecentFileList()
{
    m_pStart->OnUpdateRecentRecords();
}

// --- Tabs.

ZMEditorHolderWidget* ZMMainTabViewWidget::holderAt(int index) const
{
    // The cast gives null for the start page, and widget() gives null for an index out of range,
    // so callers test the result before using it.
    return qobject_cast<ZMEditorHolderWidget*>(m_pTabs->widget(index));
}

// Compares pointers only, so element itself is not dereferenced.
ZMEditorHolderWidget* ZMMainTabViewWidget::HolderOf(ZMCoreBaseElement* element) const
{
    for (int i = 0; i < m_pTabs->count(); ++i) {
        ZMEditorHolderWidget* holder = holderAt(i);
        if (holder && holder->GetOwner() == element)
            return holder;
    }
    return nullptr;
}

// Callers use the result without a null test, so a holder needs its editor before it becomes a
// tab.
ZMAbstractEditor* ZMMainTabViewWidget::editorOf(ZMEditorHolderWidget* holder)
{
    auto* editor = qobject_cast<ZMAbstractEditor*>(holder->GetEditor());
    ZM_ASSERT(editor && "zm_ide/widgets/zm_main_tab_view_widget: a tab without its editor");
    return editor;
}

void ZMMainTabViewWidget::DoOpenEditorOfElement(ZMCoreBaseElement* pElement,
                                                ZMCoreBaseElement* pChildElement)
{
    WaitCursor wait;
    // An invalid variant tells the editor that no sub-element was asked for.
    const QVariant sub = pChildElement ? QVariant::fromValue(pChildElement) : QVariant();
    if (ZMEditorHolderWidget* open = HolderOf(pElement)) {
        m_pTabs->setCurrentWidget(open);
        editorOf(open)->Update(sub);
        return;
    }
    const QString name = pElement->GetName();
    auto* holder = new ZMEditorHolderWidget(pElement, this);
    auto* editor = qobject_cast<ZMAbstractEditor*>(pElement->GetEditor(holder, nullptr));
    // The holder is not in the tab widget yet, so deleting it leaves no half-made tab behind.
    if (!editor) {
        delete holder;
        return;
    }
    // These three calls have to precede setCurrentIndex below. That call emits currentChanged
    // synchronously, and OnCurrentTabChanged then runs Update on every open editor, this new one
    // included, before it has had SetTabView and Init.
    editor->SetCore(m_pCore);
    editor->SetOwner(pElement);
    holder->SetEditor(editor);
    using E = ZMAbstractEditor;
    using V = ZMMainTabViewWidget;
    connect(editor, &E::onWantShowScreenPanels, this, &V::OnWantShowScreenPanels);
    connect(editor, &E::onWantShowProgramFBDPanels, this, &V::OnWantShowProgramFBDPanels);
    connect(editor, &E::onWantExecuteCommand, this, &V::OnWantExecuteEditorCommand);
    connect(editor, &E::onSetFBDRecalcIndexesMode, this, &V::OnSetFBDRecalcIndexesMode);
    connect(editor, &E::onSetFBDDebugMode, this, &V::OnSetFBDDebugMode);
    auto* close = new ZMTabToolButton(this);
    close->setIcon(closeIcon());
    // The button remembers the element and not the tab index, since an index goes stale: when tab
    // 1 of tabs 0 to 3 closes, tab 3 becomes tab 2.
    close->m_Data = QVariant::fromValue(pElement);
    // Adding the tab does not bring it to the front, because the start page or another editor is
    // already current; setCurrentIndex does that once the close button is in place.
    const int index = m_pTabs->addTab(holder, name);
    m_pTabs->tabBar()->setTabButton(index, QTabBar::RightSide, close);
    connect(close, &QToolButton::clicked, this, &V::OnCloseTabClicked);
    m_pTabs->setCurrentIndex(index);
    editor->SetTabView(this);
    editor->Init(sub);
}

// The editor lets go of its resources while its page is still in the tab widget. removeTab only
// takes the page out and does not delete it, hence the explicit delete. If the closed tab was
// current, another one becomes current and OnCurrentTabChanged updates the remaining editors,
// unless the caller has blocked the signals of m_pTabs.
void ZMMainTabViewWidget::closeTab(ZMEditorHolderWidget* holder)
{
    ZMAbstractEditor* editor = editorOf(holder);
    editor->ReleaseAll();
    editor->DestroyEditor();
    m_pTabs->removeTab(m_pTabs->indexOf(holder));
    // At once, not through the event loop: the element (or the whole project) mostly goes right
    // after, and an editor's destructor may still reach it.
    delete holder;
}

void ZMMainTabViewWidget::ReleaseAll()
{
    // With signals blocked, closing the current tab does not update all the editors that are about
    // to be closed as well.
    const bool blocked = m_pTabs->blockSignals(true);
    // Runs from the last tab down because a removal shifts only the tabs after it: with tabs 0 to
    // 3, closing 3, 2 and 1 in turn leaves each remaining index correct. The start page at 0 has
    // no holder and stays.
    for (int i = m_pTabs->count() - 1; i >= 0; --i) {
        if (ZMEditorHolderWidget* holder = holderAt(i))
            closeTab(holder);
    }
    m_pTabs->blockSignals(blocked);
}

void ZMMainTabViewWidget::OnCloseTabClicked()
{
    WaitCursor wait;
    // The slot depends on sender(), so it works only when a tab's close button signals it; a
    // direct call finds no button and returns.
    auto* button = qobject_cast<ZMTabToolButton*>(sender());
    if (!button)
        return;
    if (ZMEditorHolderWidget* holder = HolderOf(button->m_Data.value<ZMCoreBaseElement*>())) {
        // What the page's field with the focus still holds is the engineer's, as if they left it;
        // a field that refuses it keeps the tab open, to show the refusal and what it holds.
        const zm_drops::RefusalWatch refusals;
        // Has to run while refusals exists and before Seen() is read below, so that a refusal
        // caused by this step can still stop the closing.
        zm_kit::TakeEditInProgress(*holder);
        if (zm_drops::StopForRefusals(this, zm_ide::Settings::instance()->GetProgramTitle(),
                                      refusals.Seen(), wait))
            return;
        closeTab(holder);
    }
}

// Unlike the close button, this path neither takes over a field still being edited nor lets a
// refusal keep the tab open.
void ZMMainTabViewWidget::OnCloseTab(ZMCoreBaseElement* pElement)
{
    for (int i = m_pTabs->count() - 1; i >= 0; --i) {
        ZMEditorHolderWidget* holder = holderAt(i);
        if (holder && holder->GetOwner() == pElement) {
            closeTab(holder);
            return;
        }
    }
}

// Must be called while the elements still exist, as the editors are released here. Only listed
// elements count: the tab of a child closes only if the list holds the child itself.
void ZMMainTabViewWidget::OnBeforeDeleteElements(ChildElements_t elements)
{
    for (int i = m_pTabs->count() - 1; i >= 0; --i) {
        ZMEditorHolderWidget* holder = holderAt(i);
        if (holder && elements.contains(holder->GetOwner()))
            closeTab(holder);
    }
}

// The index is ignored, because editors in the background are updated too. Signals of the tab
// widget are blocked meanwhile, so an Update that switches tabs does not enter this slot again.
void ZMMainTabViewWidget::OnCurrentTabChanged(int)
{
    ZMMainTabViewWidgetContainer::instance()->m_pWidget = this;
    const bool blocked = m_pTabs->blockSignals(true);
    for (int i = m_pTabs->count() - 1; i >= 0; --i) {
        if (ZMEditorHolderWidget* holder = holderAt(i))
            editorOf(holder)->Update(QVariant());
    }
    m_pTabs->blockSignals(blocked);
}

void ZMMainTabViewWidget::repaintEditors(bool clearUndo)
{
    for (int i = m_pTabs->count() - 1; i >= 0; --i) {
        ZMEditorHolderWidget* holder = holderAt(i);
        // A holder without an editor is skipped here, as editorOf would assert on it.
        if (!holder || !holder->GetEditor())
            continue;
        ZMAbstractEditor* editor = editorOf(holder);
        // Qt schedules a repaint when updates are switched on again, so clearing the undo history
        // in between shows up in that one repaint.
        editor->setUpdatesEnabled(false);
        editor->update();
        if (clearUndo && editor->IsScreen())
            editor->ClearUndoRedo();
        editor->setUpdatesEnabled(true);
    }
}

void ZMMainTabViewWidget::OnAfterDeleteElements()
{
    // A deletion in the tree (or its undo) changes links and the children of screens under the
    // screen editors' steps, which name items by their place: those histories no longer fit.
    repaintEditors(true);
}

// Neither argument is looked at: whichever link went, every open screen editor loses its undo
// history, not only one showing the element.
void ZMMainTabViewWidget::OnDeleteLink(ZMCoreBaseElement*, Zm::int32_t)
{
    repaintEditors(true);
}

void ZMMainTabViewWidget::OnWantEditElement(ZMCoreBaseElement* pElement,
                                            ZMCoreBaseElement* pChildElement)
{
    if (!pElement)
        return;
    // A variable goes to its dialog, and pChildElement plays no part then.
    if (dynamic_cast<ZMCoreVariableElement*>(pElement))
        DoOpenVariableDialog(pElement);
    else
        DoOpenEditorOfElement(pElement, pChildElement);
}

// --- Names.

void ZMMainTabViewWidget::ChangeTabName(ZMCoreBaseElement* element)
{
    for (int i = 0; i < m_pTabs->count(); ++i) {
        ZMEditorHolderWidget* holder = holderAt(i);
        if (holder && holder->GetOwner() == element) {
            m_pTabs->setTabText(i, element->GetName());
            return;
        }
    }
}

void ZMMainTabViewWidget::UpdateTabsNames()
{
    for (int i = 0; i < m_pTabs->count(); ++i) {
        ZMEditorHolderWidget* holder = holderAt(i);
        // A holder may have no owner; its tab then keeps the text it has.
        if (holder && holder->GetOwner())
            m_pTabs->setTabText(i, holder->GetOwner()->GetName());
    }
}

// Everything here hangs on an open tab: for an element without one, ElementNameChanged and
// DoChangeProgramName are not called either. The element must already bear its new name, since the
// tab text and the ST program both take it from GetName().
void ZMMainTabViewWidget::OnElementNameChanged(ZMCoreBaseElement* pElement)
{
    ZMEditorHolderWidget* holder = HolderOf(pElement);
    if (!holder)
        return;
    m_pTabs->setTabText(m_pTabs->indexOf(holder), pElement->GetName());
    pElement->ElementNameChanged();
    if (auto* program = dynamic_cast<ZMCoreProgramSTElement*>(pElement))
        program->DoChangeProgramName(pElement->GetName());
}

// --- Relays.

void ZMMainTabViewWidget::OnNewFileClicked()
{
    // Directly connected receivers run inside the emit, so the wait cursor lasts until they have
    // finished.
    WaitCursor wait;
    emit onNewFileClicked();
}

void ZMMainTabViewWidget::OnOpenFileClicked()
{
    WaitCursor wait;
    emit onOpenFileClicked();
}

void ZMMainTabViewWidget::OnRecentFileClicked(const QString& file)
{
    WaitCursor wait;
    emit onRecentFileClicked(file);
}

void ZMMainTabViewWidget::OnWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner)
{
    emit onWantShowScreenPanels(show, owner);
}

void ZMMainTabViewWidget::OnWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner)
{
    emit onWantShowProgramFBDPanels(show, owner);
}

void ZMMainTabViewWidget::OnWantExecuteEditorCommand(QVariant command)
{
    emit onWantExecuteCommand(command);
}

void ZMMainTabViewWidget::OnSetFBDRecalcIndexesMode(Zm::bool_t on)
{
    emit onSetFBDRecalcIndexesMode(on);
}

void ZMMainTabViewWidget::OnSetFBDDebugMode(Zm::bool_t on)
{
    emit onSetFBDDebugMode(on);
}

// --- Forwarders to the element of the current tab.

template <class Element> Element* ZMMainTabViewWidget::current() const
{
    // Gives null for the start page and for an element of another kind, which is why the
    // forwarders below do nothing, or return an empty value, when the wrong tab is in front. The
    // template is defined in this .cpp, so it can be used only from here.
    ZMEditorHolderWidget* holder = qobject_cast<ZMEditorHolderWidget*>(m_pTabs->currentWidget());
    return holder ? dynamic_cast<Element*>(holder->GetOwner()) : nullptr;
}

void ZMMainTabViewWidget::OnScreenEditor_DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* s)
{
    if (auto* screen = current<ZMCoreScreenElement>())
        screen->DoBeginGEItemCreate(s);
}

void ZMMainTabViewWidget::OnScreenEditor_DoBeginResourceItemCreate(ZMCoreBaseElement* item)
{
    if (auto* screen = current<ZMCoreScreenElement>())
        screen->DoBeginResourceItemCreate(item);
}

void ZMMainTabViewWidget::OnScreenEditor_SelectElement(ZMCoreBaseElement* element)
{
    if (auto* screen = current<ZMCoreScreenElement>())
        screen->DoSelectGraphicsItem(element);
}

void ZMMainTabViewWidget::OnScreenEditor_BlockElement(ZMCoreBaseElement* item, Zm::bool_t blocked)
{
    if (auto* screen = current<ZMCoreScreenElement>())
        screen->DoBlockElement(item, blocked);
}

void ZMMainTabViewWidget::OnProgramFBD_BeginFBDDrag(ZMBlockConfigTupleID ID, size_t ClassID,
                                                    QString LibName)
{
    if (auto* program = current<ZMCoreProgramFBDElement>())
        program->DoBeginFBDDrag(ID, (unsigned long)ClassID, LibName);
}

// Name is the suffix of the method here and Call the method of the element; they are separate
// because DeleteAllBreakpointsOnDiagram forwards to DoDeleteAllBreakpointsOnDiagram. Params and
// Args bring their own parentheses, so that a whole list passes as one macro argument.
#define ZM_FBD_FORWARD(Name, Call, Params, Args)                                                   \
    void ZMMainTabViewWidget::ProgramFBD_##Name Params                                             \
    {                                                                                              \
        if (auto* program = current<ZMCoreProgramFBDElement>())                                    \
            program->Call Args;                                                                    \
    }
// With (QString text) and (text), this line becomes ProgramFBD_DoBeginAddComment(QString text),
// whose body calls program->DoBeginAddComment(text) if an FBD program is in front.
ZM_FBD_FORWARD(DoBeginAddComment, DoBeginAddComment, (QString text), (text))
ZM_FBD_FORWARD(DoBeginAddBookmark, DoBeginAddBookmark, (int number), (number))
ZM_FBD_FORWARD(DoBeginAddHeader, DoBeginAddHeader, (QString text), (text))
ZM_FBD_FORWARD(DoBeginAddBreakpoint, DoBeginAddBreakpoint, (), ())
ZM_FBD_FORWARD(DoSelectAll, DoSelectAll, (), ())
ZM_FBD_FORWARD(DeleteAllBreakpointsOnDiagram, DoDeleteAllBreakpointsOnDiagram, (), ())
ZM_FBD_FORWARD(UpdateDiagram, UpdateDiagram, (), ())
ZM_FBD_FORWARD(DoPressEscape, DoPressEscape, (), ())
ZM_FBD_FORWARD(DoDeleteSelected, DoDeleteSelected, (), ())
ZM_FBD_FORWARD(SetItemSelectedAndMoveToCenter, SetItemSelectedAndMoveToCenter,
               (IZMGraphicsElement * element), (element))
ZM_FBD_FORWARD(DoDeleteAllBookmarks, DoDeleteAllBookmarks, (), ())
#undef ZM_FBD_FORWARD

QString ZMMainTabViewWidget::ProgramFBD_GetDiagramGUID()
{
    auto* program = current<ZMCoreProgramFBDElement>();
    return program ? program->GetDiagramGUID() : QString();
}

// Null when the current tab shows no FBD program, so callers have to test it.
CZMCommentsList* ZMMainTabViewWidget::ProgramFBD_GetCommentsList()
{
    auto* program = current<ZMCoreProgramFBDElement>();
    return program ? program->GetCommentsList() : nullptr;
}

CZMBreakpointsList* ZMMainTabViewWidget::ProgramFBD_GetBreakpointsList()
{
    auto* program = current<ZMCoreProgramFBDElement>();
    return program ? program->GetBreakpointsList() : nullptr;
}

// An empty list can also mean that no FBD program is in front.
QList<int> ZMMainTabViewWidget::ProgramFBD_GetAvailableBookmarkNumbers()
{
    auto* program = current<ZMCoreProgramFBDElement>();
    return program ? program->GetAvailableBookmarkNumbers() : QList<int>();
}

void ZMMainTabViewWidget::ProgramST_DoGoTo(int line, int column, unsigned short flags)
{
    if (auto* program = current<ZMCoreProgramSTElement>())
        program->DoGoTo(line, column, flags);
}

// An empty string is also the answer when the current tab holds no ST program.
QString ZMMainTabViewWidget::ProgramST_DoGetSelectedText()
{
    auto* program = current<ZMCoreProgramSTElement>();
    return program ? program->GetSelectedText() : QString();
}

void ZMMainTabViewWidget::ProgramST_DoSearch(const QString& text, unsigned short flags)
{
    if (auto* program = current<ZMCoreProgramSTElement>())
        program->DoSearch(text, flags);
}

void ZMMainTabViewWidget::ProgramST_DoSearchAndBookmark(const QString& text, unsigned short flags)
{
    if (auto* program = current<ZMCoreProgramSTElement>())
        program->DoSearchAndBookmark(text, flags);
}

// One name serves both sides here, so the element's method must be called exactly as the part
// after ProgramST_ and take the same three arguments.
#define ZM_ST_REPLACE(Name)                                                                        \
    void ZMMainTabViewWidget::ProgramST_##Name(const QString& text, const QString& replacement,    \
                                               unsigned short flags)                               \
    {                                                                                              \
        if (auto* program = current<ZMCoreProgramSTElement>())                                     \
            program->Name(text, replacement, flags);                                               \
    }
ZM_ST_REPLACE(DoReplace)
ZM_ST_REPLACE(DoReplaceAll)
ZM_ST_REPLACE(DoReplaceAndFindNext)
ZM_ST_REPLACE(DoReplaceReadOnly)
#undef ZM_ST_REPLACE

// --- The container.

template class ZMLazySingleton<ZMMainTabViewWidgetContainer>;

void ZMMainTabViewWidgetContainer::UpdateTabsNames()
{
    // The test after the assertion keeps null from being dereferenced should the assertion let
    // execution go on.
    ZM_ASSERT(m_pWidget && "zm_ide/widgets/zm_main_tab_view_widget_container: no tab view");
    if (m_pWidget)
        m_pWidget->UpdateTabsNames();
}
