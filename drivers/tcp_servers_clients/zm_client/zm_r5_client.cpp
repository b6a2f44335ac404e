#include "drivers/tcp_servers_clients/zm_client/zm_r5_client.h"

#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_frames.h"
#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_pipeline.h"
#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_request.h"
#include "drivers/tcp_servers_clients/zm_r5_config.h"
#include "drivers/tcp_servers_clients/zm_r5_io_thread.h"
#include "drivers/tcp_servers_clients/zm_r5_wire.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_common/process/zm_file_logger.h"

#include <boost/algorithm/string.hpp>
#include <boost/bind/bind.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using zm_file_logger::Log;

namespace zm_r5_client {

// The host asks for the number with the code the server knows it by.
static_assert(kReadNumber == zm_r5_wire::kIoReadNumber);

namespace {

using zm_r5_config::decimalAttribute;
using zm_r5_config::integerAttribute;

// The highest port number.
constexpr long long kHighestPort = 65535;

// client_port and bind_port: absent or unreadable gives 0, a negative number keeps the old one.
// One beyond the highest port is refused (false): taken, it wrapped into another port (70000
// connected to 4464).
bool readPort(const boost::property_tree::ptree& node, const std::string& name,
              unsigned short& port)
{
    const auto value = integerAttribute(node, name);
    if (!value)
        port = 0;
    else if (*value > kHighestPort)
        return false;
    else if (*value >= 0)
        port = static_cast<unsigned short>(*value);
    return true;
}

// The most seconds a timer of the client waits: their milliseconds fit the timers' counts.
constexpr long long kLongestSeconds = 2147483; // some 24 days

// Seconds as milliseconds, required, from 0 to kLongestSeconds: a larger number (1e300, an
// infinity) or none (NaN) would become another count of milliseconds on the way.
std::optional<unsigned int> milliseconds(std::optional<double> seconds)
{
    if (!seconds || !(*seconds >= 0 && *seconds <= double(kLongestSeconds)))
        return std::nullopt;
    return static_cast<unsigned int>(*seconds * 1000);
}

// try_connect_interval and try_connect_timeout are whole seconds, wait_answer_timeout may hold
// a fraction; a refused one is named in the log, since the client then never connects.
bool readSeconds(const boost::property_tree::ptree& node, const std::string& name,
                 unsigned int& into, const std::string& logFile)
{
    const bool whole = name != "wait_answer_timeout";
    std::optional<double> seconds;
    if (whole) {
        if (const auto value = integerAttribute(node, name))
            seconds = double(*value);
    } else {
        seconds = decimalAttribute(node, name);
    }
    const std::optional<unsigned int> ms = milliseconds(seconds);
    if (!ms) {
        Log(zm_file_logger::ERROR, logFile)
            << "Error: " << name << "=\"" << node.get<std::string>("<xmlattr>." + name, "")
            << "\" is no " << (whole ? "whole " : "") << "number of seconds from 0 to "
            << kLongestSeconds << "; the client is not created.";
        return false;
    }
    into = *ms;
    return true;
}

} // namespace

Client::Client(const std::string& projectDir)
    : m_reconnectTimer(m_io), m_connectTimer(m_io), m_aliveTimer(m_aliveIo), m_socket(m_io)
{
    m_io.stop();
    m_stopSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_logFolder = zm_r5_config::makeLogFolder(projectDir, "CLIENT_TCP");
    if (!m_logFolder.empty())
        m_logFile = m_logFolder + "libzm_r5_clnt_so.log";
}

Client::~Client()
{
    Stop();
    if (m_stopSignal >= 0)
        ::close(m_stopSignal);
}

void Client::Destroy()
{
    Stop();
    Log(zm_file_logger::INFO, m_logFile) << "Destroyed.";
    delete this;
}

bool Client::isValidComPortName(const QString& text)
{
    return Zm::ReadDottedDecimalAddress(text).has_value();
}

bool Client::Create(std::string params)
{
    if (m_thread) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "Error: Client must be create before network service started!";
        return false;
    }
    std::string parseError;
    const auto node = zm_r5_config::readParameters(params, parseError);
    if (!parseError.empty())
        Log(zm_file_logger::ERROR, m_logFile) << "Error: parameters are no XML: " << parseError;
    if (!node)
        return false;

