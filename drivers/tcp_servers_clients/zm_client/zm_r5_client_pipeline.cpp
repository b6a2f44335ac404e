/*
 * Sends many read requests down one connected socket without waiting for each answer, and matches
 * the replies to the reads strictly by order and id. A value reply carries no length, so learn
 * first sends one read twice to find how long the address text is, and run then cuts the stream
 * with that length. Both loop over parsing what is buffered, sending what may go and waiting for
 * more; they share the outgoing buffer with its sent count, the incoming buffer with its parsed
 * offset, and one deadline. Any end but Done goes through stop, which keeps the index of the read
 * concerned.
 */
#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_pipeline.h"

#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_frames.h"
#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_request.h"
#include "drivers/tcp_servers_clients/zm_r5_wire.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/asio/error.hpp>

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

// Decides where an address text ends: the first byte that is neither a digit nor a dot is taken as
// the start of the next reply.
bool isAddressChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// Looks at nine bytes; callers check that many are there first.
bool isValueReplyOf(const unsigned char* data, long long id)
{
    return data[0] == kValueReplyStatus && getLE<std::int64_t>(data + 1) == id;
}

// Whether the address text of a value reply holds only what an address text holds.
bool addressTextValid(const unsigned char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (!isAddressChar(text[i]))
            return false;
    return true;
}

// Both the room given to each recv and the amount of parsed bytes tolerated before the buffer is
// moved up.
constexpr std::size_t kReceiveChunk = 64 * 1024;

} // namespace

PipelinedReads::PipelinedReads(const std::string& logFile, int socket, unsigned int timeoutMs)
    : m_logFile(logFile), m_socket(socket), m_timeoutMs(timeoutMs)
{
}

std::vector<unsigned char> PipelinedReads::requestOf(const std::vector<ZM_Read>& reads,
                                                     std::size_t index,
                                                     const std::string& user) const
{
    std::vector<unsigned char> request;
    const ZM_Read& read = reads[index];
    utils::pack(static_cast<long>(read.io.id), read.io.ioCode, read.format, request, 0, user);
    return request;
}

void PipelinedReads::packAll(const std::vector<ZM_Read>& reads, std::size_t first,
                             const std::string& user)
{
    // One request with the user name, copied for every read with its own id, code and format.
    std::vector<unsigned char> pattern;
    // Id, code and format are left zero here and patched below; any other field that differed
    // between reads would have to be patched there too.
    utils::pack(0, 0, 0, pattern, 0, user);
    m_out.resize((reads.size() - first) * kReadRequestSize);
    for (std::size_t i = first; i < reads.size(); ++i) {
        // Offsets count from first, not from the start of the list: with first 2, read 4 begins at
        // 2 * 146 = 292.
        const std::size_t at = (i - first) * kReadRequestSize;
        std::memcpy(m_out.data() + at, pattern.data(), kReadRequestSize);
        putLE<std::int64_t>(m_out, at + kReadIdOffset, reads[i].io.id);
        putLE<std::int32_t>(m_out, at + kReadIoOffset, reads[i].io.ioCode);
        putLE<std::uint16_t>(m_out, at + kReadFormatOffset, reads[i].format);
    }
    m_sent = 0;
}

PipelinedReads::End PipelinedReads::stop(End end, std::size_t index)
{
    m_stoppedAt = index;
    // The bytes nobody could match are copied out from the parsed offset on, so that they begin at
    // the reply that did not fit.
    if (end == End::Mismatch)
        m_unparsed.assign(m_in.begin() + static_cast<std::ptrdiff_t>(m_inStart), m_in.end());
    return end;
}

