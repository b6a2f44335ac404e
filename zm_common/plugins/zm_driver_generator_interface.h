#pragma once

// The signal generator plug-in (libzm_generators) as its host sees it. Each generator element has
// its own object per run: configured once with Init, started and stopped with the cycle, read in
// every read stage for the value at the stage time.
//
// Configuration XML handed to Init: one node "Parameters" whose attributes are, in order,
// "generatorType" ("Saw signal", "Triangle", "Sine", "Meander", "Random number"), "frequency",
// "period" (milliseconds), "amplitude" and "phase" (degrees).
//
// Ownership: Create allocates a generator object; the host frees it only through destroy() and
// never deletes it. Destroy() does nothing. The host callback stays the host's; the generator only
// keeps the pointer.
// Threads: every operation is called from the host's worker thread; the generator has no thread of
// its own and computes its value during read().
// Errors: results only. Init() answers whether the parameters were accepted, and the last text it
// hands to the host callback is then the reason of the rejection; after a rejection every read()
// returns false. Nothing is thrown across this boundary.

#include "zm_common/plugins/zm_plugin_export.h"

#include <QDateTime>

#include <string>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMGeneratorDriverPlugin{"generator driver", 1};

namespace zmgenerators {

// The shortest period Init takes, in milliseconds; a shorter one is refused with its reason.
inline constexpr int kShortestPeriodMs = 1;

// The address record of every read and write.
struct ZM_IO
{
    QDateTime cycleTime;   // time stamp of the host's cycle step: the value is computed for it
    QDateTime currentTime; // wall-clock time of the call, taken just before it; not used
};

// Implemented by the host; the generator passes its diagnostic texts to it.
class CallbackData
{
public:
    virtual void onMessage(std::string text) = 0;

protected:
    ~CallbackData() = default;
};

class IZMGenerators : public CallbackData
{
public:
    // Keeps the host callback (not owned).
    virtual void setCallback(CallbackData* callback) = 0;
    // "Parameters" XML: generatorType, frequency, period (ms), amplitude, phase (degrees).
    virtual bool Init(std::string parameters) = 0;
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Stores the signal value for io.cycleTime into value; false for a failed generator.
    virtual bool read(std::string name, ZM_IO io, double& value, int format) = 0;
    // Does nothing: a generator is only read.
    virtual bool write(std::string name, ZM_IO io, double value, int format) = 0;
    // Deletes the object.
    virtual void destroy() = 0;

protected:
    ~IZMGenerators() = default;
};

// Exported as "Create": a new generator logging into the given folder (empty: no log file).
using CreateFunction = IZMGenerators* (*)(std::string directory);
// Exported as "Destroy": does nothing.
using DestroyFunction = void (*)();

} // namespace zmgenerators
