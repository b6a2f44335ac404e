#pragma once

// The SQL database plug-in (libzm_db) as its host sees it.
//
// Ownership: Create allocates a database object; the host frees it only through destroy() (which
// also ends a reading thread still running) and never deletes it. Destroy() does nothing.
// Threads: every operation is called from the host's worker thread. The object polls its read
// queries on a thread of its own; read() only returns the value of the last poll and never waits
// for the database. write() runs its statement on the calling thread's own connection.
// Errors: results only; nothing is thrown across this boundary. init() answers whether the
// parameters could be read, write() whether the database could be opened.

#include <string>

namespace zmdatabase {

// The address record of every read and write: empty, a query is found by its name.
struct ZM_IO
{
};

class IZMDatabase
{
public:
    virtual void destroy() = 0;
    // "Parameters" XML: connection settings and the SQLQueries/sql_query list.
    virtual bool init(std::string parameters) = 0;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual bool read(std::string name, ZM_IO io, double& value, unsigned short format) = 0;
    virtual bool write(std::string name, ZM_IO io, double value, unsigned short format) = 0;
    virtual bool get_error(std::string name, double& value) = 0;
    virtual bool get_failure(std::string name, double& value) = 0;

protected:
    ~IZMDatabase() = default;
};

// Exported as "Create": a new database object; the folder is not used.
using CreateFunction = IZMDatabase* (*)(std::string directory);
// Exported as "Destroy": does nothing.
using DestroyFunction = void (*)();

} // namespace zmdatabase
