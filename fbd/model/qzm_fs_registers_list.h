#pragma once

// The registers of one FBD diagram in diagram order, and their part of the local step-by-step
// simulation: the start, stop and reset stages and, in every step, the input pass before the
// blocks run and the output pass after them. In a pass each taking-part register is executed and
// its breakpoints are checked; a firing breakpoint holds the pass until the debug controls let it
// go on or end the run (qzm_stop_breakpoint_settings.h).
//
// Ownership: the list does not destroy its registers (the diagram host does, or DeleteOne).
// Thread: the stages run on the FBD debug thread under the list mutex, which stays held while a
// pass is held at a breakpoint; the GUI thread must not take it then (GetRegister does), so the
// editor does not edit the diagram while the simulation is held. Errors: a stage's nonzero result
// is kept with the failing register's position and the last message for the debug thread.

#include "fbd/model/qzm_fs_diagram_element.h"
#include "fbd/model/qzm_fs_debug_host.h"
#include "fbd/model/qzm_fs_registers.h"

#include <functional>
#include <vector>

class CZMRegistersList : public CZMDiagramList<CZMRegister, Zm::CZMRegisterSettings>
{
public:
    using CZMDiagramList::CZMDiagramList;

    // Under the list mutex; null outside the list.
    CZMRegister* GetRegister(int n);
    Zm::int32_t GetErrorRegisterIndex() const { return m_ErrorRegisterIndex; }
    QString GetLastDebugThreadMessageText() const;

    Zm::uint32_t Start();
    Zm::uint32_t Stop();
    Zm::uint32_t Reset(unsigned& flags);
    // Runs start with every register at its initial value (CZMRegister::HoldInitialValue): the
    // blocks' start reads a linked width or range as the station's newly loaded program does,
    // not what the debug panel or the run before put into the register, which each register
    // holds again afterwards; start's code.
    Zm::uint32_t WithInitialValues(const std::function<Zm::uint32_t()>& start);
    // One pass of a step: direction tdIN before the blocks, tdOUT after them (IN/OUT registers
    // take part in both); any other direction runs nothing. The step flags of the executed
    // registers are ORed into flags.
    Zm::uint32_t Execute(IZMFBDDebugSettings* settings, CZMDirection direction, unsigned& flags,
                         IZMFBDBreakpointView* widget, IZMFBDDebugMessenger* thread);
    // Ends the debug mode of every register, last first; true.
    bool ResetDebugMode();

    // Whether the register stands for a program variable, the one its title names (exact UTF-8
    // bytes): every titled register but a constant does, as the program reads and writes them
    // at run time.
    static bool IsVariable(const CZMRegister& reg);
    // The registers of this list that stand for the same variable as reg, reg first; reg alone
    // when it stands for none. No lock: the list's membership changes only on the GUI thread, and
    // never while a simulation runs.
    std::vector<CZMRegister*> SameVariable(CZMRegister* reg) const;

private:
    template <class Stage> Zm::uint32_t runStage(Stage stage);
    // After the output pass: the value each written variable got reaches its other registers,
    // as the variable itself carries it to every reader at run time.
    void shareWrittenVariables();
    void checkBreakpoints(CZMRegister* reg, CZMDirection direction, IZMFBDDebugSettings* settings,
                          IZMFBDBreakpointView* widget, IZMFBDDebugMessenger* thread);

    Zm::int32_t m_ErrorRegisterIndex = -1;
    QString m_LastDebugThreadMessage;
    Zm::uint32_t m_ErrorCode = 0;
};
