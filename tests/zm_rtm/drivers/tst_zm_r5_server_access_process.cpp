// Who may write into a running station over R5: the runtime program serves a project whose
// workstation takes clients from 127.0.0.1 only, and the test plays raw clients that send frames
// built byte by byte, from 127.0.0.1 and from 127.0.0.2 (another loopback address, standing in
// for another machine). R5 proves neither the sender nor its user: a client of an address not on
// the list is turned away before it writes, and every write from an allowed one is in the event
// log with its address, the user it claims, the element and the value.

#include "core/base/zm_core_program_files.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>

namespace {

constexpr long kSetpointId = 1001;
constexpr long kNoSuchId = 4711;

// The station: one LINT variable "Setpoint" (kSetpointId, 11), served on port to allowed.
bool writeStation(const QString& path, quint16 port, const QString& allowed)
{
    zm_test::RuntimeProjectTree tree;
    const zm_test::StationWorkstation station = zm_test::AddStationWorkstation(tree, port);
    station.settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
    station.settings.setServerAllowedIPs(allowed);
    zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Setpoint"), kSetpointId,
                             QStringLiteral("11"));
    return tree.Write(path, zm_test::kStationIdCount);
}

// --- Frames, from the wire layout (little-endian fields, the user at byte 3).

void putLE(QByteArray& frame, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        frame[offset + i] = static_cast<char>(value >> (8 * i));
}

QByteArray request(char operation, int size, const QByteArray& user)
{
    QByteArray frame(size, '\0');
    frame[0] = 'B';
    frame[1] = operation;
    frame[2] = 1;
    frame.replace(3, user.size(), user);
    return frame;
}

QByteArray readFrame(long id)
{
    QByteArray frame = request(0, 146, "observer");
    putLE(frame, 131, static_cast<quint64>(id), 8);
    return frame;
}

QByteArray writeFrame(long id, double value, const QByteArray& user)
{
    QByteArray frame = request(1, 475, user);
    putLE(frame, 451, static_cast<quint64>(id), 8);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putLE(frame, 465, bits, 8);
    return frame;
}

// What the station answered one request on a connection of its own from the address from.
struct Reply
{
    bool connected = false;
    bool closedWithoutReply = false;
    QByteArray bytes;

    // A value reply: 0x01, id, value, the client's address.
    bool value(double& result) const
    {
        if (bytes.size() < 17 || bytes[0] != 1)
            return false;
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<quint64>(static_cast<unsigned char>(bytes[9 + i])) << (8 * i);
        std::memcpy(&result, &bits, sizeof result);
        return true;
    }
    // A text reply: id, the message, one zero byte.
    QString text() const
    {
        return bytes.size() > 9 && bytes.endsWith('\0')
                   ? QString::fromUtf8(bytes.mid(8, bytes.size() - 9))
                   : QString();
    }
};

Reply exchange(const QString& from, quint16 port, const QByteArray& frame, int expectedSize)
{
    Reply reply;
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(from)))
        return reply;
    socket.connectToHost(QHostAddress::LocalHost, port);
    reply.connected = socket.waitForConnected(2000);
    if (!reply.connected)
        return reply;
    socket.write(frame);
    socket.waitForBytesWritten(2000);
    QElapsedTimer clock;
    clock.start();
    while (reply.bytes.size() < expectedSize && clock.elapsed() < 2000 &&
           socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(100);
        reply.bytes += socket.readAll();
    }
    reply.bytes += socket.readAll();
    reply.closedWithoutReply =
        reply.bytes.isEmpty() && socket.state() != QAbstractSocket::ConnectedState;
    return reply;
}

// The value the station serves for id to a client on 127.0.0.1; false when it answers none.
bool served(quint16 port, long id, double& value)
{
    return exchange(QStringLiteral("127.0.0.1"), port, readFrame(id), 17 + 9).value(value);
}

// The text as the event-log file holds it (XML).
QString asStored(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&apos;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

} // namespace

using zm_test::countInEventLog;

class R5ServerAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyAllowedAddressesWriteAndEveryWriteIsRecorded();

