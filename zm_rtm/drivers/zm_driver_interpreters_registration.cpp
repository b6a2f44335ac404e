// The interpreter classes of this library, registered with the driver elements' factory while the
// library is loaded, the R5 server's interpreter, made by the workstation settings container and
// guarded where the server's network thread calls it, and
// the report of a driver left out of a run: a "malfunction" record under the driver's name, which
// the event log keeps and the status bar shows until the run ends
// (zm_rtm/drivers/zm_driver_connection_notices.h).

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_driver_base_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_rtm/drivers/zm_database_interpetator.h"
#include "zm_rtm/drivers/zm_driver_services.h"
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

// The server interpreter as the plug-in's network thread meets it: every call the plug-in makes
// into the host is an entry point of that thread, so a failed assertion in the host costs that
// call (reported once per place, answered as a refusal) and never reaches the plug-in's thread.
class GuardedServerInterpreter final : public ZMNetR5SrvInterpetator
{
public:
    using ZMNetR5SrvInterpetator::ZMNetR5SrvInterpetator;

    void onNetServerDataReceived(std::vector<unsigned char>& data, double value,
                                 std::string text) override
    {
        guarded("a call of the R5 server", [&] {
            ZMNetR5SrvInterpetator::onNetServerDataReceived(data, value, std::move(text));
        });
    }
    bool SaveDataOnServer(long id, double& value, std::string remoteIp, short format) override
    {
        return guarded("a remote read of the R5 server", [&] {
            return ZMNetR5SrvInterpetator::SaveDataOnServer(id, value, std::move(remoteIp), format);
        });
    }
    bool FeedbackDataOnClient(long id, double value, short format) override
    {
        return guarded("a remote write of the R5 server", [&] {
            return ZMNetR5SrvInterpetator::FeedbackDataOnClient(id, value, format);
        });
    }
    void onServerConected(std::string remoteIp, short port, std::string clientName) override
    {
        guarded("a connection record of the R5 server", [&] {
            ZMNetR5SrvInterpetator::onServerConected(std::move(remoteIp), port,
                                                     std::move(clientName));
        });
    }
    void onServerDisconected(std::string remoteIp, short port, std::string clientName) override
    {
        guarded("a connection record of the R5 server", [&] {
            ZMNetR5SrvInterpetator::onServerDisconected(std::move(remoteIp), port,
                                                        std::move(clientName));
        });
    }
    void ShowMessage(QString text1, QString text2, bool flag, std::string clientName) override
    {
        guarded("a command record of the R5 server", [&] {
            ZMNetR5SrvInterpetator::ShowMessage(std::move(text1), std::move(text2), flag,
                                                std::move(clientName));
        });
    }
    bool IsWritableOnServer(long id) override
    {
        return guarded("a remote write of the R5 server",
                       [&] { return ZMNetR5SrvInterpetator::IsWritableOnServer(id); });
    }
    void onServerWrite(std::string remoteIp, std::string clientName, long id, double value,
                       bool stored) override
    {
        guarded("a write record of the R5 server", [&] {
            ZMNetR5SrvInterpetator::onServerWrite(std::move(remoteIp), std::move(clientName), id,
                                                  value, stored);
        });
    }
    void onServerPort(unsigned short port, bool open, std::string reason) override
    {
        guarded("a port record of the R5 server",
                [&] { ZMNetR5SrvInterpetator::onServerPort(port, open, std::move(reason)); });
    }
    void onServerRefused(std::string remoteIp) override
    {
        guarded("a connection record of the R5 server",
                [&] { ZMNetR5SrvInterpetator::onServerRefused(std::move(remoteIp)); });
    }
    void onServerRoomMade(std::string heldBy, unsigned held, std::string madeFor) override
    {
        guarded("a connection record of the R5 server", [&] {
            ZMNetR5SrvInterpetator::onServerRoomMade(std::move(heldBy), held, std::move(madeFor));
        });
    }

private:
    // A call that failed answers as one refused: no value, not writable, not stored.
    template <class Call> static auto guarded(const char* what, Call&& call) -> decltype(call())
    {
        try {
            return call();
        } catch (const Zm::AssertionFailure& failure) {
            Zm::ReportSkippedCall(failure, what);
            return decltype(call())();
        }
    }
};

// Installs the server's creator while the library is loaded.
class ServerRegistration
{
public:
    ServerRegistration()
        : m_Previous(ZMCoreArmSettingsContainer::SetServerInterpreterCreator(
              [](const ZMARMSettings& settings, void* handle) {
                  return std::make_shared<GuardedServerInterpreter>(settings, handle);
              }))
    {
    }
    ~ServerRegistration() { ZMCoreArmSettingsContainer::SetServerInterpreterCreator(m_Previous); }

private:
    ZMCoreArmSettingsContainer::ServerInterpreterCreator m_Previous;
};

const ServerRegistration serverRegistration;

// Installs the report of drivers left out while the library is loaded.
class LeftOutRegistration
{
public:
    LeftOutRegistration()
        : m_Previous(ZMDriverInterpreterFactory::SetLeftOutReporter(
              [](const QString& driver, const QString& text) {
                  if (const auto& show = zm_rtm::GetDriverServices().showCustomMessage)
                      show(QStringLiteral("malfunction"), 0, text, driver);
              }))
    {
    }
    ~LeftOutRegistration() { ZMDriverInterpreterFactory::SetLeftOutReporter(m_Previous); }

private:
    ZMDriverInterpreterFactory::LeftOutReporter m_Previous;
};

const LeftOutRegistration leftOutRegistration;

} // namespace
