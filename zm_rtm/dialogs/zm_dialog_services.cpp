/*
 * Carries the dialogs' messages through one table of hooks, which starts out forwarding to
 * ZMProtocolSystem. The table is looked up at each call, so a replaced hook serves the very next
 * message.
 */
#include "zm_rtm/dialogs/zm_dialog_services.h"

#include "zm_rtm/event_log/zm_protocol_system.h"

namespace zm_rtm {

namespace {

DialogServices realServices()
{
    DialogServices services;
    services.showSystemMessage = [](int code, const QString& sender) {
        ZMProtocolSystem::instance()->ShowSystemMessage(code, sender);
    };
    services.showCustomMessage = [](const QString& category, int priority, const QString& message,
                                    const QString& sender) {
        ZMProtocolSystem::instance()->ShowCustomMessage(category, priority, message, sender);
    };
    return services;
}

} // namespace

DialogServices& GetDialogServices()
{
    static DialogServices services = realServices();
    return services;
}

void ResetDialogServices()
{
    // Assigns into the same static object, so references handed out earlier stay valid and see the
    // real hooks again.
    GetDialogServices() = realServices();
}

void ShowSystemMessage(int code, const QString& sender)
{
    // An empty hook drops the message; calling an empty std::function would throw.
    if (const auto& hook = GetDialogServices().showSystemMessage)
        hook(code, sender);
}

void ShowCustomMessage(const QString& category, int priority, const QString& message,
                       const QString& sender)
{
    if (const auto& hook = GetDialogServices().showCustomMessage)
        hook(category, priority, message, sender);
}

} // namespace zm_rtm
