#include "zm_rtm/drivers/zm_net_driver_interpetator.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_element_placement.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/process/zm_thread_limit.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"
#include "zm_common/plugins/zm_r5_client_text.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

#include <cmath>
#include <mutex>
#include <set>
#include <vector>

using boost::property_tree::ptree;

namespace {

constexpr int kDirectionInput = 0;
constexpr int kDirectionOutput = 1;
constexpr int kDirectionInOut = 2;

std::string operatorName()
{
    return ZMUsersContainer::isInstance()
               ? ZMUsersContainer::instance()->GetCurrentFIO().toStdString()
               : std::string();
}

zm_r5_client::ZM_IO addressOf(ZMCoreBaseElement* tag)
{
    return {static_cast<std::int64_t>(tag->GetID()), 0};
}

// A read of the tag: one that holds a fraction itself (a REAL or LREAL) asks for the number as the
// other station's variable holds it; an integer tag takes the whole number, as it always did.
zm_r5_client::ZM_IO readAddressOf(ZMCoreBaseElement* tag)
{
    zm_r5_client::ZM_IO io = addressOf(tag);
    if (IZMCoreDatableElement* data = tag->AsDatable()) {
        CZMData own;
        data->getData(own, true);
        if (own.dimension == dtREAL || own.dimension == dtLREAL)
            io.ioCode = zm_r5_client::kReadNumber;
    }
    return io;
}

// One "dataUnit" for a child of the driver: its id, and its format when it carries a process
// value (empty otherwise).
void addElementForSurvey(ptree& units, ZMCoreBaseElement* element)
{
    ZM_ASSERT(element);
    ptree& unit = units.add("dataUnit", "");
    unit.put("<xmlattr>.ID", element->GetID());
    ZMProcessingDataSettings* processing = zm_rtm::TagProcessingSettings(element);
    unit.put("<xmlattr>.Format", processing ? std::to_string(processing->Format()) : std::string());
}

zm_rtm::EventLogRecord newestRecord()
{
    const auto& hook = zm_rtm::GetDriverServices().newestRecord;
    return hook ? hook() : zm_rtm::EventLogRecord();
}

// The time of the records' holds: the value path's steady clock (a test steps it), so that a wall
// clock set forward neither ends a hold early nor one set back lengthens it.
ZMTroubleHold::Clock::time_point holdTime()
{
    return ZMTroubleHold::Clock::time_point(
        std::chrono::milliseconds(ZMValuePathDriverInterpetator::SteadyMs()));
}

// Whether two values to write are the same (NaN as NaN).
bool sameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The ids of the tags whose write the other station stored and has not told the outcome of yet,
// of every R5 driver of the process (ids are unique in a project).
std::mutex& awaitingLock()
{
    static std::mutex lock;
    return lock;
}
std::set<long>& awaitingIds()
{
    static std::set<long> ids;
    return ids;
}
void setAwaiting(long id, bool awaits)
{
    std::lock_guard<std::mutex> lock(awaitingLock());
    if (awaits)
        awaitingIds().insert(id);
    else
        awaitingIds().erase(id);
}

// The highest element id the R5 client takes in its "DataUnits".
constexpr long kMaxClientId = 65535;

// The client's timing, in seconds: it tries to connect again this often, gives each attempt this
// long, and waits this long for each answer.
constexpr int kTryConnectIntervalS = 1;
constexpr int kTryConnectTimeoutS = 5;
constexpr int kAnswerTimeoutS = 1;

// Calls visit for every element below the driver, groups and their children included.
template <typename Visit> void forEachBelow(ZMCoreBaseElement* driver, const Visit& visit)
{
    for (const auto& child : driver->GetChildren()) {
        visit(child.data());
        forEachBelow(child.data(), visit);
    }
}

} // namespace

ZMNetDriverInterpetator::~ZMNetDriverInterpetator()
{
    forgetWatchedWrites();
    if (m_iZMClientClnt)
        m_iZMClientClnt->Destroy();
}

bool ZMNetDriverInterpetator::WriteAwaitsFarDevice(long id)
{
    std::lock_guard<std::mutex> lock(awaitingLock());
    return awaitingIds().count(id) > 0;
}

