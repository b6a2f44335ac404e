// The archiving group's classes: failure indicators of alarm-system modules that only hold their
// pins; nothing is reset or computed.

#include "fbd/blocks/qzm_embedded_fbd_calc.h"

namespace {

using namespace zm_fbd_calc;

std::vector<std::string> unitInputs()
{
    std::vector<std::string> titles;
    for (int i = 1; i <= 16; ++i)
        titles.push_back("MF" + std::to_string(i));
    return titles;
}

const ZMCalcTraits& archive(Zm::uint32_t id)
{
    static const std::vector<std::string> module = {"nU", "UE", "US", "nM", "MS", "MT", "GO"};
    static const std::vector<ZMCalcTraits> table = {
        Reserved(1301, "KRB Fail", module, {"O"}),
        Reserved(1302, "PLV Fail", module, {"O"}),
        Reserved(1303, "GNW Fail", module, {"O"}),
        Reserved(1304, "\u041a\u0420\u04112 Fail",
                 {"VP1", "VS1", "MF1", "MO1", "VP2", "VS2", "MF2", "MO2"}, {"O"}),
        Reserved(1305, "Unit Fail", unitInputs(), {"O"}),
    };
    return Find(table, id);
}

const ZMCalcGroup<&archive, 1301, 1302, 1303, 1304, 1305> archiveClasses;

} // namespace
