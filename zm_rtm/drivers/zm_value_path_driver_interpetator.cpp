#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_outside_write.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/process/zm_boot_clock.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "core/base/zm_core_value_fit.h"
#include "core/base/zm_core_value_links.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

namespace {

constexpr int kDirectionInput = 0;
constexpr int kDirectionOutput = 1;
constexpr int kDirectionInOut = 2;
constexpr int kExecuteOnChange = 0;
constexpr int kFilterEverywhere = 0;
constexpr unsigned kExecuteOnCall = 1;
// The archived value of a tag whose value was lost: no number.
constexpr double kLost = std::numeric_limits<double>::quiet_NaN();
// Reads of a tag this much apart, or more, mean the station did not run between them, whatever
// the driver's bound.
constexpr qint64 kLeastPauseMs = 1000;

// A value of the slot's dimension holding v.
CZMData valueLike(const CZMData& slot, double v)
{
    CZMData value(slot.dimension, zmdtValue, 0.0);
    value.init_from_double(v);
    return value;
}

CZMData slotOf(IZMCoreDatableElement& data, bool valueSlot)
{
    CZMData value;
    data.getData(value, valueSlot);
    return value;
}

// The execution method of the program a program variable belongs to; -1 when far is no program
// variable or has no program above it.
int programExecutionMethod(ZMCoreBaseElement* far)
{
    if (dynamic_cast<ZMCoreProgramSTElement_Variable*>(far)) {
        if (auto* program = dynamic_cast<ZMCoreProgramSTElement*>(far->GetParent()))
            return static_cast<int>(program->GetSettings().ExecutionMethod());
        return -1;
    }
    if (dynamic_cast<ZMCoreProgramFBDElement_Variable*>(far)) {
        if (auto* program = dynamic_cast<ZMCoreProgramFBDElement*>(far->GetParent()))
            return static_cast<int>(program->GetSettings().ExecutionMethod());
    }
    return -1;
}

// How often a run on call assigned far, a program variable; nothing (nullopt) when far is no
// variable of a program on call.
std::optional<Zm::uint64_t> calledAssignments(ZMCoreBaseElement* far)
{
    if (programExecutionMethod(far) != static_cast<int>(kExecuteOnCall))
        return std::nullopt;
    if (auto* st = dynamic_cast<ZMCoreProgramSTElement_Variable*>(far))
        return st->CalledAssignments();
    return static_cast<ZMCoreProgramFBDElement_Variable*>(far)->CalledAssignments();
}

// The side of the normal range a limit zone lies on (1 above, -1 below, 0 the normal range
// itself) and how far out it is (0 normal, 1 warning, 2 alarm, 3 beyond the measuring range).
int limitSide(int zone)
{
    return zone == 0 ? 0 : (zone % 2 == 1 ? 1 : -1);
}

int limitLevel(int zone)
{
    return (zone + 1) / 2;
}

std::mutex& unconfirmedLock()
{
    static std::mutex lock;
    return lock;
}

// Per element id: its writes without an answer and what happened to the last.
std::map<long, std::pair<quint64, QString>>& unconfirmedCounts()
{
    static std::map<long, std::pair<quint64, QString>> counts;
    return counts;
}

ZMValuePathDriverInterpetator::SteadyClock& steadyClockForTests()
{
    static ZMValuePathDriverInterpetator::SteadyClock clock;
    return clock;
}

} // namespace

quint64 ZMValuePathDriverInterpetator::WritesUnconfirmed(long id, QString* why)
{
    std::lock_guard<std::mutex> lock(unconfirmedLock());
    const auto found = unconfirmedCounts().find(id);
    if (found == unconfirmedCounts().end())
        return 0;
    if (why)
        *why = found->second.second;
    return found->second.first;
}

void ZMValuePathDriverInterpetator::SetSteadyClock(SteadyClock clock)
{
    steadyClockForTests() = std::move(clock);
}

qint64 ZMValuePathDriverInterpetator::SteadyMs()
{
    const SteadyClock& clock = steadyClockForTests();
    return clock ? clock() : ZMBootClock::NowMs();
}

double ZMConvertDeviceValue(double device, QString& params, CZMData& converted)
{
    const ZMConvertersHelper::paramsTuple_t decoded = ZMConvertersHelper::EncodeParams(params);
    CZMData source(std::get<1>(decoded), zmdtValue, 0.0);
    source.init_from_double(device);
    double present = device;
    const double result =
        ZMConvertersHelper::GetDouble(std::get<0>(decoded), source, params, present);
    converted = CZMData(std::get<1>(decoded), zmdtValue, 0.0);
    converted.init_from_double(result);
    return result;
}

double ZMValuePathDriverInterpetator::StartingValue(IZMCoreDatableElement& data, bool manualControl)
{
    CZMData value;
    if (manualControl)
        data.getTestData(value);
    else
        data.getData(value, true);
    return value.to_double();
}