void ZMNetDriverInterpetator::forgetWatchedWrites()
{
    for (const auto& watched : m_WatchedWrites)
        setAwaiting(watched.first, false);
    m_WatchedWrites.clear();
}

std::string ZMNetDriverInterpetator::Configuration(ZMCoreBaseElement* element)
{
    auto* driver = dynamic_cast<ZMCoreDriverBaseElement*>(element);
    ZM_ASSERT(driver);
    ZMExternalDataSettings* external = driver->GetExternalSettings();
    ZM_ASSERT(external);
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    parameters.put("<xmlattr>.device_id", driver->GetID());
    parameters.put("<xmlattr>.client_ip", external->ClientIP().toStdString());
    parameters.put("<xmlattr>.client_port", external->ClientPort());
    parameters.put("<xmlattr>.binding_ip", external->BindingIP().toStdString());
    parameters.put("<xmlattr>.bind_port", "0");
    parameters.put("<xmlattr>.try_connect_interval", kTryConnectIntervalS);
    parameters.put("<xmlattr>.try_connect_timeout", kTryConnectTimeoutS);
    parameters.put("<xmlattr>.wait_answer_timeout", kAnswerTimeoutS);
    ptree& units = parameters.add("DataUnits", "");
    for (const auto& child : driver->GetChildren()) {
        if (MayStandBelow(child->GetType(), driver->GetType()))
            addElementForSurvey(units, child.data());
    }
    return zm_rtm::WriteConfiguration(tree, 1);
}

bool ZMNetDriverInterpetator::Init(ZMCoreBaseElement* element, Zm::int32_t, Zm::int32_t)
{
    m_sDriverName = element->GetName();
    if (auto* driver = dynamic_cast<ZMCoreDriverBaseElement*>(element);
        driver && driver->GetExternalSettings()) {
        const ZMExternalDataSettings* external = driver->GetExternalSettings();
        m_sStation = QStringLiteral("%1:%2").arg(external->ClientIP()).arg(external->ClientPort());
        // The client leaves a binding it cannot read unbound, which the export only warns of.
        if (const QString binding = external->BindingIP().trimmed();
            !binding.isEmpty() && !Zm::ReadDottedDecimalAddress(binding))
            logEvent(QStringLiteral("warning"),
                     QStringLiteral("R5 station %1: the binding address \"%2\" is no IPv4 "
                                    "address, so the connection goes out on whichever interface "
                                    "the system chooses.")
                         .arg(m_sStation, binding));
    }
    const std::string folder = zm_rtm::PluginFolder();
    auto* create = reinterpret_cast<ZMR5ClientCreate*>(dlsym(m_hModuleDll, "Create"));
    if (!create)
        return leftOut(element,
                       QStringLiteral("The R5 client library lacks its entry point Create."));
    m_iZMClientClnt = create(folder, "lib_client.so.log", "INFO");
    if (!m_iZMClientClnt)
        return leftOut(element, QStringLiteral("The R5 client library made no client."));
    // Each id too large was told already: the operator needs no second record.
    if (!idsFitTheClient(element))
        return bindingFailed(QStringLiteral("The R5 client takes element ids up to 65535 only."),
                             true);
    if (!m_iZMClientClnt->Create(Configuration(element)))
        return leftOut(element, QStringLiteral("The R5 client refused the driver's connection "
                                               "parameters or the ids of its elements."));
    return true;
}

bool ZMNetDriverInterpetator::idsFitTheClient(ZMCoreBaseElement* driver) const
{
    bool fit = true;
    for (const auto& child : driver->GetChildren()) {
        if (child->GetID() <= kMaxClientId)
            continue;
        fit = false;
        logEvent(QStringLiteral("malfunction"),
                 QStringLiteral("R5 id %1 of \"%2\" is above %3: the driver does not connect.")
                     .arg(child->GetID())
                     .arg(child->GetName())
                     .arg(kMaxClientId));
    }
    return fit;
}

bool ZMNetDriverInterpetator::leftOut(ZMCoreBaseElement*, const QString& reason)
{
    // The tags stay as the driver element left them at the start: unreliable, never read.
    return bindingFailed(reason);
}

void ZMNetDriverInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iZMClientClnt);
    // Records made before the run caused none of its writes.
    m_iCarriedRecord = newestRecord().serial;
    if (!m_iZMClientClnt->Start()) {
        // The station's notice says why nothing comes, in place of a bare "not reachable".
        m_eStation = Station::Unreachable;
        logEvent(QStringLiteral("malfunction"),
                 QStringLiteral("R5 station %1: no thread could be made for its connection, so "
                                "its values are unreliable. %2, then start the project again.")
                     .arg(m_sStation, zm_thread_limit::Mend()),
                 QStringLiteral("station ") + m_sStation);
        return;
    }
    noteStation(m_iZMClientClnt->get_failure());
}

void ZMNetDriverInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iZMClientClnt);
    m_List.clear();
    tellUnsettledWrites();
    forgetWatchedWrites();
    m_iZMClientClnt->Stop();
}

void ZMNetDriverInterpetator::tellUnsettledWrites()
{
    // Whoever gave a write the station stored takes it as done: each one the run has not heard
    // the end of is asked once more, and told when that is still not known.
    std::vector<long> ids;
    for (auto& watched : m_WatchedWrites) {
        watched.second.justWritten = false;
        ids.push_back(watched.first);
    }
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    for (long id : ids) {
        if (ZMCoreBaseElement* tag = reading.Find(id))
            followWrite(tag);
        const auto watched = m_WatchedWrites.find(id);
        if (watched == m_WatchedWrites.end())
            continue;
        logEvent(QStringLiteral("malfunction"),
                 QStringLiteral("R5 station %1 stored the write of \"%2\" (id %3), value %4, but "
                                "the run ended before it told whether its device took it: it may "
                                "not have. Give it again once the project runs if it is still "
                                "wanted.")
                     .arg(m_sStation, watched->second.name, QString::number(id),
                          QString::number(watched->second.value, 'g', 15)));
    }
}

bool ZMNetDriverInterpetator::readsInList(ZMCoreBaseElement* element,
                                          ZMProcessingDataSettings* processing)
{
    IZMCoreDatableElement* data = element->AsDatable();
    if (!data || !processing || processing->Direction() == kDirectionOutput)
        return false;
    const ZMCoreManualControl* manual = element->AsManualControl();
    if (manual && manual->ManualControl())
        return false;
    // A value set here goes out before the device value is taken (the value path's rule), so
    // its read must follow the write, not come from before it.
    return !(processing->Direction() == kDirectionInOut && data->dataChanged());
}

void ZMNetDriverInterpetator::PrepareReads(ZMCoreBaseElement* driver)
{
    // Answers of an earlier stage are never taken for this one.
    m_List.clear();
    m_ListSpent.clear();
    m_ListIndex.clear();
    m_ListCursor = 0;
    if (!m_iZMClientClnt)
        return;
    forEachBelow(driver, [this, driver](ZMCoreBaseElement* element) {
        // A tag of another kind of driver is left out of the run (ZMTagDriverParent).
        if (!MayStandBelow(element->GetType(), driver->GetType()))
            return;
        ZMProcessingDataSettings* processing = zm_rtm::TagProcessingSettings(element);
        if (!readsInList(element, processing))
            return;
        zm_r5_client::ZM_Read read;
        read.io = readAddressOf(element);
        read.format = static_cast<unsigned short>(processing->Format());
        m_List.push_back(read);
    });
    if (m_List.empty() || !m_iZMClientClnt->readMany(m_List, operatorName())) {
        m_List.clear();
        return;
    }
    m_ListSpent.assign(m_List.size(), false);
}

int ZMNetDriverInterpetator::listIndexOf(long id)
{
    if (m_ListCursor < m_List.size() && m_List[m_ListCursor].io.id == id)
        return static_cast<int>(m_ListCursor++);
    if (m_ListIndex.isEmpty()) {
        m_ListIndex.reserve(static_cast<int>(m_List.size()));
        for (std::size_t i = 0; i < m_List.size(); ++i)
            m_ListIndex.insert(static_cast<long>(m_List[i].io.id), static_cast<int>(i));
    }
    return m_ListIndex.value(id, -1);
}

