#pragma once

// The development environment's application object and what becomes of a broken invariant while
// it runs. In the release build a failed assertion throws (Zm::AssertionMode::Throw,
// zm_common/process/zm_assert.h) instead of ending the program, so that one faulty command does not
// take the engineer's unsaved work with it. The event dispatch is the entry point of everything the
// event loop runs (menu commands, key presses, paints, timers, queued slots), so notify
// (ZMApplication, kit/zm_application.h) catches the failure there: that one event is dropped, which
// leaves the command in progress not completed, and the loop goes on. The crash trace (BackTrace,
// kit/zm_crash_trace.h) has written the failure with its stack to the crash folder as it was
// thrown; the engineer is told once per place of failure, in a box shown from the event loop once
// the failed call is left, that the project is still open and should be saved. In Abort mode
// nothing is caught.
//
//   ZMIDEApplication application(argc, argv); // the build's mode and the box
//   ...                                         // BackTrace made
//   application.SetCrashFolder(...);            // named in the box
//
// Every box that reports a failure (a critical or warning icon) is also written to standard
// error as it is shown, "zm_ide: <text>", so that the reason outlives the box and reaches a log
// or a terminal the engineer started the program from.
//
// Thread: notify runs on every thread that dispatches events; the box is shown on the GUI thread.
// Errors: only Zm::AssertionFailure is caught; anything else passes as before.

#include "kit/zm_application.h"

class ZMIDEApplication : public ZMApplication
{
    Q_OBJECT

public:
    // Sets the build's assertion mode (SetBuildAssertionMode) and makes itself the reporter of
    // survived failures.
    ZMIDEApplication(int& argc, char** argv);
    // Removes the reporter.
    ~ZMIDEApplication() override;

    // The folder the crash trace writes to, named in the box; empty: the box names none.
    void SetCrashFolder(const QString& folder);

    // The box's text about failure (an assertion's text) with the crash folder.
    static QString FailureText(const QString& failure, const QString& crashFolder);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void showFailure(const QString& failure);

    QString m_sCrashFolder;
    bool m_bShowing = false;
};

namespace zm_ide {

// Throw in a release build, Abort in a debug build.
using zm_kit::SetBuildAssertionMode;

} // namespace zm_ide
