/*
 * Connects the shared value paths of the base class to a library's plain functions. Init looks the
 * functions up in the module already loaded, and Start and Stop open and close the library. For a
 * tag that acceptsTag lets through, the base class calls deviceRead and deviceWrite, which pass on
 * the tag's name, address and format.
 */
#include "zm_rtm/drivers/zm_rw_driver_interpetator.h"

#include "core/elements/zm_core_driver_rw_elements.h"

#include <dlfcn.h>

namespace {

// The cast is unchecked: it relies on the base class asking acceptsTag before any device call.
zmrw::ZM_IO addressOf(ZMCoreBaseElement* tag)
{
    const auto& s = static_cast<ZMCoreDriverRWTagElement*>(tag)->GetSettings();
    return {s.W0(), s.W1(), s.W2(), s.W3()};
}

int formatOf(ZMCoreBaseElement* tag)
{
    return static_cast<ZMCoreDriverRWTagElement*>(tag)->GetSettings().Format();
}

} // namespace

bool ZMRWDriverInterpetator::Init(ZMCoreBaseElement*, Zm::int32_t, Zm::int32_t)
{
    auto* open = reinterpret_cast<ZMRWOpen*>(dlsym(m_hModuleDll, "Open"));
    auto* close = reinterpret_cast<ZMRWClose*>(dlsym(m_hModuleDll, "Close"));
    auto* read = reinterpret_cast<ZMRWRead*>(dlsym(m_hModuleDll, "Read"));
    auto* write = reinterpret_cast<ZMRWWrite*>(dlsym(m_hModuleDll, "Write"));
    if (!open || !close || !read || !write)
        return bindingFailed(QStringLiteral("The read/write library lacks one of its entry "
                                            "points Open, Close, Read and Write."));
    // Members are set only after all four lookups succeed, so one non-null pointer means the
    // others are set too.
    m_pOpen = open;
    m_pClose = close;
    m_pRead = read;
    m_pWrite = write;
    return true;
}

void ZMRWDriverInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    if (m_pOpen)
        m_pOpen();
}

void ZMRWDriverInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    if (m_pClose)
        m_pClose();
}

void ZMRWDriverInterpetator::Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                  QString& filterParams, Zm::int32_t&, long& messageLogIndex,
                                  Zm::bool_t& manualControl, QString& tagName,
                                  ZMProcessingDataSettings* processing)
{
    auto* rwTag = dynamic_cast<ZMCoreDriverRWTagElement*>(tag);
    if (!rwTag)
        return;
    // The base class takes the filter use by reference, so it gets a local copy. With valid filter
    // parameters, 0 stores the converted value; any other number keeps the device value and
    // converts it only for comparing and reporting.
    int usage = rwTag->GetSettings().FilterUsage();
    ZMValuePathDriverInterpetator::Read(driver, tag, filterParams, usage, messageLogIndex,
                                        manualControl, tagName, processing);
}

bool ZMRWDriverInterpetator::acceptsTag(ZMCoreBaseElement* tag) const
{
    // Testing m_pRead covers writing as well, since Init binds all four together.
    return m_pRead && ZMIsElementOf<ZMCoreDriverRWTagElement>(tag);
}

ZMValuePathDriverInterpetator::PathSteps ZMRWDriverInterpetator::pathSteps() const
{
    PathSteps steps;
    // Without a filter, a reading within the deadband of the last one taken, and in the same limit
    // zone, is not stored anew.
    steps.limitCheckInA = true;
    steps.archiveInA = true;
    return steps;
}

bool ZMRWDriverInterpetator::deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value)
{
    // A false result makes the base class keep the tag's stored value and mark it unreliable.
    return m_pRead(name.toStdString(), addressOf(tag), value, formatOf(tag));
}

bool ZMRWDriverInterpetator::deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value)
{
    return m_pWrite(name.toStdString(), addressOf(tag), value, formatOf(tag));
}
