// Linked into every target of the ThreadSanitizer build (ZM_TSAN=ON) only. The C++ library's
// timed mutexes lock with pthread_mutex_clocklock and the shared ones with
// pthread_rwlock_clock{rd,wr}lock, which the ThreadSanitizer run-time of GCC 12 does not
// intercept: it never sees those locks taken, reports each unlock as the unlock of an unlocked
// mutex and every access they guard as a race. These definitions come before the C library's
// and lock through the timed functions it does intercept, with the deadline moved to the
// real-time clock.

#include <pthread.h>
#include <time.h>

namespace {

timespec realTimeDeadline(clockid_t clock, const timespec* deadline)
{
    if (clock == CLOCK_REALTIME)
        return *deadline;
    timespec nowOnClock{};
    timespec nowReal{};
    clock_gettime(clock, &nowOnClock);
    clock_gettime(CLOCK_REALTIME, &nowReal);
    constexpr long long kNanosecondsPerSecond = 1000000000LL;
    const long long left = (deadline->tv_sec - nowOnClock.tv_sec) * kNanosecondsPerSecond +
                           (deadline->tv_nsec - nowOnClock.tv_nsec);
    const long long target =
        nowReal.tv_sec * kNanosecondsPerSecond + nowReal.tv_nsec + (left > 0 ? left : 0);
    timespec result{};
    result.tv_sec = static_cast<time_t>(target / kNanosecondsPerSecond);
    result.tv_nsec = static_cast<long>(target % kNanosecondsPerSecond);
    return result;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int
pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline)
{
    const timespec real = realTimeDeadline(clock, deadline);
    return pthread_mutex_timedlock(mutex, &real);
}

__attribute__((visibility("default"))) int
pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* deadline)
{
    const timespec real = realTimeDeadline(clock, deadline);
    return pthread_rwlock_timedrdlock(lock, &real);
}

__attribute__((visibility("default"))) int
pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* deadline)
{
    const timespec real = realTimeDeadline(clock, deadline);
    return pthread_rwlock_timedwrlock(lock, &real);
}

} // extern "C"
