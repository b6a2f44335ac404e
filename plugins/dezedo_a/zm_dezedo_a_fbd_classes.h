#pragma once

// The twenty block classes of the fire-alarm block library, by class id, as the library's entry
// points register and make them.

#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <string>
#include <vector>

namespace zm_dezedo_a_fbd {

struct ZMFireClass
{
    unsigned id = 0;
    const char* name = "";
    IZMExecuteFBD* (*make)() = nullptr;
    fbd_draw_info (*info)() = nullptr;
    std::string (*comment)() = nullptr;
};

// Class ids 1 to 20 in order.
const std::vector<ZMFireClass>& Classes();

} // namespace zm_dezedo_a_fbd
