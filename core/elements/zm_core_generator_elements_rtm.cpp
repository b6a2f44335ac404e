// Generators in the stages of the run: a driver and a value in one element.

#include "core/elements/zm_core_generator_elements.h"

#include "core/base/zm_base_driver_interpetator.h"

#include <mutex>

CZMDataDimension ZMCoreGeneratorElement::ValueDimension(int format)
{
    return format == 0 ? dtUINT : format == 1 ? dtUDINT : dtLREAL;
}

void ZMCoreGeneratorElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    // The value lock stays held while the plug-in is bound and started, so no reader sees the
    // value of the run before the generator runs. Init and Start take no value lock.
    std::unique_lock<std::shared_mutex> lock(ValueLock());
    ValueSlotLocked() = CZMData(ValueDimension(m_Settings.Format()), zmdtValue, 0.0);
    ZMCoreDriverBaseElement::OnThreadInit(thread, count, index);
}

void ZMCoreGeneratorElement::OnThreadRead(ZMMainThread*)
{
    ZM_ASSERT(m_hModuleDll);
    QString params;
    int usage = 0;
    long messageLog = -1;
    bool manual = false;
    QString name;
    Read(this, params, usage, messageLog, manual, name, nullptr);
}
