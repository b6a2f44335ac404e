#pragma once

// What the operator sees of the drivers' connections besides the event log: while a connection
// of a driver of the running project has a fault it told through the driver services
// ("malfunction" or "unreliable"), ZMRuntimeHealth holds one notice for that connection, its part
// the driver's name and the connection ("PLC, connection 1"), its text the fault that opened it;
// the next "normal" record of that same connection clears it. So a device that stops answering is
// red on the status bar for as long as it lasts, told once however often the driver tells its
// faults, and gone when that connection is well, whatever the driver's other connections do.
// Records that name no connection (showCustomMessage: a fault of the device as a whole, a driver
// left out of the run) share one notice per driver, its part the driver's name.
//
// The "normal" record waits until the connection has been good for a while (ZMTroubleHold), but
// the notice never says more than is true now: what a driver tells of a connection meanwhile
// (NoteDriverMeanwhile: it delivers again since a time, it lost its data again) replaces the text
// of that connection's open notice at once, and is no record.
//
// Which connection a plug-in's record is about, each family's interpreter reads from the record's
// text (ConnectionOfRecord with its family's shapes) and hands on with ShowConnectionMessage.
//
// Only the records of the drivers named by the last WatchDriverConnections count: the same hook
// carries the value archive's, the assertions' and the system's records, which are no driver's
// and have their own places. A run's end (an empty list) clears every driver's notice, and a
// record that a plug-in thread still tells after it sets nothing.
//
// Ownership: the watched names and the open notices in one process-wide table.
// Thread: WatchDriverConnections on the GUI thread at the start and the end of a run;
// NoteDriverRecord (and so the wrapped hooks) from any thread: the plug-ins tell their faults
// from their own threads. One mutex; ZMRuntimeHealth delivers its change on the GUI thread.
// Errors: none; nothing here throws.

#include "core/base/zm_core_base_element.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace zm_rtm {

// Makes showCustomMessage and showConnectionMessage of the driver services pass every record on
// to the showCustomMessage hook installed before (none: the record goes nowhere) and then to
// NoteDriverRecord. The program calls it once, after the event log installed its hooks.
void InstallConnectionNotices();

// The drivers whose records count from now on; the notices of every driver are cleared first.
void WatchDriverConnections(const QStringList& drivers);

// The names of the driver elements in the list and below it (a project's drivers list).
QStringList DriverNames(const ChildElements_sp_t& list);

// One record as the hooks hand it on: sets, keeps or clears the notice of the sender's connection
// (empty: of the sender as a whole).
void NoteDriverRecord(const QString& category, const QString& text, const QString& sender,
                      const QString& connection = QString());

// What the sender's connection does meanwhile, text as the status bar shows it: replaces the
// text of its open notice; nothing when it has none (a record opens a notice, never this).
void NoteDriverMeanwhile(const QString& text, const QString& sender,
                         const QString& connection = QString());

// How the records of a plug-in family name their connection: a regular expression over the whole
// text, and the connection made of its captures ("\\1" the first).
struct ConnectionShape
{
    const char* pattern;
    const char* connection;
};

// The connection the first shape that matches text names; empty when none matches.
QString ConnectionOfRecord(const QString& text, std::initializer_list<ConnectionShape> shapes);

} // namespace zm_rtm