private:
    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
};

void R5ServerAccessTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    QTcpSocket probe;
    if (!probe.bind(QHostAddress(QStringLiteral("127.0.0.2"))))
        QSKIP("127.0.0.2 cannot be bound here");
}

void R5ServerAccessTest::cleanupTestCase()
{
    m_Stations.EndAll();
}

void R5ServerAccessTest::onlyAllowedAddressesWriteAndEveryWriteIsRecorded()
{
    const quint16 port = zm_test::freePort();
    QVERIFY(port);
    const QString project = m_Dir.filePath(QStringLiteral("station.rtm"));
    QVERIFY(writeStation(project, port, QStringLiteral("127.0.0.1")));
    QProcess* station = m_Stations.Start(m_Dir.filePath(QStringLiteral("home")), project);
    auto output = [this] { return m_Stations.Output(); };
    double value = 0.0;
    QElapsedTimer start;
    start.start();
    while (!served(port, kSetpointId, value) && start.elapsed() < zm_test::kR5StartWaitMs)
        QTest::qWait(100);
    QVERIFY2(value == 11.0, qPrintable(output()));

    const QString done = QStringLiteral("Запись успешна");
    const QString failed = QStringLiteral("Ошибка записи");
    const QString write777 =
        QStringLiteral("R5 write from 127.0.0.1, claimed user \"intruder\": \"Setpoint\" (id "
                       "1001) set to 777.");
    const QString refused =
        QStringLiteral("R5 write from 127.0.0.1, claimed user \"intruder\": id 4711, value 5, "
                       "refused: this station holds no value under this id.");
    struct Case
    {
        const char* what;
        const char* from;
        long id;
        double value;
        QString reply;   // empty: turned away without a reply
        double setpoint; // what the station serves afterwards
        QString record;  // the record the write leaves (empty: none)
        int records;     // how often it stands in the event log then
    };
    const Case cases[] = {
        {"another address", "127.0.0.2", kSetpointId, 777.0, QString(), 11.0, QString(), 0},
        {"allowed address", "127.0.0.1", kSetpointId, 777.9, done, 777.0, write777, 1},
        {"the same again", "127.0.0.1", kSetpointId, 777.0, done, 777.0, write777, 2},
        {"no such element", "127.0.0.1", kNoSuchId, 5.0, failed, 777.0, refused, 1},
        {"refused again", "127.0.0.1", kNoSuchId, 5.0, failed, 777.0, refused, 1},
        {"another address again", "127.0.0.2", kSetpointId, 1.0, QString(), 777.0, write777, 2},
    };
    for (const Case& c : cases) {
        const Reply reply = exchange(QString::fromLatin1(c.from), port,
                                     writeFrame(c.id, c.value, "intruder"), 8 + 30);
        QVERIFY2(reply.connected, c.what);
        if (c.reply.isEmpty())
            QVERIFY2(reply.closedWithoutReply,
                     qPrintable(QString::fromLatin1(c.what) + ": " +
                                QString::fromLatin1(reply.bytes.toHex())));
        else
            QCOMPARE(reply.text(), c.reply);
        QVERIFY2(served(port, kSetpointId, value), c.what);
        QCOMPARE(value, c.setpoint);
        if (c.record.isEmpty())
            continue;
        // The event log is written at its next 100 ms tick.
        QElapsedTimer clock;
        clock.start();
        while (countInEventLog(project, asStored(c.record)) < c.records &&
               clock.elapsed() < zm_test::kR5WaitMs)
            QTest::qWait(50);
        QTest::qWait(300);
        QVERIFY2(countInEventLog(project, asStored(c.record)) == c.records,
                 qPrintable(QStringLiteral("%1: %2 records")
                                .arg(QString::fromLatin1(c.what))
                                .arg(countInEventLog(project, asStored(c.record)))));
    }
    // No address but the allowed one was ever let in.
    QCOMPARE(countInEventLog(project, QStringLiteral("127.0.0.2")), 0);
    QCOMPARE(station->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(R5ServerAccessTest)
#include "tst_zm_r5_server_access_process.moc"