    // The station's address as the development environment showed it: 010 is ten, not eight.
    const std::string address = node->get<std::string>("<xmlattr>.client_ip", "");
    const std::optional<quint32> station =
        Zm::ReadDottedDecimalAddress(QString::fromStdString(address));
    if (!station)
        return false;
    m_address = address;
    m_endpoint.address(boost::asio::ip::address_v4(*station));
    m_endpointValid = true;

    const std::string binding = node->get<std::string>("<xmlattr>.binding_ip", "");
    if (isValidComPortName(QString::fromStdString(binding)))
        m_bindingAddress = binding;
    std::string refusedPort;
    for (const auto& [name, port] :
         {std::pair<std::string, unsigned short*>{"client_port", &m_port},
          {"bind_port", &m_bindingPort}})
        if (!readPort(*node, name, *port) && refusedPort.empty())
            refusedPort = name;
    m_endpoint.port(m_port);

    // The log of this connection from here on, so that a refused setting is told in it.
    if (!m_logFolder.empty()) {
        std::string suffix = "_" + m_address + "_" + std::to_string(m_port);
        boost::algorithm::replace_all(suffix, ".", "_");
        m_logFile = m_logFolder + "libzm_r5_clnt_so" + suffix + ".log";
    }
    if (!refusedPort.empty()) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "Error: " << refusedPort << "=\""
            << node->get<std::string>("<xmlattr>." + refusedPort, "")
            << "\" is no port number from 0 to " << kHighestPort << "; the client is not created.";
        return false;
    }
    if (!readSeconds(*node, "try_connect_interval", m_reconnectIntervalMs, m_logFile) ||
        !readSeconds(*node, "try_connect_timeout", m_connectTimeoutMs, m_logFile) ||
        !readSeconds(*node, "wait_answer_timeout", m_answerTimeoutMs, m_logFile))
        return false;
    m_probeId = -1;
    if (const auto units = node->get_child_optional("DataUnits")) {
        for (const auto& unit : *units) {
            if (unit.first == "<xmlattr>")
                continue;
            const auto id = integerAttribute(unit.second, "ID");
            if (!id || *id < 0 || *id > kMaxUnitId) {
                Log(zm_file_logger::ERROR, m_logFile)
                    << "Error: dataUnit ID=" << unit.second.get<std::string>("<xmlattr>.ID", "")
                    << " is no number from 0 to " << kMaxUnitId << "; the client is not created.";
                return false;
            }
            if (m_probeId < 0) {
                m_probeId = static_cast<long>(*id);
                const auto format = integerAttribute(unit.second, "Format");
                m_probeFormat = format && *format >= 0 && *format <= 0xffff
                                    ? static_cast<unsigned short>(*format)
                                    : 0;
            }
        }
    }

    Log(zm_file_logger::INFO, m_logFile)
        << "Created with params:\n"
        << "\t\t\t\t\tRemote IP: " << m_address << "\n"
        << "\t\t\t\t\tRemote port: " << m_port << "\n"
        << "\t\t\t\t\tBinding IP: " << m_bindingAddress << "\n"
        << "\t\t\t\t\tBinding port: " << m_bindingPort << "\n"
        << "\t\t\t\t\tTry connect interval: " << m_reconnectIntervalMs << " ms. \n"
        << "\t\t\t\t\tTry connect timeout: " << m_connectTimeoutMs << " ms. \n"
        << "\t\t\t\t\tWait answer timeout: " << m_answerTimeoutMs << " ms.";
    return true;
}

