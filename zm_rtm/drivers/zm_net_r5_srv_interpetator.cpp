#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/plugins/zm_r5_client_text.h"
#include "zm_common/zm_assert.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

#include <cmath>

using boost::property_tree::ptree;

namespace {

constexpr int kDirectionInput = 0;
// The server closes the connection as soon as its refusal has gone out.
constexpr auto kDropAfterRefusal = std::chrono::seconds(1);
// The client connects again at once; this leaves it the R5 client's connect timeout.
constexpr auto kReturnAfterDrop = std::chrono::seconds(5);

std::string clientKey(const std::string& remoteIp, const std::string& clientName)
{
    return remoteIp + '\n' + clientName;
}

// The element registered under id when it is one that holds a value and its own id is id. A
// remote station may name any id, also one of a screen item the GUI thread is destroying: the
// element may be used while reading lives.
ZMCoreBaseElement* valueElement(const ZMCoreIDContainer::Reading& reading, long id,
                                IZMCoreDatableElement*& data)
{
    data = nullptr;
    ZMCoreBaseElement* element = reading.Find(id);
    if (!element || element->GetID() != id)
        return nullptr;
    data = element->AsDatable();
    return data ? element : nullptr;
}

// False when the event log left the record out.
bool connectionRecord(const std::string& remoteIp, const std::string& clientName,
                      const QString& sender)
{
    const QString message = QStringLiteral("Внешний IP-") + QString::fromStdString(remoteIp) +
                            QStringLiteral(" Оператор-") +
                            zm_r5_server::CleanClaimedName(clientName);
    const zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
    if (services.showClientConnectionRecord)
        return services.showClientConnectionRecord(message, sender);
    if (services.showCustomMessage)
        services.showCustomMessage(QStringLiteral("system"), 0, message, sender);
    return true;
}

void leftOutRecord(const std::optional<ZMR5ConnectionRecords::LeftOut>& leftOut)
{
    const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
    if (leftOut && show)
        show(QStringLiteral("system"), 0, ZMR5ConnectionRecords::Text(*leftOut),
             QStringLiteral("R5 server"));
}

// Refused writes recorded per run before the list starts again: a client trying every id
// writes a record per id and never holds the station's memory.
constexpr std::size_t kMaxRecordedRefusals = 1024;

QString elementText(const ZMCoreBaseElement* element, long id)
{
    return element ? QStringLiteral("\"%1\" (id %2)").arg(element->GetName()).arg(id)
                   : QStringLiteral("id %1").arg(id);
}

} // namespace

ZMNetR5SrvInterpetator::ZMNetR5SrvInterpetator(const ZMARMSettings& settings, void* hModuleDll)
    : ZMBaseDriverInterpetator(hModuleDll), m_Settings(settings)
{
}

ZMNetR5SrvInterpetator::~ZMNetR5SrvInterpetator()
{
    if (m_iZMServer)
        m_iZMServer->release();
}

QString ZMNetR5SrvInterpetator::RemoteCommandSender()
{
    return QStringLiteral("Клиент");
}

std::string ZMNetR5SrvInterpetator::Configuration(const ZMARMSettings& settings)
{
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    parameters.put("<xmlattr>.binding_ip", settings.ServerBindingIP().toStdString());
    parameters.put("<xmlattr>.port", settings.ServerPort());
    parameters.put("<xmlattr>.allowed_ips", settings.ServerAllowedIPs().toStdString());
    return zm_rtm::WriteConfiguration(tree, 1);
}

bool ZMNetR5SrvInterpetator::Init(ZMCoreBaseElement*, Zm::int32_t, Zm::int32_t)
{
    const std::string folder = zm_rtm::PluginFolder();
    auto* create = reinterpret_cast<ZMR5ServerCreate*>(dlsym(m_hModuleDll, "CreateServer"));
    if (!create)
        return bindingFailed(
            QStringLiteral("The R5 server library lacks its entry point CreateServer."));
    m_iZMServer = create(folder);
    if (!m_iZMServer)
        return bindingFailed(QStringLiteral("The R5 server library made no server."));
    m_iZMServer->setCallback(this);
    if (!m_iZMServer->init(Configuration(m_Settings)))
        return bindingFailed(QStringLiteral("The R5 server could not take its parameters or open "
                                            "port %1.")
                                 .arg(m_Settings.ServerPort()));
    return true;
}

void ZMNetR5SrvInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iZMServer);
    m_iZMServer->start();
}

void ZMNetR5SrvInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iZMServer);
    m_iZMServer->stop();
    // The minute under way ends with the server: what it left out is told now.
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    leftOutRecord(m_ConnectionRecords.EndMinute(m_Clock(), true));
}

void ZMNetR5SrvInterpetator::SetClock(std::function<Clock::time_point()> clock)
{
    m_Clock = clock ? std::move(clock) : std::function<Clock::time_point()>(Clock::now);
}

void ZMNetR5SrvInterpetator::onNetServerDataReceived(std::vector<unsigned char>&, double,
                                                     std::string)
{
}

bool ZMNetR5SrvInterpetator::SaveDataOnServer(long id, double& value, std::string remoteIp, short)
{
    {
        // Stations read all the time: a minute that left records out is told soon after its end
        // even when no client comes or goes after it.
        std::lock_guard<std::mutex> lock(m_RecordsLock);
        leftOutRecord(m_ConnectionRecords.EndMinute(m_Clock()));
    }
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    // The element's own reliability, whatever gave it its value (a driver, links, a program).
    if (!valueElement(reading, id, data) || data->valueUnreliable()) {
        m_RefusedReads[remoteIp] = m_Clock();
        return false;
    }
    CZMData current;
    data->getData(current, true);
    value = static_cast<double>(current.to_int32());
    return true;
}

