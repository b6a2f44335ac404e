#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ZMLoginThrottle::ZMLoginThrottle() : m_Clock(SteadyMs) {}

ZMLoginThrottle& ZMLoginThrottle::instance()
{
    static ZMLoginThrottle throttle;
    return throttle;
}

qint64 ZMLoginThrottle::WaitAfter(int failures)
{
    if (failures < kFreeAttempts)
        return 0;
    // Doubling stops at the longest wait long before the shift could overflow.
    const int doublings = std::min(failures - kFreeAttempts, 16);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

qint64 ZMLoginThrottle::RemainingWaitMs() const
{
    return std::max<qint64>(0, m_iNextAttemptAt - m_Clock());
}

void ZMLoginThrottle::Failed()
{
    if (m_iFailures < std::numeric_limits<int>::max())
        ++m_iFailures;
    m_iNextAttemptAt = m_Clock() + WaitAfter(m_iFailures);
}

void ZMLoginThrottle::Succeeded()
{
    m_iFailures = 0;
    m_iNextAttemptAt = 0;
}

void ZMLoginThrottle::Reset()
{
    Succeeded();
    m_Clock = SteadyMs;
}

void ZMLoginThrottle::SetClock(Clock clock)
{
    m_Clock = clock ? std::move(clock) : Clock(SteadyMs);
}
