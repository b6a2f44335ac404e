#pragma once

// Serial lines for tests and benchmarks: a socat pseudo-terminal pair (two linked device names
// in a folder of its own) that can be cut and laid again, and a real Modbus RTU slave at the far
// end. The libmodbus slave serves any number of device addresses, checks every frame's CRC
// itself, keeps the raw frames it received, and can make one device go silent or refuse
// requests, or shape its answers to reads as a faulty device or line would (wrong frames, late
// ones, noise). The pymodbus slave is another vendor's stack in a process of its own, which a test
// kills with SIGKILL as a device that loses power.

#include <modbus/modbus.h>

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

extern char** environ;

namespace zm_rtu_test {

// The Modbus RTU CRC of bytes, as sent: low byte first.
inline std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t length)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A pseudo-terminal pair: master() is the end for the plug-in, slave() the device's end.
class PtyPair
{
public:
    explicit PtyPair(const std::string& folder, const std::string& name = "tty")
        : m_master(folder + "/" + name + "M"), m_slave(folder + "/" + name + "S")
    {
        lay();
    }
    ~PtyPair() { cut(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& master() const { return m_master; }
    const std::string& slave() const { return m_slave; }

    void lay()
    {
        if (m_pid > 0)
            return;
        const std::string a = "pty,raw,echo=0,link=" + m_master;
        const std::string b = "pty,raw,echo=0,link=" + m_slave;
        char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(a.c_str()),
                        const_cast<char*>(b.c_str()), nullptr};
        if (posix_spawnp(&m_pid, "socat", nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("socat not started");
        struct stat info;
        // socat makes them at once, but on a machine loaded many times over it may wait for
        // seconds to run.
        if (!waitFor(
                [&] {
                    return stat(m_master.c_str(), &info) == 0 && stat(m_slave.c_str(), &info) == 0;
                },
                std::chrono::milliseconds(30000)))
            throw std::runtime_error("socat made no terminals");
    }
    // Ends the socat process: both ends break, as an unplugged adapter.
    void cut()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        unlink(m_master.c_str());
        unlink(m_slave.c_str());
    }

private:
    std::string m_master;
    std::string m_slave;
    pid_t m_pid = -1;
};

class RtuSlave
{
public:
    struct Frame
    {
        std::vector<std::uint8_t> bytes; // CRC included
        bool crcOk;
        std::chrono::steady_clock::time_point when; // taken in
        int device() const { return bytes.empty() ? -1 : bytes[0]; }
        int function() const { return bytes.size() < 2 ? -1 : bytes[1]; }
        int address() const { return bytes.size() < 4 ? -1 : (bytes[2] << 8) | bytes[3]; }
        int count() const { return bytes.size() < 6 ? -1 : (bytes[4] << 8) | bytes[5]; }
    };

    RtuSlave(const std::string& path, std::initializer_list<int> devices) : m_path(path)
    {
        for (int device : devices)
            m_mappings[device] = modbus_mapping_new(0x10000, 0x10000, 0x10000, 0x10000);
        open();
    }
    ~RtuSlave()
    {
        close();
        for (auto& entry : m_mappings)
            modbus_mapping_free(entry.second);
    }
    RtuSlave(const RtuSlave&) = delete;
    RtuSlave& operator=(const RtuSlave&) = delete;

    void open()
    {
        if (m_thread.joinable())
            return;
        m_context = modbus_new_rtu(m_path.c_str(), 9600, 'N', 8, 1);
        if (!m_context || modbus_connect(m_context) != 0)
            throw std::runtime_error("RTU slave cannot open " + m_path);
        m_stopping = false;
        m_thread = std::thread([this] { serve(); });
    }
    void close()
    {
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_thread.join();
        modbus_close(m_context);
        modbus_free(m_context);
        m_context = nullptr;
    }

    void setHolding(int device, int address, std::uint16_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mappings.at(device)->tab_registers[address] = value;
    }
    // Registers from address on, all in one step: no answer holds part of them.
    void setHoldings(int device, int address, const std::vector<std::uint16_t>& values)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::copy(values.begin(), values.end(), m_mappings.at(device)->tab_registers + address);
    }
    void setInput(int device, int address, std::uint16_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mappings.at(device)->tab_input_registers[address] = value;
    }
    void setCoil(int device, int address, bool value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mappings.at(device)->tab_bits[address] = value ? 1 : 0;
    }
    void setDiscrete(int device, int address, bool value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mappings.at(device)->tab_input_bits[address] = value ? 1 : 0;
    }
    std::uint16_t holding(int device, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mappings.at(device)->tab_registers[address];
    }
    bool coil(int device, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mappings.at(device)->tab_bits[address] != 0;
    }
    // The device hears its requests but never answers.
    void setSilent(int device, bool silent)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (silent)
            m_silent.insert(device);
        else
            m_silent.erase(device);
    }

    // Requests of this device, function and start address get the exception "illegal data
    // address".
    void refuse(int device, int function, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused.insert({device, function, address});
    }
    // ...and served again.
    void stopRefusing(int device, int function, int address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused.erase({device, function, address});
    }

