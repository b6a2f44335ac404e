#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_core.h"

#include "drivers/tcp_servers_clients/zm_r5_config.h"
#include "drivers/tcp_servers_clients/zm_r5_io_thread.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/algorithm/string.hpp>

using zm_file_logger::Log;

ZMServerCore* ZMServerCore::m_instance = nullptr;

namespace {

bool readPort(const boost::property_tree::ptree& node, unsigned short& port)
{
    const auto text = node.get_optional<std::string>("<xmlattr>.port");
    if (!text)
        return false;
    const std::string trimmed = boost::algorithm::trim_copy(*text);
    if (trimmed.empty() || trimmed.size() > 5 ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long value = std::stoul(trimmed);
    if (value == 0 || value > 65535)
        return false;
    port = static_cast<unsigned short>(value);
    return true;
}

// A dotted IPv4 address, nothing else (no host names, no IPv6).
bool readAddress(const std::string& text, boost::asio::ip::address_v4& address)
{
    boost::system::error_code error;
    address = boost::asio::ip::make_address_v4(text, error);
    return !error;
}

// The binding address as the workstation editor writes it: a dotted IPv4 address, optionally
// followed by ":" and the port the server listens on. A port there that is not the server's own
// would bind somewhere the station does not expect, so it is refused. Empty when taken, else why
// not.
std::string readBinding(const std::string& text, unsigned short port,
                        boost::asio::ip::address_v4& address)
{
    const std::string::size_type colon = text.find(':');
    if (!readAddress(text.substr(0, colon), address))
        return "The binding address is not an IPv4 address in dotted form.";
    if (colon == std::string::npos)
        return {};
    const std::string portText = text.substr(colon + 1);
    if (portText != std::to_string(port))
        return "The port after the binding address is not the server's port " +
               std::to_string(port) + ".";
    return {};
}

bool readAllowList(const std::string& text, std::vector<boost::asio::ip::address_v4>& list)
{
    std::vector<std::string> items;
    boost::algorithm::split(items, text, boost::algorithm::is_any_of(" \t,;"),
                            boost::algorithm::token_compress_on);
    for (const auto& item : items) {
        if (item.empty())
            continue;
        boost::asio::ip::address_v4 address;
        if (!readAddress(item, address))
            return false;
        list.push_back(address);
    }
    return true;
}

} // namespace

ZMServerCore::ZMServerCore(const std::string& directory)
{
    m_servers.reserve(16);
    m_logFolder = zm_r5_config::makeLogFolder(directory, "SERVER_TCP");
    if (!m_logFolder.empty())
        m_logFile = m_logFolder + "libzm_r5_srv_so.log";
}

ZMServerCore::~ZMServerCore()
{
    stop();
    // An init that failed after start leaves the flag set, so stop did nothing: the thread must
    // still end, and the servers must close before the I/O context they use goes.
    if (m_thread) {
        m_io.stop();
        m_thread->join();
        m_thread.reset();
    }
    for (const auto& server : m_servers)
        server->stop();
    m_servers.clear();
}

void ZMServerCore::setCallback(zm_r5_server::CallbackData* callback)
{
    m_callback = callback;
}

void ZMServerCore::release()
{
    Log(zm_file_logger::INFO, m_logFile) << "Destroyed.";
    if (m_instance == this)
        m_instance = nullptr;
    delete this;
}

Zm::bool_t ZMServerCore::init(std::string parameters)
{
    m_initFailed = false;
    std::string parseError;
    const auto node = zm_r5_config::readParameters(parameters, parseError);
    if (!node) {
        m_initFailed = true;
        Log(zm_file_logger::ERROR, m_logFile)
            << "Init TCP server: Error parse parameters. Error 1.";
        return false;
    }
    zm_r5_server::ServerOptions options;
    const std::string bindingIp =
        boost::algorithm::trim_copy(node->get<std::string>("<xmlattr>.binding_ip", ""));
    if (!readPort(*node, options.port)) {
        m_initFailed = true;
        Log(zm_file_logger::ERROR, m_logFile)
            << "Init TCP server: Error parse parameters. Error 2.";
        return false;
    }
    // A binding or client address that cannot be read is refused rather than widened to "any".
    const std::string bindingError =
        bindingIp.empty() ? std::string()
                          : readBinding(bindingIp, options.port, options.bindingAddress);
    if (!bindingError.empty()) {
        m_initFailed = true;
        Log(zm_file_logger::ERROR, m_logFile)
            << "Init TCP server: Error parse parameters. Error 3. " << bindingError;
        return false;
    }
    if (!readAllowList(node->get<std::string>("<xmlattr>.allowed_ips", ""),
                       options.allowedClients)) {
        m_initFailed = true;
        Log(zm_file_logger::ERROR, m_logFile)
            << "Init TCP server: Error parse parameters. Error 4.";
        return false;
    }
    Log(zm_file_logger::INFO, m_logFile) << "Init TCP server: Port:" << options.port;
    if (!options.allowedClients.empty()) {
        std::string list;
        for (const auto& address : options.allowedClients)
            list += (list.empty() ? "" : ", ") + address.to_string();
        Log(zm_file_logger::INFO, m_logFile) << "Init TCP server: Allowed clients: " << list;
    }
    return addServer(options);
}

bool ZMServerCore::addServer(const zm_r5_server::ServerOptions& options)
{
    if (m_thread) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "Servers must be added before network servers service started!";
        return false;
    }
    boost::shared_ptr<zm_r5_server::Server> server(
        new zm_r5_server::Server(m_io, m_logFile, m_callback, options),
        [](zm_r5_server::Server* item) { item->release(); });
    // A port that does not open now keeps its server, which tries it again once serving starts.
    m_servers.push_back(server);
    if (server->start())
        Log(zm_file_logger::INFO, m_logFile) << "Add server at port " << options.port << " - OK.";
    else
        Log(zm_file_logger::ERROR, m_logFile) << "Failed to add server at port " << options.port
                                              << ". It is tried again until it opens.";
    return true;
}

Zm::bool_t ZMServerCore::start()
{
    if (m_initFailed)
        return false;
    if (m_servers.empty()) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "There are no servers for the servers core, the servers core thread is not used.";
        return false;
    }
    std::string refused;
    if (!m_thread && !zm_r5_thread::Start(m_thread, m_io, m_logFile, "server network", refused)) {
        // Nobody would accept on the open ports: clients would connect and wait for answers
        // that never come. Closed, they are refused at once and know this station is not there.
        for (const auto& server : m_servers)
            server->stop();
        m_servers.clear();
        return false;
    }
    Log(zm_file_logger::INFO, m_logFile) << "Started - OK.";
    return true;
}

void ZMServerCore::stop()
{
    if (m_initFailed)
        return;
    const std::size_t count = m_servers.size();
    if (m_thread) {
        m_io.stop();
        m_thread->join();
        m_thread.reset();
    }
    if (count > 0) {
        for (const auto& server : m_servers)
            server->stop();
        m_servers.clear();
        Log(zm_file_logger::INFO, m_logFile) << "Stopped " << count << " server(s) - OK.";
    }
}

extern "C" ZM_PLUGIN_EXPORT zm_r5_server::IZMServer* CreateServer(const std::string& directory)
{
    if (!ZMServerCore::m_instance)
        ZMServerCore::m_instance = new ZMServerCore(directory);
    return ZMServerCore::m_instance;
}
