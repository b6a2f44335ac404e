#include "core/base/zm_core_id_count_container.h"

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
