// The status-bar notices of the drivers' faults: the records a driver tells through the driver
// services' hooks open one notice per connection (or for the driver as a whole), told once
// whatever follows, and that connection's "normal" closes it, whatever the driver's other
// connections do; records of senders that are no watched driver, and records after the run's
// end, leave the status bar alone; the event log's hook still hears every record first, in the
// name of the user the record names when it names one; and faults told from many plug-in
// threads at once leave exactly the open ones.

#include "zm_rtm/drivers/zm_driver_connection_notices.h"

#include "core/base/zm_core_element_type.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>
#include <vector>

namespace {

// init puts this name on the watch list. The data rows and the driver list's test spell it out
// again as plain literals, so a change here has to be made there too.
const QString kDriver = QStringLiteral("Pump controller");
// The same words stand as a char literal in the first table's opened record. The rows compare that
// record's notice with this string, so the two have to stay equal.
const QString kNoData =
    QStringLiteral("Modbus TCP connection 1 (127.0.0.1:5020) has no data: Connection refused");

// An aggregate, so a row can give three values and leave the connection at its default. The
// pointers refer to string literals, which live as long as the program, so the copies kept in the
// test tables stay valid.
struct Record
{
    const char* category;
    const char* text;
    const char* sender;
    const char* connection = ""; // none: the driver as a whole
};

using Notices = QMap<QString, QString>;

// part is the notice's key: the driver's name alone, or "name, connection". A part with no open
// notice gives an empty string, which is how the tests see a closed one.
QString noticeOf(const QString& part)
{
    return ZMRuntimeHealth::instance().Notices().value(part);
}

// A folder of the drivers list.
class Folder : public ZMCoreBaseElement
{
public:
    // The type is that of a protocols group and no driver's, so DriverNames has to look through
    // the folder for its children without listing the folder itself.
    Folder(long id, const QString& name)
        : ZMCoreBaseElement(nullptr, ZMElementType::Net_RS_Protocols, id, name)
    {
    }
};

} // namespace

// The declarations stand outside the unnamed namespace because the macro specialises a Qt
// template. Notices needs its alias here: the comma in QMap<QString, QString> would split the
// macro's argument in two.
Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(Notices)

class DriverConnectionNoticesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The hooks and the notices
    // belong to the whole process, so each row has to start from hooks reset and one watched
    // driver.
    void init()
    {
        zm_rtm::ResetDriverServices();
        zm_rtm::WatchDriverConnections({kDriver});
    }

    void cleanup()
    {
        // Watching an empty list ends the run and closes the notices still open. The check below
        // fails the row that leaves one behind, before it can disturb the next row.
        zm_rtm::WatchDriverConnections({});
        // The hooks set by the tests hold a reference to a local list that is gone once the test
        // function has returned, so they must not be left in place for the next record.
        zm_rtm::ResetDriverServices();
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
    }

    // Each row gives the records in the order they are told and the text then expected under the
    // driver's own key. An empty text stands for no notice at all.
    void aRecordChangesTheDriversNotice_data()
    {
        QTest::addColumn<QList<Record>>("records");
        QTest::addColumn<QString>("notice");
        // The rows below append to this one fault, so they start with kNoData already shown.
        const QList<Record> opened = {
            {"malfunction",
             "Modbus TCP connection 1 (127.0.0.1:5020) has no data: Connection "
             "refused",
             "Pump controller"}};
        QTest::newRow("a malfunction opens it") << opened << kNoData;
        QTest::newRow("an unreliable value opens it")
            << QList<Record>{{"unreliable", "query \"level\" gave no row", "Pump controller"}}
            << QStringLiteral("query \"level\" gave no row");
        // The second text speaks of connection 2, but the record's connection field is empty and
        // the test passes none on. All three records therefore share the driver's key, and the
        // first text stays.
        QTest::newRow("the first fault stays while more come")
            << (opened + QList<Record>{{"malfunction",
                                        "Modbus TCP connection 2 (127.0.0.1:5020) has no data: "
                                        "Connection refused",
                                        "Pump controller"},
                                       {"unreliable", "block refused", "Pump controller"}})
            << kNoData;
        // The closing record's text differs from the fault's: sender and category decide, not a
        // match of texts.
        QTest::newRow("normal closes it")
            << (opened + QList<Record>{{"normal",
                                        "Modbus TCP connection 1 (127.0.0.1:5020) delivers data "
                                        "again",
                                        "Pump controller"}})
            << QString();
        // The notice carries the second fault's text. The normal between them has to forget the
        // first text as well as hide it, or "the first fault stays" would bring back kNoData.
        QTest::newRow("a fault after normal opens it again")
            << (opened + QList<Record>{{"normal", "delivers data again", "Pump controller"},
                                       {"malfunction", "has no data: closed", "Pump controller"}})
            << QStringLiteral("has no data: closed");
        // Neither category may open, replace or close a notice, though both records come from the
        // watched driver.
        QTest::newRow("other categories do not touch it")
            << (opened + QList<Record>{{"system", "Внешний IP-127.0.0.1", "Pump controller"},
                                       {"alarm1", "level high", "Pump controller"}})
            << kNoData;
        QTest::newRow("normal without a fault is no notice")
            << QList<Record>{{"normal", "delivers data again", "Pump controller"}} << QString();
    }

    // Records go straight to NoteDriverRecord and not through a hook, so a failure here lies in
    // the keeping of the notices and not in the chain of hooks.
    void aRecordChangesTheDriversNotice()
    {
        QFETCH(QList<Record>, records);
        QFETCH(QString, notice);
        for (const Record& r : records)
            zm_rtm::NoteDriverRecord(QString::fromUtf8(r.category), QString::fromUtf8(r.text),
                                     QString::fromUtf8(r.sender));
        QCOMPARE(noticeOf(kDriver), notice);
        // Looking up one key would miss a notice filed under another. The size shows it: one
        // notice when a text is expected, none when it is empty.
        QCOMPARE(ZMRuntimeHealth::instance().Notices().size(), notice.isEmpty() ? 0 : 1);
    }

    // One driver, one device over two connections, and its own faults (a refused block).
    void eachConnectionHasItsOwnNotice_data()
    {
        // Rows expect the whole map, keys included, so a notice too many fails as surely as one
        // missing.
        QTest::addColumn<QList<Record>>("records");
        QTest::addColumn<Notices>("notices");
        const char* one = "connection 1";
        const char* two = "connection 2";
        const Record oneLost{"malfunction", "connection 1 has no data: closed", "PLC", one};
        const Record twoLost{"malfunction", "connection 2 has no data: closed", "PLC", two};
        const Record oneBack{"normal", "connection 1 delivers data again", "PLC", one};
        const Record twoBack{"normal", "connection 2 delivers data again", "PLC", two};
        // No connection is given, so this fault and its answer below are keyed "PLC" alone,
        // although the device is reached over the same connections.
        const Record refused{"malfunction", "device refused function 3 at address 10", "PLC"};
        const Record answers{"normal", "device answers function 3 at address 10 again", "PLC"};
        const Notices oneOpen{{"PLC, connection 1", oneLost.text}};
        // Two faults open "PLC, connection 1" and "PLC, connection 2". The last record closes the
        // second key, and the first stays with its own text.
        QTest::newRow("the other connection's return leaves the dead one's notice")
            << QList<Record>{oneLost, twoLost, twoBack} << oneOpen;
        QTest::newRow("two dead connections are two notices")
            << QList<Record>{oneLost, twoLost}
            << Notices{{"PLC, connection 1", oneLost.text}, {"PLC, connection 2", twoLost.text}};
        QTest::newRow("its own return clears it")
            << QList<Record>{oneLost, twoBack, oneBack} << Notices{};
        // The timeout comes while the notice is open, so the text still ends in "closed", the
        // cause that began the outage.
        QTest::newRow("the first fault of an outage names it")
            << QList<Record>{oneLost,
                             {"malfunction", "connection 1 has no data: timeout", "PLC", one}}
            << oneOpen;
        QTest::newRow("the device's return leaves the connection's notice")
            << QList<Record>{oneLost, refused, answers} << oneOpen;
        QTest::newRow("a connection's return leaves the device's notice")
            << QList<Record>{refused, oneLost, oneBack} << Notices{{"PLC", refused.text}};
        // Both drivers call their connection "connection 1". A key without the driver's name would
        // let Tank's normal close PLC's notice.
        QTest::newRow("the same connection of another driver is another notice")
            << QList<Record>{oneLost, {"normal", "connection 1 delivers data again", "Tank", one}}
            << oneOpen;
    }

    void eachConnectionHasItsOwnNotice()
    {
        QFETCH(QList<Record>, records);
        QFETCH(Notices, notices);
        // Replaces the list set by init. Tank has to be watched too, or its record in the last row
        // would be dropped for its sender and prove nothing about the keys.
        zm_rtm::WatchDriverConnections({QStringLiteral("PLC"), QStringLiteral("Tank")});
        for (const Record& r : records)
            zm_rtm::NoteDriverRecord(QString::fromUtf8(r.category), QString::fromUtf8(r.text),
                                     QString::fromUtf8(r.sender), QString::fromUtf8(r.connection));
        QCOMPARE(ZMRuntimeHealth::instance().Notices(), notices);
    }

    // The value archive's, the assertions' and the system's records travel the same hook.
    void recordsOfOtherSendersLeaveTheStatusBarAlone()
    {
        zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"),
                                 QStringLiteral("the archive server does not answer"),
                                 QStringLiteral("Value archive"));
        // The text is the one a watched driver's fault has elsewhere, so the sender's name alone
        // keeps this record off the status bar.
        zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), kNoData,
                                 QStringLiteral("Another driver"));
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
    }

    void theOperatorIsToldOncePerOutage()
    {
        // The spy counts changes told to the status bar, not records. A driver that fails at each
        // poll must not raise the notice again each time.
        QSignalSpy told(&ZMRuntimeHealth::instance(), &ZMRuntimeHealth::changed);
        for (int poll = 0; poll < 20; ++poll)
            zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), kNoData, kDriver);
        QCOMPARE(told.count(), 1);
        for (int poll = 0; poll < 3; ++poll)
            zm_rtm::NoteDriverRecord(QStringLiteral("normal"), QStringLiteral("again"), kDriver);
        // The count goes on from 1: the first normal closes the notice and makes it 2, and the two
        // after it find nothing open and tell nothing.
        QCOMPARE(told.count(), 2);
        QVERIFY(noticeOf(kDriver).isEmpty());
    }

    void theRunsEndClearsTheNoticesAndIgnoresLateRecords()
    {
        // Two drivers with open faults show that the end of the run clears the whole set and not
        // one driver's notice.
        zm_rtm::WatchDriverConnections({kDriver, QStringLiteral("Tank server")});
        zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), kNoData, kDriver);
        zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), QStringLiteral("no server"),
                                 QStringLiteral("Tank server"));
        QCOMPARE(ZMRuntimeHealth::instance().Notices().size(), 2);
        // The empty list does two things: it closes what is open, and it makes every sender an
        // unwatched one, so the late record below opens nothing.
        zm_rtm::WatchDriverConnections({});
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
        // A plug-in thread that tells its last fault while the run ends.
        zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), kNoData, kDriver);
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
    }

    void theInstalledHookPassesEveryRecordOnFirst()
    {
        QStringList logged;
        // This hook has to be set before InstallConnectionNotices, which takes the hook it finds
        // and passes records on to it. One set afterwards would replace the notices' own.
        zm_rtm::GetDriverServices().showCustomMessage =
            [&logged](const QString& category, int, const QString& message, const QString& sender) {
                // The event log has the record before the status bar shows it.
                QVERIFY(noticeOf(sender).isEmpty() || category != QLatin1String("malfunction"));
                // When the check above fails it leaves just this lambda, before the record is
                // logged; Qt Test still marks the test as failed.
                logged << category + QLatin1Char('|') + message + QLatin1Char('|') + sender;
            };
        zm_rtm::InstallConnectionNotices();
        // A reference to the hook's slot, taken after the installation, so the calls below go in
        // where a driver's records would.
        const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
        show(QStringLiteral("malfunction"), 0, kNoData, kDriver);
        QCOMPARE(noticeOf(kDriver), kNoData);
        // An unwatched sender's record has to reach the log all the same: watching decides about
        // notices and not about what is logged.
        show(QStringLiteral("malfunction"), 0, QStringLiteral("disk full"),
             QStringLiteral("Value archive"));
        show(QStringLiteral("normal"), 0, QStringLiteral("delivers data again"), kDriver);
        QVERIFY(noticeOf(kDriver).isEmpty());
        QCOMPARE(logged, QStringList({QStringLiteral("malfunction|") + kNoData + "|" + kDriver,
                                      QStringLiteral("malfunction|disk full|Value archive"),
                                      QStringLiteral("normal|delivers data again|") + kDriver}));
    }

    // A connection's record is logged as any other and opens only that connection's notice;
    // without the notices installed it still reaches the event log.
    void aConnectionsRecordIsLoggedFirstAndKeyedByItsConnection()
    {
        QStringList logged;
        // Each logged line ends in the number of notices open at that moment, which shows whether
        // the log heard the record before or after the status bar changed.
        zm_rtm::GetDriverServices().showCustomMessage =
            [&logged](const QString& category, int, const QString& message, const QString& sender) {
                // With the notices open when the event log got the record.
                logged << QStringLiteral("%1|%2|%3|%4")
                              .arg(category, message, sender)
                              .arg(ZMRuntimeHealth::instance().Notices().size());
            };
        const QString lost = QStringLiteral("Device 3 does not answer on /dev/ttyS1: port lost");
        const QString back = QStringLiteral("Device 3 answers again on /dev/ttyS1");
        const QString port = QStringLiteral("port /dev/ttyS1");
        const auto tell = [&](const char* category, const QString& text, const QString& on) {
            zm_rtm::ShowConnectionMessage(QString::fromUtf8(category), text, kDriver, on);
        };
        // Told before the installation: the record reaches the event log's hook and opens no
        // notice.
        tell("malfunction", lost, port);
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
        zm_rtm::InstallConnectionNotices();
        tell("malfunction", lost, port);
        // The key joins driver and connection with a comma and a space: "Pump controller, port
        // /dev/ttyS1".
        QCOMPARE(ZMRuntimeHealth::instance().Notices(), (Notices{{kDriver + ", " + port, lost}}));
        // A record without a connection is the driver's own.
        tell("normal", QStringLiteral("write taken"), QString());
        // Closes the port's notice, which the driver's own normal just before has left open
        // because its key has no connection.
        tell("normal", back, port);
        QVERIFY(ZMRuntimeHealth::instance().Notices().isEmpty());
        const QString by = QStringLiteral("|") + kDriver + QStringLiteral("|");
        // The counts read 0, 0, 1, 1. The second fault is logged with 0 since its notice opens
        // only afterwards, "write taken" with 1 since it closes nothing, and the port's normal
        // with 1 since the log hears it before the notice closes.
        QCOMPARE(logged,
                 QStringList({"malfunction|" + lost + by + "0", "malfunction|" + lost + by + "0",
                              "normal|write taken" + by + "1", "normal|" + back + by + "1"}));
    }

    // A connection's record that names who gave the value (a write given up) is logged in that
    // user's name, not the operator's on duty, and keys its notice as any other.
    void aConnectionsRecordInAUsersNameIsLoggedInThatName()
    {
        QStringList logged;
        zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
        // The two hooks write different shapes, "on duty|..." and "user|...|sender", so the log
        // shows which one a record went through.
        services.showCustomMessage = [&logged](const QString&, int, const QString& message,
                                               const QString&) { logged << "on duty|" + message; };
        services.showOperatorMessage = [&logged](const QString&, int, const QString& message,
                                                 const QString& user, const QString& sender) {
            logged << user + "|" + message + "|" + sender;
        };
        zm_rtm::InstallConnectionNotices();
        const QString write = QStringLiteral("write of \"Pump\"");
        // The connection can be whatever has a fault of its own to open and close, here a single
        // write. The user's name comes last, so the standard-error argument has to be given before
        // it.
        zm_rtm::ShowConnectionMessage(QStringLiteral("malfunction"), QStringLiteral("not written"),
                                      kDriver, write, zm_rtm::StandardError::ToldByPlugIn,
                                      QStringLiteral("Petrov"));
        QCOMPARE(ZMRuntimeHealth::instance().Notices(),
                 (Notices{{kDriver + ", " + write, QStringLiteral("not written")}}));
        // Without a user's name the record goes through the ordinary hook, though its connection
        // is the one that has just been told in Petrov's name.
        zm_rtm::ShowConnectionMessage(QStringLiteral("normal"), QStringLiteral("answers"), kDriver,
                                      write, zm_rtm::StandardError::ToldByPlugIn);
        QCOMPARE(logged, QStringList({"Petrov|not written|" + kDriver, "on duty|answers"}));
    }

    // How the interpreters read a record's connection: the first shape that matches, with its
    // captures in place.
    void aRecordsConnectionComesFromTheFirstShapeThatMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("connection");
        // The first capture is 3 and the second /dev/ttyS1, so "\2 of \1" gives "/dev/ttyS1 of 3":
        // the template may turn the order round.
        QTest::newRow("captures in their places")
            << QStringLiteral("Device 3 does not answer on /dev/ttyS1: no reply within 200 ms")
            << QStringLiteral("/dev/ttyS1 of 3");
        // The third shape, "^Answers", matches this text as well; it loses because it stands later
        // in the list. The capture ends at the first space, so "fit again" stays out of the
        // connection.
        QTest::newRow("the second shape") << QStringLiteral("Answers on /dev/ttyS1 fit again")
                                          << QStringLiteral("line /dev/ttyS1");
        // It begins like the first shape but lacks "does not answer on". The empty result means a
        // record of the driver as a whole.
        QTest::newRow("no shape: none")
            << QStringLiteral("Device 3 register 20: write refused") << QString();
    }

    void aRecordsConnectionComesFromTheFirstShapeThatMatches()
    {
        QFETCH(QString, text);
        QFETCH(QString, connection);
        // The lazy (.+?) stops at the first ": ", so the cause of the fault stays out of the key.
        // A greedy one would take "/dev/ttyS1: no reply within 200 ms" whole, and each new cause
        // would then make another key.
        QCOMPARE(zm_rtm::ConnectionOfRecord(
                     text, {{"^Device (\\d+) does not answer on (.+?)(?:: .*)?$", "\\2 of \\1"},
                            {"^Answers on (\\S+)", "line \\1"},
                            {"^Answers", "never reached"}}),
                 connection);
    }

    void withoutAnEarlierHookTheNoticesAreStillKept()
    {
        // init has reset the hooks and this test sets none, so the installed hook has to keep the
        // notice with no test hook behind it.
        zm_rtm::InstallConnectionNotices();
        zm_rtm::GetDriverServices().showCustomMessage(QStringLiteral("unreliable"), 0,
                                                      QStringLiteral("no value"), kDriver);
        QCOMPARE(noticeOf(kDriver), QStringLiteral("no value"));
    }

    // Each plug-in tells its faults from its own thread; the last record of each driver wins.
    void faultsFromManyThreadsLeaveTheOpenOnes()
    {
        // An even number, so that the odd drivers are exactly half and the size expected below is
        // kDrivers / 2 = 4.
        constexpr int kDrivers = 8;
        QStringList names;
        for (int i = 0; i < kDrivers; ++i)
            names << QStringLiteral("Driver %1").arg(i);
        // The list is in place before the first thread starts; a record told earlier would come
        // from an unwatched sender and be dropped.
        zm_rtm::WatchDriverConnections(names);
        std::vector<std::thread> threads;
        for (int i = 0; i < kDrivers; ++i) {
            // Both are captured by value: i goes on changing in the loop while the threads run,
            // and each thread keeps its own copy of the name.
            threads.emplace_back([i, name = names[i]] {
                // Each round ends with normal, so after 200 rounds the driver has no notice, and
                // only the odd ones open one more.
                for (int round = 0; round < 200; ++round) {
                    zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), QStringLiteral("down"),
                                             name);
                    zm_rtm::NoteDriverRecord(QStringLiteral("normal"), QStringLiteral("up"), name);
                }
                // The odd drivers end their run without data.
                if (i % 2)
                    zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), QStringLiteral("down"),
                                             name);
            });
        }
        // The notices are read after all threads have ended, so the result does not depend on
        // timing. A std::thread destroyed while still joinable would end the program.
        for (std::thread& thread : threads)
            thread.join();
        const QMap<QString, QString> notices = ZMRuntimeHealth::instance().Notices();
        QCOMPARE(notices.size(), kDrivers / 2);
        for (int i = 1; i < kDrivers; i += 2)
            QCOMPARE(notices.value(names[i]), QStringLiteral("down"));
    }

    // The connections of one driver told from as many threads: the last record of each wins.
    void connectionsOfOneDriverFromManyThreadsLeaveTheOpenOnes()
    {
        // Here all threads share one sender, the driver watched since init, so what keeps their
        // records apart is the connection in the key.
        constexpr int kConnections = 8;
        std::vector<std::thread> threads;
        for (int i = 0; i < kConnections; ++i) {
            threads.emplace_back([i] {
                const QString connection = QStringLiteral("connection %1").arg(i);
                for (int round = 0; round < 200; ++round) {
                    zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), QStringLiteral("down"),
                                             kDriver, connection);
                    zm_rtm::NoteDriverRecord(QStringLiteral("normal"), QStringLiteral("up"),
                                             kDriver, connection);
                }
                // Connections 1, 3, 5 and 7 end on a fault, while the even ones end on the last
                // round's normal.
                if (i % 2)
                    zm_rtm::NoteDriverRecord(QStringLiteral("malfunction"), QStringLiteral("down"),
                                             kDriver, connection);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        Notices expected;
        for (int i = 1; i < kConnections; i += 2)
            expected.insert(kDriver + QStringLiteral(", connection %1").arg(i),
                            QStringLiteral("down"));
        // Comparing the whole map also catches a notice filed under the driver's bare name or left
        // by an even connection.
        QCOMPARE(ZMRuntimeHealth::instance().Notices(), expected);
    }

    void theDriversOfAListAreFoundAtAnyDepth()
    {
        auto folder = QSharedPointer<Folder>::create(1, QStringLiteral("Protocols"));
        // This driver sits inside the folder, while the other below stands in the list itself: two
        // depths in one call.
        auto* pump = new ZMCoreDriverModbusTCPElement(folder.data(), ZMElementType::Modbus, 2,
                                                      QStringLiteral("Pump controller"));
        folder->Add(pump);
        // A register under the driver is an element of the tree too, but its name must not come
        // out as a driver's.
        pump->Add(new ZMCoreDriverModbusRegisterElement(pump, ZMElementType::Modbus_Register, 3,
                                                        QStringLiteral("Level register")));
        auto valves = QSharedPointer<ZMCoreDriverModbusTCPElement>::create(
            nullptr, ZMElementType::Modbus, 4, QStringLiteral("Valve controller"));
        const ChildElements_sp_t list = {folder, valves};
        // The names come in the list's order, the folder's driver first, without "Protocols" or
        // "Level register".
        QCOMPARE(zm_rtm::DriverNames(list), QStringList({QStringLiteral("Pump controller"),
                                                         QStringLiteral("Valve controller")}));
    }
};

// No widgets are used, so the test runs on a core application and needs no display. The moc
// include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(DriverConnectionNoticesTest)
#include "tst_zm_driver_connection_notices.moc"
