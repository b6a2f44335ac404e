#include "fbd/model/qzm_fs_program_cycle.h"

#include "fbd/model/qzm_fs_fbds.h"

namespace zm_fs_cycle {

std::string BlockFailureText(const std::string& title, Zm::uint32_t code)
{
    return "block \"" + title + "\" failed with code " + std::to_string(code);
}

Zm::uint32_t StartBlock(CZMFBD& block, CZMWorkingThreadMode)
{
    return block.Start(block);
}

void ResetBlock(CZMFBD& block, CZMWorkingThreadMode mode)
{
    Zm::uint32_t flags = 0;
    // No computation: it would compute from inputs no step has read yet.
    block.Reset(block, mode, false, flags, nullptr);
}

bool TakeAnswer(Zm::uint32_t code, const std::string& title, long block, ZMFBDCycleFault& fault)
{
    if (code == kFBDLeaveStep)
        return false;
    if (code != kFBDDone && fault.code == kFBDDone) {
        fault.code = code;
        fault.text = BlockFailureText(title, code);
        fault.block = block;
    }
    return true;
}

} // namespace zm_fs_cycle
