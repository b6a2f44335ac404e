// A stand-in for the Modbus TCP master plug-in: records what it is given, serves set values.

#include "tests/zm_rtm/drivers/plugins/zm_test_number.h"
#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"

namespace {

// Static to the library rather than held by a Client, so a test can still read the entries once
// the objects are gone.
ZMTestPluginRecord record;

// Gives the middle field of the read and write entries: address 3 with type 1 becomes "3,1".
std::string ioText(zmmodbusclnt::ZM_IO io)
{
    return std::to_string(io.address) + "," + std::to_string(io.type);
}

class Client final : public zmmodbusclnt::IZMModbusClnt
{
public:
    Client() { ++record.liveObjects; }
    ~Client() { --record.liveObjects; }

    void onMessage(std::string text) override
    {
        // Passes the text straight back to the host on the calling thread; with no callback set it
        // is dropped.
        if (m_pCallback)
            m_pCallback->onMessage(text);
    }
    void setCallback(zmmodbusclnt::CallbackData* callback) override
    {
        // The pointer is borrowed and never deleted here, so it must stay valid for as long as
        // onMessage may be called. A later call replaces it, and null switches the echo off.
        m_pCallback = callback;
        record.calls.push_back("setCallback");
    }
    bool addConnection(std::string configuration) override
    {
        record.configurations.push_back(configuration);
        return true;
    }
    bool start() override
    {
        record.calls.push_back("start");
        return true;
    }
    void stop() override { record.calls.push_back("stop"); }
    bool read(std::string name, zmmodbusclnt::ZM_IO io, double& value, int format) override
    {
        record.reads.push_back(name + "|" + ioText(io) + "|" + std::to_string(format));
        if (!record.readResult(name))
            return false;
        // With no value set for the name, value keeps what the caller passed in and the read still
        // succeeds.
        record.serve(name, value);
        return true;
    }
    bool write(std::string name, zmmodbusclnt::ZM_IO io, double value, int format) override
    {
        // Name "P", address 3, type 1, value 2.5 and format 0 give "P|3,1|2.5|0". std::to_string
        // would print the value as "2.500000".
        record.writes.push_back(name + "|" + ioText(io) + "|" + zmTestNumber(value) + "|" +
                                std::to_string(format));
        return record.writeResult(name);
    }
    bool get_error(std::string, double& value) override
    {
        // The name is ignored: one error number answers for every name.
        value = record.error;
        return true;
    }
    bool get_failure(std::string, double& value) override
    {
        value = record.failure;
        return true;
    }
    void destroy() override
    {
        record.calls.push_back("destroy");
        delete this;
    }
    // Its values are set by the test, not answered: it tells no answers apart.
    bool answerStamp(std::string, zmmodbusclnt::ZM_IO, std::uint64_t&) override { return false; }
    bool writeRefused(std::string, zmmodbusclnt::ZM_IO, double, int) override { return false; }
    bool writeUnconfirmed(std::string, zmmodbusclnt::ZM_IO, double, int, std::string&) override
    {
        return false;
    }

private:
    zmmodbusclnt::CallbackData* m_pCallback = nullptr;
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT zmmodbusclnt::IZMModbusClnt* Create(const std::string& folder)
{
    record.calls.push_back("create:" + folder);
    // The call is recorded before the refusal, so a failed creation leaves its "create:" entry
    // while liveObjects stays as it was.
    if (record.createFails)
        return nullptr;
    return new Client();
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}
