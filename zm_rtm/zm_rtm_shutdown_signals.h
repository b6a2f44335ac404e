#pragma once

// How the runtime ends when the system asks it to (SIGTERM from a shutdown or `systemctl stop`,
// SIGINT from a terminal, SIGHUP from a closed session): the same orderly stop as the exit
// command, so the cycle runs its stop stage, the event log and the archive queue are written and
// the single-instance segment goes.
//
// The handler only writes the signal's number into a pipe (the one thing it may safely do while
// the program is anywhere); the read end wakes the GUI thread's event loop, which calls the
// stop callback. From the first signal on the stop is bounded: a second such signal, or a stop
// that has not ended within the bound, ends the process at once with the signal's default
// action and says so on standard error, so a hung device cannot hold a shutdown up for ever.
// A signal the parent told the program to ignore (nohup) stays ignored.
//
//   ShutdownSignals shutdown([](int signum) { ... leave the event loop ... });
//   shutdown.Install();                 // once the start is complete
//   ... stop ...; shutdown.Finished(); // or let it go
//
// Ownership: one per process, made on the GUI thread after the application object; its
// destructor gives the signals their default action back and ends the watch of the bound.
// Thread: GUI thread; the handler runs on any thread, the bound on a thread of its own.
// Errors: none thrown; a pipe or a thread that cannot be made leaves the signals' default action,
// said on standard error.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace zm_rtm {

// How long an orderly stop may take before the process is ended without it.
inline constexpr std::chrono::milliseconds kShutdownBound{10000};

class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    using StopCallback = std::function<void(int signum)>;

    explicit ShutdownSignals(StopCallback stop, std::chrono::milliseconds bound = kShutdownBound);
    ~ShutdownSignals() override;

    // Takes SIGTERM, SIGINT and SIGHUP over; false when the pipe or the bound's thread could not
    // be made.
    bool Install();
    // The first signal that came, 0 before one did.
    int Received() const;
    // The stop is over: the bound no longer runs out.
    void Finished();

    // "SIGTERM", "SIGINT", "SIGHUP"; "signal N" for any other.
    static QString SignalName(int signum);

private:
    void onPipeReadable();

    StopCallback m_Stop;
    QSocketNotifier* m_pNotifier = nullptr;
    struct Bound;
    std::unique_ptr<Bound> m_pBound;
};

} // namespace zm_rtm
