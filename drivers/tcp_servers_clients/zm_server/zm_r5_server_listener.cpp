/*
 * Keeps one TCP port open and decides which clients may stay on it. An accept completes on the
 * network thread, the listener hands the socket to the server, which refuses it or wraps it in a
 * connection, and the next accept is queued. A connection that fails comes back through the
 * server's error callback and is removed there. One mutex guards the listener pointer and the
 * connection list. Timer and accept handlers hold a plain pointer to their object, so the I/O
 * context must no longer run them when that object is destroyed.
 */
#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_listener.h"

#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_connection.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>

using zm_file_logger::Log;

namespace zm_r5_server {

// --- Listener

Listener::Listener(boost::asio::io_context& io, std::string& logFile, CallbackListen& callback,
                   const ServerOptions& options)
    : m_io(io), m_logFile(logFile), m_callback(callback), m_retryTimer(io)
{
    const boost::asio::ip::tcp::endpoint endpoint(options.bindingAddress, options.port);
    m_acceptor = boost::make_shared<boost::asio::ip::tcp::acceptor>(io);
    m_acceptor->open(endpoint.protocol());
    // Has to be set between open and bind, since it affects only a bind that comes after it.
    m_acceptor->set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
    m_acceptor->bind(endpoint);
    m_acceptor->listen(128);
}

Listener::~Listener()
{
    stop();
}

Zm::bool_t Listener::start()
{
    if (!m_acceptor)
        return false;
    // Each accept needs a new socket, because the previous one now belongs to the connection made
    // from it. One accept is pending at a time; its handler queues the next.
    m_socketPtr = boost::make_shared<TcpSocket>(m_io);
    m_acceptor->async_accept(*m_socketPtr, boost::bind(&Listener::on_handleAccept, this,
                                                       boost::asio::placeholders::error));
    return true;
}

// May be called repeatedly, as the destructor does after an explicit stop: the pointers are null
// by then. The null acceptor also tells handlers that are already queued to do nothing. The socket
// closed here is the listener's own for the next accept, not one a connection uses.
Zm::bool_t Listener::stop()
{
    boost::system::error_code ignored;
    m_retryTimer.cancel();
    if (m_acceptor) {
        m_acceptor->cancel(ignored);
        m_acceptor->close(ignored);
        m_acceptor.reset();
    }
    if (m_socketPtr) {
        m_socketPtr->cancel(ignored);
        m_socketPtr->close(ignored);
        m_socketPtr.reset();
    }
    return true;
}

Zm::bool_t Listener::isOk() const
{
    return m_acceptor && m_acceptor->is_open();
}

void Listener::on_handleAccept(const boost::system::error_code& error)
{
    // A cancelled accept ends the loop here without queuing another. The null test covers an
    // accept that had already completed when stop ran, whose handler therefore carries no abort
    // error.
    if (error == boost::asio::error::operation_aborted || !m_acceptor)
        return;
    if (error) {
        ++m_failedAccepts;
        Log(zm_file_logger::ERROR, m_logFile)
            << "TCP/IP Server: Failed to accept connection with error: \"" << error.message()
            << "\".";
        // Out of descriptors and the like pass; a pause keeps a lasting failure from spinning.
        m_retryTimer.expires_after(std::chrono::milliseconds(kAcceptRetryMs));
        m_retryTimer.async_wait([this](const boost::system::error_code& waitError) {
            // Cancelling the timer cannot recall a wait that has already expired, so the acceptor
            // is tested as well as the error.
            if (!waitError && m_acceptor)
                start();
        });
        return;
    }
    if (m_failedAccepts > 0) {
        // Written once descriptors are free again: the failures' own lines may have been lost.
        Log(zm_file_logger::INFO, m_logFile)
            << "TCP/IP Server: Accepting again after " << m_failedAccepts << " failed accept(s).";
        m_failedAccepts = 0;
    }
    // The socket must be handed over before start, which replaces m_socketPtr with a new one.
    m_callback.onConnectionAccepted(m_socketPtr);
    start();
}

// --- Server

Server::Server(boost::asio::io_context& io, std::string& logFile, CallbackData* callback,
               const ServerOptions& options)
    : m_io(io), m_logFile(logFile), m_callbackData(callback), m_options(options), m_portTimer(io)
{
    m_connections.reserve(8);
}

Server::~Server()
{
    stop();
}

Zm::bool_t Server::start()
{
    m_stopped = false;
    std::string reason;
    if (openListener(reason))
        return true;
    Log(zm_file_logger::ERROR, m_logFile)
        << "Port " << m_options.port << " cannot be opened: " << reason << "; tried again every "
        << m_options.portRetryMs << " ms.";
    // The failed try above counts as the first, so a port that opens on the second retry is logged
    // as open after 3 attempts.
    m_portAttempts = 1;
    if (m_callbackData)
        m_callbackData->onServerPort(m_options.port, false, reason);
    retryPort();
    return false;
}

// Takes the mutex itself, so callers must not hold it. The listener's constructor reports failure
// by throwing; that is turned into a reason here, and m_listener is left null for the next try.
bool Server::openListener(std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    try {
        m_listener.reset(new Listener(m_io, m_logFile, *this, m_options),
                         [](Listener* listener) { listener->release(); });
        return m_listener->start();
    } catch (const std::exception& failure) {
        m_listener.reset();
        reason = failure.what();
        return false;
    }
}

void Server::retryPort()
{
    m_portTimer.expires_after(std::chrono::milliseconds(m_options.portRetryMs));
    m_portTimer.async_wait([this](const boost::system::error_code& error) {
        // The flag catches a wait that had already expired when stop cancelled the timer; without
        // it a stopped server would open its port again.
        if (error || m_stopped)
            return;
        ++m_portAttempts;
        std::string reason;
        if (!openListener(reason)) {
            retryPort();
            return;
        }
        Log(zm_file_logger::INFO, m_logFile)
            << "Port " << m_options.port << " is open after " << m_portAttempts << " attempts.";
        if (m_callbackData)
            m_callbackData->onServerPort(m_options.port, true, std::string());
    });
}

void Server::stop()
{
    // Set before the mutex is taken, so that onError returns at its first test instead of waiting
    // for the lock held below.
    m_stopped = true;
    m_portTimer.cancel();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The listener goes first, so no new client is accepted while the connections are being
    // closed.
    if (m_listener) {
        m_listener->stop();
        m_listener.reset();
    }
    for (const auto& connection : m_connections)
        connection->stop();
    m_connections.clear();
}

bool Server::isAllowed(const boost::asio::ip::address& address) const
{
    if (m_options.allowedClients.empty())
        return true;
    // The version test must come first, because to_v4 throws for an IPv6 address.
    return address.is_v4() &&
           std::find(m_options.allowedClients.begin(), m_options.allowedClients.end(),
                     address.to_v4()) != m_options.allowedClients.end();
}

std::string Server::refusalReason(const boost::asio::ip::address& address,
                                  const std::string& remoteIP,
                                  boost::shared_ptr<IConnection>& giveWay) const
{
    if (!isAllowed(address))
        return "address not allowed.";
    const auto fromAddress =
        static_cast<std::size_t>(std::count_if(m_connections.begin(), m_connections.end(),
                                               [&](const boost::shared_ptr<IConnection>& item) {
                                                   return item->getRemoteIP() == remoteIP;
                                               }));
    // Tested before the total, so an address at its limit never pushes anyone out: with 16
    // connections open its next client is refused even while the other 16 places are free.
    if (fromAddress >= kMaxConnectionsPerAddress)
        return std::to_string(kMaxConnectionsPerAddress) +
               " connections from this address are open.";
    if (m_connections.size() < kMaxConnections)
        return std::string();
    giveWay = connectionToGiveUp(fromAddress);
    if (giveWay)
        return std::string();
    return std::to_string(kMaxConnections) + " connections are open.";
}

boost::shared_ptr<IConnection> Server::connectionToGiveUp(std::size_t fromAddress) const
{
    std::map<std::string, std::size_t> held;
    for (const auto& connection : m_connections)
        ++held[connection->getRemoteIP()];
    // With 32 places split 16 and 16, a client from a new address (0 held) finds 16 >= 0 + 2 and
    // gets a place. With 32 addresses holding one each, 1 < 2 and it is refused. Between equal
    // holders the first in the map's text order gives way.
    const auto largest = std::max_element(
        held.begin(), held.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Giving up one of a holder only one ahead would just swap the two addresses' places.
    if (largest == held.end() || largest->second < fromAddress + 2)
        return nullptr;
    // A busy connection is picked only when the holder has no idle one: idle for 2 seconds goes
    // before busy with its last request 50 seconds ago.
    boost::shared_ptr<IConnection> oldest;
    for (const auto& connection : m_connections) {
        if (connection->getRemoteIP() != largest->first)
            continue;
        // Idle ones first, then the one whose last request lies furthest back.
        if (!oldest || (connection->isIdle() && !oldest->isIdle()) ||
            (connection->isIdle() == oldest->isIdle() &&
             connection->lastRequestTime() < oldest->lastRequestTime()))
            oldest = connection;
    }
    return oldest;
}

void Server::makeRoom(const boost::shared_ptr<IConnection>& giveWay, const std::string& remoteIP)
{
    const std::string heldBy = giveWay->getRemoteIP();
    const int id = giveWay->getID();
    // Counted before the removal, so the number told to the host includes the connection about to
    // go.
    const auto held = static_cast<unsigned>(std::count_if(
        m_connections.begin(), m_connections.end(),
        [&](const boost::shared_ptr<IConnection>& item) { return item->getRemoteIP() == heldBy; }));
    giveWay->giveUp();
    // The connection was picked from this list under the same lock, so find succeeds; erase would
    // not be valid on the end iterator.
    m_connections.erase(std::find(m_connections.begin(), m_connections.end(), giveWay));
    if (m_roomMadeFor.size() >= kMaxRefusedAddresses &&
        m_roomMadeFor.find(remoteIP) == m_roomMadeFor.end())
        m_roomMadeFor.clear();
    // A new entry starts at 0, so only the first time passes; later ones just raise the count.
    if (m_roomMadeFor[remoteIP]++ != 0)
        return;
    Log(zm_file_logger::INFO, m_logFile)
        << "Server connection given up: from " << heldBy << ":(" << id << ") to " << m_localPort
        << ", idle the longest of the address holding the most of the " << kMaxConnections
        << " places, so that " << remoteIP << " gets its turn (told once for " << remoteIP << ").";
    // Called with the mutex held, so the host must not call back into a server method that locks
    // it. The pointer is not null here, as onConnectionAccepted refuses every client without a
    // callback.
    m_callbackData->onServerRoomMade(heldBy, held, remoteIP);
}

void Server::refuse(TcpSocket& socket, const std::string& remoteIP, const std::string& reason,
                    zm_file_logger::ENLogLevel level, bool notAllowed)
{
    // Addresses that are never taken again stay in the map: it is emptied when it grows large,
    // which at worst logs such an address once more.
    if (m_refusedAddresses.size() >= kMaxRefusedAddresses &&
        m_refusedAddresses.find(remoteIP) == m_refusedAddresses.end())
        m_refusedAddresses.clear();
    // The count is kept per address and not per reason: a second refusal for another reason is
    // closed without a log line.
    if (m_refusedAddresses[remoteIP]++ == 0) {
        Log(level, m_logFile) << "Server connection refused: from " << remoteIP << " - " << reason;
        if (notAllowed && m_callbackData)
            m_callbackData->onServerRefused(remoteIP);
    }
    boost::system::error_code ignored;
    socket.close(ignored);
}

void Server::noteTaken(const std::string& remoteIP)
{
    const auto found = m_refusedAddresses.find(remoteIP);
    if (found == m_refusedAddresses.end())
        return;
    Log(zm_file_logger::INFO, m_logFile) << "Server connection taken again: from " << remoteIP
                                         << " after " << found->second << " refused.";
    // Forgetting the address makes its next refusal the first again, which is logged anew.
    m_refusedAddresses.erase(found);
}

void Server::onConnectionAccepted(TcpSocketPtr socket)
{
    if (m_stopped)
        return;
    boost::system::error_code error;
    const auto remote = socket->remote_endpoint(error);
    boost::system::error_code localError;
    const auto local = socket->local_endpoint(localError);
    if (error || localError) {
        // The client left before it could be looked at.
        boost::system::error_code ignored;
        socket->close(ignored);
        return;
    }
    // This text is compared with getRemoteIP and is the key of both address maps, so the two must
    // write an address the same way.
    const std::string remoteIP = remote.address().to_string();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_callbackData) {
        // The host set no callback before init: there is nobody to answer for.
        refuse(*socket, remoteIP, "no host callback.", zm_file_logger::ERROR);
        return;
    }
    boost::shared_ptr<IConnection> giveWay;
    const std::string reason = refusalReason(remote.address(), remoteIP, giveWay);
    if (!reason.empty()) {
        // The list is asked again because the reason is only text, and the host is to hear of
        // addresses off the list but not of full places.
        refuse(*socket, remoteIP, reason, zm_file_logger::INFO, !isAllowed(remote.address()));
        return;
    }
    // Room is made before the new connection is added, so the list never grows past
    // kMaxConnections.
    if (giveWay)
        makeRoom(giveWay, remoteIP);
    boost::shared_ptr<Connection> connection(
        new Connection(m_io, m_logFile, m_callbackData, *this, socket, m_options),
        [](Connection* item) { item->release(); });
    connection->start();
    m_connections.push_back(connection);
    m_localPort = local.port();
    Log(zm_file_logger::INFO, m_logFile) << "Server connection accepted: from " << remoteIP << ":("
                                         << connection->getID() << ") to " << m_localPort << ".";
    noteTaken(remoteIP);
}

void Server::onError(IConnection* connection, std::string reason)
{
    if (m_stopped)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The pointer is only compared until it is found in the list, so a late report about a
    // connection already removed, such as one given up for another client, is ignored.
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [connection](const boost::shared_ptr<IConnection>& item) {
                                        return item.get() == connection;
                                    });
    if (found == m_connections.end())
        return;
    const std::string remoteIP = connection->getRemoteIP();
    const int id = connection->getID();
    // Keep the connection alive past its removal: the caller is one of its own handlers.
    const boost::shared_ptr<IConnection> keep = *found;
    keep->stop();
    m_connections.erase(found);
    Log(zm_file_logger::INFO, m_logFile)
        << "Server lost connection: from " << remoteIP << ":(" << id << ") to " << m_localPort
        << ". Reason: \"" << reason << "\".";
}

std::size_t Server::connectionCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.size();
}

} // namespace zm_r5_server
