#pragma once

// The ST interpreter plug-in (libzm_st_intrpr) as its host sees it. The runtime's ST program
// element creates one interpreter per program when its cycle initialises, hands it the program's
// compiled intermediate code once and runs it once per cycle, passing itself as the host through
// which the program's inputs are read and its outputs written.
//
// Ownership: Create allocates an interpreter; the host frees it only through its Destroy() slot and
// never deletes it. The exported Destroy does nothing. The host pointer given to Execute is used
// during that call only.
// Threads: the interpreter has no thread; each object is used by one thread at a time, the host
// serialises the calls.
// Errors: unsigned codes, 0 for success; nothing is thrown across this boundary except on exhausted
// memory. The codes have no texts; ZMStFailureReport below keeps a host from reporting the same
// failure every cycle.

#include "zm_common/plugins/zm_plugin_export.h"
#include "zm_common/values/zm_types.h"

#include <QString>

#include <cstddef>
#include <set>
#include <string>
#include <utility>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMSTInterpreterPlugin{"ST interpreter", 1};

// The host's direction and data-type enumerations (core/link_fields/zm_link_fields.h and
// zm_common/values/qzm_data.h), declared opaquely so that this header needs nothing of the host's
// libraries. The interpreter uses the numbers: direction 0 in, 1 out; the data-type numbers below.
enum CZMDirection : int;
enum CZMDataDimension : Zm::int32_t;

namespace zm_st_interpretator {

// The host's directions and data types by number, for the interpreter's side.
inline constexpr int kDirectionIn = 0;  // tdIN: the program's inputs
inline constexpr int kDirectionOut = 1; // tdOUT: the program's outputs

// Implemented by the host (the runtime's ST program element).
class IZMExecuteInterface
{
public:
    // Reads the host variable of this direction and name (compared without regard to case) into
    // value; false when there is none, value then unchanged.
    virtual Zm::bool_t GetValueFrom(CZMDirection direction, QString name, double& value) = 0;
    // Stores value into the host variable of this direction and name; dimension is the program
    // variable's type, written tells that the program assigned the output in this run. False
    // when there is no such variable.
    virtual Zm::bool_t SetValueTo(CZMDirection direction, QString name, double value,
                                  CZMDataDimension dimension, Zm::bool_t written) = 0;

protected:
    ~IZMExecuteInterface() = default;
};

// Implemented by the interpreter.
class IZMSTInterpretator
{
public:
    // Loads the intermediate code (8-bit text); 0 or a load code.
    virtual Zm::uint32_t InitInterpretator(std::string code) = 0;
    // Deletes the interpreter; the pointer is invalid afterwards.
    virtual void Destroy() = 0;
    // Runs the loaded program once against host; 0 or a run code.
    virtual Zm::uint32_t Execute(IZMExecuteInterface* host) = 0;

protected:
    ~IZMSTInterpretator() = default;
};

// Exported as "Create": a new interpreter; the argument is ignored (the host passes an empty
// string).
using CreateFunction = IZMSTInterpretator* (*)(std::string* unused);
// Exported as "Destroy": does nothing.
using DestroyFunction = void (*)();

// Result codes the host may want to tell apart; every other nonzero code is a fault in the code
// text or in its run.
inline constexpr Zm::uint32_t kResultOk = 0;
inline constexpr Zm::uint32_t kResultNoMain = 21;           // nothing loaded, or no "MAIN"
inline constexpr Zm::uint32_t kResultUnknownBuiltIn = 13;   // EXEC of a name the plug-in lacks
inline constexpr Zm::uint32_t kResultDivisionByZero = 15;   // an integer or real division by 0
inline constexpr Zm::uint32_t kResultHostEntryMissing = 24; // the host has no entry of that name
inline constexpr Zm::uint32_t kResultTokenTooLong = 64;     // a word of more than 254 characters
inline constexpr Zm::uint32_t kResultBadReference = 65;     // "^" through no valid reference

// Tells a host which failures of a program to report: a program that fails every cycle is
// reported once per kind of failure (stage and code), and again only after a success of that
// stage in between, so the log shows each new fault without filling up.
class ZMStFailureReport
{
public:
    enum Stage
    {
        Load = 0,
        Run = 1
    };

    // True when this result of stage should be reported now. A success (0) is never reported; it
    // forgets the failures of that stage.
    bool ShouldReport(Stage stage, Zm::uint32_t code)
    {
        if (code == kResultOk) {
            for (auto it = reported_.begin(); it != reported_.end();)
                it = it->first == stage ? reported_.erase(it) : std::next(it);
            return false;
        }
        return reported_.insert({stage, code}).second;
    }

private:
    std::set<std::pair<int, Zm::uint32_t>> reported_;
};

// A run's budget. A program that never ends would hold its station's program thread for ever,
// so each run may take only so many loop passes and calls: every jump back to an earlier place
// of the code that is taken, and every call of a function, takes one. The run that would take
// one more ends with kResultRunBudgetSpent, as any failed run ends: the host receives none of
// its outputs, and the next run starts afresh. The default lies far above what a cycle's work
// takes and ends a program that never would: the tightest loop in a twentieth of a second, a
// loop of twenty real-number statements in a few seconds.
inline constexpr Zm::uint32_t kResultRunBudgetSpent = 66;
inline constexpr Zm::uint32_t kDefaultRunBudget = 10000000;

// A run's depth of calls: each call of a function or function block nests in the calls that
// led to it. A call that would nest deeper than kCallDepthBound ends its run at once with
// kResultCallsTooDeep, as any failed run ends, and the frames of the calls are given back when
// the run returns: a function that calls itself without a case that ends it stops within
// milliseconds and a few megabytes, where the run budget alone would let it take a frame for
// every one of its calls.
inline constexpr Zm::uint32_t kResultCallsTooDeep = 67;
inline constexpr std::size_t kCallDepthBound = 4000;

// Exported as "SetRunBudget": gives interpreter (made by this library's Create) the budget of
// each of its later runs; until then it has kDefaultRunBudget. A library without this export
// runs without a budget. Called by the host between runs, on the thread that runs them.
using SetRunBudgetFunction = void (*)(IZMSTInterpretator* interpreter, Zm::uint32_t budget);

// Exported as "SetCodePlaces": gives interpreter (made by this library's Create) the table of
// source places of the code it loaded last (zm_st_code_places.h, size bytes at places; the
// compiler writes it beside the code). Kept as text until FaultPlace reads it; a later load
// forgets it. Called by the host after InitInterpretator, on the thread that runs the
// interpreter. Without it the interpreter takes the places from the code's head, where code of
// an earlier compiler carries them.
using SetCodePlacesFunction = void (*)(IZMSTInterpretator* interpreter, const char* places,
                                       std::size_t size);

// Exported as "FaultPlace": where in the program's ST source the last run of interpreter (made by
// this library's Create) failed: true with the line and column (1-based) of the instruction it
// failed at (for a spent budget: where the loop that took one pass too many starts again), false
// when that run did not fail at an instruction or no table of places came with its code (given
// by SetCodePlaces, or at the code's head). Called by the host after a run, on the thread that
// runs them; it reads the table then, so runs never pay for it. A library without this export
// tells no places.
using FaultPlaceFunction = Zm::bool_t (*)(IZMSTInterpretator* interpreter, Zm::uint32_t* line,
                                          Zm::uint32_t* column);

} // namespace zm_st_interpretator
