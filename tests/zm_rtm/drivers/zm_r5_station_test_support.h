#pragma once

// What the tests that start runtime stations use to build them, run them and look at them from
// outside: a station's project (a workstation serving its values over R5, its variables, a driver
// reading another station), the stations as processes (each in an IPC namespace of its own, since
// its single-instance check uses fixed names, with a home, configuration and temporary folder of
// its own), a free port on 127.0.0.1, the test's own R5 client (the real client plug-in, opened by
// the test with dlopen) and the event-log file of a station's project.
//
// A check's message is made also when the check passes, so Stations::Output() gives everything
// each station printed from its start on, and its event log, every time it is asked: the message
// of a check that fails shows all a station said, not only what came since the last check.

#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/zm_runtime_project_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace zm_test {

inline constexpr char kRuntimeProgram[] = ZM_PROGRAM_DIR "/zm_rtm";

// --- A station's project.

// The id counter a station's project is written with: above the ids the tests give.
inline constexpr long kStationIdCount = 5000;

// What the workstation of a station is made of.
struct StationWorkstation
{
    ZMCoreBaseElement* arm;
    ZMARMSettings& settings;
    ZMCoreBaseElement* channels;
};

// Objects (id 100) with the workstation "Station": a 50 ms cycle, no password system, its values
// served over R5 on port to clients of 127.0.0.1, the start screen "Main" and its channels.
inline StationWorkstation AddStationWorkstation(RuntimeProjectTree& tree, quint16 port)
{
    using T = ZMElementType;
    ZMCoreBaseElement* arm =
        tree.Add(tree.Add(nullptr, T::Objects, QString(), 100), T::ARM, QStringLiteral("Station"));
    ZMARMSettings& settings = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
    settings.setRecalculationPeriod(50);
    settings.setDisablePasswordSystem(true);
    settings.setUseServer(true);
    settings.setServerPort(port);
    settings.setServerAllowedIPs(QStringLiteral("127.0.0.1"));
    tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, QStringLiteral("Main"));
    return {arm, settings, tree.Add(arm, T::Channels)};
}

// A LINT variable of the channels with id, starting at initial unless that is empty.
inline ZMCoreVariableElement* AddLintVariable(RuntimeProjectTree& tree, ZMCoreBaseElement* channels,
                                              const QString& name, long id,
                                              const QString& initial = QString())
{
    auto* variable =
        dynamic_cast<ZMCoreVariableElement*>(tree.Add(channels, ZMElementType::Channel, name, id));
    variable->GetSettings().setDimension(dtLINT);
    if (!initial.isEmpty())
        variable->GetSettings().setInitialValue(initial);
    return variable;
}

// The read/write driver "Peer" of the sources, taking external data over R5 from the station on
// 127.0.0.1:port.
inline ZMCoreDriverRWElement* AddR5Driver(RuntimeProjectTree& tree, ZMCoreBaseElement* sources,
                                          quint16 port)
{
    auto* driver = dynamic_cast<ZMCoreDriverRWElement*>(
        tree.Add(tree.Add(sources, ZMElementType::Custom_Drivers), ZMElementType::Read_Write_Driver,
                 QStringLiteral("Peer")));
    ZMExternalDataSettings& external = driver->GetSettings();
    external.setUseExternalData(true);
    external.setClientIP(QStringLiteral("127.0.0.1"));
    external.setClientPort(port);
    return driver;
}

// A tag of the driver for the element of id at the other station, read (direction 0) or written
// (1) as a double.
inline ZMCoreDriverRWTagElement* AddR5Tag(RuntimeProjectTree& tree, ZMCoreDriverRWElement* driver,
                                          const QString& name, long id, int direction)
{
    auto* tag = dynamic_cast<ZMCoreDriverRWTagElement*>(
        tree.Add(driver, ZMElementType::Read_Write_Driver_Tag, name, id));
    tag->GetSettings().setDirection(direction);
    tag->GetSettings().setFormat(2);
    return tag;
}

