#pragma once

// Where the development environment's half of the end-to-end test runs: on an X server of its
// own (a real one, so that drags are the window system's own), and, when started as root, as a
// user made up for the run (a uid with no account, a fresh HOME without ~/Documents, its own
// XDG_RUNTIME_DIR and TMPDIR), who cannot write the program folder, which root owns. The
// outputs that user writes (screenshots, the exported runtime project) are copied to the e2e
// folder of the build afterwards.
//
// Thread: main only, before and after the test's application object lives.
// Errors: a step that fails is written to standard error and gives a non-zero status.

namespace zm_e2e {

// The environment variable that tells the test it is the made-up user's run, and the folder it
// writes its outputs to.
inline constexpr char kOutputVariable[] = "ZM_E2E_OUTPUT";

// Runs runTest (the QtTest run: argc, argv) where the test belongs; its exit status.
int RunWhereTheUserMeetsIt(int argc, char** argv, int (*runTest)(int, char**),
                           const char* outputDir);

} // namespace zm_e2e
