#pragma once

// The entry of every thread the R5 plug-ins start (the client's connection and keep-alive
// threads, the server's network thread): it runs the thread's io_context until it is stopped or
// has no work left. An exception that leaves one handler (an error of the plug-in's own, or a
// failed assertion of the host's in a callback the handler made) costs that handler only: it is
// written to the plug-in's log file and, once per text, to standard error, and the thread goes
// on with the next handler. So no such failure ends the station, and none ends the thread
// silently, leaving the plug-in running without its network.
//
// A thread the system does not make (an account at its limit of processes) is no exception of
// the caller's either: Start says so by its result, with the system's reason, and writes it to
// the log file, so that the plug-in can stand idle and its host tell what is lost.
//
// Thread: the thread being run; the once-per-text memory is guarded by a lock.
// Errors: none leave; see above.

#include <memory>
#include <string>
#include <thread>

namespace boost::asio {
class io_context;
}

namespace zm_r5_thread {

// Runs io as the entry of the thread named thread ("server network"), logging into logFile
// (empty: no log file).
void RunGuarded(boost::asio::io_context& io, const std::string& logFile, const char* thread);

// Starts thread running io through RunGuarded; false, with the system's reason in reason (and
// the log file), when no thread could be made: thread is left empty then.
bool Start(std::unique_ptr<std::thread>& thread, boost::asio::io_context& io,
           const std::string& logFile, const char* name, std::string& reason);

} // namespace zm_r5_thread
