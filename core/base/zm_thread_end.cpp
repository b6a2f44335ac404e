#include "core/base/zm_thread_end.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace zm_threads {

bool WaitForEnd(QThread& thread, int timeoutMs, const std::function<void()>& meanwhile)
{
    // A relative sleep is of the time that passed whatever the clocks say.
    constexpr std::chrono::milliseconds kLook{2};
    QElapsedTimer waited;
    waited.start();
    while (thread.isRunning()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(kLook);
    }
    // Its last steps after run() (the end of its event dispatcher) take no time to speak of.
    return thread.wait();
}

} // namespace zm_threads