// allowedBytes is a position in m_out, not an amount. A send may end in the middle of a request;
// m_sent remembers where, and the next call goes on from there.
void PipelinedReads::sendSome(std::size_t allowedBytes)
{
    while (!m_sendClosed && m_sent < allowedBytes) {
        // MSG_DONTWAIT keeps a full socket buffer from blocking while replies wait to be read;
        // MSG_NOSIGNAL turns the SIGPIPE of a closed connection into an error return.
        const ssize_t count = ::send(m_socket, m_out.data() + m_sent, allowedBytes - m_sent,
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count >= 0) {
            m_sent += static_cast<std::size_t>(count);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        // The server may have answered and closed (a refusal): its replies are still to be read.
        m_sendClosed = true;
        Log(zm_file_logger::DEBUG, m_logFile)
            << "Error(4): " << std::strerror(errno) << ". The replies sent are still read.";
    }
}

// Waits until there is something to read or, with wantSend, room to send. True means the caller
// should parse and send again, not that bytes came in; false leaves the reason in m_error.
bool PipelinedReads::receiveSome(bool wantSend)
{
    for (;;) {
        // Worked out anew on each turn, so interrupted or empty wake-ups do not lengthen the wait.
        const long long left = m_deadlineMs - SteadyNowMs();
        pollfd item{m_socket, static_cast<short>(POLLIN | (wantSend ? POLLOUT : 0)), 0};
        bool stopping = false;
        const int ready = left > 0 ? PollUnlessStopping(&item, 1, left, stopping) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        // Told apart from the time-out because learn takes operation_aborted after one whole reply
        // as proof that the server handles one request at a time; a Stop must not count as that.
        if (stopping) {
            m_error = boost::asio::error::interrupted;
            Log(zm_file_logger::INFO, m_logFile) << "Stopped while waiting for the answers.";
            return false;
        }
        if (ready == 0) {
            m_error = boost::asio::error::operation_aborted;
            Log(zm_file_logger::ERROR, m_logFile) << "Error(2): No answer (Timeout expired). ";
            // The sends still waiting for room and the receive are given up.
            if (wantSend)
                Log(zm_file_logger::DEBUG, m_logFile) << "Error(3): Operation canceled.";
            Log(zm_file_logger::DEBUG, m_logFile) << "Error(5): Operation canceled.";
            return false;
        }
        if (ready < 0) {
            m_error = boost::system::error_code(errno, boost::system::system_category());
            Log(zm_file_logger::ERROR, m_logFile) << "Error(1): " << m_error.message() << ".";
            return false;
        }
        // An error or hang-up also goes on to recv, which first hands over bytes still queued and
        // then gives the reason.
        if (!(item.revents & (POLLIN | POLLERR | POLLHUP)))
            return true; // room to send
        // Bytes already handled go before the buffer grows.
        if (m_inStart > 0 && m_inStart == m_in.size()) {
            m_in.clear();
            m_inStart = 0;
        } else if (m_inStart > kReceiveChunk) {
            m_in.erase(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(m_inStart));
            m_inStart = 0;
        }
        // The buffer grows by a full chunk for recv and is cut back to what came: with 100 bytes
        // held and 50 received it ends at 150, and after a failure at 100 again.
        const std::size_t had = m_in.size();
        m_in.resize(had + kReceiveChunk);
        const ssize_t count = ::recv(m_socket, m_in.data() + had, kReceiveChunk, MSG_DONTWAIT);
        m_in.resize(had + (count > 0 ? static_cast<std::size_t>(count) : 0));
        if (count > 0) {
            // Only received bytes renew the deadline, so the time-out limits silence, not the
            // length of the whole list.
            m_deadlineMs = SteadyNowMs() + m_timeoutMs;
            return true;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // A count of 0 is the server's orderly close and sets no errno, hence the separate eof.
        m_error = count == 0 ? boost::system::error_code(boost::asio::error::eof)
                             : boost::system::error_code(errno, boost::system::system_category());
        Log(zm_file_logger::ERROR, m_logFile) << "Error(6): " << m_error.message() << ".";
        return false;
    }
}

// Examines the reply at m_inStart without moving past it; the caller adds used. NeedMore leaves
// everything in place, so the same bytes are examined again after the next receive.
PipelinedReads::Parse PipelinedReads::parseReply(long long id, std::size_t addressLength,
                                                 std::size_t& used, double& value)
{
    const unsigned char* data = m_in.data() + m_inStart;
    const std::size_t size = m_in.size() - m_inStart;
    // Nine bytes tell the two forms apart: a value reply has the id behind its status byte, a
    // text reply at its very start.
    if (size < 9)
        return Parse::NeedMore;
    if (isValueReplyOf(data, id)) {
        // With an address text of 8 characters a value reply is 17 + 8 = 25 bytes.
        used = kValueReplyFixedSize + addressLength;
        if (size < used)
            return Parse::NeedMore;
        // With a length too large for this reply, the text would reach into the reply behind it,
        // whose bytes are then checked as address characters.
        if (!addressTextValid(data + kValueReplyFixedSize, addressLength))
            return Parse::Mismatch;
        value = getLE<double>(data + 9);
        return Parse::Value;
    }
    if (getLE<std::int64_t>(data) != id)
        return Parse::Mismatch;
    const void* zero = std::memchr(data + kTextReplyIdSize, 0, size - kTextReplyIdSize);
    // A text that has not ended within kReceiveBufferSize bytes is given up as a mismatch instead
    // of being collected without limit.
    if (!zero)
        return size < kReceiveBufferSize ? Parse::NeedMore : Parse::Mismatch;
    // For a text of 5 bytes the zero is at 13, so used is 14 and the text length 14 - 1 - 8 = 5.
    used = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data) + 1;
    m_refusal = getText(data + kTextReplyIdSize, used - 1 - kTextReplyIdSize);
    return Parse::Refused;
}

// Finds the address length from two replies to the same read, as the second one's start marks the
// end of the first one's text. On success it moves m_inStart past both itself.
PipelinedReads::Parse PipelinedReads::parseTwoReplies(long long id, std::size_t& addressLength,
                                                      double& value)
{
    const unsigned char* data = m_in.data() + m_inStart;
    const std::size_t size = m_in.size() - m_inStart;
    if (size >= 9 && !isValueReplyOf(data, id)) {
        std::size_t used = 0;
        return parseReply(id, 0, used, value); // a refusal, or no reply to this read
    }
    if (size < kValueReplyFixedSize)
        return Parse::NeedMore;
    // The first reply's address text runs up to the second reply's status byte.
    std::size_t end = kValueReplyFixedSize;
    while (end < size && isAddressChar(data[end]))
        ++end;
    const std::size_t length = end - kValueReplyFixedSize;
    // The byte that ended the scan must be a status byte, and once nine bytes of the second reply
    // are there, its id must fit too.
    if (length > kMaxAddressTextSize || (end < size && data[end] != kValueReplyStatus) ||
        (size >= end + 9 && !isValueReplyOf(data + end, id)))
        return Parse::Mismatch;
    const std::size_t whole = end + kValueReplyFixedSize + length;
    // When the scan reached the end of the buffer, more of the text may still be on its way, so
    // the length is not yet known.
    if (end == size || size < whole)
        return Parse::NeedMore;
    // Two requests bring two replies of equal length; a byte beyond them means the length found is
    // wrong or the stream is out of step.
    if (size > whole || !addressTextValid(data + end + kValueReplyFixedSize, length))
        return Parse::Mismatch;
    // The second reply's value is taken, the later of the two.
    value = getLE<double>(data + end + 9);
    addressLength = length;
    m_inStart += whole;
    return Parse::Value;
}

// Asks the first read twice and so answers it as well. Done leaves no unparsed bytes behind, so a
// run can follow on the same buffers.
PipelinedReads::End PipelinedReads::learn(std::vector<ZM_Read>& reads, std::size_t first,
                                          const std::string& user, std::size_t& addressLength)
{
    ZM_Read& read = reads[first];
    const std::vector<unsigned char> request = requestOf(reads, first, user);
    m_out = request;
    m_out.insert(m_out.end(), request.begin(), request.end());
    m_sent = 0;
    m_deadlineMs = SteadyNowMs() + m_timeoutMs;
    for (;;) {
        switch (parseTwoReplies(read.io.id, addressLength, read.value)) {
        case Parse::Value:
            read.answer = ZM_Read::Answer::Value;
            return End::Done;
        case Parse::Refused:
            read.answer = ZM_Read::Answer::Refused;
            return stop(End::Refused, first);
        case Parse::Mismatch:
            return stop(End::Mismatch, first);
        case Parse::NeedMore:
            break;
        }
        sendSome(m_out.size());
        if (receiveSome(m_sent < m_out.size()))
            continue;
        // A first reply alone, whole, and then silence: a server that took one request.
        const unsigned char* got = m_in.data() + m_inStart;
        // The silence must be a real time-out: after a close or a Stop the lone reply proves
        // nothing about the server, and the read ends as Failed.
        if (m_error == boost::asio::error::operation_aborted &&
            m_in.size() - m_inStart >= kValueReplyFixedSize && isValueReplyOf(got, read.io.id)) {
            read.value = getLE<double>(got + 9);
            read.answer = ZM_Read::Answer::Value;
            return stop(End::NoSecondReply, first);
        }
        return stop(End::Failed, first);
    }
}

std::size_t PipelinedReads::windowEnd(std::size_t first, std::size_t next) const
{
    // Lets requests out only up to kWindow beyond those answered. With first 5 and next 8, three
    // are answered, so sending may go up to request 3 + kWindow, or to the end of the list.
    return std::min(m_out.size(), (next - first + kWindow) * kReadRequestSize);
}

// addressLength must be the one that holds for this connection. Each read before the stopping
// index has its value by then; those behind it are left as they were.
PipelinedReads::End PipelinedReads::run(std::vector<ZM_Read>& reads, std::size_t first,
                                        const std::string& user, std::size_t addressLength)
{
    packAll(reads, first, user);
    m_deadlineMs = SteadyNowMs() + m_timeoutMs;
    std::size_t next = first;
    while (next < reads.size()) {
        sendSome(windowEnd(first, next));
        // Takes every whole reply already buffered before waiting again, so a refusal is seen even
        // when the server closed right after it.
        for (;;) {
            ZM_Read& read = reads[next];
            std::size_t used = 0;
            double value = 0.0;
            const Parse parse = parseReply(read.io.id, addressLength, used, value);
            if (parse == Parse::NeedMore)
                break;
            if (parse == Parse::Mismatch)
                return stop(End::Mismatch, next);
            m_inStart += used;
            if (parse == Parse::Refused) {
                read.answer = ZM_Read::Answer::Refused;
                return stop(End::Refused, next);
            }
            read.value = value;
            read.answer = ZM_Read::Answer::Value;
            if (++next == reads.size())
                break;
        }
        if (next == reads.size())
            break;
        // The window is worked out again because next may have moved since sendSome; when it has
        // opened, the wait also ends on room to send, and the new requests need not wait for
        // another reply.
        if (!receiveSome(!m_sendClosed && m_sent < windowEnd(first, next)))
            return stop(End::Failed, next);
    }
    // Bytes behind the last reply belong to no request of this run.
    if (m_inStart != m_in.size())
        return stop(End::Mismatch, reads.size() - 1);
    return End::Done;
}

} // namespace zm_r5_client
