#pragma once

// The read/write library (libzm_rw.so by default): a user-supplied library with four plain
// entry points and no configuration. Open is called once per run after the interpreter bound
// the four, Close once at stop; Read and Write move one tag's value. A library built outside
// this build declares itself in one of its sources with
// ZM_PLUGIN_DESCRIPTOR(kZMRWDriverPlugin, "<its own build id>"), or the runtime refuses it.
//
// Thread: called from the host's worker thread only, one call at a time; the library needs no
// locking of its own for the host's sake.
// Errors: Read and Write return whether they read or wrote; nothing else is reported.

#include "zm_common/plugins/zm_plugin_export.h"

#include <cstdint>
#include <string>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMRWDriverPlugin{"read/write driver", 1};

namespace zmrw {

// The tag's four words W0 to W3 (16 bytes, by value); their meaning belongs to the library.
struct ZM_IO
{
    std::int32_t W0;
    std::int32_t W1;
    std::int32_t W2;
    std::int32_t W3;
};

} // namespace zmrw

// Entry points, exported under these plain names. format: 0 "Discrete (16)", 1 "Discrete (32)",
// 2 "Analog". Read gets the tag's present value and overwrites it with the device value.
extern "C" {
using ZMRWOpen = void();
using ZMRWClose = void();
using ZMRWRead = bool(std::string name, zmrw::ZM_IO io, double& value, int format);
using ZMRWWrite = bool(std::string name, zmrw::ZM_IO io, double value, int format);
}
