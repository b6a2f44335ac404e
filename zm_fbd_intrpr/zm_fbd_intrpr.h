#pragma once

// The FBD interpreter library's object: one per FBD program and run of the cycle. It reads the
// program's diagram from the host when initialised and runs it on every Execute; a diagram it
// refused (an unknown block, a broken link, a block that fails to start) does not run, and each
// Execute answers the refusal's code. Faults are written to the operator's event log and standard
// error (zm_core::LogForOperator, sender the program's name), each kind once until a success of
// that step in between; a failing block is named by its position and title once while it fails,
// each failing block; the first run without a fault after failed ones is told too.
// A loaded diagram's blocks of a built-in class that computes nothing are named there once each,
// with the program's name: the program runs, and such a block would otherwise pass unnoticed.
//
// Ownership: made by the exported Create, deleted by its own Destroy.
// Thread: one thread at a time, serialised by the host.

#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"

#include <set>
#include <utility>
#include <vector>

namespace zm_fbd_intrpr {

class ZMFBDInterpretator final : public zm_fbd_interpretator::IZMFBDInterpretator
{
public:
    Zm::uint32_t InitInterpretator(zm_fbd_interpretator::IZMExecuteInterface* host) override;
    void Destroy() override;
    Zm::uint32_t Execute(zm_fbd_interpretator::IZMExecuteInterface* host) override;

private:
    ~ZMFBDInterpretator() = default;
    Zm::uint32_t report(zm_st_interpretator::ZMStFailureReport::Stage stage,
                        const ZMFBDResult& result);
    void tellBlockFaults(const std::vector<ZMFBDResult::BlockFault>& faults);
    void tellRecovery(Zm::uint32_t code);
    void tell(const QString& text) const;

    ZMFBDDiagram m_Diagram;
    Zm::uint32_t m_uLoadResult = zm_fbd_interpretator::kResultNotInitialised;
    zm_st_interpretator::ZMStFailureReport m_Failures;
    std::set<std::pair<long, Zm::uint32_t>> m_ToldBlockFaults; // failing in the last run
    QString m_sProgram;        // the host's program name, as the records name it
    bool m_bRunFailed = false; // the last run ended with a fault
};

} // namespace zm_fbd_intrpr
