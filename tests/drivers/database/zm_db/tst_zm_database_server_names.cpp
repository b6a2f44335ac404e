// The database plug-in given its server by name, as plants configure it: a name of the hosts
// file (one address, and "localhost" with the IPv6 address first, where the server listens on
// IPv4 only), a name the name server says does not exist, and a name whose name server never
// answers. The test process runs in a mount namespace of its own, with a hosts file and a
// resolv.conf of its own, the latter naming a name server the test runs on a loopback address:
// it answers "no such name" for one name and nothing at all for the others. Without root (or
// where namespaces are not allowed) the test skips.
//
// What must hold: the names that resolve are read; a failure names the server name and says why;
// a name server that does not answer neither holds the values' fault back past the answer
// time-out nor a stop of the station.

#include "tests/drivers/database/zm_db/zm_database_test_support.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <cstring>
#include <fstream>

namespace {

using namespace zm_db_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The answer time-out of the objects built here, and their poll period.
constexpr zmdatabase::Intervals kIntervals{200ms, 200ms, 1000ms};

constexpr char kGoneName[] = "gone.plant.example";
constexpr char kSilentName[] = "slow.plant.example";

// A name server on a loopback address of its own (so that copies of the test side by side each
// have theirs): "no such name" for kGoneName, no answer to any other question.
class NameServer
{
public:
    NameServer()
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const unsigned pid = static_cast<unsigned>(::getpid());
        for (unsigned attempt = 0; attempt < 64 && m_address.empty(); ++attempt) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(53);
            const unsigned host = (pid + attempt * 7919u) % 65000u + 256u;
            address.sin_addr.s_addr = htonl((127u << 24) | (77u << 16) | host);
            if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                char text[INET_ADDRSTRLEN] = {};
                ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
                m_address = text;
            }
        }
        if (!m_address.empty())
            m_thread = std::thread([this] { run(); });
    }
    ~NameServer()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_socket);
    }
    NameServer(const NameServer&) = delete;
    NameServer& operator=(const NameServer&) = delete;

    // Empty when no loopback address could be bound.
    const std::string& address() const { return m_address; }

private:
    // The question's name in dotted form; empty when the packet holds none.
    static std::string questionName(const unsigned char* packet, std::size_t size, std::size_t& end)
    {
        std::string name;
        std::size_t at = 12;
        while (at < size && packet[at] != 0) {
            const std::size_t length = packet[at];
            if (at + 1 + length > size)
                return "";
            if (!name.empty())
                name += '.';
            name.append(reinterpret_cast<const char*>(packet + at + 1), length);
            at += 1 + length;
        }
        end = at + 1 + 4; // the terminating zero, the type and the class
        return end <= size ? name : "";
    }

    void run()
    {
        while (!m_quit) {
            pollfd watched{m_socket, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            unsigned char packet[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(m_socket, packet, sizeof packet, 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            std::size_t end = 0;
            if (got < 12 || questionName(packet, static_cast<std::size_t>(got), end) != kGoneName)
                continue;
            // The question back, flagged as an answer with the code for a name that does not
            // exist, and no records.
            packet[2] = 0x81;
            packet[3] = 0x83;
            std::memset(packet + 6, 0, 6);
            ::sendto(m_socket, packet, end, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    int m_socket = -1;
    std::string m_address;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

long long milliseconds(Clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

NameServer* s_nameServer = nullptr;
std::string s_skipReason;

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Puts the process in a mount namespace of its own in which the hosts file and resolv.conf are
// the test's; before any thread is started (a namespace is the whole process's only then). Empty
// when done, else why not.
std::string isolateNames(const std::string& folder)
{
    if (::geteuid() != 0)
        return "not root";
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts stay shared: ") + std::strerror(errno);
    s_nameServer = new NameServer;
    if (s_nameServer->address().empty())
        return "no loopback address for the name server";
    const std::string hosts = folder + "/hosts";
    const std::string resolver = folder + "/resolv.conf";
    if (!writeFile(hosts, "::1 localhost\n127.0.0.1 localhost\n127.0.0.1 plant-db\n") ||
        !writeFile(resolver, "nameserver " + s_nameServer->address() + "\n"))
        return "the test's name files cannot be written in " + folder;
    if (::mount(hosts.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(resolver.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return std::string("the name files cannot be put in place: ") + std::strerror(errno);
    return "";
}

class ZMDatabaseServerNames : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!s_skipReason.empty())
            GTEST_SKIP() << s_skipReason;
        ASSERT_TRUE(library().isLoaded()) << ZMPluginLibrary::lastError();
        m_port = sharedServerPort();
        ASSERT_FALSE(m_port.empty()) << "the test server is started by the zm_db_pg fixture";
        m_dbName = ownDatabase(m_port, "zm_names");
        ASSERT_FALSE(m_dbName.empty());
    }

    Connection connectionTo(const std::string& server) const
    {
        return {"QPSQL", m_dbName, "postgres", kSuperuserPassword, server, m_port};
    }

    std::string m_port;
    std::string m_dbName;
};

TEST_F(ZMDatabaseServerNames, ANameOfTheHostsFileIsRead)
{
    for (const char* server : {"plant-db", "localhost"}) {
        SCOPED_TRACE(server);
        Database database(kIntervals);
        ASSERT_TRUE(database->init(parameters(connectionTo(server), {{"r", "SELECT 42", "0"}})));
        ASSERT_TRUE(database->start());
        EXPECT_TRUE(database.waitForValue("r", 42.0, 10s)) << database.events.all();
    }
}

// Each failure names the database, the server by its name and the port, and why; the one whose
// name server never answers is told within the answer time-out (its name server takes ten
// seconds to be given up by the system's resolver), and a stop does not wait for the lookup.
TEST_F(ZMDatabaseServerNames, ANameThatDoesNotResolveIsToldWithinTheAnswerTimeOut)
{
    struct Case
    {
        const char* server;
        const char* why; // a part of the reason told
    };
    const Case cases[] = {
        {kGoneName, "cannot be resolved: Name or service not known"},
        {kSilentName, "not resolved within 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        auto database = std::make_unique<Database>(kIntervals);
        ASSERT_TRUE(
            (*database)->init(parameters(connectionTo(c.server), {{"r", "SELECT 42", "0"}})));
        const auto started = Clock::now();
        ASSERT_TRUE((*database)->start());
        const std::string where =
            "database \"" + m_dbName + "\" on " + c.server + ":" + m_port + " cannot be read";
        ASSERT_TRUE(waitUntil([&] { return database->events.count(where) > 0; }, 20s))
            << database->events.all();
        const auto told = milliseconds(Clock::now() - started);
        EXPECT_LT(told, milliseconds(kIntervals.connectTimeout + 4s));
        RecordProperty(std::string("told_after_ms_") + c.server, static_cast<int>(told));
        EXPECT_EQ(database->events.count(c.why), database->events.count(where))
            << database->events.all();
        EXPECT_FALSE(database->hasValue("r"));

        // Stopped while the next poll looks the name up again.
        std::this_thread::sleep_for(kIntervals.poll + 100ms);
        const auto beforeStop = Clock::now();
        database.reset();
        EXPECT_LT(milliseconds(Clock::now() - beforeStop), 2000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/zm-names.XXXXXX";
    s_skipReason = ::mkdtemp(folder) ? isolateNames(folder) : "no temporary folder";
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete s_nameServer;
    std::remove((std::string(folder) + "/hosts").c_str());
    std::remove((std::string(folder) + "/resolv.conf").c_str());
    ::rmdir(folder);
    return result;
}