const zm_r5_client::ZM_Read* ZMNetDriverInterpetator::takeListAnswer(ZMCoreBaseElement* tag)
{
    if (m_List.empty())
        return nullptr;
    const int index = listIndexOf(tag->GetID());
    if (index < 0 || m_ListSpent[static_cast<std::size_t>(index)])
        return nullptr;
    m_ListSpent[static_cast<std::size_t>(index)] = true;
    return &m_List[static_cast<std::size_t>(index)];
}

void ZMNetDriverInterpetator::Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                   QString& filterParams, Zm::int32_t& filterUsage,
                                   long& messageLogIndex, Zm::bool_t& manualControl,
                                   QString& tagName, ZMProcessingDataSettings* processing)
{
    ZMProcessingDataSettings* outer = m_pProcessing;
    m_pProcessing = processing;
    ZMValuePathDriverInterpetator::Read(driver, tag, filterParams, filterUsage, messageLogIndex,
                                        manualControl, tagName, processing);
    m_pProcessing = outer;
}

void ZMNetDriverInterpetator::Write(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                    QString& filterParams, Zm::int32_t& filterUsage,
                                    long& messageLogIndex, Zm::bool_t& manualControl,
                                    QString& tagName, ZMProcessingDataSettings* processing)
{
    ZMProcessingDataSettings* outer = m_pProcessing;
    m_pProcessing = processing;
    ZMValuePathDriverInterpetator::Write(driver, tag, filterParams, filterUsage, messageLogIndex,
                                         manualControl, tagName, processing);
    followWrite(tag);
    m_pProcessing = outer;
}

void ZMNetDriverInterpetator::followWrite(ZMCoreBaseElement* tag)
{
    const auto watched = m_WatchedWrites.find(tag->GetID());
    if (watched == m_WatchedWrites.end() || !m_iZMClientClnt)
        return;
    // The station has not had a cycle for a write stored just now.
    if (watched->second.justWritten) {
        watched->second.justWritten = false;
        return;
    }
    std::string why;
    const zm_r5_client::WriteOutcome outcome =
        m_iZMClientClnt->writeOutcome(addressOf(tag), operatorName(), why);
    switch (outcome) {
    case zm_r5_client::WriteOutcome::Pending:
        return;
    case zm_r5_client::WriteOutcome::NotTold:
        // Asked again while the station is away; one that is there and does not tell never will:
        // its answer of the write is all there is to know.
        if (m_iZMClientClnt->get_failure()) {
            setAwaiting(watched->first, false);
            m_WatchedWrites.erase(watched);
        }
        return;
    case zm_r5_client::WriteOutcome::Taken:
        setAwaiting(watched->first, false);
        m_WatchedWrites.erase(watched);
        return;
    case zm_r5_client::WriteOutcome::NotTaken:
        break;
    }
    const QString reason = zm_r5_server::CleanClientText(QString::fromStdString(why));
    // A device that got the write and did not answer may hold it: that is not known there.
    const bool unconfirmed = ZMIsUnconfirmedWriteWhy(reason);
    const QString text =
        (unconfirmed ? QStringLiteral("R5 station %1 stored the write of \"%2\" (id %3), value "
                                      "%4, but it is not confirmed there: %5.")
                     : QStringLiteral("R5 station %1 stored the write of \"%2\" (id %3), value "
                                      "%4, but it did not reach the device there: %5."))
            .arg(m_sStation, watched->second.name, QString::number(tag->GetID()),
                 QString::number(watched->second.value, 'g', 15), reason);
    // Whoever stored the write here from outside learns it as the write's end, with that
    // station's reason.
    if (auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag))
        driverTag->noteWriteGivenUp(
            QStringLiteral("passed on to R5 station %1: %2").arg(m_sStation, reason));
    // That station's device holds what it held, or what it holds is not known there.
    WriteNotTakenThere(tag, tagDirection(), watched->second.value);
    setAwaiting(watched->first, false);
    m_WatchedWrites.erase(watched);
    logEvent(unconfirmed ? QStringLiteral("unreliable") : QStringLiteral("malfunction"), text);
    // The record is this station's own news of that station: it goes to it as no command.
    const zm_rtm::EventLogRecord newest = newestRecord();
    if (newest.message == text && newest.serial > m_iCarriedRecord)
        m_iCarriedRecord = newest.serial;
    if (const auto& tell = zm_rtm::GetDriverServices().tellOperator)
        tell(text);
}

