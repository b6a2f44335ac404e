#pragma once

// The R5 server plug-in (libzm_r5_srv.so): lets other runtime stations read and write the
// variables of the project this runtime executes. One server object per process: CreateServer
// returns it, the host registers its callback, configures it with init, starts and stops it with
// the cycle and frees it with release.
//
// Thread: the interface is called from the host's worker thread; every CallbackData call comes
// from the plug-in's one network thread, one at a time (onServerPort from init's thread too), so
// the host guards its own data.
// Errors: init and start report by their results, a port that does not open through
// onServerPort, an address turned away or pushing another out through onServerRefused and
// onServerRoomMade; everything else goes to the log file.

#include "zm_common/plugins/zm_plugin_export.h"
#include "zm_common/values/zm_types.h"

#include <QString>

#include <string>
#include <vector>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMR5ServerPlugin{"R5 server", 6};

namespace zm_r5_server {

// The host's side. The plug-in only calls it and never deletes it.
class CallbackData
{
public:
    // Not called by the plug-in.
    virtual void onNetServerDataReceived(std::vector<unsigned char>& data, double value,
                                         std::string text) = 0;
    // A remote read: true and value set when id names a readable variable.
    virtual bool SaveDataOnServer(long id, double& value, std::string remoteIp, short format) = 0;
    // A remote read that asks for the number (the I/O code kIoReadNumber, zm_r5_wire.h): as
    // SaveDataOnServer, but value is the number as the variable holds it, a REAL's or LREAL's
    // fraction kept. A host that does not tell serves it as SaveDataOnServer.
    virtual bool SaveNumberOnServer(long id, double& value, std::string remoteIp)
    {
        return SaveDataOnServer(id, value, remoteIp, 0);
    }
    // A remote write that IsWritableOnServer allowed: true when the value was stored.
    virtual bool FeedbackDataOnClient(long id, double value, short format) = 0;
    // Once per connection, after its first request; port is always 9090.
    virtual void onServerConected(std::string remoteIp, short port, std::string clientName) = 0;
    // When a connection fails or ends; port is always 9090.
    virtual void onServerDisconected(std::string remoteIp, short port, std::string clientName) = 0;
    // After each stored remote write, with the texts, flag and user name the client sent.
    virtual void ShowMessage(QString text1, QString text2, bool flag, std::string clientName) = 0;
    // Asked before every remote write: true only when a value stored there takes effect. What
    // the host's cycle overwrites (input tags, system variables, values fed by links) answers
    // false, and the write is refused without calling FeedbackDataOnClient.
    virtual bool IsWritableOnServer(long id) = 0;
    // After every write request, stored or refused: the client's address as the server sees it,
    // the user name the request claims (the protocol proves neither who sent it nor that name),
    // the id and the value sent, and whether FeedbackDataOnClient stored it.
    virtual void onServerWrite(std::string remoteIp, std::string clientName, long id, double value,
                               bool stored) = 0;
    // The listening port: told when init finds that it cannot open it (from init's thread), with
    // the system's reason, and again when a later attempt opens it (open true, reason empty).
    virtual void onServerPort(unsigned short port, bool open, std::string reason) = 0;
    // A client turned away because its address is not on the allow-list: once when that
    // address's refusals begin, as the plug-in's log tells it.
    virtual void onServerRefused(std::string remoteIp) = 0;
    // While every place is taken, a connection of the address holding the most (heldBy, which
    // held held places) was given up so that madeFor, an address holding far fewer, gets one:
    // once for each address room is made for.
    virtual void onServerRoomMade(std::string heldBy, unsigned held, std::string madeFor) = 0;
    // A client at remoteIp asks what became of its last stored write of id (a read request with
    // the I/O code kIoWriteOutcome, zm_r5_wire.h): the plug-in answers with the outcome's text
    // (NotTaken with why), or serves the request as a read of id when the host does not tell.
    enum class WriteOutcome
    {
        NotTold,
        Pending, // the value waits for the device
        Taken,   // the device took it (or the element, having none, holds it)
        NotTaken // it will not reach the device, for the reason in why
    };
    virtual WriteOutcome writeOutcome(long, std::string, std::string&)
    {
        return WriteOutcome::NotTold;
    }

protected:
    ~CallbackData() = default;
};

class IZMServer
{
public:
    // Each server copies the pointer when init makes it, so this comes before init.
    virtual void setCallback(CallbackData* callback) = 0;
    // Destroys the server object: the host's only way to free it.
    virtual void release() = 0;
    // Reads the "Parameters" XML (binding_ip, port, allowed_ips) and opens that port; false when
    // the parameters cannot be read. A port that cannot be opened (another program holds it) is
    // told through onServerPort and tried again every second once start runs, until it opens.
    virtual Zm::bool_t init(std::string parameters) = 0;
    // Starts the network thread; true when the server is serving or trying its port again. False
    // also when the system made no thread for it: its ports are closed then, and nothing served.
    virtual Zm::bool_t start() = 0;
    // Stops the network thread and closes every listener and connection.
    virtual void stop() = 0;

protected:
    ~IZMServer() = default;
};

} // namespace zm_r5_server

// Entry point: the process's one server object, made on the first call with its log under
// directory + "/LOG/SERVER_TCP/" (no log for an empty directory); later calls return it unchanged.
extern "C" typedef zm_r5_server::IZMServer* ZMR5ServerCreate(const std::string& directory);
