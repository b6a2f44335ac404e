#pragma once

// A raw-socket Modbus TCP server of the tests' own that answers wrongly on purpose: silent, with
// another transaction id, with bytes that are no Modbus frame, with another function code, with
// another unit id, with an exception for one function and address, or late. In its good mode it
// answers reads from one register table and one bit table (shared by all Modbus tables), takes
// writes into them and echoes them, or puts on the connection what a test's shaper makes of each
// request; it may also close the connection on a write it took, before the echo. It logs
// every request with the time it was taken in and counts requests that arrived while an earlier
// one was still unanswered.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

class ZMModbusFaultServer
{
public:
    enum class Mode
    {
        Good,
        Silent,
        WrongTransaction,
        Garbage,
        WrongFunction,
        WrongUnit,
        WrongByteCount, // a read's answer tells 250 data bytes and carries those asked for
        Exception       // for the functions and addresses given to refuse(), good otherwise
    };
    struct Request
    {
        int function;
        int address;
        std::chrono::steady_clock::time_point when; // taken in
    };

    // Listens on 127.0.0.1, or on another loopback address and a given port.
    explicit ZMModbusFaultServer(Mode mode = Mode::Good, const char* loopback = "127.0.0.1",
                                 int port = 0)
        : m_mode(mode)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, loopback, &address.sin_addr);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0)
            throw std::runtime_error("fault server cannot listen");
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ZMModbusFaultServer()
    {
        m_stopping = true;
        m_thread.join();
        for (int client : m_clients)
            close(client);
        close(m_listener);
    }
    ZMModbusFaultServer(const ZMModbusFaultServer&) = delete;
    ZMModbusFaultServer& operator=(const ZMModbusFaultServer&) = delete;

    int port() const { return m_port; }
    void setRegister(int address, std::uint16_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_registers[static_cast<std::size_t>(address)] = value;
    }
    void setBit(int address, bool value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bits[static_cast<std::size_t>(address)] = value;
    }
    // In Exception mode: this function at this address is answered with exception 2.
    void refuse(int function, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused.insert({function, address});
    }
    // In Good mode: the answers for which wrongNow() (asked once per request, under the
    // server's lock) says so carry another unit id.
    void setWrongAnswers(std::function<bool()> wrongNow)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wrongNow = std::move(wrongNow);
    }
    // A write is taken into the tables and then the connection closed, with no echo.
    void closeOnWrites(bool close) { m_closeOnWrites = close; }
    // Every answer is sent this late.
    void setDelay(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }
    // While held, a request is logged and its answer waits until the hold ends: a test looks at
    // the client before the first answer however late a loaded machine lets it look.
    void holdAnswers(bool hold) { m_holding = hold; }

    // What the server puts on the connection for one request: bytes, each after its pause.
    struct Emission
    {
        int delayMs;
        std::vector<std::uint8_t> bytes;
    };
    // In Good mode: given each request frame and its right answer (header included), what goes
    // on the connection instead. Called under the server's lock, on its thread; the pauses hold
    // up the requests that follow, as a slow device does.
    using Shaper = std::function<std::vector<Emission>(const std::vector<std::uint8_t>& request,
                                                       const std::vector<std::uint8_t>& answer)>;
    void setShaper(Shaper shaper)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shaper = std::move(shaper);
    }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    int requestCount(int function, int address)
    {
        int count = 0;
        for (const Request& r : requests())
            count += r.function == function && r.address == address;
        return count;
    }
    // Requests that were already waiting when an earlier one got its answer.
    int overlapping() const { return m_overlapping; }
    int connectionCount() const { return m_connections; }
    // Connections accepted since the server began, closed ones included.
    int acceptedCount() const { return m_accepted; }

