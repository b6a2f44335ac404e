// A stand-in for the read/write library: records the calls, serves set values.

#include "tests/zm_rtm/drivers/plugins/zm_test_number.h"
#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"

namespace {

// The entry points are free functions with no object behind them, so this record is their only
// state and liveObjects stays 0.
ZMTestPluginRecord record;

std::string ioText(zmrw::ZM_IO io)
{
    return std::to_string(io.W0) + "," + std::to_string(io.W1) + "," + std::to_string(io.W2) + "," +
           std::to_string(io.W3);
}

} // namespace

extern "C" ZM_PLUGIN_EXPORT void Open()
{
    // Only noted: Read and Write do not check for it, so a test judges the order from calls.
    record.calls.push_back("open");
}

extern "C" ZM_PLUGIN_EXPORT void Close()
{
    record.calls.push_back("close");
}

extern "C" ZM_PLUGIN_EXPORT bool Read(std::string name, zmrw::ZM_IO io, double& value, int format)
{
    record.reads.push_back(name + "|" + ioText(io) + "|" + std::to_string(format));
    if (!record.readResult(name))
        return false;
    // A name without a set value leaves value as passed, yet Read returns true.
    record.serve(name, value);
    return true;
}

extern "C" ZM_PLUGIN_EXPORT bool Write(std::string name, zmrw::ZM_IO io, double value, int format)
{
    // Name "P", words 1, 0, 7, 2, value 2.5 and format 3 give "P|1,0,7,2|2.5|3".
    record.writes.push_back(name + "|" + ioText(io) + "|" + zmTestNumber(value) + "|" +
                            std::to_string(format));
    return record.writeResult(name);
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}
