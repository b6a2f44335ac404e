// Two runtime stations on one machine read and write each other's values over R5 on 127.0.0.1:
// the runtime program is started twice, each in an IPC namespace of its own (its single-instance
// check uses fixed names) with a home and configuration folder of its own, and each runs a
// project whose workstation serves its values and whose read/write driver takes external data
// from the other station. The test looks at both stations through a third R5 client of its own.
//
// Both projects give the same element ids to the values they share, as projects made for the same
// plant do: a station's tag reads or writes the element of its own id at the other station.
//   station n:  variable "Shared" (id 100n, starts at 11 n), variable "Inbox" (id 200n),
//               external-data driver to the other station m with the input tag "PeerShared"
//               (id 100m) and the output tag "PeerInbox" (id 200m), linked from "Shared".
// It also shows that a command another station's operator gave is logged once, and only there,
// and, in one table of fault modes (station 2 killed with SIGKILL, never there, back after the
// kill, and station 1 with an id above 65535), what station 1's tag reads, what station 1's event
// log gets, and what a third party reading the value station 1 serves on sees.

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_project_settings.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr char kProgram[] = ZM_PROGRAM_DIR "/zm_rtm";
constexpr int kWaitMs = 30000;

long sharedId(int station)
{
    return 1000 + station;
}

long inboxId(int station)
{
    return 2000 + station;
}

// An id above what the R5 client takes.
constexpr long kFarId = 70000;

// The runtime project of station own, served on ownPort and reading station peer on peerPort;
// with farTag, its driver also has the input tag "Far" of id kFarId.
bool writeStation(const QString& path, int own, int peer, quint16 ownPort, quint16 peerPort,
                  bool farTag = false)
{
    using T = ZMElementType;
    ChildElements_sp_t top;
    auto add = [&top](ZMCoreBaseElement* parent, T type, const QString& name,
                      long id) -> ZMCoreBaseElement* {
        // The element factory numbers new elements from the id counter.
        if (id > 0)
            ZMIDCountContainer::instance()->SetCurrentID(id);
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        if (!name.isEmpty())
            element->SetName(name);
        if (parent)
            parent->Add(element);
        else
            top.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    };
    ZMCoreBaseElement* arm = add(add(nullptr, T::Objects, QString(), 100), T::ARM, "Station", 0);
    ZMARMSettings& settings = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
    settings.setRecalculationPeriod(50);
    settings.setDisablePasswordSystem(true);
    settings.setUseServer(true);
    settings.setServerPort(ownPort);
    settings.setServerAllowedIPs(QStringLiteral("127.0.0.1"));
    add(add(arm, T::Graphic_Objects, QString(), 0), T::Screen, QStringLiteral("Main"), 0);
    ZMCoreBaseElement* channels = add(arm, T::Channels, QString(), 0);
    ZMCoreBaseElement* sources = add(nullptr, T::Sources_Destinations, QString(), 0);
    auto* driverElement = add(add(sources, T::Custom_Drivers, QString(), 0), T::Read_Write_Driver,
                              QStringLiteral("Peer"), 0);

    auto* shared = dynamic_cast<ZMCoreVariableElement*>(
        add(channels, T::Channel, QStringLiteral("Shared"), sharedId(own)));
    shared->GetSettings().setDimension(dtLINT);
    shared->GetSettings().setInitialValue(QString::number(11 * own));
    auto* inbox = dynamic_cast<ZMCoreVariableElement*>(
        add(channels, T::Channel, QStringLiteral("Inbox"), inboxId(own)));
    inbox->GetSettings().setDimension(dtLINT);

    auto* driver = dynamic_cast<ZMCoreDriverRWElement*>(driverElement);
    ZMExternalDataSettings& external = driver->GetSettings();
    external.setUseExternalData(true);
    external.setClientIP(QStringLiteral("127.0.0.1"));
    external.setClientPort(peerPort);
    auto* input = dynamic_cast<ZMCoreDriverRWTagElement*>(
        add(driver, T::Read_Write_Driver_Tag, QStringLiteral("PeerShared"), sharedId(peer)));
    input->GetSettings().setDirection(0);
    input->GetSettings().setFormat(2);
    auto* output = dynamic_cast<ZMCoreDriverRWTagElement*>(
        add(driver, T::Read_Write_Driver_Tag, QStringLiteral("PeerInbox"), inboxId(peer)));
    output->GetSettings().setDirection(1);
    output->GetSettings().setFormat(2);
    output->GetSettings().GetLinks().AddLink(output->GetID(), shared->GetID(), ZMLinkType::property,
                                             tdIN, dtLREAL, false, QString(), QString(), QString(),
                                             true);
    if (farTag) {
        auto* far = dynamic_cast<ZMCoreDriverRWTagElement*>(
            add(driver, T::Read_Write_Driver_Tag, QStringLiteral("Far"), kFarId));
        far->GetSettings().setDirection(0);
        far->GetSettings().setFormat(2);
    }
    ZMIDCountContainer::instance()->SetCurrentID(farTag ? kFarId + 1000 : 5000);

    QString error;
    const bool written = ZMRuntimeProjectWriter::Export(top, ZMProjectSettings(), path, &error);
    top.clear();
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    ZMCoreArmSettingsContainer::releaseInstance();
    if (!written)
        qWarning("%s", qPrintable(error));
    return written;
}

} // namespace

