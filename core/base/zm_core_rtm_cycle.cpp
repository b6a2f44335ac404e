// One stage of the runtime's cycle over the open project: which lists the stage walks and in
// which order, the numbering of drivers of one kind in the once-per-run stages, and what ends the
// run when a stage fails. A failed assertion (in the runtime's Throw mode) ends nothing: it costs
// the one element's stage it happened in, reported once per place, and the cycle goes on.

#include "core/base/zm_core.h"

#include "core/base/zm_base_driver_interpetator.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/process/zm_boot_clock.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <string>

namespace {

std::string skippedStage(ZMMainThreadStage stage, const QString& element)
{
    return ZMCore::tr("stage %1 of \"%2\"").arg(int(stage)).arg(element).toStdString();
}

// The element's own stage; its children and the elements after it run whatever it breaks.
void executeGuarded(ZMCoreBaseElement& element, ZMMainThreadStage stage, ZMMainThread* thread,
                    int count, int index)
{
    try {
        element.ExecuteThread(stage, thread, count, index);
    } catch (const Zm::AssertionFailure& failure) {
        Zm::ReportSkippedCall(failure, skippedStage(stage, element.GetName()));
    }
}

// Each element before its children. The children are taken after the element's own call, as a
// shared copy of the list, so an element may change its children while it runs.
void walk(ZMCoreBaseElement& element, ZMMainThreadStage stage, ZMMainThread* thread, int count,
          int index)
{
    executeGuarded(element, stage, thread, count, index);
    if (!element.HasChildren())
        return;
    const ChildElements_sp_t children = std::as_const(element).GetChildren();
    for (const auto& child : children)
        walk(*child, stage, thread, count, index);
}

void walkList(const ChildElements_sp_t& list, ZMMainThreadStage stage, ZMMainThread* thread)
{
    for (const auto& element : list)
        walk(*element, stage, thread, -1, -1);
}

// In the once-per-run stages every top-level driver learns how many drivers share its element
// type and interpreter kind and its own 1-based place among them
// (ZMCoreDriverBaseElement::StageNumbers), and hands both down to its tags; what is no driver
// gets -1 for both.
void walkNumberedDrivers(const ChildElements_sp_t& drivers, ZMMainThreadStage stage,
                         ZMMainThread* thread)
{
    const auto numbers = ZMCoreDriverBaseElement::StageNumbers(drivers);
    for (int i = 0; i < drivers.size(); ++i) {
        const auto& number = numbers[static_cast<std::size_t>(i)];
        walk(*drivers[i], stage, thread, number.first, number.second);
    }
}

// Counts the time the machine slept: screens read before a suspend are as old after it.
Zm::int64_t steadyMs()
{
    return ZMBootClock::NowMs();
}

} // namespace

void ZMCore::ShowScreenValuesIfStandingStill(Zm::int64_t periodMs)
{
    const Zm::int64_t readAt = m_iScreensReadAtMs.load();
    const Zm::uint64_t reads = m_uScreensReads.load();
    const Zm::int64_t ago = steadyMs() - readAt;
    if (readAt == 0 || ago <= periodMs + kScreensLateMs || m_uStandShownAt == reads + 1)
        return;
    m_uStandShownAt = reads + 1;
    const qint64 since = ZMCoreDateTimeKeeper::ClockMs() - ago;
    for (const QSharedPointer<ZMCoreBaseElement>& screen : m_lScreens) {
        for (ZMCoreBaseElement* element : screen->GetThisAndChildElements()) {
            if (auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element))
                item->ShowValuesNotCurrent(since);
        }
    }
}

void ZMCore::ExecuteThread(ZMMainThreadStage stage, ZMMainThread* thread)
{
    std::unique_lock<std::timed_mutex> lock(m_ProjectMutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(kStageLockWaitMs))) {
        if (thread)
            thread->RequestAbort(tr("The project is still held by a run that did not end; open "
                                    "the project again."));
        return;
    }
    try {
        ZMCoreDateTimeKeeper::instance()->BeginStage();
        ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
        // The R5 server answers other stations from before the first element's stage 0 until
        // the stop stage, which stops it before the elements stop.
        if (container && stage == ZMStageInit)
            container->InitThread();
        if (container && stage == ZMStageStop)
            container->StopThread();
        if (stage == ZMStageStart)
            m_iScreensReadAtMs = steadyMs();
        if (stage == ZMStageStop)
            m_iScreensReadAtMs = 0;
        switch (stage) {
        case ZMStageInit:
        case ZMStageStart:
        case ZMStageStop:
            walkList(m_lScreens, stage, thread);
            walkList(m_lVariables, stage, thread);
            walkList(m_lSysVariables, stage, thread);
            walkList(m_lPrograms, stage, thread);
            walkNumberedDrivers(m_lDrivers, stage, thread);
            break;
        case ZMStageDriversRead:
            if (container && container->ServerInterpreter())
                container->ServerInterpreter()->CycleBegan();
            walkList(m_lDrivers, stage, thread);
            break;
        case ZMStageDriversWrite:
            walkList(m_lDrivers, stage, thread);
            break;
        case ZMStageVariablesRead:
        case ZMStageVariablesWrite:
            walkList(m_lVariables, stage, thread);
            break;
        case ZMStageProgramsRead:
        case ZMStageProgramsWrite:
            walkList(m_lPrograms, stage, thread);
            break;
        case ZMStageScreensRead:
            walkList(m_lScreens, stage, thread);
            m_iScreensReadAtMs = steadyMs();
            ++m_uScreensReads;
            break;
        case ZMStageScreensWrite:
            walkList(m_lScreens, stage, thread);
            break;
        case ZMStageStatistics:
            if (container && thread) {
                thread->setSleep(container->Recalc(thread->getCycle(), thread->getRealDelta()));
            }
            walkList(m_lSysVariables, stage, thread);
            // Other stations are served the values as this cycle left them, one cycle at a time.
            if (container && container->ServerInterpreter())
                container->ServerInterpreter()->CycleEnded();
            break;
        }
    } catch (const Zm::AssertionFailure& failure) {
        // Outside the elements' own stages (the workstation container's part): the rest of this
        // stage is skipped, the run goes on.
        Zm::ReportSkippedCall(failure, skippedStage(stage, tr("the project")));
    } catch (const std::exception& error) {
        // The element and project mutexes are released on the way out; the run ends.
        if (thread)
            thread->RequestAbort(QString::fromStdString(error.what()));
    } catch (...) {
        if (thread)
            thread->RequestAbort(QString());
    }
}
