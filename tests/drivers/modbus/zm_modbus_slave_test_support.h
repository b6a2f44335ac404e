#pragma once

// A real Modbus TCP slave for tests and benchmarks, on libmodbus: it listens on a free port of
// 127.0.0.1 (or a given one), serves any number of masters from one thread, keeps a log of the
// requests it received (function, address, count, written values) and can refuse addresses,
// stay silent, take its time over each answer, count a register up with every request, or go
// away as a stopped device does (listener and connections closed).

#include "tests/zm_time_factor.h"

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

class ZMModbusTestSlave
{
public:
    struct Request
    {
        int function;
        int address;
        int count;
        std::vector<std::uint16_t> values; // written values (coils as 0 or 1)

        bool operator==(const Request& other) const
        {
            return function == other.function && address == other.address && count == other.count &&
                   values == other.values;
        }
        // "fc 3 at 10 x 2 [1, 2]", for test messages.
        friend void PrintTo(const Request& r, std::ostream* out)
        {
            *out << "fc " << r.function << " at " << r.address << " x " << r.count << " [";
            for (std::size_t i = 0; i < r.values.size(); ++i)
                *out << (i ? ", " : "") << r.values[i];
            *out << "]";
        }
    };

    explicit ZMModbusTestSlave(int port = 0)
    {
        m_mapping = modbus_mapping_new(0x10000, 0x10000, 0x10000, 0x10000);
        m_context = modbus_new_tcp("127.0.0.1", port);
        if (!m_mapping || !m_context)
            throw std::runtime_error("libmodbus slave not created");
        m_listener = modbus_tcp_listen(m_context, 8);
        if (m_listener < 0)
            throw std::runtime_error("libmodbus slave cannot listen");
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ZMModbusTestSlave()
    {
        stop();
        modbus_free(m_context);
        modbus_mapping_free(m_mapping);
    }
    ZMModbusTestSlave(const ZMModbusTestSlave&) = delete;
    ZMModbusTestSlave& operator=(const ZMModbusTestSlave&) = delete;

    int port() const { return m_port; }

    // Closes the listener and every connection, as a device that is switched off.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_thread.join();
        for (int client : m_clients)
            close(client);
        m_clients.clear();
        close(m_listener);
    }

