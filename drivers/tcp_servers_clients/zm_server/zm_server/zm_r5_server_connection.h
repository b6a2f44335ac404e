#pragma once

// One accepted R5 client. The connection assembles each request by its exact size (146 bytes for
// a read, 475 for a write) from as many receives as it takes, so a request split over two
// receives is joined and two requests in one receive are both answered, in order; no byte of an
// earlier request is ever reused. It asks the host for the value or hands it the written value,
// sends the reply and reads on only once that reply has gone out.
//
// The first malformed frame (a first byte that is not the marker, an unknown operation, a
// request not completed within the request time-out of its first byte) ends the connection; an
// unknown operation still gets its "bad format" reply first, as other stations expect it. A
// refused read or write is answered and the connection then dropped, as before. Writes go only to
// variables the host names writable.
//
// So that silent clients cannot hold the server's places, a connection is also closed when its
// first whole request has not come within the request time-out of connecting, or when no request
// has come for the idle time-out since the last one (ServerOptions). The host hears of such a
// close only for a connection it was told of, so a flood of silent clients leaves its event log
// alone.
//
// Ownership: held by its server through a shared pointer whose deleter calls release(); every
// pending operation holds another, so a dropped connection lives until its operations end.
// Thread: the core's network thread; stop() also on the host's thread once that thread ended.

#include "drivers/tcp_servers_clients/zm_server/zm_server/zm_r5_server_listener.h"

#include <boost/asio.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace zm_r5_server {

class Connection : public IConnection, public boost::enable_shared_from_this<Connection>
{
public:
    Connection(boost::asio::io_context& io, std::string& logFile, CallbackData* callbackData,
               CallbackError& callbackError, TcpSocketPtr socket, const ServerOptions& options);
    ~Connection() override;

    void release() override { delete this; }
    void start() override;
    void stop() override;
    std::string getRemoteIP() override { return m_remoteIP; }
    int getID() override { return m_id; }
    std::string getLogFile() const { return m_logFile; }

private:
    using Clock = std::chrono::steady_clock;

    // What to do once a reply has gone out.
    enum class After
    {
        Continue,
        Drop
    };
    // What the connection waits for, which sets how long it may wait.
    enum class Waiting
    {
        FirstRequest,  // since connecting: the request time-out
        RestOfRequest, // since the request's first byte: the request time-out
        NextRequest    // since the last request: the idle time-out
    };

    void queueReceive();
    void on_handleRead(const boost::system::error_code& error, std::size_t bytesTransferred);
    void _handleResponse(const boost::system::error_code& error, After after, std::string reason);
    void on_handleError(const boost::system::error_code& error);
    // Sets the deadline of what the connection now waits for. The timer is moved only when the
    // deadline comes earlier, so a request does not cost a timer change; an expiry before the
    // deadline waits on.
    void expectWithin(Waiting waiting, int timeoutMs);
    void armDeadlineTimer();
    void onDeadline(const boost::system::error_code& error, unsigned round);
    std::string deadlineReason() const;

    // Handles every whole request at the front of m_pending, until a reply is on its way or more
    // bytes are needed.
    void handlePending();
    void handleRead(const std::vector<unsigned char>& frame);
    void handleWrite(const std::vector<unsigned char>& frame);
    void noteFirstRequest(const std::string& user);
    void sendReply(After after, const std::string& reason);
    // Drops the connection through its server, with one disconnection notice to the host unless
    // onlyIfAnnounced is set and the host was never told of the connection.
    void drop(const std::string& reason, bool onlyIfAnnounced = false);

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
    const int m_requestTimeoutMs;
    const int m_idleTimeoutMs;
    boost::asio::steady_timer m_deadlineTimer;
    bool m_deadlineTimerArmed = false;
    unsigned m_deadlineTimerRound = 0;
    Waiting m_waiting = Waiting::FirstRequest;
    Clock::time_point m_deadline;
    std::string m_remoteIP;
    bool m_stopped = false;
    bool m_sending = false;
    bool m_disconnectReported = false;
    int m_id;
    bool m_firstRequest = true;
    std::string m_clientName = "Unknown";
};

} // namespace zm_r5_server