bool ZMValuePathDriverInterpetator::StoreAndReport(IZMCoreDatableElement& data, double value,
                                                   long messageLogIndex, const QString& tagName,
                                                   double& previous)
{
    double current = 0.0;
    const bool stored = data.storeReading(value, previous, current);
    if (stored && messageLogIndex > 0) {
        auto& show = zm_rtm::GetDriverServices().showMessage;
        if (show)
            show(QDateTime::currentDateTimeUtc(), messageLogIndex, previous, current, tagName);
    }
    return stored;
}

void ZMValuePathDriverInterpetator::Archive(ZMCoreBaseElement* tag,
                                            ZMProcessingDataSettings* processing, double previous,
                                            double current, qint64 timeMs)
{
    if (!processing || !processing->ToArchive())
        return;
    auto& save = zm_rtm::GetDriverServices().saveToArchive;
    if (save)
        save(tag->GetID(), tag->GetName(), previous, current,
             timeMs >= 0 ? timeMs : QDateTime::currentMSecsSinceEpoch());
}

int ZMValuePathDriverInterpetator::LimitZone(const ZMProcessingDataSettings& p, double v)
{
    if (v > p.GetHL())
        return 5;
    if (v > p.GetHA())
        return 3;
    if (v > p.GetHW())
        return 1;
    if (p.GetLA() <= v && v < p.GetLW())
        return 2;
    if (p.GetLL() <= v && v < p.GetLA())
        return 4;
    if (v < p.GetLL())
        return 6;
    return 0;
}

int ZMValuePathDriverInterpetator::HeldZone(const ZMProcessingDataSettings& p, int current,
                                            double v)
{
    const int zone = LimitZone(p, v);
    const int side = limitSide(current);
    // A zone farther out, or one beyond the normal range on the other side, is entered at its
    // limit: a crossing is never kept back.
    if (side == 0 || limitSide(zone) == -side || limitLevel(zone) >= limitLevel(current))
        return zone;
    // On the way back each limit counts only once the value is the hysteresis beyond it.
    const int held = LimitZone(p, v + side * std::max(0.0, p.GetHyst()));
    return limitLevel(held) > limitLevel(current) ? current : held;
}

bool ZMValuePathDriverInterpetator::LimitCheck(ZMProcessingDataSettings* processing,
                                               const CZMData& slot, double v,
                                               const QString& tagName)
{
    // Limits are set on integer registers as on analog ones; only a switch or a text has none.
    const bool numeric = slot.dimension >= dtSINT && slot.dimension <= dtLREAL;
    if (!processing || !numeric || !processing->IsBordersUsed() ||
        processing->GetBordersMessageLog() <= 0)
        return true;
    const bool first = processing->getFirstValue();
    const int was = processing->getCurrentZone();
    const int zone = first ? LimitZone(*processing, v) : HeldZone(*processing, was, v);
    // The deadband holds only within the zone of the reading taken last: a reading that falls
    // into another zone is always taken, however near it lies.
    const double mark = processing->getCurrent();
    const double hysteresis = processing->GetHyst();
    if (!first && zone == was && mark - hysteresis < v && v < mark + hysteresis)
        return false;
    if (first || zone != was) {
        auto& show = zm_rtm::GetDriverServices().showBordersMessage;
        if (show)
            show(processing->GetBordersMessageLog(), zone, tagName, processing->getDimension(), v);
        processing->setCurrentZone(zone);
        processing->setFirstValue(false);
    }
    processing->setCurrent(v);
    return true;
}

void ZMValuePathDriverInterpetator::Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                         QString& filterParams, Zm::int32_t& filterUsage,
                                         long& messageLogIndex, Zm::bool_t& manualControl,
                                         QString& tagName, ZMProcessingDataSettings* processing)
{
    IZMCoreDatableElement* data = tag ? tag->AsDatable() : nullptr;
    if (!data || !processing || !acceptsTag(tag))
        return;
    const int direction = processing->Direction();
    if (direction == kDirectionOutput)
        return;
    const double start = StartingValue(*data, manualControl);
    // A value set by the operator or a program goes out before the device value is taken.
    const bool wroteNow = direction == kDirectionInOut && data->dataChanged();
    if (wroteNow)
        Write(driver, tag, filterParams, filterUsage, messageLogIndex, manualControl, tagName,
              processing);
    bool delivered = false;
    const bool pathA = filterParams.isEmpty() || !ZMConvertersHelper::IsParamsValid(filterParams);
    if (pathA)
        delivered =
            readPathA(tag, *data, start, messageLogIndex, manualControl, tagName, processing);
    else if (filterUsage == kFilterEverywhere)
        delivered = readPathB(tag, *data, start, filterParams, messageLogIndex, manualControl,
                              tagName, processing);
    else
        delivered =
            readPathC(tag, *data, start, filterParams, messageLogIndex, manualControl, tagName);
    // The archive keeps the moment a value was lost (a row without a number), on every path,
    // so that its history does not read as if the last value held on through the outage. A
    // station that did not run for a while (stopped, its machine asleep, a frozen virtual
    // machine) finds the loss only when it runs again: a tag last read longer ago than the
    // driver lets a value be current loses it just after that read (after its row, which the
    // table orders by time alone), so that the time nobody read it is no time the value held.
    // A wall clock set back since puts it at the present.
    const bool archived = pathSteps().archiveInA && processing && processing->ToArchive();
    const qint64 now = archived ? QDateTime::currentMSecsSinceEpoch() : 0;
    if (archived && !delivered && !data->valueUnreliable()) {
        const qint64 readBefore = m_LastReadMs.value(tag, now);
        const bool didNotRun = now - readBefore > std::max(freshnessBoundMs(), kLeastPauseMs);
        Archive(tag, processing, start, kLost, didNotRun ? readBefore + 1 : now);
    }
    if (archived)
        m_LastReadMs.insert(tag, now);
    // The one place where any driver's read decides whether its tag may be handed on: a value
    // the device did not give now is unreliable; cleared only after the fresh value is stored.
    data->setValueUnreliable(!delivered);
    tellUnfitReading(driver, tag, tagName);
    settleReadBack(tag, delivered && !manualControl, wroteNow);
}

