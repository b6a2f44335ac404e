// The library's one entry point.

#include "zm_fbd_intrpr/zm_fbd_intrpr.h"

extern "C" ZM_PLUGIN_EXPORT zm_fbd_interpretator::IZMFBDInterpretator* Create(std::string*)
{
    return new zm_fbd_intrpr::ZMFBDInterpretator();
}
