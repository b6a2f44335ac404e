#pragma once

// What the operator sees of the drivers' connections besides the event log: while a driver of
// the running project has a fault it told through the driver services' showCustomMessage
// ("malfunction" or "unreliable"), ZMRuntimeHealth holds one notice for that driver, its part the
// driver's name and its text the fault that opened it; the driver's next "normal" record clears
// it. So a device that stops answering is red on the status bar for as long as it lasts, told
// once however often the driver tells its faults, and gone when the driver says it is well.
//
// Only the records of the drivers named by the last WatchDriverConnections count: the same hook
// carries the value archive's, the assertions' and the system's records, which are no driver's
// and have their own places. A run's end (an empty list) clears every driver's notice, and a
// record that a plug-in thread still tells after it sets nothing.
//
// Ownership: the watched names and the open notices in one process-wide table.
// Thread: WatchDriverConnections on the GUI thread at the start and the end of a run;
// NoteDriverRecord (and so the wrapped hook) from any thread: the plug-ins tell their faults from
// their own threads. One mutex; ZMRuntimeHealth delivers its change on the GUI thread.
// Errors: none; nothing here throws.

#include "core/base/zm_core_base_element.h"

#include <QString>
#include <QStringList>

namespace zm_rtm {

// Makes showCustomMessage of the driver services pass every record on to the hook installed
// before (none: the record goes nowhere) and then to NoteDriverRecord. The program calls it once,
// after the event log installed its hooks.
void InstallConnectionNotices();

// The drivers whose records count from now on; the notices of every driver are cleared first.
void WatchDriverConnections(const QStringList& drivers);

// The names of the driver elements in the list and below it (a project's drivers list).
QStringList DriverNames(const ChildElements_sp_t& list);

// One record as the hook hands it on: sets, keeps or clears the sender's notice.
void NoteDriverRecord(const QString& category, const QString& text, const QString& sender);

} // namespace zm_rtm
