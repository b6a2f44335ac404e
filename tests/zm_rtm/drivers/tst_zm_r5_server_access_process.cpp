// Who may write into a running station over R5: the runtime program serves a project whose
// workstation takes clients from 127.0.0.1 only, and the test plays raw clients that send frames
// built byte by byte, from 127.0.0.1 and from 127.0.0.2 (another loopback address, standing in
// for another machine). R5 proves neither the sender nor its user: a client of an address not on
// the list is turned away before it writes, and every write from an allowed one is in the event
// log with its address, the user it claims, the element and the value (repeated ones summed
// up), and the address turned away is in it too. A client that connects in a loop under hostile
// names leaves a few records and a count of the rest, never a control character, and pushes none
// of the station's own records out; nor does the real client plug-in writing one value 10,000
// times over one connection. A port another program holds is told, tried again and served once
// that program lets it go. Two addresses holding every place leave a station not yet connected
// its turn, which the event log tells once.

#include "core/base/zm_core_program_files.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kSetpointId = 1001;
constexpr long kNoSuchId = 4711;

// The station: one LINT variable "Setpoint" (kSetpointId, 11), served on port to allowed, its
// event log holding up to maximumRecords; with a devicePort, also a Modbus TCP device there.
bool writeStation(const QString& path, quint16 port, const QString& allowed,
                  unsigned maximumRecords = 10000, quint16 devicePort = 0)
{
    zm_test::RuntimeProjectTree tree;
    const zm_test::StationWorkstation station = zm_test::AddStationWorkstation(tree, port);
    station.settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
    station.settings.setServerAllowedIPs(allowed);
    station.settings.setMaximumNumberOfRecords(maximumRecords);
    zm_test::AddLintVariable(tree, station.channels, QStringLiteral("Setpoint"), kSetpointId,
                             QStringLiteral("11"));
    if (devicePort != 0)
        zm_test::AddModbusRegister(tree, tree.Add(nullptr, ZMElementType::Sources_Destinations),
                                   devicePort, QStringLiteral("Level"), kSetpointId + 1, 0, 0);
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

QByteArray readFrame(long id, const QByteArray& user = "observer")
{
    QByteArray frame = request(0, 146, user);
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
    reply.connected = socket.waitForConnected(zm_test::Scaled(2000));
    if (!reply.connected)
        return reply;
    socket.write(frame);
    socket.waitForBytesWritten(zm_test::Scaled(2000));
    QElapsedTimer clock;
    clock.start();
    while (reply.bytes.size() < expectedSize && clock.elapsed() < 2000 &&
           socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(zm_test::Scaled(100));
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

// A record of the event-log file.
struct StoredRecord
{
    QString category;
    QString message;
    QString user;
    QString sender;
    bool operator==(const StoredRecord& other) const
    {
        return category == other.category && message == other.message && user == other.user &&
               sender == other.sender;
    }
};

// The records of the event log of project; error says why the file does not read as XML.
QList<StoredRecord> storedRecords(const QString& project, QString& error)
{
    QList<StoredRecord> records;
    QXmlStreamReader reader(zm_test::eventLogText(project));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("record"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        records.append({a.value(QLatin1String("category")).toString(),
                        a.value(QLatin1String("message")).toString(),
                        a.value(QLatin1String("user")).toString(),
                        a.value(QLatin1String("sender")).toString()});
    }
    error = reader.hasError() ? reader.errorString() : QString();
    return records;
}

bool isClientRecord(const StoredRecord& record)
{
    return record.category == QLatin1String("system") &&
           (record.sender == QStringLiteral("Подключение клиента") ||
            record.sender == QStringLiteral("Отключение клиента"));
}

// Any record an outside client's doing made: its connections, writes, refusals and the counts.
bool isOutsideRecord(const StoredRecord& record)
{
    return isClientRecord(record) || record.sender == QLatin1String("R5 clients") ||
           (record.category == QLatin1String("command") &&
            record.sender == QStringLiteral("Клиент"));
}

// Waits until the records of project's event log hold one that done finds.
template <typename Done> bool waitForRecord(const QString& project, Done done)
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    while (clock.elapsed() < zm_test::kR5WaitMs) {
        const QList<StoredRecord> records = storedRecords(project, error);
        if (std::any_of(records.begin(), records.end(), done))
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The bytes the process pid has written so far (all its writes, to files and sockets); -1 when
// the system does not tell.
qint64 bytesWritten(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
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
    void aFloodOfClientsLeavesTheStationsHistoryAndNoControlCharacter();
    void aFloodOfWritesLeavesTheStationsHistoryAndOneSum();
    void aPortAnotherProgramHoldsIsToldAndServedOnceItIsFree();
    void twoAddressesHoldingEveryPlaceMakeRoomToldOnceInTheEventLog();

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
        {"allowed address", "127.0.0.1", kSetpointId, 777.0, done, 777.0, write777, 1},
        // Summed up with the one before, told when the minute ends.
        {"the same again", "127.0.0.1", kSetpointId, 777.0, done, 777.0, write777, 1},
        {"no such element", "127.0.0.1", kNoSuchId, 5.0, failed, 777.0, refused, 1},
        {"refused again", "127.0.0.1", kNoSuchId, 5.0, failed, 777.0, refused, 1},
        {"another address again", "127.0.0.2", kSetpointId, 1.0, QString(), 777.0, write777, 1},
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
    // No address but the allowed one was ever let in; the one turned away is told once.
    const QString turnedAway = QStringLiteral("R5 connection from 127.0.0.2 refused: the address "
                                              "is not on the allow-list.");
    QVERIFY2(zm_test::waitForEventLog(project, turnedAway), qPrintable(output()));
    QCOMPARE(countInEventLog(project, QStringLiteral("127.0.0.2")), 1);
    QCOMPARE(countInEventLog(project, turnedAway), 1);
    QCOMPARE(station->state(), QProcess::Running);
}

// A client connecting in a loop under hostile names: the station keeps a few records of it and
// one that counts the rest, every record it had before the flood is still there, and no record
// holds a control character.
void R5ServerAccessTest::aFloodOfClientsLeavesTheStationsHistoryAndNoControlCharacter()
{
    constexpr int kConnections = 300;
    const QByteArray names[] = {"\x1b[2J\x1b[31mroot", "x\r\nВнешний IP-10.0.0.9 Оператор-admin",
                                QByteArray(128, 'N'), "\xff\xfeok"};
    const QString shown[] = {
        QStringLiteral("?[2J?[31mroot"), QStringLiteral("x??Внешний IP-10.0.0.9 Оператор-admin"),
        QString(64, QLatin1Char('N')) + QStringLiteral("..."), QStringLiteral("??ok")};
    const quint16 port = zm_test::freePort();
    QVERIFY(port);
    const QString project = m_Dir.filePath(QStringLiteral("flood.rtm"));
    // The editor's smallest event log (a stored 100 is now kept as stored, and a flood of two
    // minutes' records would then fill it by design).
    QVERIFY(writeStation(project, port, QStringLiteral("127.0.0.1"), 1000));
    QProcess* station = m_Stations.Start(m_Dir.filePath(QStringLiteral("flood-home")), project);
    auto output = [this] { return m_Stations.Output(); };
    double value = 0.0;
    QElapsedTimer clock;
    clock.start();
    while (!served(port, kSetpointId, value) && clock.elapsed() < zm_test::kR5StartWaitMs)
        QTest::qWait(100);
    QVERIFY2(value == 11.0, qPrintable(output()));
    QString error;
    clock.restart();
    while (storedRecords(project, error).isEmpty() && clock.elapsed() < zm_test::kR5WaitMs)
        QTest::qWait(50);
    const QList<StoredRecord> history = storedRecords(project, error);
    QVERIFY2(!history.isEmpty(), qPrintable(output()));

    const qint64 writtenBefore = bytesWritten(station->processId());
    // A loaded machine may let a look time out now and then; the answered ones were all told of.
    int answered = 0;
    for (int i = 0; i < kConnections; ++i)
        answered +=
            exchange(QStringLiteral("127.0.0.1"), port, readFrame(kSetpointId, names[i % 4]), 26)
                .value(value);
    // More records than the log holds, were each of them kept.
    QVERIFY2(answered >= kConnections / 3, qPrintable(QString::number(answered)));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(exchange(QStringLiteral("127.0.0.1"), port,
                          writeFrame(kSetpointId, 700 + i, names[i]), 8 + 30)
                     .text(),
                 QStringLiteral("Запись успешна"));
    qInfo().noquote() << QStringLiteral("The station wrote %1 bytes during %2 connections.")
                             .arg(bytesWritten(station->processId()) - writtenBefore)
                             .arg(kConnections + 4);
    const QString printed = output();
    // The orderly stop tells what the minute under way left out.
    station->terminate();
    QVERIFY2(station->waitForFinished(zm_test::kR5WaitMs), qPrintable(printed));

    const QList<StoredRecord> records = storedRecords(project, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString all;
    for (const StoredRecord& r : records)
        all += r.sender + QStringLiteral(": ") + r.message + QLatin1Char('\n');
    all = all.left(900);
    for (const StoredRecord& r : history)
        QVERIFY2(records.contains(r), qPrintable(r.message + QStringLiteral(" is gone:\n") + all));
    int kept = 0;
    int counts = 0;
    int leftOut = 0;
    const QRegularExpression count(
        QStringLiteral("^(\\d+) records of R5 clients connecting or going left out in the minute "
                       "from \\d\\d:\\d\\d:\\d\\d \\(127\\.0\\.0\\.1: \\1\\); a minute keeps at "
                       "most 6 of one address and 60 in all\\.$"));
    for (const StoredRecord& r : records) {
        QVERIFY2(!holdsControlCharacter(r.message) && !holdsControlCharacter(r.user),
                 qPrintable(r.message));
        kept += isClientRecord(r);
        const QRegularExpressionMatch match = count.match(r.message);
        if (match.hasMatch()) {
            ++counts;
            leftOut += match.captured(1).toInt();
        }
    }
    // Each connection comes and goes; besides the flood's, the looks at whether it serves. The
    // flood may span the end of a minute, and the last minute may leave nothing out. The counts
    // tell of every one a minute did not keep.
    QVERIFY2(counts >= 1 && kept <= 6 * (counts + 1), qPrintable(all));
    QVERIFY2(leftOut >= 2 * (answered + 4) - 6 * (counts + 1), qPrintable(all));
    for (const QString& name : shown) {
        const QString write =
            QStringLiteral("R5 write from 127.0.0.1, claimed user \"%1\": \"Setpoint\" (id 1001) "
                           "set to ")
                .arg(name);
        QVERIFY2(std::any_of(records.begin(), records.end(),
                             [&](const StoredRecord& r) {
                                 return r.message.startsWith(write) && r.user == name;
                             }),
                 qPrintable(write + QStringLiteral(" is missing:\n") + all));
    }
}

// The real client plug-in writes one value 10,000 times over one connection. Every record the
// station had of its own (its start, its Modbus device's fault) is still there afterwards, the
// writes left their first records and sums that count every write and end with the last value,
// the clients' records hold no more than a tenth of the log, and an address the allow-list turns
// away is recorded.
void R5ServerAccessTest::aFloodOfWritesLeavesTheStationsHistoryAndOneSum()
{
    constexpr int kWrites = 10000;
    zm_test::R5ClientLibrary library;
    QVERIFY2(library.Open(), library.Error());
    const quint16 port = zm_test::freePort();
    const quint16 devicePort = zm_test::freePort(); // nothing listens there: the device is down
    QVERIFY(port && devicePort && port != devicePort);
    const QString project = m_Dir.filePath(QStringLiteral("writes.rtm"));
    QVERIFY(writeStation(project, port, QStringLiteral("127.0.0.1"), 1000, devicePort));
    QProcess* station = m_Stations.Start(m_Dir.filePath(QStringLiteral("writes-home")), project);
    auto output = [this] { return m_Stations.Output(); };
    zm_test::Observer observer(library, port, {kSetpointId});
    QVERIFY(observer.valid());
    double value = 0.0;
    QVERIFY2(observer.waitFor(kSetpointId, 11.0, &value, zm_test::kR5StartWaitMs),
             qPrintable(output()));
    QVERIFY2(waitForRecord(project,
                           [](const StoredRecord& r) {
                               return r.category == QLatin1String("malfunction") &&
                                      r.sender == QLatin1String("PLC");
                           }),
             qPrintable(output()));
    QString error;
    const QList<StoredRecord> history = storedRecords(project, error);
    QVERIFY2(std::any_of(history.begin(), history.end(),
                         [](const StoredRecord& r) { return !isOutsideRecord(r); }),
             qPrintable(output()));

    int written = 0;
    for (int i = 1; i <= kWrites; ++i)
        written += observer.write(kSetpointId, i);
    QCOMPARE(written, kWrites);
    QVERIFY2(observer.waitFor(kSetpointId, kWrites, &value), qPrintable(output()));
    QVERIFY(
        exchange(QStringLiteral("127.0.0.2"), port, readFrame(kSetpointId), 26).closedWithoutReply);
    // The orderly stop tells the sums of the minute under way.
    station->terminate();
    QVERIFY2(station->waitForFinished(zm_test::kR5WaitMs), qPrintable(output()));

    const QList<StoredRecord> records = storedRecords(project, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString all;
    for (const StoredRecord& r : records)
        all += r.sender + QStringLiteral(": ") + r.message + QLatin1Char('\n');
    all = all.left(900);
    for (const StoredRecord& r : history) {
        if (!isOutsideRecord(r))
            QVERIFY2(records.contains(r),
                     qPrintable(r.message + QStringLiteral(" is gone:\n") + all));
    }
    const QString from = QStringLiteral("R5 write from 127.0.0.1, claimed user \"Observer\": "
                                        "\"Setpoint\" (id 1001) set ");
    const QRegularExpression sum(QStringLiteral("^more times from [\\d:.]+ to [\\d:.]+, first "
                                                "to (\\d+), last to (\\d+)\\.$"));
    // Minute by minute: one first write, and the sum of those after it.
    int counted = 0;
    int next = 1;
    QStringList firsts;
    for (const StoredRecord& r : records) {
        if (!r.message.startsWith(from))
            continue;
        const QString rest = r.message.mid(from.size());
        if (rest.startsWith(QLatin1String("to "))) {
            firsts << rest;
            QCOMPARE(rest, QStringLiteral("to %1.").arg(next));
            ++counted;
            ++next;
            continue;
        }
        const int blank = rest.indexOf(QLatin1Char(' '));
        const QRegularExpressionMatch match = sum.match(rest.mid(blank + 1));
        QVERIFY2(match.hasMatch(), qPrintable(r.message));
        QCOMPARE(r.user, QStringLiteral("Observer"));
        const int times = rest.left(blank).toInt();
        QCOMPARE(match.captured(1).toInt(), next);
        QCOMPARE(match.captured(2).toInt(), next + times - 1);
        counted += times;
        next += times;
    }
    QVERIFY2(!firsts.isEmpty() && firsts.size() <= 3, qPrintable(all));
    QCOMPARE(counted, kWrites);
    QVERIFY2(std::count_if(records.begin(), records.end(), isOutsideRecord) <= 100,
             qPrintable(all));
    QVERIFY2(std::any_of(records.begin(), records.end(),
                         [](const StoredRecord& r) {
                             return r.sender == QLatin1String("R5 clients") &&
                                    r.message == QStringLiteral("R5 connection from 127.0.0.2 "
                                                                "refused: the address is not on "
                                                                "the allow-list.");
                         }),
             qPrintable(all));
}

// A real second socket holds the station's port when it starts: the station runs on and says so
// in its event log and on standard error, and once that socket lets the port go the station
// listens there and says that too, and a real R5 client reads from it.
void R5ServerAccessTest::aPortAnotherProgramHoldsIsToldAndServedOnceItIsFree()
{
    zm_test::R5ClientLibrary library;
    QVERIFY2(library.Open(), library.Error());
    auto holder = std::make_unique<QTcpServer>();
    quint16 port = 0;
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
        const quint16 candidate = zm_test::freePort();
        if (candidate && holder->listen(QHostAddress::LocalHost, candidate))
            port = candidate;
    }
    QVERIFY(port);
    const QString project = m_Dir.filePath(QStringLiteral("port.rtm"));
    QVERIFY(writeStation(project, port, QStringLiteral("127.0.0.1")));
    QProcess* station = m_Stations.Start(m_Dir.filePath(QStringLiteral("port-home")), project);
    auto output = [this] { return m_Stations.Output(); };
    const QString closed = QStringLiteral("The R5 server cannot open port %1 (").arg(port);
    QVERIFY2(waitForRecord(project,
                           [&closed](const StoredRecord& r) {
                               return r.category == QLatin1String("malfunction") &&
                                      r.sender == QLatin1String("R5 server") &&
                                      r.message.startsWith(closed);
                           }),
             qPrintable(output()));
    QVERIFY2(output().contains(closed), qPrintable(output()));
    // It names the program that holds the port: this test's process.
    const QString heldBy =
        QStringLiteral(", held by process %1 (").arg(QCoreApplication::applicationPid());
    QVERIFY2(output().contains(heldBy), qPrintable(output()));
    QCOMPARE(station->state(), QProcess::Running);
    // Meanwhile the port is the holder's: a client reaches it, not the station.
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(early.waitForConnected(zm_test::Scaled(2000)));
    QVERIFY(holder->waitForNewConnection(zm_test::Scaled(2000)));

    holder.reset();
    const QString open =
        QStringLiteral("The R5 server listens on port %1 now: other stations reach this one.")
            .arg(port);
    QVERIFY2(zm_test::waitForEventLog(project, asStored(open)), qPrintable(output()));
    zm_test::Observer observer(library, port, {kSetpointId});
    QVERIFY(observer.valid());
    double value = 0.0;
    QVERIFY2(observer.waitFor(kSetpointId, 11.0, &value), qPrintable(output()));
    QVERIFY2(output().contains(open), qPrintable(output()));
    QCOMPARE(countInEventLog(project, asStored(closed)), 1);
}

// Two addresses hold every place of the station, 16 connections each that have read once and
// stay open, as a plant's two busy stations did: a real R5 client on 127.0.0.1 that has not
// connected yet is still served, and the station's event log tells once what happened and what to
// do, naming the address that gave a place up, how many it held and the one that got it; a second
// connection from 127.0.0.1 pushes another out but tells nothing again.
void R5ServerAccessTest::twoAddressesHoldingEveryPlaceMakeRoomToldOnceInTheEventLog()
{
    constexpr int kPlaces = 32;
    zm_test::R5ClientLibrary library;
    QVERIFY2(library.Open(), library.Error());
    const quint16 port = zm_test::freePort();
    QVERIFY(port);
    const QString project = m_Dir.filePath(QStringLiteral("full.rtm"));
    QVERIFY(writeStation(project, port, QStringLiteral("127.0.0.1, 127.0.0.2, 127.0.0.3")));
    m_Stations.Start(m_Dir.filePath(QStringLiteral("full-home")), project);
    auto output = [this] { return m_Stations.Output(); };
    double value = 0.0;
    QElapsedTimer clock;
    clock.start();
    while (!served(port, kSetpointId, value) && clock.elapsed() < zm_test::kR5StartWaitMs)
        QTest::qWait(100);
    QVERIFY2(value == 11.0, qPrintable(output()));

    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < kPlaces; ++i) {
        const QString from = QLatin1String(i % 2 ? "127.0.0.2" : "127.0.0.3");
        held.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket& socket = *held.back();
        QVERIFY(socket.bind(QHostAddress(from)));
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY2(socket.waitForConnected(zm_test::Scaled(5000)), qPrintable(from));
        socket.write(readFrame(kSetpointId));
        QByteArray reply;
        QElapsedTimer wait;
        wait.start();
        while (reply.size() < 17 + from.size() && wait.elapsed() < zm_test::kR5WaitMs &&
               socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(zm_test::Scaled(100));
            reply += socket.readAll();
        }
        QVERIFY2(reply.size() == 17 + from.size(),
                 qPrintable(QString::number(i) + ": " + QString::fromLatin1(reply.toHex())));
    }

    zm_test::Observer observer(library, port, {kSetpointId});
    QVERIFY(observer.valid());
    QVERIFY2(observer.waitFor(kSetpointId, 11.0, &value), qPrintable(output()));
    const auto isRoomRecord = [](const StoredRecord& r) {
        return r.message.startsWith(QLatin1String("R5 server full: "));
    };
    QVERIFY2(waitForRecord(project, isRoomRecord), qPrintable(output()));
    QVERIFY(served(port, kSetpointId, value));
    // Written at the log's next tick, had it been told again.
    QTest::qWait(500);

    QString error;
    const QList<StoredRecord> records = storedRecords(project, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QList<StoredRecord> told;
    std::copy_if(records.begin(), records.end(), std::back_inserter(told), isRoomRecord);
    QCOMPARE(told.size(), 1);
    const QString text =
        QStringLiteral("R5 server full: a connection of %1, which held 16 places, was closed so "
                       "that 127.0.0.1 gets one (told once for 127.0.0.1). Let %1 open fewer "
                       "connections, or take it off the allow-list, so that other stations are "
                       "not kept waiting.");
    QVERIFY2(told[0].message == text.arg(QLatin1String("127.0.0.2")) ||
                 told[0].message == text.arg(QLatin1String("127.0.0.3")),
             qPrintable(told[0].message));
    QCOMPARE(told[0].category, QStringLiteral("system"));
    QCOMPARE(told[0].sender, QStringLiteral("R5 clients"));
}

QTEST_GUILESS_MAIN(R5ServerAccessTest)
#include "tst_zm_r5_server_access_process.moc"
