#include "core/base/zm_core_date_time_keeper.h"

ZMCoreDateTimeKeeper* ZMCoreDateTimeKeeper::s_pInstance = nullptr;

ZMCoreDateTimeKeeper* ZMCoreDateTimeKeeper::instance()
{
    if (!s_pInstance)
        s_pInstance = new ZMCoreDateTimeKeeper;
    return s_pInstance;
}

void ZMCoreDateTimeKeeper::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMCoreDateTimeKeeper::isInstance()
{
    return s_pInstance != nullptr;
}