void ZMNetDriverInterpetator::GetError(ZMCoreBaseElement*, ZMCoreBaseElement* tag, QString&,
                                       Zm::int32_t&, long& messageLogIndex,
                                       Zm::bool_t& manualControl, QString& tagName,
                                       Zm::int32_t& errorKind)
{
    if (!m_iZMClientClnt || (errorKind == 1 && manualControl))
        return;
    QueryStatus(tag, manualControl, messageLogIndex, tagName, errorKind);
}

bool ZMNetDriverInterpetator::acceptsTag(ZMCoreBaseElement*) const
{
    return m_iZMClientClnt != nullptr;
}

ZMValuePathDriverInterpetator::PathSteps ZMNetDriverInterpetator::pathSteps() const
{
    PathSteps steps;
    // Limits fire on every path, as on the Modbus drivers it stands in for.
    steps.limitCheckInA = true;
    steps.archiveInA = true;
    steps.limitCheckInB = true;
    return steps;
}

int ZMNetDriverInterpetator::tagFormat() const
{
    return m_pProcessing ? m_pProcessing->Format() : 0;
}

int ZMNetDriverInterpetator::tagDirection() const
{
    return m_pProcessing ? m_pProcessing->Direction() : kDirectionInput;
}

bool ZMNetDriverInterpetator::deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value)
{
    bool read = false;
    if (const zm_r5_client::ZM_Read* answer = takeListAnswer(tag)) {
        read = answer->answer == zm_r5_client::ZM_Read::Answer::Value;
        if (read)
            value = answer->value;
    } else {
        const short flag = tagDirection() == kDirectionInOut ? 1 : 0;
        read =
            m_iZMClientClnt->read(name.toStdString(), readAddressOf(tag), value,
                                  static_cast<unsigned short>(tagFormat()), flag, operatorName());
    }
    // A station seen lost right after its answer is told unreachable, its values unreliable:
    // this one too, so that it never reads as current beside that notice.
    const bool reachable = m_iZMClientClnt->get_failure();
    noteStation(reachable);
    read = read && reachable;
    noteTagRead(tag, read);
    return read && holdsWhole(tag, value);
}

bool ZMNetDriverInterpetator::holdsWhole(ZMCoreBaseElement* tag, double value)
{
    IZMCoreDatableElement* data = tag->AsDatable();
    if (!data)
        return true;
    CZMData own;
    data->getData(own, true);
    const long id = tag->GetID();
    if (IntegerDimensionWidth(own.dimension) == 0 ||
        CZMData(own.dimension, zmdtValue, value).to_double() == value) {
        m_UnfitTags.erase(id);
        return true;
    }
    // Stored, it would be cut or wrapped into another number that looks good.
    if (m_UnfitTags.insert(id).second) {
        const QString what =
            QStringLiteral("\"%1\" (id %2)").arg(tag->GetName(), QString::number(id));
        logEvent(QStringLiteral("unreliable"),
                 QStringLiteral("R5 station %1 sent %2 for %3, which its type %4 cannot hold: "
                                "the value is unreliable.")
                     .arg(m_sStation, QString::number(value, 'f', 0), what,
                          QString::fromStdString(GetDimensionStr(zmdtValue, own.dimension))),
                 QStringLiteral("value ") + what);
    }
    return false;
}

void ZMNetDriverInterpetator::noteStation(bool reachable)
{
    const Station now = reachable ? Station::Reachable : Station::Unreachable;
    if (now == m_eStation)
        return;
    if (now == Station::Unreachable)
        logEvent(QStringLiteral("malfunction"),
                 QStringLiteral("R5 station %1 not reachable (%2): its values are unreliable.")
                     .arg(m_sStation, m_eStation == Station::Unknown
                                          ? QStringLiteral("no connection")
                                          : QStringLiteral("connection lost")),
                 QStringLiteral("station ") + m_sStation);
    else if (m_eStation == Station::Unreachable)
        logEvent(QStringLiteral("normal"),
                 QStringLiteral("R5 station %1 reachable again.").arg(m_sStation),
                 QStringLiteral("station ") + m_sStation);
    m_eStation = now;
}

