#pragma once

// The FBD interpreter library (libzm_fbd_intrpr) as its host sees it. The runtime's FBD program
// element creates one interpreter per program when its cycle initialises; the interpreter reads
// the diagram (registers, blocks and their pins) from the host once, then runs it once per cycle
// (or per call of the program), exchanging the values of the program's variables through the
// host.
//
// Ownership: Create allocates an interpreter; the host frees it only through its Destroy() slot
// and never deletes it. The host pointer is used during the call it is given to only.
// Threads: the interpreter has no thread of its own; the host serialises the calls. The five
// diagram operations of the host take the program's mutex, which the host holds around Execute:
// the interpreter calls them during InitInterpretator only.
// Errors: unsigned codes, 0 for success (below); the interpreter writes the text of a failure to
// the operator's event log and standard error itself (zm_core::LogForOperator), once per kind of
// failure of a program, and the first run without a fault after failed ones.
//
// The diagram records cross by reference, and the library runs the diagram with the FBD model and
// the built-in blocks of the host's own libraries (libzm_core_rtm, libzm_fs_rtm,
// libzm_embedded_fbd_rtm): host and library are built together against the same record classes
// (core/settings/qzm_fs_settings.h), which this header names opaquely. The family is therefore
// bound to its build, and the loader takes only a library of the host's own build.

#include "zm_common/plugins/zm_plugin_export.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMFBDInterpreterPlugin{"FBD interpreter", 1, true};

enum CZMDirection : int;
class CZMData;

namespace Zm {
class CZMRegisterSettings;
class CZMFBDSettings;
class CZMEntrySettings;
} // namespace Zm

namespace zm_fbd_interpretator {

// Implemented by the host (the runtime's FBD program element).
class IZMExecuteInterface
{
public:
    // --- The diagram, in the host's child order; indexes are kept in range by the caller.
    virtual long GetRegistersCount() = 0;
    virtual long GetFBDsCount() = 0;
    virtual void GetRegisterSettings(long index, Zm::CZMRegisterSettings& out) = 0;
    virtual void GetFBDSettings(long index, Zm::CZMFBDSettings& out) = 0;
    // An input pin (direction 0) or an output pin (direction 1) of block fbd.
    virtual void GetFBDEntrySettings(long fbd, unsigned entry, CZMDirection direction,
                                     Zm::CZMEntrySettings& out) = 0;
    // The program's name, as the log names it.
    virtual QString GetProgramName() = 0;

    // --- The program's variables by exact name; false when there is none.
    virtual Zm::bool_t GetFromVariable(CZMDirection direction, QString name, CZMData& out) = 0;
    // written tells that the run assigned the output.
    virtual Zm::bool_t SetToVariable(CZMDirection direction, QString name, const CZMData& value,
                                     Zm::bool_t written) = 0;

    // --- The special data of the fire-alarm device family (element ids as decimal texts).
    virtual void SetSpecialData(QStringList& ids) = 0;
    virtual void SetSpecialButtonData(QStringList& ids) = 0;
    virtual Zm::bool_t isValideId() = 0;
    virtual void UpdateData(QStringList ids, QList<double> values) = 0;
    virtual void UpdateDataforNotifier(QStringList ids, int value) = 0;
    virtual QList<double> GetSpecialData() = 0;
    // Whether the last UpdateData or UpdateDataforNotifier wrote nothing because the program's
    // values the command comes from are unreliable; a block then gives the command again in its
    // next step while it still stands.
    virtual Zm::bool_t isLastUpdateHeld() { return false; }
    // Told once the diagram is read: whether one of its blocks keeps something from one run into
    // the next (a timer, a flip-flop, an edge pulse, a filter), so that what a run gives depends
    // on the runs before. Last in the table, so that a library built before it calls the others
    // where they were.
    virtual void SetBlocksKeepState(Zm::bool_t keep) { (void)keep; }

protected:
    ~IZMExecuteInterface() = default;
};

// Implemented by the interpreter.
class IZMFBDInterpretator
{
public:
    // Reads the diagram from host and prepares the run; 0 or a code below.
    virtual Zm::uint32_t InitInterpretator(IZMExecuteInterface* host) = 0;
    // Deletes the interpreter; the pointer is invalid afterwards.
    virtual void Destroy() = 0;
    // Runs the diagram once against host; 0 or a code below.
    virtual Zm::uint32_t Execute(IZMExecuteInterface* host) = 0;

protected:
    ~IZMFBDInterpretator() = default;
};

// Exported as "Create": a new interpreter; the argument is ignored (the host passes an empty
// string).
using CreateFunction = IZMFBDInterpretator* (*)(std::string* unused);

inline constexpr Zm::uint32_t kResultOk = 0;
inline constexpr Zm::uint32_t kResultNotInitialised = 1;  // Execute before a successful init
inline constexpr Zm::uint32_t kResultUnknownBlock = 2;    // a block class no library provides
inline constexpr Zm::uint32_t kResultBadLink = 3;         // a pin names a block, pin or register
                                                          // the diagram lacks
inline constexpr Zm::uint32_t kResultBlockFailed = 4;     // a block's own run failed
inline constexpr Zm::uint32_t kResultVariableMissing = 5; // a register names no program variable

} // namespace zm_fbd_interpretator