void ZMValuePathDriverInterpetator::awaitReadBack(ZMCoreBaseElement* tag)
{
    auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag);
    if (!driverTag)
        return;
    ReadBack readBack;
    readBack.stamped = deviceAnswerStamp(tag, readBack.stamp);
    m_ReadBacks.insert(tag, readBack);
    driverTag->setReadBackPending(true);
}

void ZMValuePathDriverInterpetator::settleReadBack(ZMCoreBaseElement* tag, bool delivered,
                                                   bool wroteNow)
{
    auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag);
    if (!delivered || !driverTag || !driverTag->readBackPending())
        return;
    const auto found = m_ReadBacks.constFind(tag);
    // A tag this interpreter never wrote (the run before) waits for nothing of its own.
    if (found != m_ReadBacks.cend()) {
        quint64 stamp = 0;
        const bool later =
            found->stamped ? deviceAnswerStamp(tag, stamp) && stamp != found->stamp : !wroteNow;
        if (!later)
            return;
        m_ReadBacks.remove(tag);
    }
    driverTag->setReadBackPending(false);
}

bool ZMValuePathDriverInterpetator::freshRead(ZMCoreBaseElement* tag, const QString& name,
                                              double& value)
{
    const qint64 bound = freshnessBoundMs();
    const qint64 now = SteadyMs();
    SeenAnswer* seen = nullptr;
    qint64 lookedBefore = now;
    if (bound > 0) {
        seen = &m_SeenAnswers[tag];
        if (seen->looked)
            lookedBefore = seen->lookedAt;
        seen->looked = true;
        seen->lookedAt = now;
    }
    double read = value;
    if (!deviceRead(tag, name, read))
        return false;
    quint64 stamp = 0;
    if (seen && deviceAnswerStamp(tag, stamp)) {
        // A plug-in hands its last answer on until the next one comes: a value is current only
        // while that answer is younger than what the driver's poll and time-outs account for.
        // An answer first seen now came in after the last look at the tag, when exactly is not
        // known: it counts from that look, so one that waited through a pause of this station
        // (suspended, stopped) is as old as the pause.
        if (!seen->answered || seen->stamp != stamp) {
            seen->answered = true;
            seen->stamp = stamp;
            seen->seenAt = lookedBefore;
        }
        if (now - seen->seenAt > bound)
            return false;
    }
    // A device that gives no number (the NaN of a float register whose sensor is broken) gives
    // no reading: stored, it classed as the normal range of every limit (no comparison holds)
    // and reached an integer tag as an arbitrary number that looked current. An infinity (a
    // transmitter's overflow) is no level either, and a filter turned it into an arbitrary one.
    if (!std::isfinite(read)) {
        m_UnfitReads.insert(tag, std::isnan(read) ? QStringLiteral("no number (NaN)")
                                                  : QStringLiteral("an infinity"));
        return false;
    }
    m_UnfitReads.remove(tag);
    value = read;
    return true;
}

bool ZMValuePathDriverInterpetator::takes(ZMCoreBaseElement* tag, const CZMData& own, double stored)
{
    // Stored, a number the tag's type cannot hold became another that looked current (70000
    // from a 16-bit register's cell as 4464, -5 as 65531).
    const bool numeric = own.type == zmdtValue && isNumericDimension(own.dimension);
    const QString refusal = numeric ? zm_value_fit::Refusal(own, stored) : QString();
    if (refusal.isEmpty())
        return true;
    m_UnfitReads.insert(tag, QStringLiteral("%1, which it cannot take: %2")
                                 .arg(QString::number(stored, 'g', 15), refusal));
    return false;
}

