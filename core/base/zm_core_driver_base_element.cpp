#include "core/base/zm_core_driver_base_element.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_base_driver_interpetator.h"
#include "core/base/zm_core_element_placement.h"
#include "core/base/zm_core_value_links.h"
#include "core/settings/zm_processing_data_settings.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtDebug>

#include <map>
#include <mutex>
#include <utility>

namespace {

std::map<ZMDriverInterpreterKind, ZMDriverInterpreterFactory::Creator>& creators()
{
    static std::map<ZMDriverInterpreterKind, ZMDriverInterpreterFactory::Creator> table;
    return table;
}

std::mutex& creatorsMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZMDriverInterpreterFactory::LeftOutReporter& leftOutReporter()
{
    static ZMDriverInterpreterFactory::LeftOutReporter reporter;
    return reporter;
}

// A driver without its interpreter for this run: its tags stay unreliable (marked before), and
// standard error and the operator are told why, the operator unless the interpreter already did.
void reportLeftOut(const QString& driver, const QString& reason, bool told = false)
{
    const QString text =
        QStringLiteral("%1 The driver is left out of the run; its values are unreliable.")
            .arg(reason);
    qWarning().noquote() << QStringLiteral("Driver \"%1\": %2").arg(driver, text);
    if (told)
        return;
    ZMDriverInterpreterFactory::LeftOutReporter reporter;
    {
        std::lock_guard<std::mutex> lock(creatorsMutex());
        reporter = leftOutReporter();
    }
    if (reporter)
        reporter(driver, text);
}

// Tags already reported as misplaced, so a wrong tree warns once per element, not every cycle.
QSet<const ZMCoreBaseElement*>& reportedTags()
{
    static QSet<const ZMCoreBaseElement*> tags;
    return tags;
}

// The limit checks of the element, when it is a tag, start with no zone known: a value in a
// border zone at a run's start is recorded once, also after a Stop and Start in one runtime.
void restartLimitState(ZMCoreBaseElement& element)
{
    if (auto* tag = dynamic_cast<IZMDriverTagElement*>(&element))
        tag->RestartLimitState();
}

// Every tag below the element, groups of tags included, as nothing has been delivered to it: a
// tag that reads holds no device value, an output no value of its incoming links; an output
// without links holds what this station itself sets. Their limit checks start anew.
void markTagsUndelivered(const ZMCoreBaseElement& element)
{
    for (const auto& child : element.GetChildren()) {
        restartLimitState(*child);
        if (auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(child.data())) {
            auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(tag);
            tag->restartValueTrust(tag->GetDirection() != tdOUT ||
                                   (links && zm_values::HasIncomingValueLinks(links->GetLinks())));
        }
        markTagsUndelivered(*child);
    }
}

} // namespace

ZMDriverInterpreterFactory::Registration::Registration(ZMDriverInterpreterKind kind,
                                                       Creator creator)
    : m_eKind(kind)
{
    std::lock_guard<std::mutex> lock(creatorsMutex());
    Creator& slot = creators()[kind];
    m_Previous = std::move(slot);
    slot = std::move(creator);
}

ZMDriverInterpreterFactory::Registration::~Registration()
{
    std::lock_guard<std::mutex> lock(creatorsMutex());
    creators()[m_eKind] = std::move(m_Previous);
}

std::shared_ptr<ZMBaseDriverInterpetator>
ZMDriverInterpreterFactory::Create(ZMDriverInterpreterKind kind, void* hModuleDll)
{
    Creator creator;
    {
        std::lock_guard<std::mutex> lock(creatorsMutex());
        auto found = creators().find(kind);
        if (found != creators().end())
            creator = found->second;
    }
    return creator ? creator(hModuleDll) : nullptr;
}

ZMDriverInterpreterFactory::LeftOutReporter
ZMDriverInterpreterFactory::SetLeftOutReporter(LeftOutReporter reporter)
{
    std::lock_guard<std::mutex> lock(creatorsMutex());
    return std::exchange(leftOutReporter(), std::move(reporter));
}

ZMCoreDriverBaseElement::~ZMCoreDriverBaseElement() = default;

ZMDriverInterpreterKind ZMCoreDriverBaseElement::InterpreterKind()
{
    ZMExternalDataSettings* external = GetExternalSettings();
    return external && external->UseExternalData() ? ZMDriverInterpreterKind::Net
                                                   : OwnInterpreterKind();
}

void ZMCoreDriverBaseElement::OnThreadInit(ZMMainThread*, int count, int index)
{
    // A project whose library cannot be loaded is never opened, so a run without a handle is the
    // program's own fault.
    ZM_ASSERT(m_hModuleDll);
    // Before Start, which may wait for a connection while this station's R5 server answers. A
    // generator is its own tag.
    restartLimitState(*this);
    markTagsUndelivered(*this);
    m_eDeviceAnswers = DeviceAnswers::Unknown;
    m_driverInterpetator = ZMDriverInterpreterFactory::Create(InterpreterKind(), m_hModuleDll);
    if (!m_driverInterpetator) {
        reportLeftOut(GetName(), QStringLiteral("No interpreter serves its kind."));
        return;
    }
    if (!m_driverInterpetator->Init(this, count, index)) {
        reportLeftOut(GetName(), m_driverInterpetator->LastError(),
                      m_driverInterpetator->FailureTold());
        m_driverInterpetator.reset();
        return;
    }
    m_driverInterpetator->Start(count, index);
}

