#pragma once

// The R5 client plug-in (libzm_r5_clnt.so): reads and writes single variables of another runtime
// station that runs the R5 server. One client object per network driver element: the host makes
// it with the Create export, configures it with Create(params), starts and stops it with the
// cycle, calls read and write from its worker thread and frees it with Destroy.
//
// Thread: read, readMany, write, Start, Stop and Create(params) come from the host's worker
// thread; the client keeps a connection thread and a keep-alive thread of its own and serialises
// every exchange under one lock. get_failure may be read from any thread.
// Errors: by results only; connection problems show through get_failure and the log file.

#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMR5ClientPlugin{"R5 client", 5};

namespace zm_r5_client {

// The address of one variable at the server station, passed by value with every read and write.
struct ZM_IO
{
    std::int64_t id;     // id of the variable at the server station
    std::int32_t ioCode; // carried into the request (the host passes 0, or kReadNumber for a
                         // read; a write goes with the write-outcome code in its place,
                         // zm_r5_client.h)
};

// The I/O code of a read that asks for the number as the variable holds it: a REAL's or LREAL's
// fraction too, which the value field (a binary64) carries. Any other read is served the whole
// number that stations have always read over R5 (a REAL 41.5 as 41), so an older station reads
// what it read before; an older server, which passes the I/O code to nobody, serves this read so
// too. The host asks so only for a tag that holds a fraction itself.
inline constexpr std::int32_t kReadNumber = 0x4d554e54; // "TNUM"

// One variable of a readMany call: the host fills io and format, the client the rest.
struct ZM_Read
{
    enum class Answer : std::int32_t
    {
        None,   // no reply in this call (not sent, or the connection failed first)
        Value,  // the server's value is in value
        Refused // the server answered that it has no value for the variable
    };
    ZM_IO io{0, 0};
    unsigned short format = 0;
    double value = 0.0;
    Answer answer = Answer::None;
};

// What the server told of a write it answered as stored (writeOutcome).
enum class WriteOutcome : std::int32_t
{
    NotTold, // no answer now, or a server that does not tell what became of writes
    Pending, // the value waits there for the device
    Taken,   // the device took it
    NotTaken // it will not reach the device; the reason is in why
};

// How the server answered one write. Stored is not done: only Taken says that the value is in
// effect there; after Written and Pending, writeOutcome tells what became of it.
enum class WriteAnswer : std::int32_t
{
    None,    // no answer to this write (not connected, the connection failed, a stray reply)
    Written, // the server stored the value and tells no more ("Запись успешна")
    Refused, // the server answered that it did not store it ("Ошибка записи")
    Pending, // stored there, it waits for the device
    Taken    // stored there and in effect (an element without a device)
};

class IZMClient
{
public:
    // Stops the client and deletes it: the host's only way to free the object.
    virtual void Destroy() = 0;
    // Reads the "Parameters" XML; false when a key breaks its rule or the client is started.
    virtual bool Create(std::string params) = 0;
    // True when the server answered with this variable's value; value is overwritten then.
    virtual bool read(std::string name, ZM_IO io, double& value, unsigned short format, short,
                      std::string user) = 0;
    // True only when the server confirmed that it stored the value (writeAnswer Written, Pending
    // or Taken).
    virtual bool write(std::string name, ZM_IO io, double value, unsigned short format, short,
                       std::string user, const QString& text1, const QString& text2, bool flag) = 0;
    // Connects, waiting at most the connect timeout for the first connection, or until the
    // calling thread is asked for an interruption (QThread::requestInterruption: the host stops);
    // false when the system made none of the client's threads (it stays stopped, and reads
    // nothing).
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // True while the client is connected.
    virtual bool get_failure() = 0;

    virtual ~IZMClient() = default;

    // Reads every variable of the list with several requests in flight on the connection, and
    // sets each entry's answer (and value) from the reply to its own request in this call only.
    // False when the client takes no list now (not connected, or a server that answers one
    // request at a time): no entry has an answer, and the host reads them one by one.
    virtual bool readMany(std::vector<ZM_Read>& reads, std::string user) = 0;
    // write, telling a refusal apart from no answer: a value the server refused is not taken
    // there however often it goes out, while one that got no answer may be taken next time.
    virtual WriteAnswer writeAnswer(std::string name, ZM_IO io, double value, unsigned short format,
                                    short, std::string user, const QString& text1,
                                    const QString& text2, bool flag) = 0;
    // Asks the server what became of this client's last write of io that it answered as stored.
    // NotTold from a server that does not tell (it answers as to a read), or with no answer.
    virtual WriteOutcome writeOutcome(ZM_IO, std::string, std::string&)
    {
        return WriteOutcome::NotTold;
    }
};

} // namespace zm_r5_client

// Entry point: a new client that keeps its log under projectDir + "/LOG/CLIENT_TCP/" (no log for
// an empty projectDir); logName and levelName are accepted for the host's sake and not used.
extern "C" typedef zm_r5_client::IZMClient* ZMR5ClientCreate(const std::string& projectDir,
                                                             const std::string& logName,
                                                             const std::string& levelName);