bool Client::Start()
{
    Stop();
    if (!startThreads()) {
        // Without its threads nothing is read: the client stays stopped, its host tells why.
        Stop();
        return false;
    }
    if (!m_endpointValid)
        return true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_connectTimeoutMs + 100);
    // A host that stops while the first connection is being made ends the wait (its worker
    // thread asked for an interruption): the connection goes on being tried until Stop.
    QThread* host = QThread::currentThread();
    while (!m_connected && std::chrono::steady_clock::now() <= deadline &&
           !(host && host->isInterruptionRequested()))
        std::this_thread::sleep_for(std::chrono::milliseconds(m_connected ? 0 : 10));
    return true;
}

bool Client::startThreads()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attemptLogState = 0;
    m_serverTakes = ServerTakes::Unknown;
    std::string refused;
    m_aliveIo.restart();
    m_aliveWork = std::make_unique<WorkGuard>(m_aliveIo.get_executor());
    if (!zm_r5_thread::Start(m_aliveThread, m_aliveIo, m_logFile, "client keep-alive", refused))
        return false;
    m_io.restart();
    m_work = std::make_unique<WorkGuard>(m_io.get_executor());
    if (!zm_r5_thread::Start(m_thread, m_io, m_logFile, "client connection", refused))
        return false;
    if (m_endpointValid)
        boost::asio::post(m_io, [this] { _connect(); });
    else
        Log(zm_file_logger::ERROR, m_logFile) << "Error: no server address, nothing to connect.";
    return true;
}

