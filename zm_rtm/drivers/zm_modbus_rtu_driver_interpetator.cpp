#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/process/zm_trouble_hold.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/drivers/zm_modbus_device_calls.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

using boost::property_tree::ptree;

ZMModbusRTUDriverInterpetator::~ZMModbusRTUDriverInterpetator()
{
    if (m_iModbusClnt)
        m_iModbusClnt->destroy();
}

std::string ZMModbusRTUDriverInterpetator::Configuration(ZMCoreBaseElement* element)
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusRTUElement*>(element);
    ZM_ASSERT(driver);
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    driver->GetSettings().PluginParameters(parameters);
    // Inside "Parameters"; a 32-bit register takes two units.
    ptree& units = parameters.add("ModbusDataUnits", "");
    zm_rtm::AddDataUnits(units, element, true);
    return zm_rtm::WriteConfiguration(tree, 0);
}

bool ZMModbusRTUDriverInterpetator::Init(ZMCoreBaseElement* element, Zm::int32_t, Zm::int32_t)
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusRTUElement*>(element);
    ZM_ASSERT(driver);
    const std::string folder = zm_rtm::PluginFolder();
    auto* create = reinterpret_cast<ZMModbusRTUClntCreate*>(dlsym(m_hModuleDll, "Create"));
    if (!create)
        return bindingFailed(QStringLiteral("The Modbus RTU library has no entry point Create."));
    m_iModbusClnt = create(folder);
    if (!m_iModbusClnt)
        return bindingFailed(QStringLiteral("The Modbus RTU library made no client."));
    const ZMDriverModbusRTUSettings& s = driver->GetSettings();
    m_uDevice = static_cast<std::uint16_t>(s.DeviceID());
    m_uPermutation = static_cast<std::uint16_t>(s.Permutation());
    m_uPermutationFloat = static_cast<std::uint16_t>(s.PermutationOfFLOAT());
    m_sComPort1 = s.ComPort1().toStdString();
    m_sComPort2 = s.ComPort2().toStdString();
    m_driverName = driver->GetName();
    m_freshnessBoundMs =
        zm_modbus_detail::AnswerAgeBoundMs(s.PollSycle(), s.TimeOut(), s.NumberOfRetries());
    m_iModbusClnt->setCallback(this);
    // A refused configuration told its reason through the callback. The object stays bound, its
    // reads answering false, so that the engine is still started and stopped once by the drivers'
    // numbers and the other drivers poll.
    m_iModbusClnt->init(Configuration(element));
    return true;
}

void ZMModbusRTUDriverInterpetator::onMessage(std::string category, std::string text)
{
    const QString message = QString::fromStdString(text);
    // The port's presence, the device's answering on it and the fit of the line's answers are
    // three faults of that port, each with its own end; so is each block and each write the device
    // refuses, so that one's return never clears the notice of another that is still refused.
    // What a trouble does meanwhile names its connection as the trouble's records do.
    const QString connection = zm_rtm::ConnectionOfRecord(
        message,
        {{"^Port (.+?) (?:does not open|is lost|is open again)", "serial port \\1"},
         {"^Device \\d+ (?:does not answer|answers again) on (.+?)"
          "(?:: .*| since \\d\\d:\\d\\d:\\d\\d)?$",
          "port \\1"},
         {"^Answers on (.+?) (?:do not fit|fit) their requests", "line \\1"},
         {"^Device (\\d+) (?:refused|answers) function (\\d+) at address (\\d+)",
          "device \\1, function \\2 at address \\3"},
         {"^Device (\\d+) (coil|register) (\\d+): write", "device \\1, write to \\2 \\3"}});
    if (category == ZMTroubleHold::kNotice) {
        zm_rtm::NoteDriverMeanwhile(message, m_driverName, connection);
        return;
    }
    const QString kind = QString::fromStdString(category);
    zm_rtm::ShowConnectionMessage(kind, message, m_driverName, connection);
}

void ZMModbusRTUDriverInterpetator::Start(Zm::int32_t count, Zm::int32_t index)
{
    ZM_ASSERT(m_iModbusClnt);
    if (count == index)
        m_iModbusClnt->start();
}

void ZMModbusRTUDriverInterpetator::Stop(Zm::int32_t, Zm::int32_t index)
{
    ZM_ASSERT(m_iModbusClnt);
    if (index == 1)
        m_iModbusClnt->stop();
}

zmmodbusrtuclnt::ZM_IO ZMModbusRTUDriverInterpetator::addressOf(ZMCoreBaseElement* tag) const
{
    const auto& s = static_cast<ZMCoreDriverModbusRegisterElement*>(tag)->GetSettings();
    return {static_cast<std::uint16_t>(s.RegisterAddress()),
            static_cast<std::uint16_t>(zm_rtm::RegisterTypeCode(s.RegisterType())),
            m_uDevice,
            m_uPermutation,
            m_uPermutationFloat,
            m_sComPort1,
            m_sComPort2};
}

bool ZMModbusRTUDriverInterpetator::acceptsTag(ZMCoreBaseElement* tag) const
{
    return ZMIsElementOf<ZMCoreDriverModbusRegisterElement>(tag);
}

ZMValuePathDriverInterpetator::PathSteps ZMModbusRTUDriverInterpetator::pathSteps() const
{
    PathSteps steps;
    steps.limitCheckInA = true;
    steps.archiveInA = true;
    // A border set on a filtered register raises its alarm as on a Modbus TCP one: a limit the
    // engineer configured never stays silent because the register has a conversion.
    steps.limitCheckInB = true;
    return steps;
}

bool ZMModbusRTUDriverInterpetator::deviceRead(ZMCoreBaseElement* tag, const QString& name,
                                               double& value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Read<unsigned short>(*m_iModbusClnt, tag, name, addressOf(tag), value);
}

bool ZMModbusRTUDriverInterpetator::deviceWrite(ZMCoreBaseElement* tag, const QString& name,
                                                double value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Write<unsigned short>(*m_iModbusClnt, tag, name, addressOf(tag), value);
}

bool ZMModbusRTUDriverInterpetator::deviceWriteRefused(ZMCoreBaseElement* tag, const QString& name,
                                                       double value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::WriteRefused<unsigned short>(*m_iModbusClnt, tag, name, addressOf(tag),
                                                         value);
}

bool ZMModbusRTUDriverInterpetator::deviceWriteUnconfirmed(ZMCoreBaseElement* tag,
                                                           const QString& name, double value,
                                                           QString& why)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::WriteUnconfirmed<unsigned short>(*m_iModbusClnt, tag, name,
                                                             addressOf(tag), value, why);
}

bool ZMModbusRTUDriverInterpetator::deviceAnswerStamp(ZMCoreBaseElement* tag, quint64& stamp)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::AnswerStamp(*m_iModbusClnt, addressOf(tag), stamp);
}

bool ZMModbusRTUDriverInterpetator::deviceAnswering()
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Answering(*m_iModbusClnt);
}

bool ZMModbusRTUDriverInterpetator::deviceStatus(const QString& name, int kind, double& value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Status(*m_iModbusClnt, name, kind, value);
}

void ZMModbusRTUDriverInterpetator::GetError(ZMCoreBaseElement*, ZMCoreBaseElement* tag, QString&,
                                             Zm::int32_t&, long& messageLogIndex,
                                             Zm::bool_t& manualControl, QString& tagName,
                                             Zm::int32_t& errorKind)
{
    QueryStatus(tag, manualControl, messageLogIndex, tagName, errorKind);
}