// A holding register of the Modbus TCP device on port, read (direction 0) or written (1), as a
// 16-bit word polled every 0.1 s. Both connections of the driver's pair go to the one device, so
// that its loss leaves no other.
inline ZMCoreDriverModbusRegisterElement* AddModbusRegister(RuntimeProjectTree& tree,
                                                            ZMCoreBaseElement* sources, int port,
                                                            const QString& name, long id,
                                                            int address, int direction)
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
        tree.Add(tree.Add(sources, ZMElementType::Net_RS_Protocols), ZMElementType::Modbus, "PLC"));
    PointAtLoopbackSlaves(driver->GetSettings(), port, port);
    auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
        tree.Add(driver, ZMElementType::Modbus_Register, name, id));
    reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    reg->GetSettings().setRegisterAddress(address);
    reg->GetSettings().setDirection(direction);
    reg->GetSettings().setFormat(0);
    return reg;
}

// The baud rate and parity an RTU driver is set to.
struct RtuLineSettings
{
    QString speed = QStringLiteral("9600");
    QString parity = QStringLiteral("None");
};

// One RTU driver "Unit<device>" of protocols on port with 8 data bits and 1 stop bit, polled every
// 0.1 s with a 1000 ms time-out.
inline ZMCoreDriverModbusRTUElement* AddRtuUnit(RuntimeProjectTree& tree,
                                                ZMCoreBaseElement* protocols, const QString& port,
                                                int device,
                                                const RtuLineSettings& line = RtuLineSettings())
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusRTUElement*>(
        tree.Add(protocols, ZMElementType::Modbus_RTU, QStringLiteral("Unit%1").arg(device)));
    ZMDriverModbusRTUSettings& s = driver->GetSettings();
    s.setDeviceID(device);
    s.setComPort1(port);
    s.setComPort2(QStringLiteral("Not used"));
    s.setSpeed1(line.speed);
    s.setParityBit1(line.parity);
    s.setCountBitFrame1(8);
    s.setCountStopBit1(1);
    s.setPollSycle(0);
    s.setTimeOut(6);
    s.setNumberOfRetries(3);
    return driver;
}

// The ST program name (compiled code, INT "a" in and "c" out) below programs, which computes
// computed as input + 1.
inline void AddPlusOneProgramIn(RuntimeProjectTree& tree, ZMCoreBaseElement* programs,
                                const QString& name, ZMCoreBaseElement* input,
                                ZMCoreVariableElement* computed, const QByteArray& code)
{
    auto* program =
        dynamic_cast<ZMCoreProgramSTElement*>(tree.Add(programs, ZMElementType::Program_ST, name));
    program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(code));
    auto programVariable = [&](const char* variableName, CZMDirection direction) {
        auto* made = dynamic_cast<ZMCoreProgramSTElement_Variable*>(tree.Add(
            program, ZMElementType::Program_ST_Variable, QString::fromLatin1(variableName)));
        made->GetSettings().setVariableName(QString::fromLatin1(variableName));
        made->GetSettings().setVariableText(QString::fromLatin1(variableName) + " : INT;");
        made->GetSettings().setDirection(direction);
        return made;
    };
    LinkIn(programVariable("a", tdIN), input);
    LinkIn(computed, programVariable("c", tdOUT));
}

// The same, "PlusOne" in a programs folder of its own below the workstation.
inline void AddPlusOneProgram(RuntimeProjectTree& tree, ZMCoreBaseElement* arm,
                              ZMCoreBaseElement* input, ZMCoreVariableElement* computed,
                              const QByteArray& code)
{
    AddPlusOneProgramIn(tree, tree.Add(arm, ZMElementType::Programs), QStringLiteral("PlusOne"),
                        input, computed, code);
}

// --- A station's event log.

// The event-log file of the project at path: beside it, named after it.
inline QString eventLogPath(const QString& project)
{
    return project.left(project.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".zmptk");
}

