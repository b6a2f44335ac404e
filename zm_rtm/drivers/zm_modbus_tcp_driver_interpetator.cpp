#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/process/zm_trouble_hold.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/drivers/zm_modbus_device_calls.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

#include <cmath>
#include <limits>

using boost::property_tree::ptree;

namespace {

// The linked property of a fire-alarm symbol that carries its state: its Russian name, and the
// name the development environment's configuration dialogs give the link ("Value"). And the
// position text of the elements of the fire-alarm element plug-in.
bool isStateField(const QString& subname)
{
    return subname == QStringLiteral("Значение") || subname == QLatin1String("Value");
}
const QString kFireAlarmPosition = QStringLiteral("libzm_dezedo_a.so");

// The event-log categories the plug-in's texts for the operator begin with.
const QString kOperatorCategories[] = {QStringLiteral("malfunction"), QStringLiteral("unreliable"),
                                       QStringLiteral("normal")};
// What a connection does while its trouble's end waits: for its notice only, no record.
const QString kMeanwhilePrefix = QLatin1String(ZMTroubleHold::kNotice) + QStringLiteral(": ");

// value truncated toward zero into an int, saturated at its limits (NaN gives 0), so a damaged
// device value never makes an undefined conversion.
int truncatedState(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

zmmodbusclnt::ZM_IO addressOf(ZMCoreBaseElement* tag)
{
    const auto& s = static_cast<ZMCoreDriverModbusRegisterElement*>(tag)->GetSettings();
    return {static_cast<std::uint32_t>(s.RegisterAddress()),
            zm_rtm::RegisterTypeCode(s.RegisterType())};
}

} // namespace

ZMModbusTCPDriverInterpetator::~ZMModbusTCPDriverInterpetator()
{
    if (m_iModbusClnt)
        m_iModbusClnt->destroy();
}

std::string ZMModbusTCPDriverInterpetator::Configuration(ZMCoreBaseElement* element)
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(element);
    ZM_ASSERT(driver);
    const ZMDriverModbusTCPSettings& s = driver->GetSettings();
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    s.PluginParameters(parameters);
    // A sibling of "Parameters", present even without registers.
    ptree& units = tree.add("ModbusDataUnits", "");
    zm_rtm::AddDataUnits(units, element, false);
    return zm_rtm::WriteConfiguration(tree, 1);
}

bool ZMModbusTCPDriverInterpetator::Init(ZMCoreBaseElement* element, Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(dynamic_cast<ZMCoreDriverModbusTCPElement*>(element));
    m_sender = element->GetName();
    const ZMDriverModbusTCPSettings& s =
        static_cast<ZMCoreDriverModbusTCPElement*>(element)->GetSettings();
    m_freshnessBoundMs =
        zm_modbus_detail::AnswerAgeBoundMs(s.PollSycle(), s.TimeOut(), s.NumberOfRetries());
    const std::string folder = zm_rtm::PluginFolder();
    auto* create = reinterpret_cast<ZMModbusClntCreate*>(dlsym(m_hModuleDll, "Create"));
    if (!create)
        return bindingFailed(QStringLiteral("The Modbus TCP library has no entry point Create."));
    m_iModbusClnt = create(folder);
    if (!m_iModbusClnt)
        return bindingFailed(QStringLiteral("The Modbus TCP library made no client."));
    m_iModbusClnt->setCallback(this);
    m_iModbusClnt->addConnection(Configuration(element));
    return true;
}

void ZMModbusTCPDriverInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iModbusClnt);
    m_iModbusClnt->start();
}

void ZMModbusTCPDriverInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iModbusClnt);
    m_iModbusClnt->stop();
}

void ZMModbusTCPDriverInterpetator::onMessage(std::string text)
{
    const QString message = QString::fromStdString(text);
    const auto connectionOf = [](const QString& text) {
        return zm_rtm::ConnectionOfRecord(
            text,
            {{"^Modbus TCP (connection \\d+) \\(", "\\1"},
             {"^Modbus TCP device (?:refused|answers) function (\\d+) at address (\\d+)",
              "function \\1 at address \\2"},
             {"^Modbus TCP device (?:refused|took) the write to ((?:coil|holding register) \\d+)",
              "write to \\1"}});
    };
    if (message.startsWith(kMeanwhilePrefix)) {
        const QString notice = message.mid(kMeanwhilePrefix.size());
        zm_rtm::NoteDriverMeanwhile(notice, m_sender, connectionOf(notice));
        return;
    }
    for (const QString& category : kOperatorCategories) {
        const QString prefix = category + QStringLiteral(": ");
        if (!message.startsWith(prefix))
            continue;
        const QString text = message.mid(prefix.size());
        // A connection's loss and return name it, and so do a refused block's and write's: one's
        // return never clears the notice of another still refused.
        zm_rtm::ShowConnectionMessage(category, text, m_sender, connectionOf(text));
        return;
    }
}

