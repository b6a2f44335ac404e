/*
 * Keeps an io_context running on its own thread even when handlers throw. Start creates the thread
 * with RunGuarded as its entry, and RunGuarded passes what it catches to tell, which reports it.
 */
#include "drivers/tcp_servers_clients/zm_r5_io_thread.h"

#include "zm_common/process/zm_file_logger.h"

#include <boost/asio/io_context.hpp>

#include <exception>
#include <iostream>
#include <mutex>
#include <set>
#include <system_error>

namespace zm_r5_thread {

namespace {

void tell(const std::string& logFile, const std::string& text)
{
    if (!logFile.empty())
        zm_file_logger::Log(zm_file_logger::ERROR, logFile) << text;
    // Shared by all threads that report here. The lock also spans the output, so two messages
    // cannot mix; told is never emptied and grows with each distinct text.
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> lock(mutex);
    if (told.insert(text).second)
        std::cerr << text << std::endl;
}

} // namespace

void RunGuarded(boost::asio::io_context& io, const std::string& logFile, const char* thread)
{
    // Only a normal return of run leaves this loop; both catch branches fall through to another
    // run.
    for (;;) {
        try {
            // run returns normally once io is stopped or out of work; after a handler threw it
            // may be called again at once and goes on with the next handler.
            io.run();
            return;
        } catch (const std::exception& failure) {
            tell(logFile, std::string("The R5 ") + thread +
                              " thread skipped a step that failed: " + failure.what());
        } catch (...) {
            tell(logFile, std::string("The R5 ") + thread +
                              " thread skipped a step that failed with an unknown exception.");
        }
    }
}

bool Start(std::unique_ptr<std::thread>& thread, boost::asio::io_context& io,
           const std::string& logFile, const char* name, std::string& reason)
{
    try {
        // The thread holds io by reference and name as a bare pointer, so both must outlive it;
        // logFile is copied.
        thread =
            std::make_unique<std::thread>([&io, logFile, name] { RunGuarded(io, logFile, name); });
        return true;
    } catch (const std::system_error& refused) {
        // A failed creation throws before the assignment, so an earlier value would still be here.
        thread.reset();
        reason = refused.code().message();
        if (!logFile.empty())
            zm_file_logger::Log(zm_file_logger::ERROR, logFile)
                << "Error: no thread could be made for the " << name << " (" << reason
                << "); the plug-in does not run.";
        return false;
    }
}

} // namespace zm_r5_thread
