#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_outside_write.h"
#include "zm_common/plugins/zm_r5_client_text.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/process/zm_thread_limit.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/drivers/zm_net_driver_interpetator.h"
#include "core/base/zm_core_value_fit.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <boost/property_tree/ptree.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cfloat>
#include <charconv>
#include <cmath>

using boost::property_tree::ptree;

namespace {

// The server closes the connection as soon as its refusal has gone out.
constexpr auto kDropAfterRefusal = std::chrono::seconds(1);
// The client connects again at once; this leaves it the R5 client's connect timeout.
constexpr auto kReturnAfterDrop = std::chrono::seconds(5);
// How long a read waits for the cycle of a station that stood still to end again: well within
// the answer time-out a reader gives (1 s).
constexpr auto kStalledCycleWait = std::chrono::milliseconds(500);

std::string clientKey(const std::string& remoteIp, const std::string& clientName)
{
    return remoteIp + '\n' + clientName;
}

// The element registered under id when it is one that holds a value and its own id is id. A
// remote station may name any id, also one of a screen item the GUI thread is destroying: the
// element may be used while reading lives.
ZMCoreBaseElement* valueElement(const ZMCoreIDContainer::Reading& reading, long id,
                                IZMCoreDatableElement*& data)
{
    data = nullptr;
    ZMCoreBaseElement* element = reading.Find(id);
    if (!element || element->GetID() != id)
        return nullptr;
    data = element->AsDatable();
    return data ? element : nullptr;
}

// A "system" record about a client; false when the event log left it out.
bool clientRecord(const QString& message, const QString& sender)
{
    const zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
    if (services.showClientConnectionRecord)
        return services.showClientConnectionRecord(message, sender);
    if (services.showCustomMessage)
        services.showCustomMessage(QStringLiteral("system"), 0, message, sender);
    return true;
}

bool connectionRecord(const std::string& remoteIp, const std::string& clientName,
                      const QString& sender)
{
    return clientRecord(QStringLiteral("Внешний IP-") + QString::fromStdString(remoteIp) +
                            QStringLiteral(" Оператор-") +
                            zm_r5_server::CleanClaimedName(clientName),
                        sender);
}

void leftOutRecord(const ZMR5ConnectionRecords& records,
                   const std::optional<ZMR5ConnectionRecords::LeftOut>& leftOut)
{
    if (leftOut)
        clientRecord(records.Text(*leftOut), zm_rtm::ClientsSender());
}

// A record of what a client wrote, in the user's name it claims.
void writeRecord(const QString& message, const QString& user)
{
    const auto& show = zm_rtm::GetDriverServices().showOperatorMessage;
    if (show)
        show(QStringLiteral("command"), 0, message, user, zm_rtm::RemoteCommandSender());
}

void writeRecords(const std::vector<ZMR5WriteRecords::Record>& records)
{
    for (const ZMR5WriteRecords::Record& record : records) {
        if (record.user)
            writeRecord(record.message, *record.user);
        else
            clientRecord(record.message, zm_rtm::ClientsSender());
    }
}

// The sender of the records of the server's own state, and its part on the status bar.
const QString kServerSender = QStringLiteral("R5 server");
QString portPart(unsigned short port)
{
    return QStringLiteral("R5 server, port %1").arg(port);
}
// The system's reason for a port that does not open is read up to this many characters.
constexpr int kMaxPortReasonChars = 200;

// Who listens on the TCP port: ", held by process <pid> (<name>)" from the kernel's lists of
// sockets and of each process's open files, so that the operator knows which program to stop
// (another station's runtime, say); empty when no listener is seen, or its process is another
// user's whose files this one may not look into.
QString listenerOf(unsigned short port)
{
    std::set<QByteArray> sockets;
    for (const char* list : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile table{QLatin1String(list)};
        if (!table.open(QIODevice::ReadOnly))
            continue;
        // "sl local_address rem_address st ... inode": the address "<hex>:<hex port>", the
        // state 0A is LISTEN, the inode the tenth field.
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 10 || fields.at(3) != "0A")
                continue;
            bool ok = false;
            const QByteArray& local = fields.at(1);
            if (local.mid(local.lastIndexOf(':') + 1).toUInt(&ok, 16) == port && ok)
                sockets.insert("socket:[" + fields.at(9) + ']');
        }
    }
    if (sockets.empty())
        return QString();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& process : processes) {
        bool number = false;
        process.toUInt(&number);
        if (!number)
            continue;
        const QString fds = QStringLiteral("/proc/") + process + QStringLiteral("/fd");
        for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const ssize_t size =
                ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target);
            if (size <= 0 || !sockets.count(QByteArray(target, int(size))))
                continue;
            QFile comm(QStringLiteral("/proc/") + process + QStringLiteral("/comm"));
            const QString name = comm.open(QIODevice::ReadOnly)
                                     ? QString::fromLocal8Bit(comm.readAll().trimmed())
                                     : QString();
            return QStringLiteral(", held by process %1 (%2)").arg(process, name);
        }
    }
    return QString();
}

// A tag's direction: only written to its device, or read from and written to it.
constexpr int kWriteOnly = 1;
constexpr int kReadAndWrite = 2;
// How long a write its device got without answering waits for the device's next reading.
constexpr qint64 kUnconfirmedReadWaitMs = 20000;