// The XML that file holds (as Base64); empty while there is none.
inline QString eventLogText(const QString& project)
{
    QFile file(eventLogPath(project));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(QByteArray::fromBase64(file.readAll()));
}

// Its records, one "category: message" a line, for a check's message.
inline QString eventLogRecords(const QString& project)
{
    QString records;
    QXmlStreamReader reader(eventLogText(project));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("record"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        records += attributes.value(QLatin1String("category")).toString() + QStringLiteral(": ") +
                   attributes.value(QLatin1String("message")).toString() + QLatin1Char('\n');
    }
    return records;
}

// --- The stations as processes.

// How this machine gives a process an IPC namespace of its own; empty when it cannot.
inline QStringList NamespacePrefix()
{
    const QList<QStringList> candidates = {
        {QStringLiteral("unshare"), QStringLiteral("--ipc"), QStringLiteral("--")},
        {QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-root-user"),
         QStringLiteral("--ipc"), QStringLiteral("--")}};
    for (const QStringList& prefix : candidates) {
        QProcess probe;
        probe.start(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral("true")});
        if (probe.waitForFinished(zm_test::Scaled(5000)) &&
            probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return prefix;
    }
    return {};
}

// The runtime program started as stations that run a project at once; the stations still running
// are ended (SIGTERM, then SIGKILL) by EndAll and when the set goes.
class Stations
{
public:
    enum class Namespaces
    {
        OwnEach,   // each station in an IPC namespace of its own
        Inherited, // the test's own: it sees their segments, and their single-instance checks meet
    };

    explicit Stations(Namespaces namespaces = Namespaces::OwnEach)
        : m_bOwnNamespaces(namespaces == Namespaces::OwnEach),
          m_Prefix(m_bOwnNamespaces ? NamespacePrefix() : QStringList())
    {
    }
    ~Stations() { EndAll(); }
    Stations(const Stations&) = delete;
    Stations& operator=(const Stations&) = delete;

    // False where no IPC namespace can be made: the stations' single-instance checks would meet.
    bool Usable() const { return !m_bOwnNamespaces || !m_Prefix.isEmpty(); }
    // The stations started from now on are started through command (setpriv, to run them as
    // another user), inside their namespace.
    void StartThrough(const QStringList& command) { m_Through = command; }

    // A station with home as its home folder, running project; more is added to its environment.
    // Its runtime and temporary folders are its own too: the single-instance check locks a file
    // there, which would otherwise keep every station but the first from starting.
    QProcess* Start(const QString& home, const QString& project,
                    const QProcessEnvironment& more = QProcessEnvironment())
    {
        QDir().mkpath(home + QStringLiteral("/.config"));
        QDir().mkpath(home + QStringLiteral("/tmp"));
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_lStations.push_back(
            {std::make_unique<QProcess>(), QFileInfo(home).fileName(), project, QString()});
        QProcess* process = m_lStations.back().process.get();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(more);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        const QStringList command =
            m_Prefix + m_Through + QStringList{QLatin1String(kRuntimeProgram),
                                               QStringLiteral("/project"),
                                               project,
                                               QStringLiteral("/full_screen"),
                                               QStringLiteral("/run"),
                                               QStringLiteral("/hide_menu")};
        process->start(command.first(), command.mid(1));
        process->waitForStarted(zm_test::Scaled(5000));
        return process;
    }

