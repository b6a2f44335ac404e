#pragma once

// The application object both programs derive theirs from, and what becomes of a broken
// invariant in its event loop. In Throw mode (Zm::AssertionMode, zm_common/process/zm_assert.h) a
// failed assertion throws; the event dispatch is the entry point of everything an event loop runs,
// so notify catches the failure there: that one event is dropped, the failure is reported as a
// skipped call (Zm::ReportSkippedCall, once per place) and the loop goes on. In Abort mode
// nothing is caught.
//
// Neither program draws with OpenGL, so the application object keeps Qt's X platform from loading
// a GL driver with the first window, which it does only to learn the surfaces the display offers
// (on a display without hardware GL, Mesa's software driver: some 50 MB resident, 11 MB of it
// private, in every process). QT_XCB_GL_INTEGRATION set in the environment is left as it is, and
// the programs started from one inherit the choice.
//
// A write past the process's file size limit fails with "File too large" instead of ending the
// program (SIGXFSZ is ignored from the application object's making on). Before Qt opens its
// first descriptor, a closed standard stream is opened on /dev/null, SIGPIPE is ignored, a file
// mode mask that lets every account write is narrowed and a low soft limit of open files is
// raised (zm_common/process/zm_process_start.h), so that no message lands in a file the program
// opened, a message to a pipe nobody reads ends nothing, no other account may change what the
// program writes and a thread finds a descriptor for its event loop.
//
// Thread: made on the main thread before any other; notify runs on every thread that dispatches
// events.
// Errors: only Zm::AssertionFailure is caught; anything else passes as before.

#include <QApplication>

class ZMApplication : public QApplication
{
    Q_OBJECT

public:
    ZMApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

namespace zm_kit {

// Throw in a release build (NDEBUG), Abort in a debug build, so faults stay loud where the
// programs are developed and tested.
void SetBuildAssertionMode();

} // namespace zm_kit