// Stored writes whose outcome is kept for their clients to ask.
constexpr std::size_t kMaxStoredWrites = 4096;
// The reason of a write that did not reach the device is told up to this many characters.
constexpr int kMaxOutcomeChars = 240;

// Refused writes recorded per run before the list starts again: a client trying every id
// writes a record per id and never holds the station's memory.
constexpr std::size_t kMaxRecordedRefusals = 1024;

// The driver a tag belongs to, or null.
const ZMCoreDriverBaseElement* driverOf(ZMCoreBaseElement& tag)
{
    for (ZMCoreBaseElement* up = tag.GetParent(); up; up = up->GetParent())
        if (ZMCoreDriverBaseElement* driver = up->AsDriver())
            return driver;
    return nullptr;
}

// Refused by the device, or not taken within the bound while it still answered: either way not
// at the device, though still asked for (it may be given up later).
QString notTakenYet()
{
    return QStringLiteral("its device has not taken it (it refused it, or did not take it within "
                          "its driver's bound while still answering); it stays asked for there "
                          "until the device takes it or another value is given");
}

// Why a write into element cannot take effect now; empty when it can. Besides what the cycle
// overwrites, a tag whose device does not answer: one read and written whose last read failed
// or none came yet, one only written whose driver says its device answers on no connection or
// has not said yet. The value would wait here, unseen by the writer, to reach the device
// whenever it answers again, while the writer was told it was written.
QString refusalNow(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element,
                   const IZMCoreDatableElement& data)
{
    QString why = zm_outside_write::Refusal(reading, element);
    const auto* tag = dynamic_cast<const IZMDriverTagElement*>(&element);
    if (!why.isEmpty() || !tag)
        return why;
    const int direction = tag->ProcessingSettings().Direction();
    if (direction == kReadAndWrite && data.valueUnreliable())
        return QStringLiteral("its device does not answer (the tag has no value from it), so the "
                              "write could not reach it now");
    const ZMCoreDriverBaseElement* driver = driverOf(element);
    if (direction != kWriteOnly || !driver)
        return why;
    switch (driver->DeviceAnswersNow()) {
    case ZMCoreDriverBaseElement::DeviceAnswers::No:
        return QStringLiteral("its device does not answer (its driver has no connection to it "
                              "that delivers), so the write could not reach it now");
    case ZMCoreDriverBaseElement::DeviceAnswers::Unknown:
        // Before the driver's first write stage of the run (or for a driver left out of it):
        // taken now, the write would wait unseen for a device nobody knows to answer.
        return QStringLiteral("its device does not answer yet (its driver has not told of a "
                              "connection to it in this run), so the write could not reach it "
                              "now");
    case ZMCoreDriverBaseElement::DeviceAnswers::Yes:
        break;
    }
    return why;
}

// The whole numbers a binary64 value field holds exactly, each apart from its neighbours.
constexpr double kExactWholeBelow = 9007199254740992.0; // 2^53

// The written number as the element's own type holds it (typed, a scalar of the value slot's
// dimension); empty when it does, otherwise why not (zm_value_fit::Refusal: a number beyond the
// type's range or a fraction for an integer kind is refused rather than made into another, and a
// type without numbers, a text, keeps what it holds). A whole number of 2^53 or more crosses R5
// as the nearest double, which a read of it serves as unreliable: taken, it would be answered as
// written and then be refused to every reader (2^53 + 1 arrives as 2^53).
QString typedValue(const CZMData& own, double value, CZMData& typed)
{
    const QString refusal = zm_value_fit::Refusal(own, value, zm_value_fit::Taker::Outside);
    if (!refusal.isEmpty())
        return refusal;
    if (IntegerDimensionWidth(own.dimension) > 0 && std::fabs(value) >= kExactWholeBelow)
        return QStringLiteral("%1 cannot cross R5 whole: its value field holds whole numbers "
                              "exactly only below 2^53, so its type %2 would serve it to no "
                              "reader")
            .arg(QString::number(value, 'f', 0),
                 QString::fromStdString(GetDimensionStr(own.type, own.dimension)));
    typed = CZMData(own.dimension, zmdtValue, 0.0);
    typed.init_from_double(value);
    return QString();
}

// Why value cannot be stored into element as it is: its device (a Modbus item's format), its own
// type or an output tag its links feed cannot hold it as written; empty when all can.
QString valueRefusal(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element,
                     IZMCoreDatableElement& data, double value, CZMData& typed)
{
    CZMData own;
    data.getData(own, true);
    // A text holds no number: its own type says so, before any device.
    const bool numeric = own.type == zmdtValue && isNumericDimension(own.dimension);
    if (numeric) {
        const QString held = zm_outside_write::WrittenValueRefusal(reading, element, value);
        if (!held.isEmpty())
            return held;
    }
    return typedValue(own, value, typed);
}

// Why a write of value to id cannot take effect; empty when it can.
QString writeRefusal(long id, double value)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = valueElement(reading, id, data);
    if (!element)
        return QStringLiteral("this station holds no value under this id");
    const QString now = refusalNow(reading, *element, *data);
    CZMData typed;
    return now.isEmpty() ? valueRefusal(reading, *element, *data, value, typed) : now;
}

