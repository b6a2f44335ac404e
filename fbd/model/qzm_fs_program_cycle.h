#pragma once

// How an FBD program starts and steps. The runtime's interpreter and the development
// environment's simulation both go through these rules, so a simulation shows, cycle by cycle,
// the values the station will have for the same diagram and inputs.
//
// Start: every block that is not switched off is started, then has its pins reset twice, each
// pass in diagram order (the second gives a pin that follows a link to a block later in the
// diagram that block's reset type), and none computes: a block computes first in the first step,
// from that step's inputs. A block whose start fails refuses the program, and the blocks after
// it are still started and reset. A pin reset that fails (a diagram stored with other pins than
// the block makes) refuses nothing: the block still runs and its steps report the pins.
// No block is cut off at the start, whatever the last run left (a gate shut, a disable input
// set), every pin starts from its stored value as a newly loaded pin does, and every register
// holds its initial value again. A simulation's run ends by giving the pins back the stored values
// they had before it (CZMFBDsList::EndRun), so the next run and the project see none of its types.
// Step: the blocks run in diagram order; a block that answers 89 ends the step's blocks without
// a fault; a block that fails is the step's fault (the first one is kept) and at the station the
// blocks after it still run, so one failing block does not freeze the others; the simulation's
// step ends at it instead, and the simulation with it (CZMFBDsList::Execute). A block is cut off in
// a step only by a gate shut in that step, through a link from a block before it in the order: a
// link from itself or from a later block carries the last step's state and cuts nothing off, so a
// loop behind a gate resumes when the gate opens again. Of registers of one variable, the last
// one written in the step gives the variable its value and the others take it; when none is
// written the variable keeps its value.
//
// Thread: the caller's; the functions keep no state. Errors: codes, with the runtime's text.

#include "fbd/model/qzm_fs_fbd_interfaces.h"
#include "zm_common/values/zm_types.h"

#include <string>
#include <vector>

class CZMFBD;

namespace zm_fs_cycle {

// One failing block of a start or a step.
struct ZMFBDBlockFailure
{
    long block = -1; // its position in diagram order
    Zm::uint32_t code = 0;
    std::string text;
};

// The first fault of a start or a step, and every block that failed in it.
struct ZMFBDCycleFault
{
    Zm::uint32_t code = 0;
    std::string text; // empty while there is no fault
    long block = -1;  // the failing block's position in diagram order
    std::vector<ZMFBDBlockFailure> failures;
};

// "block <position> \"<title>\" failed with code <code>", the position counted from 1 in diagram
// order (two blocks may share a title), as the station's log and the simulation name it.
std::string BlockFailureText(const std::string& title, long block, Zm::uint32_t code);

inline constexpr int kStartResetPasses = 2;

// One block's start: its code.
Zm::uint32_t StartBlock(CZMFBD& block, CZMWorkingThreadMode mode);
// One block's reset pass of the start: its pins get their types, without a computation.
void ResetBlock(CZMFBD& block, CZMWorkingThreadMode mode);

// Takes a block's answer at the start or in a step into the fault; false when the step's blocks
// end with this block.
bool TakeAnswer(Zm::uint32_t code, const std::string& title, long block, ZMFBDCycleFault& fault);

} // namespace zm_fs_cycle
