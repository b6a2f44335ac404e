#pragma once

// One accepted R5 client. The connection assembles each request by its exact size (146 bytes for
// a read, 475 for a write) from as many receives as it takes, so a request split over two
// receives is joined and two requests in one receive are both answered, in order; no byte of an
// earlier request is ever reused. It asks the host for the value or hands it the written value
// and sends the replies of all whole requests received so far in one write, in their order and at
// once (no delay for the acknowledgement of the write before, see the constructor); it
// reads on only once that write has gone out, so a client with many requests in flight is held
// back by its own replies.
//
// The first malformed frame (a first byte that is not the marker, an unknown operation, a
// request not completed within the request time-out of its first byte) ends the connection; an
// unknown operation still gets its "bad format" reply first, as other stations expect it. A
// refused read or write is answered and the connection then dropped, as before, but for a write
// of a client that asks with kIoWriteOutcome (zm_r5_wire.h), which is told kWriteRefused and
// keeps its connection; after such a last reply the server stops sending at once but closes only
// when the client has (or after a second), so requests still on their way cannot turn the close
// into a reset that loses the client's unread replies. The host hears of the client's going with
// that last reply, before the client can connect again. Writes go only to variables the host names
// writable, and the host hears of every write request, stored or refused, with the client's address
// and the user the frame claims (nothing proves either but the address). A stored write is answered
// "written" only when its client sends the plain request of the protocol; a client that asks with
// kIoWriteOutcome (zm_r5_wire.h) is told whether the value is in effect or waits for its device.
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

#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_listener.h"

#include <boost/asio.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace zm_r5_server {

// What one receive of a connection takes at most: a client with many requests in flight is
// served by few large receives and writes.
constexpr std::size_t kServerReceiveSize = 16 * 1024;

class Connection : public IConnection, public boost::enable_shared_from_this<Connection>
{
public:
    using Clock = std::chrono::steady_clock;

    Connection(boost::asio::io_context& io, std::string& logFile, CallbackData* callbackData,
               CallbackError& callbackError, TcpSocketPtr socket, const ServerOptions& options);
    ~Connection() override;

    void release() override { delete this; }
    void start() override;
    void stop() override;
    std::string getRemoteIP() override { return m_remoteIP; }
    int getID() override { return m_id; }
    Clock::time_point lastRequestTime() override { return m_lastRequest; }
    bool isIdle() override;
    void giveUp() override;
    std::string getLogFile() const { return m_logFile; }

private:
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
        NextRequest,   // since the last request: the idle time-out
        ClientClose    // after the last reply of a connection that ends: the linger time
    };
    // How long a connection that ends after its reply waits for the client to close.
    static constexpr int kCloseLingerMs = 1000;

    void queueReceive();
    void on_handleRead(const boost::system::error_code& error, std::size_t bytesTransferred);
    void _handleResponse(const boost::system::error_code& error, After after, std::string reason);
    void on_handleError(const boost::system::error_code& error);
    // After the reply that ends the connection (a refusal, a bad request): see the source.
    void closeAfterReply(const std::string& reason);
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
    // Handles the whole request at the front of m_pending, its reply appended to m_reply; false
    // when there is none (more bytes needed, or a frame that ends the connection: after says).
    bool handleNextRequest(After& after, std::string& reason);
    // The reply in m_oneReply; false when the request was refused (the connection then goes).
    bool handleRead(const std::vector<unsigned char>& frame);
    // The reply to a request for the outcome of a write, when the host tells it.
    bool tellWriteOutcome(long id);
    bool handleWrite(const std::vector<unsigned char>& frame);
    // The reply to a refused write of id (ioCode: the request's); false when the connection goes.
    bool refuseWrite(long id, int ioCode);
    // The answer to a stored write whose client asked to hear what the host knows of it.
    std::string storedWriteText(long id);
    void noteFirstRequest(const std::string& user);
    void sendReply(After after, const std::string& reason);
    // Drops the connection through its server, with one disconnection notice to the host unless
    // onlyIfAnnounced is set and the host was never told of the connection.
    void drop(const std::string& reason, bool onlyIfAnnounced = false);
    // The host's one disconnection notice (see drop).
    void tellHostOfDisconnection(bool onlyIfAnnounced);

    boost::asio::io_context& m_io;
    std::string& m_logFile;
    CallbackData* m_callbackData;
    CallbackError& m_callbackError;
    TcpSocketPtr m_socket;
    std::vector<unsigned char> m_receiveBuffer;
    // Bytes received; those from m_pendingStart on are not yet handled.
    std::vector<unsigned char> m_pending;
    std::size_t m_pendingStart = 0;
    std::vector<unsigned char> m_request;
    // The replies of one write, and the one being made.
    std::vector<unsigned char> m_reply;
    std::vector<unsigned char> m_oneReply;
    const int m_requestTimeoutMs;
    const int m_idleTimeoutMs;
    boost::asio::steady_timer m_deadlineTimer;
    bool m_deadlineTimerArmed = false;
    unsigned m_deadlineTimerRound = 0;
    Waiting m_waiting = Waiting::FirstRequest;
    Clock::time_point m_deadline;
    Clock::time_point m_lastRequest = Clock::now();
    std::string m_remoteIP;
    bool m_stopped = false;
    bool m_sending = false;
    bool m_disconnectReported = false;
    // Set once the connection's last reply went out; the reason it ends for.
    std::string m_closingReason;
    int m_id;
    bool m_firstRequest = true;
    std::string m_clientName = "Unknown";
};

} // namespace zm_r5_server