// Whether a write to id could take effect with some value.
bool writable(long id)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = valueElement(reading, id, data);
    return element && refusalNow(reading, *element, *data).isEmpty();
}

// The binary64 nearest the shortest decimal that reads back as the REAL number: what an operator
// reads of it here (0.1, not the binary64 next to its binary value, 0.100000001490116). Cheap
// enough for every REAL served at each cycle's end.
double realAsDecimal(double number)
{
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, static_cast<float>(number));
    double decimal = number;
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, decimal);
    return decimal;
}

// What a read of the element is served: its value as a 32-bit integer and its own reliability,
// whatever gave it its value (a driver, links, a program). A whole part beyond 32 bits (a UDINT
// above 2^31, a LINT, ULINT or LREAL beyond the signed 32-bit range) would arrive cut as another
// number that looks good: it goes whole in the value field, where the reader's own type takes it
// or marks it unreliable, and one too large for the field to hold exactly is served unreliable.
ZMR5ServedCycles::Value servedValue(IZMCoreDatableElement& data)
{
    CZMData current;
    bool unreliable = false;
    data.getDataAndTrust(current, unreliable);
    const double number = current.to_double();
    // A NaN holds no number (an archived outage read back, a division by zero), nor does a text
    // or a byte buffer (a variable whose type became a text keeps its id), which reads as 0:
    // whatever 32-bit integer went out for it would read as a good value.
    const bool holdsNumber = current.type != zmdtString && current.type != zmdtArray &&
                             isNumericDimension(current.dimension);
    const bool reliable = !unreliable && holdsNumber && !std::isnan(number);
    // The number for a reader that asks for it: a REAL as the decimal it holds, an LREAL as it
    // is, a whole number only while the field holds it exactly.
    const bool floating = current.dimension == dtREAL || current.dimension == dtLREAL;
    ZMR5ServedCycles::Value served;
    served.number =
        current.dimension == dtREAL && std::isfinite(number) ? realAsDecimal(number) : number;
    served.numberReliable =
        reliable && std::isfinite(number) && (floating || std::fabs(number) < kExactWholeBelow);
    const double whole = std::trunc(number);
    if (!(whole < -2147483648.0 || whole > 2147483647.0)) {
        served.value = static_cast<double>(current.to_int32());
        served.reliable = reliable;
    } else {
        served.value = whole;
        served.reliable = reliable && std::fabs(whole) < kExactWholeBelow;
    }
    return served;
}

// The value of id as it stands; false when no element under id holds one.
bool readAsItStands(long id, ZMR5ServedCycles::Value& served)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    if (!valueElement(reading, id, data))
        return false;
    served = servedValue(*data);
    return true;
}

// The number the element under id holds after a write of value was stored.
double storedNumber(long id, double value)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    CZMData typed;
    ZMCoreBaseElement* element = valueElement(reading, id, data);
    if (!element || !valueRefusal(reading, *element, *data, value, typed).isEmpty())
        return value;
    return typed.to_double();
}

QString elementText(const ZMCoreBaseElement* element, long id)
{
    return element ? QStringLiteral("\"%1\" (id %2)").arg(element->GetName(), QString::number(id))
                   : QStringLiteral("id %1").arg(id);
}

} // namespace

ZMNetR5SrvInterpetator::ZMNetR5SrvInterpetator(const ZMARMSettings& settings, void* hModuleDll)
    : ZMBaseDriverInterpetator(hModuleDll), m_Settings(settings),
      m_Served(std::chrono::milliseconds(settings.RecalculationPeriod()))
{
}

void ZMNetR5SrvInterpetator::CycleBegan()
{
    m_CycleBeganAt = m_Clock();
    // A client dropped after a refused read that did not come back has gone: the station tells
    // it also where no other client comes or goes after it.
    recordOverdueDrops(false);
    // The station looks on its own: a sum of writes is told soon after its client paused, also
    // where no client comes, reads or writes after it, so that a kill does not take it along.
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    endMinutes(false);
}

void ZMNetR5SrvInterpetator::CycleEnded()
{
    settleWrites();
    ZMR5ServedCycles::Taking taking;
    {
        std::lock_guard<std::mutex> lock(m_ServedLock);
        taking = m_Served.ToTake();
    }
    std::unordered_map<long, ZMR5ServedCycles::Value> values;
    values.reserve(taking.ids.size());
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        for (long id : taking.ids) {
            IZMCoreDatableElement* data = nullptr;
            if (valueElement(reading, id, data))
                values[id] = servedValue(*data);
        }
    }
    const Clock::time_point now = m_Clock();
    std::lock_guard<std::mutex> lock(m_ServedLock);
    // A cycle this station stopped in the middle of (suspended, stopped) judged its values
    // before the pause: they vouch for nothing now.
    if (m_CycleBeganAt && m_Served.Stale(*m_CycleBeganAt, now)) {
        for (auto& [id, value] : values)
            value.reliable = false;
    }
    m_Served.CycleEnded(now, taking, std::move(values));
    m_CycleEndedSignal.notify_all();
}

std::size_t ZMNetR5SrvInterpetator::WatchedIds()
{
    std::lock_guard<std::mutex> lock(m_ServedLock);
    return m_Served.WatchedIds();
}

