#pragma once

// Marks a plug-in's entry points. Plug-ins are built with hidden visibility, so only the functions
// carrying this mark can be found with dlsym under their plain (extern "C") names.
#define ZM_PLUGIN_EXPORT __attribute__((visibility("default")))
