#include "core/base/zm_core_id_container.h"

#include "zm_common/zm_assert.h"

ZMCoreIDContainer* ZMCoreIDContainer::s_pInstance = nullptr;

ZMCoreIDContainer* ZMCoreIDContainer::instance()
{
    if (!s_pInstance)
        s_pInstance = new ZMCoreIDContainer;
    return s_pInstance;
}

void ZMCoreIDContainer::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMCoreIDContainer::isInstance()
{
    return s_pInstance != nullptr;
}

bool ZMCoreIDContainer::Add(long id, ZMCoreBaseElement* element)
{
    ZM_ASSERT(element != nullptr);
    if (m_hElements.contains(id))
        return false;
    m_hElements.insert(id, element);
    return true;
}

void ZMCoreIDContainer::Remove(long id)
{
    const int removed = m_hElements.remove(id);
    ZM_ASSERT(removed == 1);
}

ZMCoreBaseElement* ZMCoreIDContainer::Get(long id) const
{
    const auto it = m_hElements.constFind(id);
    ZM_ASSERT(it != m_hElements.constEnd());
    return it.value();
}

bool ZMCoreIDContainer::Contains(long id) const
{
    return m_hElements.contains(id);
}
