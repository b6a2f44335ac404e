// The interpreter classes of this library, registered with the driver elements' factory while the
// library is loaded. The R5 client interpreter registers itself from its own library.

#include "core/base/zm_core_driver_base_element.h"
#include "zm_rtm/drivers/zm_database_interpetator.h"
#include "zm_rtm/drivers/zm_generator_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"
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

} // namespace
