#pragma once

// What a program makes sure of before it opens its first file, whoever started it: a service
// manager, a desktop autostart, a script, a terminal closed since.
//
// The standard streams. With standard input, output or error closed, the kernel gives the next
// file opened (the event dispatcher's descriptor, the single-instance lock, a compiled program's
// file) the number of the closed stream, and every later message to that stream is written into
// that file: each closed one is opened on /dev/null.
//
// A pipe or socket nobody reads (`zm_rtm 2>&1 | head -1`, a journal restarted): SIGPIPE is
// ignored, so that the write fails with EPIPE where it is made instead of ending the program
// midway (a compiler's listing cut short left a temporary file, the listing emptied and no code).
//
// The file mode mask. One that lets every account write what the program makes (umask 000: the
// settings file and its folder, compiled code, exports) would let any of them change what a
// station runs; write for others is then taken out of the mask, the rest left as given (a group
// sharing a project keeps its rights), and standard error says so once, with where to set it.
//
// The limit of open files. A soft limit set low (ulimit -Sn, a service manager's default) left
// a station whose threads, drivers, archive and event log all hold descriptors without one for
// a thread's event loop, which ends the process: the soft limit is raised towards the hard one,
// up to 1024 (descriptors above that cannot be waited on with select()). A hard limit below
// that stays as it is set.
//
// Thread: the main thread, before others are started. Errors: none; a stream that cannot be
// opened on /dev/null (no /dev) is left closed.

namespace Zm {

void PrepareProcessStart();

} // namespace Zm
