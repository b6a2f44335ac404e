#pragma once

// The SQL database plug-in (libzm_db.so by default). One object per database connection element
// and run: it opens the database, runs the reading queries periodically on its own thread and
// keeps the last value of each under the query's name, and runs a writing query when asked.
//
// Configuration XML handed to init: node "Parameters" with the attributes, in order, "dns_driver",
// "db_name", "login", "password", "server", "port", and one child "SQLQueries" with one
// "sql_query" per query tag, attributes "name", "sql_text", "direction" (0 input, 1 output,
// 2 both) and "format" (0 "Discrete (16)", 1 "Discrete (32)", 2 "Analog").
//
// Thread: every operation is called from the host's worker thread; the plug-in guards its value
// table itself.
// Errors: read and write report by their results; get_error and get_failure are not called.

#include "zm_common/plugins/zm_plugin_export.h"

#include <string>

namespace zmdatabase {

// Carries nothing: a query is identified by its name.
struct ZM_IO
{
};

class IZMDatabase
{
public:
    // Deletes the object.
    virtual void destroy() = 0;
    virtual bool init(std::string parameters) = 0;
    // Starts the reading thread.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // The last value kept for the query name, when there is one; true.
    virtual bool read(std::string name, ZM_IO io, double& value, unsigned short format) = 0;
    // Runs the query's SQL text with "#name#" replaced by the value; whether the database could
    // be opened.
    virtual bool write(std::string name, ZM_IO io, double value, unsigned short format) = 0;
    virtual bool get_error(std::string name, double& value) = 0;
    virtual bool get_failure(std::string name, double& value) = 0;

protected:
    ~IZMDatabase() = default;
};

} // namespace zmdatabase

// Entry point: a new reader object; directory is the program directory without its trailing "/".
extern "C" typedef zmdatabase::IZMDatabase* ZMDatabaseCreate(const std::string& directory);
