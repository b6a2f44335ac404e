/*
 * Hands the command dialog three hooks that look up the users container and the event log at call
 * time, so either may be created later or be gone.
 */
#include "zm_rtm/widgets/zm_dezedo_a_command_services_rtm.h"

#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

namespace zm_rtm {

void InstallFireAlarmCommandServices()
{
    ZMFireAlarmCommandServices services;
    services.mayOperateScreen = [](long screenId) {
        // Without a users container the right is refused, the name is empty and no operator can
        // pass.
        return ZMUsersContainer::isInstance() &&
               ZMUsersContainer::instance()->GetOperateScreenRoot(screenId);
    };
    services.operatorOnDuty = [] {
        return ZMUsersContainer::isInstance() ? ZMUsersContainer::instance()->GetCurrentFIO()
                                              : QString();
    };
    services.writeLog = [](const QString& category, int value, const QString& message,
                           const QString& user, const QString& sender) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowCustomMessageWhithOperator(category, value, message,
                                                                         user, sender);
    };
    ZMKdrnCommandDialog::SetServices(std::move(services));
}

void RemoveFireAlarmCommandServices()
{
    ZMKdrnCommandDialog::SetServices({});
}

} // namespace zm_rtm

namespace {

// A static object ties the hooks to the library's lifetime: its constructor runs at load and its
// destructor at unload, so the dialog keeps no hook whose code has been unloaded.
struct CommandServicesInstaller
{
    CommandServicesInstaller() { zm_rtm::InstallFireAlarmCommandServices(); }
    ~CommandServicesInstaller() { zm_rtm::RemoveFireAlarmCommandServices(); }
} const commandServicesInstaller;

} // namespace