void ZMValuePathDriverInterpetator::tellUnfitReading(ZMCoreBaseElement* driver,
                                                     ZMCoreBaseElement* tag, const QString& tagName)
{
    const auto unfit = m_UnfitReads.constFind(tag);
    const bool now = unfit != m_UnfitReads.constEnd();
    if (now == m_UnfitReadsTold.contains(tag))
        return;
    const QString what =
        QStringLiteral("\"%1\" (id %2)").arg(tagName, QString::number(tag->GetID()));
    const QString sender = driver ? driver->GetName() : QString();
    const QString connection = QStringLiteral("reading of \"%1\"").arg(tagName);
    if (now) {
        m_UnfitReadsTold.insert(tag);
        zm_rtm::ShowConnectionMessage(
            QStringLiteral("unreliable"),
            QStringLiteral("%1 reads %2 from its device: its value is unreliable and keeps its "
                           "last reading until the device gives a number it takes again; see to "
                           "the device and its sensor, or give %1 a type that holds the value.")
                .arg(what, *unfit),
            sender, connection);
        return;
    }
    m_UnfitReadsTold.remove(tag);
    zm_rtm::ShowConnectionMessage(
        QStringLiteral("normal"),
        QStringLiteral("%1 reads a number it takes from its device again.").arg(what), sender,
        connection);
}

bool ZMValuePathDriverInterpetator::readPathA(ZMCoreBaseElement* tag, IZMCoreDatableElement& data,
                                              double value, long messageLogIndex,
                                              bool manualControl, const QString& tagName,
                                              ZMProcessingDataSettings* processing)
{
    if (!manualControl &&
        (!freshRead(tag, tagName, value) || !takes(tag, slotOf(data, true), value)))
        return false;
    const PathSteps steps = pathSteps();
    // The first value after a loss (or in a run) is archived even when it equals the last one:
    // the archive's row of the loss ended the last one's time.
    const bool afterLoss = data.valueUnreliable();
    // A reading inside the hysteresis is fresh too: the stored value is near enough to it.
    if (steps.limitCheckInA && !LimitCheck(processing, slotOf(data, true), value, tagName)) {
        if (steps.archiveInA && afterLoss)
            Archive(tag, processing, kLost, processing->getCurrent());
        return true;
    }
    double previous = 0.0;
    StoreAndReport(data, value, messageLogIndex, tagName, previous);
    afterStoreInA(tag, value);
    if (steps.archiveInA)
        Archive(tag, processing, afterLoss ? kLost : previous, value);
    return true;
}

bool ZMValuePathDriverInterpetator::readPathB(ZMCoreBaseElement* tag, IZMCoreDatableElement& data,
                                              double value, QString& params, long messageLogIndex,
                                              bool manualControl, const QString& tagName,
                                              ZMProcessingDataSettings* processing)
{
    const bool ok = manualControl || freshRead(tag, tagName, value);
    CZMData converted;
    const double result = ZMConvertDeviceValue(value, params, converted);
    if (!ok || (!manualControl && !takes(tag, slotOf(data, true), result)))
        return false;
    if (pathSteps().limitCheckInB && !LimitCheck(processing, slotOf(data, true), value, tagName))
        return true;
    double previous = 0.0;
    StoreAndReport(data, result, messageLogIndex, tagName, previous);
    return true;
}

bool ZMValuePathDriverInterpetator::readPathC(ZMCoreBaseElement* tag, IZMCoreDatableElement& data,
                                              double value, QString& params, long messageLogIndex,
                                              bool manualControl, const QString& tagName)
{
    if (!manualControl &&
        (!freshRead(tag, tagName, value) || !takes(tag, slotOf(data, true), value)))
        return false;
    // The tag keeps the device value; only the converted value is compared and reported.
    data.setData(valueLike(slotOf(data, true), value), false, false, true);
    CZMData converted;
    ZMConvertDeviceValue(value, params, converted);
    // Each tag compares with its own last converted value (USINT 0 before the first).
    CZMData& last = m_LastFiltered[tag];
    const bool same = last.type == zmdtValue && converted.type == zmdtValue &&
                      last.dimension == converted.dimension &&
                      last.to_double() == converted.to_double();
    if (same)
        return true;
    if (messageLogIndex > 0) {
        auto& show = zm_rtm::GetDriverServices().showMessage;
        if (show)
            show(QDateTime::currentDateTimeUtc(), messageLogIndex, last.to_double(),
                 converted.to_double(), tagName);
    }
    last = converted;
    return true;
}

