#pragma once

// Where the runtime's dialogs send what they record: system messages and operator records to the
// event log. The real services are in place from the start; tests replace them with recorders, so
// that a dialog is driven without an event log. Their boxes to the operator go, like every box of
// the runtime, through zm_rtm::RunMessageBox (zm_rtm/zm_rtm_message_box.h).
//
// Ownership: the hooks are copied into the process-wide table and kept until replaced or reset.
// Thread: GUI thread only, like the dialogs.
// Errors: the hooks report nothing back; a hook must not throw. What goes through them never
// carries a password.

#include <QString>

#include <functional>

namespace zm_rtm {

struct DialogServices
{
    // A system message of the event log by its code, naming the sender.
    std::function<void(int code, const QString& sender)> showSystemMessage;
    // An event-log record with its category, priority, text and sender.
    std::function<void(const QString& category, int priority, const QString& message,
                       const QString& sender)>
        showCustomMessage;
};

// The process-wide table.
DialogServices& GetDialogServices();
// Puts the real services back.
void ResetDialogServices();

// The calls the dialogs make.
void ShowSystemMessage(int code, const QString& sender);
void ShowCustomMessage(const QString& category, int priority, const QString& message,
                       const QString& sender);

} // namespace zm_rtm
