#pragma once

// The entry of every thread the R5 plug-ins start (the client's connection and keep-alive
// threads, the server's network thread): it runs the thread's io_context until it is stopped or
// has no work left. An exception that leaves one handler (an error of the plug-in's own, or a
// failed assertion of the host's in a callback the handler made) costs that handler only: it is
// written to the plug-in's log file and, once per text, to standard error, and the thread goes
// on with the next handler. So no such failure ends the station, and none ends the thread
// silently, leaving the plug-in running without its network.
//
// Thread: the thread being run; the once-per-text memory is guarded by a lock.
// Errors: none leave; see above.

#include <string>

namespace boost::asio {
class io_context;
}

namespace zm_r5_thread {

// Runs io as the entry of the thread named thread ("server network"), logging into logFile
// (empty: no log file).
void RunGuarded(boost::asio::io_context& io, const std::string& logFile, const char* thread);

} // namespace zm_r5_thread