private:
    void serve()
    {
        while (!m_stopping) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (int client : m_clients)
                fds.push_back({client, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int client = accept(m_listener, nullptr, nullptr);
                if (client >= 0) {
                    m_clients.push_back(client);
                    m_buffers.emplace_back();
                    ++m_connections;
                    ++m_accepted;
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP))
                    receive(i - 1);
            for (std::size_t i = m_clients.size(); i-- > 0;)
                if (m_clients[i] < 0) {
                    m_clients.erase(m_clients.begin() + static_cast<long>(i));
                    m_buffers.erase(m_buffers.begin() + static_cast<long>(i));
                }
        }
    }

    void receive(std::size_t index)
    {
        std::uint8_t chunk[1024];
        const ssize_t got = read(m_clients[index], chunk, sizeof chunk);
        if (got <= 0) {
            close(m_clients[index]);
            m_clients[index] = -1;
            --m_connections;
            return;
        }
        std::vector<std::uint8_t>& buffer = m_buffers[index];
        buffer.insert(buffer.end(), chunk, chunk + got);
        while (buffer.size() >= 7 && buffer.size() >= 6u + word(buffer, 4)) {
            const std::size_t size = 6u + word(buffer, 4);
            const std::vector<std::uint8_t> frame(buffer.begin(),
                                                  buffer.begin() + static_cast<long>(size));
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(size));
            if (!buffer.empty())
                ++m_overlapping;
            answer(m_clients[index], frame);
        }
    }

    static int word(const std::vector<std::uint8_t>& bytes, std::size_t at)
    {
        return (bytes[at] << 8) | bytes[at + 1];
    }
    static void appendWord(std::vector<std::uint8_t>& bytes, int value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
    }

    std::vector<std::uint8_t> pdu(const std::vector<std::uint8_t>& frame)
    {
        const int function = frame[7];
        const int address = word(frame, 8);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back({function, address, std::chrono::steady_clock::now()});
        if (m_mode == Mode::Exception && m_refused.count({function, address}))
            return {static_cast<std::uint8_t>(function | 0x80), 2};
        if (function >= 5) { // writes: taken, and echoed (the multiple ones by address and count)
            take(frame, function, address);
            return std::vector<std::uint8_t>(frame.begin() + 7, frame.begin() + 12);
        }
        const int count = word(frame, 10);
        std::vector<std::uint8_t> out{static_cast<std::uint8_t>(function)};
        if (function <= 2) {
            std::vector<std::uint8_t> bits(static_cast<std::size_t>((count + 7) / 8), 0);
            for (int i = 0; i < count; ++i)
                if (m_bits[static_cast<std::size_t>((address + i) & 0xFFFF)])
                    bits[static_cast<std::size_t>(i / 8)] |=
                        static_cast<std::uint8_t>(1 << (i % 8));
            out.push_back(static_cast<std::uint8_t>(bits.size()));
            out.insert(out.end(), bits.begin(), bits.end());
        } else {
            out.push_back(static_cast<std::uint8_t>(2 * count));
            for (int i = 0; i < count; ++i)
                appendWord(out, m_registers[static_cast<std::size_t>((address + i) & 0xFFFF)]);
        }
        return out;
    }

    // A write request's values into the tables (under the server's lock).
    void take(const std::vector<std::uint8_t>& frame, int function, int address)
    {
        if (function == 5)
            m_bits[static_cast<std::size_t>(address)] = word(frame, 10) == 0xFF00;
        else if (function == 6)
            m_registers[static_cast<std::size_t>(address)] =
                static_cast<std::uint16_t>(word(frame, 10));
        else if (function == 16)
            for (int i = 0; i < word(frame, 10) && 13u + 2u * i + 1 < frame.size(); ++i)
                m_registers[static_cast<std::size_t>((address + i) & 0xFFFF)] =
                    static_cast<std::uint16_t>(word(frame, 13u + 2u * static_cast<unsigned>(i)));
    }

    void answer(int client, const std::vector<std::uint8_t>& frame)
    {
        std::vector<std::uint8_t> body = pdu(frame);
        if (m_mode == Mode::Silent)
            return;
        if (m_closeOnWrites && frame[7] >= 5) {
            shutdown(client, SHUT_RDWR);
            return;
        }
        bool wrongNow = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wrongNow = m_wrongNow && m_wrongNow();
        }
        while (m_holding && !m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (m_delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
        std::vector<std::uint8_t> out;
        if (m_mode == Mode::Garbage) {
            out = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01, 0x02, 0x03, 0x04};
        } else {
            if (m_mode == Mode::WrongFunction && body[0] < 0x80)
                body[0] = body[0] == 3 ? 4 : 3;
            if (m_mode == Mode::WrongByteCount && body[0] <= 4 && body.size() > 1)
                body[1] = 250;
            const int transaction = word(frame, 0) + (m_mode == Mode::WrongTransaction ? 1 : 0);
            appendWord(out, transaction);
            appendWord(out, 0);
            appendWord(out, static_cast<int>(body.size()) + 1);
            out.push_back(m_mode == Mode::WrongUnit || wrongNow
                              ? static_cast<std::uint8_t>(frame[6] + 1)
                              : frame[6]);
            out.insert(out.end(), body.begin(), body.end());
        }
        // A request already waiting was sent before its predecessor was answered.
        int waiting = 0;
        if (ioctl(client, FIONREAD, &waiting) == 0 && waiting > 0)
            ++m_overlapping;
        std::vector<Emission> emissions{{0, out}};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_shaper && m_mode == Mode::Good)
                emissions = m_shaper(frame, out);
        }
        for (const Emission& emission : emissions) {
            if (emission.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(emission.delayMs));
            if (!emission.bytes.empty())
                send(client, emission.bytes.data(), emission.bytes.size(), MSG_NOSIGNAL);
        }
    }

    const Mode m_mode;
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_clients; // the serving thread's
    std::vector<std::vector<std::uint8_t>> m_buffers;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_closeOnWrites{false};
    std::atomic<int> m_overlapping{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex; // the tables, the log and the refusals
    std::vector<std::uint16_t> m_registers = std::vector<std::uint16_t>(0x10000, 0);
    std::vector<bool> m_bits = std::vector<bool>(0x10000, false);
    std::set<std::pair<int, int>> m_refused;
    std::function<bool()> m_wrongNow;
    Shaper m_shaper;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