using zm_test::countInEventLog;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;
using zm_test::waitForEventLog;

enum class Fault
{
    Killed,     // station 2 is killed with SIGKILL
    Back,       // station 2 is killed and started again
    NeverThere, // station 2 is never started
    FarId       // station 1's driver has a tag whose id is above 65535
};

Q_DECLARE_METATYPE(Fault)

class R5StationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void stationsReadAndWriteEachOthersValues();
    void faultModes_data();
    void faultModes();

private:
    QProcess* startStation(int station, const QString& project);

    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    void* m_pClientLibrary = nullptr;
};

void R5StationsTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(kProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    m_pClientLibrary = dlopen(ZM_PROGRAM_DIR "/libzm_r5_clnt.so", RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_pClientLibrary, dlerror());
}

void R5StationsTest::cleanupTestCase()
{
    cleanup();
    if (m_pClientLibrary)
        dlclose(m_pClientLibrary);
}

void R5StationsTest::cleanup()
{
    m_Stations.EndAll();
}

QProcess* R5StationsTest::startStation(int station, const QString& project)
{
    return m_Stations.Start(m_Dir.filePath(QStringLiteral("home%1").arg(station)), project);
}

void R5StationsTest::stationsReadAndWriteEachOthersValues()
{
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("one"))));
    QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("two"))));
    const QString project1 = m_Dir.filePath(QStringLiteral("one/station.rtm"));
    const QString project2 = m_Dir.filePath(QStringLiteral("two/station.rtm"));
    QVERIFY(writeStation(project1, 1, 2, port1, port2));
    QVERIFY(writeStation(project2, 2, 1, port2, port1));

    QProcess* station1 = startStation(1, project1);
    QProcess* station2 = startStation(2, project2);
    auto output = [&] {
        return QString::fromLocal8Bit(station1->readAll() + "\n---\n" + station2->readAll());
    };

    Observer at1(m_pClientLibrary, port1, {sharedId(1), sharedId(2), inboxId(1)});
    Observer at2(m_pClientLibrary, port2, {sharedId(1), sharedId(2), inboxId(2)});
    QVERIFY(at1.valid() && at2.valid());
    double last = 0.0;
    // Each station reads the other's variable into its input tag...
    QVERIFY2(at1.waitFor(sharedId(2), 22.0, &last), qPrintable(output()));
    QVERIFY2(at2.waitFor(sharedId(1), 11.0, &last), qPrintable(output()));
    // ...and writes its own variable into the other's through its output tag.
    QVERIFY2(at1.waitFor(inboxId(1), 22.0, &last), qPrintable(output()));
    QVERIFY2(at2.waitFor(inboxId(2), 11.0, &last), qPrintable(output()));

    // A remote write reaches the value the station's cycle uses: written at station 1, it is
    // read by station 2's input tag and sent back by station 1's output tag.
    QVERIFY(at1.write(sharedId(1), 57.9));
    QVERIFY2(at2.waitFor(sharedId(1), 57.0, &last), qPrintable(output()));
    QVERIFY2(at2.waitFor(inboxId(2), 57.0, &last), qPrintable(output()));

    // A command that another station's operator gave is logged once, at the station it was given
    // to; the writes that station makes next carry it as its newest record, but not as new.
    const QString command = QStringLiteral("Open valve 7");
    QVERIFY(at1.write(sharedId(1), 70.0, QStringLiteral("command"), command));
    QVERIFY(at1.write(sharedId(1), 80.0));
    QVERIFY2(at2.waitFor(inboxId(2), 80.0, &last), qPrintable(output()));
    QVERIFY2(waitForEventLog(project1, command), qPrintable(output()));
    // The event log is written at its next 100 ms tick.
    QTest::qWait(500);
    QCOMPARE(countInEventLog(project1, command), 1);
    QCOMPARE(countInEventLog(project2, command), 0);

    // An input tag is not writable from outside: the server refuses it.
    QVERIFY(!at1.write(sharedId(2), 5.0));

    QCOMPARE(station1->state(), QProcess::Running);
    QCOMPARE(station2->state(), QProcess::Running);
}

