#pragma once

// The standard streams a program is started with. A station started by a service manager, a
// desktop autostart or a script may find standard input, output or error closed; the kernel then
// gives the next file opened (the event dispatcher's descriptor, the single-instance lock, a
// compiled program's file) the number of the closed stream, and every later message to that
// stream is written into that file. A stream whose reader has gone (`zm_rtm 2>&1 | head -1`, a
// journal restarted) would end the process with SIGPIPE at the next message.
//
// KeepStandardStreams, called before the program opens any file, opens /dev/null for each of the
// three that is closed, and ignores SIGPIPE, so that a write to a pipe or socket nobody reads
// fails with EPIPE where it is made instead of ending the program midway (a compiler's listing cut
// short by `| head` left a temporary file and a listing emptied, and no code).
//
// Thread: the main thread, before others are started. Errors: none; a stream that cannot be
// opened on /dev/null (no /dev) is left closed.

namespace Zm {

void KeepStandardStreams();

} // namespace Zm