ZMNetR5SrvInterpetator::~ZMNetR5SrvInterpetator()
{
    if (m_iZMServer)
        m_iZMServer->release();
}

QString ZMNetR5SrvInterpetator::RemoteCommandSender()
{
    return zm_rtm::RemoteCommandSender();
}

std::string ZMNetR5SrvInterpetator::Configuration(const ZMARMSettings& settings)
{
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    parameters.put("<xmlattr>.binding_ip", settings.ServerBindingIP().toStdString());
    parameters.put("<xmlattr>.port", settings.ServerPort());
    parameters.put("<xmlattr>.allowed_ips", settings.ServerAllowedIPs().toStdString());
    return zm_rtm::WriteConfiguration(tree, 1);
}

bool ZMNetR5SrvInterpetator::Init(ZMCoreBaseElement*, Zm::int32_t, Zm::int32_t)
{
    const std::string folder = zm_rtm::PluginFolder();
    auto* create = reinterpret_cast<ZMR5ServerCreate*>(dlsym(m_hModuleDll, "CreateServer"));
    if (!create)
        return bindingFailed(
            QStringLiteral("The R5 server library lacks its entry point CreateServer."));
    m_iZMServer = create(folder);
    if (!m_iZMServer)
        return bindingFailed(QStringLiteral("The R5 server library made no server."));
    m_iZMServer->setCallback(this);
    // A port that does not open now is no failure: the server tells it and tries again.
    if (!m_iZMServer->init(Configuration(m_Settings))) {
        const QString reason =
            QStringLiteral("The R5 server could not take its parameters (port %1, binding address "
                           "\"%2\", allowed clients \"%3\").")
                .arg(m_Settings.ServerPort())
                .arg(m_Settings.ServerBindingIP(), m_Settings.ServerAllowedIPs());
        // The export only warns of such parameters: the station's operator hears of the server
        // that does not run, not only its standard error.
        if (const auto& show = zm_rtm::GetDriverServices().showCustomMessage)
            show(QStringLiteral("malfunction"), 0,
                 reason + QStringLiteral(" The server does not run, so no other station reaches "
                                         "this one; correct them in the workstation's editor "
                                         "of the development environment and export the "
                                         "project again."),
                 kServerSender);
        return bindingFailed(reason);
    }
    return true;
}

void ZMNetR5SrvInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iZMServer);
    if (m_iZMServer->start())
        return;
    // Init took the parameters, so the server lacks only its thread; it closed its port.
    const unsigned short port = static_cast<unsigned short>(m_Settings.ServerPort());
    const QString text =
        QStringLiteral("The R5 server does not serve on port %1: no thread could be made for its "
                       "network, so no other station reaches this one, and their values of this "
                       "station are unreliable. %2, then start the project again.")
            .arg(QString::number(port), zm_thread_limit::Mend());
    qWarning().noquote() << text;
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    m_iClosedPort = port;
    ZMRuntimeHealth::instance().SetNotice(portPart(port),
                                          QStringLiteral("not served: no thread could be made"));
    if (const auto& show = zm_rtm::GetDriverServices().showCustomMessage)
        show(QStringLiteral("malfunction"), 0, text, kServerSender);
}

void ZMNetR5SrvInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iZMServer);
    {
        // No cycle ends after this one: a read waiting for the next is served at once.
        std::lock_guard<std::mutex> lock(m_ServedLock);
        m_Stopping = true;
        m_CycleEndedSignal.notify_all();
    }
    m_iZMServer->stop();
    // A client dropped after a refused read and not back yet will not come back to this run.
    recordOverdueDrops(true);
    // The minute under way ends with the server: its sums and what it left out are told now.
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    endMinutes(true);
    // The run's notice goes with it.
    if (m_iClosedPort != 0)
        ZMRuntimeHealth::instance().SetNotice(portPart(m_iClosedPort), QString());
    m_iClosedPort = 0;
}

void ZMNetR5SrvInterpetator::endMinutes(bool ending)
{
    const Clock::time_point now = m_Clock();
    leftOutRecord(m_ConnectionRecords, m_ConnectionRecords.EndMinute(now, ending));
    writeRecords(m_WriteRecords.EndMinute(now, ending));
}

void ZMNetR5SrvInterpetator::SetClock(std::function<Clock::time_point()> clock)
{
    m_Clock = clock ? std::move(clock) : std::function<Clock::time_point()>(Clock::now);
}

void ZMNetR5SrvInterpetator::onNetServerDataReceived(std::vector<unsigned char>&, double,
                                                     std::string)
{
}

bool ZMNetR5SrvInterpetator::SaveDataOnServer(long id, double& value, std::string remoteIp, short)
{
    return answerRead(id, value, remoteIp, false);
}

bool ZMNetR5SrvInterpetator::SaveNumberOnServer(long id, double& value, std::string remoteIp)
{
    return answerRead(id, value, remoteIp, true);
}

bool ZMNetR5SrvInterpetator::answerRead(long id, double& value, const std::string& remoteIp,
                                        bool number)
{
    {
        // Stations read all the time: a minute's sums and what it left out are told soon after
        // its end even when no client comes, goes or writes after it.
        std::lock_guard<std::mutex> lock(m_RecordsLock);
        endMinutes(false);
    }
    const ZMR5ServedCycles::Value served = serve(id, remoteIp);
    if (!(number ? served.numberReliable : served.reliable)) {
        m_Refusals[remoteIp] = m_Clock();
        return false;
    }
    value = number ? served.number : served.value;
    return true;
}