void ZMNetDriverInterpetator::noteTagRead(ZMCoreBaseElement* tag, bool read)
{
    const long id = tag->GetID();
    auto trouble = m_TagTroubles.find(id);
    if (!read && trouble == m_TagTroubles.end()) {
        // A lost station has its own record; a refusal from a station that is there begins the
        // tag's trouble, and every failed read while it lasts counts towards it.
        if (m_eStation != Station::Reachable)
            return;
        trouble = m_TagTroubles.try_emplace(id, ZMTroubleHold::kHold, holdTime).first;
    }
    if (trouble == m_TagTroubles.end())
        return;
    const ZMTroubleHold::Tell tell = read ? trouble->second.tellGood() : trouble->second.tellBad();
    if (tell == ZMTroubleHold::Tell::Nothing)
        return;
    const QString what = QStringLiteral("\"%1\" (id %2)").arg(tag->GetName(), QString::number(id));
    const ZMTroubleHold::Told told = ZMTroubleHold::Telling(
        tell,
        QStringLiteral("R5 station %1 refused the value of %2: it is unreliable")
            .arg(m_sStation, what)
            .toStdString(),
        QStringLiteral("%1 reads from R5 station %2 again").arg(what, m_sStation).toStdString(),
        trouble->second.badAnswers(), "unreliable");
    const QString text = QString::fromStdString(told.text) + QLatin1Char('.');
    // Each refused value has a notice of its own: one that reads again never clears or rewrites
    // the notice of another still refused.
    const QString connection = QStringLiteral("value ") + what;
    if (tell == ZMTroubleHold::Tell::GoodAgain || tell == ZMTroubleHold::Tell::BadAgain)
        zm_rtm::NoteDriverMeanwhile(text, m_sDriverName, connection);
    else
        logEvent(QString::fromLatin1(told.category), text, connection);
    if (tell == ZMTroubleHold::Tell::Ends)
        m_TagTroubles.erase(trouble);
}

void ZMNetDriverInterpetator::logEvent(const QString& category, const QString& text,
                                       const QString& connection) const
{
    zm_rtm::ShowConnectionMessage(category, text, m_sDriverName, connection);
}

bool ZMNetDriverInterpetator::deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value)
{
    // The list's answer is from before this write: the read after it asks again.
    takeListAnswer(tag);
    m_bWriteNotTaken = false;
    if (const auto refused = m_RefusedWrites.find(tag->GetID()); refused != m_RefusedWrites.end()) {
        // "Always" offers the refused value each stage; only a value given anew goes out.
        const IZMCoreDatableElement* data = tag->AsDatable();
        if (sameValue(refused->second, value) && !(data && data->dataChanged())) {
            m_bWriteNotTaken = true;
            return true;
        }
        m_RefusedWrites.erase(refused);
    }
    const short flag = tagDirection() != kDirectionInput ? 1 : 0;
    const FirstAttempt attempt = attemptOf(tag, value);
    const zm_rtm::EventLogRecord& record = attempt.record;
    // The flag asks the server not to log the record: it went out as new before, or it is a
    // command this station logged from another one.
    const bool logged = record.serial <= m_iCarriedRecord ||
                        record.sender == ZMNetR5SrvInterpetator::RemoteCommandSender();
    const zm_r5_client::WriteAnswer answer = m_iZMClientClnt->writeAnswer(
        name.toStdString(), addressOf(tag), value, static_cast<unsigned short>(tagFormat()), flag,
        attempt.user, record.category, record.message, logged);
    noteStation(m_iZMClientClnt->get_failure());
    if (answer != zm_r5_client::WriteAnswer::None)
        m_FirstAttempts.erase(tag->GetID());
    if (answer == zm_r5_client::WriteAnswer::Refused) {
        noteRefusedWrite(tag, name, value, QString::fromStdString(attempt.user));
        m_bWriteNotTaken = true;
        return true;
    }
    const bool written = answer == zm_r5_client::WriteAnswer::Written ||
                         answer == zm_r5_client::WriteAnswer::Pending ||
                         answer == zm_r5_client::WriteAnswer::Taken;
    if (written && record.serial > m_iCarriedRecord)
        m_iCarriedRecord = record.serial;
    if (answer == zm_r5_client::WriteAnswer::Taken) {
        // In effect there already: an outcome asked for before is over with it.
        if (m_WatchedWrites.erase(tag->GetID()) > 0)
            setAwaiting(tag->GetID(), false);
        return true;
    }
    // Stored there is not yet at the device: the station is asked until it tells.
    if (written) {
        m_WatchedWrites[tag->GetID()] = {name, value, true};
        setAwaiting(tag->GetID(), true);
    }
    return written;
}

