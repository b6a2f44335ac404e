// A stand-in for the Modbus RTU master plug-in: records what it is given, serves set values, and
// passes a test's message to the host callback of its newest object ("TestMessage").

#include "tests/zm_rtm/drivers/plugins/zm_test_number.h"
#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"

namespace {

ZMTestPluginRecord record;
// Shared by all Clients: the latest setCallback on any of them decides where TestMessage goes.
// Null until the first such call.
zmmodbusrtuclnt::CallbackData* newestCallback = nullptr;

// Seven fields in fixed order, for example "3,1,5,0,2,COM1,COM2". An empty port name still leaves
// its comma, so the positions hold.
std::string ioText(const zmmodbusrtuclnt::ZM_IO& io)
{
    return std::to_string(io.address) + "," + std::to_string(io.type) + "," +
           std::to_string(io.device) + "," + std::to_string(io.permutation) + "," +
           std::to_string(io.permutationFloat) + "," + io.comPort1 + "," + io.comPort2;
}

class Client final : public zmmodbusrtuclnt::IZMModbusRTUClnt
{
public:
    Client() { ++record.liveObjects; }
    ~Client() { --record.liveObjects; }

    void destroy() override
    {
        record.calls.push_back("destroy");
        // Must run before the delete, since m_callback is a member. With callbacks a and b set on
        // two objects in that order, destroying the first keeps b; destroying the second leaves
        // null and does not fall back to a.
        if (newestCallback == m_callback)
            newestCallback = nullptr;
        delete this;
    }
    bool init(std::string configuration) override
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
    bool read(std::string name, zmmodbusrtuclnt::ZM_IO io, double& value,
              unsigned short format) override
    {
        record.reads.push_back(name + "|" + ioText(io) + "|" + std::to_string(format));
        // Looked up by name alone: the address fields go into the entry but do not affect what is
        // served.
        if (!record.readResult(name))
            return false;
        record.serve(name, value);
        return true;
    }
    bool write(std::string name, zmmodbusrtuclnt::ZM_IO io, double value,
               unsigned short format) override
    {
        record.writes.push_back(name + "|" + ioText(io) + "|" + zmTestNumber(value) + "|" +
                                std::to_string(format));
        // The entry is made first, so a write that is set to fail is listed as well.
        return record.writeResult(name);
    }
    bool get_error(std::string, double& value) override
    {
        value = record.error;
        return true;
    }
    bool get_failure(std::string, double& value) override
    {
        // One number for the whole library, whatever name is asked for; 0.0 until a test sets it.
        value = record.failure;
        return true;
    }
    void setCallback(zmmodbusrtuclnt::CallbackData* callback) override
    {
        record.calls.push_back("setCallback");
        // Kept per object as well as in newestCallback, so that destroy can tell whether the
        // shared pointer is its own.
        m_callback = callback;
        newestCallback = callback;
    }

    // Its values are set by the test, not answered: it tells no answers apart.
    bool answerStamp(std::string, zmmodbusrtuclnt::ZM_IO, std::uint64_t&) override { return false; }
    bool writeUnconfirmed(std::string, zmmodbusrtuclnt::ZM_IO, double, unsigned short,
                          std::string&) override
    {
        return false;
    }
    bool writeRefused(std::string, zmmodbusrtuclnt::ZM_IO, double, unsigned short) override
    {
        return false;
    }

private:
    zmmodbusrtuclnt::CallbackData* m_callback = nullptr;
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT zmmodbusrtuclnt::IZMModbusRTUClnt* Create(const std::string& folder)
{
    record.calls.push_back("create:" + folder);
    // Leaves before any object exists, so there is nothing for the host to destroy.
    if (record.createFails)
        return nullptr;
    return new Client();
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}

extern "C" ZM_PLUGIN_EXPORT void TestMessage(const std::string& category, const std::string& text)
{
    // Calls the host synchronously on the test's thread; without a live callback the message is
    // silently dropped.
    if (newestCallback)
        newestCallback->onMessage(category, text);
}
