/*
 * Counts ids upward and, once the counter reaches kLastID, searches the element registry for a
 * free one.
 */
#include "core/base/zm_core_id_count_container.h"

#include "core/base/zm_core_id_container.h"

template class ZMLazySingleton<ZMIDCountContainer>;

long ZMIDCountContainer::GetID()
{
    if (m_lCurrentID < kLastID)
        return m_lCurrentID++;
    const auto taken = [](long id) {
        return ZMCoreIDContainer::isInstance() && ZMCoreIDContainer::instance()->Contains(id);
    };
    m_lCurrentID = kLastID;
    if (!taken(kLastID))
        return kLastID;
    // With ids 0, 1 and 3 registered this gives 2, and again 2 until an element registers it.
    long id = 0;
    while (taken(id))
        ++id;
    return id;
}
