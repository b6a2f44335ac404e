#include "core/base/zm_core_id_count_container.h"

#include "core/base/zm_core_id_container.h"

ZMIDCountContainer* ZMIDCountContainer::s_pInstance = nullptr;

ZMIDCountContainer* ZMIDCountContainer::instance()
{
    if (!s_pInstance)
        s_pInstance = new ZMIDCountContainer;
    return s_pInstance;
}

void ZMIDCountContainer::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMIDCountContainer::isInstance()
{
    return s_pInstance != nullptr;
}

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
    long id = 0;
    while (taken(id))
        ++id;
    return id;
}
