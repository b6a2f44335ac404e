// A stand-in for the database plug-in: records its configuration and the calls, serves set
// values by query name, and hands out the host callback it was given.

#include "tests/zm_rtm/drivers/plugins/zm_test_number.h"
#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_driver_database_interface.h"

namespace {

ZMTestPluginRecord record;
zmdatabase::CallbackData* lastCallback = nullptr;

class Database final : public zmdatabase::IZMDatabase
{
public:
    Database() { ++record.liveObjects; }
    ~Database() { --record.liveObjects; }

    void destroy() override
    {
        record.calls.push_back("destroy");
        delete this;
    }
    bool init(std::string parameters) override
    {
        record.configurations.push_back(parameters);
        return true;
    }
    bool start() override
    {
        record.calls.push_back("start");
        return true;
    }
    bool stop() override
    {
        record.calls.push_back("stop");
        return true;
    }
    bool read(std::string name, zmdatabase::ZM_IO, double& value, unsigned short format) override
    {
        record.reads.push_back(name + "||" + std::to_string(format));
        if (!record.readResult(name))
            return false;
        record.serve(name, value);
        return true;
    }
    bool write(std::string name, zmdatabase::ZM_IO, double value, unsigned short format) override
    {
        record.writes.push_back(name + "||" + zmTestNumber(value) + "|" + std::to_string(format));
        return record.writeResult(name);
    }
    bool get_error(std::string, double&) override { return true; }
    bool get_failure(std::string, double&) override { return true; }
    void setCallback(zmdatabase::CallbackData* callback) override { lastCallback = callback; }
    // Its values are set by the test, not answered: it tells no answers apart.
    bool answerStamp(std::string, zmdatabase::ZM_IO, std::uint64_t&) override { return false; }
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT zmdatabase::IZMDatabase* Create(std::string folder)
{
    record.calls.push_back("create:" + folder);
    if (record.createFails)
        return nullptr;
    return new Database();
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}

// The host callback the last object was given, so a test can speak as the plug-in's threads do.
extern "C" ZM_PLUGIN_EXPORT zmdatabase::CallbackData* TestCallback()
{
    return lastCallback;
}