    void setHolding(int address, std::uint16_t value)
    {
        set(m_mapping->tab_registers, address, value);
    }
    void setInput(int address, std::uint16_t value)
    {
        set(m_mapping->tab_input_registers, address, value);
    }
    // Registers from address on, all in one step: no answer holds part of them.
    void setHoldings(int address, const std::vector<std::uint16_t>& values)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::copy(values.begin(), values.end(), m_mapping->tab_registers + address);
    }
    void setCoil(int address, bool value) { set(m_mapping->tab_bits, address, value ? 1 : 0); }
    void setDiscrete(int address, bool value)
    {
        set(m_mapping->tab_input_bits, address, value ? 1 : 0);
    }
    std::uint16_t holding(int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mapping->tab_registers[address];
    }
    bool coil(int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mapping->tab_bits[address] != 0;
    }

    // Requests of this function that take in this address are answered with "illegal data
    // address".
    void refuse(int function, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused.insert({function, address});
    }
    void unrefuse(int function, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused.erase({function, address});
    }
    // Requests are received and logged but never answered.
    void setSilent(bool silent) { m_silent = silent; }
    // Every other request is answered with "slave device failure", as a device whose answers
    // fail now and then.
    void failEveryOther(bool fail) { m_failEveryOther = fail; }
    // Each answer takes this long, as a device's own cycle does; the requests of every master
    // wait their turn meanwhile.
    void setAnswerTime(std::chrono::milliseconds time)
    {
        m_answerMs = static_cast<int>(time.count());
    }
    // Only the writes take this long (the reads are answered at once): a write the device takes
    // after its master stopped waiting, whatever the master's reads were doing meanwhile.
    void setWriteAnswerTime(std::chrono::milliseconds time)
    {
        m_writeAnswerMs = static_cast<int>(time.count());
    }
    // The holding register at address goes up by one before each answer: a device counter that
    // only counts up, so every answer holds a newer value than any answer sent before it.
    void countUp(int address) { m_countUp = address; }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }
    int connectionCount() const { return m_connectionCount; }

    // Polls condition every 10 ms until it holds or timeout passes; the limit left to its
    // default grows with the time factor, one a caller names is the caller's to scale.
    static bool
    waitFor(const std::function<bool()>& condition,
            std::chrono::milliseconds timeout = zm_test::Scaled(std::chrono::milliseconds(5000)))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    template <typename T> void set(T* table, int address, unsigned value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        table[address] = static_cast<T>(value);
    }

    void serve()
    {
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!m_stopping) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(m_listener, &readable);
            int highest = m_listener;
            for (int client : m_clients) {
                FD_SET(client, &readable);
                highest = std::max(highest, client);
            }
            timeval wait{0, 20000};
            if (select(highest + 1, &readable, nullptr, nullptr, &wait) <= 0)
                continue;
            if (FD_ISSET(m_listener, &readable)) {
                int listener = m_listener;
                const int client = modbus_tcp_accept(m_context, &listener);
                if (client >= 0) {
                    m_clients.push_back(client);
                    m_connectionCount = static_cast<int>(m_clients.size());
                }
            }
            for (auto it = m_clients.begin(); it != m_clients.end();) {
                if (!FD_ISSET(*it, &readable)) {
                    ++it;
                    continue;
                }
                modbus_set_socket(m_context, *it);
                const int length = modbus_receive(m_context, query);
                if (length < 0) {
                    close(*it);
                    it = m_clients.erase(it);
                    m_connectionCount = static_cast<int>(m_clients.size());
                    continue;
                }
                if (length > 0)
                    answer(query, length);
                ++it;
            }
        }
    }

    void answer(const std::uint8_t* query, int length)
    {
        const int offset = modbus_get_header_length(m_context);
        const auto word = [query, offset](int at) {
            return static_cast<std::uint16_t>((query[offset + at] << 8) | query[offset + at + 1]);
        };
        Request request{query[offset], word(1), 1, {}};
        switch (request.function) {
        case 5:
            request.values.push_back(word(3) == 0xFF00 ? 1 : 0);
            break;
        case 6:
            request.values.push_back(word(3));
            break;
        case 15:
            request.count = word(3);
            for (int i = 0; i < request.count; ++i)
                request.values.push_back((query[offset + 6 + i / 8] >> (i % 8)) & 1);
            break;
        case 16:
            request.count = word(3);
            for (int i = 0; i < request.count; ++i)
                request.values.push_back(word(6 + 2 * i));
            break;
        default:
            request.count = word(3);
            break;
        }
        // A slow device's request is logged as it arrives, and answered (a write taken) once the
        // answer time is over; else in one step with its answer, so a write in the log is taken.
        const bool write = request.function == 5 || request.function == 6 ||
                           request.function == 15 || request.function == 16;
        const int answerMs =
            write && m_writeAnswerMs > 0 ? m_writeAnswerMs.load() : m_answerMs.load();
        const bool slow = answerMs > 0 && !m_silent;
        if (slow) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(answerMs));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!slow)
            m_requests.push_back(request);
        if (m_silent)
            return;
        if (m_countUp >= 0)
            ++m_mapping->tab_registers[m_countUp];
        const bool failed = m_failEveryOther && (m_answered++ % 2 == 1);
        if (failed)
            modbus_reply_exception(m_context, query, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
        else if (refused(request))
            modbus_reply_exception(m_context, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        else
            modbus_reply(m_context, query, length, m_mapping);
    }

    // Under m_mutex.
    bool refused(const Request& request) const
    {
        const auto first = m_refused.lower_bound({request.function, request.address});
        return first != m_refused.end() && first->first == request.function &&
               first->second < request.address + request.count;
    }

    modbus_t* m_context = nullptr;
    modbus_mapping_t* m_mapping = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_clients; // the serving thread's
    std::atomic<int> m_connectionCount{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_answerMs{0};
    std::atomic<int> m_writeAnswerMs{0};
    std::atomic<int> m_countUp{-1};
    std::atomic<bool> m_failEveryOther{false};
    unsigned m_answered = 0; // under m_mutex
    std::mutex m_mutex;      // the mapping, the log and the refusals
    std::vector<Request> m_requests;
    std::set<std::pair<int, int>> m_refused;
    std::thread m_thread;
};
