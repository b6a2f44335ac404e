#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_connection.h"

#include "drivers/tcp_servers_clients/zm_r5_wire.h"
#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_frames.h"
#include "zm_common/plugins/zm_r5_client_text.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/bind/bind.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace zm_r5_wire;
using zm_file_logger::Log;

namespace zm_r5_server {

namespace {

// The host is always told the workstation's default server port, not the one listened on.
constexpr short kReportedPort = 9090;

// The claimed name as a log line may show it (one line, no control characters, bounded).
std::string loggable(const std::string& user)
{
    return CleanClaimedName(user).toStdString();
}

int newConnectionId()
{
    // Ids only tell connections apart in the log; they lie from 1000 to 65535 and may repeat.
    const int r = std::rand();
    return static_cast<int>(r / 2147483647.0 * 64535.0 + 1000.0);
}

} // namespace

Connection::Connection(boost::asio::io_context& io, std::string& logFile,
                       CallbackData* callbackData, CallbackError& callbackError,
                       TcpSocketPtr socket, const ServerOptions& options)
    : m_io(io), m_logFile(logFile), m_callbackData(callbackData), m_callbackError(callbackError),
      m_socket(std::move(socket)), m_requestTimeoutMs(options.requestTimeoutMs),
      m_idleTimeoutMs(options.idleTimeoutMs), m_deadlineTimer(io), m_id(newConnectionId())
{
    boost::system::error_code error;
    const auto endpoint = m_socket->remote_endpoint(error);
    if (!error && endpoint.address().is_v4())
        m_remoteIP = endpoint.address().to_v4().to_string();
    m_pending.reserve(kServerReceiveSize + kWriteRequestSize);
    // The replies of each receive go out as one write at once. Left to Nagle's rule, a write
    // made while the one before is not yet acknowledged waits for that acknowledgement, which a
    // client that has sent its last request delays (40 ms on Linux): the end of every list of
    // reads would wait that long.
    m_socket->set_option(boost::asio::ip::tcp::no_delay(true), error);
}

Connection::~Connection()
{
    stop();
}

void Connection::start()
{
    expectWithin(Waiting::FirstRequest, m_requestTimeoutMs);
    queueReceive();
}

void Connection::stop()
{
    m_stopped = true;
    m_deadlineTimerArmed = false;
    m_deadlineTimer.cancel();
    if (m_socket) {
        boost::system::error_code ignored;
        m_socket->cancel(ignored);
        m_socket->close(ignored);
    }
}

bool Connection::isIdle()
{
    return !m_sending && m_pending.size() == m_pendingStart;
}

void Connection::giveUp()
{
    tellHostOfDisconnection(true);
    stop();
}

void Connection::queueReceive()
{
    m_receiveBuffer.resize(kServerReceiveSize);
    m_socket->async_read_some(boost::asio::buffer(m_receiveBuffer),
                              boost::bind(&Connection::on_handleRead, shared_from_this(),
                                          boost::asio::placeholders::error,
                                          boost::asio::placeholders::bytes_transferred));
}

void Connection::on_handleRead(const boost::system::error_code& error, std::size_t bytesTransferred)
{
    if (error && !m_closingReason.empty()) {
        drop(m_closingReason);
        return;
    }
    if (error) {
        on_handleError(error);
        return;
    }
    if (m_stopped)
        return;
    if (!m_closingReason.empty()) {
        queueReceive();
        return;
    }
    // Handled bytes go before the new ones are appended, so the buffer never grows with them.
    m_pending.erase(m_pending.begin(),
                    m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingStart));
    m_pendingStart = 0;
    m_pending.insert(m_pending.end(), m_receiveBuffer.begin(),
                     m_receiveBuffer.begin() + static_cast<std::ptrdiff_t>(bytesTransferred));
    handlePending();
}

void Connection::handlePending()
{
    if (m_stopped || m_sending)
        return;
    m_reply.clear();
    // The replies to every whole request received so far go out in one write, in order.
    After after = After::Continue;
    std::string reason;
    while (after == After::Continue && handleNextRequest(after, reason)) {
    }
    if (m_stopped)
        return;
    if (!m_reply.empty()) {
        sendReply(after, reason);
        return;
    }
    queueReceive();
}

