#pragma once

// The interpreter of a database connection: one object of the database plug-in per connection
// and run, handed the connection parameters and the list of the connection's query tags at Init.
// The plug-in runs the reading and writing queries on threads of its own; in the cycle a query
// tag's read takes the last value the plug-in kept under its name (none while the query gives
// none: the tag keeps its value), and a changed output query tag's write hands the value to the
// plug-in, which answers true only once the server took it (until then the tag stays changed
// and is asked again). Reads have no conversion, filtered message, limit check or archive; a
// write that went out runs the limit check with the value written. The plug-in's fault texts go
// to the event log with the connection's name as sender; those of the reading or the writing
// connection name it ("reading", "writing") for the status bar.
//
// Ownership: the plug-in object is destroyed through its destroy() in the destructor.
// Thread: the worker thread; onMessage is called from the plug-in's threads.

#include "zm_common/plugins/zm_driver_database_interface.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

#include <boost/property_tree/ptree_fwd.hpp>

class ZMDatabaseInterpetator : public ZMValuePathDriverInterpetator, public zmdatabase::CallbackData
{
public:
    using ZMValuePathDriverInterpetator::ZMValuePathDriverInterpetator;
    ~ZMDatabaseInterpetator() override;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    // The value path's plain read (path A without limit check or archive), the filter text
    // left out.
    void Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
              Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
              QString& tagName, ZMProcessingDataSettings* processing) override;
    void onMessage(std::string category, std::string text) override;

    // The configuration text of a database connection element.
    static std::string Configuration(ZMCoreBaseElement* connection);
    // One "sql_query" node in queries when element is an SQL query tag; nothing otherwise.
    static void AddSQLQueries(boost::property_tree::ptree& queries, ZMCoreBaseElement* element);

protected:
    bool acceptsTag(ZMCoreBaseElement* tag) const override;
    PathSteps pathSteps() const override { return PathSteps(); }
    bool deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value) override;
    bool deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value) override;
    void afterWrite(ZMProcessingDataSettings* processing, const CZMData& slot, double value,
                    const QString& tagName) override;
    // The plug-in's poll period and answer time-out: a query's answer is no older while the
    // next one is on its way.
    qint64 freshnessBoundMs() const override
    {
        return zmdatabase::kReadPollMs + zmdatabase::kAnswerTimeoutMs;
    }
    bool deviceAnswerStamp(ZMCoreBaseElement* tag, quint64& stamp) override;

private:
    zmdatabase::IZMDatabase* m_iDatabase = nullptr;
    QString m_sender; // the connection's name; fixed before the plug-in's threads start
};
