/*
 * Ties type ids of process devices and vessels to the runtime's item classes. Each constant is a
 * registration object built during static initialisation; none is used by name afterwards, so its
 * construction is the whole effect. The ids are distinct, which leaves the order of the lines
 * free. The editor has classes of the same names, so its header can't be included here as well.
 */
#include "screens/graphics_items/zm_devices_graphics_items_rtm.h"

#include "screens/base/zm_screen_graphics_item_factory.h"

namespace {

using Factory = ZMScreenGraphicsItemFactory;
using Registration = ZMScreenGraphicsItemRegistration;
const Registration kChanneled({400}, Factory::ConstructFromId<ZMDeviceIsChanneledGraphicsItem>());
const Registration kFlap({401}, Factory::ConstructFromId<ZMFlapGraphicsItem>());
const Registration kGateValve({403}, Factory::ConstructFromId<ZMGateValveGraphicsItem>());
const Registration kCornerGateValve({404},
                                    Factory::ConstructFromId<ZMCornerGateValveGraphicsItem>());
const Registration kBypassDevice({405}, Factory::ConstructFromId<ZMBypassDeviceGraphicsItem>());
// Built over the flap's settings class, as 401 is, but with its own drawing routine.
const Registration kDeviceFive({407}, Factory::ConstructFromId<ZMDeviceFiveGraphicsItem>());
const Registration kPump({402}, Factory::ConstructFromId<ZMPumpGraphicsItem>());
const Registration kDeviceSix({408}, Factory::ConstructFromId<ZMDeviceSixGraphicsItem>());
const Registration kYContainer({500},
                               Factory::ConstructFromId<ZMCapacitiesYContainerGraphicsItem>());
const Registration kXContainer({501},
                               Factory::ConstructFromId<ZMCapacitiesXContainerGraphicsItem>());
const Registration kColumn({502}, Factory::ConstructFromId<ZMCapacitiesColumnGraphicsItem>());
const Registration kBunker({503}, Factory::ConstructFromId<ZMCapacitiesBunkerGraphicsItem>());
const Registration kReactor({504}, Factory::ConstructFromId<ZMCapacitiesReactorGraphicsItem>());
const Registration kTank({505}, Factory::ConstructFromId<ZMCapacitiesTankGraphicsItem>());
const Registration kBarrel({506}, Factory::ConstructFromId<ZMCapacitiesBarrelGraphicsItem>());

} // namespace