ZMR5ServedCycles::Value ZMNetR5SrvInterpetator::serve(long id, const std::string& remoteIp)
{
    ZMR5ServedCycles::Value served;
    bool taken = false;
    bool stalled = false;
    {
        std::unique_lock<std::mutex> lock(m_ServedLock);
        Clock::time_point until;
        if (!m_Stopping && m_Served.WaitsForTheNextEnd(remoteIp, m_Clock(), until)) {
            const unsigned long long ended = m_Served.Ended();
            lock.unlock();
            awaitCycleEnd(ended, until);
            lock.lock();
        }
        // A cycle that stood still left values whose sources were judged before it: a station
        // that runs again after a pause judges them anew at its next cycle's end, which is
        // waited for; one that still stands vouches for none of them.
        if (!m_Stopping && m_Served.Stalled(m_Clock())) {
            const unsigned long long ended = m_Served.Ended();
            lock.unlock();
            awaitCycleEnd(ended, m_Clock() + kStalledCycleWait);
            lock.lock();
            stalled = m_Served.Ended() == ended;
        }
        taken = m_Served.Served(id, remoteIp, m_Clock(), served);
    }
    if (!taken && readAsItStands(id, served)) {
        std::lock_guard<std::mutex> lock(m_ServedLock);
        m_Served.Watch(id);
    }
    served.reliable = served.reliable && !stalled;
    served.numberReliable = served.numberReliable && !stalled;
    return served;
}

void ZMNetR5SrvInterpetator::awaitCycleEnd(unsigned long long ended, Clock::time_point until)
{
    if (m_CycleEndWait) {
        m_CycleEndWait(until);
        return;
    }
    std::unique_lock<std::mutex> lock(m_ServedLock);
    m_CycleEndedSignal.wait_for(lock, until - m_Clock(),
                                [&] { return m_Served.Ended() != ended || m_Stopping; });
}

void ZMNetR5SrvInterpetator::SetCycleEndWait(std::function<void(Clock::time_point until)> wait)
{
    m_CycleEndWait = std::move(wait);
}

bool ZMNetR5SrvInterpetator::IsWritableOnServer(long id)
{
    return writable(id);
}

bool ZMNetR5SrvInterpetator::FeedbackDataOnClient(long id, double value, short)
{
    IZMCoreDatableElement* data = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = valueElement(reading, id, data);
    // A store the cycle overwrites is none, whoever calls; nor is one the element's device or
    // type cannot hold as it came.
    CZMData typed;
    if (!element || !refusalNow(reading, *element, *data).isEmpty() ||
        !valueRefusal(reading, *element, *data, value, typed).isEmpty())
        return false;
    if (!data->setData(typed, true, true, ZMOutsideStoreIntoValueSlot(element)))
        return false;
    std::lock_guard<std::mutex> lock(m_ServedLock);
    m_Served.Written(id);
    return true;
}

void ZMNetR5SrvInterpetator::onServerWrite(std::string remoteIp, std::string clientName, long id,
                                           double value, bool stored)
{
    // The server drops the connection of a client that does not ask after a write's outcome after
    // its refused write, as after a refused read; the client comes back at once, and its refusal
    // is the one thing to record.
    if (!stored)
        m_Refusals[remoteIp] = m_Clock();
    const QString user = zm_r5_server::CleanClaimedName(clientName);
    QString from;
    {
        IZMCoreDatableElement* data = nullptr;
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        ZMCoreBaseElement* element = valueElement(reading, id, data);
        from = QStringLiteral("R5 write from %1, claimed user \"%2\": %3")
                   .arg(QString::fromStdString(remoteIp), user, elementText(element, id));
        // What becomes of the write (a device that never takes it) is told in the name of the
        // user its station claimed, as its own record is.
        if (stored && element)
            data->setGivenBy(ZMOutsideStoreIntoValueSlot(element), user);
    }
    const auto& show = zm_rtm::GetDriverServices().showOperatorMessage;
    if (!show)
        return;
    if (stored) {
        // What the element now holds: a REAL's nearest float of the value.
        const double number = storedNumber(id, value);
        watchStoredWrite(remoteIp, id, number);
        recordStoredWrite({remoteIp, user, id, from, number});
        return;
    }
    // The element's own reason first, then what its device or type cannot hold.
    QString why = writeRefusal(id, value);
    if (why.isEmpty())
        why = QStringLiteral("the value could not be stored");
    // Once per address, element and reason: the writer's station says this log tells why, and
    // a reason already told tells it for every refusal after it.
    const std::string key = remoteIp + '\n' + std::to_string(id) + '\n' + why.toStdString();
    if (m_RecordedRefusals.count(key))
        return;
    if (m_RecordedRefusals.size() >= kMaxRecordedRefusals)
        m_RecordedRefusals.clear();
    m_RecordedRefusals.insert(key);
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    endMinutes(false);
    std::vector<ZMR5WriteRecords::Record> ended;
    const bool admitted = m_WriteRecords.Admit(remoteIp, m_Clock(), ended);
    writeRecords(ended);
    if (admitted)
        show(QStringLiteral("command"), 0,
             from + QStringLiteral(", value %1, refused: %2.").arg(value, 0, 'g', 15).arg(why),
             user, RemoteCommandSender());
}