    // Every answer leaves this long after its request, as a slow line or device makes it.
    void setDelay(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }
    // Every answer goes out once more this long after the first, as from a second device with
    // the same address or an echoing repeater; requests wait meanwhile.
    void setRepeat(std::chrono::milliseconds after)
    {
        m_repeatMs = static_cast<int>(after.count());
    }

    // What the device puts on the line for one request: bytes, each after its pause.
    struct Emission
    {
        int delayMs;
        std::vector<std::uint8_t> bytes;
    };
    // Shapes the answers to reads of holding registers (function 3): given the request and the
    // right answer (CRC included), what goes on the line instead. None: the right answer.
    using Shaper = std::function<std::vector<Emission>(const Frame& request,
                                                       const std::vector<std::uint8_t>& answer)>;
    void setShaper(Shaper shaper)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shaper = std::move(shaper);
    }
    // A frame with its CRC appended.
    static std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> body)
    {
        const std::uint16_t crc = Crc16(body.data(), body.size());
        body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        body.push_back(static_cast<std::uint8_t>(crc >> 8));
        return body;
    }

    std::vector<Frame> frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    void clearFrames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.clear();
    }
    std::size_t countFrames(const std::function<bool(const Frame&)>& match)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        for (const Frame& frame : m_frames)
            n += match(frame) ? 1 : 0;
        return n;
    }

private:
    // The length of the request frame that begins buffer, or 0 while it cannot be told yet.
    static std::size_t requestLength(const std::vector<std::uint8_t>& buffer)
    {
        if (buffer.size() < 2)
            return 0;
        switch (buffer[1]) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return 8;
        case 15:
        case 16:
            return buffer.size() < 7 ? 0 : 9u + buffer[6];
        default:
            return buffer.size(); // unknown: taken whole and left unanswered
        }
    }

    void serve()
    {
        const int fd = modbus_get_socket(m_context);
        std::vector<std::uint8_t> buffer;
        while (!m_stopping) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{0, 20000};
            const int ready = select(fd + 1, &readable, nullptr, nullptr, &wait);
            if (ready < 0)
                return;
            if (ready == 0) {
                buffer.clear(); // a silence ends any broken frame
                continue;
            }
            std::uint8_t chunk[512];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            buffer.insert(buffer.end(), chunk, chunk + n);
            for (std::size_t length = requestLength(buffer); length > 0 && buffer.size() >= length;
                 length = requestLength(buffer)) {
                std::vector<std::uint8_t> frame(buffer.begin(), buffer.begin() + length);
                buffer.erase(buffer.begin(), buffer.begin() + length);
                answer(frame);
            }
        }
    }

    void answer(const std::vector<std::uint8_t>& frame)
    {
        const bool crcOk =
            frame.size() >= 4 && Crc16(frame.data(), frame.size() - 2) ==
                                     (frame[frame.size() - 2] | (frame[frame.size() - 1] << 8));
        if (m_delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
        std::unique_lock<std::mutex> lock(m_mutex);
        m_frames.push_back({frame, crcOk, std::chrono::steady_clock::now()});
        const auto mapping = m_mappings.find(frame[0]);
        if (!crcOk || mapping == m_mappings.end() || m_silent.count(frame[0]))
            return;
        const Frame& got = m_frames.back();
        if (m_refused.count({got.device(), got.function(), got.address()})) {
            modbus_reply_exception(m_context, frame.data(), MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            return;
        }
        if (m_shaper && got.function() == 3 && got.count() > 0 && got.count() <= 125) {
            std::vector<std::uint8_t> body{frame[0], 3, static_cast<std::uint8_t>(2 * got.count())};
            for (int i = 0; i < got.count(); ++i) {
                const std::uint16_t value =
                    mapping->second->tab_registers[(got.address() + i) & 0xFFFF];
                body.push_back(static_cast<std::uint8_t>(value >> 8));
                body.push_back(static_cast<std::uint8_t>(value & 0xFF));
            }
            // Called under the lock: a shaper must not call the slave.
            const std::vector<Emission> emissions = m_shaper(got, WithCrc(body));
            lock.unlock();
            const int fd = modbus_get_socket(m_context);
            for (const Emission& emission : emissions) {
                if (emission.delayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(emission.delayMs));
                if (!emission.bytes.empty() &&
                    ::write(fd, emission.bytes.data(), emission.bytes.size()) < 0)
                    return;
            }
            return;
        }
        modbus_reply(m_context, frame.data(), static_cast<int>(frame.size()), mapping->second);
        if (m_repeatMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_repeatMs.load()));
            modbus_reply(m_context, frame.data(), static_cast<int>(frame.size()), mapping->second);
        }
    }

    std::string m_path;
    modbus_t* m_context = nullptr;
    std::map<int, modbus_mapping_t*> m_mappings;
    std::mutex m_mutex; // mappings, silence and frames
    std::set<int> m_silent;
    std::set<std::tuple<int, int, int>> m_refused; // device, function, address
    std::vector<Frame> m_frames;
    Shaper m_shaper; // under m_mutex
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_delayMs{0};
    std::atomic<int> m_repeatMs{0};
    std::thread m_thread;
};