bool Client::Stop()
{
    ++m_run;
    const std::uint64_t one = 1;
    if (m_stopSignal >= 0 && ::write(m_stopSignal, &one, sizeof one) < 0)
        Log(zm_file_logger::WARNING, m_logFile)
            << "Warning: the stop could not be signalled; a check under way ends at its time-out.";
    // The alive check takes the lock: its thread ends before the lock is taken here.
    if (m_aliveThread) {
        m_aliveWork.reset();
        m_aliveIo.stop();
        m_aliveThread->join();
        m_aliveThread.reset();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = false;
    m_rejoining = false;
    m_unanswered = false;
    m_aliveArmed = false;
    if (m_thread) {
        boost::asio::post(m_io, [this] {
            boost::system::error_code ignored;
            m_connectTimer.cancel();
            m_reconnectTimer.cancel();
            m_socket.cancel(ignored);
        });
        m_work.reset();
        m_io.stop();
        m_thread->join();
        m_thread.reset();
    }
    boost::system::error_code ignored;
    m_connectTimer.cancel();
    m_reconnectTimer.cancel();
    m_aliveTimer.cancel();
    if (m_socket.is_open())
        m_socket.close(ignored);
    // The threads have ended: the next Start's checks wait again.
    std::uint64_t signalled = 0;
    if (m_stopSignal >= 0 && ::read(m_stopSignal, &signalled, sizeof signalled) < 0 &&
        errno != EAGAIN)
        Log(zm_file_logger::WARNING, m_logFile) << "Warning: the stop signal was not taken back.";
    return true;
}

bool Client::get_failure()
{
    // The server that just refused a request is there: its station counts as reachable while
    // the client connects again.
    return m_connected || m_rejoining;
}

bool Client::_isConnected() const
{
    // The mark first: while it is set the connection thread leaves the socket alone.
    return m_thread && m_connected && m_socket.is_open();
}

// --- Connection thread

void Client::_connect()
{
    if (m_attemptLogState == 0) {
        Log(zm_file_logger::INFO, m_logFile)
            << "Try connect to " << m_address << " to port " << m_port << "...";
        m_attemptLogState = 1;
    } else if (m_attemptLogState == 1) {
        Log(zm_file_logger::INFO, m_logFile)
            << "Not connected. Will try connect to " << m_address << " to port " << m_port
            << " every " << m_reconnectIntervalMs << " ms.";
        m_attemptLogState = 2;
    }
    boost::system::error_code error;
    if (!m_socket.is_open())
        m_socket.open(boost::asio::ip::tcp::v4(), error);
    const unsigned attempt = ++m_attempt;
    m_socket.async_connect(m_endpoint, boost::bind(&Client::_handleConnect, this,
                                                   boost::asio::placeholders::error, attempt));
    m_connectTimer.expires_after(std::chrono::milliseconds(m_connectTimeoutMs));
    m_connectTimer.async_wait(boost::bind(&Client::_handleConnectTimeoutTimer, this,
                                          boost::asio::placeholders::error, attempt));
}

void Client::_handleConnect(const boost::system::error_code& error, unsigned attempt)
{
    if (error == boost::asio::error::operation_aborted || attempt != m_attempt)
        return;
    m_connectTimer.cancel();
    if (!error && m_unanswered && !_answersAgain())
        return;
    if (!error) {
        boost::system::error_code ignored;
        // Requests are small and answered one by one: send each at once.
        m_socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        m_socket.set_option(boost::asio::socket_base::keep_alive(true), ignored);
        // Exchanges wait for a reply inside a blocking receive bounded by the answer time-out, or
        // by the look at a stop of the host when that comes sooner (the rest is polled for).
        const int fd = m_socket.native_handle();
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const unsigned receiveMs = std::min<unsigned>(m_answerTimeoutMs, kStopLookMs);
        timeval limit{static_cast<time_t>(receiveMs / 1000),
                      static_cast<suseconds_t>(receiveMs % 1000 * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        m_attemptLogState = 0;
        m_addressLength = std::string::npos;
        _setConnectedNow(true);
        // From here the socket belongs to the exchanges.
        m_connected = true;
        m_rejoining = false;
        _startAliveTimer();
        return;
    }
    m_rejoining = false;
    _setConnectedNow(false, error);
    _closeSocket();
    _startReconnectTimer();
}

bool Client::_answersAgain()
{
    std::vector<unsigned char> request;
    std::vector<unsigned char> answer;
    const long id = m_probeId < 0 ? 0 : m_probeId;
    utils::pack(id, 0, m_probeFormat, request, 0, std::string());
    SyncRequest probe(m_logFile, m_socket.native_handle(), request, answer, m_answerTimeoutMs,
                      SyncRequest::Expect::ReadReply, id, m_stopSignal);
    const SyncRequest::Outcome outcome = probe.execute();
    if (outcome == SyncRequest::Outcome::ValueReply) {
        m_unanswered = false;
        return true;
    }
    m_rejoining = false;
    _closeSocket();
    // Stopping: no further attempt.
    if (probe.error() == boost::asio::error::interrupted)
        return false;
    if (outcome == SyncRequest::Outcome::Failed &&
        probe.error() == boost::asio::error::operation_aborted) {
        // Still no answer (a stopped process whose system takes connections): the next attempt
        // after the interval, with no exchange of the cycle held meanwhile.
        _startReconnectTimer();
        return false;
    }
    // A refusal (after which the server closes), bytes out of step or a connection it ended:
    // the server is there, and the next connection, made at once, is the exchanges' again.
    m_unanswered = false;
    _connect();
    return false;
}

void Client::_handleConnectTimeoutTimer(const boost::system::error_code& error, unsigned attempt)
{
    if (error == boost::asio::error::operation_aborted || attempt != m_attempt || m_connected)
        return;
    if (error) {
        _handleError(error);
        return;
    }
    // The pending connect then completes as aborted; the reconnect timer makes the next attempt.
    m_rejoining = false;
    ++m_attempt;
    _startReconnectTimer();
    boost::system::error_code ignored;
    m_socket.cancel(ignored);
}

void Client::_startReconnectTimer()
{
    m_reconnectTimer.expires_after(std::chrono::milliseconds(m_reconnectIntervalMs));
    const unsigned run = m_run;
    m_reconnectTimer.async_wait([this, run](const boost::system::error_code& error) {
        if (run == m_run)
            _handleReconnectTimeoutTimer(error);
    });
}

void Client::_handleReconnectTimeoutTimer(const boost::system::error_code& error)
{
    if (error == boost::asio::error::operation_aborted || m_connected)
        return;
    if (error) {
        _handleError(error);
        return;
    }
    _setConnectedNow(false);
    _closeSocket();
    _connect();
}

void Client::_closeSocket()
{
    boost::system::error_code ignored;
    boost::system::error_code result;
    m_socket.cancel(ignored);
    m_socket.close(result);
    _setConnectedNow(false, result);
}

// --- Keep-alive thread

void Client::_startAliveTimer()
{
    m_aliveArmed = true;
    const unsigned run = m_run;
    boost::asio::post(m_aliveIo, [this, run] {
        if (!m_aliveArmed || run != m_run)
            return;
        m_aliveTimer.expires_after(std::chrono::milliseconds(kAliveMs));
        m_aliveTimer.async_wait(
            boost::bind(&Client::_handleAliveTimeoutTimer, this, boost::asio::placeholders::error));
    });
}

void Client::_stopAliveTimer()
{
    if (m_aliveArmed.exchange(false))
        boost::asio::post(m_aliveIo, [this] { m_aliveTimer.cancel(); });
}

void Client::_handleAliveTimeoutTimer(const boost::system::error_code& error)
{
    if (error == boost::asio::error::operation_aborted || !m_aliveArmed)
        return;
    if (error) {
        _handleError(error);
        return;
    }
    if (_checkAlive() && m_aliveArmed) {
        m_aliveTimer.expires_after(std::chrono::milliseconds(kAliveMs));
        m_aliveTimer.async_wait(
            boost::bind(&Client::_handleAliveTimeoutTimer, this, boost::asio::placeholders::error));
    }
}

bool Client::_checkAlive()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!_isConnected())
        return false;
    try {
        // Nothing goes on the wire (the protocol has no probe frame): the check only finds a
        // connection the server has closed or reset. TCP keep-alive finds a vanished host.
        const std::vector<unsigned char> request;
        std::vector<unsigned char> answer;
        SyncRequest probe(m_logFile, m_socket.native_handle(), request, answer, 100,
                          SyncRequest::Expect::Nothing, 0);
        if (probe.execute() != SyncRequest::Outcome::Failed)
            return true;
        Log(zm_file_logger::ERROR, m_logFile) << "Error " << probe.error().message() << ". Send: ("
                                              << utils::toHex(request, ~0ul) << ").";
        _loseConnection(probe.error());
    } catch (const std::exception& exception) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "catch exception: _checkAlive: " << exception.what() << " (" << __FILE__ << ":"
            << __LINE__;
    }
    return false;
}