void ZMNetR5SrvInterpetator::watchStoredWrite(const std::string& remoteIp, long id, double stored)
{
    StoredWrite write;
    write.id = id;
    write.value = stored;
    {
        IZMCoreDatableElement* data = nullptr;
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        ZMCoreBaseElement* element = valueElement(reading, id, data);
        if (auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(element))
            write.givenUpBefore = tag->writesGivenUp();
        write.unconfirmedBefore = ZMValuePathDriverInterpetator::WritesUnconfirmed(id);
        if (element && !driverOf(*element)) {
            write.fed = fedTags(reading, *element);
            // Held by an element without a device and sent on by no tag, it is in effect now:
            // the client's answer may say so.
            if (write.fed.empty())
                write.state = StoredWrite::State::Taken;
        }
    }
    std::lock_guard<std::mutex> lock(m_StoredWritesLock);
    if (m_StoredWrites.size() >= kMaxStoredWrites) {
        // The settled ones first: a client that asks about them is told they are not known.
        for (auto it = m_StoredWrites.begin(); it != m_StoredWrites.end();)
            it = it->second.state == StoredWrite::State::Pending ? std::next(it)
                                                                 : m_StoredWrites.erase(it);
        if (m_StoredWrites.size() >= kMaxStoredWrites)
            m_StoredWrites.clear();
    }
    m_StoredWrites[clientKey(remoteIp, std::to_string(id))] = write;
}

std::vector<ZMNetR5SrvInterpetator::StoredWrite::Fed>
ZMNetR5SrvInterpetator::fedTags(const ZMCoreIDContainer::Reading& reading,
                                ZMCoreBaseElement& element)
{
    std::vector<ZMNetR5SrvInterpetator::StoredWrite::Fed> fed;
    for (long id : zm_outside_write::FedOutputTags(reading, element))
        if (auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(reading.Find(id)))
            fed.push_back({id, tag->writesGivenUp(), 0,
                           ZMValuePathDriverInterpetator::WritesUnconfirmed(id)});
    return fed;
}

void ZMNetR5SrvInterpetator::settleWrites()
{
    std::lock_guard<std::mutex> lock(m_StoredWritesLock);
    if (m_StoredWrites.empty())
        return;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    for (auto& entry : m_StoredWrites) {
        StoredWrite& write = entry.second;
        if (write.state != StoredWrite::State::Pending)
            continue;
        IZMCoreDatableElement* data = nullptr;
        ZMCoreBaseElement* element = valueElement(reading, write.id, data);
        if (!element) {
            write.state = StoredWrite::State::NotTaken;
            write.why = QStringLiteral("the element is gone");
            continue;
        }
        settle(write, *element, *data, reading);
    }
}

void ZMNetR5SrvInterpetator::settle(StoredWrite& write, ZMCoreBaseElement& element,
                                    IZMCoreDatableElement& data,
                                    const ZMCoreIDContainer::Reading& reading)
{
    using State = StoredWrite::State;
    auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(&element);
    // Stored into an element without a device, the write is done, or goes as the output tags
    // its links feed send it on.
    if (!tag || !driverOf(element)) {
        if (write.fed.empty())
            write.state = State::Taken;
        else
            settleFed(write, reading);
        return;
    }
    QString unanswered;
    if (ZMValuePathDriverInterpetator::WritesUnconfirmed(write.id, &unanswered) !=
        write.unconfirmedBefore) {
        // Its device got it and did not answer: whether it is in effect is what the device
        // holds, as its next reading shows. Until then it is neither taken nor not taken.
        const qint64 now = ZMValuePathDriverInterpetator::SteadyMs();
        if (write.unconfirmedAt < 0)
            write.unconfirmedAt = now;
        const auto* settings = dynamic_cast<const IZMDriverTagElement*>(&element);
        const bool reads = settings && settings->ProcessingSettings().Direction() == kReadAndWrite;
        if (reads && !tag->readBackPending() && !data.valueUnreliable()) {
            CZMData reading;
            data.getData(reading, true);
            if (reading.to_double() == write.value) {
                write.state = State::Taken;
                return;
            }
            write.state = State::NotTaken;
            write.why = QStringLiteral("its device did not answer the write (it got %1) and "
                                       "reads %2 since")
                            .arg(unanswered, ZMR5WriteRecords::ValueText(reading.to_double()));
            return;
        }
        if (reads && now - write.unconfirmedAt < kUnconfirmedReadWaitMs)
            return;
        write.state = State::NotTaken;
        write.why = QStringLiteral("%1 (it got %2); whether the device holds it is not known, %3")
                        .arg(QLatin1String(kZMUnconfirmedWriteWhy), unanswered,
                             reads ? QStringLiteral("as it has not been read since")
                                   : QStringLiteral("as nothing reads it back"));
        return;
    }
    if (tag->writesGivenUp() != write.givenUpBefore) {
        write.state = State::NotTaken;
        write.why = tag->lastGiveUp();
        return;
    }
    CZMData slot;
    data.getData(slot, ZMOutsideStoreIntoValueSlot(&element));
    const double now = slot.to_double();
    if (now != write.value) {
        write.state = State::NotTaken;
        write.why = QStringLiteral("another value (%1) was given after it before it reached the "
                                   "device")
                        .arg(ZMR5WriteRecords::ValueText(now));
        return;
    }
    if (!data.dataChanged()) {
        // Sent on to another station that has not told yet whether its device took it.
        if (!ZMNetDriverInterpetator::WriteAwaitsFarDevice(write.id))
            write.state = State::Taken;
        return;
    }
    if (tag->writeRefused()) {
        write.state = State::NotTaken;
        write.why = notTakenYet();
    }
}

