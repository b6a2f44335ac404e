#pragma once

// The R5 server plug-in's core: the process's one IZMServer, its servers (one per configured
// port), the I/O context they share and the network thread that runs it.
//
// "Parameters" attributes: port (1 to 65535, required), binding_ip (an IPv4 address to listen on,
// optionally followed by ":" and the same port; empty: every interface) and allowed_ips (the client
// addresses taken, separated by blanks, commas or semicolons; empty: every address). Parameters
// that do not read fail init; a port that does not open does not: its server tries it again while
// the network thread runs.
//
// Thread: the interface is called from the host's thread; servers are added only before the
// network thread exists and removed only after it has been joined.

#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_listener.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include <boost/asio.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

class ZMServerCore : public zm_r5_server::IZMServer
{
public:
    explicit ZMServerCore(const std::string& directory);
    virtual ~ZMServerCore();

    void setCallback(zm_r5_server::CallbackData* callback) override;
    void release() override;
    Zm::bool_t init(std::string parameters) override;
    Zm::bool_t start() override;
    void stop() override;

    bool addServer(const zm_r5_server::ServerOptions& options);
    std::string getLogFile() const { return m_logFile; }

    static ZMServerCore* m_instance;

private:
    std::vector<boost::shared_ptr<zm_r5_server::Server>> m_servers;
    boost::asio::io_context m_io;
    std::string m_logFolder;
    std::string m_logFile;
    bool m_initFailed = false;
    std::unique_ptr<std::thread> m_thread;
    zm_r5_server::CallbackData* m_callback = nullptr;
};