// --- Exchanges

void Client::_loseConnection(const boost::system::error_code& error)
{
    m_aliveArmed = false;
    m_connected = false;
    // An exchange that ran out of time (rather than one the peer ended) leaves the server to
    // answer the connection thread before the cycle waits for it again.
    if (error == boost::asio::error::operation_aborted)
        m_unanswered = true;
    _setConnectedNow(false, error);
    // A hand-over still queued when the client stops must not run after the next Start.
    const unsigned run = m_run;
    boost::asio::post(m_io, [this, run] {
        if (run != m_run)
            return;
        _closeSocket();
        _connect();
    });
}

void Client::_rejoinAfterRefusal()
{
    m_rejoining = true;
    _loseConnection({});
}

bool Client::_waitForConnection()
{
    if (_isConnected())
        return true;
    // Only a connection being made again after a refusal is waited for; a lost one is not.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_connectTimeoutMs);
    while (m_rejoining && !_isConnected() && std::chrono::steady_clock::now() <= deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return _isConnected();
}

SyncRequest::Outcome Client::_askOne(std::int64_t id, std::int32_t ioCode, unsigned short format,
                                     const std::string& user, boost::system::error_code& error)
{
    // The buffers are the client's, so a request allocates nothing once they have grown.
    m_request.clear();
    utils::pack(static_cast<long>(id), ioCode, format, m_request, 0, user);
    SyncRequest exchange(m_logFile, m_socket.native_handle(), m_request, m_answer,
                         m_answerTimeoutMs, SyncRequest::Expect::ReadReply, static_cast<long>(id));
    const SyncRequest::Outcome outcome = exchange.execute();
    m_answer.resize(exchange.received());
    error = exchange.error();
    return outcome;
}

bool Client::read(std::string, ZM_IO io, double& value, unsigned short format, short,
                  std::string user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!_waitForConnection())
        return false;
    _stopAliveTimer();
    try {
        boost::system::error_code failure;
        const SyncRequest::Outcome outcome = _askOne(io.id, io.ioCode, format, user, failure);
        std::vector<unsigned char>& answer = m_answer;
        long id = 0;
        std::string text;
        switch (outcome) {
        case SyncRequest::Outcome::ValueReply: {
            double received = 0.0;
            utils::unpackReadSuccessResponse(answer, id, received, text);
            Log(zm_file_logger::INFO, m_logFile) << "Received read success response: ID=" << id
                                                 << ", Value=" << received << ", RemoteIP=" << text;
            value = received;
            return true;
        }
        case SyncRequest::Outcome::TextReply:
            utils::unpackErrorResponse(answer, id, text);
            Log(zm_file_logger::ERROR, m_logFile)
                << "Received read error response: ID=" << id << ", Error=" << text;
            // The server drops the connection after a refused read: connect again at once.
            _rejoinAfterRefusal();
            return false;
        case SyncRequest::Outcome::Mismatch:
            Log(zm_file_logger::ERROR, m_logFile)
                << "Failed to parse read response. Received data: " << utils::toHex(answer, ~0ul);
            _loseConnection({});
            return false;
        case SyncRequest::Outcome::Failed:
            Log(zm_file_logger::ERROR, m_logFile) << "Error " << failure.message() << ". Send: ("
                                                  << utils::toHex(m_request, ~0ul) << ").";
            _loseConnection(failure);
            return false;
        }
    } catch (const std::exception& exception) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "catch exception: read: " << exception.what() << " (" << __FILE__ << ":" << __LINE__;
    }
    return false;
}

