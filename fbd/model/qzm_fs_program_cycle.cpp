/*
 * Starts and resets single blocks and folds their answer codes into one fault for the start or
 * step. The caller passes the same fault for block after block, so TakeAnswer can tell the first
 * failure from later ones, while its return value says whether to go on.
 */
#include "fbd/model/qzm_fs_program_cycle.h"

#include "fbd/model/qzm_fs_block_faults.h"
#include "fbd/model/qzm_fs_fbds.h"

namespace zm_fs_cycle {

std::string BlockFailureText(const std::string& title, long block, Zm::uint32_t code)
{
    // Positions count from 0 in the code, so block 0 is named "block 1" in the text.
    std::string text = "block " + std::to_string(block + 1) + " \"" + title +
                       "\" failed with code " + std::to_string(code);
    if (code == kFBDNoStateWord)
        text += ": its input \"Значение\" holds no state word (a whole number from 0 to 65535), so "
                "the block shows no state from it and its outputs keep the last one; see what "
                "feeds that input";
    if (code == kFBDBeyondPinType)
        text += ": a number met an integer type that cannot hold it (not a number, an infinity, "
                "or beyond the type's range): an input's, so the block worked on that input's "
                "last value, or an output's variable, which kept its value; see what feeds the "
                "block and the types of the variables its outputs write";
    return text;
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
    if (code == kFBDDone)
        return true;
    fault.failures.push_back({block, code, BlockFailureText(title, block, code)});
    // The fault's own fields are filled once: when blocks 2 and 5 both fail, fault.block stays 2
    // and failures lists both.
    if (fault.code == kFBDDone) {
        fault.code = code;
        fault.text = fault.failures.back().text;
        fault.block = block;
    }
    return true;
}

} // namespace zm_fs_cycle
