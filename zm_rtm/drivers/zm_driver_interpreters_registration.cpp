// The interpreter classes of this library, registered with the driver elements' factory while the
// library is loaded, and the R5 server's interpreter, made by the workstation settings container.

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_driver_base_element.h"
#include "zm_rtm/drivers/zm_database_interpetator.h"
#include "zm_rtm/drivers/zm_generator_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"
#include "zm_rtm/drivers/zm_net_driver_interpetator.h"
#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"
#include "zm_rtm/drivers/zm_rw_driver_interpetator.h"

namespace {

template <class Interpreter> ZMDriverInterpreterFactory::Creator creatorOf()
{
    return [](void* handle) { return std::make_shared<Interpreter>(handle); };
}

const ZMDriverInterpreterFactory::Registration rwRegistration{ZMDriverInterpreterKind::ReadWrite,
                                                              creatorOf<ZMRWDriverInterpetator>()};
const ZMDriverInterpreterFactory::Registration tcpRegistration{
    ZMDriverInterpreterKind::ModbusTCP, creatorOf<ZMModbusTCPDriverInterpetator>()};
const ZMDriverInterpreterFactory::Registration rtuRegistration{
    ZMDriverInterpreterKind::ModbusRTU, creatorOf<ZMModbusRTUDriverInterpetator>()};
const ZMDriverInterpreterFactory::Registration generatorRegistration{
    ZMDriverInterpreterKind::Generator, creatorOf<ZMGeneratorDriverInterpetator>()};
const ZMDriverInterpreterFactory::Registration databaseRegistration{
    ZMDriverInterpreterKind::Database, creatorOf<ZMDatabaseInterpetator>()};

const ZMDriverInterpreterFactory::Registration netRegistration{
    ZMDriverInterpreterKind::Net, creatorOf<ZMNetDriverInterpetator>()};

// Installs the server's creator while the library is loaded.
class ServerRegistration
{
public:
    ServerRegistration()
        : m_Previous(ZMCoreArmSettingsContainer::SetServerInterpreterCreator(
              [](const ZMARMSettings& settings, void* handle) {
                  return std::make_shared<ZMNetR5SrvInterpetator>(settings, handle);
              }))
    {
    }
    ~ServerRegistration() { ZMCoreArmSettingsContainer::SetServerInterpreterCreator(m_Previous); }

private:
    ZMCoreArmSettingsContainer::ServerInterpreterCreator m_Previous;
};

const ServerRegistration serverRegistration;

} // namespace
