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
// Threads: every operation is called from the host's worker thread, and none of them waits for
// the database. The object polls its read queries on a thread of its own and runs its write
// queries on another; read() only returns the result of the last poll, write() only hands the
// value over. The host callback is called from both of the object's threads.
// Errors: results only; nothing is thrown across this boundary. init() answers whether the
// parameters could be read. read() answers false while the query has no fresh value; write()
// answers true only once the server took that value. The faults behind a false answer reach the
// host callback, each once when it starts and once when it ends. The host does not call
// get_error and get_failure.

#include "zm_common/plugins/zm_plugin_export.h"

#include <cstdint>
#include <string>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMDatabaseDriverPlugin{"database driver", 1};

namespace zmdatabase {

// How often an object polls its read queries (twenty times as seldom while its connection cannot
// be opened) and how long a login or a statement may go without an answer (the answer time-out),
// in ms: a query's answer is at most both together old while the next one is on its way.
inline constexpr int kReadPollMs = 1000;
inline constexpr int kAnswerTimeoutMs = 5000;

// Whether the plug-in runs a write query's text: only one holding INSERT in any letter case, its
// value markers ("#name#") aside, is run for writing; any other is never run, and its values are
// never written. The value's text (digits, a sign, "e", "inf", "nan") never makes or breaks the
// word, so a digit stands for each marker.
inline bool writeQueryRuns(std::string text, const std::string& name)
{
    const std::string marker = "#" + name + "#";
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + 1))
        text.replace(at, marker.size(), "0");
    // ASCII only, whatever the process's locale (a Turkish one has no capital of "i").
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text.find("INSERT") != std::string::npos;
}

// The address record of every read and write: empty, a query is found by its name.
struct ZM_IO
{
};

// Implemented by the host: the texts for the operator's event log. category is "malfunction"
// (the server or a query fails), "unreliable" (a query gives no value) or "normal" (it works
// again); text is English and names what failed and why. Called from the object's threads.
class CallbackData
{
public:
    virtual void onMessage(std::string category, std::string text) = 0;

protected:
    ~CallbackData() = default;
};

class IZMDatabase
{
public:
    // Deletes the object.
    virtual void destroy() = 0;
    // "Parameters" XML: connection settings and the SQLQueries/sql_query list.
    virtual bool init(std::string parameters) = 0;
    // Starts the reading and the writing thread; no value counts as fresh until the first poll.
    virtual bool start() = 0;
    // Ends both threads; a login or statement under way is cut off, so it ends within a moment
    // whatever the server does.
    virtual bool stop() = 0;
    // The value of the query's last poll; false (value untouched) when that poll gave none: the
    // server could not be reached, the query failed or gave no row, NULL, no number or more than
    // one cell. Every value of the object is false from the moment a query goes without an answer
    // for the answer time-out (5 s), or a poll cannot reach the server or finds the session ended
    // by it, until the polls have reached it again for the poll period plus the answer time-out
    // (6 s): rows that other writers of a table kept through the outage are in by then. A name that
    // is no read query: true, value untouched.
    virtual bool read(std::string name, ZM_IO io, double& value, unsigned short format) = 0;
    // Hands the value to the writing thread, which runs the query's SQL text as written, with the
    // value bound in place of each "#name#", when the text holds INSERT in any letter case. False
    // until the server took this value (and before start); a text without INSERT is never run
    // and never takes a value (told once at init); an INSERT, UPDATE, DELETE or MERGE that
    // changed no row did not take it. A newer value replaces one not yet sent; a value the server
    // refused or could not be sent is sent again when the host asks again. A name that is no
    // write query: true.
    virtual bool write(std::string name, ZM_IO io, double value, unsigned short format) = 0;
    virtual bool get_error(std::string name, double& value) = 0;
    virtual bool get_failure(std::string name, double& value) = 0;
    // Keeps the host callback (not owned; it must outlive the object). Called before init.
    virtual void setCallback(CallbackData* callback) = 0;
    // A number that changes with every answer of the server: the one behind the value read
    // answers true with now. False while read gives no value, and for a name that is no read
    // query. Appended to the slots above.
    virtual bool answerStamp(std::string name, ZM_IO io, std::uint64_t& stamp) = 0;

protected:
    ~IZMDatabase() = default;
};

// Exported as "Create": a new database object; the folder (the program directory without its
// trailing "/") is not used.
using CreateFunction = IZMDatabase* (*)(std::string directory);
// Exported as "Destroy": does nothing.
using DestroyFunction = void (*)();

} // namespace zmdatabase
