#pragma once

// How the runtime asks and reports through message boxes. Every box of the runtime (the main
// window, the start-up, the command handlers, the dialogs and the event log) goes through
// RunMessageBox, which builds the box from the request and runs it modal, or through
// ShowMessageBoxWithoutWaiting; tests install a runner of their own that records the request and
// answers it, so that no modal loop waits for a user.
//
// Thread: GUI thread only.
// Errors: none.

#include <QIcon>
#include <QMessageBox>
#include <QString>

#include <functional>

namespace zm_rtm {

struct MessageBoxRequest
{
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    // Empty: the application's window icon.
    QIcon windowIcon;
    // Above 0: the box closes itself after this many milliseconds, as with its escape button,
    // for a start that nobody may be in front of.
    int closeAfterMs = 0;
};

using MessageBoxRunner = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;

// Runs the box and gives the button pressed (the escape button when it was closed otherwise).
QMessageBox::StandardButton RunMessageBox(const MessageBoxRequest& request);
// A box that does not hold up its caller, for what an unattended station must go on past. Without
// a runner it is shown non-modal over request.parent, deletes itself when closed and is returned,
// so that the caller can follow its buttons or close it; an installed runner is handed the
// request instead (its answer stands for the press) and no box is made: null.
QMessageBox* ShowMessageBoxWithoutWaiting(const MessageBoxRequest& request);
// An empty runner brings back the real boxes.
void SetMessageBoxRunner(MessageBoxRunner runner);

// The two boxes most commands show: one OK button.
void ShowInformation(QWidget* parent, const QString& title, const QString& text);
void ShowCritical(QWidget* parent, const QString& title, const QString& text);
// Yes (default) and Cancel (escape), labelled through translation; true for Yes.
bool AskYesCancel(QWidget* parent, const QString& title, const QString& text);

} // namespace zm_rtm
