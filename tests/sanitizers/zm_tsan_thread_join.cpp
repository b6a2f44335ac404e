// Linked into every target of the ThreadSanitizer build (ZM_TSAN=ON) only. Qt's threads are
// detached and QThread::wait learns of a thread's end through Qt's own mutex, whose atomics
// ThreadSanitizer cannot see in an uninstrumented Qt: without help, everything a finished thread
// did looks as if it raced with its owner's clean-up after wait() (deleting the thread object,
// its members, what it wrote). These definitions come before Qt's for the calls our code makes:
// start() has the thread announce its end (on the thread, when it emits finished()), and a wait
// that saw the end takes that announcement, which is the order Qt itself guarantees.

#include <QDeadlineTimer>
#include <QThread>
#include <QVariant>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

namespace {

template <class Function> Function qtsOwn(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

constexpr char kAnnouncesEnd[] = "zm_tsan_announces_end";

} // namespace

void QThread::start(Priority priority)
{
    using Start = void (*)(QThread*, Priority);
    static const Start start = qtsOwn<Start>("_ZN7QThread5startENS_8PriorityE");
    if (!property(kAnnouncesEnd).isValid()) {
        setProperty(kAnnouncesEnd, true);
        QObject::connect(this, &QThread::finished, [this] { __tsan_release(this); });
    }
    start(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    using Wait = bool (*)(QThread*, QDeadlineTimer);
    static const Wait wait = qtsOwn<Wait>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = wait(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    using Wait = bool (*)(QThread*, unsigned long);
    static const Wait wait = qtsOwn<Wait>("_ZN7QThread4waitEm");
    const bool ended = wait(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}
