#pragma once

// The start of the runtime program: the single-instance check, the scan of the command line
// (options and the hand-over file), the splash, and RunRuntime, which main calls and which goes
// through the start-up steps in order and runs the event loop.
//
// Thread: GUI thread, before and around the event loop.
// Errors: reported to the user in message boxes (zm_rtm::RunMessageBox); exit code 1 when
// another instance runs. After a stop signal (zm_rtm_shutdown_signals.h) nobody answers a box:
// its text goes to standard error.

#include "zm_common/zm_hand_over_file.h"

#include <QString>
#include <QStringList>

class QSharedMemory;

namespace zm_rtm {

inline constexpr unsigned int kVersionWord = 0x010100A0;
inline constexpr char kInstanceSemaphoreKey[] = "ZM_SCADA_RTM";
inline constexpr char kInstanceMemoryKey[] = "ZM_SCADA_RTM_2";

struct StartArguments
{
    // The arguments that begin with "/", in command-line order, unchanged.
    QStringList options;
    // The project the hand-over file named; empty when none.
    QString projectPath;
};

// arguments[0] is the program's own path and is passed over. Every other argument that does not
// begin with "/" makes the runtime read (and remove) the hand-over file at handOverPath; its
// text is not used.
StartArguments ScanArguments(const QStringList& arguments,
                             const QString& handOverPath = QLatin1String(zm_hand_over::kFilePath));

// memory is keyed kInstanceMemoryKey (tests give other keys; the semaphore's key comes along).
// True when another instance holds the segment, after telling the user; false when this process
// now holds it. A segment whose holder died without detaching (killed with SIGKILL) is removed
// and made anew.
bool CheckOneApplication(QSharedMemory& memory,
                         const QString& semaphoreKey = QLatin1String(kInstanceSemaphoreKey));

// The splash window of a start without arguments: shown at least 1000 ms, closing itself after
// 5000 ms.
void ShowStartSplash();

// The whole program: returns 1 when another instance runs, 0 after a stop signal, else the event
// loop's exit code.
int RunRuntime(int& argc, char** argv);

} // namespace zm_rtm
