/*
 * Runs one request and its reply on an already connected socket, blocking the calling thread until
 * the exchange ends. The request goes out completely first; then received bytes are gathered in
 * the caller's answer buffer, and after each piece they are judged as whole, unfinished or
 * foreign. Sending and receiving share one wait routine, which gives up on a deadline, a stop
 * descriptor or an interruption of the calling thread. A failed exchange leaves its reason in the
 * stored error code, while a mismatch sets none and shows only in the outcome. The keep-alive
 * check sends nothing and just empties the socket.
 */
#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_request.h"

#include "drivers/tcp_servers_clients/zm_r5_wire.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/asio/error.hpp>

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>

using namespace zm_r5_wire;
using zm_file_logger::Log;

namespace zm_r5_client {

namespace {

// Takes the errno value as an argument so that it is captured before the log call that follows,
// which may change errno.
boost::system::error_code systemError(int code)
{
    return boost::system::error_code(code, boost::system::system_category());
}

} // namespace

// Cuts the wait into slices so that an interruption is noticed within about one slice: a wait of
// 120 ms polls for 50, 50 and then 20 ms. A result below zero is handed on with errno untouched,
// so the caller must deal with EINTR. With waitMs at zero or less it returns 0 without polling,
// even if a descriptor is ready.
int PollUnlessStopping(pollfd* items, nfds_t count, long long waitMs, bool& stopping)
{
    stopping = false;
    const long long deadline = SteadyNowMs() + waitMs;
    QThread* host = QThread::currentThread();
    for (;;) {
        const long long left = deadline - SteadyNowMs();
        if (left <= 0)
            return 0;
        const int ready =
            ::poll(items, count, static_cast<int>(std::min<long long>(left, kStopLookMs)));
        if (ready != 0)
            return ready;
        if (host && host->isInterruptionRequested()) {
            stopping = true;
            return 0;
        }
    }
}

// The request and the answer are held by reference, so both must outlive this object; the socket
// and the stop descriptor are used but not closed here.
SyncRequest::SyncRequest(const std::string& logFile, int socket,
                         const std::vector<unsigned char>& request,
                         std::vector<unsigned char>& answer, unsigned int timeoutMs, Expect expect,
                         long id, int stop)
    : m_logFile(logFile), m_socket(socket), m_request(request), m_answer(answer),
      m_timeoutMs(timeoutMs), m_expect(expect), m_id(id), m_stop(stop)
{
}

SyncRequest::Outcome SyncRequest::execute()
{
    // Zeroing the whole buffer keeps bytes of an earlier exchange from showing behind a shorter
    // reply.
    m_answer.assign(kReceiveBufferSize, 0);
    m_received = 0;
    // For the keep-alive check TextReply merely means that the peer is still there; received()
    // stays 0.
    if (m_expect == Expect::Nothing)
        return drainStale() ? Outcome::TextReply : Outcome::Failed; // nothing is sent
    if (!sendAll(SteadyNowMs() + m_timeoutMs))
        return Outcome::Failed;
    // The deadline is counted anew once the request is out, so a slow send takes nothing from the
    // time for the reply.
    return receiveReply(SteadyNowMs() + m_timeoutMs);
}

// Reads until the socket has nothing more: EAGAIN then means an open connection, a count of 0 that
// the peer closed it. The bytes go to a scratch buffer, so the answer stays zeroed.
bool SyncRequest::drainStale()
{
    unsigned char scratch[kReceiveBufferSize];
    for (;;) {
        const ssize_t count = ::recv(m_socket, scratch, sizeof scratch, MSG_DONTWAIT);
        if (count > 0)
            continue;
        if (count == 0) {
            m_error = boost::asio::error::eof;
            Log(zm_file_logger::ERROR, m_logFile) << "Error(6): " << m_error.message() << ".";
            return false;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        if (errno == EINTR)
            continue;
        m_error = systemError(errno);
        Log(zm_file_logger::ERROR, m_logFile) << "Error(6): " << m_error.message() << ".";
        return false;
    }
}

bool SyncRequest::waitFor(short events, long long deadlineMs)
{
    for (;;) {
        const long long left = deadlineMs - SteadyNowMs();
        pollfd items[] = {{m_socket, events, 0}, {m_stop, POLLIN, 0}};
        // Without a stop descriptor the second item is left out of the poll, and its revents must
        // not be looked at.
        const nfds_t watched = m_stop >= 0 ? 2 : 1;
        bool stopping = false;
        const int ready = left > 0 ? PollUnlessStopping(items, watched, left, stopping) : 0;
        // The stop is tested before the socket, so it wins when both are ready in the same poll.
        if (stopping || (ready > 0 && watched == 2 && items[1].revents != 0)) {
            m_error = boost::asio::error::interrupted;
            Log(zm_file_logger::INFO, m_logFile) << "Stopped while waiting for the answer.";
            return false;
        }
        // poll() also reports errors and hang-ups here, whatever events were asked for; the
        // caller's next send or receive finds out which it is.
        if (ready > 0)
            return true;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            m_error = systemError(errno);
            Log(zm_file_logger::ERROR, m_logFile) << "Error(1): " << m_error.message() << ".";
            return false;
        }
        m_error = boost::asio::error::operation_aborted;
        Log(zm_file_logger::ERROR, m_logFile) << "Error(2): No answer (Timeout expired). ";
        // The send or the receive waited for is given up.
        Log(zm_file_logger::DEBUG, m_logFile)
            << (events & POLLOUT ? "Error(3): Operation canceled."
                                 : "Error(5): Operation canceled.");
        return false;
    }
}

bool SyncRequest::sendAll(long long deadlineMs)
{
    std::size_t sent = 0;
    while (sent < m_request.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
        // would end the process by default.
        const ssize_t count = ::send(m_socket, m_request.data() + sent, m_request.size() - sent,
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count >= 0) {
            // The socket may take only a part: if 200 of 300 bytes went, the next round sends the
            // last 100.
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(POLLOUT, deadlineMs))
                return false;
            continue;
        }
        m_error = systemError(errno);
        Log(zm_file_logger::ERROR, m_logFile) << "Error(4): " << m_error.message() << ".";
        return false;
    }
    return true;
}

