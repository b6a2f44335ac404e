// What the test graphic-element plug-in says of itself as an older install left it: of the
// interface version before the one this build speaks.

#include "zm_common/plugins/izm_graphic_elements_container_interface.h"

ZM_PLUGIN_DESCRIPTOR((ZMPluginFamily{kZMGraphicElementsPlugin.name,
                                     kZMGraphicElementsPlugin.version - 1}),
                     "0.0+older-install");
