#pragma once

// Kills the process that links it with SIGKILL right before a chosen call that changes a file:
// the n-th write to, rename of or removal of a file under the watched folders. Linked into a test's
// helper program (built with its symbols exported, so that the C library's write, rename and
// unlink of every library in the process go through it), it makes a kill in the middle of a save
// land on the same byte whatever the machine's load, which a timer in the test cannot.
//
// Set by the environment of the helper:
//   ZM_KILL_FOLDERS  colon-separated folders whose files count (a write counts by its file's path)
//   ZM_KILL_AT       "write:N", "rename:N" or "unlink:N": the call before which the process dies
//   ZM_KILL_KEEP     a folder where each version a rename puts under a watched name is kept
// Nothing counts until Arm(), so that what the helper does to get ready (start, open) is no point.
// Counts() gives "write=N rename=N unlink=N" of the calls seen since Arm(), for a pass that only
// counts them. rename covers rename, renameat and renameat2; unlink covers unlink and unlinkat.
// Loaded with LD_PRELOAD into a program of the product instead (the library
// zm_kill_point_preload), it is armed from the start by ZM_KILL_ARMED=1; ZM_KILL_COUNTS names a
// file that holds the counts' line ("counts: ...") as it stands after each call, so that a pass
// ended by the test with SIGKILL tells them as well.
//
// Thread: any; the counters are atomic, the calls of the export's worker thread count too.

#include <string>

namespace zm_kill_point {

void Arm();
std::string Counts();

} // namespace zm_kill_point
