// A stand-in for the generator plug-in: records its configuration and the times it is asked for,
// serves set values.

#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_driver_generator_interface.h"

namespace {

// Outlives every Generator, so the "destroy" entry and the final liveObjects count can still be
// read after an object has deleted itself.
ZMTestPluginRecord record;

class Generator final : public zmgenerators::IZMGenerators
{
public:
    Generator() { ++record.liveObjects; }
    ~Generator() { --record.liveObjects; }

    void onMessage(std::string) override {}
    // Only the call is noted: the pointer is not kept, so this object never speaks to the host.
    void setCallback(zmgenerators::CallbackData*) override
    {
        record.calls.push_back("setCallback");
    }
    bool Init(std::string parameters) override
    {
        record.configurations.push_back(parameters);
        return true;
    }
    bool start() override
    {
        record.calls.push_back("start");
        return true;
    }
    void stop() override { record.calls.push_back("stop"); }
    bool read(std::string name, zmgenerators::ZM_IO io, double& value, int format) override
    {
        // The cycle time is part of the entry, with its milliseconds, so reads of one name in
        // different cycles can be told apart.
        record.reads.push_back(name + "|" + io.cycleTime.toString(Qt::ISODateWithMs).toStdString() +
                               "|" + std::to_string(format));
        // A refused read is already recorded by now, and it leaves the caller's value untouched.
        if (!record.readResult(name))
            return false;
        record.serve(name, value);
        return true;
    }
    bool write(std::string, zmgenerators::ZM_IO, double, int) override { return true; }
    void destroy() override
    {
        record.calls.push_back("destroy");
        // Create made the object with new, so it ends here, and the caller must not use the
        // pointer afterwards.
        delete this;
    }
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT zmgenerators::IZMGenerators* Create(std::string folder)
{
    record.calls.push_back("create:" + folder);
    if (record.createFails)
        return nullptr;
    return new Generator();
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}
