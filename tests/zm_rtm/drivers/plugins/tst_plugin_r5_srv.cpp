// A stand-in for the R5 server plug-in: one server object per process as the real one, which
// records the calls and hands the test the callback it was given (TestCallback), so a test plays
// the server's network thread. readResults["<init>"] false makes init refuse its parameters.

#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

namespace {

ZMTestPluginRecord record;
zm_r5_server::CallbackData* callback = nullptr;

class Server final : public zm_r5_server::IZMServer
{
public:
    Server() { ++record.liveObjects; }
    ~Server() { --record.liveObjects; }

    void setCallback(zm_r5_server::CallbackData* data) override
    {
        record.calls.push_back("setCallback");
        callback = data;
    }
    void release() override;
    Zm::bool_t init(std::string parameters) override
    {
        record.configurations.push_back(parameters);
        return record.readResult("<init>");
    }
    Zm::bool_t start() override
    {
        record.calls.push_back("start");
        return true;
    }
    void stop() override { record.calls.push_back("stop"); }
};

Server* server = nullptr;

void Server::release()
{
    record.calls.push_back("release");
    callback = nullptr;
    server = nullptr;
    delete this;
}

} // namespace

extern "C" ZM_PLUGIN_EXPORT zm_r5_server::IZMServer* CreateServer(const std::string& directory)
{
    record.calls.push_back("create:" + directory);
    if (record.createFails)
        return nullptr;
    if (!server)
        server = new Server();
    return server;
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}

extern "C" ZM_PLUGIN_EXPORT zm_r5_server::CallbackData* TestCallback()
{
    return callback;
}