bool ZMValuePathDriverInterpetator::pullIncomingLinks(ZMCoreBaseElement* driver,
                                                      ZMCoreBaseElement* tag,
                                                      IZMCoreDatableElement& data, int direction,
                                                      ZMProcessingDataSettings& processing,
                                                      bool* linked)
{
    // The far elements are used while the reading lives: the GUI thread destroys elements (the
    // items of the screens it closes) during a run.
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    const bool valueSlot = direction != kDirectionInOut;
    bool found = false;
    bool unreliable = false;
    for (const LinkRecord& record : processing.GetLinks().GetLinkRecords_IN()) {
        ZMCoreBaseElement* far = record.is_event ? nullptr : reading.Find(record.external_id);
        if (!far)
            continue;
        IZMCoreDatableElement* farData = far->AsDatable();
        if (!farData || farData == &data)
            continue;
        found = true;
        // The far value and its mark in one read: a program run on call stores both meanwhile.
        CZMData farSlot;
        bool farUnreliable = false;
        farData->getDataAndTrust(farSlot, farUnreliable);
        unreliable = unreliable || farUnreliable;
        // A variable's initial value that nobody gave is no value for a device whose own value
        // the tag reads: sent, it would overwrite that value each time the project opens or the
        // device comes back. An output's device holds only what the project sends it.
        if (!valueSlot && farData->valueInitialOnly())
            continue;
        const double farValue = farSlot.to_double();
        const CZMData own = slotOf(data, true);
        // A number the tag's type cannot hold would go out as another one (70000 into a UINT
        // register as 4464, -1 as 65535, no number as 0) and be answered as written; so would
        // one its device's item cannot hold (2 into a coil, whose tag is a UINT, as 1). A tag of
        // a type without numbers takes what it took before.
        const bool numeric = own.type == zmdtValue && isNumericDimension(own.dimension);
        // The far number as it is: a LINT beyond 2^53 is judged by its own digits, not by the
        // nearest double.
        const zm_values::Number farNumber = zm_values::NumberOf(farSlot);
        QString unfit = numeric ? zm_value_fit::Refusal(own, farNumber) : QString();
        if (unfit.isEmpty())
            unfit = zm_outside_write::ValueRefusal(*tag, farValue);
        if (!unfit.isEmpty()) {
            refuseLinkValue(driver, tag, *far, farNumber, unfit);
            // The slot keeps what it held, maybe a write held while its source was unreliable:
            // taken as current now, that older value would go out in place of the one refused.
            unreliable = true;
            continue;
        }
        m_RefusedLinkValues.remove(tag);
        // An output served (R5) or archived with the value it is given is marked unreliable
        // before it holds one made of an unreliable source, and reliable only after the loop.
        if (unreliable && direction == kDirectionOutput)
            data.setValueUnreliable(true);
        const CZMData next = valueLike(own, farValue);
        // What the slot holds at a start was sent in another run, or never (the default), and the
        // device may have been changed by someone else meanwhile: the first value given in this
        // run goes out even when equal to it.
        const bool firstGiven = !farData->valueInitialOnly() && !m_GivenInRun.contains(tag);
        if (firstGiven)
            m_GivenInRun.insert(tag);
        if (const std::optional<Zm::uint64_t> assigned = calledAssignments(far)) {
            // A program run on call marks what it computed; that value goes out even when equal,
            // to every tag it feeds. The changed flag goes to the first tag that looks; each of
            // the others counts the runs' assignments it took since it looked last.
            const bool flagged = farData->dataChanged();
            farData->setDataChanged(false);
            const auto key =
                qMakePair(static_cast<const ZMCoreBaseElement*>(tag), record.external_id);
            const auto seen = m_CalledAssignmentsSeen.constFind(key);
            const bool changed =
                flagged || (seen != m_CalledAssignmentsSeen.constEnd() && *seen != *assigned);
            m_CalledAssignmentsSeen.insert(key, *assigned);
            if (changed) {
                data.setData(next, true, true, valueSlot);
                data.setGivenBy(valueSlot, farData->givenBy(true));
                continue;
            }
        }
        bool stored = false;
        if (firstGiven)
            stored = data.setData(next, true, true, valueSlot);
        else if (farValue != own.to_double())
            stored = data.setData(next, true, false, valueSlot);
        // The value goes on in the name of whoever gave it to the far end.
        if (stored)
            data.setGivenBy(valueSlot, farData->givenBy(true));
    }
    // An output's value is what its links gave it, as a variable's
    // (zm_values::IncomingLinks::Pull); a tag that reads keeps the reliability of its own reads.
    if (found && direction == kDirectionOutput)
        data.setValueUnreliable(unreliable);
    if (linked)
        *linked = found;
    return found && unreliable;
}

void ZMValuePathDriverInterpetator::refuseLinkValue(ZMCoreBaseElement* driver,
                                                    ZMCoreBaseElement* tag,
                                                    const ZMCoreBaseElement& source,
                                                    const zm_values::Number& number,
                                                    const QString& why)
{
    const double value = number.real;
    const auto told = m_RefusedLinkValues.constFind(tag);
    if (told != m_RefusedLinkValues.constEnd() &&
        (*told == value || (std::isnan(*told) && std::isnan(value))))
        return;
    m_RefusedLinkValues.insert(tag, value);
    const QString text =
        QStringLiteral("The value %1 that \"%2\" (id %3) gives \"%4\" (id %5) is not written: "
                       "%6; it is not sent and its device keeps what it holds. Give \"%2\" a "
                       "number that type holds, or \"%4\" a type that holds the number.")
            .arg(number.text(15), source.GetName(), QString::number(source.GetID()), tag->GetName(),
                 QString::number(tag->GetID()), why);
    zm_rtm::ShowConnectionMessage(QStringLiteral("malfunction"), text,
                                  driver ? driver->GetName() : QString(), QString(),
                                  zm_rtm::StandardError::TellAsFault);
    if (const auto& tell = zm_rtm::GetDriverServices().tellOperator)
        tell(text);
}

