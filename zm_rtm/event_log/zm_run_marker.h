#pragma once

// A mark, in the user's own state folder, that a run of a project is under way: made when the
// run starts and taken away when it stops. A mark found at the next start, whose process is gone
// (no such process, or the machine has been started anew since), tells of a run that ended
// without a stop: the runtime was killed or the power was lost.
//
// The mark of a project is named after its event log's full path, so each project has its own,
// and holds the process, the time it started and the machine's boot it was made in: a process
// that has ended but was not yet collected by its parent, or another that took its number later,
// is not the run that made the mark.
//
// Ownership: plain functions over files. Thread: any. Errors: Mark gives why a mark could not
// be made; a mark that cannot be read counts as none.

#include <QString>

namespace zm_run_marker {

// $XDG_STATE_HOME/zm_scada/rtm/runs/<digest of logFile>.run; empty without a state folder.
QString MarkFor(const QString& logFile);

// Empty when the mark of this process stands at markFile, else why not.
QString Mark(const QString& markFile);
void Unmark(const QString& markFile);

// Whether markFile stands and was left by a process that is gone.
bool LeftByARunThatDidNotStop(const QString& markFile);

} // namespace zm_run_marker
