/*
 * Maps command names to plain functions through one table; each function gets the parent for its
 * dialogs and the view of the current tab. A command first collects what it needs in a modal
 * dialog or from the selection, and ends early when the dialog is cancelled or the selection does
 * not fit. Adding, deleting and selecting go through the view's own operations, while a comment's
 * text and a breakpoint's settings or state are written on the list elements directly. The
 * breakpoint writers enclose their work between AboutChanged and Changed of the shared change
 * container. Selection is looked up per diagram, by the GUID the view reports.
 */
#include "zm_ide/main_window/mainwindow_program_fbd_commands.h"

#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"
#include "zm_ide/dialogs/zm_fbd_breakpoint_settings_dialog.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QCoreApplication>
#include <QGraphicsItem>

namespace zm_ide {

namespace {

QString trObject(const char* text)
{
    // The context is part of the lookup key: the bookmark texts below use "MainWindow" instead, so
    // a text moved between the two helpers' contexts needs its translation there too.
    return QCoreApplication::translate("QObject", text);
}

// The comment's text as the user confirmed it, or a null string when the dialog was cancelled.
// A text of blanks only becomes "?", so that the comment stays visible and can be selected.
QString askCommentText(QWidget* parent, const QString& preset)
{
    ZMLongTextEditorControlDialog dialog(trObject("Comment"), trObject("Enter a Text"), parent);
    dialog.SetValue(preset);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Blanks are trimmed only for the test: " a " comes back with its spaces, while "  " or an
    // empty text becomes "?". A confirmed text is therefore never null, which lets callers take
    // null as a cancel.
    const QString text = dialog.GetValue();
    return text.trimmed().isEmpty() ? QStringLiteral("?") : text;
}

// The one element selected in the view, or null when none or several are.
template <class List> auto* onlySelected(List* list, const QString& guid)
{
    typename List::ItemType* found = nullptr;
    for (long i = 0; i < list->GetCount(); ++i) {
        auto* item = list->Get(i);
        if (!item->IsSelected(guid))
            continue;
        // A second hit settles the answer, so the walk stops here. The cast gives this return the
        // same type as the last one, which the deduced return type requires.
        if (found)
            return static_cast<typename List::ItemType*>(nullptr);
        found = item;
    }
    return found;
}

void addComment(QWidget* parent, ZMMainTabViewWidget* view)
{
    const QString text = askCommentText(parent, QString());
    if (!text.isNull())
        view->ProgramFBD_DoBeginAddComment(text);
}

void editComment(QWidget* parent, ZMMainTabViewWidget* view)
{
    CZMCommentsList* comments = view->ProgramFBD_GetCommentsList();
    ZM_ASSERT(comments);
    CZMComment* comment = onlySelected(comments, view->ProgramFBD_GetDiagramGUID());
    if (!comment)
        return;
    const QString old = QString::fromStdString(comment->GetCommentText());
    const QString text = askCommentText(parent, old);
    // Confirming without an edit writes nothing. Clearing the text does not remove the comment: it
    // is stored as "?".
    if (!text.isNull() && text != old)
        comment->SetCommentText(text.toStdString());
}

// Selects the element step places after (or before) the one selected element and scrolls it to
// the centre; nothing when not exactly one is selected or there is no such neighbour.
template <class List> void stepSelection(ZMMainTabViewWidget* view, List* list, int step)
{
    ZM_ASSERT(list);
    const QString guid = view->ProgramFBD_GetDiagramGUID();
    // With the count known to be one, the loop below can act on the first selected element it
    // meets.
    if (std::get<0>(list->GetSelectedInfo(guid)) != 1)
        return;
    for (long i = 0; i < list->GetCount(); ++i) {
        if (!list->Get(i)->IsSelected(guid))
            continue;
        // There is no wrap-around: in a list of three with index 2 selected, step 1 gives 3 and
        // nothing happens, while step -1 selects index 1.
        const long target = i + step;
        if (target < 0 || target >= list->GetCount())
            return;
        if (auto* element = dynamic_cast<IZMGraphicsElement*>(list->Get(target)))
            view->ProgramFBD_SetItemSelectedAndMoveToCenter(element);
        // The walk must end here. With step 1 the next turn would meet the neighbour just selected
        // and step on from it, running towards the end of the list.
        return;
    }
}

void addBookmark(QWidget* parent, ZMMainTabViewWidget* view)
{
    const QList<int> free = view->ProgramFBD_GetAvailableBookmarkNumbers();
    // The dialog is handed one less than the number to offer: a free list starting with 3 passes
    // 2. With no free number it starts as for number 1 and passes 0.
    const int first = free.isEmpty() ? 1 : free.first();
    ZMSelectBookmarkNumberDialog dialog(QStringLiteral("ZMSBND"), first - 1,
                                        QCoreApplication::translate("MainWindow", "New bookmark"),
                                        QCoreApplication::translate("MainWindow", "Select number:"),
                                        parent, nullptr);
    if (dialog.exec() == QDialog::Accepted)
        view->ProgramFBD_DoBeginAddBookmark(dialog.GetNumber());
}

void editBreakpoint(QWidget* parent, ZMMainTabViewWidget* view)
{
    CZMBreakpointsList* breakpoints = view->ProgramFBD_GetBreakpointsList();
    if (!breakpoints)
        return;
    const QList<IZMDiagramElement*> selected =
        breakpoints->toSelectedElementsList(view->ProgramFBD_GetDiagramGUID());
    // The settings dialog edits a single breakpoint, so none or several selected end the command
    // without a message.
    if (selected.size() != 1)
        return;
    auto* breakpoint = dynamic_cast<CZMBreakpoint*>(selected.first());
    if (!breakpoint)
        return;
    Zm::CZMBreakpointSettings settings;
    breakpoint->GetBreakpointSettings(settings);
    ZMBreakpointSettingsDialog dialog(breakpoint, settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Zm::CZMBreakpointSettings edited = dialog.GetSettings();
    // The change is opened only after the dialog was accepted, so a cancel cannot leave
    // AboutChanged without its Changed. The new settings and the modified mark both have to fall
    // between the two calls.
    ZMCoreChangeContainer::instance()->AboutChanged();
    breakpoint->SetBreakpointSettings(edited);
    selected.first()->SetModified();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

// Toggle is turned into a single enable or disable before any breakpoint is touched.
enum class BreakpointState
{
    Enable,
    Disable,
    Toggle
};

// Enables or disables every selected breakpoint; toggling gives them all the opposite of the
// first selected one's state. The selection is set again on the redrawn items.
void setBreakpointsState(ZMMainTabViewWidget* view, BreakpointState state)
{
    CZMBreakpointsList* breakpoints = view->ProgramFBD_GetBreakpointsList();
    ZM_ASSERT(breakpoints);
    const QString guid = view->ProgramFBD_GetDiagramGUID();
    const QList<IZMDiagramElement*> selected = breakpoints->toSelectedElementsList(guid);
    // Leaving before AboutChanged means that a command on an empty selection reports no change.
    if (selected.isEmpty())
        return;
    ZM_ASSERT(selected.size() == breakpoints->toSelectedIndexesList(guid).size());
    WaitCursor wait;
    ZMCoreChangeContainer::instance()->AboutChanged();
    bool disable = state == BreakpointState::Disable;
    if (state == BreakpointState::Toggle) {
        auto* first = dynamic_cast<IZMBreakpoint*>(selected.first());
        ZM_ASSERT(first);
        // Only the first selected breakpoint decides. With states enabled, disabled, enabled the
        // flag becomes true and all three end up disabled; it is not a flip of each one. It must
        // be read before the loop, which changes that first breakpoint.
        disable = !first->IsDisabled();
    }
    for (IZMDiagramElement* element : selected) {
        auto* breakpoint = dynamic_cast<IZMBreakpoint*>(element);
        ZM_ASSERT(breakpoint);
        breakpoint->Disable(disable);
        // An element without a graphics item in this diagram still gets its new state; only the
        // reselection is left out.
        if (auto* graphics = dynamic_cast<IZMGraphicsElement*>(element))
            if (QGraphicsItem* item = graphics->GetGraphicsItem(guid))
                item->setSelected(true);
    }
    // Placed after the loop, so that any number of breakpoints costs one diagram update and one
    // change report.
    view->ProgramFBD_UpdateDiagram();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

// Asks the question with Yes and Cancel; true for Yes, with the busy cursor back on.
bool confirm(QWidget* parent, WaitCursor& wait, const QString& question)
{
    // The wait cursor belongs to the caller, so after a Yes it stays on until the caller's
    // deletion has finished.
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = question;
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    // Escape counts as Cancel and Enter as Yes, so the test below has only these two answers to
    // tell apart.
    request.escapeButton = QMessageBox::Cancel;
    if (zm_kit::ShowCenteredMessageBox(parent, request, wait) == QMessageBox::Cancel)
        return false;
    wait.Else();
    return true;
}

void deleteAllBreakpoints(QWidget* parent, ZMMainTabViewWidget* view)
{
    // Unlike the two deletions below, this one sends no escape to the editor before asking.
    WaitCursor wait;
    if (confirm(parent, wait, trObject("Are you sure you want to delete all breakpoints?")))
        view->ProgramFBD_DeleteAllBreakpointsOnDiagram();
}

void deleteSelected(QWidget* parent, ZMMainTabViewWidget* view)
{
    WaitCursor wait;
    // The escape goes out before the question, so it has taken effect even when the user then
    // answers Cancel.
    view->ProgramFBD_DoPressEscape();
    if (confirm(parent, wait, trObject("Do you want to remove the selected items?")))
        view->ProgramFBD_DoDeleteSelected();
}

void deleteAllBookmarks(QWidget* parent, ZMMainTabViewWidget* view)
{
    WaitCursor wait;
    view->ProgramFBD_DoPressEscape();
    if (confirm(parent, wait,
                QCoreApplication::translate("MainWindow",
                                            "Are you sure you want to delete all bookmarks?")))
        view->ProgramFBD_DoDeleteAllBookmarks();
}

void selectAll(ZMMainTabViewWidget* view)
{
    WaitCursor wait;
    view->ProgramFBD_DoPressEscape();
    view->ProgramFBD_DoSelectAll();
}

using Command = void (*)(QWidget*, ZMMainTabViewWidget*);

// One row of the command table. The function is a plain pointer, so a lambda used as a row must
// not capture anything.
struct CommandEntry
{
    const char* name;
    Command run;
};

// A new command needs only a row here. Functions with other parameters are wrapped in lambdas that
// fit the common signature; the lookup is linear and the first equal name wins.
const CommandEntry kCommands[] = {
    {"program_fbd_add_comment", addComment},
    {"program_fbd_edit_comment", editComment},
    {"program_fbd_next_comment",
     [](QWidget*, ZMMainTabViewWidget* v) {
         stepSelection(v, v->ProgramFBD_GetCommentsList(), 1);
     }},
    {"program_fbd_prev_comment",
     [](QWidget*, ZMMainTabViewWidget* v) {
         stepSelection(v, v->ProgramFBD_GetCommentsList(), -1);
     }},
    {"program_fbd_add_bookmark", addBookmark},
    {"program_fbd_add_breakpoint",
     [](QWidget*, ZMMainTabViewWidget* v) { v->ProgramFBD_DoBeginAddBreakpoint(); }},
    {"program_fbd_edit_breakpoint", editBreakpoint},
    {"program_fbd_next_breakpoint",
     [](QWidget*, ZMMainTabViewWidget* v) {
         stepSelection(v, v->ProgramFBD_GetBreakpointsList(), 1);
     }},
    {"program_fbd_prev_breakpoint",
     [](QWidget*, ZMMainTabViewWidget* v) {
         stepSelection(v, v->ProgramFBD_GetBreakpointsList(), -1);
     }},
    {"program_fbd_enable_breakpoints",
     [](QWidget*, ZMMainTabViewWidget* v) { setBreakpointsState(v, BreakpointState::Enable); }},
    {"program_fbd_disable_breakpoints",
     [](QWidget*, ZMMainTabViewWidget* v) { setBreakpointsState(v, BreakpointState::Disable); }},
    {"program_fbd_en_di_breakpoints",
     [](QWidget*, ZMMainTabViewWidget* v) { setBreakpointsState(v, BreakpointState::Toggle); }},
    {"program_fbd_delete_all_breakpoints", deleteAllBreakpoints},
    {"program_fbd_delete_selected", deleteSelected},
    {"program_fbd_delete_all_bookmarks", deleteAllBookmarks},
    {"program_fbd_select_all", [](QWidget*, ZMMainTabViewWidget* v) { selectAll(v); }},
};

} // namespace

bool ExecuteProgramFBDCommand(QWidget* parent, ZMMainTabViewWidget* view, const QString& name)
{
    // The view is required even for a name that turns out not to be in the table.
    ZM_ASSERT(view);
    for (const CommandEntry& entry : kCommands) {
        if (name == QLatin1String(entry.name)) {
            entry.run(parent, view);
            // True says that the name was known, not that anything changed: a cancelled dialog or
            // an unsuitable selection also ends here.
            return true;
        }
    }
    return false;
}

} // namespace zm_ide