bool ZMValuePathDriverInterpetator::holdWrite(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                              const QString& tagName, bool pending, bool unreliable)
{
    const bool hold = pending && unreliable;
    auto records = m_WriteHolds.find(tag);
    if (records == m_WriteHolds.end()) {
        if (!hold)
            return false;
        records = m_WriteHolds.insert(tag, ZMTroubleHold(ZMTroubleHold::kHold, [] {
                                          return ZMTroubleHold::Clock::time_point(
                                              std::chrono::milliseconds(SteadyMs()));
                                      }));
    }
    // As a connection's trouble: a source that is unreliable now and then makes one record when
    // a write is first held and one once it has been reliable for the hold, however often it
    // flickers meanwhile. While a hold lasts, an unreliable source continues it even with
    // nothing to write; a new hold begins only with a write held.
    bool told = false;
    bool began = false;
    if (hold)
        began = told = records->bad();
    else if (unreliable && records->inTrouble())
        records->bad();
    else if (!unreliable)
        told = records->good();
    if (!told)
        return hold;
    const QString what =
        QStringLiteral("\"%1\" (id %2)").arg(tagName, QString::number(tag->GetID()));
    const QString sender = driver ? driver->GetName() : QString();
    if (began)
        zm_rtm::ShowConnectionMessage(
            QStringLiteral("unreliable"),
            QStringLiteral("The write of %1 is held: its value is unreliable.").arg(what), sender,
            QString());
    else
        zm_rtm::ShowConnectionMessage(
            QStringLiteral("normal"),
            QStringLiteral("The write of %1 is no longer held.").arg(what), sender, QString());
    return hold;
}

void ZMValuePathDriverInterpetator::Write(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                          QString& filterParams, Zm::int32_t&, long&,
                                          Zm::bool_t& manualControl, QString& tagName,
                                          ZMProcessingDataSettings* processing)
{
    Q_UNUSED(filterParams);
    IZMCoreDatableElement* data = tag ? tag->AsDatable() : nullptr;
    if (!data || !processing || !acceptsTag(tag))
        return;
    const int direction = processing->Direction();
    if (direction == kDirectionInput)
        return;
    // No read of a tag that is only written says whether its device answers: the driver tells
    // it for those who would write into the tag from outside (another station over R5).
    if (direction == kDirectionOutput && driver && driver->AsDriver())
        driver->AsDriver()->SetDeviceAnswers(deviceAnswering());
    bool linked = false;
    const bool sourcesUnreliable =
        pullIncomingLinks(driver, tag, *data, direction, *processing, &linked);
    // What an output's device holds after a write without an answer is not known: its value is
    // not shown as current, whatever its sources, until a write of it is taken. That mark is the
    // device's, not the value's: whether a new value goes out is its sources' say.
    const auto unconfirmedOutput = direction == kDirectionOutput
                                       ? m_UnconfirmedWrites.constFind(tag)
                                       : m_UnconfirmedWrites.cend();
    const bool outputUnconfirmed = unconfirmedOutput != m_UnconfirmedWrites.cend();
    const bool outputUnreliable =
        outputUnconfirmed && !linked ? unconfirmedOutput->wasUnreliable : data->valueUnreliable();
    if (outputUnconfirmed)
        data->setValueUnreliable(true);
    endDroppedWriteNotice(driver, tag, tagName);
    const bool pending = processing->Execute() != kExecuteOnChange || data->dataChanged();
    // What goes out is the value slot of an output, the output slot of a tag that also reads
    // (whose own flag is about its reads). Under manual control nothing reaches the device.
    const bool unreliable =
        (direction == kDirectionOutput ? outputUnreliable : sourcesUnreliable) && !manualControl;
    // The change stays pending, so the newest value goes once it is reliable again.
    const bool held = holdWrite(driver, tag, tagName, pending, unreliable);
    if (!pending)
        return;
    if (held) {
        // A held write waits for its sources, not for its device.
        m_PendingWrites.remove(tag);
        markRefused(tag, false);
        return;
    }
    const CZMData value = slotOf(*data, direction != kDirectionInOut);
    const double number = value.to_double();
    if (manualControl || deviceWrite(tag, tagName, number)) {
        m_PendingWrites.remove(tag);
        markRefused(tag, false);
        if (!manualControl && deviceWriteNotTaken(tag)) {
            settleNotTaken(tag, *data, direction, processing->Execute(), number);
            return;
        }
        const auto unconfirmed = m_UnconfirmedWrites.find(tag);
        if (unconfirmed != m_UnconfirmedWrites.end()) {
            if (direction == kDirectionOutput)
                data->setValueUnreliable(outputUnreliable && !manualControl);
            m_UnconfirmedWrites.erase(unconfirmed);
        }
        // Under manual control nothing reaches the device, and nothing is read back; a standing
        // order ("Always") is sent anew every stage and awaits no reading of its own.
        if (direction == kDirectionInOut && !manualControl &&
            processing->Execute() == kExecuteOnChange)
            awaitReadBack(tag);
        data->setDataChanged(false);
        afterWrite(processing, slotOf(*data, true), number, tagName);
        return;
    }
    QString unanswered;
    if (deviceWriteUnconfirmed(tag, tagName, number, unanswered)) {
        tellUnconfirmed(driver, tag, *data, direction, tagName, number, unanswered);
        return;
    }
    // A command must not act on the plant long after it was given: one its device has not taken
    // within the driver's answer bound while the device does not answer is given up and told, and
    // as nobody asks for it any more the plug-in never sends it later. A write made every stage
    // ("Always") is a standing order, asked for anew each time. A device that answers and has
    // not taken it within that bound refuses it: it stays asked for, but is no longer on its way.
    // The device's exception answer refuses it at once: no need to wait for the bound to say so.
    const bool overdue = processing->Execute() == kExecuteOnChange && writeOverdue(tag, number);
    const bool refusedByDevice = deviceWriteRefused(tag, tagName, number);
    const bool silent = !refusedByDevice && !deviceAnswering();
    const bool answering = refusedByDevice || !overdue || !silent;
    markRefused(tag, refusedByDevice || (overdue && answering));
    // An output's device that refused the write, or that does not answer while it waits, holds
    // what it held before, which no read of an output tells: the value asked for is not shown as
    // current until a write of it is taken, as after a write without an answer.
    if ((refusedByDevice || silent) && direction == kDirectionOutput)
        showOutputNotTaken(tag, *data, number);
    if (!answering)
        dropWrite(driver, tag, *data, direction != kDirectionInOut, tagName, number);
}

