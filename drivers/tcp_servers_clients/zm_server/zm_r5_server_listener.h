#pragma once

// One listening port of the R5 server: the Server owns a Listener, which accepts TCP clients,
// and one Connection per accepted client (zm_r5_server_connection.h). Everything here runs on the
// core's network thread, apart from stop(), which the core calls after that thread has ended.
//
// The server takes a client only when its address is on the allow-list (an empty list takes
// every address) and that address holds fewer than kMaxConnectionsPerAddress connections, so one
// station or one junk client cannot use up the station. While kMaxConnections are open, a client
// whose address holds at least two fewer than the address holding the most still gets its turn:
// that largest holder gives up its connection idle the longest, so a few addresses holding every
// place never lock a station out that has not connected yet. A connection given up this way is
// logged, and told to the host, once for each address it made room for. Connections that send
// nothing give their place back after a time-out (zm_r5_server_connection.h). Each address's
// refusals are logged once, when they start, and once when that address is taken again; an address
// off the allow-list is told to the host then too. A failed accept is logged and accepting resumes
// after a short pause instead of ending for good. A port that cannot be opened (another program
// holds it) is logged and told to the host once, and tried again every portRetryMs on the network
// thread until it opens, which is told as well.

#include "zm_common/plugins/zm_r5_server_interface.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/asio.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zm_r5_server {

using TcpSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp>;
using TcpSocketPtr = boost::shared_ptr<TcpSocket>;

class IConnection
{
public:
    virtual ~IConnection() = default;
    virtual void release() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual std::string getRemoteIP() = 0;
    virtual int getID() = 0;
    // When the connection last had a whole request, or connected; and whether it is between
    // requests now (nothing half received, no reply on its way).
    virtual std::chrono::steady_clock::time_point lastRequestTime() = 0;
    virtual bool isIdle() = 0;
    // Closes the connection to make room for another client; the host hears of its going when
    // it was told of the connection.
    virtual void giveUp() = 0;
};

class CallbackListen
{
public:
    virtual void onConnectionAccepted(TcpSocketPtr socket) = 0;

protected:
    ~CallbackListen() = default;
};

class CallbackError
{
public:
    virtual void onError(IConnection* connection, std::string reason) = 0;

protected:
    ~CallbackError() = default;
};

// What the core hands each server: the values of its "Parameters", and the time-outs, which no
// parameter sets (tests shorten them).
struct ServerOptions
{
    static constexpr int kDefaultRequestTimeoutMs = 5000;
    static constexpr int kDefaultIdleTimeoutMs = 60000;

    unsigned short port = 0;
    // Empty: every IPv4 interface.
    boost::asio::ip::address_v4 bindingAddress;
    // Empty: every client address.
    std::vector<boost::asio::ip::address_v4> allowedClients;
    // How long a request may take to arrive whole once its first byte came, and how long a new
    // connection may take to send its first whole request.
    int requestTimeoutMs = kDefaultRequestTimeoutMs;
    // How long a connection may go without a request once it has sent one. A live station sends
    // nothing but its host's reads and writes, one round per processing cycle (its keep-alive
    // check puts no byte on the wire), so the bound lies far above any cycle. A station that only
    // writes now and then is closed in between: its next write fails once and goes through on
    // the runtime's next try, the client having connected anew.
    int idleTimeoutMs = kDefaultIdleTimeoutMs;
    // How often a port that could not be opened is tried again.
    static constexpr int kDefaultPortRetryMs = 1000;
    int portRetryMs = kDefaultPortRetryMs;
};

class Listener : public boost::enable_shared_from_this<Listener>
{
public:
    // Opens, binds and listens; throws boost::system::system_error when any step fails.
    Listener(boost::asio::io_context& io, std::string& logFile, CallbackListen& callback,
             const ServerOptions& options);
    virtual ~Listener();

