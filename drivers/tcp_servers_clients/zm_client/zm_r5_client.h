#pragma once

// The R5 client: one TCP connection to one server station, re-established by itself every
// try-connect interval, each attempt given the try-connect timeout. read and write are one
// exchange each (zm_r5_client_request.h) under the client's lock.
//
// Threads: the host's worker thread (Create, read, write, Start, Stop); the connection thread,
// which runs the main event loop with the connect, connect-time-out and reconnect handling; the
// keep-alive thread, which runs the alive timer and checks an idle connection 2 s after it was
// made. The socket belongs to the connection thread while the client is not connected and to the
// exchanges (under the lock) while it is: only an exchange or the check ends a connection (they
// then hand the socket back to the connection thread, which closes it and tries again at once).
// After an exchange ran out of time the connection thread keeps each new connection until the
// server has answered a read of the first data unit on it, waiting the answer time-out itself:
// a stopped station whose system still takes connections makes the reads and writes of the
// host's cycle fail at once, instead of each waiting its time-out again.
//
// A reply is taken only when it belongs to its request (form and id); anything else drops the
// connection so the next exchange starts in step. A write goes with the I/O code kIoWriteOutcome
// (zm_r5_wire.h), so that a server that tells answers with what it knows of a stored value (in
// effect, or waiting for its device) rather than "written"; one that does not answers "Запись
// успешна", which says only that it stored the value. write is true for a stored value;
// writeAnswer tells these apart, and a refusal from no answer: "Ошибка записи", after which the
// server drops the connection, or, from a server that tells, kWriteRefused on a connection that
// stays, so that a refused write costs no connecting again.
// writeOutcome asks what became of a stored write (a read request with the I/O code
// kIoWriteOutcome, zm_r5_wire.h); a server that does not tell answers it as a read, and that is
// taken as not told (after its refusal the client connects again, as after any).
//
// readMany keeps several reads in flight (zm_r5_client_pipeline.h) once the server has shown on
// the connection that it takes requests one after the other; against a server that answers each
// receive as one request it answers false for the rest of the run, and the host reads one by one.
// A refusal in the middle of a list is told like a refused read; the reads behind it go out again
// on the next connection, so each read of the list is answered at most once.
//
// A refused read or write is an answer: the server closes the connection after it, but its
// station is there. The client connects again at once, get_failure keeps answering connected
// until that attempt has ended, and the next exchange waits for it (at most the connect
// timeout), so a refused value neither passes for a lost station nor fails the reads after it.

#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_request.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

#include <boost/asio.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zm_r5_client {

class Client : public IZMClient
{
public:
    explicit Client(const std::string& projectDir);
    ~Client() override;

    void Destroy() override;
    bool Create(std::string params) override;
    bool read(std::string name, ZM_IO io, double& value, unsigned short format, short,
              std::string user) override;
    bool write(std::string name, ZM_IO io, double value, unsigned short format, short,
               std::string user, const QString& text1, const QString& text2, bool flag) override;
    bool readMany(std::vector<ZM_Read>& reads, std::string user) override;
    WriteAnswer writeAnswer(std::string name, ZM_IO io, double value, unsigned short format, short,
                            std::string user, const QString& text1, const QString& text2,
                            bool flag) override;
    WriteOutcome writeOutcome(ZM_IO io, std::string user, std::string& why) override;
    bool Start() override;
    bool Stop() override;
    bool get_failure() override;

    static bool isValidComPortName(const QString& text);
    std::string getLogFile() const { return m_logFile; }

