#pragma once

// The application object both programs derive theirs from, and what becomes of a broken
// invariant in its event loop. In Throw mode (Zm::AssertionMode, zm_common/zm_assert.h) a failed
// assertion throws; the event dispatch is the entry point of everything an event loop runs, so
// notify catches the failure there: that one event is dropped, the failure is reported as a
// skipped call (Zm::ReportSkippedCall, once per place) and the loop goes on. In Abort mode
// nothing is caught.
//
// Thread: notify runs on every thread that dispatches events.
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