bool Client::readMany(std::vector<ZM_Read>& reads, std::string user)
{
    for (ZM_Read& read : reads)
        read.answer = ZM_Read::Answer::None;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_serverTakes == ServerTakes::One || !_waitForConnection())
        return false;
    _stopAliveTimer();
    try {
        return _readList(reads, 0, user);
    } catch (const std::exception& exception) {
        Log(zm_file_logger::ERROR, m_logFile) << "catch exception: readMany: " << exception.what()
                                              << " (" << __FILE__ << ":" << __LINE__;
        // Requests may be unanswered on the connection: the next exchange starts on a new one.
        if (_isConnected())
            _loseConnection({});
    }
    return true;
}

bool Client::_readList(std::vector<ZM_Read>& reads, std::size_t next, const std::string& user)
{
    using End = PipelinedReads::End;
    while (next < reads.size()) {
        PipelinedReads exchange(m_logFile, m_socket.native_handle(), m_answerTimeoutMs);
        const bool learning = m_addressLength == std::string::npos;
        End end = learning ? exchange.learn(reads, next, user, m_addressLength)
                           : exchange.run(reads, next, user, m_addressLength);
        if (end == End::Done) {
            if (learning)
                m_serverTakes = ServerTakes::Several;
            next = learning ? next + 1 : reads.size();
            continue;
        }
        if (end == End::NoSecondReply && m_serverTakes == ServerTakes::Unknown) {
            // The connection may be out of step if the second reply is only late: a new one.
            Log(zm_file_logger::INFO, m_logFile)
                << "The server answers one request at a time: variables are read one by one.";
            m_serverTakes = ServerTakes::One;
            _rejoinAfterRefusal();
            for (ZM_Read& read : reads)
                read.answer = ZM_Read::Answer::None;
            return false;
        }
        const std::size_t at = exchange.stoppedAt();
        if (end == End::Refused) {
            Log(zm_file_logger::ERROR, m_logFile)
                << "Received read error response: ID=" << reads[at].io.id
                << ", Error=" << exchange.refusal();
            // The server drops the connection after a refusal; what was sent behind the refused
            // read is asked again on the next one.
            _rejoinAfterRefusal();
            next = at + 1;
            if (next < reads.size() && !_waitForConnection())
                return true;
            continue;
        }
        if (end == End::Mismatch) {
            Log(zm_file_logger::ERROR, m_logFile)
                << "Failed to parse read response. Received data: "
                << utils::toHex(exchange.unparsed(), ~0ul);
            _loseConnection({});
            return true;
        }
        Log(zm_file_logger::ERROR, m_logFile)
            << "Error " << exchange.error().message() << ". Send: ("
            << utils::toHex(exchange.requestOf(reads, at, user), ~0ul) << ").";
        _loseConnection(exchange.error());
        return true;
    }
    return true;
}