    // Each station started, under the name of its home folder: the records of its project's event
    // log and what it printed from its start on, short enough for a check's message (which QtTest
    // cuts at 1024 characters): without the offscreen platform's notes on each window call.
    QString Output() const
    {
        QString text;
        for (const Station& station : m_lStations) {
            const QString read = QString::fromLocal8Bit(station.process->readAll());
            for (const QString& line : read.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!line.startsWith(QLatin1String("This plugin does not support")))
                    station.printed += line + QLatin1Char('\n');
            }
            text += QStringLiteral("--- %1's event log:\n%2--- %1 printed:\n%3")
                        .arg(station.name, eventLogRecords(station.project), station.printed);
        }
        return text;
    }

    // What the station under the name of its home folder printed from its start on.
    QString Printed(const QString& name) const
    {
        Output();
        for (const Station& station : m_lStations) {
            if (station.name == name)
                return station.printed;
        }
        return QString();
    }

    void EndAll()
    {
        for (const Station& station : m_lStations) {
            QProcess& process = *station.process;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(zm_test::Scaled(5000))) {
                process.kill();
                process.waitForFinished(zm_test::Scaled(5000));
            }
        }
        m_lStations.clear();
    }

private:
    struct Station
    {
        std::unique_ptr<QProcess> process;
        QString name; // of its home folder
        QString project;
        mutable QString printed; // what Output() has read of it so far
    };

    bool m_bOwnNamespaces;
    QStringList m_Prefix;
    QStringList m_Through;
    std::vector<Station> m_lStations;
};

// How long the look waits for a station to answer as expected.
inline const int kR5WaitMs = zm_test::Scaled(30000);
// How long a station may take to start serving: under the sanitizers, on a machine busy with
// other tests, a runtime takes many seconds to load its project.
inline const int kR5StartWaitMs = zm_test::Scaled(90000);

inline quint16 freePort()
{
    return FreeLoopbackPort();
}

// The real R5 client plug-in of the program directory, open from Open() until the object goes.
class R5ClientLibrary
{
public:
    R5ClientLibrary() = default;
    ~R5ClientLibrary()
    {
        if (m_pHandle)
            dlclose(m_pHandle);
    }
    R5ClientLibrary(const R5ClientLibrary&) = delete;
    R5ClientLibrary& operator=(const R5ClientLibrary&) = delete;

    // False when the plug-in does not load, with Error() saying why.
    bool Open()
    {
        m_pHandle = dlopen(ZM_PROGRAM_DIR "/libzm_r5_clnt.so", RTLD_NOW | RTLD_LOCAL);
        if (!m_pHandle)
            m_sError = dlerror();
        return m_pHandle != nullptr;
    }
    const char* Error() const { return m_sError.c_str(); }
    void* Handle() const { return m_pHandle; }

private:
    void* m_pHandle = nullptr;
    std::string m_sError;
};

// The test's own look at a station: the real R5 client plug-in, connected to port.
class Observer
{
public:
    Observer(const R5ClientLibrary& library, quint16 port, const std::vector<long>& ids)
    {
        auto* create = reinterpret_cast<ZMR5ClientCreate*>(dlsym(library.Handle(), "Create"));
        if (!create)
            return;
        m_pClient = create(std::string(), std::string(), std::string());
        std::string units;
        for (long id : ids)
            units += "<dataUnit ID=\"" + std::to_string(id) + "\" Format=\"2\"/>";
        // A station on a loaded machine answers late: the client's own limits on the connect
        // and the answer grow with the time factor (the connect's in whole seconds), where a late
        // answer read as none failed a write the station took.
        const std::string parameters =
            "<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(port) +
            "\" binding_ip=\"\" bind_port=\"0\" try_connect_interval=\"1\" "
            "try_connect_timeout=\"" +
            std::to_string(zm_test::Scaled(5)) + "\" wait_answer_timeout=\"" +
            QString::number(zm_test::Scaled(1.0)).toStdString() + "\"><DataUnits>" + units +
            "</DataUnits></Parameters>";
        if (!m_pClient->Create(parameters)) {
            m_pClient->Destroy();
            m_pClient = nullptr;
            return;
        }
        m_pClient->Start();
    }
    ~Observer()
    {
        if (m_pClient)
            m_pClient->Destroy();
    }
    bool valid() const { return m_pClient != nullptr; }

