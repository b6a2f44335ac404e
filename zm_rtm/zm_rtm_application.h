#pragma once

// The runtime's application object and what becomes of a broken invariant while it runs. In the
// runtime's release build a failed assertion throws (Zm::AssertionMode::Throw,
// zm_common/process/zm_assert.h) instead of ending the program, so that one faulty call does not
// end the supervision of the plant. The event dispatch is the entry point of everything an event
// loop runs (operator input, paints, timers, queued slots, on the GUI thread and on the worker
// thread's pending events), so notify (ZMApplication, kit/zm_application.h) catches the failure
// there: that one event is dropped, the failure is reported once per place and the loop goes on.
// In Abort mode nothing is caught.
//
//   ZMRuntimeApplication application(argc, argv);
//   zm_rtm::SetBuildAssertionMode();
//   zm_rtm::InstallAssertionReporting();
//
// Thread: notify runs on every thread that dispatches events; the reporting is thread-safe.
// Errors: only Zm::AssertionFailure is caught; anything else passes as before.

#include "kit/zm_application.h"

class ZMRuntimeApplication : public ZMApplication
{
    Q_OBJECT

public:
    ZMRuntimeApplication(int& argc, char** argv);
};

namespace zm_rtm {

// Throw in a release build, Abort in a debug build.
using zm_kit::SetBuildAssertionMode;

// A failed assertion the runtime survived becomes one event-log record per place (category
// "system"): its text and what was skipped. The record goes through the drivers' event-log
// service (zm_rtm::InstallEventLog), so nothing is written while no project is open.
void InstallAssertionReporting();

} // namespace zm_rtm