bool Client::write(std::string name, ZM_IO io, double value, unsigned short format, short flag,
                   std::string user, const QString& text1, const QString& text2, bool logged)
{
    const WriteAnswer answer = writeAnswer(std::move(name), io, value, format, flag,
                                           std::move(user), text1, text2, logged);
    return answer != WriteAnswer::None && answer != WriteAnswer::Refused;
}

WriteAnswer Client::writeAnswer(std::string, ZM_IO io, double value, unsigned short format, short,
                                std::string user, const QString& text1, const QString& text2,
                                bool flag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!_waitForConnection())
        return WriteAnswer::None;
    _stopAliveTimer();
    try {
        std::vector<unsigned char>& request = m_request;
        std::vector<unsigned char>& answer = m_answer;
        // Asks to hear whether a stored value is in effect; a server that does not tell takes
        // the code for what the host carries (and answers "written" once it stored it).
        const std::int32_t ioCode = io.ioCode == 0 ? zm_r5_wire::kIoWriteOutcome : io.ioCode;
        utils::pack(static_cast<long>(io.id), ioCode, format, request, value, 0, user, text1, text2,
                    flag);
        SyncRequest exchange(m_logFile, m_socket.native_handle(), request, answer,
                             m_answerTimeoutMs, SyncRequest::Expect::WriteReply,
                             static_cast<long>(io.id));
        const SyncRequest::Outcome outcome = exchange.execute();
        answer.resize(exchange.received());
        if (outcome == SyncRequest::Outcome::Failed) {
            _loseConnection(exchange.error());
            return WriteAnswer::None;
        }
        long id = 0;
        std::string text;
        if (outcome != SyncRequest::Outcome::TextReply ||
            !utils::unpackErrorResponse(answer, id, text)) {
            Log(zm_file_logger::ERROR, m_logFile)
                << "Failed to parse write response. Received data: " << utils::toHex(answer, ~0ul);
            _loseConnection({});
            return WriteAnswer::None;
        }
        Log(zm_file_logger::ERROR, m_logFile)
            << "Received write error response: ID=" << id << ", Error=" << text;
        if (text == zm_r5_wire::kWriteDone)
            return WriteAnswer::Written;
        if (text == zm_r5_wire::kWriteTaken)
            return WriteAnswer::Taken;
        if (text == zm_r5_wire::kOutcomePending)
            return WriteAnswer::Pending;
        // Refused on a connection that stays; a server that does not tell drops it after its
        // refusal, so connect again at once.
        if (text != zm_r5_wire::kWriteRefused)
            _rejoinAfterRefusal();
        return WriteAnswer::Refused;
    } catch (const std::exception&) {
        return WriteAnswer::None;
    }
}

