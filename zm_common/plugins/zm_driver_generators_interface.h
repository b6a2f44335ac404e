#pragma once

// The signal generator plug-in (libzm_generators.so by default). Each generator element has its
// own object per run: configured once with Init, started and stopped with the cycle, read in
// every read stage for the value at the stage time.
//
// Configuration XML handed to Init: one node "Parameters" whose attributes are, in order,
// "generatorType" ("Saw signal", "Triangle", "Sine", "Meander", "Random number"), "frequency",
// "period" (milliseconds), "amplitude" and "phase" (degrees).
//
// Thread: every operation is called from the host's worker thread; the plug-in may compute on a
// thread of its own.
// Errors: read returns false for a generator whose parameters were rejected.

#include "zm_common/plugins/zm_plugin_export.h"

#include <QDateTime>

#include <string>

namespace zmgenerators {

// The stage time stamp and the local time taken just before the call.
struct ZM_IO
{
    QDateTime stageTime;
    QDateTime currentTime;
};

// The host's callback for the plug-in's log texts.
class CallbackData
{
public:
    virtual void onMessage(std::string text) = 0;

protected:
    ~CallbackData() = default;
};

class IZMGenerators
{
public:
    virtual void onMessage(std::string text) = 0;
    // Keeps the host callback (not owned).
    virtual void setCallback(CallbackData* callback) = 0;
    virtual bool Init(std::string parameters) = 0;
    virtual bool start() = 0;
    virtual void stop() = 0;
    // Stores the signal value for io.stageTime into value; false for a failed generator.
    virtual bool read(std::string name, ZM_IO io, double& value, int format) = 0;
    // Does nothing: a generator is only read.
    virtual bool write(std::string name, ZM_IO io, double value, int format) = 0;
    // Deletes the object.
    virtual void destroy() = 0;

protected:
    ~IZMGenerators() = default;
};

} // namespace zmgenerators

// Entry point: a new generator; an empty logDirectory means no log file.
extern "C" typedef zmgenerators::IZMGenerators* ZMGeneratorsCreate(const std::string& logDirectory);
