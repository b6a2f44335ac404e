#include "kit/zm_application.h"

#include "zm_common/zm_assert.h"

#include <QEvent>

ZMApplication::ZMApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZMApplication::notify(QObject* receiver, QEvent* event)
{
    // Taken before the dispatch: the handler may delete the receiver before it fails.
    const char* receiverClass = receiver ? receiver->metaObject()->className() : "none";
    const int eventType = event ? int(event->type()) : 0;
    try {
        return QApplication::notify(receiver, event);
    } catch (const Zm::AssertionFailure& failure) {
        Zm::ReportSkippedCall(
            failure,
            tr("event %1 to %2").arg(eventType).arg(QLatin1String(receiverClass)).toStdString());
        return false;
    }
}

void zm_kit::SetBuildAssertionMode()
{
#if defined(NDEBUG)
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
#else
    Zm::SetAssertionMode(Zm::AssertionMode::Abort);
#endif
}
