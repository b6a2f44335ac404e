// The runtime's stage dispatch of a project element: which handler a stage number selects, under
// the element's own mutex. The stage's time stamp is the project core's, taken once per stage.

#include "core/base/zm_core_base_element.h"

void ZMCoreBaseElement::ExecuteThread(ZMMainThreadStage stage, ZMMainThread* thread, int count,
                                      int index)
{
    if (stage > ZMStageStop)
        return;
    switch (stage) {
    case ZMStageInit:
        ExecuteThreadInit(thread, count, index);
        break;
    case ZMStageStart:
        ExecuteThreadStart(thread, count, index);
        break;
    case ZMStageDriversRead:
    case ZMStageVariablesRead:
    case ZMStageProgramsRead:
    case ZMStageScreensRead:
        ExecuteThreadRead(thread);
        break;
    case ZMStageScreensWrite:
    case ZMStageProgramsWrite:
    case ZMStageVariablesWrite:
    case ZMStageDriversWrite:
        ExecuteThreadWrite(thread);
        break;
    case ZMStageStatistics:
        // The mutex is released between the two, as between any two stage calls.
        ExecuteThreadRead(thread);
        ExecuteThreadWrite(thread);
        break;
    case ZMStageStop:
        ExecuteThreadStop(thread, count, index);
        break;
    }
}

void ZMCoreBaseElement::ExecuteThreadInit(ZMMainThread* thread, int count, int index)
{
    std::lock_guard<std::mutex> lock(m_ElementMutex);
    OnThreadInit(thread, count, index);
}

void ZMCoreBaseElement::ExecuteThreadStart(ZMMainThread* thread, int count, int index)
{
    std::lock_guard<std::mutex> lock(m_ElementMutex);
    OnThreadStart(thread, count, index);
}

void ZMCoreBaseElement::ExecuteThreadRead(ZMMainThread* thread)
{
    std::lock_guard<std::mutex> lock(m_ElementMutex);
    OnThreadRead(thread);
}

void ZMCoreBaseElement::ExecuteThreadWrite(ZMMainThread* thread)
{
    std::lock_guard<std::mutex> lock(m_ElementMutex);
    OnThreadWrite(thread);
}

void ZMCoreBaseElement::ExecuteThreadStop(ZMMainThread* thread, int count, int index)
{
    std::lock_guard<std::mutex> lock(m_ElementMutex);
    OnThreadStop(thread, count, index);
}