bool Connection::handleNextRequest(After& after, std::string& reason)
{
    const unsigned char* front = m_pending.data() + m_pendingStart;
    const std::size_t available = m_pending.size() - m_pendingStart;
    if (available == 0)
        return false;
    if (front[0] != kMarker) {
        // The replies before it still go out; the frame itself gets none.
        after = After::Drop;
        reason = "Malformed frame";
        if (m_reply.empty())
            drop(reason);
        return false;
    }
    if (available >= 2 && requestSize(front[1]) == 0) {
        // No id can be read from a request of an unknown operation: the reply carries id 0.
        m_pendingStart = m_pending.size();
        noteFirstRequest(std::string());
        utils::packReadErrorResponse(0, kBadFormat, m_oneReply);
        m_reply.insert(m_reply.end(), m_oneReply.begin(), m_oneReply.end());
        after = After::Drop;
        reason = kBadFormat;
        return false;
    }
    const std::size_t size = available >= 2 ? requestSize(front[1]) : 0;
    if (size == 0 || available < size) {
        // A first request keeps the deadline it got when the client connected.
        if (m_waiting == Waiting::NextRequest)
            expectWithin(Waiting::RestOfRequest, m_requestTimeoutMs);
        return false;
    }
    // The idle time also covers the reply's going out: a client that takes no replies is idle.
    expectWithin(Waiting::NextRequest, m_idleTimeoutMs);
    m_lastRequest = Clock::now();
    m_request.assign(front, front + size);
    m_pendingStart += size;
    const bool done =
        m_request[1] == kOperationRead ? handleRead(m_request) : handleWrite(m_request);
    m_reply.insert(m_reply.end(), m_oneReply.begin(), m_oneReply.end());
    if (!done) {
        after = After::Drop;
        reason = m_request[1] == kOperationRead ? kReadError : kWriteError;
    }
    return true;
}

bool Connection::handleRead(const std::vector<unsigned char>& frame)
{
    long id = 0;
    int ioCode = 0;
    unsigned short format = 0;
    std::string user;
    utils::unpackIOAndFormat(frame, id, ioCode, format, 0, user);
    noteFirstRequest(user);
    if (ioCode == kIoWriteOutcome && tellWriteOutcome(id))
        return true;
    double value = 0.0;
    const bool served = ioCode == kIoReadNumber
                            ? m_callbackData->SaveNumberOnServer(id, value, m_remoteIP)
                            : m_callbackData->SaveDataOnServer(id, value, m_remoteIP, 0);
    if (served) {
        utils::packResponse(id, value, m_remoteIP, m_oneReply);
        return true;
    }
    utils::packReadErrorResponse(id, kReadError, m_oneReply);
    return false;
}

bool Connection::tellWriteOutcome(long id)
{
    using Outcome = CallbackData::WriteOutcome;
    std::string why;
    const Outcome outcome = m_callbackData->writeOutcome(id, m_remoteIP, why);
    if (outcome == Outcome::NotTold)
        return false;
    // Told as text, whatever became of the write: no refusal, so the connection stays. The
    // reason is cut to what the client's buffer takes, before a character that does not fit
    // whole, and holds no zero byte.
    why.resize(Zm::Utf8BytesOfWholeCharacters(why.data(), why.size(), kMaxOutcomeReasonSize));
    why.erase(std::remove(why.begin(), why.end(), '\0'), why.end());
    const std::string text = outcome == Outcome::Pending ? std::string(kOutcomePending)
                             : outcome == Outcome::Taken ? std::string(kWriteDone)
                                                         : kOutcomeNotTaken + why;
    utils::packReadErrorResponse(id, text, m_oneReply);
    return true;
}

bool Connection::handleWrite(const std::vector<unsigned char>& frame)
{
    long id = 0;
    int ioCode = 0;
    unsigned short format = 0;
    double value = 0.0;
    std::string user;
    QString text1;
    QString text2;
    bool flag = false;
    utils::unpackIOAndFormatAndValue(frame, id, ioCode, format, value, 0, user, text1, text2, flag);
    noteFirstRequest(user);
    if (!m_callbackData->IsWritableOnServer(id)) {
        Log(zm_file_logger::INFO, m_logFile)
            << "Server refused write: from " << m_remoteIP << ":(" << m_id << ") user \""
            << loggable(user) << "\" to ID=" << id << " - not writable.";
        m_callbackData->onServerWrite(m_remoteIP, user, id, value, false);
        return refuseWrite(id, ioCode);
    }
    const bool stored = m_callbackData->FeedbackDataOnClient(id, value, 0);
    // Nothing in the frame proves who sent it: the host records every write with the address.
    m_callbackData->onServerWrite(m_remoteIP, user, id, value, stored);
    if (stored) {
        utils::packWriteErrorResponse(
            id, ioCode == kIoWriteOutcome ? storedWriteText(id) : kWriteDone, m_oneReply);
        m_callbackData->ShowMessage(text1, text2, flag, user);
        return true;
    }
    return refuseWrite(id, ioCode);
}

bool Connection::refuseWrite(long id, int ioCode)
{
    // A client that asks what became of its writes takes a refusal on a connection that stays:
    // a refusal is an answer, not a fault of the connection. Any other gets the protocol's
    // refusal, after which the connection is dropped.
    if (ioCode == kIoWriteOutcome) {
        utils::packWriteErrorResponse(id, kWriteRefused, m_oneReply);
        return true;
    }
    utils::packWriteErrorResponse(id, kWriteError, m_oneReply);
    return false;
}

