// What the test block library says of itself as an older install left it: a block library of
// the interface version before the one this build speaks.

#include "fbd/model/qzm_fs_fbd_interfaces.h"

ZM_PLUGIN_DESCRIPTOR((ZMPluginFamily{kZMFBDBlockLibraryPlugin.name,
                                     kZMFBDBlockLibraryPlugin.version - 1}),
                     "0.0+older-install");
