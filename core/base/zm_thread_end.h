#pragma once

// The bounded wait for a thread's end that the runtime's stop uses for its worker threads.
//
// A timed QThread::wait is a timed wait on a condition variable of the monotonic clock. A library
// that fakes the clock for the station (libfaketime, preloaded to test time servers' steps) takes
// that deadline for one of the wall clock and ends such waits at once: the stop then ended the
// thread with terminate() in the middle of its last work (the event log's last write), and the
// station aborted. So the end is looked for every few milliseconds on QElapsedTimer, which such a
// library leaves to the time that passed, and only a thread that has ended is waited for.
//
// Thread: any but the thread waited for.
// Errors: none thrown; false when the thread still runs after the bound.

#include <QThread>

#include <functional>

namespace zm_threads {

// Waits up to timeoutMs for thread to end (true), calling meanwhile, when given, between looks;
// a thread that never started has ended.
bool WaitForEnd(QThread& thread, int timeoutMs, const std::function<void()>& meanwhile = {});

} // namespace zm_threads