bool ZMModbusTCPDriverInterpetator::acceptsTag(ZMCoreBaseElement* tag) const
{
    return ZMIsElementOf<ZMCoreDriverModbusRegisterElement>(tag);
}

ZMValuePathDriverInterpetator::PathSteps ZMModbusTCPDriverInterpetator::pathSteps() const
{
    // Limits are checked on every path that stores the device value: a register's alarm fires
    // with or without a filter, as on an RTU line.
    PathSteps steps;
    steps.limitCheckInA = true;
    steps.archiveInA = true;
    steps.limitCheckInB = true;
    return steps;
}

bool ZMModbusTCPDriverInterpetator::deviceRead(ZMCoreBaseElement* tag, const QString& name,
                                               double& value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Read<int>(*m_iModbusClnt, tag, name, addressOf(tag), value);
}

bool ZMModbusTCPDriverInterpetator::deviceWrite(ZMCoreBaseElement* tag, const QString& name,
                                                double value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Write<int>(*m_iModbusClnt, tag, name, addressOf(tag), value);
}

bool ZMModbusTCPDriverInterpetator::deviceWriteRefused(ZMCoreBaseElement* tag, const QString& name,
                                                       double value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::WriteRefused<int>(*m_iModbusClnt, tag, name, addressOf(tag), value);
}

bool ZMModbusTCPDriverInterpetator::deviceWriteUnconfirmed(ZMCoreBaseElement* tag,
                                                           const QString& name, double value,
                                                           QString& why)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::WriteUnconfirmed<int>(*m_iModbusClnt, tag, name, addressOf(tag), value,
                                                  why);
}

bool ZMModbusTCPDriverInterpetator::deviceAnswerStamp(ZMCoreBaseElement* tag, quint64& stamp)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::AnswerStamp(*m_iModbusClnt, addressOf(tag), stamp);
}

bool ZMModbusTCPDriverInterpetator::deviceAnswering()
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Answering(*m_iModbusClnt);
}

bool ZMModbusTCPDriverInterpetator::deviceStatus(const QString& name, int kind, double& value)
{
    ZM_ASSERT(m_iModbusClnt);
    return zm_modbus_calls::Status(*m_iModbusClnt, name, kind, value);
}

void ZMModbusTCPDriverInterpetator::GetError(ZMCoreBaseElement*, ZMCoreBaseElement* tag, QString&,
                                             Zm::int32_t&, long& messageLogIndex,
                                             Zm::bool_t& manualControl, QString& tagName,
                                             Zm::int32_t& errorKind)
{
    QueryStatus(tag, manualControl, messageLogIndex, tagName, errorKind);
}

bool ZMModbusTCPDriverInterpetator::IsAlarmState(double value)
{
    // Rounded to the nearest integer, halves upwards; a value beyond the state words is none.
    const double rounded = std::floor(value + 0.5);
    if (!(rounded >= -9.0e18 && rounded <= 9.0e18))
        return false;
    const auto s = static_cast<long long>(rounded);
    auto all = [s](long long bits) { return (s & bits) == bits; };
    if (all(0x41))
        return false;
    if (s & 0x180)
        return false;
    if (s & 0x38)
        return true;
    if (s & 0x200)
        return false;
    return (s & 0x04) || all(0x42) || all(0x440) || all(0x840) || all(0x1040) || all(0x2040) ||
           all(0x4040) || all(0x8040);
}

void ZMModbusTCPDriverInterpetator::afterStoreInA(ZMCoreBaseElement* tag, double value)
{
    zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
    if (!services.exchangeDetectorState)
        return;
    auto* reg = static_cast<ZMCoreDriverModbusRegisterElement*>(tag);
    const QList<LinkRecord> records = reg->GetSettings().GetLinks().GetLinkRecords();
    for (const LinkRecord& record : records) {
        if (!isStateField(record.subname))
            continue;
        ZMCoreBaseElement* far = nullptr;
        int remembered = 0;
        {
            // Used only while the reading lives: the GUI thread destroys elements (the items of
            // the screens it closes) during a run. The screen opening below waits for the GUI
            // thread, so not under it.
            const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
            far = reading.Find(record.external_id);
            if (!far || far->GetElementPosition() != kFireAlarmPosition)
                continue;
            // The remembered state is replaced on every call, also when the value is no alarm.
            if (!services.exchangeDetectorState(far, truncatedState(value), remembered))
                continue;
        }
        if (!IsAlarmState(value) || static_cast<double>(remembered) == value)
            continue;
        if (zm_rtm::Settings::instance()->GetLoadState() != zm_rtm::ProjectRunning ||
            ZMCoreIDContainer::Read().Find(record.external_id) != far)
            continue;
        if (services.openItemScreen)
            services.openItemScreen(far);
    }
}
