#pragma once

#include "drivers/database/zm_db/zm_database_connection.h"
#include "drivers/database/zm_db/zm_database_events.h"
#include "drivers/database/zm_db/zm_database_intervals.h"
#include "drivers/database/zm_db/zm_database_queries.h"
#include "zm_common/plugins/zm_driver_database_interface.h"

#include <QObject>

#include <mutex>
#include <optional>
#include <string>

class ZMDatabaseReadThread;
class ZMDatabaseWriteThread;

// One database element: read queries polled on a reading thread, write queries run on a writing
// thread, so no call of the host waits for the server. Each object has connections of its own
// ("rtm_conn_<n>" for reading, "rtm_conn_<n>_write" for writing), so several database elements
// run side by side.
class ZMDatabaseCore : public QObject, public zmdatabase::IZMDatabase
{
    Q_OBJECT

public:
    // The plug-in's Create uses the default intervals; tests choose short ones.
    explicit ZMDatabaseCore(const zmdatabase::Intervals& intervals = {});
    ~ZMDatabaseCore() override;

    void destroy() override;
    bool init(std::string parameters) override;
    bool start() override;
    bool stop() override;
    bool read(std::string name, zmdatabase::ZM_IO io, double& value,
              unsigned short format) override;
    bool write(std::string name, zmdatabase::ZM_IO io, double value,
               unsigned short format) override;
    bool get_error(std::string name, double& value) override;
    bool get_failure(std::string name, double& value) override;
    void setCallback(zmdatabase::CallbackData* callback) override;
    // The moment the query's answer behind read's value came in.
    bool answerStamp(std::string name, zmdatabase::ZM_IO io, std::uint64_t& stamp) override;

public slots:
    // Runs in the reading thread after every poll.
    void OnThreadFinished(const QueryMap& queries);

private:
    // Tells once each read query without SELECT and each write query without INSERT.
    void reportQueriesNotRun(const QueryMap& readQueries, const QueryMap& writeQueries);
    // The object's threads could not be made (why), and what that costs.
    void tellNoThread(const std::string& why);
    // The read query named, or every one (none named), without a value until the next poll
    // that gives one.
    void withdrawValues(const std::optional<std::string>& name);

    QueryMap m_readQueries;  // direction 0 or 2, with their last values; under m_mutex
    QueryMap m_writeQueries; // direction 1 or 2; fixed after init
    zmdatabase::ConnectionSettings m_settings;
    const QString m_connectionName;
    const zmdatabase::Intervals m_intervals;
    zmdatabase::ZMDatabaseEvents m_events;
    ZMDatabaseReadThread* m_pReadThread = nullptr;
    ZMDatabaseWriteThread* m_pWriteThread = nullptr;
    std::mutex m_mutex;
};
