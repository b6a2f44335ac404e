// The read/write library delivered with the system: the contract of a read/write driver's
// library, with nothing behind it. Open and Close do nothing; every read leaves the tag's value
// as the host passed it and every write is accepted, so a driver bound to it keeps its tags'
// values. A library of a site's own exports the same four functions and takes its place.

#include "zm_common/plugins/zm_driver_rw_interface.h"

#include <type_traits>

extern "C" {

ZM_PLUGIN_EXPORT void Open() {}

ZM_PLUGIN_EXPORT void Close() {}

ZM_PLUGIN_EXPORT bool Read(std::string, zmrw::ZM_IO, double&, int)
{
    return true;
}

ZM_PLUGIN_EXPORT bool Write(std::string, zmrw::ZM_IO, double, int)
{
    return true;
}

} // extern "C"

static_assert(std::is_same_v<decltype(Open), ZMRWOpen> &&
                  std::is_same_v<decltype(Close), ZMRWClose> &&
                  std::is_same_v<decltype(Read), ZMRWRead> &&
                  std::is_same_v<decltype(Write), ZMRWWrite>,
              "the entry points must have the types the host binds them with");
