#pragma once

// A server on the IPv6 loopback address for a test whose server listens on 127.0.0.1 only: socat
// takes connections on [::1] at a free port and carries each to 127.0.0.1 at the target port.
// The shared database server of the tests stays on IPv4 alone, as the tests of "localhost"
// (whose IPv6 address comes first) need it.
//
// Ownership: owns the socat process, ended (by its own id) with the object; a connection still
// open keeps its own socat child until it closes.
// Thread: the test's. Errors: Port() 0 when socat did not listen within ten seconds.

#include "tests/zm_free_port.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zm_test {

class IPv6LoopbackForward
{
public:
    explicit IPv6LoopbackForward(unsigned short target)
    {
        const unsigned short port = FreeLoopbackPort();
        m_Socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Socat.start(QStringLiteral("socat"),
                      {QStringLiteral("TCP6-LISTEN:%1,bind=[::1],reuseaddr,fork").arg(port),
                       QStringLiteral("TCP4:127.0.0.1:%1").arg(target)});
        if (!m_Socat.waitForStarted(zm_test::Scaled(10000)))
            return;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && m_Socat.state() == QProcess::Running) {
            if (listening(port)) {
                m_iPort = port;
                return;
            }
            QThread::msleep(20);
        }
    }
    ~IPv6LoopbackForward()
    {
        if (m_Socat.state() == QProcess::NotRunning)
            return;
        m_Socat.terminate();
        if (!m_Socat.waitForFinished(zm_test::Scaled(5000))) {
            m_Socat.kill();
            m_Socat.waitForFinished(zm_test::Scaled(5000));
        }
    }
    IPv6LoopbackForward(const IPv6LoopbackForward&) = delete;
    IPv6LoopbackForward& operator=(const IPv6LoopbackForward&) = delete;

    unsigned short Port() const { return m_iPort; }

private:
    // Whether a connection to [::1]:port is taken (socat then carries it on, and it is closed).
    static bool listening(unsigned short port)
    {
        const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        const bool taken =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return taken;
    }

    QProcess m_Socat;
    unsigned short m_iPort = 0;
};

} // namespace zm_test