const ZMNetDriverInterpetator::FirstAttempt&
ZMNetDriverInterpetator::attemptOf(ZMCoreBaseElement* tag, double value)
{
    const auto* driverTag = dynamic_cast<const ZMCoreDriverTagElement*>(tag);
    const quint64 givenUp = driverTag ? driverTag->writesGivenUp() : 0;
    const auto [found, made] = m_FirstAttempts.try_emplace(tag->GetID());
    FirstAttempt& attempt = found->second;
    // Another number, or the same given anew after its driver gave the last up, is a new write.
    if (made || !sameValue(attempt.value, value) || attempt.givenUp != givenUp)
        attempt = {value, operatorName(), newestRecord(), givenUp};
    return attempt;
}

void ZMNetDriverInterpetator::noteRefusedWrite(ZMCoreBaseElement* tag, const QString& name,
                                               double value, const QString& user)
{
    m_RefusedWrites[tag->GetID()] = value;
    // Whoever stored the write here from outside learns that it ends here. The server gives no
    // reason on the wire; it recorded one in its own event log.
    if (auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag))
        driverTag->noteWriteGivenUp(
            QStringLiteral("passed on to R5 station %1, which refused it; that station's event "
                           "log says why")
                .arg(m_sStation));
    if (const auto watched = m_WatchedWrites.find(tag->GetID()); watched != m_WatchedWrites.end()) {
        setAwaiting(watched->first, false);
        m_WatchedWrites.erase(watched);
    }
    const QString text =
        QStringLiteral("R5 station %1 refused the write of \"%2\" (id %3), value "
                       "%4: it is not written there and not sent again; that "
                       "station's event log says why.")
            .arg(m_sStation, name, QString::number(tag->GetID()), QString::number(value, 'g', 15));
    // A station nobody watches hears of it on standard error too, once, as of a fault.
    zm_rtm::ShowConnectionMessage(QStringLiteral("command"), text, m_sDriverName, QString(),
                                  zm_rtm::StandardError::TellAsFault, user);
    // The record is about the station itself, which logged the refusal: it does not go to it as
    // a command with the next write.
    const zm_rtm::EventLogRecord newest = newestRecord();
    if (newest.message == text && newest.serial > m_iCarriedRecord)
        m_iCarriedRecord = newest.serial;
    if (const auto& tell = zm_rtm::GetDriverServices().tellOperator)
        tell(text);
}

qint64 ZMNetDriverInterpetator::freshnessBoundMs() const
{
    // One attempt to reach the station again and one answer's wait.
    return 1000LL * (kTryConnectIntervalS + kTryConnectTimeoutS + kAnswerTimeoutS);
}

bool ZMNetDriverInterpetator::deviceWriteNotTaken(ZMCoreBaseElement*)
{
    return m_bWriteNotTaken;
}

bool ZMNetDriverInterpetator::deviceAnswering()
{
    return m_iZMClientClnt && m_iZMClientClnt->get_failure();
}

bool ZMNetDriverInterpetator::deviceStatus(const QString&, int kind, double& value)
{
    const bool connected = m_iZMClientClnt->get_failure();
    value = connected ? 0.0 : (kind == 0 ? 1.0 : 7.0);
    return true;
}
