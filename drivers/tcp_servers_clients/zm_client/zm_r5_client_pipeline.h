#pragma once

// Reads of a list with several requests in flight on the client's connected socket, run to their
// end in the calling thread (under the client's lock, like SyncRequest).
//
// A value reply carries no length of its own: behind its status, id and value comes the client's
// address as the server sees it, digits and dots only, with no terminator. Within one connection
// that text is always the same, so its length is learnt once per connection: the first read goes
// out twice in one send, and the second reply (it starts with the status byte 0x01, which the
// address text never holds) tells where the first one ended. That double read also tells a server
// that answers each receive as one request (it answers only the first copy and waits) from one
// that takes the requests one after the other: only the second may be given more than one.
//
// Replies come in the order of the requests; each must be the reply to its own request (form and
// id), else the run ends as a mismatch and the caller drops the connection. A text reply to a read
// is a refusal: the server closes the connection after it, so the requests sent behind it are
// never answered there and the caller sends them again on the next connection.
//
// The socket is used through its descriptor with non-blocking calls and poll(); at most the
// window's requests wait unanswered, so neither side's buffers fill while the other is sending.

#include "zm_common/plugins/zm_r5_client_interface.h"

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace zm_r5_client {

class PipelinedReads
{
public:
    enum class End
    {
        Done,         // every read of the run has its value
        Refused,      // the read at stoppedAt() was refused; the server closes the connection
        Failed,       // no (whole) reply for stoppedAt(): time-out, socket error or closed peer
        Mismatch,     // the bytes for stoppedAt() are no reply to its request
        NoSecondReply // learning only: the first copy was answered, the second not in time
    };

    // Requests that may wait unanswered at once.
    static constexpr std::size_t kWindow = 256;

    PipelinedReads(const std::string& logFile, int socket, unsigned int timeoutMs);

    // Reads reads[first] twice in one send and learns the length of the address text from the
    // two replies. Done: the entry has its value and addressLength is set; NoSecondReply: the
    // entry has the first reply's value, and the server answers one request at a time.
    End learn(std::vector<ZM_Read>& reads, std::size_t first, const std::string& user,
              std::size_t& addressLength);
    // Reads reads[first] to the end of the list, each entry's answer set from its own reply.
    End run(std::vector<ZM_Read>& reads, std::size_t first, const std::string& user,
            std::size_t addressLength);

    // The entry whose reply ended the run (all but Done).
    std::size_t stoppedAt() const { return m_stoppedAt; }
    const boost::system::error_code& error() const { return m_error; }
    // The refusal's message, or the bytes that were no reply (for the log).
    const std::string& refusal() const { return m_refusal; }
    const std::vector<unsigned char>& unparsed() const { return m_unparsed; }
    // The request of the entry the run stopped at, for the log.
    std::vector<unsigned char> requestOf(const std::vector<ZM_Read>& reads, std::size_t index,
                                         const std::string& user) const;

private:
    enum class Parse
    {
        NeedMore,
        Value,
        Refused,
        Mismatch
    };
    // The reply at the front of the received bytes, for the read of id.
    Parse parseReply(long long id, std::size_t addressLength, std::size_t& used, double& value);
    // The two replies to the doubled first read: Value once both are whole (the value, the
    // address text's length and the bytes used are taken).
    Parse parseTwoReplies(long long id, std::size_t& addressLength, double& value);
    // Sends what the window allows, as far as the socket takes it; after a socket error it sends
    // no more (the replies already on their way are still read).
    void sendSome(std::size_t allowedBytes);
    // Waits for the socket within the time-out since the last progress and takes what came;
    // false on time-out, error or close (error() says which).
    bool receiveSome(bool wantSend);
    End stop(End end, std::size_t index);
    // How far the requests may go out while next is the oldest unanswered read of the run.
    std::size_t windowEnd(std::size_t first, std::size_t next) const;
    void packAll(const std::vector<ZM_Read>& reads, std::size_t first, const std::string& user);

    std::string m_logFile;
    int m_socket;
    unsigned int m_timeoutMs;
    long long m_deadlineMs = 0;
    std::vector<unsigned char> m_out;
    std::size_t m_sent = 0;
    bool m_sendClosed = false;
    std::vector<unsigned char> m_in;
    std::size_t m_inStart = 0;
    std::size_t m_stoppedAt = 0;
    boost::system::error_code m_error;
    std::string m_refusal;
    std::vector<unsigned char> m_unparsed;
};

} // namespace zm_r5_client
