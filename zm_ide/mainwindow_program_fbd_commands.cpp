/*
 * Maps a command name to one of two modal dialog flows that work on the FBD diagram in the tab
 * view. A bookmark is only begun here: the view takes over with the chosen number. Breakpoint
 * settings are copied out, edited in the dialog and written back on acceptance, between the two
 * calls that announce the change.
 */
#include "zm_ide/mainwindow_program_fbd_commands.h"

#include "core/base/zm_core_change_container.h"
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"
#include "zm_ide/dialogs/zm_fbd_breakpoint_settings_dialog.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_breakpoints.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QCoreApplication>

namespace zm_ide {

namespace {

void addBookmark(QWidget* parent, ZMMainTabViewWidget* view)
{
    const QList<int> free = view->ProgramFBD_GetAvailableBookmarkNumbers();
    // The dialog gets one less than this number: with 3 first in the free list it is passed 2,
    // with nothing free 1 becomes 0.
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
    // The dialog edits a single breakpoint, so an empty or multiple selection ends the command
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
    ZMCoreChangeContainer::instance()->AboutChanged();
    breakpoint->SetBreakpointSettings(edited);
    selected.first()->SetModified();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

} // namespace

bool ExecuteProgramFBDCommand(QWidget* parent, ZMMainTabViewWidget* view, const QString& name)
{
    if (name == QLatin1String("program_fbd_add_bookmark"))
        addBookmark(parent, view);
    else if (name == QLatin1String("program_fbd_edit_breakpoint"))
        editBreakpoint(parent, view);
    else
        return false;
    // True means the name was recognised, even when the user cancelled or no breakpoint was
    // selected.
    return true;
}

} // namespace zm_ide