bool ZMNetR5SrvInterpetator::IsWritableOnServer(long id)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = valueElement(reading, id, data);
    if (!element || dynamic_cast<ZMCoreSystemVariableElement*>(element))
        return false;
    ZMProcessingDataSettings* processing = zm_rtm::TagProcessingSettings(element);
    return !processing || processing->Direction() != kDirectionInput;
}

bool ZMNetR5SrvInterpetator::FeedbackDataOnClient(long id, double value, short)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = valueElement(reading, id, data);
    // Values beyond the 64-bit range (and NaN) have no integer to store.
    if (!element || !std::isfinite(value) || value >= 9223372036854775808.0 ||
        value < -9223372036854775808.0)
        return false;
    const CZMData stored(dtLINT, zmdtValue, std::trunc(value));
    return data->setData(stored, true, true, ZMOutsideStoreIntoValueSlot(element));
}

void ZMNetR5SrvInterpetator::onServerWrite(std::string remoteIp, std::string clientName, long id,
                                           double value, bool stored)
{
    const auto& show = zm_rtm::GetDriverServices().showOperatorMessage;
    if (!show)
        return;
    const QString user = zm_r5_server::CleanClaimedName(clientName);
    bool known = false;
    QString from;
    {
        IZMCoreDatableElement* data = nullptr;
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        const ZMCoreBaseElement* element = valueElement(reading, id, data);
        known = element != nullptr;
        from = QStringLiteral("R5 write from %1, claimed user \"%2\": %3")
                   .arg(QString::fromStdString(remoteIp), user, elementText(element, id));
    }
    if (stored) {
        // What the element now holds: the value cut to a whole number.
        show(QStringLiteral("command"), 0,
             from + QStringLiteral(" set to %1.").arg(std::trunc(value), 0, 'f', 0), user,
             RemoteCommandSender());
        return;
    }
    const std::string key = remoteIp + '\n' + std::to_string(id);
    if (m_RecordedRefusals.count(key))
        return;
    if (m_RecordedRefusals.size() >= kMaxRecordedRefusals)
        m_RecordedRefusals.clear();
    m_RecordedRefusals.insert(key);
    QString why = QStringLiteral("the value is no 64-bit whole number");
    if (!known)
        why = QStringLiteral("this station holds no value under this id");
    else if (!IsWritableOnServer(id))
        why =
            QStringLiteral("another station may not write it (an input tag or a system variable)");
    show(QStringLiteral("command"), 0,
         from + QStringLiteral(", value %1, refused: %2.").arg(value, 0, 'g', 15).arg(why), user,
         RemoteCommandSender());
}

void ZMNetR5SrvInterpetator::onServerConected(std::string remoteIp, short, std::string clientName)
{
    if (!isReturnAfterRefusal(remoteIp, clientName))
        connectionEvent(remoteIp, clientName, zm_rtm::ClientConnectedSender());
}

void ZMNetR5SrvInterpetator::onServerDisconected(std::string remoteIp, short,
                                                 std::string clientName)
{
    if (!isDropAfterRefusal(remoteIp, clientName))
        connectionEvent(remoteIp, clientName, zm_rtm::ClientGoneSender());
}

void ZMNetR5SrvInterpetator::connectionEvent(const std::string& remoteIp,
                                             const std::string& clientName, const QString& sender)
{
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    std::optional<ZMR5ConnectionRecords::LeftOut> ended;
    const bool admitted = m_ConnectionRecords.Admit(remoteIp, m_Clock(), ended);
    leftOutRecord(ended);
    if (admitted && !connectionRecord(remoteIp, clientName, sender))
        m_ConnectionRecords.NoteRefused(remoteIp);
}

bool ZMNetR5SrvInterpetator::isDropAfterRefusal(const std::string& remoteIp,
                                                const std::string& clientName)
{
    const auto refused = m_RefusedReads.find(remoteIp);
    if (refused == m_RefusedReads.end())
        return false;
    const Clock::time_point now = m_Clock();
    const bool justRefused = now - refused->second < kDropAfterRefusal;
    m_RefusedReads.erase(refused);
    if (justRefused)
        m_ExpectedReturns[clientKey(remoteIp, clientName)] = now + kReturnAfterDrop;
    return justRefused;
}

bool ZMNetR5SrvInterpetator::isReturnAfterRefusal(const std::string& remoteIp,
                                                  const std::string& clientName)
{
    const auto expected = m_ExpectedReturns.find(clientKey(remoteIp, clientName));
    if (expected == m_ExpectedReturns.end())
        return false;
    const bool inTime = m_Clock() < expected->second;
    m_ExpectedReturns.erase(expected);
    return inTime;
}

void ZMNetR5SrvInterpetator::ShowMessage(QString category, QString message, bool flag,
                                         std::string clientName)
{
    if (flag || !category.contains(QLatin1String("command")))
        return;
    const auto& show = zm_rtm::GetDriverServices().showOperatorMessage;
    if (show)
        show(QStringLiteral("command"), 0, zm_r5_server::CleanClientText(message),
             zm_r5_server::CleanClaimedName(clientName), RemoteCommandSender());
}