    // Queues one accept; false when there is no acceptor.
    Zm::bool_t start();
    Zm::bool_t stop();
    Zm::bool_t isOk() const;
    std::string getLogFile() const { return m_logFile; }
    void release() { delete this; }

    // The pause after a failed accept before the next one is queued.
    static constexpr int kAcceptRetryMs = 100;

private:
    void on_handleAccept(const boost::system::error_code& error);

    boost::asio::io_context& m_io;
    std::string& m_logFile;
    CallbackListen& m_callback;
    TcpSocketPtr m_socketPtr;
    boost::shared_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    boost::asio::steady_timer m_retryTimer;
    // Failed accepts since the last one that succeeded.
    unsigned m_failedAccepts = 0;
};

class Server : public CallbackListen, public CallbackError
{
public:
    Server(boost::asio::io_context& io, std::string& logFile, CallbackData* callback,
           const ServerOptions& options);
    virtual ~Server();

    // Opens the listening socket and queues the first accept; false when it cannot be opened,
    // which is told, and tried again once the network thread runs.
    Zm::bool_t start();
    void stop();
    void onConnectionAccepted(TcpSocketPtr socket) override;
    void onError(IConnection* connection, std::string reason) override;
    std::string getLogFile() const { return m_logFile; }
    void release() { delete this; }

    // Open connections beyond which new clients are turned away.
    static constexpr std::size_t kMaxConnections = 32;
    // Open connections one client address may hold: half the cap, so a flood from one address
    // leaves the other half to everyone else, while a test rig with several stations on
    // 127.0.0.1 (each client object is one connection) still has room for 16.
    static constexpr std::size_t kMaxConnectionsPerAddress = kMaxConnections / 2;

    // For tests: the number of open connections.
    std::size_t connectionCount();

private:
    // Makes the listener and queues its first accept; false with the reason when it cannot.
    bool openListener(std::string& reason);
    void retryPort();
    bool isAllowed(const boost::asio::ip::address& address) const;
    // Why a client from this address cannot be taken now; empty when it can, with giveWay set
    // when a connection of the largest holder must make room first. Under the mutex.
    std::string refusalReason(const boost::asio::ip::address& address, const std::string& remoteIP,
                              boost::shared_ptr<IConnection>& giveWay) const;
    // The connection the address holding the most gives up for a client from an address holding
    // fromAddress; null when every address holds less than two more than that.
    boost::shared_ptr<IConnection> connectionToGiveUp(std::size_t fromAddress) const;
    // Closes giveWay for a client from remoteIP; logs it and tells the host once for that
    // address.
    void makeRoom(const boost::shared_ptr<IConnection>& giveWay, const std::string& remoteIP);
    // Closes a socket that is not taken and logs it when it is the first refusal of its address.
    // notAllowed: the address is off the allow-list, which the host hears of with the log line.
    void refuse(TcpSocket& socket, const std::string& remoteIP, const std::string& reason,
                zm_file_logger::ENLogLevel level, bool notAllowed = false);
    void noteTaken(const std::string& remoteIP);

    boost::asio::io_context& m_io;
    std::string& m_logFile;
    CallbackData* m_callbackData;
    std::vector<boost::shared_ptr<IConnection>> m_connections;
    boost::shared_ptr<Listener> m_listener;
    ServerOptions m_options;
    unsigned short m_localPort = 0;
    bool m_stopped = false;
    // Tries the port again while it cannot be opened; the attempts since the first failure.
    boost::asio::steady_timer m_portTimer;
    unsigned m_portAttempts = 0;
    // Addresses refused since they were last taken, with the number of refusals, so that a
    // client retrying in a loop writes one line and not one per attempt.
    std::map<std::string, unsigned> m_refusedAddresses;
    static constexpr std::size_t kMaxRefusedAddresses = 1024;
    // Addresses a connection was given up for, with the number given up, so that a client that
    // comes and goes in a loop writes one line.
    std::map<std::string, unsigned> m_roomMadeFor;
    std::mutex m_mutex;
};

} // namespace zm_r5_server
