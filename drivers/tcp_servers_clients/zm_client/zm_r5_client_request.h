#pragma once

// One R5 exchange on the client's connected socket, run to its end in the calling thread: send
// the request, then receive until the reply the request expects is whole, all within the
// timeout. The caller holds the client's lock for the object's whole life, so no other thread
// touches the socket meanwhile.
//
// Replies carry no length, so the request knows what it waits for: a read is answered by a value
// reply (0x01, the requested id, the value, the address text) or a text reply (the requested id,
// a message, a zero byte); a write by a text reply. Bytes that belong to neither form, or to
// another id, end the exchange as a mismatch, and the caller then drops the connection to get
// back in step. So a late rest of an earlier reply (it can only be address digits) is never
// taken for this one's reply: it fails the form check at the first byte.
//
// The socket is used through its descriptor with non-blocking calls and poll(), so the client's
// connection thread keeps its own event loop while an exchange runs.

#include <boost/system/error_code.hpp>

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zm_r5_client {

// The monotonic clock in milliseconds that the requests' and the lists' deadlines are counted on.
inline long long SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How often a wait for a peer looks whether its host stops.
constexpr int kStopLookMs = 50;

// poll() on items for at most waitMs, looking every kStopLookMs whether the calling thread was
// asked for an interruption (QThread::requestInterruption: the runtime stops, and its worker
// thread's exchange should not wait out a silent peer's answer time-out). poll()'s result; 0 when
// the time ran out or, with stopping set, when the host stops.
int PollUnlessStopping(pollfd* items, nfds_t count, long long waitMs, bool& stopping);

class SyncRequest
{
public:
    enum class Expect
    {
        ReadReply,  // value reply or text reply of the request's id
        WriteReply, // text reply of the request's id
        Nothing     // keep-alive check: only whether the peer is still there
    };
    enum class Outcome
    {
        Failed,     // no reply: time-out, socket error or closed peer (see error())
        Mismatch,   // bytes that are no reply to this request
        ValueReply, // a value reply of the request's id
        TextReply   // a text reply of the request's id (ReadReply and WriteReply)
    };

    // stop, when not -1, is a descriptor that turns readable when the client stops: the exchange
    // then ends at once, failed with boost::asio::error::interrupted, instead of waiting out its
    // time-out for a peer that never answers.
    SyncRequest(const std::string& logFile, int socket, const std::vector<unsigned char>& request,
                std::vector<unsigned char>& answer, unsigned int timeoutMs, Expect expect, long id,
                int stop = -1);

    Outcome execute();
    const boost::system::error_code& error() const { return m_error; }
    // Bytes of the reply at the start of the answer (which is 1024 bytes, the rest zero).
    std::size_t received() const { return m_received; }
    std::string getLogFile() const { return m_logFile; }

private:
    // The keep-alive check: throws away what waits on the socket; false when the peer has gone.
    bool drainStale();
    bool sendAll(long long deadlineMs);
    Outcome receiveReply(long long deadlineMs);
    // Whether the bytes so far make a whole reply, need more, or are no reply to this request.
    enum class Completion
    {
        NeedMore,
        Value,
        Text,
        Mismatch
    };
    Completion completion() const;
    // Waits for the socket; false on time-out (logged), the stop or a poll error.
    bool waitFor(short events, long long deadlineMs);

    std::string m_logFile;
    int m_socket;
    const std::vector<unsigned char>& m_request;
    std::vector<unsigned char>& m_answer;
    unsigned int m_timeoutMs;
    Expect m_expect;
    long m_id;
    int m_stop;
    std::size_t m_received = 0;
    boost::system::error_code m_error;
};

} // namespace zm_r5_client
