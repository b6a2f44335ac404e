#include "zm_rtm/widgets/zm_screen_item_services_rtm.h"

#include "screens/base/zm_screen_runtime_item_services.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

namespace zm_rtm {

void InstallScreenItemServices()
{
    ZMScreenRuntimeItemServices::SetCurrentUserSource(
        [] { return ZMUsersContainer::instance(ChildElements_sp_t())->GetCurrentFIO(); });
}

void RemoveScreenItemServices()
{
    ZMScreenRuntimeItemServices::SetCurrentUserSource({});
}

} // namespace zm_rtm

namespace {

struct ServicesInstaller
{
    ServicesInstaller() { zm_rtm::InstallScreenItemServices(); }
    ~ServicesInstaller() { zm_rtm::RemoveScreenItemServices(); }
} const servicesInstaller;

} // namespace
