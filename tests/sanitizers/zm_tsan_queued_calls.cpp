// Linked into every target of the ThreadSanitizer build (ZM_TSAN=ON) only. A call queued with
// QMetaObject::invokeMethod and a function or lambda carries a slot object that our code builds
// on the calling thread and our code runs (and destroys) on the receiver's thread. Qt hands the
// event over under its own mutex, whose atomics ThreadSanitizer cannot see in an uninstrumented
// Qt: without help, the receiver's first look at the slot object (the function it holds, a
// lambda's captures) looks as if it raced with the caller's building of it. This definition comes
// before Qt's for the calls our code makes: it wraps the slot object in one that the calling
// thread releases before Qt takes it, and that the receiving thread acquires before it touches
// the wrapped one, which is the order Qt's queue guarantees. A blocking queued call also hands
// back: the caller goes on only once the receiver has run the call (Qt's semaphore, unseen as
// well), so what the call wrote (an answer in the caller's variables) is released after the call
// and acquired by the caller when invokeMethod returns. The caller may also be the one that
// destroys the call (Qt drops its reference after posting, and the receiver may be done by then):
// the call's end is released for that destruction as well.

#include <QObject>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

namespace {

class HandedOverCall : public QtPrivate::QSlotObjectBase
{
public:
    // answered: where the end of a blocking call is released; null for a call that does not
    // block its caller.
    HandedOverCall(QtPrivate::QSlotObjectBase* call, void* answered)
        : QSlotObjectBase(&operate), m_call(call), m_answered(answered)
    {
    }

private:
    static void operate(int which, QSlotObjectBase* base, QObject* receiver, void** args,
                        bool* result)
    {
        // Taken before any field is read: the fields were written before the release.
        __tsan_acquire(base);
        auto* self = static_cast<HandedOverCall*>(base);
        switch (which) {
        case Destroy:
            self->m_call->destroyIfLastRef();
            delete self;
            break;
        case Call:
            self->m_call->call(receiver, args);
            if (self->m_answered)
                __tsan_release(self->m_answered);
            // Qt's own reference count decides which thread destroys the call, the caller's
            // when the receiver was done first: that destruction (which acquires base) comes
            // after what the call wrote.
            __tsan_release(base);
            break;
        case Compare:
            *result = self->m_call->compare(args);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_call;
    void* m_answered;
};

} // namespace

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* ret)
{
    using Invoke = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    static const Invoke invoke = reinterpret_cast<Invoke>(
        dlsym(RTLD_NEXT, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBase"
                         "EN2Qt14ConnectionTypeEPv"));
    // On the caller's stack, which outlives a blocking call.
    char answered = 0;
    const bool blocking = type == Qt::BlockingQueuedConnection;
    auto* handedOver = new HandedOverCall(slot, blocking ? &answered : nullptr);
    __tsan_release(handedOver);
    const bool invoked = invoke(object, handedOver, type, ret);
    if (blocking)
        __tsan_acquire(&answered);
    return invoked;
}
