/*
 * Picks one of three modal dialogs by the command's name and passes its input to the ST editor
 * through the tab view. Go-to acts once, after the dialog is accepted; search and replace act
 * through signals while their dialog is still open.
 */
#include "zm_ide/main_window/mainwindow_program_st_commands.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_program_st_dialogs.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

namespace zm_ide {

namespace {

void runSearch(QWidget* parent, ZMMainTabViewWidget* view)
{
    ZMProgramSTSearchDialog dialog(view->ProgramST_DoGetSelectedText(), parent, nullptr);
    using D = ZMProgramSTSearchDialog;
    // The direct connection runs the search inside the dialog's signal, so the user can repeat it
    // without closing the dialog. The signal gives the flags first, the view takes them last.
    QObject::connect(
        &dialog, &D::onSearch, &dialog,
        [view](unsigned short flags, QString text) { view->ProgramST_DoSearch(text, flags); },
        Qt::DirectConnection);
    QObject::connect(
        &dialog, &D::onBookmark, &dialog,
        [view](unsigned short flags, QString text) {
            view->ProgramST_DoSearchAndBookmark(text, flags);
        },
        Qt::DirectConnection);
    // The result is ignored because the signals have already done the work.
    dialog.exec();
}

void runReplace(QWidget* parent, ZMMainTabViewWidget* view)
{
    // The text selected in the editor is handed to the dialog when it is created; later changes of
    // the selection are not passed on.
    ZMProgramSTReplaceDialog dialog(view->ProgramST_DoGetSelectedText(), parent, nullptr);
    using D = ZMProgramSTReplaceDialog;
    QObject::connect(
        &dialog, &D::onSearch, &dialog,
        [view](unsigned short flags, QString text) { view->ProgramST_DoSearch(text, flags); },
        Qt::DirectConnection);
    QObject::connect(
        &dialog, &D::onReplace, &dialog,
        [view](unsigned short flags, QString text, QString replacement) {
            view->ProgramST_DoReplace(text, replacement, flags);
        },
        Qt::DirectConnection);
    QObject::connect(
        &dialog, &D::onReplaceAll, &dialog,
        [view](unsigned short flags, QString text, QString replacement) {
            view->ProgramST_DoReplaceAll(text, replacement, flags);
        },
        Qt::DirectConnection);
    QObject::connect(
        &dialog, &D::onReplaceAndFindNext, &dialog,
        [view](unsigned short flags, QString text, QString replacement) {
            view->ProgramST_DoReplaceAndFindNext(text, replacement, flags);
        },
        Qt::DirectConnection);
    dialog.exec();
}

} // namespace

bool ExecuteProgramSTCommand(QWidget* parent, ZMMainTabViewWidget* view, const QString& name)
{
    ZM_ASSERT(view);
    if (name == QLatin1String("program_st_go")) {
        ZMProgramSTGoToDialog dialog(parent, nullptr);
        // A cancelled dialog moves nothing, yet the command still counts as handled and returns
        // true.
        if (dialog.exec() == QDialog::Accepted)
            view->ProgramST_DoGoTo(dialog.GetLineNumber(), 1, 0);
    } else if (name == QLatin1String("program_st_search")) {
        runSearch(parent, view);
    } else if (name == QLatin1String("program_st_replace")) {
        runReplace(parent, view);
    } else {
        return false;
    }
    return true;
}

} // namespace zm_ide
