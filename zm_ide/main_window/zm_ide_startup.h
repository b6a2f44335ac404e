#pragma once

// The start of the development environment, in the steps main goes through: the crash trace, the
// splash, the main window placed and shown with the project the command line names, and RunIDE,
// which main calls and which runs the event loop.
//
// Thread: GUI thread, before and around the event loop.
// Errors: without a log folder (beside the program or in the user's own folders) the program
// runs on without crash files and says so on standard error; an end before the main window
// shows is told by the start watch (kit/zm_crash_trace.h).

#include <QStringList>

#include <memory>

class BackTrace;
class MainWindow;

namespace zm_ide {

inline constexpr unsigned int kVersionWord = 0x010100A0;
// The splash stays at least this long, and closes itself after the lifetime.
inline constexpr int kSplashMinimumMs = 1000;
inline constexpr int kSplashLifetimeMs = 5000;

// The crash trace of the program in programFolder: its log folder beside the program or, where
// that cannot be written, in the user's own folders. nullptr when neither can be made, after
// saying why on standard error.
std::unique_ptr<BackTrace> InstallCrashTrace(const QString& programFolder);

// Shows the splash and serves the event loop for minimumMs, the splash's events included; the
// splash closes itself lifetimeMs after it showed.
void ShowStartSplash(int minimumMs = kSplashMinimumMs, int lifetimeMs = kSplashLifetimeMs);

// Places the window inside the primary screen's available area, maximised, and shows it; once
// the event loop runs, the project that arguments name ("zm_ide project.zm_scada_prj") opens.
void ShowMainWindow(MainWindow& window, const QStringList& arguments);

// The whole program: returns the event loop's exit code.
int RunIDE(int& argc, char** argv);

} // namespace zm_ide