void ZMValuePathDriverInterpetator::showOutputNotTaken(ZMCoreBaseElement* tag,
                                                       IZMCoreDatableElement& data, double value)
{
    const auto before = m_UnconfirmedWrites.constFind(tag);
    const bool wasUnreliable =
        before != m_UnconfirmedWrites.cend() ? before->wasUnreliable : data.valueUnreliable();
    m_UnconfirmedWrites.insert(tag, {wasUnreliable, value, true});
    data.setValueUnreliable(true);
}

void ZMValuePathDriverInterpetator::settleNotTaken(ZMCoreBaseElement* tag,
                                                   IZMCoreDatableElement& data, int direction,
                                                   int execute, double value)
{
    // Sent again it would not be taken again: the change is over, and what the device holds is
    // what it held before, which the tag's next reading shows, or which an output, that reads
    // nothing, does not know.
    data.setDataChanged(false);
    if (direction == kDirectionInOut && execute == kExecuteOnChange)
        awaitReadBack(tag);
    WriteNotTakenThere(tag, direction, value);
}

void ZMValuePathDriverInterpetator::WriteNotTakenThere(ZMCoreBaseElement* tag, int direction,
                                                       double value)
{
    IZMCoreDatableElement* data = tag ? tag->AsDatable() : nullptr;
    if (data && direction == kDirectionOutput)
        showOutputNotTaken(tag, *data, value);
}

void ZMValuePathDriverInterpetator::markRefused(ZMCoreBaseElement* tag, bool refused)
{
    if (auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag))
        driverTag->setWriteRefused(refused);
}

bool ZMValuePathDriverInterpetator::writeOverdue(ZMCoreBaseElement* tag, double value)
{
    const qint64 bound = freshnessBoundMs();
    if (bound <= 0)
        return false;
    const qint64 now = SteadyMs();
    const auto pending = m_PendingWrites.find(tag);
    // A new value starts its own time.
    if (pending == m_PendingWrites.end() || !(pending->value == value)) {
        m_PendingWrites.insert(tag, {value, now});
        return false;
    }
    return now - pending->since > bound;
}

void ZMValuePathDriverInterpetator::dropWrite(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                              IZMCoreDatableElement& data, bool valueSlot,
                                              const QString& tagName, double value)
{
    const qint64 waited = SteadyMs() - m_PendingWrites.value(tag).since;
    m_PendingWrites.remove(tag);
    m_DroppedWrites.insert(tag);
    data.setDataChanged(false);
    // The device holds what it held: an output, that reads nothing, does not know what that is.
    if (valueSlot)
        showOutputNotTaken(tag, data, value);
    // Told in the name of who gave the value, as their command's own record is, not of whoever
    // is on duty by now.
    const QString givenBy = data.givenBy(valueSlot);
    if (auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag))
        driverTag->noteWriteGivenUp(
            QStringLiteral("its device did not take it in %1 ms and does not answer").arg(waited));
    zm_rtm::ShowConnectionMessage(
        QStringLiteral("malfunction"),
        QStringLiteral("The write of \"%1\" (id %2), value %3, is not written: its device did "
                       "not take it in %4 ms and does not answer. It is not sent later; give it "
                       "again once the device answers.")
            .arg(tagName, QString::number(tag->GetID()), QString::number(value),
                 QString::number(waited)),
        driver ? driver->GetName() : QString(), droppedWriteConnection(tagName),
        zm_rtm::StandardError::Tell, givenBy.isEmpty() ? std::nullopt : std::optional(givenBy));
}