void ZMNetR5SrvInterpetator::settleFed(StoredWrite& write,
                                       const ZMCoreIDContainer::Reading& reading)
{
    // A tag quiet at two cycle ends in a row has pulled the value and sent it, or held it.
    constexpr int kQuietEndsSent = 2;
    bool sent = true;
    for (StoredWrite::Fed& fed : write.fed) {
        IZMCoreDatableElement* data = nullptr;
        ZMCoreBaseElement* element = valueElement(reading, fed.id, data);
        auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(element);
        if (!tag) {
            write.state = StoredWrite::State::NotTaken;
            write.why = QStringLiteral("the tag of id %1 it feeds is gone").arg(fed.id);
            return;
        }
        const QString through = QStringLiteral("through the tag \"%1\" (id %2) it feeds: ")
                                    .arg(element->GetName(), QString::number(fed.id));
        if (tag->writesGivenUp() != fed.givenUpBefore) {
            write.state = StoredWrite::State::NotTaken;
            write.why = through + tag->lastGiveUp();
            return;
        }
        QString unanswered;
        if (ZMValuePathDriverInterpetator::WritesUnconfirmed(fed.id, &unanswered) !=
            fed.unconfirmedBefore) {
            write.state = StoredWrite::State::NotTaken;
            write.why = through + QStringLiteral("%1 (it got %2); whether the device holds it is "
                                                 "not known")
                                      .arg(QLatin1String(kZMUnconfirmedWriteWhy), unanswered);
            return;
        }
        if (!data->dataChanged() && !ZMNetDriverInterpetator::WriteAwaitsFarDevice(fed.id)) {
            if (++fed.quietEnds < kQuietEndsSent)
                sent = false;
            continue;
        }
        fed.quietEnds = 0;
        sent = false;
        if (tag->writeRefused()) {
            write.state = StoredWrite::State::NotTaken;
            write.why = through + notTakenYet();
            return;
        }
    }
    if (sent)
        write.state = StoredWrite::State::Taken;
}

zm_r5_server::CallbackData::WriteOutcome
ZMNetR5SrvInterpetator::writeOutcome(long id, std::string remoteIp, std::string& why)
{
    StoredWrite write;
    {
        std::lock_guard<std::mutex> lock(m_StoredWritesLock);
        const auto found = m_StoredWrites.find(clientKey(remoteIp, std::to_string(id)));
        if (found == m_StoredWrites.end()) {
            write.state = StoredWrite::State::NotTaken;
            write.why = QStringLiteral("this station holds no write of it from this address (it "
                                       "may have started again since)");
        } else {
            write = found->second;
        }
    }
    switch (write.state) {
    case StoredWrite::State::Pending:
        return WriteOutcome::Pending;
    case StoredWrite::State::Taken:
        return WriteOutcome::Taken;
    case StoredWrite::State::NotTaken:
        break;
    }
    why = Zm::LeftCharacters(write.why, kMaxOutcomeChars).toStdString();
    return WriteOutcome::NotTaken;
}

void ZMNetR5SrvInterpetator::recordStoredWrite(const ZMR5WriteRecords::Write& write)
{
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    endMinutes(false);
    std::vector<ZMR5WriteRecords::Record> ended;
    const bool first = m_WriteRecords.Stored(write, m_Clock(), QDateTime::currentDateTime(), ended);
    writeRecords(ended);
    if (first)
        writeRecord(write.from +
                        QStringLiteral(" set to %1.").arg(ZMR5WriteRecords::ValueText(write.value)),
                    write.user);
}

void ZMNetR5SrvInterpetator::onServerPort(unsigned short port, bool open, std::string reason)
{
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    // Told once when it does not open, and once when it does after that.
    if (open != (m_iClosedPort == port))
        return;
    const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
    if (!open) {
        m_iClosedPort = port;
        const QString why = Zm::LeftCharacters(QString::fromStdString(reason), kMaxPortReasonChars);
        const QString text =
            QStringLiteral("The R5 server cannot open port %1 (%2)%3: no other station reaches "
                           "this one. Stop the program that holds the port, or give this "
                           "station's server another port in the development environment; the "
                           "port is tried again every second.")
                .arg(QString::number(port), why, listenerOf(port));
        qWarning().noquote() << text;
        ZMRuntimeHealth::instance().SetNotice(
            portPart(port), QStringLiteral("cannot be opened (%1); tried again").arg(why));
        if (show)
            show(QStringLiteral("malfunction"), 0, text, kServerSender);
        return;
    }
    m_iClosedPort = 0;
    const QString text =
        QStringLiteral("The R5 server listens on port %1 now: other stations reach this one.")
            .arg(port);
    qInfo().noquote() << text;
    ZMRuntimeHealth::instance().SetNotice(portPart(port), QString());
    if (show)
        show(QStringLiteral("normal"), 0, text, kServerSender);
}