void ZMCoreDriverBaseElement::OnThreadStop(ZMMainThread*, int count, int index)
{
    ZM_ASSERT(m_hModuleDll);
    if (m_driverInterpetator)
        m_driverInterpetator->Stop(count, index);
    m_driverInterpetator.reset();
    markTagsUndelivered(*this);
    m_eDeviceAnswers = DeviceAnswers::Unknown;
}

void ZMCoreDriverBaseElement::OnThreadRead(ZMMainThread*)
{
    if (m_driverInterpetator)
        m_driverInterpetator->PrepareReads(this);
}

void ZMCoreDriverBaseElement::Read(ZMCoreBaseElement* tag, QString& filterParams, int& filterUsage,
                                   long& messageLogIndex, bool& manualControl, QString& tagName,
                                   ZMProcessingDataSettings* processing)
{
    if (m_driverInterpetator)
        m_driverInterpetator->Read(this, tag, filterParams, filterUsage, messageLogIndex,
                                   manualControl, tagName, processing);
}

void ZMCoreDriverBaseElement::Write(ZMCoreBaseElement* tag, QString& filterParams, int& filterUsage,
                                    long& messageLogIndex, bool& manualControl, QString& tagName,
                                    ZMProcessingDataSettings* processing)
{
    if (m_driverInterpetator)
        m_driverInterpetator->Write(this, tag, filterParams, filterUsage, messageLogIndex,
                                    manualControl, tagName, processing);
}

void ZMCoreDriverBaseElement::GetError(ZMCoreBaseElement* tag, QString& filterParams,
                                       int& filterUsage, long& messageLogIndex, bool& manualControl,
                                       QString& tagName, int& errorKind)
{
    if (m_driverInterpetator)
        m_driverInterpetator->GetError(this, tag, filterParams, filterUsage, messageLogIndex,
                                       manualControl, tagName, errorKind);
}

std::vector<std::pair<int, int>>
ZMCoreDriverBaseElement::StageNumbers(const ChildElements_sp_t& drivers)
{
    // Key: element type and interpreter kind.
    QHash<QPair<int, int>, int> totals;
    std::vector<QPair<int, int>> keys;
    keys.reserve(static_cast<std::size_t>(drivers.size()));
    for (const auto& element : drivers) {
        auto* driver = dynamic_cast<ZMCoreDriverBaseElement*>(element.data());
        if (!driver) {
            keys.emplace_back(-1, -1);
            continue;
        }
        QPair<int, int> key(static_cast<int>(driver->GetType()),
                            static_cast<int>(driver->InterpreterKind()));
        keys.push_back(key);
        ++totals[key];
    }
    std::vector<std::pair<int, int>> numbers;
    numbers.reserve(keys.size());
    QHash<QPair<int, int>, int> positions;
    for (const auto& key : keys) {
        if (key.first < 0) {
            numbers.emplace_back(-1, -1);
            continue;
        }
        numbers.emplace_back(totals.value(key), ++positions[key]);
    }
    return numbers;
}

ZMCoreDriverBaseElement* ZMTagDriverParent(ZMCoreBaseElement* tag)
{
    ZMCoreBaseElement* parent = tag->GetParent();
    ZMCoreDriverBaseElement* driver = parent ? parent->AsDriver() : nullptr;
    // A driver of another kind would take the value for one of its own: the driver that reads
    // another station passes every tag below it there, to be written to that station's device.
    if (driver && MayStandBelow(tag->GetType(), parent->GetType()))
        return driver;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!reportedTags().contains(tag)) {
        reportedTags().insert(tag);
        qWarning().noquote()
            << (driver ? QStringLiteral("Tag \"%1\" is inside the driver \"%2\", which does not "
                                        "serve its kind; it is left out of the run.")
                             .arg(tag->GetName(), parent->GetName())
                       : QStringLiteral("Tag \"%1\" is not inside a driver; it is left out of "
                                        "the run.")
                             .arg(tag->GetName()));
    }
    return nullptr;
}

CZMData ZMTagStartValue(const QString& defaultValue, int format)
{
    bool ok = false;
    double number = defaultValue.toDouble(&ok);
    if (!ok)
        number = 0.0;
    // Any format but the two discrete ones is analog, as the tag's own dimension is.
    const CZMDataDimension dimension = format == 0 ? dtUINT : format == 1 ? dtUDINT : dtLREAL;
    CZMData value(dimension, zmdtValue, 0.0);
    value.init_from_double(number);
    return value;
}

void ZMStartTagValue(ZMCoreDatableElement& tag, const QString& defaultValue, int format,
                     bool markStore, bool pending, bool intoOutput)
{
    const CZMData start = ZMTagStartValue(defaultValue, format);
    tag.setData(start, markStore, false, true);
    if (intoOutput)
        tag.setData(start, false, false, false);
    tag.setDataChanged(pending);
}
