#include "core/base/zm_core_arm_settings_container.h"

#include "core/base/zm_core_library_loader.h"

#include <mutex>

ZMCoreArmSettingsContainer* ZMCoreArmSettingsContainer::s_pInstance = nullptr;

ZMCoreArmSettingsContainer::ZMCoreArmSettingsContainer(const ZMARMSettings& settings,
                                                       QWidget* parent)
    : m_pParent(parent), m_Settings(settings)
{
}

ZMCoreArmSettingsContainer* ZMCoreArmSettingsContainer::instance(const ZMARMSettings& settings,
                                                                 QWidget* parent)
{
    if (!s_pInstance)
        s_pInstance = new ZMCoreArmSettingsContainer(settings, parent);
    return s_pInstance;
}

void ZMCoreArmSettingsContainer::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void ZMCoreArmSettingsContainer::GetSettings(ZMARMSettings& out)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    out = m_Settings;
}

void ZMCoreArmSettingsContainer::Init()
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_iStatisticCycle = 0;
    m_iCycleCount = 0;
    m_iCalculatedDelta = 0;
}

void ZMCoreArmSettingsContainer::Finish()
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
}

ZMCycleTiming ZMCoreArmSettingsContainer::ComputeCycleTiming(Zm::int64_t periodMs,
                                                             Zm::int64_t workNs,
                                                             Zm::int64_t realPauseNs)
{
    ZMCycleTiming timing;
    timing.calculated = (periodMs * 1000000 - workNs) / 1000;
    timing.sleep = timing.calculated >= 0 ? timing.calculated : kMinimumSleep;
    timing.cycle = workNs / 1000;
    timing.real = realPauseNs / 1000;
    return timing;
}

Zm::int64_t ZMCoreArmSettingsContainer::Recalc(Zm::int64_t workNs, Zm::int64_t realPauseNs)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    ZMCycleTiming timing =
        ComputeCycleTiming(m_Settings.RecalculationPeriod(), workNs, realPauseNs);
    CalcStatistic(timing.cycle, timing.calculated, timing.real);
    return timing.sleep;
}

void ZMCoreArmSettingsContainer::CalcStatistic(Zm::int64_t& cycle, Zm::int64_t& calculated,
                                               Zm::int64_t& real)
{
    m_iStatisticCycle = cycle;
    m_iCalculatedDelta = calculated;
    m_iRealDelta = real;
    ++m_iCycleCount;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetStatisticCycle()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iStatisticCycle;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetCycleCount()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iCycleCount;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetCalculatedDelta()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iCalculatedDelta;
}

Zm::int64_t ZMCoreArmSettingsContainer::GetRealDelta()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_iRealDelta;
}

void ZMCoreArmSettingsContainer::LoadLibraries()
{
    if (!m_Settings.UseServer() || m_hR5ServerLibrary)
        return;
    m_hR5ServerLibrary =
        ZMCoreLibraryLoader::Load(Get_r5_srv_LibraryName(), ZMCoreLibraryLoader::kR5Server);
}

void ZMCoreArmSettingsContainer::UnloadLibraries()
{
    ZMCoreLibraryLoader::Unload(m_hR5ServerLibrary);
}