std::string Connection::storedWriteText(long id)
{
    // Stored is not yet done: a client that asks is told "written" only of a value in effect.
    using Outcome = CallbackData::WriteOutcome;
    std::string why;
    switch (m_callbackData->writeOutcome(id, m_remoteIP, why)) {
    case Outcome::NotTold:
        return kWriteDone; // all this host says is that it stored it
    case Outcome::Taken:
        return kWriteTaken;
    case Outcome::Pending:
    case Outcome::NotTaken: // already replaced; the client's question tells it why
        break;
    }
    return kOutcomePending;
}

void Connection::noteFirstRequest(const std::string& user)
{
    // The user name is only what the client claims; the address beside it is the real one.
    if (m_firstRequest) {
        m_firstRequest = false;
        m_clientName = user;
        Log(zm_file_logger::INFO, m_logFile) << "Server client: from " << m_remoteIP << ":(" << m_id
                                             << ") claims user \"" << loggable(user) << "\".";
        m_callbackData->onServerConected(m_remoteIP, kReportedPort, user);
    } else if (user != m_clientName && !user.empty()) {
        m_clientName = user;
        Log(zm_file_logger::INFO, m_logFile) << "Server client: from " << m_remoteIP << ":(" << m_id
                                             << ") now claims user \"" << loggable(user) << "\".";
    }
}

void Connection::sendReply(After after, const std::string& reason)
{
    m_sending = true;
    boost::asio::async_write(*m_socket, boost::asio::buffer(m_reply),
                             boost::bind(&Connection::_handleResponse, shared_from_this(),
                                         boost::asio::placeholders::error, after, reason));
}

void Connection::_handleResponse(const boost::system::error_code& error, After after,
                                 std::string reason)
{
    m_sending = false;
    if (error) {
        on_handleError(error);
        return;
    }
    if (after == After::Drop) {
        closeAfterReply(reason);
        return;
    }
    handlePending();
}

void Connection::closeAfterReply(const std::string& reason)
{
    // Requests the client sent behind the one answered last are unread here: closing now would
    // reset the connection, and a reset can throw away, at the client, the replies it has not
    // read yet. So the server only stops sending and reads on, throwing the bytes away, until
    // the client closes (it does once it has read the last reply) or the linger time ends.
    m_closingReason = reason;
    // For the host the client is gone with this reply: it may connect again before its old
    // connection has closed, and the host must hear of the going first.
    tellHostOfDisconnection(false);
    boost::system::error_code ignored;
    m_socket->shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    m_pending.clear();
    m_pendingStart = 0;
    expectWithin(Waiting::ClientClose, std::min(m_requestTimeoutMs, kCloseLingerMs));
    queueReceive();
}

void Connection::expectWithin(Waiting waiting, int timeoutMs)
{
    m_waiting = waiting;
    m_deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!m_deadlineTimerArmed || m_deadline < m_deadlineTimer.expiry())
        armDeadlineTimer();
}

void Connection::armDeadlineTimer()
{
    m_deadlineTimerArmed = true;
    m_deadlineTimer.expires_at(m_deadline);
    m_deadlineTimer.async_wait(boost::bind(&Connection::onDeadline, shared_from_this(),
                                           boost::asio::placeholders::error,
                                           ++m_deadlineTimerRound));
}

void Connection::onDeadline(const boost::system::error_code& error, unsigned round)
{
    // A wait that had already expired when it was replaced still arrives without an error: the
    // round tells it from the wait now pending.
    if (error || m_stopped || !m_deadlineTimerArmed || round != m_deadlineTimerRound)
        return;
    m_deadlineTimerArmed = false;
    if (Clock::now() < m_deadline) {
        armDeadlineTimer();
        return;
    }
    drop(deadlineReason(), true);
}

std::string Connection::deadlineReason() const
{
    if (!m_closingReason.empty())
        return m_closingReason;
    if (m_sending)
        return "Reply not taken";
    if (m_waiting == Waiting::NextRequest)
        return "Idle for " + std::to_string(m_idleTimeoutMs) + " ms";
    if (m_pending.size() == m_pendingStart)
        return "No request within " + std::to_string(m_requestTimeoutMs) + " ms";
    return "Request incomplete";
}

void Connection::drop(const std::string& reason, bool onlyIfAnnounced)
{
    if (m_stopped)
        return;
    tellHostOfDisconnection(onlyIfAnnounced);
    m_callbackError.onError(this, reason);
}

void Connection::tellHostOfDisconnection(bool onlyIfAnnounced)
{
    if (!m_disconnectReported && !(onlyIfAnnounced && m_firstRequest)) {
        m_disconnectReported = true;
        m_callbackData->onServerDisconected(m_remoteIP, kReportedPort, m_clientName);
    }
}

void Connection::on_handleError(const boost::system::error_code& error)
{
    if (m_stopped)
        return; // stopped by its server, which has already logged why
    std::string message = error.message();
    boost::algorithm::replace_all(message, "End of file", "Client shutdown");
    drop(message);
}

} // namespace zm_r5_server
