#pragma once

// The SQL database plug-in (libzm_db) as its host sees it. One object per database connection
// element and run: it opens the database, runs the reading queries periodically on its own thread
// and keeps the last value of each under the query's name, and runs a writing query when asked.
//
// Configuration XML handed to init: node "Parameters" with the attributes, in order, "dns_driver",
// "db_name", "login", "password", "server", "port", and one child "SQLQueries" with one
// "sql_query" per query tag, attributes "name", "sql_text", "direction" (0 input, 1 output,
// 2 both) and "format" (0 "Discrete (16)", 1 "Discrete (32)", 2 "Analog").
//
// Ownership: Create allocates a database object; the host frees it only through destroy() (which
// also ends a reading thread still running) and never deletes it. Destroy() does nothing.
// Threads: every operation is called from the host's worker thread. The object polls its read
// queries on a thread of its own and guards its value table itself; read() only returns the value
// of the last poll and never waits for the database. write() runs its statement on the calling
// thread's own connection.
// Errors: results only; nothing is thrown across this boundary. init() answers whether the
// parameters could be read, write() whether the database could be opened; the host does not call
// get_error and get_failure.

#include "zm_common/plugins/zm_plugin_export.h"

#include <string>

namespace zmdatabase {

// The address record of every read and write: empty, a query is found by its name.
struct ZM_IO
{
};

class IZMDatabase
{
public:
    // Deletes the object.
    virtual void destroy() = 0;
    // "Parameters" XML: connection settings and the SQLQueries/sql_query list.
    virtual bool init(std::string parameters) = 0;
    // Starts the reading thread.
    virtual bool start() = 0;
    virtual bool stop() = 0;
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

// Exported as "Create": a new database object; the folder (the program directory without its
// trailing "/") is not used.
using CreateFunction = IZMDatabase* (*)(std::string directory);
// Exported as "Destroy": does nothing.
using DestroyFunction = void (*)();

} // namespace zmdatabase
