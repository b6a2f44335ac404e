#include "zm_rtm/drivers/zm_driver_services.h"

namespace zm_rtm {

DriverServices& GetDriverServices()
{
    static DriverServices services;
    return services;
}

void ResetDriverServices()
{
    GetDriverServices() = DriverServices();
}

} // namespace zm_rtm
