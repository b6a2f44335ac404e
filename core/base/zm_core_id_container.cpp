/*
 * Keeps one hash from id to element behind a reader-writer lock: Add and Remove take it
 * exclusively, the lookups share it. Both, like the constructor and destructor, advance a static
 * generation count that outlives any single registry, so pointers kept from a released registry
 * show as stale. A Reading takes the shared lock once and holds it across many lookups.
 */
#include "core/base/zm_core_id_container.h"

#include "zm_common/process/zm_assert.h"

template class ZMLazySingleton<ZMCoreIDContainer>;

std::atomic<std::uint64_t> ZMCoreIDContainer::s_Generation{0};

ZMCoreIDContainer::ZMCoreIDContainer()
{
    nextGeneration();
}

ZMCoreIDContainer::~ZMCoreIDContainer()
{
    nextGeneration();
}

bool ZMCoreIDContainer::Add(long id, ZMCoreBaseElement* element)
{
    ZM_ASSERT(element != nullptr);
    std::unique_lock<std::shared_mutex> lock(m_Mutex);
    if (m_hElements.contains(id))
        return false;
    m_hElements.insert(id, element);
    // Advanced while the lock is still exclusive, so no Reading sees the new map with the old
    // count; a refused duplicate returns earlier and leaves the count alone.
    nextGeneration();
    return true;
}

void ZMCoreIDContainer::Remove(long id)
{
    std::unique_lock<std::shared_mutex> lock(m_Mutex);
    const int removed = m_hElements.remove(id);
    nextGeneration();
    ZM_ASSERT(removed == 1);
}

ZMCoreBaseElement* ZMCoreIDContainer::Get(long id) const
{
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    const auto it = m_hElements.constFind(id);
    ZM_ASSERT(it != m_hElements.constEnd());
    return it.value();
}

ZMCoreBaseElement* ZMCoreIDContainer::Find(long id) const
{
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    return m_hElements.value(id, nullptr);
}

bool ZMCoreIDContainer::Contains(long id) const
{
    std::shared_lock<std::shared_mutex> lock(m_Mutex);
    return m_hElements.contains(id);
}

ZMCoreIDContainer::Reading::Reading(const ZMCoreIDContainer* registry) : m_pRegistry(registry)
{
    if (registry)
        m_Lock = std::shared_lock<std::shared_mutex>(registry->m_Mutex);
}

ZMCoreBaseElement* ZMCoreIDContainer::Reading::Find(long id) const
{
    // Goes to the hash directly because m_Lock already holds the mutex; the registry's own Find
    // would lock it again on the same thread, which std::shared_mutex does not allow.
    return m_pRegistry ? m_pRegistry->m_hElements.value(id, nullptr) : nullptr;
}

ZMCoreIDContainer::Reading ZMCoreIDContainer::Read()
{
    return Reading(isInstance() ? instance() : nullptr);
}