void ZMValuePathDriverInterpetator::tellUnconfirmed(ZMCoreBaseElement* driver,
                                                    ZMCoreBaseElement* tag,
                                                    IZMCoreDatableElement& data, int direction,
                                                    const QString& tagName, double value,
                                                    const QString& why)
{
    m_PendingWrites.remove(tag);
    markRefused(tag, false);
    const bool valueSlot = direction != kDirectionInOut;
    // Sent again by itself, a command may act twice; the operator decides once the device's
    // value is seen. A standing order ("Always") is asked for anew at the next stage anyway.
    data.setDataChanged(false);
    if (direction == kDirectionInOut)
        awaitReadBack(tag);
    {
        std::lock_guard<std::mutex> lock(unconfirmedLock());
        auto& count = unconfirmedCounts()[tag->GetID()];
        ++count.first;
        count.second = why;
    }
    const auto before = m_UnconfirmedWrites.constFind(tag);
    const bool toldBefore =
        before != m_UnconfirmedWrites.cend() && !before->refused && before->value == value;
    const bool wasUnreliable =
        before != m_UnconfirmedWrites.cend() ? before->wasUnreliable : data.valueUnreliable();
    m_UnconfirmedWrites.insert(tag, {wasUnreliable, value});
    if (direction == kDirectionOutput)
        data.setValueUnreliable(true);
    // Not pursued any more: whoever waits on the write (a command's window, another station's
    // writer) learns that its end is not known, and why.
    if (auto* driverTag = dynamic_cast<ZMCoreDriverTagElement*>(tag))
        driverTag->noteWriteGivenUp(
            QStringLiteral("%1 (it got %2)").arg(QLatin1String(kZMUnconfirmedWriteWhy), why));
    // A standing order that goes unanswered every stage is told once, until one is taken.
    if (toldBefore)
        return;
    const QString text =
        QStringLiteral("The write of \"%1\" (id %2), value %3, is not confirmed: it went out to "
                       "its device and got %4, so the device may hold it or not. It is not sent "
                       "again by itself; %5. Check the device and the link to it (a driver "
                       "time-out shorter than the device's answers), and give the value again if "
                       "it is still wanted.")
            .arg(tagName, QString::number(tag->GetID()), QString::number(value),
                 why.startsWith(QLatin1String("no answer")) || why.startsWith(QLatin1String("a "))
                     ? why
                     : QStringLiteral("no answer: ") + why,
                 direction == kDirectionInOut
                     ? QStringLiteral("the next reading of the device shows what it holds")
                     : QStringLiteral("the tag's value is unreliable until a write is taken"));
    const QString givenBy = data.givenBy(valueSlot);
    zm_rtm::ShowConnectionMessage(
        QStringLiteral("unreliable"), text, driver ? driver->GetName() : QString(), QString(),
        zm_rtm::StandardError::Tell, givenBy.isEmpty() ? std::nullopt : std::optional(givenBy));
    if (const auto& tell = zm_rtm::GetDriverServices().tellOperator)
        tell(text);
}

QString ZMValuePathDriverInterpetator::droppedWriteConnection(const QString& tagName)
{
    return QStringLiteral("write of \"%1\"").arg(tagName);
}

void ZMValuePathDriverInterpetator::endDroppedWriteNotice(ZMCoreBaseElement* driver,
                                                          ZMCoreBaseElement* tag,
                                                          const QString& tagName)
{
    // The operator's notice of a write given up lasts while its device does not answer.
    if (!m_DroppedWrites.contains(tag) || !deviceAnswering())
        return;
    m_DroppedWrites.remove(tag);
    zm_rtm::ShowConnectionMessage(
        QStringLiteral("normal"),
        QStringLiteral("The device of \"%1\" (id %2) answers again: a write of it given up "
                       "before is not sent; give it again if it is still wanted.")
            .arg(tagName, QString::number(tag->GetID())),
        driver ? driver->GetName() : QString(), droppedWriteConnection(tagName));
}

void ZMValuePathDriverInterpetator::QueryStatus(ZMCoreBaseElement* tag, bool manualControl,
                                                long messageLogIndex, const QString& tagName,
                                                int kind)
{
    auto* status = dynamic_cast<ZMCoreDriverModbusErrorElement*>(tag);
    if (!status)
        return;
    // A parameter that names neither state (kept as the project file stores it) is asked of
    // nobody: its value is none, not a status of "no failure".
    if (kind != 0 && kind != 1) {
        status->setValueUnreliable(true);
        return;
    }
    double value = StartingValue(*status, manualControl);
    if (!manualControl && !deviceStatus(tagName, kind, value))
        return;
    double previous = 0.0;
    StoreAndReport(*status, value, messageLogIndex, tagName, previous);
}
