#pragma once

// One FBD program as the interpreter runs it: the diagram read from the host once, then run once
// per call.
//
// The diagram lives in the FBD model as the development environment's simulation holds it: each
// block is a CZMFBD of the diagram's own block list, in diagram order, its input pins linked to
// the pins and registers their records name. So the model decides what a pin reads (a block's
// output, for a block later in the order or the pin's own block that output's value of the
// previous run; a register; the stored value of a switched-off far end) and which blocks a
// transition gate shut in the run cuts off (every block fed from it, directly or through blocks
// before them in the order, skips the run and keeps its outputs).
//
// A run: the registers of input variables (direction 0 or 2, neither constant nor off) take the
// variables' values; the blocks run in diagram order, and each write of a block into an output
// passes the value on to the register the output is linked to, as in the simulation, so an
// output the block left alone (a flip-flop neither set nor reset) leaves its register alone; the
// registers of output variables (direction 1 or 2) then give their values to the variables: of
// registers of one variable the last one written (the branch that ran), the others taking its
// value; when none was written, the last one's. The variable is told the output was assigned
// when that register's block computed in the run (not off, disabled, cut off or failing). A
// switched-off register keeps its value; pins linked to it read their stored value. Start and step
// follow fbd/model/qzm_fs_program_cycle.h, the start being the block list's own: no block computes
// before the first run, a failing block does not stop the others, and one that answers 89 ends the
// run's blocks without a fault.
//
// A class registered with the interpreter (zm_fbd_intrpr_blocks.h) runs on the values its pins
// read and gives its outputs back to them; it is never cut off. Any other class is one of the
// model's (the built-in catalogue for "Embedded", the program folder's block libraries
// otherwise) and runs as in the simulation.
//
// Ownership: the diagram owns its records, registers, block list and blocks.
// Thread: one thread at a time (the host serialises the calls).
// Errors: Load refuses a diagram with a block of a class no library provides or with a link to
// a block, pin or register the diagram lacks or of a kind the development environment drops
// (kResultUnknownBlock, kResultBadLink), or one whose
// block fails to start (kResultBlockFailed); a run goes on
// past a missing variable or a failing block and reports the first such fault
// (kResultVariableMissing, kResultBlockFailed), and every block that failed in it. Each result
// comes with its text.

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"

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

struct ZMFBDResult
{
    Zm::uint32_t code = 0;
    std::string text; // the fault, empty for success
    // Of a run: every block that failed in it, by position, with its code and text.
    struct BlockFault
    {
        long block;
        Zm::uint32_t code;
        std::string text;
    };
    std::vector<BlockFault> blockFaults;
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
    // Whether a block of the loaded diagram runs a built-in class that keeps state from one run
    // into the next.
    bool KeepsState() const { return m_bKeepsState; }

private:
    using Register = CZMRegister;
    struct Block;
    struct ModelBlocks;

    ZMFBDResult checkLinks() const;
    ZMFBDResult makeBlocks();
    void linkPins();
    void readInputs(zm_fbd_interpretator::IZMExecuteInterface& host, ZMFBDResult& result);
    // False when the block ended the run's blocks (89).
    bool runBlock(Block& block, long index, zm_fbd_interpretator::IZMExecuteInterface& host,
                  zm_fs_cycle::ZMFBDCycleFault& fault);
    void assignOutputs(Block& block);
    void writeOutputs(zm_fbd_interpretator::IZMExecuteInterface& host, ZMFBDResult& result);

    std::unique_ptr<ModelBlocks> m_ModelBlocks; // holds the blocks' live pins
    std::vector<std::unique_ptr<Register>> m_Registers;
    std::vector<std::unique_ptr<Block>> m_Blocks;
    std::vector<std::string> m_IdleBlocks;
    bool m_bKeepsState = false;
};

} // namespace zm_fbd_intrpr
