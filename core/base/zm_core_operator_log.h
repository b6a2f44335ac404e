#pragma once

// Faults that the project model finds while a project runs and that the operator must hear of (a
// program stopped by its run budget, a program the interpreter refused or that failed). The
// runtime points the hook at its event log at start; until then (tests, tools) a record goes to
// standard error only. Every record also goes to standard error, for the program's own log.
//
// Ownership: the hook is copied into a process-wide slot and kept until replaced.
// Thread: SetOperatorLog on the GUI thread while no cycle runs; LogForOperator from any thread
// (the hook must be safe from any thread, as the event log's makers are).
// Errors: none; the hook must not throw.

#include <QString>

#include <functional>

namespace zm_core {

// category: an event-log category id ("malfunction", "normal", "system"); sender: the element's
// name.
using OperatorLogHook =
    std::function<void(const QString& category, const QString& text, const QString& sender)>;

// An empty hook puts standard error back as the only place.
void SetOperatorLog(OperatorLogHook hook);
// "normal" records go to standard error as information, the others as warnings.
void LogForOperator(const QString& category, const QString& text, const QString& sender);

} // namespace zm_core