// A pymodbus 3.0 RTU slave (9600 8N1, /usr/bin/python3) in a process of its own on the device end
// of a line. It serves the devices given, each with the values given and zero elsewhere in the
// addresses 0 to 199 of each table; a request beyond them gets the exception "illegal data
// address", a request to any other device address no answer at all.
class PymodbusRtuSlave
{
public:
    enum Table : char
    {
        Coil = 'c',
        Discrete = 'd',
        Holding = 'h',
        Input = 'i'
    };
    struct Value
    {
        Table table;
        int address;
        int value;
    };
    using Devices = std::map<int, std::vector<Value>>;

    PymodbusRtuSlave(const std::string& path, const Devices& devices)
        : m_path(path), m_devices(devices)
    {
        start();
    }
    ~PymodbusRtuSlave() { kill(); }
    PymodbusRtuSlave(const PymodbusRtuSlave&) = delete;
    PymodbusRtuSlave& operator=(const PymodbusRtuSlave&) = delete;

    // Starts it again after kill(), with the values it began with.
    void start()
    {
        if (m_pid > 0)
            return;
        std::vector<std::string> args{"python3", "-c", kScript, m_path};
        for (const auto& device : m_devices) {
            std::string argument = std::to_string(device.first);
            for (const Value& v : device.second)
                argument += ":" + std::string(1, static_cast<char>(v.table)) + "," +
                            std::to_string(v.address) + "," + std::to_string(v.value);
            args.push_back(argument);
        }
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // Its chatter stays out of the test's output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int failed =
            posix_spawn(&m_pid, "/usr/bin/python3", &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed != 0)
            throw std::runtime_error("pymodbus slave not started");
        // Python takes a second to load the stack: a request sent before it has the line open is
        // lost, as to a device still powering up, which a test of a device that answers from the
        // start does not mean.
        if (!waitFor([this] { return hasLineOpen(); }, std::chrono::milliseconds(30000)))
            throw std::runtime_error("pymodbus slave did not open " + m_path);
    }
    // Returns once the slave answers a read of its first device sent on the line's other end
    // (masterEnd, not open elsewhere meanwhile). Holding the line open is not serving it yet: a
    // Python process that a loaded machine lets run late answers its first requests after the
    // master's time-out, which a test of a device that answers from the start does not mean.
    // One request with a long time-out, so that no second answer is left on the line.
    void waitUntilServing(const std::string& masterEnd) const
    {
        modbus_t* probe = modbus_new_rtu(masterEnd.c_str(), 9600, 'N', 8, 1);
        if (!probe || modbus_connect(probe) != 0) {
            modbus_free(probe);
            throw std::runtime_error("cannot open " + masterEnd + " to ask the pymodbus slave");
        }
        modbus_set_slave(probe, m_devices.begin()->first);
        modbus_set_response_timeout(probe, 10, 0);
        std::uint16_t value = 0;
        bool answered = false;
        for (int attempt = 0; attempt < 3 && !answered; ++attempt)
            answered = modbus_read_registers(probe, 0, 1, &value) == 1;
        modbus_close(probe);
        modbus_free(probe);
        if (!answered)
            throw std::runtime_error("pymodbus slave does not answer on " + m_path);
    }
    // SIGKILL: the process ends at once, without closing anything itself.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    // Whether the slave process holds the line's device open.
    bool hasLineOpen() const
    {
        char line[PATH_MAX];
        if (!realpath(m_path.c_str(), line))
            return false;
        const std::string folder = "/proc/" + std::to_string(m_pid) + "/fd";
        DIR* fds = opendir(folder.c_str());
        if (!fds)
            return false;
        bool open = false;
        while (const dirent* entry = readdir(fds)) {
            char target[PATH_MAX];
            const ssize_t length =
                readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
            if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == line)
                open = true;
        }
        closedir(fds);
        return open;
    }

    static constexpr const char* kScript = R"(
import asyncio, logging, sys
logging.disable(logging.CRITICAL)
from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext, ModbusServerContext
from pymodbus.server import StartAsyncSerialServer
from pymodbus.transaction import ModbusRtuFramer
tables = {"c": 1, "d": 2, "h": 3, "i": 4}
devices = {}
for argument in sys.argv[2:]:
    unit, *values = argument.split(":")
    block = lambda: ModbusSequentialDataBlock(0, [0] * 200)
    context = ModbusSlaveContext(di=block(), co=block(), hr=block(), ir=block(), zero_mode=True)
    for item in values:
        table, address, value = item.split(",")
        context.setValues(tables[table], int(address), [int(value)])
    devices[int(unit)] = context
asyncio.run(StartAsyncSerialServer(context=ModbusServerContext(slaves=devices, single=False),
    framer=ModbusRtuFramer, port=sys.argv[1], baudrate=9600, ignore_missing_slaves=True))
)";

    std::string m_path;
    Devices m_devices;
    pid_t m_pid = -1;
};

} // namespace zm_rtu_test
