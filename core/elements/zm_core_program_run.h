#pragma once

// What the ST and FBD programs share in the runtime: their base (the value slots of
// ZMCoreDatableElement, no editor), the two interfaces a running program answers
// (IZMCoreProgramElement and its interpreter's host interface) and the state of one run (the
// wrapper of the interpreter library, the program mutex, the executed flag and the failures
// already logged, a stop by the run budget among them). The development environment's programs
// have their editor base and none of this, so the class heads read the same in both builds.
//
// Ownership: the run state owns the wrapper (shared pointer, empty outside a run).
// Thread: the program mutex serialises every run (the cycle's in stage 4, a call command's on the
// GUI thread) and guards the wrapper and the failure report; the executed flag is atomic.

#include "core/base/izm_core_program_element.h"
#include "core/base/zm_core_flavour.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_datable_element.h"

#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IZMElementEditor;

// The runtime base of both program kinds: a value-holding element without an editor, so the
// editor commands the programs pass on find none.
class ZMCoreProgramValueElement : public ZMCoreDatableElement
{
public:
    using ZMCoreDatableElement::ZMCoreDatableElement;

protected:
    IZMElementEditor* currentEditor() const { return nullptr; }
};
template <class IdeBase> using ZMProgramElementBase = ZMCoreProgramValueElement;

template <class Host> class ZMCoreProgramRunInterfaces : public IZMCoreProgramElement, public Host
{
protected:
    ~ZMCoreProgramRunInterfaces() = default;
};

// Tests: called on the thread of a run each time its interpreter hands an output over, while
// the run is still in progress; empty by default. Set before a run starts.
using ZMProgramOutputHook = std::function<void(const ZMCoreBaseElement& variable)>;
void ZMSetProgramOutputHook(ZMProgramOutputHook hook);

// One run of a program: made in stage 0, released in stage 11.
template <class Wrapper> struct ZMCoreProgramRunState
{
    std::mutex programMutex;
    std::shared_ptr<Wrapper> interpreter;
    std::atomic<bool> executed{false};
    zm_st_interpretator::ZMStFailureReport failures;
    bool budgetSpent = false; // the last run stopped by its budget was logged
    bool runFailed = false;   // the last run failed otherwise: the outputs are old
    // What the operator's tooltips name of the last run; set under the program mutex, read
    // without it.
    std::atomic<ZMProgramTrouble> trouble{ZMProgramTrouble::None};
    // Whether a run may start from values the run before left (the program's kind tells, at
    // stage 0), and whether the last run's inputs (for a diagram also its fault) made it
    // unreliable: what a run computes from the values of an unreliable one is unreliable too.
    bool carriesValues = false;
    bool lastRunUnreliable = false;
    // The outputs the run in progress wrote, and those holding a value an unreliable run left:
    // an output a run does not write keeps the value of the run that last wrote it, and its
    // trust with it.
    QSet<const ZMCoreBaseElement*> written;
    QSet<const ZMCoreBaseElement*> heldUnreliable;
    // The outputs the interpreter handed over in the run in progress (running), stored when the
    // run has ended, each with the run's reliability in one step: the worker reads them while a
    // run on call goes on, and a value stored before its mark would look as good as the one
    // before. One handed over outside a run is stored at once.
    bool running = false;
    struct HandedOver
    {
        ZMCoreBaseElement* variable = nullptr;
        CZMData value;
        bool called = false; // stored even when equal, and counted (a run on call)
    };
    std::vector<HandedOver> handedOver;
};
#else
template <class IdeBase> using ZMProgramElementBase = IdeBase;
template <class Host> class ZMCoreProgramRunInterfaces
{
};
#endif