void R5StationsTest::faultModes_data()
{
    QTest::addColumn<Fault>("fault");
    // Whether the third party reads station 2's value at station 1 in the end.
    QTest::addColumn<bool>("servedOn");
    // Station 1's records of station 2 not reachable (the reason), of its return, and of the id.
    QTest::addColumn<QString>("lostReason");
    QTest::addColumn<int>("backRecords");
    QTest::addColumn<int>("idRecords");
    QTest::newRow("station killed") << Fault::Killed << false << "connection lost" << 0 << 0;
    QTest::newRow("station back") << Fault::Back << true << "connection lost" << 1 << 0;
    QTest::newRow("station never there") << Fault::NeverThere << false << "no connection" << 0 << 0;
    QTest::newRow("id above 65535") << Fault::FarId << false << QString() << 0 << 1;
}

void R5StationsTest::faultModes()
{
    QFETCH(Fault, fault);
    QFETCH(bool, servedOn);
    QFETCH(QString, lostReason);
    QFETCH(int, backRecords);
    QFETCH(int, idRecords);
    const quint16 port1 = freePort();
    const quint16 port2 = freePort();
    QVERIFY(port1 && port2 && port1 != port2);
    const QString folder = m_Dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/one")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/two")));
    const QString project1 = folder + QStringLiteral("/one/station.rtm");
    const QString project2 = folder + QStringLiteral("/two/station.rtm");
    QVERIFY(writeStation(project1, 1, 2, port1, port2, fault == Fault::FarId));
    QVERIFY(writeStation(project2, 2, 1, port2, port1));

    QProcess* station2 = fault == Fault::NeverThere ? nullptr : startStation(2, project2);
    QProcess* station1 = startStation(1, project1);
    auto output = [&] { return QString::fromLocal8Bit(station1->readAll()); };
    // The client takes no id above 65535 in its parameters, but asks for any id.
    Observer third(m_pClientLibrary, port1, {sharedId(2)});
    QVERIFY(third.valid());
    double last = 0.0;
    // Station 1 serves its own value first: a refusal from a station not yet listening would
    // pass the checks below without showing anything, and its event log would not be written.
    QVERIFY2(third.waitFor(sharedId(1), 11.0, &last, kR5StartWaitMs), qPrintable(output()));
    if (fault == Fault::Killed || fault == Fault::Back) {
        QVERIFY2(third.waitFor(sharedId(2), 22.0, &last), qPrintable(output()));
        station2->kill(); // SIGKILL: the station says nothing before it goes
        QVERIFY(station2->waitForFinished(5000));
        // From station 1's first failed read on (its cycle is 50 ms, its answer time-out 1 s).
        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY2(third.waitForRefusal(sharedId(2)), qPrintable(output()));
        qInfo("served on as good for %lld ms after the kill", sinceKill.elapsed());
        QVERIFY(sinceKill.elapsed() < 3000);
    }
    if (fault == Fault::Back)
        startStation(2, project2);
    if (servedOn)
        QVERIFY2(third.waitFor(sharedId(2), 22.0, &last), qPrintable(output()));
    else
        QVERIFY2(third.waitForRefusal(sharedId(2)), qPrintable(output()));
    if (fault == Fault::FarId)
        QVERIFY(!third.reads(kFarId));

    // Cycles and refused reads go on, and the records stay one each.
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(third.reads(sharedId(2)), servedOn);
        QTest::qWait(50);
    }
    const QString station = QStringLiteral("R5 station 127.0.0.1:%1 ").arg(port2);
    if (!lostReason.isEmpty())
        QVERIFY2(waitForEventLog(project1, station + QStringLiteral("not reachable (") +
                                               lostReason + QStringLiteral(")")),
                 qPrintable(output()));
    if (idRecords > 0)
        QVERIFY2(waitForEventLog(project1, QStringLiteral("R5 id 70000 of")), qPrintable(output()));
    QTest::qWait(500); // the event log is written at its next 100 ms tick
    QCOMPARE(countInEventLog(project1, station + QStringLiteral("not reachable")),
             lostReason.isEmpty() ? 0 : 1);
    QCOMPARE(countInEventLog(project1, station + QStringLiteral("reachable again")), backRecords);
    QCOMPARE(countInEventLog(project1, QStringLiteral("R5 id 70000 of")), idRecords);
    // The third party's reconnection after each refusal is no client coming and going.
    QVERIFY(countInEventLog(project1, QStringLiteral("Подключение клиента")) <= 3);
    QCOMPARE(station1->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(R5StationsTest)
#include "tst_zm_r5_stations_process.moc"