    // Asks until the station serves expected for id; false after waitMs.
    bool waitFor(long id, double expected, double* last, int waitMs = kR5WaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            double value = 0.0;
            if (m_pClient->read("observer", {id, 0}, value, 2, 0, "Observer")) {
                *last = value;
                if (value == expected)
                    return true;
            }
            QTest::qWait(50);
        }
        return false;
    }
    // Asks until the station has no good value of id for the observer; false after kR5WaitMs.
    bool waitForRefusal(long id)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kR5WaitMs) {
            double value = 0.0;
            if (!m_pClient->read("observer", {id, 0}, value, 2, 0, "Observer"))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    // Whether the station serves id now, and what.
    bool readValue(long id, double* value)
    {
        return m_pClient->read("observer", {id, 0}, *value, 2, 0, "Observer");
    }
    // Whether the station serves id now, and what, asked for the number as the element holds it.
    bool readNumber(long id, double* value)
    {
        return m_pClient->read("observer", {id, zm_r5_client::kReadNumber}, *value, 2, 0,
                               "Observer");
    }
    // Whether the station serves id now.
    bool reads(long id)
    {
        double value = 0.0;
        return m_pClient->read("observer", {id, 0}, value, 2, 0, "Observer");
    }
    // A write that carries a record of the observer's own event log: category and message.
    bool write(long id, double value, const QString& category = QString(),
               const QString& message = QString())
    {
        return m_pClient->write("observer", {id, 0}, value, 2, 1, "Observer", category, message,
                                false);
    }

    // write, sent again while it gets no answer within the client's answer time-out (a station
    // busy with its start on a loaded machine answers late), as an operator presses again; false
    // once the station refused it or after kR5WaitMs without an answer.
    bool writeAnswered(long id, double value)
    {
        const zm_r5_client::WriteAnswer answer = writeAnswerAgain(id, value);
        return answer != zm_r5_client::WriteAnswer::None &&
               answer != zm_r5_client::WriteAnswer::Refused;
    }

    // writeAnswer, sent again while it gets no answer, as writeAnswered; None after kR5WaitMs.
    zm_r5_client::WriteAnswer writeAnswerAgain(long id, double value)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const zm_r5_client::WriteAnswer answer = writeAnswer(id, value);
            if (answer != zm_r5_client::WriteAnswer::None || clock.elapsed() >= kR5WaitMs)
                return answer;
        }
    }

    // The station's answer to a write of the observer's, as the client tells it.
    zm_r5_client::WriteAnswer writeAnswer(long id, double value)
    {
        return m_pClient->writeAnswer("observer", {id, 0}, value, 2, 1, "Observer", QString(),
                                      QString(), false);
    }

    // What the station tells now of the observer's last write of id.
    zm_r5_client::WriteOutcome outcome(long id, std::string* why)
    {
        return m_pClient->writeOutcome({id, 0}, "Observer", *why);
    }

    // Asks until the station tells what became of the observer's last write of id (it took it,
    // or it will not reach the device there, with why); Pending or NotTold after waitMs.
    zm_r5_client::WriteOutcome waitForOutcome(long id, std::string* why, int waitMs = kR5WaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        zm_r5_client::WriteOutcome told = zm_r5_client::WriteOutcome::NotTold;
        while (clock.elapsed() < waitMs) {
            why->clear();
            told = m_pClient->writeOutcome({id, 0}, "Observer", *why);
            if (told == zm_r5_client::WriteOutcome::Taken ||
                told == zm_r5_client::WriteOutcome::NotTaken)
                break;
            QTest::qWait(50);
        }
        return told;
    }

private:
    zm_r5_client::IZMClient* m_pClient = nullptr;
};

// How often text stands in the event-log file of the project at path.
inline int countInEventLog(const QString& project, const QString& text)
{
    return eventLogText(project).count(text);
}

inline bool waitForEventLog(const QString& project, const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kR5WaitMs) {
        if (countInEventLog(project, text) > 0)
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace zm_test
