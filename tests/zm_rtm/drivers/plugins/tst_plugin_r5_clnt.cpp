// A stand-in for the R5 client plug-in: records the calls with every argument, serves set values.
// The record's failure field is the connection state get_failure answers (non-zero: connected),
// and readResults["<create>"] false makes Create(params) refuse the parameters. readMany takes
// lists only while the record's takesLists is set.

#include "tests/zm_rtm/drivers/plugins/zm_test_number.h"
#include "tests/zm_rtm/drivers/plugins/zm_test_plugin_record.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

namespace {

ZMTestPluginRecord record;

std::string ioText(zm_r5_client::ZM_IO io)
{
    return std::to_string(io.id) + "," + std::to_string(io.ioCode);
}

class Client : public zm_r5_client::IZMClient
{
public:
    Client() { ++record.liveObjects; }
    ~Client() override { --record.liveObjects; }

    void Destroy() override
    {
        record.calls.push_back("destroy");
        delete this;
    }
    bool Create(std::string params) override
    {
        record.configurations.push_back(params);
        return record.readResult("<create>");
    }
    bool read(std::string name, zm_r5_client::ZM_IO io, double& value, unsigned short format,
              short flag, std::string user) override
    {
        record.reads.push_back(name + "|" + ioText(io) + "|" + std::to_string(format) + "|" +
                               std::to_string(flag) + "|" + user);
        if (!record.readResult(name))
            return false;
        record.serve(name, value);
        return true;
    }
    bool write(std::string name, zm_r5_client::ZM_IO io, double value, unsigned short format,
               short flag, std::string user, const QString& text1, const QString& text2,
               bool flag2) override
    {
        record.writes.push_back(name + "|" + ioText(io) + "|" + zmTestNumber(value) + "|" +
                                std::to_string(format) + "|" + std::to_string(flag) + "|" + user +
                                "|" + text1.toStdString() + "|" + text2.toStdString() + "|" +
                                (flag2 ? "logged" : "new"));
        return record.writeResult(name);
    }
    // A false write result stands for no answer, as write's does.
    zm_r5_client::WriteAnswer writeAnswer(std::string name, zm_r5_client::ZM_IO io, double value,
                                          unsigned short format, short flag, std::string user,
                                          const QString& text1, const QString& text2,
                                          bool flag2) override
    {
        if (!write(name, io, value, format, flag, user, text1, text2, flag2))
            return zm_r5_client::WriteAnswer::None;
        return record.writesRefused.count(name) ? zm_r5_client::WriteAnswer::Refused
                                                : zm_r5_client::WriteAnswer::Written;
    }
    // Lists are taken only when the record says so; each entry is served as a read of the name
    // "id:<id>" would be (a false read result stands for a refusal).
    bool readMany(std::vector<zm_r5_client::ZM_Read>& reads, std::string user) override
    {
        if (!record.takesLists)
            return false;
        for (auto& read : reads) {
            const std::string key = "id:" + std::to_string(read.io.id);
            record.reads.push_back("list|" + ioText(read.io) + "|" + std::to_string(read.format) +
                                   "|" + user);
            if (!record.readResult(key)) {
                read.answer = zm_r5_client::ZM_Read::Answer::Refused;
                continue;
            }
            record.serve(key, read.value);
            read.answer = zm_r5_client::ZM_Read::Answer::Value;
        }
        return true;
    }
    bool Start() override
    {
        record.calls.push_back("start");
        return true;
    }
    bool Stop() override
    {
        record.calls.push_back("stop");
        return true;
    }
    bool get_failure() override { return record.failure != 0.0; }
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT zm_r5_client::IZMClient*
Create(const std::string& projectDir, const std::string& logName, const std::string& levelName)
{
    record.calls.push_back("create:" + projectDir + "|" + logName + "|" + levelName);
    if (record.createFails)
        return nullptr;
    return new Client();
}

extern "C" ZM_PLUGIN_EXPORT ZMTestPluginRecord* TestRecord()
{
    return &record;
}
