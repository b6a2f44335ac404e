#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/zm_assert.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

#include <cmath>
#include <mutex>
#include <unordered_set>

using boost::property_tree::ptree;

namespace {

constexpr int kDirectionInput = 0;
// The server closes the connection as soon as its refusal has gone out.
constexpr auto kDropAfterRefusal = std::chrono::seconds(1);
// The client connects again at once; this leaves it the R5 client's connect timeout.
constexpr auto kReturnAfterDrop = std::chrono::seconds(5);

struct UnreliableMarks
{
    std::mutex mutex;
    std::unordered_set<long> ids;
};

UnreliableMarks& unreliableMarks()
{
    static UnreliableMarks marks;
    return marks;
}

std::string clientKey(const std::string& remoteIp, const std::string& clientName)
{
    return remoteIp + '\n' + clientName;
}

// The element registered under id when it is one that holds a value and its own id is id.
ZMCoreBaseElement* valueElement(long id, IZMCoreDatableElement*& data)
{
    data = nullptr;
    if (!ZMCoreIDContainer::isInstance())
        return nullptr;
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    if (!registry->Contains(id))
        return nullptr;
    ZMCoreBaseElement* element = registry->Get(id);
    if (!element || element->GetID() != id)
        return nullptr;
    data = element->AsDatable();
    return data ? element : nullptr;
}

void connectionRecord(const std::string& remoteIp, const std::string& clientName,
                      const QString& sender)
{
    const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
    if (!show)
        return;
    show(QStringLiteral("system"), 0,
         QStringLiteral("Внешний IP-") + QString::fromStdString(remoteIp) +
             QStringLiteral(" Оператор-") + QString::fromStdString(clientName),
         sender);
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

void ZMNetR5SrvInterpetator::MarkUnreliable(long id, bool unreliable)
{
    UnreliableMarks& marks = unreliableMarks();
    std::lock_guard<std::mutex> lock(marks.mutex);
    if (unreliable)
        marks.ids.insert(id);
    else
        marks.ids.erase(id);
}

bool ZMNetR5SrvInterpetator::IsMarkedUnreliable(long id)
{
    UnreliableMarks& marks = unreliableMarks();
    std::lock_guard<std::mutex> lock(marks.mutex);
    return marks.ids.count(id) != 0;
}

void ZMNetR5SrvInterpetator::ClearUnreliableMarks()
{
    UnreliableMarks& marks = unreliableMarks();
    std::lock_guard<std::mutex> lock(marks.mutex);
    marks.ids.clear();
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
    // A new run starts with every value unread, not with the last run's failures.
    ClearUnreliableMarks();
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
}

void ZMNetR5SrvInterpetator::onNetServerDataReceived(std::vector<unsigned char>&, double,
                                                     std::string)
{
}

bool ZMNetR5SrvInterpetator::SaveDataOnServer(long id, double& value, std::string remoteIp, short)
{
    IZMCoreDatableElement* data = nullptr;
    if (!valueElement(id, data) || IsMarkedUnreliable(id)) {
        m_RefusedReads[remoteIp] = Clock::now();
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
    ZMCoreBaseElement* element = valueElement(id, data);
    if (!element || dynamic_cast<ZMCoreSystemVariableElement*>(element))
        return false;
    ZMProcessingDataSettings* processing = zm_rtm::TagProcessingSettings(element);
    return !processing || processing->Direction() != kDirectionInput;
}

bool ZMNetR5SrvInterpetator::FeedbackDataOnClient(long id, double value, short)
{
    IZMCoreDatableElement* data = nullptr;
    ZMCoreBaseElement* element = valueElement(id, data);
    // Values beyond the 64-bit range (and NaN) have no integer to store.
    if (!element || !std::isfinite(value) || value >= 9223372036854775808.0 ||
        value < -9223372036854775808.0)
        return false;
    const CZMData stored(dtLINT, zmdtValue, std::trunc(value));
    return data->setData(stored, true, true, ZMOutsideStoreIntoValueSlot(element));
}

void ZMNetR5SrvInterpetator::onServerConected(std::string remoteIp, short, std::string clientName)
{
    if (!isReturnAfterRefusal(remoteIp, clientName))
        connectionRecord(remoteIp, clientName, QStringLiteral("Подключение клиента"));
}

void ZMNetR5SrvInterpetator::onServerDisconected(std::string remoteIp, short,
                                                 std::string clientName)
{
    if (!isDropAfterRefusal(remoteIp, clientName))
        connectionRecord(remoteIp, clientName, QStringLiteral("Отключение клиента"));
}

bool ZMNetR5SrvInterpetator::isDropAfterRefusal(const std::string& remoteIp,
                                                const std::string& clientName)
{
    const auto refused = m_RefusedReads.find(remoteIp);
    if (refused == m_RefusedReads.end())
        return false;
    const bool justRefused = Clock::now() - refused->second < kDropAfterRefusal;
    m_RefusedReads.erase(refused);
    if (justRefused)
        m_ExpectedReturns[clientKey(remoteIp, clientName)] = Clock::now() + kReturnAfterDrop;
    return justRefused;
}

bool ZMNetR5SrvInterpetator::isReturnAfterRefusal(const std::string& remoteIp,
                                                  const std::string& clientName)
{
    const auto expected = m_ExpectedReturns.find(clientKey(remoteIp, clientName));
    if (expected == m_ExpectedReturns.end())
        return false;
    const bool inTime = Clock::now() < expected->second;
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
        show(QStringLiteral("command"), 0, message, QString::fromStdString(clientName),
             RemoteCommandSender());
}
