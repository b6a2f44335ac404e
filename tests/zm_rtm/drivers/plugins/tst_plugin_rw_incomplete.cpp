// A read/write library that lacks its Write entry point: it must never be bound or called.

#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"

namespace {

ZMTestPluginRecord record;

} // namespace

extern "C" ZM_PLUGIN_EXPORT void Open()
{
    record.calls.push_back("open");
}

extern "C" ZM_PLUGIN_EXPORT void Close()
{
    record.calls.push_back("close");
}

extern "C" ZM_PLUGIN_EXPORT bool Read(std::string, zmrw::ZM_IO, double&, int)
{
    record.calls.push_back("read");
    return true;
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}