    // The alive timer's period.
    static constexpr int kAliveMs = 2000;
    // The highest variable id the client takes in its "DataUnits".
    static constexpr long long kMaxUnitId = 65535;

private:
    using Timer = boost::asio::steady_timer;
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    bool _isConnected() const;
    // Under the lock: the keep-alive and connection threads started and the first attempt to
    // connect asked for; false when the system made a thread not.
    bool startThreads();
    // Connection thread.
    void _connect();
    void _handleConnect(const boost::system::error_code& error, unsigned attempt);
    void _handleConnectTimeoutTimer(const boost::system::error_code& error, unsigned attempt);
    void _handleReconnectTimeoutTimer(const boost::system::error_code& error);
    void _closeSocket();
    void _startReconnectTimer();
    // After an exchange ran out of time: one read of the first data unit on the connection just
    // made, waited for here with the answer time-out. True when a value came back on it, and the
    // connection is the exchanges'; otherwise the socket is closed and the next attempt arranged
    // (after the interval when nothing came, at once when the server answered otherwise).
    bool _answersAgain();
    // Keep-alive thread.
    void _startAliveTimer();
    void _handleAliveTimeoutTimer(const boost::system::error_code& error);
    bool _checkAlive();
    // Any thread; the alive check runs only until the first read or write.
    void _stopAliveTimer();
    // Under the lock, after an exchange ended the connection: report it and hand the socket
    // back to the connection thread for a new attempt at once.
    void _loseConnection(const boost::system::error_code& error);
    // Under the lock, after the server refused a request (it then closes the connection): the
    // same, with the station still counted as reachable until the new attempt has ended.
    void _rejoinAfterRefusal();
    // Under the lock: whether the client is connected, after waiting (at most the connect
    // timeout) for a connection being made again after a refusal.
    bool _waitForConnection();
    // Under the lock: readMany's list from next on, over as many connections as refusals take.
    bool _readList(std::vector<ZM_Read>& reads, std::size_t next, const std::string& user);
    // Under the lock: one request for a read reply (a value, or a text) about id, sent and its
    // answer left in m_answer and the exchange's failure in error.
    SyncRequest::Outcome _askOne(std::int64_t id, std::int32_t ioCode, unsigned short format,
                                 const std::string& user, boost::system::error_code& error);
    // Under the lock: the outcome a write-outcome text reply tells.
    WriteOutcome _outcomeOf(const std::string& text, std::string& why);
    void _setConnectedNow(bool connected, const boost::system::error_code& error = {});
    void _handleError(const boost::system::error_code& error);

    boost::asio::io_context m_io;
    boost::asio::io_context m_aliveIo;
    std::unique_ptr<WorkGuard> m_work;
    std::unique_ptr<WorkGuard> m_aliveWork;
    std::unique_ptr<std::thread> m_thread;
    std::unique_ptr<std::thread> m_aliveThread;
    Timer m_reconnectTimer;
    Timer m_connectTimer;
    Timer m_aliveTimer;
    boost::asio::ip::tcp::socket m_socket;
    std::mutex m_mutex;
    // Request and answer of the exchange under way (under the lock).
    std::vector<unsigned char> m_request;
    std::vector<unsigned char> m_answer;

    std::string m_address;
    boost::asio::ip::tcp::endpoint m_endpoint;
    bool m_endpointValid = false;
    unsigned short m_port = 0;
    std::string m_bindingAddress;
    unsigned short m_bindingPort = 0;
    unsigned int m_reconnectIntervalMs = 1000;
    unsigned int m_connectTimeoutMs = 5000;
    unsigned int m_answerTimeoutMs = 1000;

    // The length of the address text in the server's value replies on this connection; learnt
    // by the connection's first list, unknown (npos) after every connect.
    std::size_t m_addressLength = std::string::npos;
    // Whether the server takes several requests at once, as its first list showed in this run.
    enum class ServerTakes
    {
        Unknown,
        Several,
        One
    };
    ServerTakes m_serverTakes = ServerTakes::Unknown;

    std::atomic<bool> m_connected{false};
    // Set from a refusal until the connection attempt after it has ended.
    std::atomic<bool> m_rejoining{false};
    // Set when an exchange ran out of time, until a connection made on the connection thread
    // has been answered (_answersAgain): meanwhile reads and writes find the client not connected
    // at once, so a stopped server that still takes connections holds no cycle for its time-out.
    std::atomic<bool> m_unanswered{false};
    // The id and format the connection thread reads to see that the server answers: the first
    // data unit's (id 0 when there is none).
    long m_probeId = -1;
    unsigned short m_probeFormat = 0;
    std::mutex m_reportMutex;
    int m_reportState = 0;
    // The connected-now mark as last reported in the log.
    bool m_reportedConnected = false;
    int m_attemptLogState = 0;
    unsigned m_attempt = 0;
    std::atomic<bool> m_aliveArmed{false};
    // Counts Stop calls: handlers queued before a Stop do nothing after the next Start.
    std::atomic<unsigned> m_run{0};
    // Readable from the beginning of a Stop until its end (an eventfd; -1 when the system gave
    // none): the connection thread's check of a silent server ends at once instead of waiting
    // out its answer time-out.
    int m_stopSignal = -1;

    std::string m_logFolder;
    std::string m_logFile;
};

} // namespace zm_r5_client
