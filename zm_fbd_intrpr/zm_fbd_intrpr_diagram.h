#pragma once

// One FBD program as the interpreter runs it: the diagram read from the host once (registers,
// blocks with their pins and the block objects the catalogue makes), then run once per call.
//
// A run: every register that stands for an input variable (direction 0 or 2, not a constant, not
// switched off) takes the variable's value; the blocks run in diagram order, each taking its
// inputs from what its pins are linked to (an output of a block, which for a block later in the
// order is its value of the previous run; a register; else the pin's stored constant); their
// outputs linked to registers store into those; every register of an output variable (direction
// 1 or 2) then gives its value to the variable, telling whether a block wrote it in this run.
// A block switched off does not run and keeps its outputs; a switched-off register keeps its
// value, and pins linked to it read their stored value instead. The program starts and steps by
// the rules the development environment's simulation shares (fbd/model/qzm_fs_program_cycle.h):
// no block computes before the first run, and a block failing in a run does not stop the others.
//
// Registers and pins are the FBD model's own (CZMRegister, CZMEntry), so values move between
// them as they do in the development environment's simulation: an input pin pulls from its far
// end (a switched-off far end gives the pin's stored value), and a register's changed flag tells
// whether a block wrote it in this run.
//
// Ownership: the diagram owns its records, registers, pins and blocks.
// Thread: one thread at a time (the host serialises the calls).
// A class that no registration of the interpreter names is looked for among the FBD model's
// own blocks (the built-in catalogue for "Embedded", the block libraries of the program folder
// otherwise), which then run through a block instance of the model with the run's values; a
// block that answers 89 ends the run's blocks without a fault.
//
// Errors: Load refuses a diagram with a block of a class no library provides or with a link to
// a block, pin or register the diagram lacks (kResultUnknownBlock, kResultBadLink), or one whose
// block fails to start (kResultBlockFailed); a run goes on
// past a missing variable or a failing block and reports the first such fault
// (kResultVariableMissing, kResultBlockFailed). Each result comes with its text.

#include "zm_common/qzm_data.h"
#include "zm_common/zm_types.h"

#include <memory>
#include <string>
#include <vector>

class CZMRegister;
namespace zm_fs_cycle {
struct ZMFBDCycleFault;
}
namespace zm_fbd_interpretator {
class IZMExecuteInterface;
}

namespace zm_fbd_intrpr {

class ZMFBDBlock;

struct ZMFBDResult
{
    Zm::uint32_t code = 0;
    std::string text; // the fault, empty for success
};

class ZMFBDDiagram
{
public:
    ZMFBDDiagram();
    ~ZMFBDDiagram();
    ZMFBDDiagram(const ZMFBDDiagram&) = delete;
    ZMFBDDiagram& operator=(const ZMFBDDiagram&) = delete;

    // Reads the diagram through the host's diagram operations; on failure the diagram is empty.
    ZMFBDResult Load(zm_fbd_interpretator::IZMExecuteInterface& host);
    ZMFBDResult Run(zm_fbd_interpretator::IZMExecuteInterface& host);
    // The blocks of the loaded diagram that run a built-in class which computes nothing (their
    // outputs never change), named as the faults name them.
    const std::vector<std::string>& IdleBlocks() const { return m_IdleBlocks; }

private:
    using Register = CZMRegister;
    struct Block;

    ZMFBDResult checkLinks() const;
    ZMFBDResult makeBlocks();
    void readInputs(zm_fbd_interpretator::IZMExecuteInterface& host, ZMFBDResult& result);
    // False when the block ended the run's blocks (89).
    bool runBlock(Block& block, long index, zm_fbd_interpretator::IZMExecuteInterface& host,
                  zm_fs_cycle::ZMFBDCycleFault& fault);
    void writeOutputs(zm_fbd_interpretator::IZMExecuteInterface& host, ZMFBDResult& result);

    void linkPins();
    std::unique_ptr<ZMFBDBlock> makeModelBlock(const Block& block,
                                               zm_fs_cycle::ZMFBDCycleFault& fault, long index);

    struct ModelBlocks;
    std::unique_ptr<ModelBlocks> m_ModelBlocks; // outlives the blocks that run them
    std::vector<std::unique_ptr<Register>> m_Registers;
    std::vector<std::unique_ptr<Block>> m_Blocks;
    std::vector<std::string> m_IdleBlocks;
};

} // namespace zm_fbd_intrpr
