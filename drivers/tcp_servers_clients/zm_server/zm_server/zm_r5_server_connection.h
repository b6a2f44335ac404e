#pragma once

// One accepted R5 client. The connection assembles each request by its exact size (146 bytes for
// a read, 475 for a write) from as many receives as it takes, so a request split over two
// receives is joined and two requests in one receive are both answered, in order; no byte of an
// earlier request is ever reused. It asks the host for the value or hands it the written value,
// sends the reply and reads on only once that reply has gone out.
//
// The first malformed frame (a first byte that is not the marker, an unknown operation, a
// request not completed within kFrameTimeoutMs) ends the connection; an unknown operation still
// gets its "bad format" reply first, as other stations expect it. A refused read or write is
// answered and the connection then dropped, as before. Writes go only to variables the host
// names writable.
//
// Ownership: held by its server through a shared pointer whose deleter calls release(); every
// pending operation holds another, so a dropped connection lives until its operations end.
// Thread: the core's network thread; stop() also on the host's thread once that thread ended.

#include "drivers/tcp_servers_clients/zm_server/zm_server/zm_r5_server_listener.h"

#include <boost/asio.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <string>
#include <vector>

namespace zm_r5_server {

class Connection : public IConnection, public boost::enable_shared_from_this<Connection>
{
public:
    Connection(boost::asio::io_context& io, std::string& logFile, CallbackData* callbackData,
               CallbackError& callbackError, TcpSocketPtr socket);
    ~Connection() override;

    void release() override { delete this; }
    void start() override;
    void stop() override;
    std::string getRemoteIP() override { return m_remoteIP; }
    int getID() override { return m_id; }
    std::string getLogFile() const { return m_logFile; }

    // Time a started request may take to arrive whole.
    static constexpr int kFrameTimeoutMs = 5000;

private:
    // What to do once a reply has gone out.
    enum class After
    {
        Continue,
        Drop
    };

    void queueReceive();
    void on_handleRead(const boost::system::error_code& error, std::size_t bytesTransferred);
    void _handleResponse(const boost::system::error_code& error, After after, std::string reason);
    void on_handleError(const boost::system::error_code& error);
    void armFrameTimer();
    void disarmFrameTimer();
    void onFrameTimeout(const boost::system::error_code& error, unsigned round);

    // Handles every whole request at the front of m_pending, until a reply is on its way or more
    // bytes are needed.
    void handlePending();
    void handleRead(const std::vector<unsigned char>& frame);
    void handleWrite(const std::vector<unsigned char>& frame);
    void noteFirstRequest(const std::string& user);
    void sendReply(After after, const std::string& reason);
    // Drops the connection through its server, with one disconnection notice to the host.
    void drop(const std::string& reason);

    boost::asio::io_context& m_io;
    std::string& m_logFile;
    CallbackData* m_callbackData;
    CallbackError& m_callbackError;
    TcpSocketPtr m_socket;
    std::vector<unsigned char> m_receiveBuffer;
    // Bytes received and not yet handled: the front of the next request.
    std::vector<unsigned char> m_pending;
    std::vector<unsigned char> m_request;
    std::vector<unsigned char> m_reply;
    boost::asio::steady_timer m_frameTimer;
    bool m_frameTimerArmed = false;
    unsigned m_frameTimerRound = 0;
    std::string m_remoteIP;
    bool m_stopped = false;
    bool m_sending = false;
    bool m_disconnectReported = false;
    int m_id;
    bool m_firstRequest = true;
    std::string m_clientName = "Unknown";
};

} // namespace zm_r5_server