WriteOutcome Client::writeOutcome(ZM_IO io, std::string user, std::string& why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!_waitForConnection())
        return WriteOutcome::NotTold;
    _stopAliveTimer();
    try {
        boost::system::error_code failure;
        const SyncRequest::Outcome outcome =
            _askOne(io.id, zm_r5_wire::kIoWriteOutcome, 0, user, failure);
        std::vector<unsigned char>& answer = m_answer;
        long id = 0;
        std::string text;
        switch (outcome) {
        case SyncRequest::Outcome::ValueReply:
            // A server that does not tell served the id's value.
            return WriteOutcome::NotTold;
        case SyncRequest::Outcome::TextReply:
            utils::unpackErrorResponse(answer, id, text);
            return _outcomeOf(text, why);
        case SyncRequest::Outcome::Mismatch:
            Log(zm_file_logger::ERROR, m_logFile)
                << "Failed to parse write outcome response. Received data: "
                << utils::toHex(answer, ~0ul);
            _loseConnection({});
            return WriteOutcome::NotTold;
        case SyncRequest::Outcome::Failed:
            _loseConnection(failure);
            return WriteOutcome::NotTold;
        }
    } catch (const std::exception& exception) {
        Log(zm_file_logger::ERROR, m_logFile)
            << "catch exception: writeOutcome: " << exception.what();
    }
    return WriteOutcome::NotTold;
}

WriteOutcome Client::_outcomeOf(const std::string& text, std::string& why)
{
    Log(zm_file_logger::INFO, m_logFile) << "Received write outcome response: " << text;
    if (text == zm_r5_wire::kOutcomePending)
        return WriteOutcome::Pending;
    if (text == zm_r5_wire::kWriteDone)
        return WriteOutcome::Taken;
    const std::string notTaken = zm_r5_wire::kOutcomeNotTaken;
    if (text.compare(0, notTaken.size(), notTaken) == 0) {
        why = text.substr(notTaken.size());
        return WriteOutcome::NotTaken;
    }
    // A server that does not tell refused the id as a read, and drops the connection after it.
    _rejoinAfterRefusal();
    return WriteOutcome::NotTold;
}

// --- Reports

void Client::_setConnectedNow(bool connected, const boost::system::error_code& error)
{
    std::lock_guard<std::mutex> lock(m_reportMutex);
    if (m_reportState == 0) {
        m_reportState = 1;
        m_reportedConnected = connected;
        if (connected) {
            Log(zm_file_logger::INFO, m_logFile)
                << "Client is connected to " << m_address << " to port " << m_port << ".";
        } else {
            Log(zm_file_logger::INFO, m_logFile)
                << "Client is not connected to " << m_address << " to port " << m_port << ".";
            _handleError(error);
        }
        return;
    }
    if (connected == m_reportedConnected)
        return;
    m_reportedConnected = connected;
    if (connected) {
        Log(zm_file_logger::INFO, m_logFile)
            << "Client is connected to " << m_address << " to port " << m_port << ".";
    } else {
        Log(zm_file_logger::INFO, m_logFile)
            << "Client lost connection to " << m_address << " to port " << m_port << ".";
        _handleError(error);
    }
}

void Client::_handleError(const boost::system::error_code& error)
{
    if (error)
        Log(zm_file_logger::ERROR, m_logFile)
            << "Network error occured with message: " << error.message();
}

} // namespace zm_r5_client

extern "C" ZM_PLUGIN_EXPORT zm_r5_client::IZMClient* Create(const std::string& projectDir,
                                                            const std::string&, const std::string&)
{
    return new zm_r5_client::Client(projectDir);
}
