#pragma once

// Where the runtime's dialogs send what they report: system messages and operator records to the
// event log, and error boxes to the operator. The real services are in place from the start;
// tests replace them with recorders, so that a dialog is driven without an event log or a
// modal message box.
//
// Ownership: the hooks are copied into the process-wide table and kept until replaced or reset.
// Thread: GUI thread only, like the dialogs.
// Errors: the hooks report nothing back; a hook must not throw. What goes through them never
// carries a password.

#include <QString>

#include <functional>

class QWidget;

namespace zm_rtm {

struct DialogServices
{
    // A system message of the event log by its code, naming the sender.
    std::function<void(int code, const QString& sender)> showSystemMessage;
    // An event-log record with its category, priority, text and sender.
    std::function<void(const QString& category, int priority, const QString& message,
                       const QString& sender)>
        showCustomMessage;
    // A critical message box with an OK button, run modally over parent.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> showCritical;
};

// The process-wide table.
DialogServices& GetDialogServices();
// Puts the real services back.
void ResetDialogServices();

// The calls the dialogs make.
void ShowSystemMessage(int code, const QString& sender);
void ShowCustomMessage(const QString& category, int priority, const QString& message,
                       const QString& sender);
void ShowCritical(QWidget* parent, const QString& title, const QString& text);

} // namespace zm_rtm