void ZMNetR5SrvInterpetator::onServerRefused(std::string remoteIp)
{
    clientsRecord(remoteIp,
                  QStringLiteral("R5 connection from %1 refused: the address is not on the "
                                 "allow-list.")
                      .arg(QString::fromStdString(remoteIp)));
}

void ZMNetR5SrvInterpetator::onServerRoomMade(std::string heldBy, unsigned held,
                                              std::string madeFor)
{
    const QString holder = QString::fromStdString(heldBy);
    const QString newcomer = QString::fromStdString(madeFor);
    // Counted against the address that came: a client hopping addresses is bounded as any.
    clientsRecord(madeFor,
                  QStringLiteral("R5 server full: a connection of %1, which held %2 places, was "
                                 "closed so that %3 gets one (told once for %3). Let %1 open "
                                 "fewer connections, or take it off the allow-list, so that other "
                                 "stations are not kept waiting.")
                      .arg(holder, QString::number(held), newcomer));
}

void ZMNetR5SrvInterpetator::clientsRecord(const std::string& remoteIp, const QString& text)
{
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    endMinutes(false);
    std::optional<ZMR5ConnectionRecords::LeftOut> ended;
    const bool admitted = m_ConnectionRecords.Admit(remoteIp, m_Clock(), ended);
    leftOutRecord(m_ConnectionRecords, ended);
    if (admitted && !clientRecord(text, zm_rtm::ClientsSender()))
        m_ConnectionRecords.NoteRefused(remoteIp);
}

void ZMNetR5SrvInterpetator::onServerConected(std::string remoteIp, short, std::string clientName)
{
    recordOverdueDrops(false);
    if (!isReturnAfterRefusal(remoteIp, clientName))
        connectionEvent(remoteIp, clientName, zm_rtm::ClientConnectedSender());
}

void ZMNetR5SrvInterpetator::onServerDisconected(std::string remoteIp, short,
                                                 std::string clientName)
{
    recordOverdueDrops(false);
    if (!isDropAfterRefusal(remoteIp, clientName))
        connectionEvent(remoteIp, clientName, zm_rtm::ClientGoneSender());
}

void ZMNetR5SrvInterpetator::connectionEvent(const std::string& remoteIp,
                                             const std::string& clientName, const QString& sender)
{
    std::lock_guard<std::mutex> lock(m_RecordsLock);
    endMinutes(false);
    std::optional<ZMR5ConnectionRecords::LeftOut> ended;
    const bool admitted = m_ConnectionRecords.Admit(remoteIp, m_Clock(), ended);
    leftOutRecord(m_ConnectionRecords, ended);
    if (admitted && !connectionRecord(remoteIp, clientName, sender))
        m_ConnectionRecords.NoteRefused(remoteIp);
}

bool ZMNetR5SrvInterpetator::isDropAfterRefusal(const std::string& remoteIp,
                                                const std::string& clientName)
{
    const auto refused = m_Refusals.find(remoteIp);
    if (refused == m_Refusals.end())
        return false;
    const Clock::time_point now = m_Clock();
    const bool justRefused = now - refused->second < kDropAfterRefusal;
    m_Refusals.erase(refused);
    if (justRefused) {
        std::lock_guard<std::mutex> lock(m_ReturnsLock);
        m_ExpectedReturns[clientKey(remoteIp, clientName)] = {remoteIp, clientName,
                                                              now + kReturnAfterDrop};
    }
    return justRefused;
}

bool ZMNetR5SrvInterpetator::isReturnAfterRefusal(const std::string& remoteIp,
                                                  const std::string& clientName)
{
    std::lock_guard<std::mutex> lock(m_ReturnsLock);
    const auto expected = m_ExpectedReturns.find(clientKey(remoteIp, clientName));
    if (expected == m_ExpectedReturns.end())
        return false;
    const bool inTime = m_Clock() < expected->second.until;
    m_ExpectedReturns.erase(expected);
    return inTime;
}

void ZMNetR5SrvInterpetator::recordOverdueDrops(bool ending)
{
    std::vector<ExpectedReturn> gone;
    {
        std::lock_guard<std::mutex> lock(m_ReturnsLock);
        if (m_ExpectedReturns.empty())
            return;
        const Clock::time_point now = m_Clock();
        for (auto it = m_ExpectedReturns.begin(); it != m_ExpectedReturns.end();) {
            if (ending || now >= it->second.until) {
                gone.push_back(it->second);
                it = m_ExpectedReturns.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const ExpectedReturn& client : gone)
        connectionEvent(client.remoteIp, client.clientName, zm_rtm::ClientGoneSender());
}

void ZMNetR5SrvInterpetator::ShowMessage(QString category, QString message, bool flag,
                                         std::string clientName)
{
    if (flag || !category.contains(QLatin1String("command")))
        return;
    const auto& show = zm_rtm::GetDriverServices().showOperatorMessage;
    if (show)
        show(QStringLiteral("command"), 0, zm_r5_server::CleanClientText(message),
             zm_r5_server::CleanClaimedName(clientName), RemoteCommandSender());
}
