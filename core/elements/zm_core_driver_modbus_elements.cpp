/*
 * Registers the Modbus drivers, their two status variables and their registers with the element
 * factory, and builds a new driver together with its status variables. AddModbusDriver goes
 * through the factory for all three elements, so the registrations decide which classes it gets.
 * The status variables share one base class with a fixed direction and dimension and differ in the
 * parameter their constructors set. A register takes both answers from its settings instead.
 */
#include "core/elements/zm_core_driver_modbus_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_settings_element_p.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

// Explicit instantiations: the members of these templates are generated here for the listed base
// and settings pairs, from the definitions in the two included _p.h headers. A change of a pair
// has to be made here as well.
template class ZMCoreSettingsElement<ZMCoreDriverModbusTCPBase, ZMDriverModbusTCPSettings>;
template class ZMCoreSettingsElement<ZMCoreDriverModbusRTUBase, ZMDriverModbusRTUSettings>;
template class ZMCoreLinkEndElement<ZMCoreDriverModbusErrorBase, ZMDriverModbusErrorSettings>;
template class ZMCoreLinkEndElement<ZMCoreDriverModbusRegisterBase, ZMDriverModbusRegisterSettings>;

namespace {

// These numbers tell the two status variables apart in their settings; each is written by the
// constructor of its own class.
constexpr int kFailureParameter = 0;
constexpr int kErrorParameter = 1;

// Kind 54 gives one of two classes by the position text.
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusTCPElement> tcpRegistration{
    {ZMElementType::Modbus}, [](const ZMTreeNodeElementArgs& a) -> ZMCoreDriverModbusTCPElement* {
        // The whole text must match, including case. Any other position, an empty one included,
        // falls through to the general TCP class. The position is handed on in both cases, so the
        // element receives the text that selected its class.
        if (a.position == QLatin1String(kDezedoPosition))
            return new ZMCoreDriver_DezedoA_ModbusTCPElement(a.parent, a.type, a.id, a.name,
                                                             a.subtype, a.position);
        return new ZMCoreDriverModbusTCPElement(a.parent, a.type, a.id, a.name, a.subtype,
                                                a.position);
    }};
// The serial driver has one class, so the kind alone selects it and no function of its own is
// needed, unlike the TCP kind above.
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusRTUElement> rtuRegistration{
    ZMElementType::Modbus_RTU};
// Failure and error are separate kinds with separate classes, so the kind is enough to give a
// created element the right parameter number.
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusErrorFailureElement> failureRegistration{
    ZMElementType::Modbus_Failure};
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusErrorErrorElement> errorRegistration{
    ZMElementType::Modbus_Error};
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusRegisterElement> registerRegistration{
    ZMElementType::Modbus_Register};

// Creates an element through the factory and appends it to the parent before returning, so the
// caller can go on to hang children below it. The parent must not be null; AddModbusDriver checks
// its folder beforehand. The returned pointer is for further use, not for deleting.
ZMCoreBaseElement* addNew(ZMCoreBaseElement* parent, ZMElementType type, const QString& position)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, position);
    parent->Add(element);
    return element;
}

} // namespace

ZMCoreBaseElement* AddModbusDriver(ZMCoreBaseElement* folder, ZMElementType type,
                                   const QString& position)
{
    // Checked before anything is created, so a refused call leaves the folder unchanged. A
    // register or status kind is refused here too, since the steps below would give it status
    // variables of its own.
    if (!folder || (type != ZMElementType::Modbus && type != ZMElementType::Modbus_RTU))
        return nullptr;
    // The position goes to the driver alone, where it can select the class; the status variables
    // get an empty one. The driver is in the folder before they are created.
    ZMCoreBaseElement* driver = addNew(folder, type, position);
    // Every driver has both status variables from the start, so links can be made to them at once.
    addNew(driver, ZMElementType::Modbus_Failure, QString());
    // Appended after the failure variable, so a new driver's children start in the order failure,
    // error.
    addNew(driver, ZMElementType::Modbus_Error, QString());
    return driver;
}

// --- ZMCoreDriverModbusTCPElement

ZMCoreDriverModbusTCPElement::ZMCoreDriverModbusTCPElement(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreDriverModbusTCPElementBase(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusTCPElement::~ZMCoreDriverModbusTCPElement() = default;

ZMCoreDriver_DezedoA_ModbusTCPElement::~ZMCoreDriver_DezedoA_ModbusTCPElement() = default;

// --- ZMCoreDriverModbusRTUElement

ZMCoreDriverModbusRTUElement::ZMCoreDriverModbusRTUElement(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreDriverModbusRTUElementBase(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusRTUElement::~ZMCoreDriverModbusRTUElement() = default;

// --- ZMCoreDriverModbusErrorElement

ZMCoreDriverModbusErrorElement::ZMCoreDriverModbusErrorElement(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusErrorElement::~ZMCoreDriverModbusErrorElement() = default;

CZMDirection ZMCoreDriverModbusErrorElement::GetDirection()
{
    // Fixed for both status variables rather than read from settings, so a link may run either
    // way.
    return tdINOUT;
}

CZMDataDimension ZMCoreDriverModbusErrorElement::GetDimension()
{
    // Also fixed: neither status variable has a format that could change it.
    return dtLINT;
}

ZMCoreDriverModbusErrorFailureElement::ZMCoreDriverModbusErrorFailureElement(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int subtype,
    const QString& position)
    : ZMCoreDriverModbusErrorElement(parent, type, id, std::move(name), subtype, position)
{
    // Set in the body, once the base class and its settings exist. It applies to a new element and
    // to one created with a known id alike, and overwrites whatever default the settings began
    // with.
    Parameter() = kFailureParameter;
}

ZMCoreDriverModbusErrorErrorElement::ZMCoreDriverModbusErrorErrorElement(ZMCoreBaseElement* parent,
                                                                         ZMElementType type,
                                                                         long id, QString name,
                                                                         int subtype,
                                                                         const QString& position)
    : ZMCoreDriverModbusErrorElement(parent, type, id, std::move(name), subtype, position)
{
    // The counterpart of the failure variable's 0: with 1 here, the two remain distinct although
    // they share their base class and settings type.
    Parameter() = kErrorParameter;
}

// --- ZMCoreDriverModbusRegisterElement

ZMCoreDriverModbusRegisterElement::ZMCoreDriverModbusRegisterElement(ZMCoreBaseElement* parent,
                                                                     ZMElementType type, long id,
                                                                     QString name, int subtype,
                                                                     const QString& position)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusRegisterElement::~ZMCoreDriverModbusRegisterElement() = default;

CZMDirection ZMCoreDriverModbusRegisterElement::GetDirection()
{
    // The number from the settings is cast without a range check, so it must be one that
    // CZMDirection defines. Unlike a status variable, a register can change its direction with its
    // settings.
    return static_cast<CZMDirection>(m_Settings.Direction());
}

CZMDataDimension ZMCoreDriverModbusRegisterElement::GetDimension()
{
    // Uses the same conversion as the driver tags and SQL queries, so a change to the format
    // numbers there reaches registers as well. The value is worked out at each call, so an edited
    // format shows at once.
    return ZMCoreDriverRWTagElement::DimensionOfFormat(m_Settings.Format());
}