SyncRequest::Outcome SyncRequest::receiveReply(long long deadlineMs)
{
    // The first piece is waited for in the receive itself, bounded by the connection's receive
    // time-out (one call instead of a poll and a receive for an answer that comes soon). What is
    // left of the answer time-out after it, and later pieces, are polled for; so is the first
    // when a stop is to end the wait.
    if (m_timeoutMs == 0) {
        m_error = boost::asio::error::operation_aborted;
        Log(zm_file_logger::ERROR, m_logFile) << "Error(2): No answer (Timeout expired). ";
        Log(zm_file_logger::DEBUG, m_logFile) << "Error(5): Operation canceled.";
        return Outcome::Failed;
    }
    bool first = true;
    for (;;) {
        const ssize_t count =
            ::recv(m_socket, m_answer.data() + m_received, m_answer.size() - m_received,
                   first && m_stop < 0 ? 0 : MSG_DONTWAIT);
        // Remembers whether this was the first receive, since only there can EAGAIN mean that the
        // socket's own receive time-out ran out.
        const bool firstWait = first;
        first = false;
        if (count > 0) {
            m_received += static_cast<std::size_t>(count);
            switch (completion()) {
            case Completion::Value:
                return Outcome::ValueReply;
            case Completion::Text:
                return Outcome::TextReply;
            case Completion::Mismatch:
                return Outcome::Mismatch;
            case Completion::NeedMore:
                // A full buffer without a whole reply must end here: the next receive would ask
                // for zero bytes, return 0 and look like a closed peer.
                if (m_received == m_answer.size())
                    return Outcome::Mismatch;
                continue;
            }
        }
        if (count == 0) {
            m_error = boost::asio::error::eof;
            Log(zm_file_logger::ERROR, m_logFile) << "Error(6): " << m_error.message() << ".";
            return Outcome::Failed;
        }
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && !firstWait) {
            if (!waitFor(POLLIN, deadlineMs))
                return Outcome::Failed;
            continue;
        }
        // With a stop descriptor the first receive does not block, so it normally arrives here at
        // once and polls for nearly the whole time-out. The one millisecond of slack lets a
        // receive that ends just short of the deadline count as expired.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The receive time-out ran out; a socket still in non-blocking mode polls instead.
            if (SteadyNowMs() < deadlineMs - 1 && waitFor(POLLIN, deadlineMs))
                continue;
            // An error set by waitFor is already logged; the lines below serve the case where no
            // time was left to poll.
            if (m_error)
                return Outcome::Failed;
            m_error = boost::asio::error::operation_aborted;
            Log(zm_file_logger::ERROR, m_logFile) << "Error(2): No answer (Timeout expired). ";
            Log(zm_file_logger::DEBUG, m_logFile) << "Error(5): Operation canceled.";
            return Outcome::Failed;
        }
        m_error = systemError(errno);
        Log(zm_file_logger::ERROR, m_logFile) << "Error(6): " << m_error.message() << ".";
        return Outcome::Failed;
    }
}

SyncRequest::Completion SyncRequest::completion() const
{
    const unsigned char* data = m_answer.data();
    // Nine bytes tell the two forms apart: a value reply has the id behind its status byte, a
    // text reply at its very start.
    if (m_received < 9)
        return Completion::NeedMore;
    // The id check keeps a text reply whose id begins with the status byte from passing as a
    // value. For id 1 a text reply starts with 01 and seven zeros, so the eight bytes from offset
    // 1 end in the first message byte and do not give 1.
    const bool valueForm = m_expect == Expect::ReadReply && data[0] == kValueReplyStatus &&
                           getLE<std::int64_t>(data + 1) == static_cast<std::int64_t>(m_id);
    if (valueForm) {
        if (m_received < kValueReplyFixedSize)
            return Completion::NeedMore;
        // The address text has no terminator: it is what came with the reply, at most 15 bytes.
        for (std::size_t i = kValueReplyFixedSize; i < m_received; ++i) {
            const unsigned char c = data[i];
            // Fifteen address bytes pass and a sixteenth is a mismatch; no address bytes at all
            // still counts as a whole value reply.
            if (i >= kValueReplyFixedSize + kMaxAddressTextSize ||
                !((c >= '0' && c <= '9') || c == '.'))
                return Completion::Mismatch;
        }
        return Completion::Value;
    }
    // A value reply with another id, or one that answers a write, is also judged by this test, as
    // its first eight bytes are then read as an id.
    if (getLE<std::int64_t>(data) != static_cast<std::int64_t>(m_id))
        return Completion::Mismatch;
    const void* zero = std::memchr(data + kTextReplyIdSize, 0, m_received - kTextReplyIdSize);
    if (!zero)
        return Completion::NeedMore;
    // Anything behind the terminator is no part of this reply.
    const std::size_t end =
        static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data);
    // With an eight-byte id and the message OK the zero is at index 10, so exactly 11 received
    // bytes make a whole reply and 12 a mismatch.
    return end + 1 == m_received ? Completion::Text : Completion::Mismatch;
}

} // namespace zm_r5_client
