// The read/write tag in the stages of the run; the driver's own stages are the driver base's.

#include "core/elements/zm_core_driver_rw_elements.h"

namespace {

constexpr int kDirectionInput = 0;
constexpr int kDirectionOutput = 1;

// The tag's driver when it is a read/write driver; null (tag left out) otherwise.
ZMCoreDriverRWElement* rwDriver(ZMCoreBaseElement* tag)
{
    ZMCoreDriverBaseElement* driver = ZMTagDriverParent(tag);
    return dynamic_cast<ZMCoreDriverRWElement*>(driver);
}

} // namespace

void ZMCoreDriverRWTagElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    // The store marks the tag changed; only an output that works at the start stays pending.
    ZMStartTagValue(*this, m_Settings.DefaultValue(), m_Settings.Format(), true,
                    m_Settings.Direction() == kDirectionOutput && m_Settings.WorkAtStart());
}

void ZMCoreDriverRWTagElement::OnThreadRead(ZMMainThread*)
{
    if (m_Settings.Direction() == kDirectionOutput)
        return;
    if (ZMCoreDriverRWElement* driver = rwDriver(this))
        ZMForwardTagToDriver(*this, *driver, false);
}

void ZMCoreDriverRWTagElement::OnThreadWrite(ZMMainThread*)
{
    if (m_Settings.Direction() == kDirectionInput)
        return;
    if (ZMCoreDriverRWElement* driver = rwDriver(this))
        ZMForwardTagToDriver(*this, *driver, true);
}
